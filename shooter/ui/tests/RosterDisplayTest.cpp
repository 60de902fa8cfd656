// Display values of the roster: reward names, quality colours, shown levels and next costs.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ServerTime.h"

#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

using engine::ui::Color;

// The tests derive their numbers from two chicks, 7 at quality 1 and level 1, and 8 at quality 2
// and level 12, together with the three quality rows. The colours of the third row do not parse:
// one has two parts and the other has letters.
class RosterDisplayTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The next cost of a chick at level L is entry L + 1 of these lists. Level 1 of quality 1
    // therefore reads the third entries, 10 cards and 200 gold. A list that is too short gives -1.
    Rows<Config::roles_quality>({
        R"(quality: 1 max_level: 10 quality_color: "10;20;30" quality_name_color: "11;21;31" need_card: [0, 5, 10] need_gold: [0, 100, 200])",
        R"(quality: 2 max_level: 20 quality_color: "40;50;60" quality_name_color: "41;51;61" need_card: [0, 7] need_gold: [0, 300])",
        R"(quality: 3 max_level: 30 quality_color: "7;8" quality_name_color: "x;y;z")",
    });
    Rows<Config::leaders>({R"(id: 2 name: "leader_name2")"});
    Rows<Config::skin>({"id: 31 chicken_id: 7 skin_index: 2"});
    Texts("English", {{"energy", "Energy"}, {"gold", "Gold"}, {"equipment_name", "Gear "}, {"leader_name2", "Hawk"},
                      {"chicken_name7_1", "Pip"}, {"equipment_token_name", "Token"}, {"skin_pack", "Skins"}});
    Member(7, 1, 1);
    Member(8, 2, 12);
  }
  static void Member(int id, int quality, int level) {
    ExMember m;
    m.CfgId = id;
    m.Quality = quality;
    m.Lv = level;
    // Replaces an entry already under this id, so a test changes a chick's level by calling Member
    // again. That also resets the fields not set here, such as the worn skin.
    GameData::AllMember()[id] = m;
  }
};

TEST_F(RosterDisplayTest, RewardNamesByResourceType) {
  struct Case {
    int type, id;
    std::string name;
  };
  // Some types resolve through a row first. Type 13 goes from leader 2 to the text key
  // leader_name2, and type 17 goes from skin 31 to its chick 7, hence Pip. Type 16 has no name of
  // its own and appends the id to the prefix "Gear ".
  const Case cases[] = {
      {0, 0, ""},        {1, 0, "Gold"},   {5, 0, "Energy"},     {11, 0, ""},  // 11 is no energy text
      {10, 7, "Pip"},    {13, 2, "Hawk"},  {15, 0, "Skins"},     {16, 42, "Gear 42"},
      {17, 31, "Pip"},   {18, 0, "Token"}, {21, 0, "Token"},     {12, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UIHelper::GetNameByType(c.type, c.id), c.name) << c.type;
}

TEST_F(RosterDisplayTest, LevelsCostsAndQualityFrames) {
  EXPECT_EQ(UIHelper::GetChickenShowLv(7), 1);
  Member(7, 1, 7);
  EXPECT_EQ(UIHelper::GetChickenShowLv(7), 7);
  EXPECT_EQ(UIHelper::GetChickenShowLv(8), 2);  // 12 - max_level 10 of quality 1
  // Level 7 is beyond the three entries of need_card, so there is no next cost.
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedCard(7), -1);
  Member(7, 1, 1);
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedCard(7), 10);
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedGold(7), 200);
  Member(7, 1, 2);  // the last level of the row: entries of need_card - 1
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedCard(7), -1);
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedGold(7), -1);

  // Frames do not follow the order of qualities: 1 and 2 are swapped, and 6 and 7 share frame 5. A
  // quality cannot be read back from its frame.
  const int frames[][2] = {{1, 1}, {2, 0}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 5}};
  for (const auto& [q, frame] : frames) EXPECT_EQ(UIHelper::GetEquipmentQ(q), frame) << q;
  // The shown level tells apart the two qualities that share a frame.
  EXPECT_EQ(UIHelper::GetShowEquipmentQLv(7), 4);
  EXPECT_EQ(UIHelper::GetShowEquipmentQLv(6), 0);
}

TEST_F(RosterDisplayTest, QualityColours) {
  EXPECT_EQ(UIHelper::GetChickenColorById(7), Color(10, 20, 30));
  EXPECT_EQ(UIHelper::GetChickenNameColorById(8), Color(41, 51, 61));
  EXPECT_EQ(UIHelper::GetEquipmentColorByQ(1), Color(10, 20, 30));
  EXPECT_EQ(UIHelper::GetSkinBgColor(), Color(10, 20, 30));
  EXPECT_EQ(UIHelper::GetEquipmentColorByQ(3), Color(40, 50, 60));  // the row of q - 1
  EXPECT_EQ(UIHelper::GetEquipmentNameColorByQ(3), Color(41, 51, 61));
  // Quality 2 has a fixed colour, used for frame and name alike, and does not read row 1 as the q
  // - 1 rule would suggest.
  for (int q : {2}) {
    EXPECT_EQ(UIHelper::GetEquipmentColorByQ(q), Color(150, 227, 68));
    EXPECT_EQ(UIHelper::GetEquipmentNameColorByQ(q), Color(150, 227, 68));
  }
  // Rows 5 and 6 do not exist here, so these colours cannot come from the table.
  for (int q : {6, 7}) {
    EXPECT_EQ(UIHelper::GetEquipmentColorByQ(q), Color(255, 61, 61));
    EXPECT_EQ(UIHelper::GetEquipmentNameColorByQ(q), Color(255, 61, 61));
  }
}

TEST_F(RosterDisplayTest, UnknownChicksAndBrokenRowsGiveNeutralValues) {
  ExpectError("= null");
  ExpectError("is not \"red;green;blue\"");
  EXPECT_EQ(UIHelper::GetChickenColorById(99), Color::White());
  EXPECT_EQ(UIHelper::GetChickenShowLv(99), 0);
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedCard(99), -1);
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedGold(99), -1);
  EXPECT_TRUE(log.Contains("chick 99 is not in the roster"));
  // Here the chick is found but its quality row is not, a second way to reach the same neutral
  // values.
  Member(9, 4, 3);  // a quality without a row
  EXPECT_EQ(UIHelper::GetChickenColorById(9), Color::White());
  EXPECT_EQ(UIHelper::GetChickenNextLvNeedCard(9), -1);
  // Quality 4 reads row 3 by the q - 1 rule, so these two lines meet the malformed colours and not
  // a missing row.
  EXPECT_EQ(UIHelper::GetEquipmentColorByQ(4), Color::White());      // "7;8"
  EXPECT_EQ(UIHelper::GetEquipmentNameColorByQ(4), Color::White());  // "x;y;z"
}

TEST_F(RosterDisplayTest, ChickModelsBySkinWithTheSubscriptionsWings) {
  for (const char* path : {"3DModels/chicken/chicken7_1", "3DModels/chicken/chicken7_3", "3DModels/chicken/chicken8_1",
                           "3DModels/chicken/chicken_wing"}) {
    // The first 17 characters are "3DModels/chicken/", so the template is named after its last
    // path part, and its instance gets "(Clone)" added.
    engine::BuiltinResources::RegisterTemplate(path, {{"name", std::string(path).substr(17)}});
  }
  Table<Config::subscription>("records { id: 1 buff_id: 31 }\n");
  Rebuild();
  auto wings = [](engine::Transform* model) { return model->gameObject()->FindInChildren("chicken_wing(Clone)") != nullptr; };
  struct Case {
    int id, skin;
    const char* model;
  };
  // -1 is the worn skin: chick 7 wears skin 31 (index 2), chick 8 none.
  GameData::AllMember()[7].SkinId = 31;
  // The model suffix is the skin index plus one: index 0 gives _1, and skin 31 with index 2 gives
  // _3. Chick 8 wears nothing and falls back to index 0.
  for (const Case c : {Case{7, 0, "chicken7_1"}, Case{7, -1, "chicken7_3"}, Case{8, -1, "chicken8_1"}}) {
    engine::Transform* model = UIHelper::GetChickenModel(c.id, c.skin);
    ASSERT_NE(model, nullptr) << c.model;
    EXPECT_EQ(model->gameObject()->name(), std::string(c.model) + "(Clone)");
    EXPECT_FALSE(wings(model)) << c.model;  // no subscription
  }
  EXPECT_TRUE(wings(UIHelper::GetChickenModelWithWing(7, 0)));
  EXPECT_EQ(UIHelper::GetChickenModelWithWing(7, -1), nullptr);  // the skin as given: "_0" does not exist
  // An end time in the future is what makes the plain GetChickenModel add the wings, which it left
  // out above.
  ModelHelper::GetUserData()->subscriptionEndTime = ServerTime::Now() + std::chrono::hours(1);
  EXPECT_TRUE(wings(UIHelper::GetChickenModel(8, 0)));
  EXPECT_EQ(UIHelper::GetChickenModel(9, 0), nullptr);  // no such model
  EXPECT_EQ(log.CountContaining("no template 3DModels/chicken/chicken9_1"), 1u);
  engine::BuiltinResources::Clear();
}

}  // namespace
}  // namespace XGame::testing
