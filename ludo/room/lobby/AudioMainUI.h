#pragma once
// The voice-room lobby screen "AudioMainUI": the waiting desk of one voice room (four seats,
// the desk's stake and game type, the start countdown and the waiting mark), the buttons to
// sit down, stand up, kick and change the rules, the lobby's windows, and the room-state
// reports to the host. The shell talks to it by method name (onCreate, onMessage, onError,
// ReloadConnect, showNotify, hideNotify, getAudioRoomId, callExitGame); it hands over to the
// match app "audiopk" when the server starts the match.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

class AudioMainUI : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::CanvasText>;
  using Window = AudioMainDef::WINS_INFO;

  // Scene references.
  TextRef labGold, labDiamond, labNick;
  NodeRef nodHead, nodHeadFrame, nodNickFrame;
  TextRef labBet, labGameType;
  std::vector<NodeRef> nodsPlayer;  // seat number = index + 1
  TextRef labTime;
  NodeRef nodWait, btnJoin, btnExit, nodModify;
  // Loaded layers.
  NodeRef nodLayGameSet, nodLayShopList, nodLayShopDetail, nodLayGameProp, BadgeResult, nodLayAudioRule;
  NodeRef shopIcon;

  // Run-time state.
  std::int64_t m_Timer = 0;  // the countdown tick's handle; 0 while none runs
  std::int32_t m_timeLeft = 0;
  JsonValue m_data = JsonValue::object();
  JsonValue m_userInfo;
  bool m_isNetInit = false, m_isBackGame = false;
  std::string m_audioTestRoomId, m_audioRoomId;
  bool m_audioOnSeat = false;
  // The desk requests: once the lobby is created again (the room it asked for is left), an
  // answer to one asked before, unless it is the latest request's, is a late one.
  AskedRequests m_asked;
  JsonValue m_platformRewardData;
  bool m_isCreator = false;

  // The buttons' click message "MainBtnClick" (argument: the button's parameter).
  AudioMainUI();

  // Life.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void gameAudioRoomInfo(const JsonValue& infos);

  // Entering the desk.
  void onCreate(JsonValue data);
  void signGame(Boxed pos);
  void initGame();
  // A desk request whose answer the lobby waits for, its id kept.
  void SendDesk(const std::string& event, JsonValue args = {});
  bool IsLate(const std::string& event, std::int32_t eventid) const;

  // Seats.
  void initPlayer();
  void joinPlayer();
  void kickPlayer();
  void hidePlayerKickClose();
  void setPlayerNodeData(const NodeRef& seat, const JsonValue& record);
  // The seat object of a seat number (1 to 4); none outside.
  engine::GameObject* seatNode(std::int32_t n) const;
  // The record shown on a seat (none for an empty seat).
  static JsonValue seatRecord(const NodeRef& seat);

  // The countdown.
  void showTime(std::int64_t starttime);
  void initTimer();
  void TimerLogic(float dt);
  void releaseTimer();

  // Seats and buttons.
  void refInfoView();
  static bool isSeatPlayer(const JsonValue& players, std::int32_t id);
  static bool isQuitPlayer(const JsonValue& players, std::int32_t id);

  // Host reports (host mode only).
  std::int32_t roomState() const;
  void reportGameRoomState();
  void reportMyGameRoomState(bool changeroom, std::int32_t state = -1);
  void reportCouldChangeRoom(bool changeroom);

  // Server events and errors.
  void onMessage(std::string event, JsonValue args, std::int32_t eventid);
  bool onError(std::int32_t code, std::string event, std::string message);
  void ReloadConnect(Boxed event);
  void showNotify();
  void hideNotify();

  // Leaving or re-entering a running match: result 1 leave, 0 enter.
  void exitGame(std::int32_t result, const JsonValue& gamePlay);
  void callExitGame(std::int32_t result, JsonValue gamePlay) { exitGame(result, gamePlay); }

  // Accessors.
  std::string getAudioRoomId() const { return m_audioRoomId; }
  bool getAudioOnSeat() const { return m_audioOnSeat; }
  JsonValue getGameStates() const { return m_data.get("states"); }
  // The room id the desk requests use: the host's in host mode, the test id otherwise.
  const std::string& currentRoomId() const;

  // Windows.
  void showUIWindow(const Window& win, const JsonValue& data);
  void closeUIWindow(const Window& win, const Window* next = nullptr, const JsonValue& nextData = {});
  engine::GameObject* getUIWindow(const Window& win) const;
  bool isUIWindowShow(const Window& win) const;
  engine::GameObject* loadResCallback(const cc::Template& fab);
  // Shows the window with data, first loading its template (once) when the lobby loads that
  // window itself and has none yet.
  void openUIWindow(const Window& win, const JsonValue& data) { OpenWindow(win, data); }

  // Buttons and host notices.
  void MainBtnClick(Boxed eventdata);
  void balanceChange(const Boxed& data);
  void updatePlayerInfos(const Boxed& args);
  void gameInvite(const Boxed& data);
  void webviewClose(const Boxed& data);
  void tipSkinTrail();

 private:
  std::int32_t myId() const;
  bool userSeated() const;
  // The lobby's layer field of a window (none for a window without one).
  NodeRef* Layer(const Window& win);
  // Loads the window's template (once) and shows the window with data.
  void OpenWindow(const Window& win, const JsonValue& data);
  // The shop list of the layer gets the shop icon's jump link as its shopUrl.
  void ShopUrlToList(const NodeRef& layer);
  // The desk refresh after a desk answer: the desk from the event, the seats, then the
  // countdown or my room state.
  void LobbyRefresh(const std::string& name, bool changeroom, const JsonValue& desk);
  void GoToMatch(const std::string& type, JsonValue args);
  void PlayerQuit(const JsonValue& args);
  void QuitAnswer();
  void ShowUserInfo();
  // The stake and game-type texts of the desk states.
  void SetDeskTexts(const JsonValue& states);
  // Whether a desk payload is usable; logs and says false when it is not.
  bool CheckDesk(const JsonValue& players, const JsonValue& states) const;
  bool m_subscribed = false;
};

}  // namespace Tessaro::TrevikGame
