#include "shooter/ui/framework/UiStartup.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/ui/Package.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/battle/level/NPC.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "engine/routine/Awaitables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XGameLauncher.h"
#include "shooter/live/sdk/GameCenterWrapper.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/CommonButtons.h"
#include "shooter/ui/framework/ConnectionNotices.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/framework/LoadingMaskWindow.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/live/LivePanels.h"
#include "shooter/ui/progression/active/UIFormActive.h"
#include "shooter/ui/progression/battlepass/BpWindows.h"
#include "shooter/ui/progression/pack/CardInfoPanel.h"
#include "shooter/ui/progression/offers/OfferWindows.h"
#include "shooter/ui/progression/pack/OpenPackWindow.h"
#include "shooter/ui/progression/quest/QuestWindows.h"
#include "shooter/ui/progression/shop/ShopItems.h"
#include "shooter/ui/progression/onhook/OnHookWindow.h"
#include "shooter/ui/progression/working/UIFormWorking.h"
#include "shooter/ui/progression/working/WorkingItem.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/RosterScreens.h"
#include "shooter/ui/progression/RewardScreens.h"
#include "shooter/ui/roster/UIFormTalent.h"
#include "shooter/ui/roster/equipment/EquipmentItem.h"

namespace XGame {
namespace {

// The development library's installer of the developer aids' hooks; none in a shipped module.
void (*g_developmentHooks)() = nullptr;

class UiHook : public IUiHook {
 public:
  void ShowTips(const std::string& text, TipsType type, std::function<void()> first, std::function<void()> second,
                bool hideCloseBtn) override {
    UiNeighbours::showPrompt(text, static_cast<int>(type), std::move(first), std::move(second), hideCloseBtn);
  }
  std::string GetString(std::string_view key) override { return UIHelper::GetText(std::string(key)); }
  void BackGameLauncher() override { UIHelper::BackGameLauncher(); }
  void SetSdkLanguage(const std::string& language) override {
    LanguagesTool::ResetLanguage(language);
  }
  void ClearBattleHud() override {
    if (GamePlayUIMgr* hud = GamePlayUIMgr::Instance()) hud->Clear();
  }
  void ClearFramePropIds() override {
    if (XFrameModel* model = XFrameModel::Ins()) model->ClearPropIds();
  }
};

// The screens' part of the room session: the notice window, the way back to the room's home
// scene and the HUD's bullet comments (finished texts). The standing toasts have no screen
// yet; they log.
class SessionScreens final : public ISessionHook {
 public:
  void OnJoin(const XServerData::State&) override {}
  void OnState(const XServerData::State&) override {}
  std::int32_t Leader() const override { return 0; }
  void SetLeader(std::int32_t) override {}
  std::vector<std::string> InitScenePaths(std::int32_t) override { return {}; }
  void OnResult(const XServerData::Result&) override {}
  void WaitPVPMgr() override {}
  void OnReady(const RespGameReady&) override {}
  void ShowNotice(const std::string& content) override { ShowRoomNotice(content); }
  void BackMain() override { UIHelper::BackMain(); }
  void ShowToast(const std::string& text, bool) override { Missing("ShowToast " + text); }
  void HideToast() override {}
  void ShowBarrage(std::int32_t type, const std::string& text) override {
    NotifyBarrage comment;
    comment.type = type;
    comment.msg = text;
    GamePlayUIMgr::Instance()->ShowBarrageUI(comment);
  }

 private:
  static void Missing(const std::string& what) { engine::Log::Warning("<live> no room screen for " + what); }
};

UiHook& Hook() {
  static UiHook hook;
  return hook;
}

// A loading mask without scene-change data: only the cover.
class PlainCover : public ICover {
 public:
  explicit PlainCover(std::shared_ptr<LoadingMaskWindow> window) : mWindow(std::move(window)) {}
  ~PlainCover() override { Hide(); }
  void Hide() override {
    const auto window = std::move(mWindow);
    if (window && !window->isDisposed() && window->isShowing()) window->Hide();
  }

 private:
  std::shared_ptr<LoadingMaskWindow> mWindow;
};

class CoverHook : public ICoverHook {
 public:
  std::unique_ptr<ICover> ShowCover() override {
    auto mask = std::make_shared<LoadingMaskWindow>();
    mask->SetSortingOrder(LoadingMaskWindow::kSortingOrder);
    mask->Show();
    return std::make_unique<PlainCover>(std::move(mask));
  }
};

engine::Routine AsyncLoadThen(std::string path, engine::LoadSceneMode mode, std::function<void()> done) {
  co_await SceneMgr::AsyncLoadScene(path, mode);
  if (done) done();
}

engine::Routine LoadThen(std::string path, engine::LoadSceneMode mode, std::function<void()> done) {
  // The frame keeps the operation; the awaited test holds only a plain pointer to it (GCC 12
  // releases a shared pointer held by a co_await's temporary, or by a condition variable that
  // lives across one, twice).
  const std::shared_ptr<engine::AsyncOperation> op = SceneMgr::LoadSceneAsync(path, mode);
  if (op) {
    const engine::AsyncOperation* loading = op.get();
    co_await engine::WaitUntil([loading] { return loading->isDone(); });
  }
  if (done) done();
}

CoverHook& Cover() {
  static CoverHook hook;
  return hook;
}

// The battle's side of the choice windows' answers.
Leader* Captain() {
  PVPMgr* pvp = PVPMgr::Ins();
  return pvp ? pvp->Leader.get() : nullptr;
}

// The lobby's checks of the progression rules.
void BindProgressionChecks() {
  UiNeighbours::showChickenDot.Bind([] { return ModelHelper::ShowChickenDot(); });
  UiNeighbours::needShowWeekGuideTips.Bind([] { return ModelHelper::NeedShowWeekGuideTips(); });
  UiNeighbours::hasChickenCanLvUp.Bind([] { return ModelHelper::HasChickenCanLvUp(); });
  UiNeighbours::checkTalentCanLvUp.Bind([] { return ModelHelper::CheckTalentCanLvUp(); });
  UiNeighbours::freeGemState.Bind([] { return ModelHelper::FreeGemState(); });
  UiNeighbours::needShowGuideTips.Bind([] { return ModelHelper::NeedShowGuideTips(); });
  UiNeighbours::skipAd.Bind([] { return ModelHelper::SkipAd(); });
  UiNeighbours::updateTask.Bind([](int id, int num) { ModelHelper::UpdateTask(id, num); });
}

// The reward fly-ins: the top bar's number texts and place come from the screens.
void BindRewardAnims() {
  AnimationHelper::formValue = [](std::int64_t value) { return UIHelper::GetFormValueStr(value); };
  AnimationHelper::topDistance = [] { return static_cast<float>(UIHelper::TopDistance()); };
  UiNeighbours::flyRewardAnim.Bind([](int type, std::int64_t target, engine::ui::Node* from) {
    if (type == AnimationHelper::kGold) AnimationHelper::GetGoldAnim(from, target, false);
    if (type == AnimationHelper::kGem) AnimationHelper::GetGemAnim(from, target, false);
    if (type == AnimationHelper::kPower) AnimationHelper::GetEnergyAnim(from, static_cast<std::int32_t>(target), false);
  });
  UiNeighbours::clearRewardAnims.Bind([] { AnimationHelper::ClearAll(); });
}

void BindBattleActions() {
  UiNeighbours::leaderHp.Bind([]() -> std::optional<std::pair<std::int64_t, std::int64_t>> {
    const Leader* leader = Captain();
    if (!leader) return std::nullopt;
    return std::pair{leader->CurHP(), leader->MaxHP()};
  });
  UiNeighbours::stopLeader.Bind([](bool stop) {
    if (Leader* leader = Captain()) leader->Stop(stop);
  });
  UiNeighbours::setLeaderHp.Bind([](std::int64_t hp) {
    if (Leader* leader = Captain()) leader->SetCurHp(hp);
  });
  UiNeighbours::addBuff.Bind([](std::int32_t id) {
    if (BuffMgr* buffs = BuffMgr::Existing()) buffs->AddBuff(id);
  });
  UiNeighbours::saveBuffs.Bind([] {
    if (const BuffMgr* buffs = BuffMgr::Existing()) buffs->Save();
  });
  UiNeighbours::pickRole.Bind([](std::int32_t id, std::int32_t count) {
    if (PVPMgr* pvp = PVPMgr::Ins()) pvp->PickRole(id, count);
  });
  UiNeighbours::addSpecialSkill.Bind(
      [](std::int32_t id, float duration, bool timer) { TeJiMgr::AddTeJi(id, duration, timer); });
  UiNeighbours::reBirth.Bind([](float fraction) {
    if (PVPMgr* pvp = PVPMgr::Ins()) pvp->ReBirth(fraction);
  });
  UiNeighbours::addedBuffs.Bind([] {
    const BuffMgr* buffs = BuffMgr::Existing();
    return buffs ? buffs->GetBuffs() : std::vector<std::int32_t>{};
  });
  UiNeighbours::finishCurrentGame.Bind([] { GameMgr::FinishCurrentGame(); });
  UiNeighbours::lotteryDone.Bind([](bool done) { NPCShangRen::ChouJiangDone(done); });
  UiNeighbours::specialDrawDone.Bind([] { GameMgr::OnSpecialDrawOk.Raise(); });
  UiNeighbours::specialEventFx.Bind([](bool show) {
    if (show) {
      GameMgr::PlayAllEnemyDieFx();
    } else {
      GameMgr::HideAllEnemyDieFx();
    }
  });
}

// The lobby's pages of the shop and progression screens, by their lobby position; none for
// a position whose page is not built here, or whose UI package is not loaded.
UIFormBase* CreateLobbyPage(int position, engine::ui::Component* item) {
  if (position != 0) return nullptr;
  if (!engine::ui::Package::GetByName("Shop")) {
    engine::Log::Warning("lobby: the UI package Shop is not loaded; the shop page is left out");
    return nullptr;
  }
  return UIFormMgr::Instance().AddUIForm<UIFormShop>("Shop", "ShopUI", item, true);
}

// The lobby menu's pages and windows of the progression screens, by class name.
UIFormBase* AddProgressionPage(const std::string& page, const std::string& package, const std::string& component,
                               engine::ui::Component* parent) {
  if (page != "UIFormWorking") {
    engine::Log::Warning("lobby: no page " + page + " is built here");
    return nullptr;
  }
  if (!engine::ui::Package::GetByName(package)) {
    engine::Log::Warning("lobby: the UI package " + package + " is not loaded; " + page + " is not opened");
    return nullptr;
  }
  return UIFormMgr::Instance().AddUIForm<UIFormWorking>(package, component, parent, false);
}

void ShowProgressionWindow(const std::string& window, std::any data) {
  if (window == "OnHookWindow") {
    UIHelper::ShowWindow<OnHookWindow>(std::move(data));
    return;
  }
  engine::Log::Warning("lobby: no window " + window + " is opened here");
}

}  // namespace

void SetDevelopmentUiHooks(void (*install)()) { g_developmentHooks = install; }

void InstallUiHooks() {
  CoreHooks::initUIConfig = [] { UIHelper::InitUIConfig(); };
  // "UI/<Package>" of a shipped outline.
  CoreHooks::addUiPackage = [](const std::string& path, const std::string& prefix) {
    const std::string name = path.rfind("UI/", 0) == 0 ? path.substr(3) : path;
    if (!PackageOutline::Ships(name)) return false;
    if (name != prefix) engine::Log::Warning("UI package " + path + " is named " + name + ", not " + prefix);
    return PackageOutline::Add(name) != nullptr;
  };
  UiNeighbours::callHost.Bind(
      [](const std::string& method, const std::string& json, std::function<void(const std::string&)> answer) {
        GameCenterWrapper::NativeProtocol(method, json, std::move(answer));
      });
  UiNeighbours::loadScene.Bind(
      [](const std::string& path, engine::LoadSceneMode mode) { return XResources::LoadScene(path, mode); });
  UiNeighbours::loadSceneByFullPath.Bind([](const std::string& address, engine::LoadSceneMode mode) {
    return XResources::LoadSceneByFullPath(address, mode);
  });
  UiNeighbours::startSceneLoad.Bind([](const std::string& path, engine::LoadSceneMode mode) {
    (void)XResources::LoadSceneAsync(path, mode);
  });
  UiNeighbours::battleAsyncLoadScene.Bind(
      [](const std::string& path, engine::LoadSceneMode mode, std::function<void()> done) {
        engine::StartRoutine(AsyncLoadThen(path, mode, std::move(done)));
        return true;
      });
  UiNeighbours::battleLoadSceneAsync.Bind(
      [](const std::string& path, engine::LoadSceneMode mode, std::function<void()> done) {
        engine::StartRoutine(LoadThen(path, mode, std::move(done)));
        return true;
      });
  UiNeighbours::clearFramePropIds.Bind([] {
    if (XFrameModel* model = XFrameModel::Ins()) model->ClearPropIds();
  });
  CoreHooks::showLoadingMask = [](const ChangeSceneDate& data) { UIHelper::ShowLoadingMask(data); };
  UiNeighbours::showToast.Bind([](const std::string& text) { TipsMgr::ShowTips(text); });
  UiNeighbours::showPrompt.Bind([](const std::string& text, int type, std::function<void()> first,
                                   std::function<void()> second, bool hideCloseBtn) {
    XTipsPanel::ShowTips(text, static_cast<TipsType>(type), std::move(first), std::move(second), hideCloseBtn);
  });
  // The battle HUD: the scene change and the login flow start a level through it.
  UiNeighbours::startNewGame.Bind(
      [](bool isContinue, int type) { GameMgr::StartNewGame(isContinue, static_cast<GameType>(type)); });
  UiNeighbours::clearBattleHud.Bind([] { GamePlayUIMgr::Instance()->Clear(); });
  BindBattleActions();
  BindProgressionChecks();
  BindRewardAnims();
  CoreHooks::initNewBattle = [](bool isContinue) { GamePlayUIMgr::Instance()->InitNewBattle(isContinue); };
  CoreHooks::clearGamePlayUI = [] { GamePlayUIMgr::Instance()->Clear(); };
  // The host configuration's language, when the launcher was given one, is the outside
  // choice the start-up takes (not applied here).
  if (!XGameLauncher::startLanguage.empty()) LanguagesTool::SetSdkLanguage(XGameLauncher::startLanguage);
  LiveHooks::SetUi(&Hook());
  // The live room's game model: its captain and its level-change curtain, and its screens.
  UiNeighbours::liveRoomLeader.Bind([]() -> std::optional<std::int32_t> {
    if (const XGameModel* model = XGameModel::Ins()) return model->Leader();
    return std::nullopt;
  });
  UiNeighbours::setPlayNewSceneAnim.Bind([](bool playing) {
    if (XGameModel* model = XGameModel::Ins()) model->PlayNewSceneAnim = playing;
  });
  static SessionScreens screens;
  XGameModel::screens = &screens;
  LiveHooks::SetCover(&Cover());
  BindCommonButtons();
  // The battle-pass level widget of the menu page's battle-pass button.
  engine::ui::ObjectFactory::SetExtension<BpLvCom>("ui://Menu/BpLvCom");
  BindShopItems();
  BindWorkingItems();
  UiNeighbours::addPage.Bind(AddProgressionPage);
  UiNeighbours::showWindow.Bind(ShowProgressionWindow);
  // The pass screens' binding hands the other pages and windows to the one above.
  BindBattlePassScreens();
  // The offer windows: the shop's ad-free entry and the windows opened by name.
  BindOfferScreens();
  // The pack-opening window, with its information panel bound by class.
  engine::ui::ObjectFactory::SetExtension<CardInfoPanel>("ui://Shop/CardInfoPanel");
  UiNeighbours::openPackWindow.Bind([](const OpenPackWindowData& data) { OpenPackWindow::Open(data); });
  // The quality rewards' entries, bound by class.
  engine::ui::ObjectFactory::SetExtension<QualityUpRewardItem>("ui://Menu/QualityUpRewardItem");
  // The equipment item components, bound by class.
  BindEquipmentItems();
  UiNeighbours::createLobbyPage.Bind(CreateLobbyPage);
  UiNeighbours::pageComponent.Bind([](const std::string& page) -> engine::ui::Component* {
    if (page != "UIFormShop") return nullptr;  // the other pages are not built here
    const UIFormShop* shop = UIFormMgr::Instance().GetUIForm<UIFormShop>();
    return shop ? shop->com() : nullptr;
  });
  // The roster screens hand the other pages and windows to the bindings above.
  BindRosterScreens();
  // The talent page, lobby page 4, handing the other pages on.
  BindTalentScreens();
  // The level reward and daily windows, handing the other windows on.
  BindRewardScreens();
  // The quest windows and the activity page, handing the other pages and windows on.
  BindQuestScreens();
  BindActiveScreens();
  CoreHooks::showDisconnectWindow = [] { UIHelper::ShowWindow<NetDisconnectWindow>(); };
  BindConnectionNotices();
  CoreHooks::languageName = [] { return LanguagesTool::LanguageName(); };
  CoreHooks::getString = [](const std::string& key, const std::vector<std::string>& args) {
    return LanguagesTool::GetString(key, args);
  };
  CoreHooks::showTips = [](const std::string& text) { TipsMgr::ShowTips(text, true, false); };
  CoreHooks::unlockUI = [] { UIHelper::UnLock(); };
  CoreHooks::dataErrTips = [] { UIHelper::DataErrTips(); };
  CoreHooks::clearUIByChangeScene = [] { UIHelper::ClearUIByChangeScene(); };
  // The game's release: every window and page goes (with their routines, toasts, music and
  // locks), the battle's HUD and data, and the flags of the run.
  CoreHooks::endSession = [] {
    UIHelper::ClearUIByChangeScene();
    GamePlayUIMgr::Instance()->Clear();
    ModelHelper::ClearBattleData();
    ModelHelper::EndSession();
  };
  if (g_developmentHooks) g_developmentHooks();
}

void UninstallUiHooks() {
  CoreHooks::initUIConfig = nullptr;
  CoreHooks::showLoadingMask = nullptr;
  CoreHooks::addUiPackage = nullptr;
  CoreHooks::showDisconnectWindow = nullptr;
  CoreHooks::languageName = nullptr;
  CoreHooks::getString = nullptr;
  CoreHooks::showTips = nullptr;
  CoreHooks::unlockUI = nullptr;
  CoreHooks::dataErrTips = nullptr;
  CoreHooks::clearUIByChangeScene = nullptr;
  CoreHooks::endSession = nullptr;
  CoreHooks::initNewBattle = nullptr;
  CoreHooks::clearGamePlayUI = nullptr;
  CoreHooks::quickWin = nullptr;
  CoreHooks::showBpWindow = nullptr;
  CoreHooks::openLobbyForm = nullptr;
  CoreHooks::openVideoPanel = nullptr;
  LiveHooks::SetUi(nullptr);
  LiveHooks::SetCover(nullptr);
}

// The shooter's screens serve the lower libraries from the module's start on (after the
// battle's scene hooks).
TREVIK_BEFORE_SCENE_LOAD(InstallShooterScreens, 1) { InstallUiHooks(); }

}  // namespace XGame
