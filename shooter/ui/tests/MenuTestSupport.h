/*
 * Sets up everything a menu page reads before each test and takes it down afterwards. SetUp fills
 * the packages, texts and config tables, calls Rebuild, then registers the player's data and
 * finally the preview model templates. It does not open the page, so a test can still change the
 * player through user before Open builds it. TearDown drops the page and then resets the static
 * state that SetUp and the tests touch.
 */
#pragma once
// The menu page's surroundings: the "Common" and "Menu" outlines, its texts, a small chapter
// table (chapters 1 to 25: n + 10 levels, boss 2, chapter 2 boss 7; hard chapters 20000 to 20004:
// 30 levels, boss 21), the systems and settings the page reads, a player at chapter 1 with
// gate-opening fights, and the built-in preview models: the stage "3DModels/Model4MenuUI",
// captain 1, bosses 1 and 2 and chicks 1 to 3, each with an animation machine whose graph
// has the float "speed" and the triggers "fireRight" and "fireLeft". The page stands in the
// lobby scene "main".

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/BuiltinResources.h"
#include "engine/core/World.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/lobby/UIFormMenu.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

// user and menu are plain pointers to objects held elsewhere: the container takes the player's
// data and the form manager makes the page. menu is null until Open is called and again once
// TearDown begins.
class MenuFixture : public ScreenTest {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    ScreenTest::SetUp();
    engine::World::SetActiveScene(engine::World::CreateScene(MainClient::kLobbyScene));
    // ModelHelper and Random keep static state, so they are reset here as well as in TearDown; a
    // test then starts the same way whatever ran before it.
    ModelHelper::ResetForTesting();
    Random::ResetForTesting();
    Package("Common");
    Package("Menu");
    std::vector<std::pair<std::string, std::string>> texts{
        {"max_lv", "{0}/{1}"}, {"fight", "Fight"}, {"locked", "Locked"}, {"unlock_condition", "Reach chapter {0}"},
        {"need_update", "Update needed"}, {"data_err", "Data error"}, {"final_new", "New quests"},
        {"final_old", "Daily quests"}, {"ad_active_title1", "Watch"}, {"ad_active_title2", "Earn"},
        {"bp_season_title", "Season {0}"}, {"lv_unlock_condition_des", "At chapter {0}"},
        {"lv_unlock_someting", "Unlocks {0}"}, {"lv_unlock_item", "Gives {0}"}, {"lv_unlock_skin", "Skin of {0}"},
        {"sys_name4", "Work"}, {"chicken_name3_1", "Pip"}, {"gem", "Gems"}, {"skin_pack", "Skins"},
        {"leader_2", "Rooster"}, {"tip_a", "Run!"}};
    // The hard names count from 1 while the hard chapters count from 20000, so chapter 20000 + k
    // below refers to hard_name_(k + 1).
    for (int i = 1; i <= 5; ++i) {
      texts.emplace_back("guan_tips" + std::to_string(i), "Tip " + std::to_string(i));
      texts.emplace_back("hard_name_" + std::to_string(i), "Hard " + std::to_string(i));
    }
    for (int n = 1; n <= 25; ++n) texts.emplace_back("chapter_name_" + std::to_string(n), "Chapter " + std::to_string(n));
    Texts("English", texts);
    std::string chapters;
    // One text-format record per chapter: n = 2 gives max_level 12 and boss 7, n = 25 gives
    // max_level 35 and boss 2.
    for (int n = 1; n <= 25; ++n) {
      chapters += "records { chapter: " + std::to_string(n) + " max_level: " + std::to_string(n + 10) +
                  " name: \"chapter_name_" + std::to_string(n) + "\" boss_id: " + (n == 2 ? "7" : "2") + " }\n";
    }
    for (int k = 0; k < 5; ++k) {
      chapters += "records { chapter: " + std::to_string(20000 + k) + " max_level: 30 name: \"hard_name_" +
                  std::to_string(k + 1) + "\" boss_id: 21 }\n";
    }
    Table<Config::level_config>(chapters);
    Table<Config::lua>("records { id: 1 battle_need_power: 5 dot_tip_unlock: 2 hard_mode_pre: 3 battle_tip_hide: 5 }\n");
    std::string systems;
    // Pairs of system id and unlock condition. Ids 9 and 16 have no row, and the conditions do not
    // rise with the id: system 6 has the lowest, 1, while 11, 12 and 14 have the highest, 20.
    for (const auto& [id, condition] : std::vector<std::pair<int, int>>{{4, 3},  {5, 2},  {6, 1},  {7, 4},  {8, 5},
                                                                        {10, 3}, {11, 20}, {12, 20}, {13, 2}, {14, 20},
                                                                        {15, 10}, {17, 3}}) {
      systems += "records { id: " + std::to_string(id) + " unlock_condition: " + std::to_string(condition) + " }\n";
    }
    Table<Config::unlock_sys>(systems);
    Table<Config::scenes_ver_unlock>("records { ver_key: \"1.0\" normal_max_Lv: 10 hard_max_lv: 10 }\n");
    Table<Config::level_achievement>("records { id: 1 chapter: 3 reward1: 2 }\n");
    Table<Config::settings>("records { id: 1 loading_tips: \"tip_a\" }\n");  // the mask's tip
    Table<Config::leaders>("records { id: 2 name: \"leader_2\" }\n");
    Rebuild();
    // The container takes ownership; user only points at the registered instance, so changes made
    // through it are changes to the registered data.
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->curLevelIndex = 1;
    user->curHardLevelIndex = 20000;
    user->curCaptainId = 1;
    user->energy = 60;
    user->fightTimes = 2;
    user->chickenIds = {1};
    // In these brace lists nlohmann::json makes an object of a list whose elements are all pairs
    // starting with a string, and an array of any other. The extra brace level around the children
    // is what keeps them an array.
    const json stage = {{"name", "Model4MenuUI"},
                        {"children",
                         {{{"name", "Chicken"},
                           {"children",
                            {{{"name", "CaptainPos"}}, {{"name", "Chicken1Pos"}}, {{"name", "Chicken2Pos"}},
                             {{"name", "Chicken3Pos"}}}}},
                          {{"name", "BossPos"}}}}};
    engine::BuiltinResources::RegisterTemplate("3DModels/Model4MenuUI", stage);
    for (const char* path : {"captain/captain1", "boss/boss1", "boss/boss2", "chicken/chicken1_1", "chicken/chicken2_1",
                             "chicken/chicken3_1"}) {
      // Keeps the part after the slash, so "captain/captain1" gives a root object named
      // "captain1".
      const std::string name = std::string(path).substr(std::string(path).find('/') + 1);
      engine::BuiltinResources::RegisterTemplate(
          std::string("3DModels/") + path,
          {{"name", name}, {"components", {{{"type", "AnimationMachine"}, {"fields", {{"graph", Graph()}}}}}}});
    }
  }
  void TearDown() override {
    // Cleared before the form manager is reset, so that menu never points at a page that is gone.
    menu = nullptr;
    UIFormMgr::ResetForTesting();
    engine::BuiltinResources::Clear();
    ModelHelper::ResetForTesting();
    Random::ResetForTesting();
    // IsIosAudit returns a reference to a shared flag. SetUp does not touch it, so a test that
    // turns it on relies on this line to turn it off.
    GameData::IsIosAudit() = false;
    ScreenTest::TearDown();
  }

  // One layer with one looping state and no transitions: the parameters can be set and fired, but
  // firing a trigger leaves the machine in Walk.
  static json Graph() {
    return {{"name", "Preview"},
            {"parameters",
             {{{"name", "speed"}, {"type", "float"}},
              {{"name", "fireRight"}, {"type", "trigger"}},
              {{"name", "fireLeft"}, {"type", "trigger"}}}},
            {"layers",
             {{{"name", "Base"},
               {"defaultState", "Walk"},
               {"states", {{{"name", "Walk"}, {"clip", {{"name", "walk"}, {"length", 1}, {"loop", true}}}}}}}}}};
  }

  // A new menu page on the UI root (an earlier one goes).
  UIFormMenu* Open() {
    // menu is pointed at the new page each time, so Com follows the latest one; pointers into an
    // earlier page must not be kept across a second Open.
    menu = UIFormMgr::Instance().AddUIForm<UIFormMenu>("Menu", "MenuUI", root(), false);
    return menu;
  }
  ui::Component* Com() { return menu ? menu->com() : nullptr; }

  UserDataModel* user = nullptr;
  UIFormMenu* menu = nullptr;
};

}  // namespace XGame::testing
