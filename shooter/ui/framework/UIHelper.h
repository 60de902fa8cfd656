#pragma once
// The UI services every shooter screen calls: opening windows and pages, the toolkit's
// set-up, clearing the UI at a scene change, the input lock, the designed-text pass, the
// player-data change commands for currencies and items, currency checks with their tips,
// short number texts, system unlocks and the rewarded-ad entry point. A static class. Main
// thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/ui/Types.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Component;
class Node;
}  // namespace engine::ui

namespace XGame {

struct PromptWindowData;
class PromptWindow;

class UIHelper {
 public:
  // Ad outcomes, as the platform services report them.
  using EAdCallbackType = XSdkMgr::EAdCallbackType;

  // --- Windows and pages
  // The window of class T (made and registered on first use) with `data`, shown.
  template <class T>
  static T* ShowWindow(std::any data = {}) {
    T* window = WindowMgr::Instance().GetWindow<T>();
    if (!window) window = WindowMgr::Instance().AddWindow<T>();
    window->SetDate(std::move(data));
    window->Show();
    return window;
  }
  // Stops the music, then shows a new scene-change mask (sorting order 1000) with the data;
  // never registered.
  static LoadingMaskWindow* ShowLoadingMask(ChangeSceneDate data);
  // SoundHelper's and the audio manager's music stopped.
  static void StopMusic();
  static void SetMainUI(engine::ui::Ptr<engine::ui::Component> main);
  static void ShowFullWindow(bool hideTop);
  static void HideFullWindow(bool hideTop);

  // --- Set-up
  static void InitUIConfig();
  static constexpr int kDesignWidth = 750;
  static constexpr int kDesignHeight = 1104;
  static int TopDistance() { return 0; }
  static constexpr const char* kDefaultFont = "Fonts/Alibaba-PuHuiTi-Bold";
  // Sets the default font and adds the UI package "UI/Common" (XResources.AddPackage, which
  // takes the shipped outline); `battle` is not used.
  static engine::Routine LoadUIRes(bool battle);

  // --- Scene change
  static void ClearUIByChangeScene();
  static void BackMain();
  static void BackGameLauncher();
  static constexpr const char* kLauncherScene = "GameLauncher";

  // --- Input lock. It counts: the UI takes touches again once every Lock has had its
  // UnLock, so of two requests under the lock the first answer does not free the UI while the
  // other still waits. The waiting indicator shows while a Lock that asked for it is held (an
  // UnLock releases those first); the other Locks make the root untouchable. An UnLock
  // without a Lock changes nothing; a scene change releases every Lock.
  static void Lock(bool showWait);
  static void UnLock();

  // --- Designed texts
  static void RecursiveSetLanguage(engine::ui::Component* root, bool isWindow);
  static void parseLanguageDate(engine::ui::Node* com);
  // The text of a key in the current language (the key itself without one).
  static std::string GetText(const std::string& key);

  // --- Children set by code: nothing happens without `from` or without the child.
  // The text field at the dotted path under `from` shows the text.
  static void SetText(const engine::ui::Component* from, std::string_view path, const std::string& text);
  // The controller of `from` by its name shows the page.
  static void SetPage(const engine::ui::Component* from, std::string_view controller, int page);

  // --- Player data. What an answer of the main server gives the player goes through its door
  // (Gains.h), which checks it first and then comes here; these send the change commands
  // (which refuse a total below 0 themselves).
  static void ChangeGold(std::int64_t newValue);
  static void ChangeGem(std::int64_t newValue);
  static void ChangeEnergy(std::int32_t newValue);
  static void ChangeEquipmentToken(std::int32_t type, std::int32_t newValue);
  static void ChangeExp(std::int32_t exp, std::int32_t lv);
  // The total of kind `type` (Msg::GameResType: gold, gems, stamina, power, pack keys,
  // equipment tokens) becomes `total` through its change command; a total the kind cannot
  // hold (Holdings::Top) changes nothing (logged).
  static void SetTotal(std::int32_t type, std::int64_t total);
  // What the player holds of a kind with a total; none for the other kinds.
  static std::optional<std::int64_t> HeldTotal(std::int32_t type);
  // Adds `value` of the kind (Holdings::Credit): an amount below 0 credits nothing (logged),
  // a sum ends at the kind's top. The pieces, skins, captains and equipment send their change
  // event only.
  static void AddItemDataByType(std::int32_t type, std::int64_t value);
  // The same, with gold, gems and stamina flying from `fromO` to the top bar first.
  static void AddItemDataWithAnim(std::int32_t type, std::int64_t value, engine::ui::Node* fromO);
  // A record id from the server or a table can be filed: true when it is 1 or more. An id
  // below 1 names no record (for a piece it reads as an empty worn slot): a warning
  // "<what> <id>; it is not filed" (Holdings::AcceptId).
  static bool AcceptId(std::int64_t id, std::string_view what);
  // A count of pieces or tokens can be credited: true when it is not negative; otherwise a
  // warning "<what> <count> <unit>; none are credited" (Holdings::AcceptCount).
  static bool AcceptCount(std::int64_t count, std::string_view what, std::string_view unit);

  // --- Checks and tips
  static bool CheckGold(std::int64_t need);
  static bool CheckGem(std::int64_t need);
  static bool CheckEnergy(std::int32_t need);
  static void DataErrTips();
  static void ShowTipsWithErrSound(const std::string& text);
  static std::shared_ptr<const Config::lua_Record> GetConfigRd();

  // --- Prompts (PromptWindow.h)
  static PromptWindow* ShowPromptWindow(PromptWindowData data);
  // The store named in the other-account prompt's text.
  static inline std::string otherAccountStoreLabel = "GooglePlay";
  // While another account found at binding has not been shown: a prompt on top whose OK
  // switches to that account (it becomes the sign-in account, the link closes, the login
  // scene loads) and whose cancel runs `cancel`; true. Otherwise false.
  static bool CheckShowOtherAccountTips(std::function<void()> cancel);
  // The prompt asking to turn notifications on after guide `type`, unless they were
  // answered on; cancel turns them off.
  static void ShowOpenNoticeTips(std::int32_t type);
  static bool CanShowDot();

  // --- Unlocks
  static bool SysHasUnlock(std::int32_t sysId);
  // Reports system `id` unlocked when the player's hasUnlockSys lacks it: marked there at
  // once; the reports go to the main server one after another in the order asked, each
  // awaited before the next goes out.
  static engine::Routine UnlockSystem(std::int32_t id);

  // --- Number texts
  static std::string GetString(std::int32_t value) { return GetString(static_cast<std::int64_t>(value)); }
  static std::string GetString(std::int64_t value);
  static std::string GetString(float value);
  static std::string GetString(double value);
  static std::string GetFormValueStr(std::int64_t value);

  // --- Rewarded ads: none is shown; the callback gets Reward at once.
  static bool ShowAd(const std::function<void(EAdCallbackType)>& callback, StatisticalHelper::EAdType type,
                     bool canSkip, const std::string& rewardName, std::int32_t workId);

  // --- Roster display values (read only). A chick the player does not own or a quality
  // without a `roles_quality` row is logged once per call and gives the neutral value:
  // white, level 0, cost -1.
  // The name of a reward of resource type `type`; empty for types without one.
  static std::string GetNameByType(std::int32_t type, std::int32_t id);
  static std::string GetChickenName(std::int32_t id);
  static engine::ui::Color GetChickenColorById(std::int32_t id);
  static engine::ui::Color GetChickenNameColorById(std::int32_t id);
  static engine::ui::Color GetEquipmentColorByQ(std::int32_t q);
  static engine::ui::Color GetEquipmentNameColorByQ(std::int32_t q);
  // The quality frame of equipment quality q: 1 1, 2 0, 3 2, 4 3, 5 4, above 5 5.
  static std::int32_t GetEquipmentQ(std::int32_t q);
  // The extra grade shown on the top quality: 4 for 7, else 0.
  static std::int32_t GetShowEquipmentQLv(std::int32_t q) { return q == 7 ? 4 : 0; }
  static engine::ui::Color GetSkinBgColor() { return GetEquipmentColorByQ(1); }
  // The level within the chick's quality.
  static std::int32_t GetChickenShowLv(std::int32_t id);
  // What the chick's next level costs at its quality; -1 without a next level.
  static std::int32_t GetChickenNextLvNeedCard(std::int32_t id);
  static std::int32_t GetChickenNextLvNeedGold(std::int32_t id);
  // A new chick model ("3DModels/chicken/chicken{id}_{skin + 1}"; skinId -1: the skin the
  // chick wears), with the wings as a child while a subscription runs; the caller places and
  // destroys it. None (logged) when the model does not exist.
  static engine::Transform* GetChickenModel(std::int32_t id, std::int32_t skinId);
  // The same with the wings always and the skin index as given.
  static engine::Transform* GetChickenModelWithWing(std::int32_t id, std::int32_t skinId);
};

}  // namespace XGame
