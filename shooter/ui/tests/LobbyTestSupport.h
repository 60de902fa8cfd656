#pragma once
// The lobby's surroundings: the "Common", "Main" and "Menu" outlines, the lobby's texts, the
// page systems (1 chicks at 2, 2 talents at 6, 3 shop at 4, 8 daily quests at 3, 17 battle
// pass at 3, 18 captains at 3; the menu page's others out of reach), six chapters, a player at
// chapter 1 with full energy and the guide done, no notice due this run, and recording
// stand-ins for the pages of other screens. The lobby stands in the scene "main".
// GuidePages() gives those stand-ins the controls the guides point at (the shop's shipped
// outline; a chick page with "List" rows holding "n27", "UnLockBtn" and "LvUpBtn"; a captain
// page with "main"."List1" and "main"."ChangeBtn"; a talent page with controller "state" and
// "Btn" with controller "dot") and adds the working and activity pages on request (the menu's
// buttons for them make them); a page
// sends the guides its NetMsgEvent on cue (Signal).

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/lobby/GuideMgr.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/lobby/TopUIControl.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

// A lobby page of another screen, recording its showing and hiding.
class LobbyRecordingPage : public UIFormBase {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;

  // The page's signal to the guides, with its control at the dotted path (none when empty).
  void Signal(int state, const std::string& path = {}) const {
    NetMsgEvent e;
    e.state = state;
    if (!path.empty() && mCom) e.target = mCom->GetChildByPath(path);
    EXPECT_TRUE(path.empty() || e.target) << "no " << path;
    MainContainer::Instance().Bus().Publish(e);
  }
  // The first item of the list at the path, or its child at `child`.
  ui::NodePtr FirstItem(const std::string& list, const std::string& child = {}) const {
    const auto l = mCom ? mCom->GetChildByPath<ui::List>(list) : nullptr;
    const auto item = l && l->numChildren() > 0 ? std::dynamic_pointer_cast<ui::Component>(l->GetChildAt(0)) : nullptr;
    if (!item || child.empty()) return item;
    return item->GetChild(child);
  }

 protected:
  void OnShow() override { log->push_back("show " + name); }
  void OnHide() override { log->push_back("hide " + name); }
};
class LobbyShopPage : public LobbyRecordingPage {};
class LobbyChickPage : public LobbyRecordingPage {};
class LobbyCaptainPage : public LobbyRecordingPage {};
class LobbyTalentPage : public LobbyRecordingPage {};
class LobbyWorkingPage : public LobbyRecordingPage {};
class LobbyActivePage : public LobbyRecordingPage {};

// The stand-in components of the pages the guides point into.
inline constexpr const char* kGuideStandIns = R"({"package": "GuideStandIns",
 "components": [
  {"name": "ChooseChickenUI", "size": [750, 1104],
   "children": [
     {"name": "List", "kind": "list", "item": "ChickRow", "rect": [0, 100, 750, 600]},
     {"name": "UnLockBtn", "kind": "button", "item": "StandInBtn", "rect": [100, 710, 200, 80]},
     {"name": "LvUpBtn", "kind": "button", "item": "StandInBtn", "rect": [450, 710, 200, 80]}]},
  {"name": "ChickRow", "size": [750, 200], "children": [{"name": "n27", "kind": "graph", "rect": [20, 20, 160, 160]}]},
  {"name": "StandInBtn", "kind": "button", "size": [200, 80]},
  {"name": "ChooseCaptainUI", "size": [750, 1104],
   "children": [{"name": "main", "kind": "component", "item": "CaptainMain", "rect": [0, 0, 750, 1104]}]},
  {"name": "CaptainMain", "size": [750, 1104],
   "children": [
     {"name": "List1", "kind": "list", "item": "EquipmentSlot", "rect": [50, 600, 650, 200]},
     {"name": "ChangeBtn", "kind": "button", "item": "StandInBtn", "rect": [500, 100, 200, 80]}]},
  {"name": "EquipmentSlot", "size": [150, 150],
   "children": [{"name": "n0", "kind": "graph", "rect": [10, 10, 130, 130]}]},
  {"name": "TalentUI", "size": [750, 1104], "controllers": {"state": 2},
   "children": [{"name": "Btn", "kind": "button", "item": "TalentBtn", "rect": [275, 800, 200, 80]}]},
  {"name": "TalentBtn", "kind": "button", "size": [200, 80], "controllers": {"dot": 2}},
  {"name": "WorkingUI", "size": [750, 1104],
   "children": [{"name": "List", "kind": "list", "item": "WorkingItem", "rect": [0, 100, 750, 800]}]},
  {"name": "WorkingItem", "size": [750, 200],
   "children": [
     {"name": "n7", "kind": "graph", "rect": [20, 150, 500, 20]},
     {"name": "BeginBtn", "kind": "button", "item": "StandInBtn", "rect": [530, 20, 200, 80]},
     {"name": "ReceiveBtn", "kind": "button", "item": "StandInBtn", "rect": [530, 110, 200, 80]}]},
  {"name": "ActiveUI", "size": [750, 1104],
   "children": [{"name": "List", "kind": "list", "item": "ActiveItem", "rect": [0, 100, 750, 800]}]},
  {"name": "ActiveItem", "size": [750, 200],
   "children": [{"name": "Btn", "kind": "button", "item": "StandInBtn", "rect": [530, 60, 200, 80]}]}]})";

class LobbyFixture : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    engine::World::SetActiveScene(engine::World::CreateScene(MainClient::kLobbyScene));
    ModelHelper::ResetForTesting();
    Package("Common");
    Package("Main");
    Package("Menu");
    std::vector<std::pair<std::string, std::string>> texts{
        {"unlock_condition", "Reach chapter {0}"}, {"chicken_lvup_guide_tips", "Level up a chick"},
        {"talent_lvup_guide_tips", "Learn a talent"}, {"equipment_lvup_guide_tips", "Upgrade"},
        // the menu page's
        {"max_lv", "{0}/{1}"}, {"fight", "Fight"}, {"locked", "Locked"}, {"lv_unlock_condition_des", "At {0}"},
        {"lv_unlock_item", "Gives {0}"}, {"gold", "Gold"}, {"quest_main_title_2", "Quests"},
        {"bp_season_title", "Season {0}"},
        // the settings window's
        {"cur_version", "Version {0}"}, {"bind_account", "Bind"}, {"bind_account_reward_des", "Bind for gems"},
        {"setting_fb_btn_title1", "Link"}, {"setting_fb_btn_title2", "Linked"}};
    for (int i = 1; i <= 5; ++i) {
      texts.emplace_back("guan_tips" + std::to_string(i), "Tip");
      texts.emplace_back("chapter_name_" + std::to_string(i), "Chapter");
    }
    baseTexts = texts;
    Texts("English", texts);
    Rows<Config::lua>({"id: 1 tilimax: 60 restore_power_cd: 300 restore_power_per: 5 dot_tip_unlock: 0"});
    std::vector<std::string> systems{"id: 1 unlock_condition: 2",  "id: 2 unlock_condition: 6",
                                     "id: 3 unlock_condition: 4",  "id: 8 unlock_condition: 3",
                                     "id: 17 unlock_condition: 3", "id: 18 unlock_condition: 3"};
    for (int id : {4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {  // the menu page's, out of reach
      systems.push_back("id: " + std::to_string(id) + " unlock_condition: 50");
    }
    Rows<Config::unlock_sys>(systems);
    std::vector<std::string> chapters;
    for (int n = 1; n <= 6; ++n) chapters.push_back("chapter: " + std::to_string(n) + " max_level: 5 name: \"chapter_name_1\"");
    Rows<Config::level_config>(chapters);
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->curLevelIndex = 1;
    user->energy = 60;
    // The start-up queue walks to its end without a window: no notice, the guide done.
    ModelHelper::NeedCheckShowNotice = false;
    user->guideIndex = 100;
    GuideMgr::ResetForTesting();
    NewLeaderGuideMgr::ResetForTesting();
    UiNeighbours::createLobbyPage.Bind([this](int position, ui::Component* item) -> UIFormBase* {
      if (refuse == position) return nullptr;
      LobbyRecordingPage* page = nullptr;
      auto& mgr = UIFormMgr::Instance();
      const auto made = [&](const char* standIn) -> std::pair<std::string, std::string> {
        if (!guidePages) return {"Menu", "MenuUI"};
        return {position == 0 ? "Shop" : "GuideStandIns", standIn};
      };
      switch (position) {
        case 0: {
          const auto [package, component] = made("ShopUI");
          page = mgr.AddUIForm<LobbyShopPage>(package, component, item, false);
          break;
        }
        case 1: {
          const auto [package, component] = made("ChooseChickenUI");
          page = mgr.AddUIForm<LobbyChickPage>(package, component, item, false);
          break;
        }
        case 3: {
          const auto [package, component] = made("ChooseCaptainUI");
          page = mgr.AddUIForm<LobbyCaptainPage>(package, component, item, false);
          break;
        }
        default: {
          const auto [package, component] = made("TalentUI");
          page = mgr.AddUIForm<LobbyTalentPage>(package, component, item, false);
          break;
        }
      }
      page->log = &pages;
      page->name = std::to_string(position);
      if (guidePages) {
        FillList(page, "List", chickRows);
        FillList(page, "main.List1", 1);
      }
      return page;
    });
    UiNeighbours::pageComponent.Bind([](const std::string& name) -> ui::Component* {
      const auto& mgr = UIFormMgr::Instance();
      const UIFormBase* page = nullptr;
      if (name == "UIFormShop") page = mgr.GetUIForm<LobbyShopPage>();
      if (name == "UIFormChooseChicken") page = mgr.GetUIForm<LobbyChickPage>();
      if (name == "UIFormChooseCaptain") page = mgr.GetUIForm<LobbyCaptainPage>();
      if (name == "UIFormTalent") page = mgr.GetUIForm<LobbyTalentPage>();
      return page ? page->com() : nullptr;
    });
  }
  void TearDown() override {
    DropLobbies();
    GuideMgr::ResetForTesting();
    NewLeaderGuideMgr::ResetForTesting();
    ModelHelper::ResetForTesting();
    GameData::IsIosAudit() = false;
    ScreenTest::TearDown();
  }

  void DropLobbies() {
    for (engine::GameObject* holder : holders) engine::World::Destroy(holder);
    holders.clear();
    Frame();
  }
  MainUIMgr* Lobby() {
    engine::GameObject* holder = engine::GameObject::Create("main");
    holders.push_back(holder);
    MainUIMgr* lobby = holder->AddComponent<MainUIMgr>();
    Frame();
    return lobby;
  }
  // The lobby's texts and these.
  void MoreTexts(const std::vector<std::pair<std::string, std::string>>& extra) {
    auto texts = baseTexts;
    texts.insert(texts.end(), extra.begin(), extra.end());
    Texts("English", texts);
  }
  std::vector<std::pair<std::string, std::string>> baseTexts;

  // Frames until the lobby's start-up queue has ended (every step passed on) and the input
  // lock is gone; false when it has not ended within `frames` frames.
  bool QueueEnded(MainUIMgr* lobby, int frames = 60) {
    for (int i = 0; i < frames; ++i) {
      if (lobby->curPopIndex() > MainUIMgr::EPopType::FailTips && root()->touchable()) return true;
      Frame();
    }
    return false;
  }
  ui::Component* Bottom(MainUIMgr* lobby) { return lobby->bottom(); }
  float FillOf(MainUIMgr* lobby, int tab) {
    return dynamic_cast<ui::Image*>(Child(Bottom(lobby), "ItemBg" + std::to_string(tab)))->fillAmount();
  }
  // Where the player puts a finger on the page view: 400 pixels from the left, at the height of
  // its middle.
  static glm::vec2 OnPages(MainUIMgr* lobby) { return {400, Centre(*lobby->pageView()).y}; }
  // That finger swiped `dx` pixels along over `seconds` of frames and lifted, unless `lift` is
  // false (LiftFinger then lifts it).
  bool SwipePages(MainUIMgr* lobby, float dx, double seconds, bool lift = true) {
    return Swipe(lobby->pageView(), OnPages(lobby), OnPages(lobby) + glm::vec2(dx, 0), seconds, lift);
  }
  // Quick swipes of a page each (`pages` to the right: negative, back to the left), each
  // followed by frames until the page view has come to rest.
  bool TurnPages(MainUIMgr* lobby, int pages) {
    const float w = lobby->pageView()->scrollPane()->viewWidth();
    for (int i = 0; i < std::abs(pages); ++i) {
      if (!SwipePages(lobby, pages > 0 ? -w * 0.3f : w * 0.3f, 0.1)) return false;
      Frame(15);
    }
    return true;
  }

  Moment Now() const { return std::chrono::time_point_cast<std::chrono::milliseconds>(now); }

  // --- The guides' pages
  // The lobby's pages of other screens made from now on carry the guides' controls; the
  // working and activity pages are there once opened.
  void GuidePages() {
    guidePages = true;
    Package("Shop");
    if (!ui::Package::GetByName("GuideStandIns")) {
      ASSERT_NE(ui::Package::Add(PackageOutline::Read(kGuideStandIns)), nullptr);
    }
    // The menu's work and activity buttons open their stand-in pages (recorded as before).
    UiNeighbours::addPage.Bind([this, record = UiNeighbours::addPage.call()](
                                   const std::string& page, const std::string& package, const std::string& component,
                                   ui::Component* parent) -> UIFormBase* {
      if (record) record(page, package, component, parent);
      if (page == "UIFormWorking") return OpenFullPage<LobbyWorkingPage>("WorkingUI");
      if (page == "UIFormActive") return OpenFullPage<LobbyActivePage>("ActiveUI");
      return nullptr;
    });
    UiNeighbours::workingBtn.Bind([](bool begin) {
      const auto* page = UIFormMgr::Instance().GetUIForm<LobbyWorkingPage>();
      return page ? page->FirstItem("List", begin ? "BeginBtn" : "ReceiveBtn") : nullptr;
    });
    UiNeighbours::workingProgress.Bind([] {
      const auto* page = UIFormMgr::Instance().GetUIForm<LobbyWorkingPage>();
      return page ? page->FirstItem("List", "n7") : nullptr;
    });
    UiNeighbours::activeStartBtn.Bind([] {
      const auto* page = UIFormMgr::Instance().GetUIForm<LobbyActivePage>();
      return page ? page->FirstItem("List", "Btn") : nullptr;
    });
  }
  template <class P>
  P* Form() {
    return UIFormMgr::Instance().GetUIForm<P>();
  }
  // The working or activity page on the root, with one item.
  template <class P>
  P* OpenFullPage(const char* component) {
    P* page = UIFormMgr::Instance().AddUIForm<P>("GuideStandIns", component, root(), false);
    page->log = &pages;
    page->name = component;
    FillList(page, "List", 1);
    page->DoShow();
    return page;
  }
  // `rows` items in the page's list at the path (a vertical scroll view); nothing without it.
  static void FillList(LobbyRecordingPage* page, const std::string& path, int rows) {
    const auto list = page->com() ? page->com()->GetChildByPath<ui::List>(path) : nullptr;
    if (!list) return;
    if (!list->scrollPane()) list->SetupScroll(ui::ScrollType::Vertical);
    for (int i = 0; i < rows; ++i) list->AddItemFromPool();
  }
  bool guidePages = false;
  // Rows of the stand-in chick list (chick ids 1 to n).
  int chickRows = 6;

  UserDataModel* user = nullptr;
  int refuse = -1;
  std::vector<std::string> pages;
  std::vector<engine::GameObject*> holders;
};

}  // namespace XGame::testing
