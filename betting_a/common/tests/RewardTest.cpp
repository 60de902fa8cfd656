// The payout of a round: losing chips leave, winnings arrive, winners are paid, the viewer's
// pop-up, the countdown.
#include <limits>

#include "betting_a/common/tests/RewardFixture.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using fa::CardReward;

// Plays payout phases on simulated time and checks where chips fly, when they start, who owns them
// and what the table shows meanwhile. A test usually lays chips in phase 1, enters phase 3 with
// the milliseconds left and a payout, then runs frames. The fixture's `flights` list gives the
// start times, and TeenPattiRewardTest::Run notes when the pop-up and the countdown appear. Chips
// brought in as winnings follow the laid ones in the area's list, so an index tells which is
// which.
fa::PhaseData Payout(int32_t winner) {
  fa::PhaseData d;
  d.prizePos.values = {winner};
  d.prizePos.present = true;
  // A total above 0 makes this a round with winners; the test of a round without any sets it to 0.
  d.totalReward = 1000;
  return d;
}

// What happened when, over a run of frames.
struct Timeline {
  // Points on the clock of Now(), where -1 means not seen during the run.
  double popupShown = -1, popupHidden = -1, countdown = -1;
};

class TeenPattiRewardTest : public RewardTest {
 protected:
  // Steps one frame at a time, so a recorded moment is exact to about `dt`; each is noted once, at
  // its first sighting.
  Timeline Run(double seconds, double dt = 0.02) {
    Timeline t;
    for (double s = 0; s < seconds; s += dt) {
      engine::test::RunFrames(1, dt);
      if (t.popupShown < 0 && Popup()) t.popupShown = Now();
      // Hiding counts only after showing, or the first frame without a pop-up would be taken for
      // its end.
      if (t.popupShown >= 0 && t.popupHidden < 0 && !Popup()) t.popupHidden = Now();
      // The panel n45 also carries the bet phase's text, so a test that returns to phase 1 checks
      // the text instead of this time.
      if (t.countdown < 0 && view->Get("n45")->visible()) t.countdown = Now();
    }
    return t;
  }
};

TEST_F(TeenPattiRewardTest, APayoutRunsItsStepsInOrderAndPaysEveryOwner) {
  Phase(1, 10000);
  // Gives p1 an entry beside the table, which is where p1's chips fly to.
  Top5({{"p1", 0, 0, "", "Pia"}});
  auto lost = Lay(100, 1, "");
  auto lostMine = Lay(10, 3, "me");
  auto stake = Lay(100, 2, "me");
  auto theirs = Lay(10, 2, "p1");
  auto other = Lay(50, 2, "");
  Phase(2, 5000);
  fa::PhaseData pay = Payout(2);
  pay.top5Rewards.list = {{"p1", 10, 30, "", "Pia"}};
  pay.myReward = fa::MyRewardInfo{100, 300};
  pay.addSilverCoin = 60;
  pay.otherReward = 400;
  // Forgets earlier sounds, so the list begins with this payout's flights.
  flights.clear();
  const double start = Now();
  Phase(3, 12000, pay);
  EXPECT_EQ(reward().status, CardReward::GAME);
  EXPECT_TRUE(reward()._playing);

  // The losing areas' chips leave at once for above the table's centre.
  engine::test::RunFrames(2, 0.02);
  ASSERT_EQ(Drops().size(), 2u);
  EXPECT_TRUE(lost->visible());
  engine::test::RunFrames(30, 0.02);
  EXPECT_FALSE(lost->visible());
  EXPECT_EQ(lost->xy(), CentredOn(*lost, {400, -100}));
  EXPECT_EQ(lostMine->xy(), CentredOn(*lostMine, {400, -100}));
  EXPECT_TRUE(stake->visible());  // the winning area stays

  const Timeline t = Run(8.5);
  // Half a second later the winnings arrive: 30 - 10 for p1 (two 10s), 300 - 100 for the
  // viewer (two 100s), nothing for the others (60 - 200 is below 0), a step of 0.1 s.
  auto drops = Drops(start + 0.7);
  ASSERT_GE(drops.size(), 4u);
  // The losing flight of 0.6 s and a pause of 0.5 s.
  EXPECT_NEAR(drops[0].at - start, 1.1, 0.1);
  EXPECT_EQ(drops[0].delay, 0);
  // The first chip flies alone and the next three go together one step later.
  EXPECT_FLOAT_EQ(drops[3].delay, 0.1f);
  // Three laid chips and four brought ones: indexes 3 and 4 are p1's, 5 and 6 the viewer's.
  ASSERT_EQ(bet().bets[2].size(), 7u);
  auto& pile = bet().bets[2];
  EXPECT_EQ(pile[3]->cost, 10);
  EXPECT_EQ(pile[3]->uid, "p1");
  EXPECT_EQ(pile[5]->cost, 100);
  EXPECT_EQ(pile[5]->uid, "me");
  // Half a second after the last has landed, the area's chips go to their owners.
  ASSERT_EQ(drops.size(), 4u + 7u);
  // 1.1 s, the last chip's delay of 0.1, its flight of 0.6 and a pause of 0.5 make 2.3.
  EXPECT_NEAR(drops[4].at - start, 2.3, 0.15);  // plus a frame at each hand-over
  EXPECT_EQ(Amount(Entry("p1")), "+30");
  EXPECT_TRUE(AmountShown(Entry("p1")));
  EXPECT_EQ(theirs->xy(), CentredOn(*theirs, bet().GetVector2ByUid("p1")));
  EXPECT_EQ(pile[4]->xy(), CentredOn(*pile[4], bet().GetVector2ByUid("p1")));
  EXPECT_EQ(stake->xy(), CentredOn(*stake, {400, 750}));  // the viewer's leave through the bottom
  EXPECT_EQ(pile[6]->xy(), CentredOn(*pile[6], {400, 750}));
  EXPECT_EQ(Amount(Players()), "+100");  // 400 less the viewer's 300
  EXPECT_TRUE(AmountShown(Players()));
  EXPECT_EQ(other->xy(), CentredOn(*other, bet().GetVector2ByUid("")));
  for (auto& chip : pile) EXPECT_FALSE(chip->visible());
  // The pop-up 2 s after the dealing began, for 3 s, then the countdown.
  EXPECT_NEAR(t.popupShown - drops[4].at, 2.0, 0.1);
  EXPECT_NEAR(t.popupHidden - t.popupShown, 3.0, 0.1);
  EXPECT_NEAR(t.countdown, t.popupHidden, 0.05);
  // About 9.14 s of the 12 have run, and the 2.86 left are rounded up.
  EXPECT_EQ(Text(fa::Field<ui::Node>(view->Get("n45"), "n46")), "Wait 3s");
}

TEST_F(TeenPattiRewardTest, WithThreeSecondsOrLessOnlyTheCountdownShows) {
  Phase(1, 10000);
  auto chip = Lay(100, 1, "");
  // Exactly 3000 ms gives the countdown alone; the 3001 further down already plays the full
  // sequence.
  Phase(3, 3000, Payout(2));
  EXPECT_EQ(reward().status, CardReward::WAITING);
  EXPECT_TRUE(view->Get("n45")->visible());
  EXPECT_EQ(Text(fa::Field<ui::Node>(view->Get("n45"), "n46")), "Wait 3s");
  engine::test::RunFrames(10, 0.1);
  EXPECT_TRUE(Drops().empty());
  EXPECT_TRUE(chip->visible());
  EXPECT_EQ(Text(fa::Field<ui::Node>(view->Get("n45"), "n46")), "Wait 2s");
  Phase(3, 1000, Payout(2));  // a later answer starts nothing again
  // Each start writes one status line, so counting the lines reveals a second start that the
  // status value would not show. The search text must match the log's spacing.
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](auto& l) { return l.text.find("[CardReward]   status") != std::string::npos; }),
            1);
  // The bet phase in between is what allows the next payout to start.
  Phase(1, 10000);
  Lay(100, 1, "");
  Phase(3, 3001, Payout(2));
  EXPECT_EQ(reward().status, CardReward::GAME);
}

TEST_F(TeenPattiRewardTest, TheCountdownRoundsUpTheSecondsLeft) {
  // 2.001 s rounds up to 3.
  Phase(3, 2001);
  auto* label = fa::Field<ui::Node>(view->Get("n45"), "n46");
  EXPECT_EQ(Text(label), "Wait 3s");
  data().phaseNextTS = fa::UseServerTime::serverTime(*game) + 1000;
  reward().InitTime();
  EXPECT_EQ(Text(label), "Wait 1s");
  // A moment already past shows 0 and not a negative number.
  data().phaseNextTS = fa::UseServerTime::serverTime(*game) - 500;
  engine::test::RunFrames(2);  // rewritten every frame
  EXPECT_EQ(Text(label), "Wait 0s");
  // A phase change stops it.
  Phase(1, 10000);
  Phase(2, 5000);
  engine::test::RunFrames(2);
  // Still the bet phase's text: the payout countdown no longer writes over it.
  EXPECT_EQ(Text(label), "Bet 10s");
}

TEST_F(TeenPattiRewardTest, AnAmountIsSplitGreedilyIntoPooledChips) {
  // The split takes its area from the stored phase data, so that must be set before the call; the
  // chips then carry pos 2.
  reward()._phaseData = Payout(2);
  bet().SetPrices({10, 100});
  auto chips = reward().GetBetsBySiliveCoin(372.5, "", "u");
  std::vector<int32_t> costs;
  for (auto& c : chips) {
    costs.push_back(c->cost);
    EXPECT_EQ(c->uid, "u");
    EXPECT_EQ(c->pos, 2);
  }
  // Largest price first: 372.5 is three 100s and seven 10s, and the 2.5 below the smallest price
  // is dropped.
  EXPECT_EQ(costs, (std::vector<int32_t>{100, 100, 100, 10, 10, 10, 10, 10, 10, 10}));
  EXPECT_EQ(bet().bets[2].size(), 10u);
  bet().SetPrices({10, 50, 100});
  costs.clear();
  for (auto& c : reward().GetBetsBySiliveCoin(275, "", "")) costs.push_back(c->cost);
  EXPECT_EQ(costs, (std::vector<int32_t>{100, 100, 50, 10, 10}));
  EXPECT_TRUE(reward().GetBetsBySiliveCoin(5, "", "").empty());
  EXPECT_TRUE(reward().GetBetsBySiliveCoin(0, "", "").empty());
  EXPECT_TRUE(reward().GetBetsBySiliveCoin(-20, "", "").empty());
  // The ten chips of the first split and the five of the second; amounts too small for a chip
  // added none.
  EXPECT_EQ(bet().betPools.size(), 15u);
  chips[0]->RemoveFromParent();
  auto again = reward().GetBetsBySiliveCoin(10, "", "x");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], chips[0]);  // a chip off the table is taken again
  EXPECT_EQ(bet().betPools.size(), 15u);
  EXPECT_EQ(reward().GetSilverByBets({chips[1], chips[4]}), 110);
  EXPECT_EQ(reward().GetSilverByBets({}), 0);
}

// A huge amount draws no more than the cap, and the drawn chips still add up to the amount.
TEST_F(TeenPattiRewardTest, AnAmountPastTheChipCapIsCarriedByItsLastChip) {
  reward()._phaseData = Payout(2);
  bet().SetPrices({10, 100});
  auto chips = reward().GetBetsBySiliveCoin(1e6 + 35, "", "u");
  ASSERT_EQ(chips.size(), fa::CardBet::kMaxChipsPerAmount);
  // The 5 below the smallest price is dropped. The first chip is still worth 100, so the rest of
  // the sum sits at the end of the list.
  EXPECT_EQ(reward().GetSilverByBets(chips), 1000030);
  EXPECT_EQ(reward().GetSilverByBets({chips.front()}), 100);
  auto few = reward().GetBetsBySiliveCoin(120, "", "v");
  EXPECT_EQ(reward().GetSilverByBets(few), 120);  // below the cap nothing is carried
}

// Payout amounts at the ends of their ranges: the differences taken of them (a win less its
// stake, the others' share less the viewer's) stay in range, the chips drawn stay within the cap,
// and the payout runs to its countdown.
TEST_F(TeenPattiRewardTest, PayoutAmountsAtTheEndsOfTheirRangesStillEndInTheCountdown) {
  // Wins are 64 bits wide and stakes 32, so the top win less the lowest stake would pass the
  // 64-bit range if simply subtracted.
  constexpr int64_t kTop = std::numeric_limits<int64_t>::max(), kBottom = std::numeric_limits<int64_t>::min();
  constexpr int32_t kTop32 = std::numeric_limits<int32_t>::max(), kBottom32 = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    fa::TopRewardInfo top5;
    fa::MyRewardInfo mine;
    int32_t addSilverCoin, otherReward;
    const char* players;  // the "players" entry's amount
  };
  const std::vector<Case> cases = {
      {"the top win with a stake below 0", {"p1", kBottom32, kTop, "", "Pia"}, {kBottom32, kTop}, kBottom32, kBottom32, "+0"},
      {"the bottom win with the top stake", {"p1", kTop32, kBottom, "", "Pia"}, {kTop32, kBottom}, kTop32, kTop32,
       "+2.15B"},
      {"a win below 0 and the top share", {"p1", 10, -20, "", "Pia"}, {10, -20}, kBottom32, kTop32, "+2.15B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phase(1, 10000);
    Top5({{"p1", 0, 0, "", "Pia"}});
    Lay(100, 2, "me");
    Lay(10, 2, "p1");
    Lay(50, 2, "");
    fa::PhaseData pay = Payout(2);
    pay.top5Rewards.list = {c.top5};
    pay.myReward = c.mine;
    pay.addSilverCoin = c.addSilverCoin;
    pay.otherReward = c.otherReward;
    Phase(3, 12000, pay);
    const Timeline t = Run(10);
    EXPECT_GE(t.countdown, 0);
    // Three laid chips, and at most one capped group each for p1, the viewer and the others.
    EXPECT_LE(bet().bets[2].size(), 3 + 3 * fa::CardBet::kMaxChipsPerAmount);
    EXPECT_EQ(Amount(Players()), c.players);
  }
}

TEST_F(TeenPattiRewardTest, ChipsFlyInGroupsOfThreeAStepApart) {
  for (size_t n : {11u, 10u}) {
    flights.clear();
    CardReward::Chips chips;
    for (size_t i = 0; i < n; ++i) chips.push_back(Lay(10, 1, ""));
    bool done = false;
    reward().PlayBet(chips, {100, 100}, [&] { done = true; }, 1);
    engine::test::RunFrames(30, 0.05);
    EXPECT_TRUE(done);
    auto drops = Drops();
    ASSERT_EQ(drops.size(), n);
    // Up to ten chips the step is 0.1 s; eleven chips use 1/11 s.
    const float step = n == 11 ? 1.0f / 11 : 0.1f;
    // Whole-number division groups the chips: index 0 gives 0, indexes 1 to 3 give 1, 4 to 6 give
    // 2. The eleventh chip therefore waits 4/11 s.
    for (size_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(drops[i].delay, static_cast<float>((i + 2) / 3) * step) << n << " " << i;
    EXPECT_EQ(chips[0]->xy(), CentredOn(*chips[0], {100, 100}));
  }
  bool done = false;
  reward().PlayBet({}, {0, 0}, [&] { done = true; }, 1);
  // The callback has run before PlayBet returns, so a step without chips cannot hold up the steps
  // after it.
  EXPECT_TRUE(done);  // nothing to fly: at once
}

TEST_F(TeenPattiRewardTest, WhenNobodyWonATipFollowsTheLosingChips) {
  Phase(1, 10000);
  auto chip = Lay(100, 1, "");
  fa::PhaseData pay = Payout(2);
  pay.totalReward = 0;
  Phase(3, 10000, pay);
  const double start = Now();
  double tip = -1;
  for (int i = 0; i < 100 && tip < 0; ++i) {
    engine::test::RunFrames(1, 0.02);
    if (TipsShown() > 0) tip = Now();
  }
  // Again 0.6 s of flight and a pause of 0.5 s; the loop gives up after 2 s.
  EXPECT_NEAR(tip - start, 1.1, 0.1);
  EXPECT_FALSE(chip->visible());
  EXPECT_TRUE(view->Get("n45")->visible());  // the countdown at once: no win for the viewer
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(TeenPattiRewardTest, AViewerAmongTheTopFiveGetsNoSeparateChipsAndTheOthersKeepTheirAmount) {
  Phase(1, 10000);
  Top5({{"me", 0, 0, "", "Me"}, {"p1", 0, 0, "", "Pia"}});
  auto stake = Lay(100, 2, "me");
  auto other = Lay(10, 2, "");
  fa::PhaseData pay = Payout(2);
  pay.top5Rewards.list = {{"me", 100, 300, "", "Me"}, {"p1", 10, 20, "", "Pia"}};
  pay.myReward = fa::MyRewardInfo{100, 300};
  pay.addSilverCoin = 10;
  pay.otherReward = 40;
  Phase(3, 12000, pay);
  engine::test::RunFrames(200, 0.02);
  auto& pile = bet().bets[2];
  std::vector<std::pair<int32_t, std::string>> brought;
  for (size_t i = 2; i < pile.size(); ++i) brought.emplace_back(pile[i]->cost, pile[i]->uid);
  // The viewer's gain of 200 comes once, through the top-5 list. It is not taken off the others'
  // 10 either, which would otherwise fall below 0 and bring no chip.
  EXPECT_EQ(brought, (std::vector<std::pair<int32_t, std::string>>{{100, "me"}, {100, "me"}, {10, "p1"}, {10, ""}}));
  EXPECT_EQ(stake->xy(), CentredOn(*stake, {400, 750}));
  EXPECT_EQ(pile[2]->xy(), CentredOn(*pile[2], {400, 750}));
  EXPECT_EQ(Amount(Entry("me")), "");  // the viewer's entry is not paid to
  // The others' 40 is shown in full, without the viewer's 300 taken off.
  EXPECT_EQ(Amount(Players()), "+40");
  EXPECT_EQ(other->xy(), CentredOn(*other, bet().GetVector2ByUid("")));
}

TEST_F(TeenPattiRewardTest, WhenTheOthersWonNothingTheirChipsGoToTheViewerOrShowTheirOwnValue) {
  struct Case {
    bool viewerStake;
    const char* shown;  // on the "players" entry, or "" when it stays hidden
  };
  // In the first case 200 - 200 leaves the others nothing, so their chips go to the viewer and no
  // amount shows. In the second there is no viewer's win, and the entry shows the chips' own
  // worth, 50 + 10. The owner "x" has no entry in the list and is treated like the others.
  for (Case c : {Case{true, ""}, Case{false, "+60"}}) {
    Phase(1, 10000);
    if (c.viewerStake) Lay(100, 2, "me");
    auto other = Lay(50, 2, "");
    auto stranger = Lay(10, 2, "x");
    fa::PhaseData pay = Payout(2);
    if (c.viewerStake) pay.myReward = fa::MyRewardInfo{100, 200};
    pay.otherReward = c.viewerStake ? 200 : 0;  // nothing left for the others
    Phase(3, 12000, pay);
    engine::test::RunFrames(200, 0.02);
    const glm::vec2 to = c.viewerStake ? glm::vec2(400, 750) : bet().GetVector2ByUid("");
    EXPECT_EQ(other->xy(), CentredOn(*other, to)) << c.viewerStake;
    EXPECT_EQ(stranger->xy(), CentredOn(*stranger, to)) << c.viewerStake;
    EXPECT_EQ(AmountShown(Players()), *c.shown != 0) << c.viewerStake;
    if (*c.shown) {
      EXPECT_EQ(Amount(Players()), c.shown);
    }
  }
}

TEST_F(TeenPattiRewardTest, ABetOrRevealPhaseClearsTheSequenceFlagAPayoutPhaseKeepsIt) {
  for (int32_t next : {1, 2}) {
    Phase(3, 2000);
    ASSERT_TRUE(reward()._playing);
    Phase(next, 5000);
    EXPECT_FALSE(reward()._playing) << next;
  }
  // With the flag already set, entering phase 3 starts no sequence, so the status lines stay at
  // the two from the loop.
  reward()._playing = true;  // a sequence of the coming payout phase has begun
  Phase(3, 2000);
  EXPECT_TRUE(reward()._playing);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](auto& l) { return l.text.find("[CardReward]   status") != std::string::npos; }),
            2);
}

TEST_F(TeenPattiRewardTest, NoChipsOnTheWinningAreaStillShowTheViewersWinAndTheCountdown) {
  struct Case {
    bool losingChip;  // else an empty table, as for a viewer who joined late
    double popupAfter;
  };
  for (Case c : {Case{true, 1.6}, Case{false, 1.0}}) {  // the flight of 0.6 s, and two pauses of 0.5 s
    Phase(1, 10000);
    if (c.losingChip) Lay(100, 1, "me");
    fa::PhaseData pay = Payout(2);
    pay.myReward = fa::MyRewardInfo{0, 50};
    const double start = Now();
    Phase(3, 12000, pay);
    const Timeline t = Run(6);
    EXPECT_NEAR(t.popupShown - start, c.popupAfter, 0.1) << c.losingChip;
    EXPECT_NEAR(t.countdown - t.popupShown, 3.0, 0.1) << c.losingChip;
    // Asks with count() because reading bets[2] would itself create the entry.
    EXPECT_EQ(bet().bets.count(2), 0u);
  }
}

TEST_F(TeenPattiRewardTest, TheViewersPopupShowsThePlainAmountThenAsksForTheWinSoundAndTheBalance) {
  std::vector<std::string> order;
  game->events().bind(fa::GameEvent::UPDATE_HUD_DIAMOND, this,
                      {ui::HandlerKey(this, "order hud"), [&](const void*, const std::any&) { order.push_back("hud"); }});
  game->events().bind(fa::GameEvent::PLAY_BET_AUDIO, this,
                      {ui::HandlerKey(this, "order sound"), [&](const void*, const std::any& a) {
                         order.push_back(std::any_cast<const fa::PLAY_BET_AUDIO&>(a).musicName);
                       }});
  fa::PhaseData d;
  d.myReward = fa::MyRewardInfo{0, 1234567};
  auto pop = std::make_shared<fa::MyRewardPop>(*game, d);
  pop->Show();
  EXPECT_EQ(pop->parent(), ui::Root::Instance());
  EXPECT_EQ(pop->backdrop(), nullptr);
  // The full number, not the shortened form used on the table's entries.
  EXPECT_EQ(fa::Path<ui::TextField>(pop->contentPane(), {"n0", "n3"})->text(), "1234567");
  // Showing alone asks for nothing; the sound and then the balance follow during the frames below.
  EXPECT_TRUE(order.empty());
  engine::test::RunFrames(20, 0.05);
  EXPECT_EQ(order, (std::vector<std::string>{"score2", "hud"}));
  pop->Hide();
  EXPECT_EQ(pop->parent(), nullptr);
  d.myReward->silverCoin = 0;
  auto none = std::make_shared<fa::MyRewardPop>(*game, d);
  none->Show();
  EXPECT_EQ(fa::Path<ui::TextField>(none->contentPane(), {"n0", "n3"})->text(), "0");
}

TEST_F(TeenPattiRewardTest, OnePayoutPerPhaseAReshownTableStartsAnotherAndTheTaskButtonIsRefreshed) {
  // The table's own task request must have reached the server before counting.
  ASSERT_TRUE(RunUntil([&] { return Requests("user/getTaskInfo") == 1; }));
  Phase(1, 10000);
  // The bet phase may have asked as well, so the payout's request is counted from here.
  const int before = Requests("user/getTaskInfo");
  Phase(3, 2000);
  ASSERT_TRUE(RunUntil([&] { return Requests("user/getTaskInfo") == before + 1; }));
  Phase(3, 1900);
  auto statuses = [&] {
    return std::count_if(log.lines.begin(), log.lines.end(),
                         [](auto& l) { return l.text.find("[CardReward]   status") != std::string::npos; });
  };
  EXPECT_EQ(statuses(), 1);
  // Init lets the same phase start a payout again, which the answer at 1900 ms did not.
  reward().Init(*view);  // the table shown again
  Phase(3, 1800);
  EXPECT_EQ(statuses(), 2);
}

TEST_F(TeenPattiRewardTest, ABetPhaseDuringTheDealingStopsNothingButTheCountdown) {
  Phase(1, 10000);
  auto stake = Lay(100, 2, "me");
  fa::PhaseData pay = Payout(2);
  pay.myReward = fa::MyRewardInfo{100, 200};
  Phase(3, 12000, pay);
  engine::test::RunFrames(90, 0.02);  // the dealing has begun
  Phase(1, 10000);
  EXPECT_TRUE(bet().bets.empty());
  const Timeline t = Run(6);
  EXPECT_GT(t.popupShown, 0);
  EXPECT_NEAR(t.popupHidden - t.popupShown, 3.0, 0.1);
  // Six of the bet phase's ten seconds have gone.
  EXPECT_EQ(Text(fa::Field<ui::Node>(view->Get("n45"), "n46")), "Bet 4s");  // no reward countdown
  // A pop-up still up when the bet phase begins goes at once.
  Phase(3, 12000, pay);
  // The bet phase cleared the table, so this payout has no chips to move and its pop-up comes
  // after about 1 s, well inside the run.
  Run(2);
  ASSERT_NE(Popup(), nullptr);
  Phase(1, 10000);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(reward().myReward, nullptr);
}

class DiceRewardTest : public RewardTest {
 protected:
  DiceRewardTest() : RewardTest(fa::GameKind::Dice) {}
};

TEST_F(DiceRewardTest, DicePaysTheSameWayAndCountsDownWithItsSecondsField) {
  Phase(1, 10000);
  Top5({{"p1", 0, 0, "", "Pia"}});
  auto lost = Lay(10, 3, "");
  auto stake = Lay(100, 1, "me");
  fa::PhaseData pay = Payout(1);
  pay.top5Rewards.list = {{"p1", 0, 50, "", "Pia"}};
  pay.myReward = fa::MyRewardInfo{100, 200};
  pay.addSilverCoin = 150;
  pay.otherReward = 300;
  Phase(3, 12000, pay);
  engine::test::RunFrames(200, 0.02);
  std::vector<std::pair<int32_t, std::string>> brought;
  for (auto& c : bet().bets[1]) brought.emplace_back(c->cost, c->uid);
  // The laid 100, then 50 - 0 for p1, 200 - 100 for the viewer and 150 - 100 for the others.
  EXPECT_EQ(brought, (std::vector<std::pair<int32_t, std::string>>{{100, "me"}, {50, "p1"}, {100, "me"}, {50, ""}}));
  EXPECT_EQ(lost->xy(), CentredOn(*lost, {400, -100}));
  EXPECT_EQ(Amount(Entry("p1")), "+50");
  EXPECT_EQ(Amount(Players()), "+100");
  EXPECT_EQ(bet().bets[1][3]->xy(), CentredOn(*bet().bets[1][3], bet().GetVector2ByUid("")));
  engine::test::RunFrames(200, 0.02);
  auto* panel = view->Get("n45");
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(Text(fa::Field<ui::Node>(panel, "n46")), "Wait ");
  // Eight of the twelve seconds have run. Dice keeps the number in a field of its own, so the
  // label beside it has no figure.
  EXPECT_EQ(Text(fa::Path<ui::Node>(panel, {"n53", "n55"})), "4");
}

TEST_F(DiceRewardTest, DiceStopsItsStepsWhenTheTableIsGone) {
  Phase(1, 10000);
  Lay(100, 1, "me");
  Lay(10, 2, "");
  fa::PhaseData pay = Payout(1);
  pay.myReward = fa::MyRewardInfo{100, 200};
  Phase(3, 12000, pay);
  // 0.3 s into a flight of 0.6 s, so the table goes before the winnings are due.
  engine::test::RunFrames(15, 0.02);  // the losing chip is still on its way
  view->RemoveFromParent();
  engine::test::RunFrames(300, 0.02);
  EXPECT_EQ(bet().bets[1].size(), 1u);  // none brought
  EXPECT_EQ(Popup(), nullptr);
  // Gone once the dealing has begun: the viewer's pop-up still follows, the countdown not.
  ui::Root::Instance()->AddChild(view);
  Phase(1, 10000);
  Lay(100, 1, "me");
  Phase(3, 12000, pay);
  // This log line marks the start of the dealing, from which the pop-up is due in 2 s and stays
  // for 3; the limits below add 0.2 s each.
  ASSERT_TRUE(RunFor([&] { return log.Contains("[CardReward]   otherReward"); }, 4, 0.02));
  view->RemoveFromParent();
  ASSERT_TRUE(RunFor([&] { return Popup() != nullptr; }, 2.2, 0.02));
  ASSERT_TRUE(RunFor([&] { return Popup() == nullptr; }, 3.2, 0.02));
  engine::test::RunFrames(5, 0.02);
  EXPECT_NE(Text(fa::Field<ui::Node>(view->Get("n45"), "n46")), "Wait ");
}

}  // namespace
}  // namespace fama_test
