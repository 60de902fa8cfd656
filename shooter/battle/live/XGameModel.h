#pragma once
// What the live room tells the game: who created the room (the streamer), the captain, the
// chapter and its scene paths, how many viewer units the field takes, the host's settings and
// the last result's rankings. One instance, made by the live-room world (Init makes it Ins);
// while it lives it is the live room's room model and the game-model part of its session.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "shooter/battle/live/FrameModels.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/records/SharedRecords.h"

namespace XGame {

enum class EGameEnv : std::int32_t { Dev = 0, Release = 1, Stage = 2 };

class XGameModel : public IModel, public IRoomModelHook, public ISessionHook {
 public:
  ~XGameModel() override;

  // The model of the running world; null without one.
  static XGameModel* Ins() { return ins; }

  bool InRoom = false;
  std::int32_t Leader_ = 1;
  std::int32_t changeLeaderId = 0;
  std::int32_t CreatorId_ = 0;
  std::string RoomId_;
  bool NetErrorTipIsOn_ = false;
  std::int32_t LimitMonster_ = 0;
  std::int32_t LimitProp_ = 0;
  std::vector<std::string> ScenePaths;
  std::vector<XServerData::Rank> Damage, Gift, Barrage;
  XServerData::PlayerInfo LuckPlayer;
  std::int32_t TotalWave = 0;
  bool PlayNewSceneAnim = false;
  bool Ready_ = false;
  // The last room state applied.
  XServerData::State state;

  // The host's settings, kept for the process.
  static inline EGameEnv Env_ = EGameEnv::Dev;
  static inline std::string appName_;
  static inline std::string os_;
  static inline std::string CountryCode_;

  // Becomes Ins and the live room's room model and session; the captain is 1.
  void Init() override;
  void Update() override {}

  // The watch-join answer: in the room, with its creator.
  void OnResp(const XServerData::State& states);
  // A room state: the creator, captain, random seed, chapter and level, scene paths.
  void OnState(const XServerData::State& states) override;
  // The streamer asks for another captain ("pkgame.changerule").
  void OnChangeLeader(std::int32_t id);
  // The scene of level `chapterLv` (1 the first); "" with an error line past the list.
  std::string GetScenePath(std::int32_t chapterLv) const;
  // The run's scene paths from the scene-layout store.
  std::vector<std::string> InitScenePaths(std::int32_t chapter) override;

  // The screens' part of the session (notice window, home scene, toasts, bullet comments):
  // handed to `screens` once the UI registers it, logged until then.
  static inline ISessionHook* screens = nullptr;

  // IRoomModelHook
  int Env() const override { return static_cast<int>(Env_); }
  void SetEnv(int env) override { Env_ = static_cast<EGameEnv>(env); }
  bool NetErrorTipIsOn() const override { return NetErrorTipIsOn_; }
  void SetNetErrorTipIsOn(bool on) override { NetErrorTipIsOn_ = on; }
  std::string appName() const override { return appName_; }
  void SetAppName(const std::string& name) override { appName_ = name; }
  std::string os() const override { return os_; }
  void SetOs(const std::string& os) override { os_ = os; }
  std::string CountryCode() const override { return CountryCode_; }
  void SetCountryCode(const std::string& code) override { CountryCode_ = code; }
  std::string RoomId() const override { return RoomId_; }
  void SetRoomId(const std::string& roomId) override { RoomId_ = roomId; }
  bool Ready() const override { return Ready_; }
  void SetReady(bool ready) override { Ready_ = ready; }
  std::int32_t CreatorId() const override { return CreatorId_; }
  std::int32_t LimitMonster() const override { return LimitMonster_; }
  void SetLimitMonster(std::int32_t limit) override { LimitMonster_ = limit; }
  std::int32_t LimitProp() const override { return LimitProp_; }
  void SetLimitProp(std::int32_t limit) override { LimitProp_ = limit; }

  // ISessionHook
  void OnJoin(const XServerData::State& states) override { OnResp(states); }
  std::int32_t Leader() const override { return Leader_; }
  void SetLeader(std::int32_t leader) override { Leader_ = leader; }
  void OnResult(const XServerData::Result& result) override;
  void WaitPVPMgr() override;
  // The ready answer goes to the frame model in use.
  void OnReady(const RespGameReady& resp) override;
  void ShowNotice(const std::string& content) override;
  void BackMain() override;
  void ShowToast(const std::string& text, bool animated) override;
  void HideToast() override;
  void ShowBarrage(std::int32_t type, const std::string& text) override;

 private:
  static inline XGameModel* ins = nullptr;
};

}  // namespace XGame
