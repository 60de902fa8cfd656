#pragma once
// What the live room reaches above itself: the world's random source, the room model's state,
// the UI framework's tips, texts, language and way back to the launcher, and the release of
// the launcher and the world. The libraries above fill
// these at start-up (Set*); until then each hook has a default that logs what it was asked and
// answers something harmless. Tests put recording fakes in their place
// (shooter/live/tests/FakeLiveHooks.h). Main thread only.
//
//   XGame::LiveHooks::SetRoom(&gameModelHooks);     // the battle's game model
//   if (XGame::LiveHooks::Room().Env() == 1) ...

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace XGame {

namespace XServerData {
struct FrameCmd;
struct State;
struct Result;
}  // namespace XServerData
struct QueryItem;
struct NotifyFrameSync;
struct RespGameReady;

// The world's seeded generator and the engine's uniform draws.
class IRandomHook {
 public:
  virtual ~IRandomHook() = default;
  // The next 32-bit value of the world's seeded generator.
  virtual std::int32_t Next() = 0;
  // An integer from minInclusive up to, not including, maxExclusive.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// The room model: the environment (1 production, 0 development, other values test), the flag
// that holds back a second network tip, what the host's configuration and room answers set,
// the room creator's user id (0 until a room state arrives), the readiness of the start
// sequence, and the most viewer monsters and props the streamer's stage takes at a time.
class IRoomModelHook {
 public:
  virtual ~IRoomModelHook() = default;
  virtual int Env() const = 0;
  virtual bool NetErrorTipIsOn() const = 0;
  virtual void SetNetErrorTipIsOn(bool on) = 0;

  virtual void SetEnv(int env) = 0;
  virtual std::string appName() const = 0;
  virtual void SetAppName(const std::string& name) = 0;
  virtual std::string os() const = 0;
  virtual void SetOs(const std::string& os) = 0;
  virtual std::string CountryCode() const = 0;
  virtual void SetCountryCode(const std::string& code) = 0;
  virtual std::string RoomId() const = 0;
  virtual void SetRoomId(const std::string& roomId) = 0;
  virtual bool Ready() const = 0;
  virtual void SetReady(bool ready) = 0;
  virtual std::int32_t CreatorId() const = 0;
  virtual std::int32_t LimitMonster() const = 0;
  virtual void SetLimitMonster(std::int32_t limit) = 0;
  virtual std::int32_t LimitProp() const = 0;
  virtual void SetLimitProp(std::int32_t limit) = 0;
};

enum class TipsType : std::int32_t { OneBtn = 0, TwoBtn = 1 };

// The UI framework: a full-screen prompt with one or two buttons, texts by key, and the way
// back to the game launcher.
class IUiHook {
 public:
  virtual ~IUiHook() = default;
  // The first button hides the prompt and runs `first`, the second runs `second`; the close
  // button (hidden when `hideCloseBtn`) only hides it.
  virtual void ShowTips(const std::string& text, TipsType type, std::function<void()> first,
                        std::function<void()> second, bool hideCloseBtn) = 0;
  // The key's text in the current language; the key itself when it has none.
  virtual std::string GetString(std::string_view key) = 0;
  // Releases the live-room world and loads the launcher scene.
  virtual void BackGameLauncher() = 0;
  // The language the host asks for ("English", "ChineseSimplified", ...) becomes the texts'
  // language; one the tables lack falls back to English.
  virtual void SetSdkLanguage(const std::string& language) = 0;
  // The launcher's loading mask, without window data (no progress bar, no tips).
  // The battle HUD's Clear, when there is a HUD, and the frame model's prop ids cleared (the
  // test room's fresh start).
  virtual void ClearBattleHud() {}
  virtual void ClearFramePropIds() {}
  virtual void ShowLoadingMask() {}
  virtual void HideLoadingMask() {}
};

// The launcher and the live-room world: the host's release stops the launcher's start
// sequence and releases the world (or destroys the launcher when there is no world yet); the
// world manager connects to the live-room server and signs in.
class IWorldHook {
 public:
  virtual ~IWorldHook() = default;
  virtual void Release() = 0;
  virtual void ConnectGame() = 0;
  // The world manager (XWorldMgr.Ins) exists; a registered world hook stands for one unless
  // it says otherwise.
  virtual bool HasWorld() const { return true; }
  // Adds the world manager to the launcher's world object.
  virtual void AddWorldMgr(engine::GameObject& world) { (void)world; }
  // Destroys the world manager's object at once (a relaunch).
  virtual void DestroyWorld() {}
};

// An enemy of the battle as a viewer's replay shows it.
class IFrameEnemy {
 public:
  virtual ~IFrameEnemy() = default;
  virtual void ShowDamage(std::int64_t damage) = 0;
  virtual void ShowCrit(std::int64_t damage) = 0;
  virtual void SyncBeKilled() = 0;
};

// The battle's frame models and controller: the streamer's model queues frame commands
// (SendCmd) for its next state frame and sends one at once (Sync, when the streamer's model
// exists), creates the units viewers sent (AddItems), and counts the live viewer monsters and
// props; the frame model shows the server's queue length; the viewer's model keeps the latest
// frame; the controller finds enemies by sync id and starts special skills.
class IFrameHook {
 public:
  virtual ~IFrameHook() = default;
  virtual bool HasAnchorModel() const = 0;
  virtual void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) = 0;
  virtual void Sync() = 0;
  virtual void AddItems(const std::vector<QueryItem>& monsters, const std::vector<QueryItem>& mapitems) = 0;
  virtual void SetQueueLength(std::int32_t length) = 0;
  virtual std::int32_t ViewerMonsterCount() const = 0;
  virtual std::int32_t ViewerPropCount() const = 0;
  virtual void OnFrame(const NotifyFrameSync& frame) = 0;
  // nullptr when the battle has no enemy of that sync id.
  virtual IFrameEnemy* GetEnemySync(std::int64_t syncId) = 0;
  // TeJiMgr.AddTeJi: the special skill `id` for `duration` (seconds when `isTimer`, else
  // level-transporter activations).
  virtual void AddTeJi(std::int32_t id, float duration, bool isTimer) = 0;
};

// The battle HUD's card slots and backpack list (slot 0 the free card).
class IHudHook {
 public:
  virtual ~IHudHook() = default;
  virtual void SendBackCardOk() = 0;  // rebuilds the backpack list
  virtual void SendFourCardOk(std::int32_t slot) = 0;
  virtual void SendFourCardFaild(std::int32_t slot) = 0;
  virtual void ResetFourPoint() = 0;
  virtual void RefreshCardState(std::int32_t slot) = 0;
  virtual void CoundownFreeCard() = 0;
  virtual void SendFreeFaild(std::int32_t slot) = 0;
};

// The room session as the game model, the world manager, the frame models and the screens
// take it: the room joined (InRoom, its creator), the whole room state, the captain, the
// chapter's scene paths, a battle's result and its hand-over to the battle controller once it
// exists, the ready answer, and the screens' notice window, way back to the room's home
// scene, toasts and bullet comments.
class ISessionHook {
 public:
  virtual ~ISessionHook() = default;
  virtual void OnJoin(const XServerData::State& states) = 0;
  virtual void OnState(const XServerData::State& states) = 0;
  virtual std::int32_t Leader() const = 0;
  virtual void SetLeader(std::int32_t leader) = 0;
  // Replaces the room's scene paths with those of `chapter` and gives them.
  virtual std::vector<std::string> InitScenePaths(std::int32_t chapter) = 0;
  // The rankings, lucky player and total wave.
  virtual void OnResult(const XServerData::Result& result) = 0;
  virtual void WaitPVPMgr() = 0;
  // The current frame model (the streamer's or the viewer's).
  virtual void OnReady(const RespGameReady& resp) = 0;
  virtual void ShowNotice(const std::string& content) = 0;
  virtual void BackMain() = 0;
  // An animated toast queues after the others; a standing one stays until HideToast.
  virtual void ShowToast(const std::string& text, bool animated) = 0;
  virtual void HideToast() = 0;
  // Only while the battle HUD exists.
  virtual void ShowBarrage(std::int32_t type, const std::string& text) = 0;
};

// A full-screen cover above everything, taken down by Hide (or when it is destroyed).
class ICover {
 public:
  virtual ~ICover() = default;
  virtual void Hide() = 0;
};

// The UI framework's plain loading mask, which the launcher shows while the game starts.
class ICoverHook {
 public:
  virtual ~ICoverHook() = default;
  virtual std::unique_ptr<ICover> ShowCover() = 0;
};

class LiveHooks {
 public:
  static IRandomHook& Random();
  static IRoomModelHook& Room();
  static IUiHook& Ui();
  static IWorldHook& World();
  static IFrameHook& Frame();
  static IHudHook& Hud();
  static ISessionHook& Session();
  static ICoverHook& Cover();

  // The hooks stay owned by the caller and must outlive their use; nullptr restores the default.
  static void SetRandom(IRandomHook* hook);
  static void SetRoom(IRoomModelHook* hook);
  static void SetUi(IUiHook* hook);
  static void SetWorld(IWorldHook* hook);
  static void SetFrame(IFrameHook* hook);
  static void SetHud(IHudHook* hook);
  static void SetSession(ISessionHook* hook);
  static void SetCover(ICoverHook* hook);
};

}  // namespace XGame
