#pragma once
// The surroundings of the battle's own windows (test-only): the "Battle" and "Common"
// outlines, a player with four chicks in the roster (2, 5, 8 quality 1; 9 quality 2 at the
// first level of its quality), chapter 1 level 1 with bonds locked, the battle's slots
// recorded in `calls` and every BattleUIEvent in `answers`.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "shooter/battle/Random.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {

class BattleWindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    GamePlayUIMgr::ResetForTesting();
    Random::Seed(11);
    Package("Battle");
    Package("Common");
    Rows<Config::unlock_sys>({"id: 9 unlock_condition: 2"});
    Rows<Config::roles>({"id: 2 max_hp: [1, 2, 3, 4, 5]", "id: 5 max_hp: [1, 2, 3, 4, 5]", "id: 8 max_hp: [1, 2, 3, 4, 5]",
                         "id: 9 max_hp: [1]"});
    Rows<Config::roles_quality>({R"(quality: 1 max_level: 10 quality_color: "10;20;30")",
                                 R"(quality: 2 max_level: 20 quality_color: "40;50;60")"});
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->curLevelIndex = 1;  // bonds locked
    user->chickenIds = {2, 5, 8, 9};
    for (const int id : {2, 5, 8}) Member(id, 1, 3);
    Member(9, 2, 10);
    Words({});
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::Roles() = {};
    UiNeighbours::leaderHp.Bind([this]() -> std::optional<std::pair<std::int64_t, std::int64_t>> { return hp; });
    UiNeighbours::stopLeader.Bind([this](bool s) { calls.push_back(std::string("stopLeader ") + (s ? "true" : "false")); });
    UiNeighbours::setLeaderHp.Bind([this](std::int64_t v) { calls.push_back("setLeaderHp " + std::to_string(v)); });
    UiNeighbours::reBirth.Bind([this](float f) { calls.push_back("reBirth " + std::to_string(f)); });
    UiNeighbours::addedBuffs.Bind([this] { return added; });
    UiNeighbours::skipAd.Bind([this] { return skipAd; });
    bus.push_back(MainContainer::Instance().Bus().Subscribe<BattleUIEvent>([this](BattleUIEvent& e) { answers.push_back(e); }));
  }
  void TearDown() override {
    bus.clear();
    GamePlayUIMgr::ResetForTesting();
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
  }
  static void Member(int id, int quality, int level) {
    ExMember m;
    m.CfgId = id;
    m.Quality = quality;
    m.Lv = level;
    m.Owned = true;
    GameData::AllMember()[id] = m;
  }
  // The English texts: every key the battle windows read (its own key as its text, the
  // chicks' names "Chick <id>"), then `texts` (a repeated key takes the later text).
  void Words(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::vector<std::pair<std::string, std::string>> all;
    for (const char* key :
         {"free_chicken_btn_text", "extra_chicken_title", "extra_chicken_btn_text", "extra_chicken_ad_btn_text",
          "event_answer_wrong", "special_skill_ad_btn_text", "special_skill_ad_btn_text2", "rebirth_text",
          "not_has_times", "gem_not_enough", "data_err", "add_life_des", "add_life_btn1_text", "add_life_btn2_text",
          "quit_title", "quit_tips", "continue", "quit", "prompt", "ok", "cancel", "net_disconnect",
          "net_disconnect_btn_text"}) {
      all.emplace_back(key, key);
    }
    for (int i = 1; i <= 5; ++i) all.emplace_back("free_chick_des" + std::to_string(i), "D" + std::to_string(i));
    for (const int id : {2, 5, 8, 9}) {
      const std::string c = std::to_string(id);
      all.emplace_back("chicken_name" + c + "_1", "Chick " + c);
      all.emplace_back("chicken_des" + c, "About " + c);
      for (const char* k : {"_1", "_2", "_3"}) all.emplace_back("chicken_yoke" + c + k, "Bond " + c + k);
    }
    all.insert(all.end(), texts.begin(), texts.end());
    Texts("English", all);
  }
  template <class T>
  T* Window() {
    return WindowMgr::Instance().GetWindow<T>();
  }
  // Error lines holding `fragment`.
  int Errors(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log.lines) {
      if (line.type == engine::LogType::Error && line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }
  int Count(const std::vector<std::string>& list, const std::string& item) const {
    return static_cast<int>(std::count(list.begin(), list.end(), item));
  }
  // Rewarded ads asked for (the ad entry point reports each to the quests).
  int Ads() const { return Count(calls, "UpdateTask 1 1"); }

  UserDataModel* user = nullptr;
  std::optional<std::pair<std::int64_t, std::int64_t>> hp;
  std::vector<std::int32_t> added;
  bool skipAd = false;
  std::vector<BattleUIEvent> answers;
  std::vector<engine::Connection> bus;
};

}  // namespace XGame::testing
