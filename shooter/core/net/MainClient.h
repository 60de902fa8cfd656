#pragma once
// The shooter's one client of its main server: a component reached through MainClient::Ins().
//
//   auto* client = XGame::MainClient::Ins();
//   co_await client->IConnect();                         // GameConfig::MainHost:MainPort
//   auto fight = co_await client->IFight(false, 0);      // a request routine (requests/)
//   if (fight.answered) ...
//
// It owns the frame transport (TCPClient), hands each received plaintext to the handler
// registered for its MsgType (MainFuncs), keeps the link alive with a heartbeat (one empty
// Beat per second of real time), closes it after MsgTimeOut seconds without any message
// (the engine's UTC clock), and offers the request wait IDoRequest on which every request
// routine rests. A lost link is handled by the active scene: "main" shows the disconnect
// window, "boot_up" and "login" leave it to the login flow, any other scene (a battle)
// starts the quick reconnect unless a reconnect is counting tries.
//
// One live client: a second one destroys its own object. Main thread only; the transport's
// threads touch only its queues.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/routine/ValueRoutine.h"
#include "shooter/core/base/GameBehaviour.h"
#include "shooter/core/net/TCPClient.h"
#include "shooter/core/requests/RequestResult.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/messages/msg_type.pb.h"

namespace XGame {

class MainClient : public GameBehaviour {
 public:
  // Scene names the disconnect handling tells apart; every other scene is a battle.
  static constexpr const char* kLobbyScene = "main";
  static constexpr const char* kBootScene = "boot_up";
  static constexpr const char* kLoginScene = "login";
  static constexpr const char* kLoginScenePath = "Scenes/login";

  using Handler = std::function<void(const Bytes& plain)>;

  // The live client, or null.
  static MainClient* Ins();

  // Raised once for each handled disconnect, before the scene's reaction.
  engine::Event<> OnDisconnected;
  // Raised when a reconnect has finished successfully.
  engine::Event<> OnReconnected;
  // Requests completed through IDoRequest since the last connection attempt or disconnect.
  std::int32_t RequestCnt = 0;
  // Tries of the running reconnect; 0 when none runs.
  std::int32_t ReconnectedCount = 0;
  // When the last message arrived (also set when an attempt starts, when its result arrives
  // and when the app comes back to the foreground).
  std::chrono::system_clock::time_point lrt{};
  // Seconds without any message after which the link is closed.
  float MsgTimeOut = 10.0f;
  // The disconnect tip sends the player to the login scene instead of the window.
  bool NeedToLogin = false;
  // True while the disconnect window waits for the player.
  bool WaitReconnect = false;
  // The engine's time scale saved by a reconnect that changes it.
  float curTimeScale = 1.0f;
  // The dispatch table: at most one handler per type.
  std::map<Msg::MsgType, Handler> MainFuncs;
  // Starts the quick reconnect of a battle scene anew (stopping a running one); set by the
  // reconnect flow. Without it a battle scene's lost link starts nothing.
  std::function<void()> QuickReconnect;

  bool Connected() const;
  // The transport's receive progress of the frame coming in, 0 without a transport.
  int Percent() const;

  // One connection attempt to GameConfig::MainHost:MainPort; ends at once when connected.
  engine::Routine IConnect();
  // Hands `bmsg` to the transport while connected; drops it otherwise.
  void Send(std::span<const std::uint8_t> bmsg);
  // Closes the transport (the disconnect path follows); nothing without one.
  void Disconnect();

  // Sends `r` and waits for the answer of `a`'s type, merged into `a`; ends with whether it
  // arrived. With a mock manager holding a canned answer of that type, `a` is filled from
  // it in the same step and nothing is sent. Without an answer `a` is left at its defaults:
  // the link lost (in a battle scene the disconnect tip shows), a body that did not decode,
  // or a later request of the same answer type (this one then ends at its next step, with a
  // warning). `r` and `a` must outlive the routine. No time-out of its own.
  engine::ValueRoutine<bool> IDoRequest(const google::protobuf::Message& r, google::protobuf::Message& a);

  // The disconnect tip: the login scene when NeedToLogin, else the disconnect window.
  void ShowDisconnectTipWindow();
  void ChangeToLogin();

  // --- Request routines (requests/). A factory only stores its arguments: the routine
  // reads the player data when it first runs.
  // The battle start: StartFightR of GameData's chapter and level; registers and fills the
  // battle data model and sets MaxDropCountToday (999 when the answer asks for equipment
  // drops, else 0). Without an answer the battle gets the model's defaults.
  engine::ValueRoutine<RequestResult<Msg::StartFightA>> IFight(bool isContinue, std::int32_t activeId);
  // The scene setting: with NeedUpdate the battle's scene manager gets the answer's name,
  // version and data.
  engine::ValueRoutine<RequestResult<Msg::SceneSettingA>> ISceneSetting(std::string name, std::int64_t version);

  // --- One-way notices: sent while connected, dropped silently otherwise.
  void WatchAd();
  void LookNewSeason();
  void ShowAdPromotion(std::int32_t cfgId);
  void ForceEndBattle(std::int32_t index);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  friend struct MainClientProbe;  // benchmarks look at the transport
  struct Waiter;

  void OnMsgReceiveDo(const Bytes& plain);
  void OnDisconnectDo();
  void OnConnectResult(bool connected, const std::shared_ptr<bool>& arrived);
  void OnMsgOtherLogin(const Bytes& plain);
  void OnMsgMaintainSoon(const Bytes& plain);
  engine::Routine ILoopBeat();
  static std::string ActiveSceneName();
  bool InBattleScene() const;

  std::unique_ptr<TCPClient> client_;
  // Transports whose disconnect was handled, maybe inside their own callbacks; dropped at
  // the next step.
  std::vector<std::unique_ptr<TCPClient>> retired_;
  // The requests waiting, by answer type.
  std::map<Msg::MsgType, std::shared_ptr<Waiter>> waiting_;
  engine::RoutineHandle beat_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace XGame
