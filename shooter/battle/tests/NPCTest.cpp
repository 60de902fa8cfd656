// The level characters: the merchant's prize list and lucky draw with its done state in the
// preferences, the merchant, the angel's buff choice and the fairy egg.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/level/ChouJiangMgr.h"
#include "shooter/battle/level/NPC.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/MainContainer.h"

namespace XGame {
namespace {

using engine::GameObject;
using Prizes = std::vector<std::pair<int, int>>;

// Drives the merchant, the angel and the fairy egg through their trigger callbacks and static
// entry points, on tables and a battle id set afresh for each test. Three connections copy what
// the characters raise into `draws`, `offers` and `angelLeft`, and the tests read those lists in
// place of a HUD. A draw or an offer stays open until the test closes it through
// FinishInteraction, the offer's callback or FinishInteract. After that the tests check the
// object's active state and the done state, which depends on the current stage and battle id, so
// Stage and GameId must be set before it is read.
class NPCTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    content.ServeTemplates({{"Props/NPCShangRen", R"({"name": "merchant", "components": [{"type": "XGame.NPCShangRen"}]})"}});
    // 7 and 9 share type 1 and are not stackable, so holding 9 rules out 7, while holding 7 still
    // leaves 9 addable. 8 has a type of its own and is not affected by either.
    Table<Config::buffs>(R"(
      records { id: 7 type: 1 stackable: 0 args: [10] }
      records { id: 8 type: 2 stackable: 0 args: [10] }
      records { id: 9 type: 1 stackable: 0 args: [20] }
    )");
    // A merchant line reads as slot count, prize type, then value: [3, 1, 10] gives three slots of
    // {1, 10}. For type 3 the rest of the line lists candidate buffs, so [3, 3, 7, 8] gives three
    // slots that all hold 7 or all hold 8.
    Table<Config::scenes>(R"(
      records { id: "1-1" shangren1: [2, 1, 100] shangren2: [1, 2, 5] shangren3: [3, 3, 7, 8]
                tianshi_guding: 5 tianshi: [7, 8] tianshi2: [7, 8, 9] }
      records { id: "1-2" shangren1: [3, 1, 10] shangren2: [3, 2, 20] shangren3: [2, 11, 30] tianshi_guding: 5 }
      records { id: "1-3" shangren1: [2, 1, 1] shangren2: [3, 2, 2] }
      records { id: "1-4" shangren1: [6, 1] shangren2: [6, 2, 2] }
      records { id: "1-5" shangren1: [2, 1, 100] shangren2: [4] shangren3: [3, 3, 9] shangren4: [4, 2, 5] }
      records { id: "1-6" shangren1: [2, 1, 100] shangren2: [4, 3, 9] }
      records { id: "9-9" shangren1: [6, 11, 3] }
    )");
    StartBattleStore();
    // The manager is reached through a static accessor, so buffs left in force would change which
    // prizes and offers can be drawn here.
    BuffMgr::Release();
    GameMgr::ResetForTesting();
    GameMgr::GameId("battle-1");
    Stage(1, 1);
    GameBehaviour::Clear();
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    lotteries = NPCShangRen::OnActivated.Connect([this](ChouJiangEventData& d) { draws.push_back(d); });
    angels = NPCTianShi::OnActivated.Connect([this](ActiveTianShiEventData& d) { offers.push_back(d); });
    left = NPCTianShi::OnDeactivated.Connect([this](const glm::vec3& at) { angelLeft.push_back(at); });
  }
  // Buffs and behaviours go while the base fixture is still up; the content system was set up
  // first and is torn down last.
  void TearDown() override {
    BuffMgr::Release();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }
  static void Stage(int chapter, int level) {
    GameData::Chapter() = chapter;
    GameData::ChapterLv() = level;
  }
  // Keeps only type and value, in list order, so that a whole prize list can be compared with ==.
  static Prizes Of(const std::vector<ChouJiangData>& list) {
    Prizes out;
    for (const auto& d : list) out.emplace_back(d.Type, d.Value);
    return out;
  }
  // Gives the characters a captain to meet: the leader layer, a Leader component and the
  // controller's reference to it. The collider is returned because OnTriggerEnter takes one.
  // CreateShangRen is later expected at this position.
  engine::Collider& Captain() {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition({3.0f, 0.0f, 4.0f});
    auto* collider = go->AddComponent<engine::BoxCollider>();
    auto* leader = go->AddComponent<Leader>();
    pvp->Leader = leader;
    return *collider;
  }
  // A collider on the enemy layer without a Leader, for checking that a character ignores it.
  engine::Collider& Other() {
    auto* go = GameObject::Create("Monster");
    go->layer = kEnemy;
    return *go->AddComponent<engine::BoxCollider>();
  }
  template <class T>
  static T* Character(const glm::vec3& at = glm::vec3(0.0f)) {
    // The trigger collider is added before T, so it is already on the object when the character
    // component is created.
    auto* go = GameObject::Create("npc");
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->isTrigger = true;
    return go->AddComponent<T>();
  }

  testing::TemplateContent content;
  PVPMgr* pvp = nullptr;
  std::vector<ChouJiangEventData> draws;
  std::vector<ActiveTianShiEventData> offers;
  std::vector<glm::vec3> angelLeft;
  // Declared after the vectors, so these are destroyed before the lists their handlers write to.
  engine::Connection lotteries, angels, left;
};

TEST_F(NPCTest, PrizeListsFollowTheLinesInOrder) {
  struct Case {
    const char* id;
    Prizes expected;
    const char* error;  // a fragment of the one error line, or none
  };
  // In "1-3" the lines give 2 + 2 = 4 slots, below six, and the whole list comes back empty. In
  // "1-5" the usable lines give 2 + 3 + 4 = 9 slots, so only one of the last line's four is kept.
  const std::vector<Case> cases = {
      {"1-2", {{1, 10}, {1, 10}, {1, 10}, {2, 20}, {2, 20}, {2, 20}}, nullptr},  // 8 slots: the first 6
      {"1-3", {}, "[1-3]奖池总个数不足6"},
      {"1-4", {}, nullptr},  // a first line of two numbers: no list, no log
      {"1-5", {{1, 100}, {1, 100}, {3, 9}, {3, 9}, {3, 9}, {2, 5}}, "shangren2"},  // a short later line is skipped
      {"8-8", {}, "没找到ID为[8-8]的数据"},
      {"9-9", {{11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}, {11, 3}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Errors are counted per row, so lines logged by the row before must go.
    log.lines.clear();
    EXPECT_EQ(Of(ChouJiangMgr::GetChouJiangList(c.id)), c.expected);
    if (c.error) {
      EXPECT_EQ(log.CountContaining(c.error), 1u);
    } else {
      EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    }
  }
}

TEST_F(NPCTest, ABuffLineDrawsOneAddableBuffForAllItsSlots) {
  std::set<int> drawn;
  for (int seed = 0; seed < 40; ++seed) {
    Random::Seed(seed);
    const Prizes list = Of(ChouJiangMgr::GetChouJiangList("1-1"));
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(Prizes(list.begin(), list.begin() + 3), (Prizes{{1, 100}, {1, 100}, {2, 5}}));
    // The buff is drawn once for the line, not once for each slot, so the three slots agree under
    // every seed tried.
    EXPECT_TRUE(list[3] == list[4] && list[4] == list[5]);
    EXPECT_EQ(list[3].first, 3);
    drawn.insert(list[3].second);
  }
  // Over forty seeds both candidates of the line turn up and nothing else does.
  EXPECT_EQ(drawn, (std::set<int>{7, 8}));
  BuffMgr::Ins()->AddBuff(9);  // a higher buff of 7's type: 7 can no longer be added
  for (int seed = 0; seed < 10; ++seed) {
    Random::Seed(seed);
    EXPECT_EQ(Of(ChouJiangMgr::GetChouJiangList("1-1")).back(), std::make_pair(3, 8));
  }
  // A buff line with no addable buff is left out with one error: five entries remain.
  log.lines.clear();
  // The two lines of "1-6" add up to 2 + 4 = 6 slots, but buff 9 is already in force and cannot be
  // added again. Only the first line's two slots come back; unlike "1-3", the list is not emptied.
  EXPECT_EQ(ChouJiangMgr::GetChouJiangList("1-6").size(), 2u);
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(NPCTest, TheLuckyDrawWithoutMerchantAndItsDoneState) {
  std::set<int> indexes;
  // No draw is finished in this loop, so the stage never counts as done and each of the sixty
  // calls raises its event.
  for (int i = 0; i < 60; ++i) NPCShangRen::ChouJiang();
  ASSERT_EQ(draws.size(), 60u);
  for (const auto& d : draws) {
    EXPECT_EQ(d.Datas.size(), 6u);
    EXPECT_FALSE(d.ShangRen);
    EXPECT_GE(d.DrawIndex, 0);
    EXPECT_LT(d.DrawIndex, 6);
    indexes.insert(d.DrawIndex);
  }
  EXPECT_EQ(indexes.size(), 6u);

  draws.clear();
  Stage(1, 1);
  NPCShangRen::ChouJiangDone(false);  // writing false stores nothing
  EXPECT_FALSE(engine::Prefs::HasKey("shangren_gameid"));
  NPCShangRen::FinishInteraction(nullptr, false);
  EXPECT_FALSE(NPCShangRen::ChouJiangDone());
  NPCShangRen::FinishInteraction(nullptr, true);
  EXPECT_EQ(engine::Prefs::GetString("shangren_gameid"), "battle-1");
  EXPECT_EQ(engine::Prefs::GetInt("shangren_chapter"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("shangren_chapterlv"), 1);
  Restart();  // the battle continued after a new start: still done on this stage
  EXPECT_TRUE(NPCShangRen::ChouJiangDone());
  NPCShangRen::ChouJiang();
  EXPECT_TRUE(draws.empty());
  // The stored record has to match chapter, level and battle id together. Another level or another
  // battle reads as not done, although nothing has cleared the record.
  Stage(1, 2);
  EXPECT_FALSE(NPCShangRen::ChouJiangDone());
  Stage(1, 1);
  GameMgr::GameId("battle-2");
  EXPECT_FALSE(NPCShangRen::ChouJiangDone());

  // Too few slots for a lottery: none is shown, it is logged and counts as finished, so the
  // stage goes on.
  Stage(1, 3);
  NPCShangRen::ChouJiang();
  EXPECT_TRUE(draws.empty());
  EXPECT_TRUE(NPCShangRen::ChouJiangDone());
  EXPECT_TRUE(log.Contains("no lottery"));
}

TEST_F(NPCTest, TheMerchantDrawsForTheCaptainUntilTheDrawIsFinished) {
  auto* merchant = Character<NPCShangRen>();
  EXPECT_TRUE(NPCShangRen::HasShangRen());
  EXPECT_TRUE(NPCShangRen::HasActiveShangRen());
  engine::Collider& captain = Captain();
  merchant->OnTriggerEnter(Other());
  EXPECT_TRUE(draws.empty());
  merchant->OnTriggerEnter(captain);
  merchant->OnTriggerEnter(captain);  // no guard: the lottery opens again
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].ShangRen.get(), merchant);
  // Without OverrideRecord the merchant takes its key from the current stage, here chapter 1,
  // level 1.
  EXPECT_EQ(merchant->ID, "1-1");
  EXPECT_TRUE(log.Contains("ChouJiang"));

  NPCShangRen::FinishInteraction(merchant, false);
  EXPECT_TRUE(merchant->gameObject()->activeSelf());
  NPCShangRen::FinishInteraction(merchant, true);
  EXPECT_FALSE(merchant->gameObject()->activeSelf());
  EXPECT_FALSE(NPCShangRen::HasActiveShangRen());
  // Finishing the draw hid the merchant, so it is shown again by hand to test a meeting on a stage
  // already done.
  merchant->gameObject()->SetActive(true);
  draws.clear();
  merchant->OnTriggerEnter(captain);  // done on this stage: ends at once
  EXPECT_TRUE(draws.empty());
  EXPECT_FALSE(merchant->gameObject()->activeSelf());

  // With its own key, on another stage; a key without prizes finishes it as done.
  Stage(1, 2);
  merchant->gameObject()->SetActive(true);
  // Keeps the key set by hand. With the key of stage 1-2 the prizes would be {1, 10} and {2, 20}
  // instead of six times {11, 3}.
  merchant->OverrideRecord = true;
  merchant->ID = "9-9";
  merchant->OnTriggerEnter(captain);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Of(draws[0].Datas), Prizes(6, {11, 3}));
  merchant->ID = "1-4";
  // "1-4" yields an empty list, so no second event is raised, and the done state now holds for the
  // current stage, 1-2.
  merchant->OnTriggerEnter(captain);
  EXPECT_EQ(draws.size(), 1u);
  EXPECT_TRUE(NPCShangRen::ChouJiangDone());
  EXPECT_FALSE(merchant->gameObject()->activeSelf());

  engine::World::Destroy(merchant->gameObject());
  // Lets a frame pass after Destroy before asking whether a merchant is still in the scene.
  engine::test::RunFrames(1);
  EXPECT_FALSE(NPCShangRen::HasShangRen());
}

TEST_F(NPCTest, CreateShangRenPlacesAMerchantAtTheCaptain) {
  Captain();
  NPCShangRen::CreateShangRen(glm::vec3(50.0f));
  ASSERT_TRUE(NPCShangRen::HasActiveShangRen());
  const auto& t = NPCShangRen::Current->transform();
  // With a captain in the scene its position wins over the argument, which is why 50 does not show
  // up here.
  EXPECT_EQ(t.position(), glm::vec3(3.0f, 0.0f, 4.0f));
  EXPECT_NEAR(t.eulerAngles().y, 240.0f, 1e-3f);
  NPCShangRen::CreateShangRen(glm::vec3(0.0f));  // one is in the scene already
  EXPECT_EQ(engine::World::FindObjectsOfType<NPCShangRen>().size(), 1u);
}

TEST_F(NPCTest, TheAngelOffersBuffsOnceAndCanBeMetAgainAfterACancel) {
  engine::Collider& captain = Captain();
  auto* angel = Character<NPCTianShi>(glm::vec3(1.0f, 0.0f, 2.0f));
  EXPECT_TRUE(NPCTianShi::HasActiveTianShi());
  angel->OnTriggerEnter(Other());
  EXPECT_TRUE(offers.empty());
  angel->OnTriggerEnter(captain);
  angel->OnTriggerEnter(captain);  // activated: ignored
  ASSERT_EQ(offers.size(), 1u);
  // The first option is the fixed one from `tianshi_guding`, 5; the second is drawn from
  // `tianshi`, so 7 or 8.
  ASSERT_EQ(offers[0].BuffIds.size(), 2u);
  EXPECT_EQ(offers[0].BuffIds[0], 5);
  EXPECT_TRUE(offers[0].BuffIds[1] == 7 || offers[0].BuffIds[1] == 8);

  // A cancel leaves the angel in place, raises no leaving event and arms it again, so the next
  // contact makes a second offer. Only true hides it, reports its position and records it as done.
  offers[0].Callback(false);
  EXPECT_TRUE(angelLeft.empty());
  angel->OnTriggerEnter(captain);
  ASSERT_EQ(offers.size(), 2u);
  offers[1].Callback(true);
  EXPECT_FALSE(angel->gameObject()->activeSelf());
  EXPECT_EQ(angelLeft, std::vector<glm::vec3>{glm::vec3(1.0f, 0.0f, 2.0f)});
  EXPECT_TRUE(NPCTianShi::TianShiDone());
  EXPECT_EQ(engine::Prefs::GetString("tianshi_gameid"), "battle-1");
  EXPECT_EQ(engine::Prefs::GetInt("tianshi_chapterlv"), 1);
}

TEST_F(NPCTest, TheThreeOptionAngelRepeatsWhenTwoBuffsAreLeft) {
  engine::Collider& captain = Captain();
  auto* angel = Character<NPCTianShi>();
  angel->ThreeOption = true;
  BuffMgr::Ins()->AddBuff(7);  // 7 in force: 8 and 9 remain addable
  angel->OnTriggerEnter(captain);
  ASSERT_EQ(offers.size(), 1u);
  const auto& ids = offers[0].BuffIds;
  ASSERT_EQ(ids.size(), 3u);
  // `tianshi2` lists 7, 8 and 9, but 7 is held and not stackable. Three options from two buffs
  // must repeat one; comparing as a set ignores which one and in what order.
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{8, 9}));
}

TEST_F(NPCTest, AnAngelWhoseOptionsCannotBeBuiltFinishesAsDone) {
  Stage(1, 2);  // `tianshi` is empty
  engine::Collider& captain = Captain();
  auto* angel = Character<NPCTianShi>();
  log.lines.clear();
  angel->OnTriggerEnter(captain);
  EXPECT_TRUE(offers.empty());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_FALSE(angel->gameObject()->activeSelf());
  // A failed offer ends like an accepted one: the angel hides, the leaving event is raised and the
  // stage counts as done.
  EXPECT_EQ(angelLeft.size(), 1u);
  EXPECT_TRUE(NPCTianShi::TianShiDone());
}

TEST_F(NPCTest, TheFairyEggOffersTheExtraLifeOnce) {
  engine::Collider& captain = Captain();
  IInteractableObject* opened = nullptr;
  int raised = 0;
  // The egg itself travels over the bus by reference, so the address kept here can be compared
  // with the component.
  auto sub = MainContainer::Instance().Bus().Subscribe<IInteractableObject>([&](IInteractableObject& o) { opened = &o; });
  auto on = NPCXianDan::OnActivated.Connect([&] { ++raised; });
  auto* egg = Character<NPCXianDan>();
  egg->OnTriggerEnter(Other());
  EXPECT_EQ(opened, nullptr);
  egg->OnTriggerEnter(captain);
  EXPECT_EQ(raised, 1);
  ASSERT_EQ(opened, egg);
  EXPECT_EQ(opened->InteractType(), InteractableObjectType::NPC_XianDan);
  // 0 turns the extra life down and 1 takes it. The egg hides either way; only 1 sets the flag.
  egg->FinishInteract(0);
  EXPECT_FALSE(GameData::IsXianDanActive());
  EXPECT_FALSE(egg->gameObject()->activeSelf());

  auto* second = Character<NPCXianDan>();
  second->OnTriggerEnter(captain);
  second->FinishInteract(1);
  EXPECT_TRUE(GameData::IsXianDanActive());
  EXPECT_FALSE(second->gameObject()->activeSelf());

  // Reset so that a non-null value below could only come from the third egg.
  opened = nullptr;
  auto* third = Character<NPCXianDan>();  // the extra life was taken: it only hides
  third->OnTriggerEnter(captain);
  EXPECT_EQ(opened, nullptr);
  EXPECT_FALSE(third->gameObject()->activeSelf());
}

}  // namespace
}  // namespace XGame
