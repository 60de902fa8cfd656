/*
 * Keeps one pointer per hook interface with a built-in default object behind it, so that the
 * getters always have something to return. Code that needs the battle, the UI or the launcher asks
 * LiveHooks for the current hook and calls it, while the libraries that implement these swap in
 * their own object through the Set functions. The room default stores values and the random one
 * draws real numbers; the others give empty, fixed or echoed answers, many of them with a warning.
 * The pointers are process-wide and unguarded, so a swap affects every later getter call.
 */
#include "shooter/live/LiveHooks.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {
namespace {

// Until the battle registers the world's generator, draws come from the engine's shared one.
class DefaultRandom : public IRandomHook {
 public:
  std::int32_t Next() override {
    Warn();
    // The shift clears the top bit of a 32-bit draw, so the signed result is never negative:
    // 0xFFFFFFFF becomes 0x7FFFFFFF, and 1 becomes 0.
    return static_cast<std::int32_t>(engine::Random::Shared().NextUInt() >> 1);
  }
  int Range(int minInclusive, int maxExclusive) override {
    return engine::Random::Shared().Range(minInclusive, maxExclusive);
  }

 private:
  // Logs on the first Next only. The flag is never reset, so a later return to this default stays
  // silent, and Range does not warn at all.
  void Warn() {
    if (warned_) return;
    warned_ = true;
    engine::Log::Warning("<live> no world generator registered: drawing from the shared one");
  }
  bool warned_ = false;
};

// Until the game model registers itself: the test environment, and the values kept here.
class DefaultRoom : public IRoomModelHook {
 public:
  int Env() const override { return env_; }
  bool NetErrorTipIsOn() const override { return on_; }
  void SetNetErrorTipIsOn(bool on) override {
    on_ = on;
    engine::Log::Info(std::string("<live> no game model registered: NetErrorTipIsOn ") + (on ? "True" : "False"));
  }
  void SetEnv(int env) override { Keep("Env", env_, env); }
  std::string appName() const override { return appName_; }
  void SetAppName(const std::string& name) override { Keep("appName", appName_, name); }
  std::string os() const override { return os_; }
  void SetOs(const std::string& os) override { Keep("os", os_, os); }
  std::string CountryCode() const override { return country_; }
  void SetCountryCode(const std::string& code) override { Keep("CountryCode", country_, code); }
  std::string RoomId() const override { return roomId_; }
  void SetRoomId(const std::string& roomId) override { Keep("RoomId", roomId_, roomId); }
  bool Ready() const override { return ready_; }
  void SetReady(bool ready) override { Keep("Ready", ready_, ready); }
  std::int32_t CreatorId() const override { return 0; }
  std::int32_t LimitMonster() const override { return limitMonster_; }
  void SetLimitMonster(std::int32_t limit) override { Keep("LimitMonster", limitMonster_, limit); }
  std::int32_t LimitProp() const override { return limitProp_; }
  void SetLimitProp(std::int32_t limit) override { Keep("LimitProp", limitProp_, limit); }

 private:
  // Logs the field's name but not its value. Field and value share the one T, so both must have
  // the same type. What is stored stays in this object: registering a game model does not carry it
  // over, and it shows again if the default is restored.
  template <class T>
  static void Keep(const char* name, T& field, const T& value) {
    field = value;
    engine::Log::Info(std::string("<live> no game model registered: ") + name + " kept here");
  }
  // Neither 1 nor 0, so without a game model the environment counts as test and XConfig picks the
  // test endpoints.
  int env_ = 2;
  bool on_ = false;
  std::string appName_;
  std::string os_;
  std::string country_;
  std::string roomId_;
  bool ready_ = false;
  std::int32_t limitMonster_ = 0;
  std::int32_t limitProp_ = 0;
};

class DefaultUi : public IUiHook {
 public:
  // Neither callback is kept or run, so a flow that continues from a button press stops here.
  void ShowTips(const std::string& text, TipsType, std::function<void()>, std::function<void()>, bool) override {
    engine::Log::Warning("<live> no tips registered: " + text);
  }
  std::string GetString(std::string_view key) override { return std::string(key); }
  void BackGameLauncher() override { engine::Log::Warning("<live> no launcher registered: BackGameLauncher"); }
  void SetSdkLanguage(const std::string& language) override {
    engine::Log::Warning("<live> no language tool registered: " + language);
  }
};

class DefaultWorld : public IWorldHook {
 public:
  void Release() override { engine::Log::Warning("<live> no launcher registered: nothing to release"); }
  void ConnectGame() override { engine::Log::Warning("<live> no world manager registered: ConnectGame"); }
  // Has to be overridden, because the interface answers true for a hook that says nothing.
  bool HasWorld() const override { return false; }
  void AddWorldMgr(engine::GameObject&) override {
    engine::Log::Warning("<live> no world manager registered: no world added");
  }
};

// Until the battle registers its frame models: commands are dropped, no units are counted.
class DefaultFrame : public IFrameHook {
 public:
  bool HasAnchorModel() const override { return false; }
  // Takes ownership and hands the command to the pool instead of letting it be destroyed. The log
  // line reads cmd->c, so it has to come before the move, and cmd must not be null.
  void SendCmd(std::unique_ptr<XServerData::FrameCmd> cmd) override {
    engine::Log::Warning("<live> no frame model registered: frame command " + cmd->c + " dropped");
    XPoolFrameCmd::Ins().Recycle(std::move(cmd));
  }
  void Sync() override { engine::Log::Warning("<live> no frame model registered: Sync"); }
  void AddItems(const std::vector<QueryItem>&, const std::vector<QueryItem>&) override {
    engine::Log::Warning("<live> no frame model registered: AddItems");
  }
  void SetQueueLength(std::int32_t) override {}
  std::int32_t ViewerMonsterCount() const override { return 0; }
  std::int32_t ViewerPropCount() const override { return 0; }
  void OnFrame(const NotifyFrameSync&) override { engine::Log::Warning("<live> no frame model registered: frame dropped"); }
  // Without a battle there are no enemies, so callers must check for null before they use the
  // result.
  IFrameEnemy* GetEnemySync(std::int64_t) override { return nullptr; }
  void AddTeJi(std::int32_t id, float, bool) override {
    engine::Log::Warning("<live> no battle registered: special skill " + std::to_string(id));
  }
};

// With no battle HUD there is nothing to redraw, so these calls do nothing and, unlike the session
// default's warnings, leave no log line.
class DefaultHud : public IHudHook {
 public:
  void SendBackCardOk() override {}
  void SendFourCardOk(std::int32_t) override {}
  void SendFourCardFaild(std::int32_t) override {}
  void ResetFourPoint() override {}
  void RefreshCardState(std::int32_t) override {}
  void CoundownFreeCard() override {}
  void SendFreeFaild(std::int32_t) override {}
};

// Until the battle and the screens register: what was asked is logged, nothing is kept.
class DefaultSession : public ISessionHook {
 public:
  void OnJoin(const XServerData::State&) override { Missing("OnJoin"); }
  void OnState(const XServerData::State&) override { Missing("OnState"); }
  // Stays 0 even after SetLeader, which only logs.
  std::int32_t Leader() const override { return 0; }
  void SetLeader(std::int32_t) override { Missing("Leader"); }
  std::vector<std::string> InitScenePaths(std::int32_t) override {
    Missing("InitScenePaths");
    return {};
  }
  void OnResult(const XServerData::Result&) override { Missing("OnResult"); }
  void WaitPVPMgr() override { Missing("WaitPVPMgr"); }
  void OnReady(const RespGameReady&) override { Missing("OnReady"); }
  void ShowNotice(const std::string&) override { Missing("ShowNotice"); }
  void BackMain() override { Missing("BackMain"); }
  void ShowToast(const std::string& text, bool) override { Missing("ShowToast " + text); }
  void HideToast() override {}
  void ShowBarrage(std::int32_t, const std::string&) override {}

 private:
  static void Missing(const std::string& what) {
    engine::Log::Warning("<live> no room session registered: " + what);
  }
};

DefaultSession g_defaultSession;
ISessionHook* g_session = &g_defaultSession;

class DefaultCover : public ICoverHook {
 public:
  // Null is the normal answer here, so the caller has to test it before calling Hide.
  std::unique_ptr<ICover> ShowCover() override {
    engine::Log::Warning("<live> no UI framework registered: no cover shown");
    return nullptr;
  }
};

DefaultRandom g_defaultRandom;
DefaultFrame g_defaultFrame;
DefaultHud g_defaultHud;
DefaultRoom g_defaultRoom;
DefaultUi g_defaultUi;
DefaultWorld g_defaultWorld;
// These start at the defaults and the setters never store null, which is why the getters
// dereference them without a check.
IRandomHook* g_random = &g_defaultRandom;
IRoomModelHook* g_room = &g_defaultRoom;
IUiHook* g_ui = &g_defaultUi;
IWorldHook* g_world = &g_defaultWorld;
IFrameHook* g_frame = &g_defaultFrame;
IHudHook* g_hud = &g_defaultHud;
DefaultCover g_defaultCover;
ICoverHook* g_cover = &g_defaultCover;

}  // namespace

// Each getter reads its pointer at the time of the call. A reference kept across a Set call still
// points at the earlier hook, so fetch it again at each use.
IRandomHook& LiveHooks::Random() { return *g_random; }
IRoomModelHook& LiveHooks::Room() { return *g_room; }
IUiHook& LiveHooks::Ui() { return *g_ui; }
IWorldHook& LiveHooks::World() { return *g_world; }
IFrameHook& LiveHooks::Frame() { return *g_frame; }
IHudHook& LiveHooks::Hud() { return *g_hud; }
ISessionHook& LiveHooks::Session() { return *g_session; }
ICoverHook& LiveHooks::Cover() { return *g_cover; }

// Since null selects the default, an owner can detach its hook before destroying it. The replaced
// hook is neither deleted nor told, and nothing it held moves to the next one.
void LiveHooks::SetRandom(IRandomHook* hook) { g_random = hook ? hook : &g_defaultRandom; }
void LiveHooks::SetRoom(IRoomModelHook* hook) { g_room = hook ? hook : &g_defaultRoom; }
void LiveHooks::SetUi(IUiHook* hook) { g_ui = hook ? hook : &g_defaultUi; }
void LiveHooks::SetWorld(IWorldHook* hook) { g_world = hook ? hook : &g_defaultWorld; }
void LiveHooks::SetFrame(IFrameHook* hook) { g_frame = hook ? hook : &g_defaultFrame; }
void LiveHooks::SetHud(IHudHook* hook) { g_hud = hook ? hook : &g_defaultHud; }
void LiveHooks::SetSession(ISessionHook* hook) { g_session = hook ? hook : &g_defaultSession; }
void LiveHooks::SetCover(ICoverHook* hook) { g_cover = hook ? hook : &g_defaultCover; }

}  // namespace XGame
