// The buffs taken in a battle over the real table store (rows encoded by protoc): which may be
// taken, how they are recorded, drawn, saved and taken again.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TestSupport.h"

#include "engine/prefs/Prefs.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/tests/BattleTestSupport.h"

namespace XGame {
namespace {

// Fixture over six rows that each open a different path: 1 and 2 share a type and do not stack, 3
// stacks, 4 heals at once, 5 is locked by level and 6 is the execute. No scene is built here, so
// these tests run without a captain.
class BuffMgrTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Table<Config::buffs>(R"(
      records { id: 1 type: 1 stackable: 0 args: [10] }
      records { id: 2 type: 1 stackable: 0 args: [15] }
      records { id: 3 type: 3 stackable: 1 args: [4] }
      records { id: 4 type: 5 stackable: 1 args: [50] }
      records { id: 5 type: 4 stackable: 0 unlock_playerLv: 10 args: [1] }
      records { id: 6 type: 18 stackable: 0 quality: 3 args: [20, 50] }
    )");
    StartBattleStore();
    // Level 5 lies under the `unlock_playerLv` of 10 in row 5, which keeps that buff refused in
    // the tests below.
    ModelHelper::GetUserData()->playerLv = 5;
    // Drops a manager left over from before, so that the first `Ins()` of a test has to make one.
    BuffMgr::Release();
  }
  void TearDown() override {
    GameMgr::FinishCurrentGame();
    BuffMgr::Release();
    BattleTest::TearDown();
  }
  // The store again with these buff rows only.
  void Rows(const std::string& text) {
    // The rows go in first, then the loaded config is reset, then the store starts over them.
    // Other tables a test needs must be set before this call.
    Table<Config::buffs>(text);
    CfgMgr::ResetForTesting();
    StartStore();
  }
  // A status that does not exist and one without values both come back as an empty list; use
  // `Find` where the difference matters.
  static std::vector<std::int32_t> Values(EStatusType type) {
    const Status* status = BuffMgr::Find(type);
    return status ? status->_Values : std::vector<std::int32_t>{};
  }
};

TEST_F(BuffMgrTest, TheFirstAccessMakesTheManagerAndANewBattleAFreshOne) {
  BuffMgr* first = BuffMgr::Ins();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "BuffMgr");
  EXPECT_TRUE(log.Contains("new BuffMgr"));
  // Taken only so that the empty list after `Initialize` proves something.
  first->AddBuff(1);
  BuffMgr::Initialize();
  EXPECT_TRUE(BuffMgr::Ins()->GetBuffs().empty());
}

TEST_F(BuffMgrTest, ANonStackableBuffOnlyReplacesALowerIdOfItsType) {
  BuffMgr& buffs = *BuffMgr::Ins();
  EXPECT_FALSE(buffs.CanAddBuff(99));  // no row
  EXPECT_FALSE(buffs.CanAddBuff(5));   // the player's level is below 10
  buffs.AddBuff(2);
  EXPECT_FALSE(buffs.CanAddBuff(1));  // a higher id of the type is in force
  EXPECT_FALSE(buffs.CanAddBuff(2));  // itself
  buffs.AddBuff(3);
  buffs.AddBuff(3);  // stackable
  buffs.AddBuff(4);  // the instant heal is not recorded
  buffs.AddBuff(6);  // nor the execute
  // The record and the statuses are separate: 4 and 6 leave no id here, yet the values of 6 are in
  // force below, and `HasBuff` goes by the record.
  EXPECT_EQ(buffs.GetBuffs(), (std::vector<std::int32_t>{2, 3, 3}));
  EXPECT_EQ(Values(EStatusType::攻击力), std::vector<std::int32_t>{15});
  // Two takings of buff 3 with 4 each: 4 + 4 = 8.
  EXPECT_EQ(Values(EStatusType::暴击率), std::vector<std::int32_t>{8});  // each taking adds again
  EXPECT_EQ(Values(EStatusType::斩杀), (std::vector<std::int32_t>{20, 50}));
  EXPECT_TRUE(buffs.HasBuff(3));
  EXPECT_FALSE(buffs.HasBuff(6));
  buffs.AddBuff(99);
  EXPECT_TRUE(log.Contains("没找到ID为[99]的Buff"));

  // The replacement of a lower id.
  BuffMgr::Initialize();
  // Fetched anew, since `buffs` above refers to the manager from before `Initialize`.
  BuffMgr& fresh = *BuffMgr::Ins();
  fresh.AddBuff(1);
  fresh.AddBuff(2);
  EXPECT_EQ(fresh.GetBuffs(), std::vector<std::int32_t>{2});
  EXPECT_EQ(fresh.buffsByType[1], std::vector<std::int32_t>{2});
  // The replacement concerns the record only. The 10 of buff 1 stays in the status and the 15 of
  // buff 2 is added, giving 25.
  EXPECT_EQ(Values(EStatusType::攻击力), std::vector<std::int32_t>{25});  // on top of the value reached
  EXPECT_TRUE(log.Contains("Clear buffs!"));
}

TEST_F(BuffMgrTest, EachTypeMovesItsOwnStatus) {
  Rows(R"(
    records { id: 101 type: 1 stackable: 1 args: [7] }
    records { id: 103 type: 3 stackable: 1 args: [7] }
    records { id: 104 type: 4 stackable: 1 args: [7] }
    records { id: 106 type: 6 stackable: 1 args: [7] }
    records { id: 107 type: 7 stackable: 1 args: [7] }
    records { id: 109 type: 9 stackable: 1 args: [7] }
    records { id: 117 type: 17 stackable: 1 args: [7] }
    records { id: 102 type: 2 stackable: 1 args: [7] }
    records { id: 118 type: 18 stackable: 0 args: [30, 60] }
    records { id: 110 type: 10 stackable: 1 }
    records { id: 111 type: 11 stackable: 1 }
    records { id: 100 type: 0 stackable: 1 }
    records { id: 112 type: 12 stackable: 0 args: [1500, 100, 10] }
    records { id: 114 type: 14 stackable: 0 args: [900, 1, 1] }
  )");
  // The statuses expected after taking just that one buff. An empty list means the type is
  // accepted without making a status. The two feather rows, 112 and 114, are checked apart because
  // they build on each other.
  const struct {
    std::int32_t id;
    std::vector<std::pair<EStatusType, std::vector<std::int32_t>>> statuses;
  } cases[] = {
      {101, {{EStatusType::攻击力, {7}}}},
      {103, {{EStatusType::暴击率, {7}}}},
      {104, {{EStatusType::暴击伤害, {7}}}},
      {106, {{EStatusType::面包回血, {7}}}},
      {107, {{EStatusType::天使回血, {7}}}},
      {109, {{EStatusType::减少碰撞伤害, {7}}}},
      {117, {{EStatusType::击杀小怪回血, {7}}}},
      {102, {{EStatusType::最大生命, {7}}}},  // without a captain: no heal, the status still holds
      {118, {{EStatusType::斩杀, {30, 60}}}},
      {110, {}},
      {111, {}},
      {100, {}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty manager, or the values of the earlier ones would add up.
    BuffMgr::Initialize();
    BuffMgr::Ins()->AddBuff(c.id);
    std::map<EStatusType, std::vector<std::int32_t>> got;
    for (const auto& [type, status] : BuffMgr::Ins()->statuses) got[type] = status._Values;
    // The whole map is compared, so a buff that also touched a status of another type would fail
    // too.
    EXPECT_EQ(got, (std::map<EStatusType, std::vector<std::int32_t>>(c.statuses.begin(), c.statuses.end())))
        << "buff " << c.id;
  }
  // The first feather makes the status with its cool-down and numbers; each later one only
  // adds its colour.
  BuffMgr::Initialize();
  BuffMgr::Ins()->AddBuff(112);
  BuffMgr::Ins()->AddBuff(114);
  // Buff 112 brings 1500, 100, 10 and its own type 12 as the colour. Buff 114 appends 14, and its
  // numbers 900, 1, 1 are not used. Both ids are recorded although neither stacks, since their
  // types differ.
  EXPECT_EQ(Values(EStatusType::飞羽), (std::vector<std::int32_t>{1500, 100, 10, 12, 14}));
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), (std::vector<std::int32_t>{112, 114}));
}

// The rows cover both no args at all (1 and 5) and a list that is one short: one of two for types
// 8 and 18, two of three for type 12.
TEST_F(BuffMgrTest, ARowWithTooFewArgsIsSkippedWithOneErrorLine) {
  Rows(R"(
    records { id: 1 type: 1 stackable: 1 }
    records { id: 2 type: 8 stackable: 0 args: [1000] }
    records { id: 3 type: 12 stackable: 0 args: [1, 2] }
    records { id: 4 type: 18 stackable: 0 args: [5] }
    records { id: 5 type: 5 stackable: 1 }
  )");
  BuffMgr& buffs = *BuffMgr::Ins();
  for (const std::int32_t id : {1, 2, 3, 4, 5}) {
    // Counted afresh for each buff, so that each must add exactly one line, not five in total.
    const auto errors = log.Count(engine::LogType::Error);
    buffs.AddBuff(id);
    EXPECT_EQ(log.Count(engine::LogType::Error), errors + 1) << "buff " << id;
  }
  // A skipped row must leave nothing half applied: no record, no status, no entry by type.
  EXPECT_TRUE(buffs.GetBuffs().empty());
  EXPECT_TRUE(buffs.statuses.empty());
  EXPECT_TRUE(buffs.buffsByType.empty());
  // Row 2 does carry the pause of 1000, but without the second number not even that is taken over.
  EXPECT_EQ(buffs.WuDiCD, 0.0f);
}

TEST_F(BuffMgrTest, InvincibilityComesAfterItsPauseAndLastsItsPhase) {
  // The args are milliseconds, first the pause, then the phase. That gives invincibility from 10
  // to 13 s and again from 23 to 26 s, and the samples lie close to both sides of these edges.
  Rows("records { id: 8 type: 8 stackable: 0 args: [10000, 3000] }\n");
  BuffMgr::Ins()->AddBuff(8);
  // Frames of 0.033 s: 3 s of invincibility every 10 s of pause, the first 10 s after the
  // buff was taken.
  const struct {
    double at;
    bool invincible;
  } times[] = {{0.5, false}, {9.9, false}, {10.1, true}, {12.9, true}, {13.2, false},
               {22.9, false}, {23.3, true}, {26.0, true}, {26.4, false}};
  int frames = 0;
  for (const auto& t : times) {
    // Rounded down to whole frames: 10.1 s becomes 306 frames, or 10.098 s, just past the edge at
    // 10 s.
    const int until = static_cast<int>(t.at / 0.033);
    // The times count from the taking of the buff, so only the frames since the last sample are
    // run.
    engine::test::RunFrames(until - frames, 0.033);
    frames = until;
    // The status exists only during the phase; its mere presence means invincible.
    EXPECT_EQ(BuffMgr::Find(EStatusType::无敌) != nullptr, t.invincible) << "at " << t.at << " s";
  }
}

TEST_F(BuffMgrTest, DrawsTakeUsableIdsOnly) {
  BuffMgr& buffs = *BuffMgr::Ins();
  std::vector<std::int32_t> ids = {1, 2, 3, 4, 5, 99};
  const auto drawn = buffs.RandomBuffs(ids, 2);
  EXPECT_EQ(drawn.size(), 2u);
  // The list passed in is changed: unusable ids are thrown out and drawn ones removed, so a caller
  // who needs the pool again must keep a copy.
  EXPECT_EQ(ids.size(), 1u);  // the usable 1, 2, 3 less the two drawn
  EXPECT_NE(drawn[0], drawn[1]);
  std::vector<std::int32_t> few = {3};
  // With fewer usable ids than asked for, the draw repeats ids to fill the count and logs it; with
  // none, as below, it returns an empty list.
  EXPECT_EQ(buffs.RandomBuffs(few, 3), (std::vector<std::int32_t>{3, 3, 3}));
  EXPECT_TRUE(log.Contains("随机数量大于可用buff数量"));
  std::vector<std::int32_t> unusable = {4, 5};
  EXPECT_TRUE(buffs.RandomBuffs(unusable, 2).empty());
  EXPECT_TRUE(log.Contains("一个可用buff都没有"));
  // The battle's random source: one seed, one sequence.
  const auto drawWith = [&buffs](int seed) {
    Random::Seed(seed);
    // Built anew in each call because the draw empties it. All four ids are usable and four are
    // drawn, so the comparison below is about their order.
    std::vector<std::int32_t> pool = {1, 2, 3, 6};
    return buffs.RandomBuffs(pool, 4);
  };
  // Each call seeds for itself, so it does not matter which of the two the compiler evaluates
  // first.
  EXPECT_EQ(drawWith(7), drawWith(7));

  // The session's offers: 3 of the usable 1, 2, 3 and 6; the offer less the excluded; the
  // one buff with an addable partner (6 with its `quality` 3).
  EXPECT_EQ(GameMgr::GetLevelUpBuffs().size(), 3u);
  // Leaves 3 as the only candidate, which makes the random offer predictable.
  const std::vector<std::int32_t> exclusion = {1, 2, 6};
  EXPECT_EQ(GameMgr::GetRandomBuffs(1, &exclusion), std::vector<std::int32_t>{3});
  EXPECT_EQ(GameMgr::Get2Buffs(), (std::vector<std::int32_t>{6, 3}));
}

TEST_F(BuffMgrTest, TheBuffsTakenAreSavedAndTakenAgainByAContinuedBattle) {
  GameMgr::StartNewGame(false, GameType::Default);
  BuffMgr::Ins()->AddBuff(2);
  BuffMgr::Ins()->AddBuff(3);
  GameMgr::CacheData();
  EXPECT_EQ(engine::Prefs::GetString("battle_buffs"), "2,3");
  GameMgr::StartNewGame(true, GameType::Default);
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), (std::vector<std::int32_t>{2, 3}));
  // A battle that is not continued starts empty even though the one before it had saved buffs.
  GameMgr::StartNewGame(false, GameType::Default);
  EXPECT_TRUE(BuffMgr::Ins()->GetBuffs().empty());
  // A broken entry is skipped with an error line.
  BuffMgr::Ins()->String2Buffs("3,x,");
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), std::vector<std::int32_t>{3});
  // Two lines: one for "x" and one for the empty piece after the last comma.
  EXPECT_EQ(log.CountContaining("battle_buffs entry skipped"), 2u);
}

TEST_F(BuffMgrTest, ContinuingTakesTheSavedBuffsAgainInOrder) {
  Rows(R"(
    records { id: 1003 type: 2 stackable: 1 args: [10] }
    records { id: 1004 type: 2 stackable: 1 args: [20] }
    records { id: 10 type: 10 stackable: 1 }
    records { id: 11 type: 11 stackable: 1 }
    records { id: 18 type: 18 stackable: 0 args: [30, 60] }
  )");
  BuffMgr& buffs = *BuffMgr::Ins();
  // The execute stands in the middle, so the saved text also shows that leaving it out keeps the
  // order of the others.
  for (const std::int32_t id : {1003, 1004, 18, 10, 11}) buffs.AddBuff(id);
  buffs.Save();
  EXPECT_EQ(engine::Prefs::GetString("battle_buffs"), "1003,1004,10,11");  // the execute is not kept
  Restart();
  BuffMgr::Initialize();
  BuffMgr::Ins()->Load();
  EXPECT_EQ(BuffMgr::Ins()->GetBuffs(), (std::vector<std::int32_t>{1003, 1004, 10, 11}));
  // Taken again before the scene is up: the maximum HP holds without a captain to heal.
  EXPECT_EQ(Values(EStatusType::最大生命), std::vector<std::int32_t>{30});
  // Only the maximum HP, 10 + 20 = 30: types 10 and 11 make no status, and the execute was not
  // saved.
  EXPECT_EQ(BuffMgr::Ins()->statuses.size(), 1u);
}

TEST_F(BuffMgrTest, APairNeedsAnAddableBuffWithAnAddablePartner) {
  // The only row has id 1 and its `quality` of 0 matches no row, so there is no partner to pair it
  // with.
  Table<Config::buffs>("records { id: 1 type: 1 quality: 0 }\n");
  CfgMgr::ResetForTesting();
  StartStore();
  EXPECT_FALSE(GameMgr::Get2Buffs());
  EXPECT_TRUE(log.Contains("Get2Buffs: no buff pair to offer"));
}

// With a scene controller and its captain, made from served templates.
class BuffEffectsTest : public BuffMgrTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BuffMgrTest::SetUp();
    content.ServeTemplates({
        {"Leaders/1", R"({"name": "captain", "components": [{"type": "XGame.Mover"}, {"type": "XGame.Leader"}]})"},
        {"Effects/AddBuff", R"({"name": "AddBuff"})"},
        {"Effects/Invincible", R"({"name": "Invincible"})"},
    });
    GameBehaviour::Clear();
    // Has to precede `Rows`, which resets the config and starts the store that serves this table
    // as well.
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Rows(R"(
      records { id: 2 type: 2 stackable: 1 args: [20] }
      records { id: 5 type: 5 stackable: 1 args: [50] }
      records { id: 8 type: 8 stackable: 0 args: [1000, 500] }
    )");
    // Selects the leader row with id 1 and the template "Leaders/1" served above.
    GameData::Leader() = 1;
    engine::GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = engine::GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    engine::test::RunFrames(1);
    // The captain appears in the frame just run. If he is missing, the assertion leaves `SetUp`
    // before the pointer is read, and gtest skips the test body.
    ASSERT_TRUE(pvp->Leader);
    captain = pvp->Leader.get();
    // Hooked up after the first frame, so sounds of the scene's start are not collected.
    SoundHelper::onPlaySound = [this](std::string_view sound) { sounds.emplace_back(sound); };
  }
  void TearDown() override {
    // The hook captures this fixture and must be gone before the fixture is.
    SoundHelper::onPlaySound = nullptr;
    BuffMgrTest::TearDown();
    GameBehaviour::Clear();
    content.TearDown();
  }

  testing::TemplateContent content;
  PVPMgr* pvp = nullptr;
  Leader* captain = nullptr;
  std::vector<std::string> sounds;
};

TEST_F(BuffEffectsTest, HealBuffsHealTheCaptain) {
  // Away from the origin, so that the effects' position below can only come from the captain.
  captain->transform().SetPosition({4, 0, 2});
  captain->curHP = 100;
  BuffMgr& buffs = *BuffMgr::Ins();
  buffs.AddBuff(2);  // 20 % of the base 1000, after the status raised the maximum to 1200
  EXPECT_EQ(captain->MaxHP(), 1200);
  // 100 + 20 % of 1000 = 300.
  EXPECT_EQ(captain->curHP, 300);
  buffs.AddBuff(5);  // 50 % of the maximum 1200
  // 300 + 50 % of 1200 = 900.
  EXPECT_EQ(captain->curHP, 900);
  EXPECT_EQ(buffs.GetBuffs(), std::vector<std::int32_t>{2});  // the instant heal is not recorded
  // "AddBuff" sounds for each taking; only the instant heal adds "Heal", not the heal that comes
  // with the raised maximum.
  EXPECT_EQ(sounds, (std::vector<std::string>{"AddBuff", "AddBuff", "Heal"}));
  std::size_t effects = 0;
  for (const auto& root : engine::World::AllRoots()) {
    if (root->name().starts_with("AddBuff") && root->activeSelf()) {
      ++effects;
      EXPECT_EQ(root->transform().position(), glm::vec3(4, 0, 2));
    }
  }
  EXPECT_EQ(effects, 2u);
}

TEST_F(BuffEffectsTest, TheCaptainTakesNoDamageWhileInvincible) {
  captain->curHP = 500;
  BuffMgr::Ins()->AddBuff(8);  // 0.5 s every 1 s
  // The frames add up to 0.66, 1.06, 1.72, 2.38 and 2.71 s, with invincibility from 1 to 1.5 s and
  // from 2.5 to 3 s. Three of the five hits count, so the HP goes 490, 490, 480, 470, 470.
  const struct {
    int frames;
    bool invincible;
  } steps[] = {{20, false}, {12, true}, {20, false}, {20, false}, {10, true}};
  std::int64_t hp = 500;
  for (const auto& step : steps) {
    engine::test::RunFrames(step.frames, 0.033);
    captain->Hurt(10, HurtType::Bullet, 0);
    if (!step.invincible) hp -= 10;
    EXPECT_EQ(captain->curHP, hp) << "after " << step.frames << " frames";
  }
}

}  // namespace
}  // namespace XGame
