// The bet areas and chips of the table.
#include <limits>

#include "betting_a/common/Anims.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/tests/BetFixture.h"
#include "engine/ui/List.h"
#include "engine/ui/TestSupport.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

// Both refused taps, one in phase 2 and one in phase 1 with 0 ms left, end in a tip and no
// request, which is why two tips are counted before the accepted tap.
TEST_F(BetTest, ATapBetsOnlyInTheBetPhaseWithTimeLeft) {
  Phase(2, 5000);
  EXPECT_TRUE(engine::test::Tap(Area(2)));
  Phase(1, 0);
  EXPECT_TRUE(engine::test::Tap(Area(2)));
  Settle();
  EXPECT_EQ(TipsShown(), 2);
  EXPECT_TRUE(BetBodies().empty());
  Phase(1, 1);  // one millisecond left
  // Page 2 of the chip bar picks the price at index 2 of {10, 50, 100, ...}, so the request below
  // carries a cost of 100.
  fa::CtrlOf(view->Get("n9"), "c1")->SetSelectedIndex(2);
  EXPECT_TRUE(engine::test::Tap(Area(2)));
  EXPECT_EQ(Chips(), 0u);  // nothing before the answer
  ASSERT_TRUE(RunUntil([&] { return Chips() == 1; }));
  ASSERT_EQ(BetBodies().size(), 1u);
  EXPECT_EQ(BetBodies()[0].dump(), R"({"bets":[{"cost":100,"pos":2}]})");
  EXPECT_EQ(bet().historyBets.size(), 1u);
  // The stake comes from the fixture's EchoBets, which adds up the costs by position: one bet of
  // 100 on area 2 gives my = 100, and the label then fills it into "Mine {1}".
  EXPECT_EQ(data().posStat["2"].my, 100);
  // The counter runs since SetUp, and entering a bet phase raises this event as well as an
  // accepted bet, so a lower bound is checked.
  EXPECT_GE(diamonds, 1);
  EXPECT_EQ(Text(Area(2)->Get("n25")), "Mine 100");
}

TEST_F(BetTest, TooLittleSilverOffersTheWalletAndSendsNothing) {
  Phase(1, 10000);
  // 5 is below the lowest price of 10, so the tap can't be paid whichever chip is selected.
  game->global().model.userInfo->silverCoin = 5;
  EXPECT_TRUE(engine::test::Tap(Area(1)));
  Settle();
  EXPECT_TRUE(BetBodies().empty());
  bool dialog = false;
  for (auto& c : ui::Root::Instance()->children()) dialog = dialog || c->TryAs<fa::Notification>();
  EXPECT_TRUE(dialog);
}

TEST_F(BetTest, UnusablePricesKeepBettingOff) {
  // One price of 0 spoils the whole list, even though the 10 beside it is usable. Init is run
  // again here because the table made in SetUp already holds good prices.
  game->global().loginData->betPrices = {0, 10};
  log.lines.clear();
  bet().Init(*view);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const auto& l) { return l.text.find("bet prices not usable") != std::string::npos; }),
            1);
  Phase(1, 10000);
  EXPECT_TRUE(engine::test::Tap(Area(1)));
  // The offer's cost equals the usable price in the list, so the lack of a request comes from the
  // refused price list and not from an amount that can't be paid in chips. The loading flag must
  // still end up false, or the button would stay blocked.
  bet().tempBets = {{10, 1}};
  auto press = bet().OnContinueBet();
  ASSERT_TRUE(Finish(press));
  Settle();
  EXPECT_TRUE(BetBodies().empty());
  EXPECT_FALSE(bet()._continueBetLoading);
}

TEST_F(BetTest, AcceptedChipsFlyAtOnceFromTheirChipButtonAndLandInTheArea) {
  Phase(1, 10000);
  // The request below asks for one bet of 100 and the answer reports two. What is stored and drawn
  // follows the answer, hence two history entries and two chips.
  betReply = [](const GameServer::Request&) {
    return Envelope(R"({"bets":[{"cost":100,"pos":2},{"cost":100,"pos":2}],"userInfo":{"silverCoin":5},"posStat":{"2":{"total":200,"my":200,"other":0}}})");
  };
  // The stakes first, then the balance, then the chips.
  game->events().bind(fa::GameEvent::UPDATE_HUD_DIAMOND, this,
                      {ui::HandlerKey(this, "order"), [this](const void*, const std::any&) {
                         // The handler writes down the state at the moment the event is raised, so
                         // "0 bets, 0 chips" proves that the balance is announced before the
                         // history and the chips are filled in.
                         events.push_back("HUD with " + std::to_string(bet().historyBets.size()) + " bets, " +
                                          std::to_string(Chips()) + " chips");
                       }});
  // Entering the phase was recorded too, so the list is emptied just before the request whose
  // order is checked.
  events.clear();
  auto request = bet().RequestBets({fa::UserBet{100, 2}});
  ASSERT_TRUE(Finish(request));
  std::erase(events, "UPDATE_HISTORY_ICON");  // the history's own answer
  EXPECT_EQ(events, (std::vector<std::string>{"UPDATE_POSSTAT", "HUD with 0 bets, 0 chips"}));
  EXPECT_EQ(bet().historyBets.size(), 2u);
  ASSERT_EQ(bet().bets[2].size(), 2u);
  auto chip = bet().bets[2][0];
  // The start point is the button of the price 100: n40 holds 50 and n41 the next price. The
  // picture inside the button is n4 on teen patti and n0 on the other tables.
  const glm::vec2 from = bet().GetBetPoint(fa::Path<ui::Node>(view.get(), {"n9", "n41", kind_ == fa::GameKind::TeenPatti ? "n4" : "n0"}));
  EXPECT_EQ(chip->xy(), from);
  EXPECT_FALSE(chip->visible());  // hidden until its flight begins
  engine::test::RunFrames(1, 0.1);
  EXPECT_TRUE(chip->visible());
  EXPECT_EQ(sounds, (std::vector<std::string>{"drop_card@0", "drop_card@0"}));
  // With the frame above this makes 0.8 s, which is past the 0.6 s a flight lasts, so the chip
  // must be at rest.
  engine::test::RunFrames(7, 0.1);
  ui::Node* region = Area(2)->Get("n38");
  // The fixture's draw returns end - 1, and the range ends at the region's size less the chip's.
  // With a region 100 wide and a chip 30 wide, for example, the range ends at 70 and the chip lies
  // 69 from the region's corner, so it stays inside.
  const glm::vec2 base = bet().GetBetPoint(region);
  // The random draw gives its largest value: the chip's far corner sits on the region's.
  EXPECT_EQ(chip->xy(), base + glm::vec2(std::floor(region->width() - chip->width()) - 1,
                                         std::floor(region->height() - chip->height()) - 1));
  EXPECT_EQ(chip->flying(), 0);
  EXPECT_EQ(sounds.size(), 2u);  // one per flight
  EXPECT_EQ(game->global().model.userInfo->silverCoin, 5);
}

// An answer that reports a bet of no stake (0 or below) keeps its other bets: they are drawn and
// offered again, the other is neither.
TEST_F(BetTest, AnAnswersBetOfNoStakeIsLeftOutAndTheRestTaken) {
  Phase(1, 10000);
  betReply = [](const GameServer::Request&) {
    return Envelope(R"({"bets":[{"cost":100,"pos":2},{"cost":-100,"pos":2},{"cost":0,"pos":1}],"userInfo":{"silverCoin":5},"posStat":{"2":{"total":100,"my":100,"other":0}}})");
  };
  auto request = bet().RequestBets({fa::UserBet{100, 2}});
  ASSERT_TRUE(Finish(request));
  // The history is what the next bet phase offers again, so a bet without a stake must be kept out
  // of it as well as off the table.
  ASSERT_EQ(bet().historyBets.size(), 1u);
  EXPECT_EQ(bet().historyBets[0].cost, 100);
  EXPECT_EQ(bet().bets[2].size(), 1u);
  EXPECT_TRUE(bet().bets[1].empty());
}

TEST_F(BetTest, AFlightLasts06SecondsEasedOutToARandomAngle) {
  Phase(1, 10000);
  // The draw gives its largest value, or the bound itself when there is no range.
  fa::Utils::SetRandomForTests([](int32_t start, int32_t end) { return end > start ? end - 1 : end; });
  // The chip doesn't fit into this region, so size less chip is below 0. The draw set above
  // returns `end` in that case, so handing such a bound straight to it would put the chip outside
  // the corner and fail the check at the end.
  ui::Node* narrow = Area(3)->Get("n38");
  narrow->SetSize(1, 1);  // narrower and lower than a chip
  // The chips go to PlayBets directly, without a request or an answer, so the flight's time starts
  // with the next frame that is run.
  bet().PlayBets({{100, 2, "me"}, {100, 3, "me"}}, true, 0);
  auto chip = bet().bets[2][0];
  ui::Node* region = Area(2)->Get("n38");
  const glm::vec2 from = chip->xy();
  const glm::vec2 to = bet().GetBetPoint(region) + glm::vec2(std::floor(region->width() - chip->width()) - 1,
                                                             std::floor(region->height() - chip->height()) - 1);
  engine::test::RunFrames(1, 0.3);  // half of the flight
  const float p = fa::Anims::getPct(0.3f, 0.6f, fa::Anims::Modes::EaseOut);
  EXPECT_NEAR(p, 0.8f, 1e-5);
  // The angle drawn is 359, the highest below 360. At 0.8 of the way the chip has turned 287.2
  // degrees, and its position uses the same share.
  EXPECT_NEAR(chip->rotation(), 359 * p, 1e-3);
  EXPECT_NEAR(chip->x(), from.x + (to.x - from.x) * p, 1e-3);
  EXPECT_NEAR(chip->y(), from.y + (to.y - from.y) * p, 1e-3);
  // The flight is now at 0.5 s and still counted as running; the next frame takes it to 0.65 s.
  // The end values are compared exactly, so the last frame must set the target itself and not run
  // past it.
  engine::test::RunFrames(1, 0.2);
  EXPECT_EQ(chip->flying(), 1);
  engine::test::RunFrames(1, 0.15);
  EXPECT_EQ(chip->flying(), 0);
  EXPECT_EQ(chip->xy(), to);
  EXPECT_EQ(chip->rotation(), 359);
  // Too small a region: the chip lies at its corner.
  EXPECT_EQ(bet().bets[3][0]->xy(), bet().GetBetPoint(narrow));
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(BetTest, AFailedBetLogsItsCodeAndDrawsNothing) {
  Phase(1, 10000);
  struct Case {
    std::string reply;
    const char* line;
  };
  // A code sent by the server is logged as it is. An answer without data and a body that is no
  // JSON both come out as -1.
  for (const Case& c : std::vector<Case>{{Envelope("null", 1001), "[CaredBet]   error   1001"},
                                         {Envelope("null"), "[CaredBet]   error   -1"},  // no data
                                         {"<html>bad gateway", "[CaredBet]   error   -1"}}) {
    // The lambda holds the loop's case by reference, so each request has to finish within its own
    // pass, which the Finish below waits for.
    betReply = [&](const GameServer::Request&) { return c.reply; };
    log.lines.clear();
    // The flag is set by hand, as if the continue button had sent the bet. Otherwise it would be
    // false from the start and the check below would prove nothing.
    bet()._continueBetLoading = true;
    // One earlier bet is put in the history so that the last check can tell a history left alone
    // from one that was cleared or added to.
    bet().historyBets = {{10, 1}};
    auto request = bet().RequestBets({fa::UserBet{100, 1}});
    ASSERT_TRUE(Finish(request));
    EXPECT_TRUE(log.Contains(c.line)) << c.reply;
    EXPECT_FALSE(bet()._continueBetLoading);
    EXPECT_EQ(Chips(), 0u);
    EXPECT_EQ(bet().historyBets.size(), 1u);
  }
}

TEST_F(BetTest, TheContinueBetResendsLastRoundsStakesInChips) {
  Phase(1, 10000);
  bet().tempBets = {{100, 1}, {100, 1}, {100, 1}, {50, 3}};
  auto first = bet().OnContinueBet();
  // The second press starts before the first has its answer. It must return at once, and the
  // single request body counted below shows that the stakes weren't sent twice.
  auto second = bet().OnContinueBet();  // while the first is loading: ignored
  ASSERT_TRUE(Finish(first));
  ASSERT_TRUE(second.IsCompleted());
  ASSERT_EQ(BetBodies().size(), 1u);
  EXPECT_EQ(BetBodies()[0].dump(),
            R"({"bets":[{"cost":100,"pos":1},{"cost":100,"pos":1},{"cost":100,"pos":1},{"cost":50,"pos":3}]})");
  EXPECT_EQ(bet().tempBets.size(), 4u);  // the offer stays
  EXPECT_FALSE(bet()._continueBetLoading);
  // This press goes through because the answer cleared the loading flag and the offer was left in
  // place.
  auto again = bet().OnContinueBet();
  ASSERT_TRUE(Finish(again));
  EXPECT_EQ(BetBodies().size(), 2u);

  // Prices 10 and 25: three 10s come back as one 25.
  bet().SetPrices({10, 25});
  // The stakes of an area are summed and then paid with the highest prices first. Of the 30 on
  // area 2 one chip takes 25, and the 5 left over is below the lowest price of 10, so it isn't
  // sent.
  bet().tempBets = {{10, 2}, {10, 2}, {10, 2}};
  auto third = bet().OnContinueBet();
  ASSERT_TRUE(Finish(third));
  EXPECT_EQ(BetBodies().back().dump(), R"({"bets":[{"cost":25,"pos":2}]})");
  // Not enough silver for the whole offer: the wallet, nothing sent.
  game->global().model.userInfo->silverCoin = 1;
  auto poor = bet().OnContinueBet();
  Settle();
  // The three bodies are the two presses at the old prices and the one at the new prices. The last
  // press, with a balance of 1 against an offer of 30, added none.
  EXPECT_EQ(BetBodies().size(), 3u);
}

TEST_F(BetTest, TheContinueBetNeedsAnOfferTheBetPhaseAndTheWholeSum) {
  // The two ends of the 32-bit range serve the rows that check the sum: it has to be built in a
  // wider type than the costs themselves.
  constexpr int32_t kTop32 = std::numeric_limits<int32_t>::max(), kBottom32 = std::numeric_limits<int32_t>::min();
  const std::vector<fa::UserBet> offer = {{100, 1}, {100, 1}, {100, 1}, {50, 3}};
  const std::string all = R"({"bets":[{"cost":100,"pos":1},{"cost":100,"pos":1},{"cost":100,"pos":1},{"cost":50,"pos":3}]})";
  // More chips than are ever drawn for one amount: the whole stake is sent again.
  const std::vector<fa::UserBet> big(60, fa::UserBet{5000, 2});
  std::string bigBody = R"({"bets":[)";
  for (int i = 0; i < 60; ++i) bigBody += std::string(i ? "," : "") + R"({"cost":5000,"pos":2})";
  bigBody += "]}";
  // A row gives the round, the balance and the offer, and then the expected outcome: a request
  // body, a tip, the wallet, or nothing at all.
  struct Case {
    const char* what;
    int32_t phase;
    int64_t leftMs;
    int64_t balance;
    std::vector<fa::UserBet> offer;
    std::string sent;  // empty: nothing sent
    int tips;
    bool wallet;
  };
  // The plain offer costs 3 * 100 + 50 = 350, hence the pair 349 and 350. Two top costs make
  // 4294967294, which would wrap to -2 in 32 bits and look affordable. If -100 were summed with
  // 50, the result of -50 would likewise pass with 49 held.
  const std::vector<Case> cases = {
      {"no offer", 1, 10000, 1000000, {}, "", 0, false},
      {"reveal phase", 2, 10000, 1000000, offer, "", 1, false},
      {"no time left", 1, 0, 1000000, offer, "", 1, false},
      {"one short of 350", 1, 10000, 349, offer, "", 0, true},
      {"just 350", 1, 10000, 350, offer, all, 0, false},
      {"an area the table lacks", 1, 10000, 1000000, {{100, 9}, {50, 3}}, R"({"bets":[{"cost":50,"pos":3}]})", 0, false},
      {"only areas the table lacks", 1, 10000, 1000000, {{100, 9}}, "", 0, false},
      {"sixty chips", 1, 10000, 1000000, big, bigBody, 0, false},
      // Costs at the ends of their range: the sum is taken whole, and a cost below 0 draws no chip.
      {"one short of two top costs", 1, 10000, 4294967293, {{kTop32, 1}, {kTop32, 2}}, "", 0, true},
      {"a cost below 0", 1, 10000, 1000000, {{-100, 1}, {kBottom32, 2}, {50, 3}}, R"({"bets":[{"cost":50,"pos":3}]})", 0, false},
      // A cost below 0 takes nothing off the sum: 50 with 49 held is still one short.
      {"a cost below 0 with one short of the rest", 1, 10000, 49, {{-100, 1}, {50, 3}}, "", 0, true},
      {"only costs of 0 and below", 1, 10000, 1000000, {{0, 1}, {-5, 2}}, "", 0, false},
  };
  // Dialogs of earlier rows may still be on the stage, so the loop compares counts before and
  // after a press and doesn't look for the mere presence of one.
  auto wallets = [] {
    int n = 0;
    for (auto& c : ui::Root::Instance()->children()) n += c->TryAs<fa::Notification>() ? 1 : 0;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phase(c.phase, c.leftMs);
    // The offer is placed after the phase is set, since entering a new bet phase fills it from the
    // last round's history.
    bet().tempBets = c.offer;
    game->global().model.userInfo->silverCoin = c.balance;
    const size_t sentBefore = BetBodies().size();
    const int tipsBefore = TipsShown(), walletsBefore = wallets();
    auto press = bet().OnContinueBet();
    ASSERT_TRUE(Finish(press));
    Settle();
    const auto bodies = BetBodies();
    EXPECT_EQ(bodies.size(), sentBefore + (c.sent.empty() ? 0 : 1));
    // A failed EXPECT doesn't end the test, so this check keeps back() away from an empty list and
    // from the body of an earlier row.
    if (!c.sent.empty() && bodies.size() > sentBefore) {
      EXPECT_EQ(bodies.back().dump(), c.sent);
    }
    EXPECT_EQ(TipsShown() - tipsBefore, c.tips);
    EXPECT_EQ(wallets() > walletsBefore, c.wallet);
    EXPECT_FALSE(bet()._continueBetLoading);
    // Pressing the button doesn't use up the offer, whether it was sent, refused or partly
    // skipped.
    EXPECT_EQ(bet().tempBets.size(), c.offer.size());
  }
  // The log isn't cleared between rows, so one look after the loop covers the rows that name area
  // 9.
  EXPECT_TRUE(log.Contains("[CardBet]   no bet area   9"));
}

TEST_F(BetTest, TheFirstOwnTapOfAPhaseEndsTheContinueOffer) {
  Phase(1, 10000);
  // The history is filled by hand in place of a real bet. Going through phase 3 makes the next
  // Phase(1) a change of phase, and that change moves the history into the offer.
  bet().historyBets = {{50, 1}};
  Phase(3, 1000);
  Phase(1, 10000);  // new bet phase: the last round's bets become the offer
  EXPECT_EQ(bet().tempBets.size(), 1u);
  auto* cont = fa::CtrlOf(fa::Path<ui::Node>(view.get(), {kind_ == fa::GameKind::TeenPatti ? "n17" : "n22",
                                                       kind_ == fa::GameKind::TeenPatti ? "n54" : "n47"}),
                          "c1");
  ASSERT_NE(cont, nullptr);
  EXPECT_EQ(cont->selectedIndex(), 0);
  // The server refuses this bet, so the offer's end can't be the result of an accepted answer; it
  // has to come from the tap.
  betReply = [](const GameServer::Request&) { return Envelope("null", 1001); };
  bet().historyBets = {{50, 1}};  // re-sent by the continue button earlier in this phase
  EXPECT_TRUE(engine::test::Tap(Area(3)));
  // No frame is run between the tap and these checks, so both lists and the button's page must
  // change within the tap's own handler.
  EXPECT_TRUE(bet().tempBets.empty());
  EXPECT_TRUE(bet().historyBets.empty());
  EXPECT_EQ(cont->selectedIndex(), 1);  // at once, whatever the answer
}

TEST_F(BetTest, OthersChipsOfOnePollArriveSpreadOverASecond) {
  fa::PhaseData payload;
  payload.betList = {{10, 1, ""}, {10, 1, ""}, {10, 2, ""}, {10, 3, ""}};
  // The phase is set beforehand so that this poll finds the bet phase already running. The first
  // poll of a bet phase has its chips dropped, as the second half of the test shows.
  data().phase = 1;
  if (kind_ != fa::GameKind::TeenPatti) data().betList = payload.betList;
  Phase(1, 10000, payload);
  engine::test::RunFrames(20, 0.05);
  // The poll's four chips share one second, so they start 1 / 4 = 0.25 s apart. The 20 frames of
  // 0.05 s reach past the last start at 0.75 s.
  EXPECT_EQ(sounds, (std::vector<std::string>{"drop_card@0", "drop_card@0.25", "drop_card@0.5", "drop_card@0.75"}));
  EXPECT_EQ(Chips(), 4u);
  // The players entry is where they start.
  EXPECT_FALSE(bet().bets[1][0]->uid.size());
  EXPECT_EQ(data().currentPhaseData().betList.size(), 4u);  // the poll's list is kept
  // Teen patti shows no chips of the reveal phase, nor those of a bet phase's first poll.
  Phase(2, 5000, payload);
  Phase(3, 1000, payload);
  Phase(1, 10000, payload);
  engine::test::RunFrames(20, 0.05);
  EXPECT_EQ(Chips(), 0u);
  // Unlike the poll in the running phase above, the one that opens a bet phase has its own list
  // emptied, so its chips can't be drawn later either.
  EXPECT_TRUE(data().currentPhaseData().betList.empty());
  // Three more polls brought four bets each and none of them made a sound, so no chip was flown
  // and then quickly removed.
  EXPECT_EQ(sounds.size(), 4u);
}

TEST_F(BetTest, OthersChipsStartAtTheirTop5EntryOrAtThePlayersEntry) {
  Phase(1, 10000);
  data().top5UserList = {fa::TopRewardInfo{"p1", 0, 0, "http://a/p1.png", "Pia"}};
  // The entries are filled from the data on this call, so the list has to be set first.
  bet().InitTop5Rewards();
  ui::Node* entry = bet().top5List()->GetChildAt(0).get();
  EXPECT_EQ(Text(fa::Field<ui::Node>(entry, "n20")), "Pia");
  EXPECT_EQ(fa::Path<ui::Loader>(entry, {"n21", "n21"})->url(), "http://a/p1.png");
  EXPECT_EQ(Text(fa::Field<ui::Node>(bet().playersEntry(), "n20")), "Players");
  // The three bets cover a player in the top list, a player who isn't in it, and a bet without a
  // uid. The last two share the players entry as their start.
  bet().PlayBets({{10, 1, "p1"}, {10, 2, "stranger"}, {10, 3, ""}}, false, 0);
  // The positions are read before a frame is run, while the chips still lie at their starting
  // points.
  EXPECT_EQ(bet().bets[1][0]->xy(), bet().GetBetPoint(fa::Field<ui::Node>(entry, "n18")));
  EXPECT_EQ(bet().bets[2][0]->xy(), bet().GetBetPoint(bet().playersEntry()));
  EXPECT_EQ(bet().bets[3][0]->xy(), bet().GetBetPoint(bet().playersEntry()));
  // If the two entries had the same point, the checks above would hold whichever one was used.
  EXPECT_NE(bet().GetBetPoint(fa::Field<ui::Node>(entry, "n18")), bet().GetBetPoint(bet().playersEntry()));
}

TEST_F(BetTest, ANewBetPhaseClearsTheTableAndRefreshesTheLabels) {
  Phase(1, 10000);
  // This bet leaves one chip on the table and one entry in the history. The new phase has to put
  // the first back in the pool and turn the second into the offer.
  auto request = bet().RequestBets({fa::UserBet{10, 1}});
  ASSERT_TRUE(Finish(request));
  Area(1)->SetHighLight(true);
  Phase(2, 5000);
  EXPECT_FALSE(view->Get("n45")->visible());
  // The binding needs a key of its own: the fixture has bound this owner to the same event under
  // "hud", and a second binding with the same owner and key would be refused.
  game->events().bind(fa::GameEvent::UPDATE_HUD_DIAMOND, this,
                      {ui::HandlerKey(this, "record hud"), [this](const void*, const std::any&) {
                         events.push_back("UPDATE_HUD_DIAMOND");
                       }});
  events.clear();
  diamonds = 0;
  Phase(1, 9000);
  EXPECT_EQ(Chips(), 0u);
  // The chip is taken off the table but still owned by the pool, ready for the next bet.
  EXPECT_EQ(bet().betPools.size(), 1u);
  EXPECT_EQ(bet().betPools[0]->parent(), nullptr);  // back in the pool
  EXPECT_EQ(Area(1)->Ctrl("c1")->selectedIndex(), 0);
  EXPECT_TRUE(view->Get("n45")->visible());
  EXPECT_EQ(events, (std::vector<std::string>{"PHASE_CHANGE", "UPDATE_POSSTAT", "UPDATE_HUD_DIAMOND", "DATA_UPDATE"}));
  EXPECT_EQ(diamonds, 1);
  EXPECT_EQ(bet().tempBets.size(), 1u);
  EXPECT_TRUE(bet().historyBets.empty());
}

TEST_F(BetTest, TheContinueButtonShowsPage0OnlyForAnAffordableOffer) {
  auto* cont = fa::CtrlOf(fa::Path<ui::Node>(view.get(), {"n17", "n54"}), "c1");
  ASSERT_NE(cont, nullptr);
  struct Case {
    std::vector<fa::UserBet> lastRound;
    int64_t balance;
    int page;
  };
  constexpr int32_t kTop32 = std::numeric_limits<int32_t>::max();
  // The offer of 50 and 10 costs 60, so a balance of 59 gives page 1 and 60 gives page 0. An offer
  // whose sum is 0 has nothing to send and stays on page 1 however high the balance is.
  for (const Case& c : std::vector<Case>{{{}, 1000000, 1},
                                         {{{50, 1}, {10, 2}}, 59, 1},
                                         {{{50, 1}, {10, 2}}, 60, 0},
                                         {{{kTop32, 1}, {kTop32, 2}}, 4294967293, 1},  // two top costs: summed whole
                                         {{{kTop32, 1}, {kTop32, 2}}, 4294967294, 0},
                                         {{{-100, 1}, {50, 2}}, 49, 1},  // a cost below 0 lowers no sum
                                         {{{-100, 1}, {50, 2}}, 50, 0},
                                         {{{0, 1}, {-100, 2}}, 1000000, 1}}) {  // no stake at all
    Phase(1, 10000);
    bet().historyBets = c.lastRound;
    // The balance has to be in place before the phases change, because the page is chosen when the
    // new bet phase begins.
    game->global().model.userInfo->silverCoin = c.balance;
    Phase(3, 1000);
    Phase(1, 10000);
    EXPECT_EQ(cont->selectedIndex(), c.page) << c.balance;
  }
}

TEST_F(BetTest, TheCountdownIsRewrittenEveryFrameInWholeSeconds) {
  // Seconds are rounded up: 2001 ms show as 3, and after 1 s the remaining 1001 ms show as 2. The
  // last check is 499 ms past the deadline and expects 0, not a number below it.
  Phase(1, 2001);
  ui::Node* panel = view->Get("n45");
  EXPECT_EQ(Text(fa::Field<ui::Node>(panel, "n46")), "Bet 3s");
  engine::test::RunFrames(2, 0.5);
  EXPECT_EQ(Text(fa::Field<ui::Node>(panel, "n46")), "Bet 2s");
  engine::test::RunFrames(3, 0.5);
  EXPECT_EQ(Text(fa::Field<ui::Node>(panel, "n46")), "Bet 0s");
}

TEST_F(BetTest, StakeLabelsAndTheHighlightShowTheAreas) {
  // The fields are total, my and other. Thousands are shown with two decimals, so 12345 becomes
  // 12.34K and loses its last digit, while the millions keep theirs.
  data().posStat["1"] = {12345, 1234567, 0};
  bet().UpdatePosStat({});
  EXPECT_EQ(Text(Area(1)->Get("n24")), "All 12.34K");
  EXPECT_EQ(Text(Area(1)->Get("n25")), "Mine 1.234567M");
  // No stake was set for area 2, and its label still shows a 0 and not an empty text.
  EXPECT_EQ(Text(Area(2)->Get("n24")), "All 0");
  Area(2)->SetHighLight(true);
  auto* icon = fa::Path<ui::Loader>(Area(2), {"n46", "n49"});
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_22"));
  Area(2)->SetHighLight(false);
  EXPECT_EQ(icon->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_2"));
  // The chip bar shows the prices and the pictures.
  auto* face = fa::Path<ui::Node>(view.get(), {"n9", "n40", "n4"});
  EXPECT_EQ(Text(fa::Field<ui::Node>(face, "n12")), "50");
  // The pictures are numbered from 1, so the second price, 50, uses bet_2.
  EXPECT_EQ(fa::Field<ui::Loader>(face, "n11")->url(), ui::Package::GetItemUrl("teenpatti", "bet_2"));
}

TEST_F(BetTest, AResizeReplacesEveryChipAndThePoolGrowsOnlyWhenAllAreInUse) {
  Phase(1, 10000);
  auto one = bet().GetBetObj(10, 1);
  auto two = bet().GetBetObj(50, 2);
  EXPECT_EQ(bet().betPools.size(), 2u);
  // A piece counts as free once it has no parent. The pool keeps owning it, so the next GetBetObj
  // can hand it out with another price and area.
  two->RemoveFromParent();
  auto three = bet().GetBetObj(100, 3);
  EXPECT_EQ(three, two);  // a free piece is taken again
  EXPECT_EQ(bet().betPools.size(), 2u);
  // The chip is moved far off so that the next check can tell a new position from an unchanged
  // one.
  one->SetXY(-500, -500);
  // With the lowest draw the target is exactly the region's corner, which makes the new position
  // predictable.
  fa::Utils::SetRandomForTests([](int32_t start, int32_t) { return start; });
  bet().UpdateBetsPosition();
  EXPECT_EQ(one->xy(), bet().GetBetPoint(Area(1)->Get("n38")));
  one->SetXY(-500, -500);
  game->frame().UpdateUi();  // the stage-resized handler does the same
  EXPECT_EQ(one->xy(), bet().GetBetPoint(Area(1)->Get("n38")));
  // A price or an area the table does not have is skipped.
  EXPECT_EQ(bet().GetBetObj(7, 1), nullptr);
  EXPECT_TRUE(log.Contains("[CardBet]   no chip for   7   1"));
  bet().PlayBet(false, 10, 9, "", 0, {});
  EXPECT_TRUE(log.Contains("[CardBet]   no bet area   9"));
}

// The same fixture on a dice table, which gets its own chip component and label texts without a
// placeholder, so that the amount is appended to them.
class DiceBetTest : public BetTest {
 protected:
  DiceBetTest() : BetTest(fa::GameKind::Dice) {}
};

TEST_F(DiceBetTest, DiceTakesOthersChipsFromTheQueueAndFliesLeftoversAtTheReveal) {
  Phase(1, 10000);
  // On this table others' chips are taken from the queue in the data and not from the phase's own
  // list, and the poll that draws them empties the queue.
  data().betList = {{10, 1, ""}, {10, 2, ""}};
  Phase(1, 10000);
  EXPECT_TRUE(data().betList.empty());
  EXPECT_EQ(Chips(), 2u);
  engine::test::RunFrames(20, 0.1);  // those two land
  // These bets are queued after the last poll of the bet phase. The reveal flies them together
  // without a delay, where a poll within the bet phase would spread them out.
  data().betList = {{10, 3, ""}, {10, 3, ""}, {10, 3, ""}};
  sounds.clear();
  Phase(2, 8000);
  engine::test::RunFrames(2, 0.1);
  EXPECT_EQ(sounds, (std::vector<std::string>{"drop_card@0", "drop_card@0", "drop_card@0"}));
  // The areas' texts of dice.
  EXPECT_EQ(Text(fa::Path<ui::Node>(Area(1), {"n68", "n21"})), "All 0");
  EXPECT_EQ(fa::CtrlOf(Area(3), "c3")->selectedIndex(), 2);
  EXPECT_EQ(Text(Area(1)->Get("n75")), "X0");
  // A new bet phase drops what is still queued.
  Phase(3, 1000);
  data().betList = {{10, 1, ""}};
  Phase(1, 10000);
  EXPECT_TRUE(data().betList.empty());
  EXPECT_EQ(Chips(), 0u);
  // The lit area plays its transition until it is put out.
  ui::Transition* t0 = Area(2)->Trans("t0");
  ASSERT_NE(t0, nullptr);
  Area(2)->SetHighLight(true);
  engine::test::RunFrames(50, 0.1);
  EXPECT_TRUE(t0->playing());
  EXPECT_EQ(Area(2)->Ctrl("c1")->selectedIndex(), 1);
  Area(2)->SetHighLight(false);
  EXPECT_FALSE(t0->playing());
}

// The same fixture on a roulette table, where SetUp removes the last price and leaves five, up to
// 1000.
class RouletteBetTest : public BetTest {
 protected:
  RouletteBetTest() : BetTest(fa::GameKind::Roulette) {}
};

// A deadline at the end of its range counts down from the whole seconds it leaves.
TEST_F(RouletteBetTest, ADeadlineAtTheEndOfItsRangeCountsDownInWholeSeconds) {
  Phase(1, 10000);
  data().phaseNextTS = INT64_MAX;
  engine::test::RunFrames(2);
  const std::string shown = Text(fa::Path<ui::Node>(view.get(), {"n45", "n53", "n55"}));
  // std::stoll throws on a text without digits, so an empty label has to end the test here.
  ASSERT_FALSE(shown.empty());
  // The count is what the server clock leaves of INT64_MAX, in seconds; the slack of 100 allows
  // for the time already on that clock. A sum that wrapped below 0 while rounding up would fail
  // here.
  EXPECT_GE(std::stoll(shown), INT64_MAX / 1000 - 100);
}

TEST_F(RouletteBetTest, RoulettePlaysItsCountdownAnimationOnceAtThreeSeconds) {
  Phase(1, 10000);
  auto* t0 = fa::TransOf(view->Get("n45"), "t0");
  ASSERT_NE(t0, nullptr);
  EXPECT_FALSE(t0->playing());
  // The deadline is moved by hand from 10 s to 3 s, the point at which the animation has to start.
  data().phaseNextTS = fa::UseServerTime::serverTime(*game) + 3000;
  engine::test::RunFrames(2);
  EXPECT_TRUE(t0->playing());
  EXPECT_TRUE(bet().isplaying);
  EXPECT_EQ(Text(fa::Path<ui::Node>(view.get(), {"n45", "n53", "n55"})), "3");
  EXPECT_EQ(Text(fa::Path<ui::Node>(view.get(), {"n45", "n46"})), "Bet ");
  // Three runs of the 1 s design, then it stays still for the rest of the phase.
  engine::test::RunFrames(28, 0.1);
  EXPECT_TRUE(t0->playing());
  engine::test::RunFrames(3, 0.1);
  EXPECT_FALSE(t0->playing());
  // 2500 ms round up to 3 again, yet the animation must not start a second time in the same phase.
  data().phaseNextTS = fa::UseServerTime::serverTime(*game) + 2500;
  engine::test::RunFrames(2);
  EXPECT_FALSE(t0->playing());
  // The animation is started by hand without an end, so that its stop below can only come from the
  // new bet phase.
  t0->Play({}, -1, 0);
  Phase(3, 1000);
  data().top5UserList = {fa::TopRewardInfo{}};
  data().top5UserList[0].uid = "u1";
  Phase(1, 10000);  // the next bet phase stops it and shows the last top 5
  EXPECT_FALSE(bet().isplaying);
  EXPECT_FALSE(t0->playing());
  ASSERT_EQ(data().lastTop5UserList.size(), 1u);
  EXPECT_EQ(data().lastTop5UserList[0].uid, "u1");
  EXPECT_TRUE(log.Contains("[CardBet]   phaseChange"));
  EXPECT_EQ(bet().betAreas.size(), 8u);
  EXPECT_EQ(Text(Area(2)->Get("title")), "1-12");
  data().posStat["8"] = {300, 20, 280};
  // The stake was written straight into the data, so the labels need this call to pick it up.
  bet().UpdatePosStat({});
  EXPECT_EQ(Text(Area(8)->Get("n21")), "All 300");
  EXPECT_EQ(Text(Area(8)->Get("n22")), "Mine 20");
}

}  // namespace
}  // namespace fama_test
