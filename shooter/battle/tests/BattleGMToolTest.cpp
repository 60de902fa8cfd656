// The battle debug tool: its padded quality lists, the squad edits, the reset that puts the
// captain's chicks back with their qualities, the caged chicks it gives, the level jump and
// the special-skill switch, and its one-frame life.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/debug/BattleGMTool.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/team/Role.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"

namespace XGame {
namespace {

using engine::GameObject;
using Ids = std::vector<std::int32_t>;

// Runs the tool against served chick templates and a small battle scene. Some tests use it without
// calling Battle(), to see what it does when there is no captain.
class BattleGMToolTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    // Each chick template carries its own CfgID, which is how Squad() tells the chicks apart.
    content.ServeTemplates({
        {"Roles/3-0", R"({"name": "chick3", "components": [{"type": "XGame.Role", "fields": {"CfgID": 3}},
                                                          {"type": "XGame.Mover"}]})"},
        {"Roles/4-0", R"({"name": "chick4", "components": [{"type": "XGame.Role", "fields": {"CfgID": 4}},
                                                          {"type": "XGame.Mover"}]})"},
        {"Effects/RoleAppear", R"({"name": "appear"})"},
    });
    GameBehaviour::Clear();
    Table<Config::leaders>("records { id: 1 max_hp: [0, 100] team_interval: 1 }\n");
    Table<Config::teji>("records { id: 2 effect_count: 1 } records { id: 3 effect_count: 1 }\n");
    StartBattleStore();
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    // The tool is gone after its first frame, so this pointer is good only until a test runs one.
    tool = BattleGMTool::Ins();
  }
  void TearDown() override {
    // The skill and the portal keep static state, which has to be cleared before the next test.
    // The content is taken down last, the reverse of SetUp.
    TeJiMgr::Reset();
    Transporter::Release();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  // A battle scene's controller with a captain, before its first frame.
  Leader* Battle() {
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    auto* go = GameObject::Create("Leader");
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    // Uses row 1 of the leaders table given in SetUp.
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  static Ids Squad(Leader* leader) {
    Ids ids;
    // An empty place shows as -1, so a lost chick is not mistaken for a shorter squad.
    for (const auto& role : leader->NowRoles) ids.push_back(role ? role->CfgID : -1);
    return ids;
  }
  // Replaces the whole record of the chick, not only its quality.
  static void Own(int id, int quality) {
    Msg::Member m;
    m.set_cfgid(id);
    m.set_owned(true);
    m.set_quality(quality);
    GameData::AllMember()[id] = ExMember(m);
  }

  testing::TemplateContent content;
  BattleGMTool* tool = nullptr;
  PVPMgr* pvp = nullptr;
};

TEST_F(BattleGMToolTest, QualityListsArePaddedWithOnesAndTheSquadIsEditedInPlace) {
  // Place 3 of an empty list: places 0 to 2 are filled with 1 first. The id list is padded in the
  // same way.
  tool->SetPropRoleQuality(3, 4);
  EXPECT_EQ(tool->prqs, (Ids{1, 1, 1, 4}));
  tool->SetPropRoleId(1, 7);
  EXPECT_EQ(tool->prids, (Ids{1, 7}));
  tool->SetPropRoleId(-1, 9);  // no place before the first
  EXPECT_EQ(tool->prids, (Ids{1, 7}));

  Own(3, 5);
  GameData::AllMember()[4] = ExMember();  // a record, not owned
  GameData::Roles() = {3, 4, 6};
  // Init takes a quality only from an owned record: chick 3 gives 5, while chick 4, not owned, and
  // chick 6, without a record, count as 1.
  tool->Init();
  EXPECT_EQ(tool->rqs, (Ids{5, 1, 1}));

  tool->SetRoleId(3, 9);  // past the end: nothing
  EXPECT_EQ(GameData::Roles(), (Ids{3, 4, 6}));
  // The same chick may stand in the squad twice.
  tool->SetRoleId(2, 4);
  EXPECT_EQ(GameData::Roles(), (Ids{3, 4, 4}));
  // Unlike the ids, the qualities may reach past the squad: place 4 is set and place 3 is padded
  // with 1, which makes five entries for three chicks.
  tool->SetRoleQuality(4, 6);
  EXPECT_EQ(tool->rqs, (Ids{5, 1, 1, 1, 6}));
  // AddRole appends to each list at its own end: the squad goes from three places to four, the
  // qualities from five to six.
  tool->AddRole(3);
  EXPECT_EQ(GameData::Roles(), (Ids{3, 4, 4, 3}));
  EXPECT_EQ(tool->rqs, (Ids{5, 1, 1, 1, 6, 1}));
  tool->RemoveRole();
  EXPECT_EQ(GameData::Roles(), (Ids{3, 4, 4}));
  GameData::Roles().clear();
  tool->rqs.clear();
  tool->RemoveRole();  // an empty squad: nothing to take
  EXPECT_TRUE(GameData::Roles().empty());

  // Calls that changed nothing are logged as well, such as place -1 and place 3. Init and
  // RemoveRole add no warning, so the total is seven.
  for (const char* line : {"SetPropRoleQuality: 3, 4", "SetPropRoleId: 1, 7", "SetPropRoleId: -1, 9", "SetRoleId: 3, 9",
                           "SetRoleId: 2, 4", "SetRoleQuality: 4, 6", "GM: AddRole: 3"}) {
    EXPECT_EQ(log.CountContaining(line), 1) << line;
  }
  EXPECT_EQ(log.Count(engine::LogType::Warning), 7u);
}

TEST_F(BattleGMToolTest, ResetAllRolesWritesQualitiesAndRanksAndPutsTheChicksBack) {
  // Outside a battle scene: the roster only.
  GameData::Roles() = {3};
  tool->Init();
  // Chick 3 has no record yet; the reset makes one with the quality 1 that Init assumed.
  tool->ResetAllRoles();
  EXPECT_EQ(GameData::AllMember().at(3).Quality, 1);
  EXPECT_EQ(GameData::AllMember().at(3).CfgId, 3);

  Leader* leader = Battle();
  // A chick already in the scene, which the reset has to remove: the squad ends as 3, 4 and not as
  // 4, 3, 4.
  leader->AddRole(4, false, 2);
  GameData::Roles() = {3, 4, 3};
  Own(3, 2);
  // Reads the qualities anew, so that place 0 now holds the 2 just written by Own.
  tool->Init();
  tool->SetRoleQuality(1, 5);
  tool->rqs.resize(2);  // the qualities reach two chicks
  tool->ResetAllRoles();
  // The third place has no quality left after the resize, so its chick is not put back.
  EXPECT_EQ(Squad(leader), (Ids{3, 4}));
  EXPECT_EQ(GameData::AllMember().at(3).Quality, 2);
  EXPECT_EQ(GameData::AllMember().at(4).Quality, 5);
  EXPECT_EQ(GameData::roleRanks(), (std::map<int, int>{{3, 2}, {4, 5}}));
  EXPECT_TRUE(log.Contains("AddRole - Id: 3, Rank: 2"));
  EXPECT_TRUE(log.Contains("AddRole - Id: 4, Rank: 5"));
}

TEST_F(BattleGMToolTest, ACagedChickGivesItsIdAndQualityToTheSquad) {
  // A pickup it does not know (none collected): chick 1 of quality 1.
  tool->PropRoleAddRole(nullptr, 1);
  EXPECT_EQ(GameData::Roles(), Ids{1});
  EXPECT_EQ(GameData::AllMember().at(1).Quality, 1);
  EXPECT_TRUE(log.Contains("PropRoleAddRole: 1, 1"));

  Leader* leader = Battle();
  std::vector<PropRole*> cages;
  // The cages have to stand before the pickups are collected, as a later one is not taken in.
  for (const char* name : {"cage0", "cage1"}) cages.push_back(GameObject::Create(name)->AddComponent<PropRole>());
  tool->Init();
  ASSERT_EQ(tool->PRs().size(), 2u);
  // Looks up the place instead of assuming the order of collection, because the id and quality
  // lists are matched to the pickups by index.
  const auto second = std::find_if(tool->prs.begin(), tool->prs.end(), [&](const auto& p) { return p.get() == cages[1]; });
  ASSERT_NE(second, tool->prs.end());
  const auto at = static_cast<std::int32_t>(second - tool->prs.begin());
  tool->SetPropRoleId(at, 4);
  tool->SetPropRoleQuality(at, 3);
  GameData::Roles().clear();
  // The second argument is the number of chicks: two of chick 4 join both the stored squad and the
  // captain's.
  tool->PropRoleAddRole(cages[1], 2);
  EXPECT_EQ(GameData::Roles(), (Ids{4, 4}));
  EXPECT_EQ(Squad(leader), (Ids{4, 4}));
  EXPECT_EQ(GameData::AllMember().at(4).Quality, 3);
  EXPECT_TRUE(log.Contains("PropRoleAddRole: 4, 3"));
  // The pickups are collected once.
  GameObject::Create("cage2")->AddComponent<PropRole>();
  EXPECT_EQ(tool->PRs().size(), 2u);
}

TEST_F(BattleGMToolTest, TheLevelJumpOpensThePortalAndTheSkillSwitchTogglesTheSkill) {
  GameData::ChapterLv() = 3;
  const int before = Transporter::Requests();
  // The level asked for less one is logged, and stored if it is at least 1: asking for 1 logs 0
  // and stores 1, asking for 4 logs and stores 3.
  tool->SwitchLv(1);
  EXPECT_EQ(GameData::ChapterLv(), 1);
  tool->SwitchLv(4);
  EXPECT_EQ(GameData::ChapterLv(), 3);
  // Counted from the earlier value, with one request for each jump.
  EXPECT_EQ(Transporter::Requests(), before + 2);
  EXPECT_TRUE(log.Contains("SwitchLv: 0"));
  EXPECT_TRUE(log.Contains("SwitchLv: 3"));

  tool->SwitchTeJiState(2);
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 2);
  EXPECT_FLOAT_EQ(TeJiMgr::GetCurrentDuration(), 2.0f);
  EXPECT_FALSE(TeJiMgr::IsTimer());
  tool->SwitchTeJiState(3);  // another skill replaces it
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 3);
  // Asking for the skill that is already running turns it off, which leaves the id at 0.
  tool->SwitchTeJiState(3);
  EXPECT_EQ(TeJiMgr::GetCurrentID(), 0);
}

TEST_F(BattleGMToolTest, TheToolLastsUntilItsFirstFrameAndTheNextUseStartsAfresh) {
  EXPECT_EQ(BattleGMTool::Ins(), tool);
  EXPECT_EQ(BattleGMTool::Existing(), tool);
  EXPECT_EQ(tool->gameObject()->name(), "BattleGMTool");
  EXPECT_EQ(tool->gameObject()->scene(), engine::World::DontDestroyOnLoadScene());
  EXPECT_TRUE(tool->showDamageText);
  // Leaves a mark in the old tool, so that the empty list at the end proves a new one was made.
  tool->SetRoleQuality(0, 3);
  // The reference turns false once the object is destroyed, whereas the plain `tool` pointer must
  // not be used after the frame.
  engine::Ref<GameObject> first(tool->gameObject());
  engine::test::RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(BattleGMTool::Existing(), nullptr);  // asking does not make one
  EXPECT_EQ(BattleGMTool::Existing(), nullptr);
  BattleGMTool* fresh = BattleGMTool::Ins();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->rqs.empty());
}

}  // namespace
}  // namespace XGame
