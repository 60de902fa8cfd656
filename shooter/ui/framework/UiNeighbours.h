#pragma once
// What the screens call of the parts around them that act: a running battle, the host, the
// live-room server, the scenes and the screens of other subsystems. Each call is one slot,
// bound at start-up to the real code as it lands (and by tests to recorders). An unbound slot
// logs once and does nothing (a value-returning slot answers its default). Data and rules
// (player data, user model, configuration store, room model) are used directly, not here.
// Main thread only.
//
//   UiNeighbours::clearBattleHud.Bind([] { GamePlayUIMgr::Ins()->Clear(); });
//   UiNeighbours::clearBattleHud();

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace engine::ui {
class Component;
class Node;
}  // namespace engine::ui

namespace XGame {

class UIFormBase;
struct OpenPackWindowData;

namespace detail {
void LogUnbound(const char* name);
}

template <class Signature>
class Slot;

template <class R, class... Args>
class Slot<R(Args...)> {
 public:
  explicit Slot(const char* name, R unbound = R{}) : name_(name), unbound_(std::move(unbound)) {}
  void Bind(std::function<R(Args...)> call) {
    call_ = std::move(call);
    logged_ = false;
  }
  void Unbind() { Bind({}); }
  bool bound() const { return static_cast<bool>(call_); }
  // The call bound now (empty when unbound), for a binding that serves some calls itself and
  // hands on the rest.
  const std::function<R(Args...)>& call() const { return call_; }
  R operator()(Args... args) {
    if (call_) return call_(std::forward<Args>(args)...);
    if (!logged_) detail::LogUnbound(name_);
    logged_ = true;
    return unbound_;
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
  R unbound_;
  std::function<R(Args...)> call_;
  bool logged_ = false;
};

template <class... Args>
class Slot<void(Args...)> {
 public:
  explicit Slot(const char* name) : name_(name) {}
  void Bind(std::function<void(Args...)> call) {
    call_ = std::move(call);
    logged_ = false;
  }
  void Unbind() { Bind({}); }
  bool bound() const { return static_cast<bool>(call_); }
  const std::function<void(Args...)>& call() const { return call_; }
  void operator()(Args... args) {
    if (call_) return call_(std::forward<Args>(args)...);
    if (!logged_) detail::LogUnbound(name_);
    logged_ = true;
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
  std::function<void(Args...)> call_;
  bool logged_ = false;
};

struct UiNeighbours {
  // --- The battle
  // GamePlayUIMgr.Clear on the battle HUD manager.
  static inline Slot<void()> clearBattleHud{"GamePlayUIMgr.Clear"};
  // XWorldMgr.ReleaseWorld when the live-room world exists.
  static inline Slot<void()> releaseLiveWorld{"XWorldMgr.ReleaseWorld"};
  // GameMgr.StartNewGame: a new battle session of the game type (1 to 4).
  static inline Slot<void(bool isContinue, int gameType)> startNewGame{"GameMgr.StartNewGame"};
  // The live-room game model's captain; none outside a live room (no XGameModel).
  static inline Slot<std::optional<std::int32_t>()> liveRoomLeader{"XGameModel.Leader", std::nullopt};
  // XGameModel.PlayNewSceneAnim: a level-change curtain runs.
  static inline Slot<void(bool playing)> setPlayNewSceneAnim{"XGameModel.PlayNewSceneAnim"};
  // The battle's side of the choice windows' answers. The captain's current and maximum HP,
  // none without a battle scene and captain; Leader.Stop and Leader.SetCurHp when both exist.
  static inline Slot<std::optional<std::pair<std::int64_t, std::int64_t>>()> leaderHp{"PVPMgr.Leader.HP",
                                                                                       std::nullopt};
  static inline Slot<void(bool stop)> stopLeader{"Leader.Stop"};
  static inline Slot<void(std::int64_t hp)> setLeaderHp{"Leader.SetCurHp"};
  // BuffMgr.AddBuff and BuffMgr.Save when the buff manager exists.
  static inline Slot<void(std::int32_t id)> addBuff{"BuffMgr.AddBuff"};
  static inline Slot<void()> saveBuffs{"BuffMgr.Save"};
  // PVPMgr.PickRole when the battle scene exists.
  static inline Slot<void(std::int32_t id, std::int32_t count)> pickRole{"PVPMgr.PickRole"};
  // TeJiMgr.AddTeJi: the special skill for `duration` (seconds in timer mode, else portals).
  static inline Slot<void(std::int32_t id, float duration, bool timer)> addSpecialSkill{"TeJiMgr.AddTeJi"};
  // GameMgr.PlayAllEnemyDieFx (show) or HideAllEnemyDieFx: the special event's marker over
  // the captain, who is invincible while it shows.
  static inline Slot<void(bool show)> specialEventFx{"GameMgr.PlayAllEnemyDieFx"};
  // PVPMgr.ReBirth when the battle scene exists: the captain back with that share of its
  // maximum HP.
  static inline Slot<void(float fraction)> reBirth{"PVPMgr.ReBirth"};
  // The buff ids taken in this battle, in order (BuffMgr's list); none without a buff manager.
  static inline Slot<std::vector<std::int32_t>()> addedBuffs{"BuffMgr.ListAddedBuffs"};
  // GameMgr.FinishCurrentGame: the battle session ends.
  static inline Slot<void()> finishCurrentGame{"GameMgr.FinishCurrentGame"};
  // NPCShangRen.ChouJiangDone: the merchant's lottery is answered (or not).
  static inline Slot<void(bool done)> lotteryDone{"NPCShangRen.ChouJiangDone"};
  // GameMgr.OnSpecialDrawOk: the level-clear draw is over; the battle goes on.
  static inline Slot<void()> specialDrawDone{"GameMgr.OnSpecialDrawOk"};

  // --- The host and the live-room server
  // A host method by name with its parameters as JSON (empty for none); the host's answer
  // JSON reaches `answer` (GameCenterWrapper.NativeProtocol).
  static inline Slot<void(const std::string& method, const std::string& json,
                          std::function<void(const std::string& answer)> answer)>
      callHost{"GameCenterWrapper.NativeProtocol"};
  // A live-room request by its event path with its body as JSON; the answer's JSON reaches
  // `answer`, an error code `error`.
  static inline Slot<void(const std::string& path, const std::string& json,
                          std::function<void(const std::string& answer)> answer, std::function<void(int code)> error)>
      sendLiveRequest{"XSocketCmd"};

  // --- The main server
  // MainClient.ReConnect (with the time scale remembered when `restoreTimeScale`).
  static inline Slot<void(bool restoreTimeScale)> reConnect{"MainClient.ReConnect"};

  // --- Scenes
  // Loads a scene by its full content address in the mode (XResources.LoadSceneByFullPath);
  // false when it could not be loaded.
  static inline Slot<bool(const std::string& address, engine::LoadSceneMode mode)> loadSceneByFullPath{
      "XResources.LoadSceneByFullPath", false};

  // Loads a scene by its path under the scenes folder (XResources.LoadScene); false when it
  // could not be loaded.
  static inline Slot<bool(const std::string& path, engine::LoadSceneMode mode)> loadScene{"XResources.LoadScene",
                                                                                          false};

  // Starts loading a scene by its path under the scenes folder and goes on at once
  // (XResources.LoadSceneAsync).
  static inline Slot<void(const std::string& path, engine::LoadSceneMode mode)> startSceneLoad{
      "XResources.LoadSceneAsync"};
  // The battle's scene manager loads a scene path (asking the main server for a newer layout
  // first: SceneMgr.AsyncLoadScene; or without asking: SceneMgr.LoadSceneAsync); `done` runs
  // once the load has ended. False, without `done`, when nothing was started.
  static inline Slot<bool(const std::string& path, engine::LoadSceneMode mode, std::function<void()> done)>
      battleAsyncLoadScene{"SceneMgr.AsyncLoadScene", false};
  static inline Slot<bool(const std::string& path, engine::LoadSceneMode mode, std::function<void()> done)>
      battleLoadSceneAsync{"SceneMgr.LoadSceneAsync", false};
  // XFrameModel.ClearPropIds on the frame model in use, when there is one.
  static inline Slot<void()> clearFramePropIds{"XFrameModel.ClearPropIds"};

  // --- Screens of other subsystems
  // A queued toast of the text (Part of the toasts and prompts).
  static inline Slot<void(const std::string& text)> showToast{"ToastHelper.Show"};
  // The one- or two-button prompt (type 0 or 1): the first button runs `first`, the second
  // `second`; the close button hidden with hideCloseBtn.
  static inline Slot<void(const std::string& text, int type, std::function<void()> first,
                          std::function<void()> second, bool hideCloseBtn)>
      showPrompt{"PromptWindow"};
  // Opens Active1RulesWindow without data; YokeRulesWindow with the int. Each sets the time
  // scale back to 1 when it closes.
  static inline Slot<void()> openActive1RulesWindow{"Active1RulesWindow"};
  static inline Slot<void(int page)> openYokeRulesWindow{"YokeRulesWindow"};
  // Opens AddEnergyWindow without data.
  static inline Slot<void()> openAddEnergyWindow{"AddEnergyWindow"};
  // The fly-to-top-bar animation of a reward: type 1 gold, 2 gems, 5 energy, with the target
  // value, from the object.
  static inline Slot<void(int type, std::int64_t target, engine::ui::Node* from)> flyRewardAnim{
      "AnimationHelper"};
  // AnimationHelper.ClearAll: every running reward fly-in ends.
  static inline Slot<void()> clearRewardAnims{"AnimationHelper.ClearAll"};
  // Opens GetCaptainWindow with the captain id as its data (the captain-gained window).
  static inline Slot<void(std::int32_t id)> openGetCaptainWindow{"GetCaptainWindow"};
  // Opens OpenPackWindow with what a pack gave (the pack-opening window).
  static inline Slot<void(const OpenPackWindowData& data)> openPackWindow{"OpenPackWindow"};
  // Opens AdVipWindow without data (the ad-free offer).
  static inline Slot<void()> openAdVipWindow{"AdVipWindow"};

  // --- Windows and pages of the roster, shop and progression screens, by class name.
  // UIHelper.ShowWindow of the window class with its data (none, or a bool for the quest
  // windows: true when the start-up pop-up queue opened them; the 64-bit equipment id for
  // EquipmentAdPromotionWindow).
  static inline Slot<void(const std::string& window, std::any data)> showWindow{"UIHelper.ShowWindow"};
  // UIFormMgr.AddUIForm of the page class from package and component under `parent`,
  // synchronously; the page, or none when it cannot be made.
  static inline Slot<UIFormBase*(const std::string& page, const std::string& package, const std::string& component,
                                 engine::ui::Component* parent)>
      addPage{"UIFormMgr.AddUIForm", nullptr};

  // --- Lobby pages of the roster, shop and progression screens: the page at lobby position
  // 0 shop, 1 chicks, 3 captains, 4 talents, created in the page-view item (UIFormMgr); none
  // when the page cannot be made.
  static inline Slot<UIFormBase*(int position, engine::ui::Component* item)> createLobbyPage{"lobby page",
                                                                                            nullptr};

  // --- What the lobby's guides point at in those screens. The component of a page by its
  // class name ("UIFormChooseChicken", "UIFormShop", "UIFormChooseCaptain", "UIFormTalent";
  // UIFormMgr.GetUIForm); the working page's "BeginBtn" (begin) or "ReceiveBtn" of its first
  // item (UIFormWorking.GetWorkingBtn) and that item's progress "n7"
  // (UIFormWorking.GetWorkingProgress); the activity page's first start button
  // (UIFormActive.GetStartBtn). Each none while its page does not exist.
  static inline Slot<engine::ui::Component*(const std::string& page)> pageComponent{"UIFormMgr.GetUIForm", nullptr};
  static inline Slot<std::shared_ptr<engine::ui::Node>(bool begin)> workingBtn{"UIFormWorking.GetWorkingBtn",
                                                                               nullptr};
  static inline Slot<std::shared_ptr<engine::ui::Node>()> workingProgress{"UIFormWorking.GetWorkingProgress",
                                                                          nullptr};
  static inline Slot<std::shared_ptr<engine::ui::Node>()> activeStartBtn{"UIFormActive.GetStartBtn", nullptr};

  // --- Player services not landed yet
  // ModelHelper's lobby checks: the chick tab's dot, the weak-guide kind (0 none, 1 chicks,
  // 2 talents, 3 equipment), the chick that can level up (-1 none), a talent that can level
  // up, the free-gem state (0 and 1 light the shop dot), the back-to-menu hint.
  static inline Slot<bool()> showChickenDot{"ModelHelper.ShowChickenDot", false};
  static inline Slot<int()> needShowWeekGuideTips{"ModelHelper.NeedShowWeekGuideTips", 0};
  static inline Slot<int()> hasChickenCanLvUp{"ModelHelper.HasChickenCanLvUp", -1};
  static inline Slot<bool()> checkTalentCanLvUp{"ModelHelper.CheckTalentCanLvUp", false};
  static inline Slot<int()> freeGemState{"ModelHelper.FreeGemState", -1};
  static inline Slot<bool()> needShowGuideTips{"ModelHelper.NeedShowGuideTips", false};
  // ModelHelper.SkipAd: the ad-free privilege (false while unbound).
  static inline Slot<bool()> skipAd{"ModelHelper.SkipAd", false};
  // ModelHelper.UpdateTask: quest progress.
  static inline Slot<void(int id, int num)> updateTask{"ModelHelper.UpdateTask"};

  // Every slot unbound again (tests).
  static void UnbindAll();
};

}  // namespace XGame
