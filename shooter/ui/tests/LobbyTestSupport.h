#pragma once
// The lobby's surroundings: the "Common", "Main" and "Menu" outlines, the lobby's texts, the
// page systems (1 chicks at 2, 2 talents at 6, 3 shop at 4, 8 daily quests at 3, 17 battle
// pass at 3, 18 captains at 3; the menu page's others out of reach), six chapters, a player at
// chapter 1 with full energy and the guide done, no notice due this run, and recording
// stand-ins for the pages of other screens. The lobby stands in the scene "main".

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/List.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/lobby/GuideMgr.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/lobby/TopUIControl.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

// A lobby page of another screen, recording its showing and hiding.
class LobbyRecordingPage : public UIFormBase {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;

 protected:
  void OnShow() override { log->push_back("show " + name); }
  void OnHide() override { log->push_back("hide " + name); }
};
class LobbyShopPage : public LobbyRecordingPage {};
class LobbyChickPage : public LobbyRecordingPage {};
class LobbyCaptainPage : public LobbyRecordingPage {};
class LobbyTalentPage : public LobbyRecordingPage {};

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
    UiNeighbours::createLobbyPage.Bind([this](int position, ui::Component* item) -> UIFormBase* {
      if (refuse == position) return nullptr;
      LobbyRecordingPage* page = nullptr;
      auto& mgr = UIFormMgr::Instance();
      switch (position) {
        case 0: page = mgr.AddUIForm<LobbyShopPage>("Menu", "MenuUI", item, false); break;
        case 1: page = mgr.AddUIForm<LobbyChickPage>("Menu", "MenuUI", item, false); break;
        case 3: page = mgr.AddUIForm<LobbyCaptainPage>("Menu", "MenuUI", item, false); break;
        default: page = mgr.AddUIForm<LobbyTalentPage>("Menu", "MenuUI", item, false); break;
      }
      page->log = &pages;
      page->name = std::to_string(position);
      return page;
    });
  }
  void TearDown() override {
    DropLobbies();
    GuideMgr::ResetForTesting();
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
  void ScrollTo(MainUIMgr* lobby, float share) {
    ui::ScrollPane* pane = lobby->pageView()->scrollPane();
    pane->SetPosX(share * (pane->contentWidth() - pane->viewWidth()));
  }

  Moment Now() const { return std::chrono::time_point_cast<std::chrono::milliseconds>(now); }

  UserDataModel* user = nullptr;
  int refuse = -1;
  std::vector<std::string> pages;
  std::vector<engine::GameObject*> holders;
};

}  // namespace XGame::testing
