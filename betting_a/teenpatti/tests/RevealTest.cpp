// The teen patti reveal: nine cards dealt in the bet phase, turned hand after hand in the reveal.
#include "betting_a/common/tests/BetFixture.h"
#include "betting_a/teenpatti/Card.h"
#include "betting_a/teenpatti/CardGame.h"
#include "betting_a/teenpatti/TeenpattiGame.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using qel::teenpatti::Card;
using qel::teenpatti::CardGame;

// The view is already built when a test body starts, so the nine cards exist and no phase has
// begun.
class RevealTest : public BetTest {
 protected:
  // The hooks and classes have to be in place before the view is built, or "Component10" would not
  // become a Card and no reveal would be started. Only ranks 0 and 3 are given a text here.
  void BeforeView() override {
    qel::teenpatti::Wire(*game);
    game->hooks.initUiExtensions();
    game->locale().data->emplace("card_rank_3", "Straight");
    game->locale().data->emplace("card_rank_0", "High");
    game->locale().data->emplace("history_new", "New");
  }
  CardGame& reveal() { return game->Instance<CardGame>(); }
  // Relies on the hand-by-hand order of `betCards`: hand 2, column 3 is index (2 - 1) * 3 + 3 - 1
  // = 5.
  Card& CardAt(int hand, int column) { return *reveal().betCards[static_cast<size_t>((hand - 1) * 3 + column - 1)]; }
  ui::Node* Table() { return view->Get("n4"); }
  glm::vec2 SlotPoint(int hand, int column) {
    return reveal().GetBetPoint(fa::Path<ui::Node>(Table(), {("CardItem_" + std::to_string(hand)).c_str(),
                                                             ("pos_" + std::to_string(column)).c_str()}));
  }
  // Hand 1 is a straight (rank 3), hand 2 a high card (rank 0), hand 3 a pair of fives (rank 1).
  // The winner is chosen apart from the ranks, because the client shows what the payload names and
  // compares no hands.
  static fa::PhaseData Hands(int32_t winner) {
    fa::PhaseData d;
    d.rewardCards = std::vector<fa::HandsInfo>{
        {{{2, 1}, {3, 1}, {4, 1}}, 3}, {{{9, 2}, {11, 3}, {13, 4}}, 0}, {{{5, 1}, {5, 2}, {8, 3}}, 1}};
    d.prizePos.values = {winner};
    d.prizePos.present = true;
    return d;
  }
  std::string Face(Card& c) { return c.Get<ui::Loader>("n36")->url(); }
  int Page(Card& c) { return c.Ctrl("c1")->selectedIndex(); }
  ui::Node* Tag(int hand) { return fa::Field<ui::Node>(Table(), "cardTag_" + std::to_string(hand)); }
  // An entry reads "flipCard@" and the delay from the payload; sounds with other names are left
  // out.
  std::vector<std::string> Flips() {
    std::vector<std::string> out;
    for (auto& s : sounds) {
      if (s.rfind("flipCard", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(RevealTest, NineCardsWaitHiddenOnTheCardLayerInHandOrder) {
  ASSERT_EQ(reveal().betCards.size(), 9u);
  for (int hand = 1; hand <= 3; ++hand) {
    for (int column = 1; column <= 3; ++column) {
      Card& c = CardAt(hand, column);
      EXPECT_EQ(c.pos, hand);
      EXPECT_EQ(c.col, column);
      EXPECT_FALSE(c.visible());
      EXPECT_EQ(c.parent(), fa::Field<ui::Node>(Table(), "cards"));
    }
  }
  EXPECT_EQ(reveal().WinIndex(), 1);  // no payload yet
  EXPECT_FALSE(Tag(1)->visible());
}

TEST_F(RevealTest, TheDealFliesEachColumnFromAboveTheTableOnceAPhase) {
  Phase(1, 10000);
  // The layer is 800 wide and a card 66 by 90, so each flight starts at (367, -180), centred and
  // two card heights above the top.
  const glm::vec2 start(800 / 2 - 66 / 2, -2 * 90);
  for (int hand = 1; hand <= 3; ++hand) {
    for (int column = 1; column <= 3; ++column) {
      EXPECT_TRUE(CardAt(hand, column).visible());
      EXPECT_EQ(CardAt(hand, column).xy(), start);
      EXPECT_EQ(Page(CardAt(hand, column)), 0);
    }
  }
  EXPECT_EQ(reveal().betCards.back().get(), fa::Field<ui::Component>(Table(), "cards")->children().back().get())
      << "the last card dealt is on top";
  engine::test::RunFrames(2, 0.1);  // half of the first column's 0.4 s flight
  Card& first = CardAt(2, 1);
  // With p = 0.8 the rotation is 90 - 72 = 18° and the scale 0.3 + 0.56 = 0.86.
  const float p = 0.8f;  // the ease-out curve at half time
  EXPECT_NEAR(first.rotation(), 90 - 90 * p, 1e-3);
  EXPECT_NEAR(first.scaleX(), 0.3f + 0.7f * p, 1e-4);
  EXPECT_NEAR(first.x(), start.x + (SlotPoint(2, 1).x - start.x) * p, 1e-3);
  EXPECT_EQ(CardAt(2, 2).xy(), start);  // the second column waits 0.4 s
  EXPECT_TRUE(Flips().empty());
  engine::test::RunFrames(1, 0.1);  // the frame timer has counted 0.2 s since the flights began
  EXPECT_EQ(Flips(), (std::vector<std::string>{"flipCard@0", "flipCard@0", "flipCard@0"}));
  // `_playing` is still set from the first deal, so this update returns early. A second deal would
  // put the cards back at the start and add sounds to the list below.
  Phase(1, 9000);  // a later poll of the same phase deals nothing again
  // Two more seconds; the last column sets off at 0.8 s and lands at 1.2 s, so every card is at
  // rest.
  engine::test::RunFrames(20, 0.1);
  for (int hand = 1; hand <= 3; ++hand) {
    for (int column = 1; column <= 3; ++column) {
      EXPECT_EQ(CardAt(hand, column).xy(), SlotPoint(hand, column));
      EXPECT_EQ(CardAt(hand, column).rotation(), 0);
      EXPECT_NEAR(CardAt(hand, column).scaleX(), 1, 1e-5);
    }
  }
  // The number after "@" is the column's delay, not the time of the sound: three cards each at 0,
  // 0.4 and 0.8.
  EXPECT_EQ(Flips(), (std::vector<std::string>{"flipCard@0", "flipCard@0", "flipCard@0", "flipCard@0.4", "flipCard@0.4",
                                               "flipCard@0.4", "flipCard@0.8", "flipCard@0.8", "flipCard@0.8"}));
}

TEST_F(RevealTest, TheRevealTurnsTheHandsHalfASecondApartAndLightsTheWinner) {
  Phase(1, 10000);
  // 1.5 s, past the end of the deal at 1.2 s. The deal's sounds are then dropped so that only
  // those of the turn are counted.
  engine::test::RunFrames(30, 0.05);
  sounds.clear();
  Phase(2, 9000, Hands(2));
  EXPECT_EQ(reveal().WinIndex(), 2);
  engine::test::RunFrames(4, 0.05);  // hand 1's first half (0.15 s) is over
  EXPECT_EQ(Page(CardAt(1, 1)), 1);
  EXPECT_EQ(Face(CardAt(1, 2)), ui::Package::GetItemUrl("teenpatti", "card_3_1"));
  // The page has changed, but the second half has not widened the face yet, so it still has the
  // scale set at the change.
  EXPECT_NEAR(CardAt(1, 3).Get("n36")->scaleX(), 0.05f, 1e-6);
  EXPECT_EQ(Page(CardAt(2, 1)), 0);
  EXPECT_TRUE(Tag(1)->visible());
  EXPECT_FALSE(Tag(2)->visible());
  EXPECT_EQ(fa::Path<ui::TextField>(Tag(1), {"n32", "n33"})->text(), "Straight");
  // Three cards turned but one sound was asked for, by column 1.
  EXPECT_EQ(Flips(), std::vector<std::string>{"flipCard@0"});
  engine::test::RunFrames(10, 0.05);  // 0.7 s: hand 2 has turned, hand 3 not yet
  EXPECT_EQ(Page(CardAt(2, 3)), 1);
  EXPECT_EQ(Face(CardAt(2, 3)), ui::Package::GetItemUrl("teenpatti", "card_13_4"));
  EXPECT_EQ(Page(CardAt(3, 1)), 0);
  // Hand 2 wins and has turned, yet it is not lit before the tags of all three hands have
  // finished.
  EXPECT_EQ(bet().Area(2)->Ctrl("c1")->selectedIndex(), 0);
  Phase(2, 8000, Hands(2));  // later polls turn nothing again
  // Brings the time to 1.7 s. Hand 3 starts at 1 s and changes its page at 1.15 s, which leaves
  // time for its tag.
  engine::test::RunFrames(20, 0.05);
  EXPECT_EQ(Page(CardAt(3, 3)), 1);
  // One for each hand; a turn started again by the later poll would have added more.
  EXPECT_EQ(Flips().size(), 3u);
  EXPECT_EQ(reveal().finishedHands(), 3);
  EXPECT_EQ(bet().Area(2)->Ctrl("c1")->selectedIndex(), 1);
  EXPECT_EQ(bet().Area(1)->Ctrl("c1")->selectedIndex(), 0);
  auto* history = view->Get("n16");
  EXPECT_EQ(fa::Field<ui::Loader>(history, "n16")->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_2"));
  EXPECT_EQ(fa::Field<ui::TextField>(history, "n15")->text(), "New");
  // The next bet phase deals the cards face down again and hides the tags.
  Phase(3, 1000);
  // A new bet phase clears `_playing`, so the same nine cards are dealt again, back on page 0.
  Phase(1, 10000);
  EXPECT_FALSE(Tag(1)->visible());
  EXPECT_EQ(Page(CardAt(1, 1)), 0);
  EXPECT_EQ(bet().Area(2)->Ctrl("c1")->selectedIndex(), 0);
}

TEST_F(RevealTest, AViewerJoiningInTheRevealSeesTheCardsAtTheirSlotsAndTheTurn) {
  Phase(2, 9000, fa::PhaseData{});  // no cards in the payload: no turn
  EXPECT_FALSE(CardAt(1, 1).visible());
  // The empty payload left `_playing` false, so this later poll of the same phase can still start
  // the turn.
  Phase(2, 8500, Hands(3));
  for (int column = 1; column <= 3; ++column) {
    EXPECT_TRUE(CardAt(3, column).visible());
    // No time has passed, so the cards were placed at their slots directly and did not fly there.
    EXPECT_EQ(CardAt(3, column).xy(), SlotPoint(3, column));
    EXPECT_EQ(Page(CardAt(3, column)), 0);
  }
  engine::test::RunFrames(40, 0.05);
  EXPECT_EQ(Page(CardAt(3, 2)), 1);
  // Hand 3's second card is number 5, suit 2.
  EXPECT_EQ(Face(CardAt(3, 2)), ui::Package::GetItemUrl("teenpatti", "card_5_2"));
  EXPECT_EQ(bet().Area(3)->Ctrl("c1")->selectedIndex(), 1);
}

TEST_F(RevealTest, ThePhaseChangeToTheRevealStartsTheTurnWithoutWaitingForAPoll) {
  // The data is written directly, without a poll, so only the PHASE_CHANGE event below can start
  // the turn.
  data().phase = fa::PhaseModel::PHASE_GAME;
  data().phaseData[2] = Hands(5);  // a winner the table does not have
  game->events().Dispatch(fa::GameEvent::PHASE_CHANGE);
  EXPECT_TRUE(reveal()._playing);
  // The one update is the event PhaseChange() sends itself; OnData() answers it at once, which is
  // why `_playing` is already true.
  EXPECT_EQ(std::count(events.begin(), events.end(), "DATA_UPDATE"), 1);
  EXPECT_TRUE(CardAt(1, 1).visible());
  EXPECT_EQ(CardAt(1, 1).xy(), SlotPoint(1, 1));
  engine::test::RunFrames(40, 0.05);
  EXPECT_EQ(reveal().finishedHands(), 3);
  // There is no "CardItem_5" on the table, so the finish writes this line and lights nothing,
  // though all three hands count as finished.
  EXPECT_TRUE(log.Contains("[CardGame]   no hand   5"));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(bet().Area(k)->Ctrl("c1")->selectedIndex(), 0);
}

// The winner is the payload's `prizePos`, 0 when the payload has none (no hand is lit and the
// history shows position 0); only while no payload is held is it 1.
TEST_F(RevealTest, TheWinnerIsThePrizePositionOfThePayload) {
  // The cards stay in the payload and only the prize position is emptied, so the hands turn as
  // usual and just the winner is missing.
  fa::PhaseData withoutPrize = Hands(2);
  withoutPrize.prizePos = fa::Positions{};
  struct Case {
    const char* name;
    fa::PhaseData payload;
    int32_t winner;
  } cases[] = {
      {"a winner", Hands(2), 2},
      {"no prizePos", withoutPrize, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case plays from a fresh bet phase, which lets the cards be dealt and turned again for
    // the next payload.
    Phase(1, 10000);
    engine::test::RunFrames(30, 0.05);
    Phase(2, 9000, c.payload);
    engine::test::RunFrames(40, 0.05);
    EXPECT_EQ(reveal().finishedHands(), 3);
    EXPECT_EQ(reveal().WinIndex(), c.winner);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(bet().Area(k)->Ctrl("c1")->selectedIndex(), k == c.winner ? 1 : 0) << k;
    auto* icon = fa::Field<ui::Loader>(view->Get("n16"), "n16");
    EXPECT_EQ(icon->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_" + std::to_string(c.winner)));
    // The button reads the game's current data while WinIndex() reads the kept copy; a second
    // refresh must still show the same position.
    reveal().UpdateHistoryBtn();
    EXPECT_EQ(icon->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_" + std::to_string(c.winner)));
    Phase(3, 1000);
  }
}

TEST_F(RevealTest, AViewerJoiningInTheRewardSeesNoCardsButTheLastWinner) {
  // The front entry is the one shown, so the icon must be position 3 and not 1.
  phases().history = std::vector<int32_t>{3, 1};
  Phase(3, 5000);
  reveal().UpdateHistoryBtn();
  // Phase 3 is neither the bet nor the reveal phase, so OnData() deals and turns nothing and the
  // cards stay hidden from their creation.
  for (auto& c : reveal().betCards) EXPECT_FALSE(c->visible());
  EXPECT_EQ(fa::Field<ui::Loader>(view->Get("n16"), "n16")->url(), ui::Package::GetItemUrl("teenpatti", "pos_icon_3"));
}

}  // namespace
}  // namespace fama_test
