// Frame commands on both sides (queueing and the immediate frames on the streamer's client,
// the viewer's dispatch), the gift buff model and the viewer backpack model, driven frame by
// frame from the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/live/cmd/XPoolFrameCmd.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/tests/FakeLiveHooks.h"
#include "shooter/live/tests/LiveTestSupport.h"

namespace XGame {
namespace {

using namespace testing;
using Strings = std::vector<std::string>;

// The values go into p.p2, the list that FakeFrame prints after the colon, so a record reads like
// the text of a sent command.
XServerData::FrameCmd Record(const std::string& name, std::vector<std::int64_t> values) {
  XServerData::FrameCmd cmd;
  cmd.c = name;
  cmd.p.p2 = std::move(values);
  return cmd;
}

// In the buff tests pid is the sender whose name is looked up later, and id is the value that
// appears last in the "p2" command.
QueryItem Gift(std::int32_t pid, std::int32_t id) {
  QueryItem q;
  q.pid = pid;
  q.id = id;
  return q;
}

// The hooks are a member, so they are installed before SetUp runs and stay in place until after
// TearDown. Derived fixtures call this SetUp first and only then initialise their models.
class GiftModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  engine::test::LogCapture log;
  FakeLiveHooks hooks;
};

TEST_F(GiftModelsTest, EachFrameCommandPacksItsValuesInTableOrderAndSomeSendTheFrameAtOnce) {
  using P2 = XPlayerFrameCmd;
  using P3 = XPlayerFrame2Cmd;
  using P4 = XPlayerFrame3Cmd;
  using P5 = XPlayerFrame4Cmd;
  using P6 = XPlayerFrame5Cmd;
  // A "|" after a command means that it forced an immediate frame. "p3" forces one for a kill but
  // not for damage. The id 5000000000 does not fit in 32 bits and so shows that values travel as
  // 64-bit numbers.
  const struct {
    const char* name;
    std::function<void()> send;
    Strings queued;
  } cases[] = {
      {"p2", [] { P2::Ins().Send(P2::EType::Enemy, P2::EAction::Kill, 5000000000LL); }, {"p2:1,1,5000000000"}},
      {"p3 damage", [] { P3::Ins().Send(9, P3::EAction::Damage, 40); }, {"p3:9,0,40"}},
      {"p3 kill", [] { P3::Ins().Send(9, P3::EAction::Kill, 40); }, {"p3:9,1,40", "|"}},
      {"p4", [] { P4::Ins().Send(P4::EAction::Death, 9, 12); }, {"p4:1,9,12", "|"}},
      {"p5", [] { P5::Ins().Send(9, P5::EAction::Damage, 300, P5::EType::Boss); }, {"p5:9,0,300,2", "|"}},
      {"p6", [] { P6::Ins().Send(P6::EType::ZuZhou); }, {"p6:3", "|"}},
      {"p7", [] { XPlayerFrame6Cmd::Ins().Send(3, 10); }, {"p7:3,10", "|"}},
      {"lv", [] { XChapterLvFrameCmd::Ins().Send(4); }, {"lv:4"}},
      {"e1", [] { XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::BeKilled, 55, 0); }, {"e1:2,55,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake is shared by all the cases, so what an earlier one sent must go before the lists
    // are compared.
    hooks.frame.sent.clear();
    c.send();
    EXPECT_EQ(hooks.frame.sent, c.queued);
  }
  EXPECT_TRUE(log.Contains("chapter lv 4"));
  // Three "p5" in one frame: three frames.
  hooks.frame.sent.clear();
  // Forced frames are not merged, even when the same command comes three times in a row.
  for (int i = 0; i < 3; ++i) P5::Ins().Send(1, P5::EAction::Kill, 0, P5::EType::Monster);
  EXPECT_EQ(hooks.frame.sent, (Strings{"p5:1,1,0,0", "|", "p5:1,1,0,0", "|", "p5:1,1,0,0", "|"}));
  // Without the streamer's model a forcing command is only queued.
  hooks.frame.sent.clear();
  hooks.frame.anchorModel = false;
  P6::Ins().Send(P6::EType::MianBao);
  EXPECT_EQ(hooks.frame.sent, Strings{"p6:0"});
}

TEST_F(GiftModelsTest, AViewersClientQueuesNothing) {
  XUserModel user;
  user.Init();
  // User 5 against creator 6 makes this client a viewer. Setting the creator to 5 below turns the
  // same client into the streamer.
  user.UserId = 5;
  hooks.room.creator = 6;
  // This kind forces a frame on the streamer's side, so the empty list below also proves that a
  // viewer does not trigger the immediate sync.
  XPlayerFrame3Cmd::Ins().Send(XPlayerFrame3Cmd::EAction::Success, 0, 3);
  XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Prop, XPlayerFrameCmd::EAction::Create, 1);
  EXPECT_TRUE(hooks.frame.sent.empty());
  hooks.room.creator = 5;
  XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Prop, XPlayerFrameCmd::EAction::Create, 1);
  EXPECT_EQ(hooks.frame.sent, Strings{"p2:0,0,1"});
}

TEST_F(GiftModelsTest, TheViewerRunsTheCommandsInListOrderByName) {
  // Creates the enemy that GetEnemySync will find. Id 99 is left out on purpose, so the command
  // for it meets a null enemy.
  auto& enemy = hooks.frame.enemies[55];
  // Of the "e1" records only three are well formed and meet an enemy. The low 32 bits of 1 << 40
  // are 0, the code for damage, so a handler that narrowed the value without checking it would
  // show a false hit.
  const std::vector<XServerData::FrameCmd> frame = {
      Record("e1", {0, 55, 120}),
      Record("zz", {1}),
      Record("e1", {1, 55, 300}),
      Record("p2", {1, 0, 77}),
      Record("e1", {0, 55}),              // too few values
      Record("e1", {0, 55, 1, 2}),        // too many
      Record("e1", {7, 55, 1}),           // unknown show code
      Record("e1", {1LL << 40, 55, 1}),   // beyond 32 bits
      Record("e1", {0, 99, 5}),           // no such enemy
      Record("p5", {9, 1, 0, 2}),
      Record("lv", {3}),
      Record("p7", {1, 2}),
      Record("e1", {2, 55, 0}),
  };
  const auto table = XFrameCmdTable::Viewer();
  table.Run(frame);
  EXPECT_EQ(enemy.shown, (Strings{"damage 120", "crit 300", "killed"}));
  // An unknown name is logged once and does not stop the run: the commands after it still take
  // effect.
  EXPECT_EQ(log.CountContaining("the FrameCmd zz don't impl"), 1u);
  EXPECT_TRUE(hooks.frame.sent.empty());  // the server commands only accept
  // Accepted even without values, since the viewer's side does not read them for this command.
  EXPECT_TRUE(XPlayerFrameCmd::Ins().OnHandler(Record("p2", {})));
}

// --- Gift buffs

class BuffModelTest : public GiftModelsTest {
 protected:
  // The base SetUp resets the engine, so the model must be initialised after it.
  void SetUp() override {
    GiftModelsTest::SetUp();
    model.Init();
  }
  // Frames of `step` seconds until `seconds` have passed.
  void Run(float seconds, float step = 0.25f) {
    // The number of frames is rounded, so an inexact division does not lose one: 29.75 / 0.25
    // gives 119. Steps of 0.25 are exact in binary, which is why the tests can compare times with
    // == and hit 0 exactly.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / step)); i < n; ++i) model.Update(step);
  }
  // The kinds in list order, which is the order the tests check.
  std::vector<EBuffType> Kinds() const {
    std::vector<EBuffType> kinds;
    for (const auto& e : model.curBuffData) kinds.push_back(e->type);
    return kinds;
  }
  XBuffModel model;
};

TEST_F(BuffModelTest, WaitingGiftsComeIntoForceOnePerKindWingsFirst) {
  // Pushed before the wings on purpose: the order of the result comes from the kind and not from
  // the order of arrival.
  model.PushBuffs(EBuffType::ZhuFu, {Gift(1, 201)});
  model.PushBuffs(EBuffType::ChiBang, {Gift(2, 202), Gift(3, 203)});
  model.PushBuffs(EBuffType::MianBao, {Gift(4, 204)});  // no queue: ignored
  model.Update(0.25f);
  EXPECT_EQ(Kinds(), (std::vector<EBuffType>{EBuffType::ChiBang, EBuffType::ZhuFu}));
  // The frame that brings a gift into force takes nothing off it, so it starts with its full 30
  // seconds although 0.25 were passed in.
  EXPECT_EQ(model.curBuffData[0]->time, 30.0f);
  EXPECT_EQ(model.curBuffData[0]->pid, 2);
  // Each start sends two commands: "p2" with the gift's id, which is only queued, and "p6" with
  // its kind, which forces a frame.
  EXPECT_EQ(hooks.frame.sent, (Strings{"p2:2,0,202", "p6:1", "|", "p2:3,0,201", "p6:2", "|"}));
  EXPECT_TRUE(model.IsHaveBuff(EBuffType::ChiBang));
  EXPECT_FALSE(model.IsHaveBuff(EBuffType::MianBao));
  EXPECT_FALSE(model.PopBuff(EBuffType::MianBao));

  // The second wings gift waits for the first to run out, though the list has room.
  hooks.frame.sent.clear();
  Run(29.75f);
  // Two entries with a third gift still waiting: the limit of one per kind holds it back, as the
  // list could take three.
  EXPECT_EQ(model.curBuffData.size(), 2u);
  EXPECT_EQ(model.curBuffData[0]->time, 0.25f);
  model.Update(0.25f);  // exactly 0: gone, and the next wings comes into force in the same frame
  EXPECT_EQ(Kinds(), std::vector<EBuffType>{EBuffType::ChiBang});
  EXPECT_EQ(model.curBuffData[0]->pid, 3);
  EXPECT_EQ(hooks.frame.sent, (Strings{"p2:2,0,203", "p6:1", "|"}));
  // Index 3 would be a fourth entry. The list has three places, 0 to 2, so the call is refused and
  // logged.
  EXPECT_FALSE(model.UseBuff(3, EBuffType::ZuZhou));
  EXPECT_TRUE(log.Contains("最多只有三个Buff _3"));
}

TEST_F(BuffModelTest, ACurseStrikesAtItsStartAtTwentyAndTenSecondsLeftAndAfterItsEnd) {
  model.PushBuffs(EBuffType::ZuZhou, {Gift(1, 301)});
  std::vector<float> strikes;  // the seconds left (or -1 after the end) at each strike
  // 130 frames are 32.5 seconds, enough for the curse's 30 seconds and for the strike after its
  // end.
  for (int frame = 0; frame < 130; ++frame) {
    const std::size_t before = hooks.frame.teji.size();
    model.Update(0.25f);
    // A strike is recognised by a new entry in the fake's list. isTriggerSwear has to agree in
    // every frame, so it must be true in the frame of the strike and false again in the next.
    const bool struck = hooks.frame.teji.size() > before;
    EXPECT_EQ(model.isTriggerSwear, struck) << frame;
    if (struck) strikes.push_back(model.curBuffData.empty() ? -1.0f : model.curBuffData[0]->time);
  }
  EXPECT_EQ(strikes, (std::vector<float>{30.0f, 20.0f, 10.0f, -1.0f}));
  // Four equal entries, one for each strike; the fake writes them as id, duration and kind.
  EXPECT_EQ(hooks.frame.teji, (Strings(4, "2/1.000000/count")));

  // A curse that starts while the last time seen is a small positive value strikes first at 20.
  model.lastSwearSecond = 0.1f;
  model.PushBuffs(EBuffType::ZuZhou, {Gift(1, 302)});
  strikes.clear();
  // The first frame starts the curse at 30 and the other 49 bring it down to 17.75. That passes 20
  // but does not reach 10, so one strike is expected. The entry stays in the list throughout,
  // which is why it can be read below without a check for an empty list.
  for (int frame = 0; frame < 50; ++frame) {
    const std::size_t before = hooks.frame.teji.size();
    model.Update(0.25f);
    if (hooks.frame.teji.size() > before) strikes.push_back(model.curBuffData[0]->time);
  }
  EXPECT_EQ(strikes, std::vector<float>{20.0f});
}

TEST_F(BuffModelTest, SendersNamesArriveWhenTheUserModelKnowsThemAndNotAfterTheEntryLeft) {
  XUserModel user;
  user.Init();
  user.UserId = 5;
  hooks.room.creator = 5;  // the streamer
  model.PushBuffs(EBuffType::ZhuFu, {Gift(7, 1)});
  model.PushBuffs(EBuffType::ChiBang, {Gift(8, 2)});
  model.PushBuffs(EBuffType::ZuZhou, {Gift(9, 3)});
  // A step of zero brings the waiting gifts into force without using up their time. The list is
  // then wings (8), ZhuFu (7) and ZuZhou (9), the order in which the players are asked for.
  model.Update(0.0f);
  ASSERT_EQ(model.curBuffData.size(), 3u);
  EXPECT_EQ(user.m_wantPlays, (std::vector<std::int32_t>{8, 7, 9}));
  EXPECT_EQ(user.m_wantIcons, (std::vector<std::int32_t>{8, 7, 9}));
  XServerData::PlayerInfo seven;
  seven.id = 7;
  // The avatar arrives percent-encoded; the entry must hold the decoded address.
  seven.avatar = "http%3A%2F%2Fa%2F7.png";
  user.AddPlayerInfo(seven);
  // The look-ups check again as frames pass, so the entry is filled some frames after the player
  // becomes known and not inside AddPlayerInfo.
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(model.curBuffData[1]->name, "7");  // the id when the nick is empty
  EXPECT_EQ(model.curBuffData[1]->icon, "http://a/7.png");
  // The wings entry leaves the list: its look-up ends without writing.
  auto wings = std::weak_ptr<BuffHeadData>(model.curBuffData[0]);
  // Moves the others up: index 0 is now player 7's entry and index 1 player 9's, which the last
  // check on an empty name relies on.
  model.curBuffData.erase(model.curBuffData.begin());
  XServerData::PlayerInfo eight;
  eight.id = 8;
  eight.nick = "eight";
  user.AddPlayerInfo(eight);
  engine::test::RunFrames(2, 0.1);
  // Expired means that neither the list nor the look-up still holds the entry; a look-up that kept
  // a strong pointer would fail here.
  EXPECT_TRUE(wings.expired());
  // Nobody ever learns of 9: after 200 checks (20 s) the entry keeps empty texts.
  engine::test::RunFrames(210, 0.1);
  EXPECT_EQ(model.curBuffData[1]->name, "");
  // One line for each of the three entries.
  EXPECT_EQ(log.CountContaining("----GetPlayerIconAndName"), 3u);
}

TEST_F(BuffModelTest, AViewersListMirrorsEachFrame) {
  using Buff = XServerData::FrameState::SceneData::BuffData;
  XUserModel user;
  user.Init();
  user.UserId = 1;
  hooks.room.creator = 2;  // a viewer
  XServerData::PlayerInfo known;
  known.id = 11;
  known.nick = "eleven";
  user.AddPlayerInfo(known);
  // The fields are kind, seconds left and sender. Only sender 11 is known to the user model at
  // this point.
  model.FrameSync({Buff{3, 29.5f, 11}, Buff{2, 12.0f, 12}, Buff{1, 3.0f, 13}});
  ASSERT_EQ(model.curBuffData.size(), 3u);
  EXPECT_EQ(model.curBuffData[0]->name, "");  // new entries start without texts
  model.FrameSync({Buff{3, 29.0f, 11}, Buff{2, 11.5f, 12}, Buff{1, 2.5f, 13}, Buff{1, 1.0f, 14}});
  EXPECT_EQ(model.curBuffData[0]->name, "eleven");
  EXPECT_EQ(model.curBuffData[1]->time, 11.5f);
  EXPECT_EQ(model.curBuffData.size(), 3u);  // a fourth gift is logged and left out
  EXPECT_TRUE(log.Contains("a frame with 4 gifts"));
  // Sender 11 is known and 14 was left out with the fourth gift, so 12 and 13 remain. Each is
  // asked for once, although both came in two frames.
  EXPECT_EQ(user.m_wantPlays, (std::vector<std::int32_t>{12, 13}));
  model.Update(1.0f);  // a viewer does not count down
  EXPECT_EQ(model.curBuffData[1]->time, 11.5f);
  // A frame without gifts empties the list; a viewer's entries end this way and not by running out
  // of time.
  model.FrameSync({});
  EXPECT_TRUE(model.curBuffData.empty());
}

// --- Backpack

class BackpackTest : public GiftModelsTest {
 protected:
  void SetUp() override {
    GiftModelsTest::SetUp();
    user.Init();
    // The second number is the show flag. Item 102 has 0 and so does not turn up among the
    // candidates of any draw below.
    for (const auto& [id, show] : std::vector<std::pair<int, int>>{{101, 1}, {102, 0}, {103, 1}, {3001, 1}, {104, 1}}) {
      XServerData::Item item;
      item.id = id;
      item.show = show;
      user.GameData.items.push_back(item);
    }
    pack.Init();
  }
  // The first row of the item table with that table name (and row id, when given).
  static std::int32_t ItemOf(const std::string& table, std::int32_t tableId = -1) {
    // A negative tableId accepts any row of that table. The result is -1 when nothing matches,
    // which the colour test catches with its check for an id above 0.
    for (const auto& row : CfgMgr::GetTable<Config::item>()->records()) {
      if (row.table_name() == table && (tableId < 0 || row.table_id() == tableId)) return row.id();
    }
    return -1;
  }
  ShippedTables tables;
  XUserModel user;
  XBackPackageModel pack;
};

TEST_F(BackpackTest, SlotsHoldTheFreeCardTwoDrawsAnd3001AndRefillAfterASend) {
  // Draw 2 takes 3001 for slot 1 and removes it from the candidates; draw 1 among the remaining
  // three takes 103 for slot 2. Slot 0 holds 0 and slot 3 holds 3001, so 3001 can lie in two slots
  // at once.
  hooks.random.rangeValues = {2, 1};  // candidates [101, 103, 3001, 104], then [101, 103, 104]
  EXPECT_EQ(pack.GetFourItemIds(), (std::vector<std::int32_t>{0, 3001, 103, 3001}));
  EXPECT_EQ(hooks.random.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}}));
  EXPECT_TRUE(log.Contains("随机卡牌：2"));

  // Sending from slot 0 or 3 leaves the cards as they are, and so does -1, which selects nothing.
  // For slots 1 and 2 the candidates leave out the cards lying in the slots, including the one
  // just sent, so a refill brings a different card.
  const struct {
    std::int32_t slot;
    std::vector<int> draws;
    std::vector<std::int32_t> after;
  } sends[] = {
      {0, {}, {0, 3001, 103, 3001}},
      {3, {}, {0, 3001, 103, 3001}},
      {1, {1}, {0, 104, 103, 3001}},  // candidates [101, 104]
      {2, {0}, {0, 104, 101, 3001}},  // candidates [101]
      {-1, {}, {0, 104, 101, 3001}},
  };
  for (const auto& s : sends) {
    SCOPED_TRACE(s.slot);
    // Replaced for each case, so a value that was not drawn cannot leak into the next one.
    hooks.random.rangeValues.assign(s.draws.begin(), s.draws.end());
    pack.SelectIndex(s.slot);
    pack.RefreshItemId();
    EXPECT_EQ(pack.m_itemIds, s.after);
  }
  EXPECT_TRUE(log.Contains("索引：3"));
  // No candidate left: the slot keeps its card.
  user.GameData.items.resize(1);  // only 101, which lies in slot 2
  // Card 101 already lies in slot 2, so nothing is left to draw for slot 1. It keeps 104 although
  // that item is no longer in the list.
  pack.SelectIndex(1);
  pack.RefreshItemId();
  EXPECT_EQ(pack.m_itemIds, (std::vector<std::int32_t>{0, 104, 101, 3001}));
  EXPECT_TRUE(log.Contains("no shop card left to draw"));
}

TEST_F(BackpackTest, NamesAreColouredByGradeAndGiftKind) {
  // Without texts of its own the fake returns each key in angle brackets, so the expected string
  // shows which key was looked up.
  hooks.ui.texts = {};
  const struct {
    std::int32_t item;
    const char* colour;
  } cases[] = {
      {ItemOf("monsters"), "#95eef4"}, {ItemOf("mini_bosses"), "#ffd27a"}, {ItemOf("bosses"), "#ff614f"},
      {ItemOf("buffs", 7), "#64e580"}, {ItemOf("buffs", 11), "#fdd4ff"},   {ItemOf("teji", 1), "#fff4a2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // Stops at a missing table row before `row` is read below.
    ASSERT_GT(c.item, 0);
    const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::item>(), c.item);
    // The text key is made of the row's table name, "_name_" and its table id. The colour depends
    // on the table for monsters and bosses, while two rows of "buffs" get different colours.
    EXPECT_EQ(XBackPackageModel::GetDescStr(c.item), std::string("[color=") + c.colour + "]<" + row->table_name() +
                                                         "_name_" + std::to_string(row->table_id()) + ">[/color]");
  }
  // An id without a row gives an empty string and not a pair of colour tags around nothing.
  EXPECT_EQ(XBackPackageModel::GetDescStr(987654), "");
  EXPECT_EQ(XBackPackageModel::GetBuffType(ItemOf("buffs", 11)), EBuffType::ChiBang);
  EXPECT_EQ(XBackPackageModel::GetItemQuality(ItemOf("bosses")), 2);
}

TEST_F(BackpackTest, TheRulePromptIsOncePerLocalDay) {
  // The process id in the name keeps test runs that go on at the same time from sharing one
  // preferences folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("trevik-pack-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Prefs::Load(dir.string());
  auto now = std::chrono::system_clock::now();
  // The clock reads `now` by reference, so adding to the variable below moves the engine's time.
  engine::Time::SetUtcClock([&] { return now; });
  // The question also writes: a first call on a new day answers false and stores the day, and the
  // next one answers true. Asking twice therefore does not give the same answer.
  EXPECT_FALSE(XBackPackageModel::IsSameDay());
  EXPECT_TRUE(XBackPackageModel::IsSameDay());
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The day is stored as one decimal number, four digits of year, two of month and two of day.
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  EXPECT_EQ(engine::Prefs::GetInt("KorvantLastTime"), (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
  const auto registered = ShooterPrefs::Registered();  // one of the shooter's keys
  EXPECT_NE(std::find(registered.begin(), registered.end(), "KorvantLastTime"), registered.end());
  now += std::chrono::hours(24);
  EXPECT_FALSE(XBackPackageModel::IsSameDay());
  // The clock refers to a local variable of this test, so it must be removed before the test
  // returns.
  engine::Time::SetUtcClock({});
  std::filesystem::remove_all(dir);
}

TEST_F(BackpackTest, SendOutcomesGoToTheSelectedSlotOrResetTheSlots) {
  std::vector<int> played;
  // One animation per slot, in slot order; each writes its own index, so `played` tells which slot
  // was animated.
  pack.SetItemsFlyAnim({[&] { played.push_back(0); }, [&] { played.push_back(1); }, [&] { played.push_back(2); },
                        [&] { played.push_back(3); }});
  pack.SelectIndex(2);
  pack.SendFourCardOk();
  pack.SendFourCardFaild();
  pack.PlayStarFlyAnim();
  pack.RefreshSelectAnim();
  // With no slot selected, the three calls that follow each reset the slots, which gives the three
  // "reset" entries.
  pack.SelectIndex(-1);
  pack.SendFourCardOk();
  pack.SendFourCardFaild();
  pack.PlayStarFlyAnim();
  // "ok 2", "fail 2" and "state 2" come from the calls made with slot 2 selected. The star
  // animation adds no entry there, as it runs the slot's callback instead.
  EXPECT_EQ(hooks.hud.calls, (Strings{"ok 2", "fail 2", "state 2", "reset", "reset", "reset"}));
  EXPECT_EQ(played, std::vector<int>{2});
  EXPECT_TRUE(log.Contains("发送成功"));
}

}  // namespace
}  // namespace XGame
