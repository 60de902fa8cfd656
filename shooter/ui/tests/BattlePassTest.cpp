// The battle-pass page over the real pass state, tables, change commands and request
// routines, with the main server of the screen test kit.

#include <string>
#include <vector>

#include "engine/ui/List.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/PromptWindow.h"
#include "shooter/ui/progression/battlepass/BpWindows.h"
#include "shooter/ui/progression/battlepass/UIFormBattlePass.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// Seconds left of a 30-day season on its day `day` (from 0).
std::string SeasonLeft(int day) { return std::to_string(2592000 - 86400 * day - 10); }

// Drives the battle-pass page over a small season: Pass writes the state a sign-in would bring,
// PassPage opens the page on it, and taps on the page's rows send requests that a prepared answer
// resolves. The state is set before the page is opened, because the page draws its rows from the
// tables and that state; later changes reach it through RefreshBpStateEvent. Season 1 has three
// steps of 50, 100 and 150 points and a final reward of 100, so a total of 160 means level 3 with
// 10 of 150. Recorded events, sounds and toasts pile up within a test, so checks on new ones clear
// them first.
class BattlePassTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("BattlePass");
    // One missing point costs 2 gems, the final reward can be received twice, and the season lasts
    // 2592000 / 86400 = 30 days, the length SeasonLeft counts back from.
    Rows<Config::battle_pass_config>(
        {"id: 1 bp_score_gem: 2 bp_final_reward_max_times: 2 new_season_tips_time: 86400 bp_season_dur: 2592000"});
    // Season 2 first: the page keeps to its season, in table order.
    Rows<Config::battle_pass>({
        "id: 90 index: 1 is_buy: 0 type: 1 num: 999 need_score: 10 season: 2",
        "id: 1 index: 1 is_buy: 0 type: 1 num: 100 need_score: 50 season: 1",
        "id: 2 index: 1 is_buy: 1 type: 2 num: 10 season: 1",
        "id: 3 index: 2 is_buy: 0 type: 16 reward_id: 301 num: 1 need_score: 100 season: 1 equipment_q: 3",
        "id: 4 index: 2 is_buy: 1 type: 7 num: 2 season: 1",
        "id: 5 index: 3 is_buy: 0 type: 17 reward_id: 5 num: 3 need_score: 150 season: 1",
        "id: 6 index: 3 is_buy: 1 type: 17 reward_id: 6 num: 4 season: 1",
        "id: 7 index: 4 is_buy: 2 type: 6 num: 1 need_score: 100 season: 1",
    });
    // Skin 5 is worth 30 gems, so a step that gives 3 of them to a player who owns the skin pays 3
    // × 30 = 90 gems instead.
    Rows<Config::skin>({"id: 5 chicken_id: 7 skin_index: 1 gem: 30", "id: 6 chicken_id: 8 skin_index: 0 gem: 50"});
    Rows<Config::roles_quality>({R"(quality: 1 quality_color: "1;1;1" quality_name_color: "2;2;2")",
                                 R"(quality: 2 quality_color: "10;20;30" quality_name_color: "40;50;60")"});
    // The final reward's text takes its arguments out of order: 0 is the points needed, 1 the
    // maximum and 2 the times received. Need 100, maximum 2 and none received read "100 pts, 0 of
    // 2", so a mix-up of the last two shows.
    Texts("English", {{"bp_season_title", "Season {0}"}, {"bp_end_time", "Ends in {0}"}, {"bp_is_end", "Season over"},
                      {"bp_f_reward_des", "{0} pts, {2} of {1}"}, {"bp_buy_score_tips", "Buy for {0}?"},
                      {"gem_not_enough", "Not enough gems"}, {"data_err", "Try again"},
                      {"receive_success", "Received"}, {"equipment_name", "Piece "}, {"chicken_name8_1", "Puff"},
                      {"prompt", "Note"}, {"ok", "OK"}, {"cancel", "Cancel"}, {"net_disconnect", "Offline"},
                      {"net_disconnect_btn_text", "Retry"}});
    // With no gems and no gold at the start, the tests can compare absolute amounts, such as 100
    // gold after one claim, and the first score purchase is refused for lack of gems.
    Player().Set(&UserDataModel::curLevelIndex, 1).Gems(0).Gold(0);
  }

  // The pass state of a sign-in answer (day of the season, total score, claim marks).
  void Pass(int day, int score, bool vip = false, const std::string& free = "", const std::string& paid = "",
            int finalTimes = 0) {
    // The claim marks are comma lists with one place per step: "1,0,0" means step 1 claimed, steps
    // 2 and 3 not. The final reward has no place there, it is counted by finalTimes. Day 5 leaves
    // 2592000 - 432000 - 10 = 2159990 seconds; the 10 keep the clock inside the day instead of on
    // its edge.
    Player().Pass("season: 1 seasonEndTime: " + SeasonLeft(day) + " curScore: " + std::to_string(score) +
                  " isVip: " + (vip ? "true" : "false") + " receiveState: \"" + free + "\" receiveVipState: \"" +
                  paid + "\" finalRewardReceiveTimes: " + std::to_string(finalTimes));
  }
  UIFormBattlePass* PassPage() {
    // A test that sets a new state with Pass calls this again and takes its rows afresh from the
    // page returned.
    auto* page = UIFormMgr::Instance().AddUIForm<UIFormBattlePass>("BattlePass", "BattlePassUI", root(), false);
    page->DoShow();
    return page;
  }
  // Row 0 is the header, so step n is list row n but entry n - 1 of mDatas; with the season from
  // SetUp the final reward is row 4.
  ui::Component* Row(UIFormBattlePass* page, int i) { return page->mList->GetChildAt<ui::Component>(i).get(); }
  // Needs a pass state: call it after Pass, since the pointer is dereferenced unchecked.
  MyBpInfo& pass() { return *GameData::BPInfo(); }
  UserDataModel& user() { return Player().user(); }
  // The score purchase of a row's "n14", confirmed in its prompt.
  void BuyScore(UIFormBattlePass* page, int row) {
    Frame(10);
    // ASSERT macros return from the function they stand in, hence the void helper. A failure here
    // ends this helper, while the calling test goes on.
    ASSERT_TRUE(Tap(Row(page, row), "n14"));
    auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
    ASSERT_TRUE(prompt && prompt->isShowing());
    Frame(10);
    ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));
  }
  // Frames of game time until the event recorded as `name` came.
  bool FramesUntilEvent(const std::string& name) {
    // 120 frames at 30 a second are 4 s, ample for the refresh that follows a claim by half a
    // second. The list is searched before the first frame, so an event left from an earlier step
    // would end the wait at once; clear `events` before waiting for a repeated event.
    for (int i = 0; i < 120; ++i) {
      if (std::find(events.begin(), events.end(), name) != events.end()) return true;
      Frame();
    }
    return false;
  }
};

TEST_F(BattlePassTest, RowsAreAHeaderTheSeasonsStepsAndTheFinalRewardWithTheSeasonCountdown) {
  Pass(5, 60);
  UIFormBattlePass* page = PassPage();
  ui::Component* com = page->com();
  // Season 1's seven table rows make four entries: three pairs of free and pass reward, and the
  // final reward alone, whose rd2 is therefore null. Row 90 is left out although it comes first in
  // the table.
  ASSERT_EQ(page->mDatas.size(), 4u);
  EXPECT_EQ(page->mDatas[0].rd1->id(), 1);
  EXPECT_EQ(page->mDatas[0].rd2->id(), 2);
  EXPECT_EQ(page->mDatas[2].rd2->id(), 6);
  EXPECT_EQ(page->mDatas[3].rd1->id(), 7);
  EXPECT_EQ(page->mDatas[3].rd2, nullptr);
  ASSERT_EQ(page->mList->numItems(), 5);
  EXPECT_EQ(Page(Row(page, 0), "", "index"), 0);
  EXPECT_EQ(Page(Row(page, 0), "", "state"), 3);
  EXPECT_FALSE(Child(Row(page, 0), "n13")->visible());
  EXPECT_TRUE(Child(Row(page, 1), "n13")->visible());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Page(Row(page, i), "", "index"), 1) << i;
  EXPECT_EQ(Page(Row(page, 4), "", "index"), 2);
  EXPECT_EQ(Text(Row(page, 2), "Need"), "100");
  EXPECT_EQ(Text(com, "Season"), "Season 1");
  EXPECT_EQ(Text(com, "n7"), "Ends in 24d 23h59m");
  EXPECT_EQ(Page(com, "", "state"), 0);
  // The 60 points pay the 50 of step 1; the 10 left over count towards the 100 of step 2, so the
  // level is 2.
  EXPECT_EQ(Text(com, "n5.Lv"), "2");
  EXPECT_EQ(Text(com, "n5.ProgressText"), "10/100");

  // Each frame redraws the countdown, to its end.
  Clock(86400.0 * 24 + 3600 * 23);
  // The clock has moved 2156400 s on, so 2159990 - 2156400 = 3590 s are left, which is 59m50s. The
  // next 3600 s go 10 s past the end, where the closing text must stand instead of a negative
  // time.
  Frame();
  EXPECT_EQ(Text(com, "n7"), "Ends in 59m50s");
  Clock(3600);
  Frame();
  EXPECT_EQ(Text(com, "n7"), "Season over");

  // The pass bought elsewhere: the page follows the update event.
  pass().IsVip = true;
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  EXPECT_EQ(Page(com, "", "state"), 1);
  EXPECT_EQ(Page(Row(page, 2), "", "is_vip"), 1);

  // Hidden: no redraws, the lobby's bars come back.
  Record<HidePageAndBottomEvent>("bars");
  ASSERT_TRUE(Tap(com, "ReturnBtn"));
  EXPECT_FALSE(page->isShowing());
  EXPECT_EQ(events, std::vector<std::string>{"bars"});
  pass().IsVip = false;
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  // Still the 1 drawn while the page was shown: IsVip is false again, so a redraw on the event
  // would have given 0.
  EXPECT_EQ(Page(com, "", "state"), 1);
}

TEST_F(BattlePassTest, AStepsStateFollowsItsDayItsScoreAndItsClaims) {
  struct Case {
    const char* name;
    int day, score;
    bool vip;
    std::string free, paid;
    int row, state, isCur;
  };
  // A row's state is 0 while its day has not come, 1 when the day has come but the score is
  // missing, 2 with something to claim and 3 with all claimed. Step 2 is closed on day 0 even with
  // 1000 points and opens on day 1. With the pass, both lines must be claimed for 3. Note that
  // is_cur is 0 on the current level's row and 1 elsewhere.
  const std::vector<Case> cases = {
      {"day not come, score enough", 0, 1000, false, "", "", 2, 0, 1},
      {"day come, level below", 5, 60, false, "", "", 3, 1, 1},
      {"current level, score missing", 5, 60, false, "", "", 2, 1, 0},
      {"passed, free unclaimed", 5, 60, false, "", "", 1, 2, 1},
      {"passed, free claimed", 5, 60, false, "1,0,0", "", 1, 3, 1},
      {"pass, only free claimed", 5, 60, true, "1,0,0", "0,0,0", 1, 2, 1},
      {"pass, both claimed", 5, 60, true, "1,0,0", "1,0,0", 1, 3, 1},
      {"pass, only pass claimed", 5, 60, true, "0,0,0", "1,0,0", 1, 2, 1},
      {"day 1 opens step 2", 1, 160, false, "", "", 2, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pass(c.day, c.score, c.vip, c.free, c.paid);
    UIFormBattlePass* page = PassPage();
    EXPECT_EQ(Page(Row(page, c.row), "", "state"), c.state);
    EXPECT_EQ(Page(Row(page, c.row), "", "is_cur"), c.isCur);
  }
}

TEST_F(BattlePassTest, TheFinalRewardWantsEveryClaimAndIsReceivedUpToItsMaximum) {
  // Without the pass it stays 0, even with every free reward received.
  Pass(29, 400, false, "1,1,1", "0,0,0");
  UIFormBattlePass* page = PassPage();
  ui::Component* last = Row(page, 4);
  EXPECT_EQ(Page(last, "", "state"), 0);
  EXPECT_EQ(Text(last, "n19"), "100 pts, 0 of 2");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(last, "FinalPack"))->url(), "ui://Shop/shop_pack1");
  Connect();
  ASSERT_TRUE(Tap(last, "FinalPack"));
  // A request locks the root until its answer is handled, which is what UntilUnlocked waits for. A
  // root that is still touchable right after the tap shows that no request went out.
  EXPECT_TRUE(root()->touchable());  // state 0: nothing asked

  Pass(29, 400, true, "1,1,1", "1,1,1");
  page = PassPage();
  last = Row(page, 4);
  ASSERT_EQ(Page(last, "", "state"), 2);
  Record<RefreshBpStateEvent>("refresh");
  // The prepared answer stays in force for later requests: the second claim further down is
  // answered by it too.
  Answer<Msg::ReceiveBPRewardA>("ok: true");
  ASSERT_TRUE(Tap(last, "FinalPack"));
  const std::string sent = SentHex<Msg::ReceiveBPRewardR>();
  // The first two bytes, four hex digits, come ahead of the message and are skipped. 08 is field 1
  // as a varint; protobuf extends a negative int32 to 64 bits, so -1 takes ten bytes, nine ff and
  // one 01. Index -1 asks for the final reward, where steps send their own number.
  EXPECT_EQ(sent.substr(4), "08ffffffffffffffffff01");
  EXPECT_EQ(ProtocDecode("ReceiveBPRewardR", sent), "index: -1\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, (std::vector<std::string>{"领取成功", "Received"}));
  EXPECT_EQ(user().chickenPackKey, 1);
  EXPECT_EQ(pass().FinalRewardReceiveTimes, 1);
  EXPECT_TRUE(events.empty());  // the redraw comes half a second later
  ASSERT_TRUE(FramesUntilEvent("refresh"));
  EXPECT_EQ(Text(last, "n19"), "100 pts, 1 of 2");
  // One of two receives is used, so the row stays open at the same 400 points; the second receive
  // brings it to 3.
  EXPECT_EQ(Page(last, "", "state"), 2);
  EXPECT_EQ(page->mScrollRow, 3);  // after a last receive: row = count of the claim marks

  // Without this the refresh recorded for the first receive would satisfy the second wait before
  // any frame had run.
  events.clear();
  ASSERT_TRUE(Tap(last, "FinalPack"));
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(FramesUntilEvent("refresh"));
  EXPECT_EQ(pass().FinalRewardReceiveTimes, 2);
  EXPECT_EQ(Page(last, "", "state"), 3);
  EXPECT_EQ(user().chickenPackKey, 2);
}

TEST_F(BattlePassTest, CellsShowAmountTintStateAndTemplateAndAnOwnedSkinPaysGems) {
  Pass(5, 160, false, "1,0,0", "");
  UIFormBattlePass* page = PassPage();
  ui::Component* step1 = Row(page, 1);
  ui::Component* step2 = Row(page, 2);
  ui::Component* step3 = Row(page, 3);
  // Received, and the pass line locked without the pass.
  EXPECT_EQ(Page(step1, "CommonItem1", "state"), 2);
  // Cells count differently from rows: 0 locked, 1 receivable, 2 received. On a row, 2 means
  // something is still to be claimed and 3 that all is received.
  EXPECT_EQ(Page(step1, "VipItem1", "state"), 0);
  EXPECT_EQ(Page(step1, "VipItem1", "is_vip"), 1);
  EXPECT_EQ(Page(step1, "CommonItem1", "type"), 0);
  EXPECT_EQ(Text(step1, "CommonItem1.num"), "×100");
  EXPECT_EQ(Child(step1, "CommonItem1.n0")->color(), ui::Color(48, 46, 158, 255));
  // Receivable, equipment tinted by its quality, a key of type 1.
  EXPECT_EQ(Page(step2, "CommonItem1", "state"), 1);
  EXPECT_EQ(Page(step2, "CommonItem1", "type"), 1);
  EXPECT_EQ(Child(step2, "CommonItem1.n0")->color(), UIHelper::GetEquipmentColorByQ(3));
  EXPECT_EQ(Page(step2, "VipItem1", "type"), 1);
  // Skins use the second templates.
  EXPECT_FALSE(Child(step3, "CommonItem1")->visible());
  EXPECT_TRUE(Child(step3, "CommonItem2")->visible());
  EXPECT_TRUE(Child(step3, "VipItem2")->visible());
  EXPECT_EQ(Text(step3, "VipItem2.num"), "×4");

  // The free line's skin owned: gems, num × the skin's gem, the plain template; the table
  // itself is unchanged.
  Player().Skin("cfgId: 5 own: true");
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  EXPECT_TRUE(Child(step3, "CommonItem1")->visible());
  EXPECT_FALSE(Child(step3, "CommonItem2")->visible());
  EXPECT_EQ(Text(step3, "CommonItem1.num"), "×90");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(step3, "CommonItem1.icon"))->url(), "ui://Common/diamond_icon_b");
  EXPECT_EQ(Page(step3, "CommonItem1", "type"), 0);
  // A second redraw must give 90 again. Had the first one written the exchange into the table row,
  // this one would start from changed data.
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  EXPECT_EQ(Text(step3, "CommonItem1.num"), "×90");
  // Index 5 is the row with id 5, because the season 2 row takes index 0.
  EXPECT_EQ(CfgMgr::GetTable<Config::battle_pass>()->records(5).type(), 17);
}

TEST_F(BattlePassTest, TheGuideHandPointsAtTheFirstFreeRewardUntilTheFirstReceive) {
  Pass(5, 60);
  UIFormBattlePass* page = PassPage();
  ASSERT_NE(page->mHand, nullptr);
  ui::Component* step1 = Row(page, 1);
  ui::Node* cell = Child(step1, "CommonItem1");
  // The hand is a child of the row, not of the page, so its position is in the row's coordinates
  // and can be compared with the cell's directly: the cell's corner plus half its size.
  EXPECT_EQ(page->mHand->parent(), step1);
  EXPECT_FLOAT_EQ(page->mHand->x(), cell->x() + cell->width() * 0.5f);
  EXPECT_FLOAT_EQ(page->mHand->y(), cell->y() + cell->height() * 0.5f);
  EXPECT_EQ(page->mScrollRow, 1);  // the first step below the level with a free reward open

  Connect();
  Answer<Msg::ReceiveBPRewardA>("ok: false");
  ASSERT_TRUE(Tap(step1, "CommonItem1"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  // A refusal leaves the hand, the flag and the claim mark as they were, so the same cell can be
  // tapped again below.
  EXPECT_NE(page->mHand, nullptr);
  EXPECT_FALSE(user().hasReceiveBpReward);
  EXPECT_FALSE(pass().ReceiveState[0]);

  Answer<Msg::ReceiveBPRewardA>("ok: true");
  // Cleared so that the list holds this tap alone: first the button's sound, then the reward's.
  sounds.clear();
  ASSERT_TRUE(Tap(step1, "CommonItem1"));
  const auto sent = Sent<Msg::ReceiveBPRewardR>();
  EXPECT_EQ(sent.index(), 1);
  EXPECT_FALSE(sent.isvip());
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(page->mHand, nullptr);
  EXPECT_TRUE(user().hasReceiveBpReward);
  EXPECT_TRUE(pass().ReceiveState[0]);
  EXPECT_EQ(user().gold, 100);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Button_on", "ReceiveBP"}));
  EXPECT_FALSE(Showing<GetBpRewardWindow>());  // gold opens no reward window

  // Redrawn: the level is the scroll row once every step below it is claimed.
  Record<RefreshBpStateEvent>("refresh");
  ASSERT_TRUE(FramesUntilEvent("refresh"));
  EXPECT_EQ(page->mHand, nullptr);
  EXPECT_EQ(Page(step1, "", "state"), 3);
  // Step 1 was the one step below level 2. With it claimed, the scroll row moves from 1 to the
  // level itself.
  EXPECT_EQ(page->mScrollRow, 2);
}

TEST_F(BattlePassTest, AStepRewardWithoutAnIdOrWithNegativeTokensIsNeitherFiledNorShownAndTheStepIsMarked) {
  // Replaces the season from SetUp. The three steps need 50 + 100 + 150 = 300 points, so the 400
  // set below open each of them for a claim.
  Rows<Config::battle_pass>({
      "id: 1 index: 1 is_buy: 0 type: 16 reward_id: 301 num: 1 need_score: 50 season: 1 equipment_q: 3",
      "id: 2 index: 2 is_buy: 0 type: 17 reward_id: 0 num: 3 need_score: 100 season: 1",
      "id: 3 index: 3 is_buy: 0 type: 17 reward_id: 5 num: -2 need_score: 150 season: 1",
      "id: 4 index: 4 is_buy: 2 type: 6 num: 1 need_score: 100 season: 1",
  });
  ExpectError("GetRecordById 0");  // the cell of skin 0 has no skin row to draw
  Pass(5, 400);
  // Set as if a reward had been received before, so the guide hand plays no part here.
  user().hasReceiveBpReward = true;
  Player().Skin("cfgId: 5 token: 1");
  UIFormBattlePass* page = PassPage();
  Connect();
  struct Case {
    const char* answer;
    int step;
    const char* cell;
    const char* line;
  };
  // The temporary vector is bound by the range-for and lives until the loop ends, so the reference
  // to each case stays valid.
  for (const Case& c : std::vector<Case>{
           {"ok: true newEquipment { id: 0 cfgId: 301 quality: 3 }", 1, "CommonItem1",
            "UIFormBattlePass: the equipment reward of step 1 came with id 0; it is not filed"},
           {"ok: true", 2, "CommonItem2", "UIFormBattlePass: the skin reward of step 2 names skin 0; it is not filed"},
           {"ok: true", 3, "CommonItem2",
            "UIFormBattlePass: the skin reward of step 3 gives skin 5 -2 tokens; none are credited"}}) {
    SCOPED_TRACE(c.line);
    Answer<Msg::ReceiveBPRewardA>(c.answer);
    ASSERT_TRUE(Tap(Row(page, c.step), c.cell));
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(log.CountContaining(c.line), 1u);
    EXPECT_FALSE(Showing<GetBpRewardWindow>());
    // Steps count from 1, the claim marks from 0. The mark is set even though the reward was not
    // filed, so the step does not stay open for another claim.
    EXPECT_TRUE(pass().ReceiveState[static_cast<std::size_t>(c.step - 1)]);  // the server granted it
  }
  // Asked with count, because [] on a map would add the very entry whose absence is checked.
  EXPECT_EQ(GameData::AllEquipment().count(0), 0u);
  EXPECT_EQ(GameData::AllSkin().count(0), 0u);
  // Unchanged: crediting the -2 would have made it 1 - 2 = -1.
  EXPECT_EQ(GameData::AllSkin()[5].Token, 1);
}

TEST_F(BattlePassTest, StepRewardsFileEquipmentSkinTokensAndItemsAndOpenTheRewardWindow) {
  Pass(5, 400, true);
  user().hasReceiveBpReward = true;
  Player().Skin("cfgId: 6 token: 1");
  Record<ChangeEquipmentEvent>("equipment");
  Record<ChickenChangeEvent>("chicks");
  UIFormBattlePass* page = PassPage();
  Connect();

  Answer<Msg::ReceiveBPRewardA>("ok: true newEquipment { id: 9001 cfgId: 301 quality: 3 lv: 0 }");
  ASSERT_TRUE(Tap(Row(page, 2), "CommonItem1"));
  EXPECT_EQ(Sent<Msg::ReceiveBPRewardR>().index(), 2);
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_EQ(GameData::AllEquipment().count(9001), 1u);
  EXPECT_EQ(GameData::AllEquipment()[9001].CfgId, 301);
  EXPECT_NE(std::find(events.begin(), events.end(), "equipment"), events.end());
  ASSERT_TRUE(Showing<GetBpRewardWindow>());
  // The pointer form of any_cast gives null when the window holds another type, where the
  // reference form would throw, so the ASSERT can report it.
  const auto* data = std::any_cast<GetBpRewardWindowData>(&WindowMgr::Instance().GetWindow<GetBpRewardWindow>()->mData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Type, 16);
  // For equipment the window gets the id of the piece itself, 9001, not its config id 301; for a
  // skin, below, it gets the skin's config id.
  EXPECT_EQ(data->Id, 9001);
  EXPECT_TRUE(pass().ReceiveState[1]);

  // The pass line's skin tokens.
  Answer<Msg::ReceiveBPRewardA>("ok: true");
  // Each reward window is closed before the next claim, so that a later check for a showing window
  // speaks of the new reward.
  ASSERT_TRUE(CloseWith(WindowMgr::Instance().GetWindow<GetBpRewardWindow>(), "Btn"));
  ASSERT_TRUE(Tap(Row(page, 3), "VipItem2"));
  EXPECT_TRUE(Sent<Msg::ReceiveBPRewardR>().isvip());
  ASSERT_TRUE(UntilUnlocked());
  // The one token from the roster plus the step's four.
  EXPECT_EQ(GameData::AllSkin()[6].Token, 5);
  EXPECT_NE(std::find(events.begin(), events.end(), "chicks"), events.end());
  EXPECT_TRUE(pass().ReceiveVipState[2]);
  // Fetched again: the pointer from the equipment reward belongs to data that the new reward has
  // replaced.
  data = std::any_cast<GetBpRewardWindowData>(&WindowMgr::Instance().GetWindow<GetBpRewardWindow>()->mData);
  EXPECT_EQ(data->Type, 17);
  EXPECT_EQ(data->Id, 6);
  EXPECT_EQ(data->Num, 4);

  // A key: added through the item change, the reward window with its amount.
  ASSERT_TRUE(CloseWith(WindowMgr::Instance().GetWindow<GetBpRewardWindow>(), "Btn"));
  ASSERT_TRUE(Tap(Row(page, 2), "VipItem1"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(user().superChickenPackKey, 2);
  EXPECT_TRUE(Showing<GetBpRewardWindow>());

  // Equipment without newEquipment: nothing filed, no window, the claim still marked.
  ASSERT_TRUE(CloseWith(WindowMgr::Instance().GetWindow<GetBpRewardWindow>(), "Btn"));
  // Step 2's free reward was claimed above, so the state is written anew to open it again. The
  // answer in force is the plain "ok: true", which carries no newEquipment.
  Pass(5, 400, true);
  page = PassPage();
  const std::size_t pieces = GameData::AllEquipment().size();
  ASSERT_TRUE(Tap(Row(page, 2), "CommonItem1"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(GameData::AllEquipment().size(), pieces);
  EXPECT_FALSE(Showing<GetBpRewardWindow>());
  EXPECT_TRUE(log.Contains("the equipment reward of step 2 came without newEquipment"));
}

TEST_F(BattlePassTest, AReceivedRewardIsRedrawnAtOnceAndASecondTapSendsNothing) {
  user().hasReceiveBpReward = true;
  Connect();
  Answer<Msg::ReceiveBPRewardA>("ok: true");
  Record<RefreshBpStateEvent>("refresh");
  struct Case {
    const char* what;
    std::function<void()> pass;
    int row;
    const char* control;  // tapped
    const char* cell;     // its state redrawn ("": the row's)
    int received;         // the cell's state once received
    std::function<int()> granted;
    int gain;  // of `granted` by one receive
  };
  // The states are set by functions because both cases share one pass state: each must be written
  // just before its page is opened, or the last would overwrite the first.
  const std::vector<Case> cases{
      {"a step's free gold", [this] { Pass(5, 400, true); }, 1, "CommonItem1", "CommonItem1", 2,
       [this] { return static_cast<int>(user().gold); }, 100},
      {"the final reward's last time", [this] { Pass(29, 400, true, "1,1,1", "1,1,1", 1); }, 4, "FinalPack", "", 3,
       [this] { return pass().FinalRewardReceiveTimes; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.pass();
    // Reset before `before` is read, so the gold case runs from 0 to 100.
    user().gold = 0;
    UIFormBattlePass* page = PassPage();
    ui::Component* row = Row(page, c.row);
    const int before = c.granted();
    ASSERT_TRUE(Tap(row, c.control));
    Sent<Msg::ReceiveBPRewardR>();
    ASSERT_TRUE(UntilUnlocked());
    EXPECT_EQ(c.granted(), before + c.gain);
    events.clear();
    // Before the refresh half a second later: drawn received, and a second tap sends nothing.
    EXPECT_EQ(Page(row, c.cell, "state"), c.received);
    ASSERT_TRUE(Tap(row, c.control));
    // The prepared answer would grant again, so a second request would bring the gold to 200. No
    // modal wait now, and the same amount after the refresh, show that the tap was ignored.
    EXPECT_FALSE(root()->modalWaiting());
    ASSERT_TRUE(FramesUntilEvent("refresh"));
    Frame(10);
    EXPECT_EQ(c.granted(), before + c.gain);
  }
}

TEST_F(BattlePassTest, AScorePurchaseAsksAfterThePromptAndAppliesOnlyANewTotal) {
  Pass(5, 160);  // level 3, 10 of 150
  Record<RefreshBpStateEvent>("refresh");
  UIFormBattlePass* page = PassPage();
  ASSERT_TRUE(Tap(Row(page, 1), "n14"));
  auto* prompt = WindowMgr::Instance().GetWindow<PromptWindow>();
  ASSERT_TRUE(prompt && prompt->isShowing());
  // Level 3 has 10 of its 150 points; the missing 140 at 2 gems each cost 280. The price follows
  // the current level, although the button tapped is on step 1's row.
  EXPECT_EQ(Text(prompt->contentPane(), "content"), "Buy for 280?");
  Frame(10);
  ASSERT_TRUE(Tap(prompt->contentPane(), "OkBtn"));
  EXPECT_EQ(toasts, std::vector<std::string>{"Not enough gems"});
  EXPECT_TRUE(root()->touchable());

  Connect();
  Player().Gems(500);
  // The answer carries totals, not differences: 300 is the new score and 220 = 500 - 280 the gems
  // left.
  Answer<Msg::BuyBPScoreA>("curScore: 300 curGem: 220");
  toasts.clear();
  BuyScore(page, 2);
  const std::string sent = SentHex<Msg::BuyBPScoreR>();
  // Field 1 with the value 3: the index is the current level, not the row 2 that was tapped.
  EXPECT_EQ(sent.substr(4), "0803");
  EXPECT_EQ(ProtocDecode("BuyBPScoreR", sent), "index: 3\n");
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(pass().TotalScore, 300);
  // 300 is exactly 50 + 100 + 150, so the three steps are paid and the level is 4, the final
  // reward.
  EXPECT_EQ(pass().CurLv, 4);
  EXPECT_EQ(user().gem, 220);
  EXPECT_NE(std::find(events.begin(), events.end(), "refresh"), events.end());
  EXPECT_TRUE(toasts.empty());

  // Above the score within the level but not above the total: refused, nothing applied.
  Answer<Msg::BuyBPScoreA>("curScore: 200 curGem: 0");
  events.clear();
  BuyScore(page, 2);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(toasts, std::vector<std::string>{"Try again"});
  EXPECT_EQ(pass().TotalScore, 300);
  EXPECT_EQ(user().gem, 220);
  EXPECT_TRUE(events.empty());

  // No answer: nothing applied, unlocked.
  DropLink<Msg::BuyBPScoreR>();
  BuyScore(page, 2);
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(pass().TotalScore, 300);
  EXPECT_EQ(user().gem, 220);
}

TEST_F(BattlePassTest, BadInputIsLoggedAndDrawnWithoutACrash) {
  // No pass state: the header only, logged once.
  UIFormBattlePass* page = PassPage();
  // Opened before any Pass call, so there is no state to draw steps from. The page draws again on
  // the event below, yet the line may stand in the log once.
  EXPECT_EQ(page->mList->numItems(), 1);
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  EXPECT_EQ(log.CountContaining("no battle-pass state; only the header shows"), 1u);

  // A season without rows.
  Player().Pass("season: 7 seasonEndTime: 100");
  ExpectError("BpLvCom: the battle pass has no maximum score");
  MainContainer::Instance().Bus().Publish<RefreshBpStateEvent>();
  EXPECT_EQ(page->mList->numItems(), 1);
  EXPECT_TRUE(log.Contains("no battle_pass rows of season 7"));

  // Steps out of order, a line missing, and an owned skin without its skin row.
  Rows<Config::battle_pass>({
      "id: 1 index: 2 is_buy: 0 type: 1 num: 5 need_score: 50 season: 1",
      "id: 2 index: 1 is_buy: 0 type: 17 reward_id: 77 num: 1 need_score: 50 season: 1",
      "id: 3 index: 3 is_buy: 1 type: 2 num: 1 season: 1",
      "id: 4 index: 4 is_buy: 2 type: 6 num: 1 need_score: 10 season: 1",
  });
  ExpectError("GetRecordById 77 = null");
  Player().Skin("cfgId: 77 own: true");
  Pass(5, 200, true);
  // One mark for several steps: drawing the later steps must cope with a list shorter than the
  // season.
  pass().ReceiveState.resize(1);
  pass().ReceiveVipState.resize(1);
  page = PassPage();
  EXPECT_TRUE(log.Contains("comes before step 1"));
  EXPECT_TRUE(log.Contains("the owned skin 77 has no skin row"));
  EXPECT_TRUE(log.Contains("comes before step 2"));
  EXPECT_TRUE(log.Contains("step 1 has no pass reward"));
  EXPECT_TRUE(log.Contains("step 2 has no free reward"));
  // Owned skins normally turn into gems in the plain template. Skin 77 has no skin row and so no
  // gem price, and it stays a skin in the second template.
  EXPECT_TRUE(Child(Row(page, 1), "CommonItem2")->visible());
  // The header, two steps and the final reward.
  ASSERT_EQ(page->mList->numItems(), 4);

  // A claim of a step past the claim marks, and skin tokens of a skin the roster lacks.
  Rows<Config::battle_pass>({
      "id: 1 index: 1 is_buy: 0 type: 1 num: 5 need_score: 50 season: 1",
      "id: 2 index: 1 is_buy: 1 type: 17 reward_id: 88 num: 2 season: 1",
      "id: 3 index: 2 is_buy: 0 type: 1 num: 5 need_score: 50 season: 1",
      "id: 4 index: 2 is_buy: 1 type: 2 num: 1 season: 1",
      "id: 5 index: 3 is_buy: 2 type: 6 num: 1 need_score: 10 season: 1",
  });
  Pass(5, 200, true);
  pass().ReceiveState.resize(1);
  user().hasReceiveBpReward = true;
  page = PassPage();
  Connect();
  Answer<Msg::ReceiveBPRewardA>("ok: true");
  ASSERT_TRUE(Tap(Row(page, 2), "CommonItem1"));
  ASSERT_TRUE(UntilUnlocked());
  // The claim succeeds on the server, but the list was cut to one mark and step 2 would need the
  // second, so the miss is logged.
  EXPECT_TRUE(log.Contains("no claim mark for step 2"));
  ExpectError("GetRecordById 88 = null");  // the reward window finds no skin row
  ASSERT_TRUE(Tap(Row(page, 1), "VipItem2"));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_TRUE(log.Contains("skin 88 is not in the roster"));
  // The roster had no entry for skin 88, so the step's two tokens are filed in a new one and the
  // total is exactly 2.
  EXPECT_EQ(GameData::AllSkin()[88].Token, 2);
}

}  // namespace
}  // namespace XGame::testing
