// The dice reveal: the cup lifts, the dice cycle and settle on the server's values, the result
// pop-up and the history button.
#include "betting_a/common/tests/BetFixture.h"
#include "betting_a/dice/CardGame.h"
#include "betting_a/dice/Dice.h"
#include "betting_a/dice/DiceDot.h"
#include "betting_a/dice/DiceGame.h"
#include "betting_a/dice/DiceResult.h"
#include "engine/ui/List.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;
using qel::dice::CardGame;
using qel::dice::Dice;
using qel::dice::DiceDot;
using qel::dice::DiceResult;

class DiceRevealTest : public BetTest {
 protected:
  DiceRevealTest() : BetTest(fa::GameKind::Dice) {}
  void BeforeView() override {
    qel::dice::Wire(*game);
    game->hooks.initUiExtensions();
    game->locale().data->emplace("txt_pos_2", "Big");
    game->locale().data->emplace("history_new", "New");
  }
  CardGame& reveal() { return game->Instance<CardGame>(); }
  Dice* Cup() { return view->Get<Dice>("n66"); }
  int Face(const char* die) { return Cup()->die(die)->face(); }
  static fa::PhaseData Dices(std::vector<int32_t> dices, int32_t winner) {
    fa::PhaseData d;
    d.rewardDices = std::move(dices);
    d.prizePos.values = {winner};
    d.prizePos.present = true;
    return d;
  }
  DiceResult* Popup() {
    for (auto& c : ui::Root::Instance()->children()) {
      if (auto* p = dynamic_cast<DiceResult*>(c.get())) return p;
    }
    return nullptr;
  }
  std::vector<std::string> Icons(ui::List* list) {
    std::vector<std::string> out;
    for (auto& item : list->children()) out.push_back(fa::Field<ui::Loader>(item.get(), "n77")->url());
    return out;
  }
  static std::string Icon(int n) { return ui::Package::GetItemUrl("dice", std::to_string(n) + "dian"); }
  int Count(const std::string& sound) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
};

TEST_F(DiceRevealTest, WithTimeLeftTheWholeCupPlaysWithItsSoundAndTheResultFollows) {
  Phase(1, 10000);
  Phase(2, 8000, Dices({3, 5, 6}, 2));
  ASSERT_NE(Cup(), nullptr);
  EXPECT_TRUE(Cup()->Trans("t0")->playing());
  EXPECT_TRUE(reveal()._openBox);
  EXPECT_EQ(Count("shaizi@0"), 1);
  engine::test::RunFrames(20, 0.1);
  Phase(2, 6000, Dices({3, 5, 6}, 2));  // a later poll starts nothing again
  EXPECT_EQ(Count("shaizi@0"), 1);
  EXPECT_TRUE(Cup()->Trans("t0")->playing());
  EXPECT_EQ(Popup(), nullptr);
  engine::test::RunFrames(21, 0.1);  // the 4 s design is over
  EXPECT_FALSE(Cup()->Trans("t0")->playing());
  EXPECT_EQ(Face("n71"), 3);
  EXPECT_EQ(Face("n73"), 5);
  EXPECT_EQ(Face("n72"), 6);
  EXPECT_EQ(bet().Area(2)->Ctrl("c1")->selectedIndex(), 1);
  EXPECT_EQ(bet().Area(1)->Ctrl("c1")->selectedIndex(), 0);
  DiceResult* popup = Popup();
  ASSERT_NE(popup, nullptr);
  ui::Component* pane = popup->contentPane();
  EXPECT_EQ(Icons(fa::Path<ui::List>(pane, {"n76", "n77"})), (std::vector<std::string>{Icon(3), Icon(5), Icon(6)}));
  EXPECT_EQ(fa::Path<ui::TextField>(pane, {"n76", "n78"})->text(), "Big");
  EXPECT_EQ(fa::Path<ui::TextField>(pane, {"n76", "n79"})->text(), "14");
  EXPECT_TRUE(fa::TransOf(pane, "t1")->playing());
  auto* history = view->Get("n73");
  EXPECT_EQ(Icons(fa::Field<ui::List>(history, "n78")), (std::vector<std::string>{Icon(3), Icon(5), Icon(6)}));
  EXPECT_EQ(fa::Field<ui::TextField>(history, "n74")->text(), "New");
  // The reward phase takes the pop-up away; the dice keep their faces.
  Phase(3, 6000);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(reveal().popResult, nullptr);
  engine::test::RunFrames(5, 0.1);
  EXPECT_EQ(Face("n72"), 6);
  // The next bet phase puts the cup back.
  Phase(1, 10000);
  EXPECT_FALSE(reveal()._openBox);
  EXPECT_TRUE(Cup()->Trans("t1")->playing());
  EXPECT_EQ(bet().Area(2)->Ctrl("c1")->selectedIndex(), 0);
}

// More than 3000 ms left: the whole 4 s cup with its sound; 3000 ms or less (a passed phase end
// counts as 0): silently from 3 s into it.
TEST_F(DiceRevealTest, TheTimeLeftDecidesWhereTheCupStartsAndWhetherItSounds) {
  ASSERT_EQ(Cup()->Trans("t0")->totalDuration(), 4.0f);
  const struct {
    int64_t left, logged;
    float start;
    int sound;
  } cases[] = {{8000, 8000, 0, 1}, {3001, 3001, 0, 1}, {3000, 3000, 3, 0}, {0, 0, 3, 0}, {-500, 0, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    Phase(1, 10000);
    sounds.clear();
    Phase(2, c.left, Dices({1, 2, 3}, 1));
    EXPECT_TRUE(reveal()._openBox);
    EXPECT_TRUE(Cup()->Trans("t0")->playing());
    EXPECT_EQ(Cup()->Trans("t0")->time(), c.start);
    EXPECT_EQ(Count("shaizi@0"), c.sound);
    EXPECT_TRUE(log.Contains("[CardGame]   time   " + std::to_string(c.logged) + "   totalTime   4"));
    // The three dice cycle while the cup lifts.
    engine::test::RunFrames(2, 0.1);
    const char* dice[] = {"n71", "n72", "n73"};
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = Face(dice[i]);
    engine::test::RunFrames(1, 0.1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(Cup()->die(dice[i])->_setResult);
      EXPECT_NE(Face(dice[i]), before[i]) << dice[i];
    }
  }
}

// The pop-up needs more than 1000 ms left when the cup has lifted.
TEST_F(DiceRevealTest, TheResultPopupNeedsMoreThanASecondLeftAtTheCupsEnd) {
  for (int64_t left : {1001, 1000}) {
    SCOPED_TRACE(left);
    Phase(1, 10000);
    Phase(2, 8000, Dices({2, 3, 4}, 3));
    data().phaseNextTS = fa::UseServerTime::serverTime(*game) + left;
    Cup()->Trans("t0")->Stop(true, true);  // the cup has lifted now
    EXPECT_EQ(Face("n72"), 4);
    EXPECT_EQ(Popup() != nullptr, left > 1000);
    Phase(3, 5000);
    EXPECT_EQ(Popup(), nullptr);
  }
}

TEST_F(DiceRevealTest, WithThreeSecondsOrLessOnlyTheEndOfTheCupPlaysSilently) {
  Phase(2, 3000, Dices({2, 2, 4}, 3));
  EXPECT_EQ(Count("shaizi@0"), 0);
  engine::test::RunFrames(9, 0.1);
  EXPECT_TRUE(Cup()->Trans("t0")->playing());
  engine::test::RunFrames(2, 0.1);  // 1 s of the design was left
  EXPECT_FALSE(Cup()->Trans("t0")->playing());
  EXPECT_EQ(Face("n73"), 2);
  EXPECT_NE(Popup(), nullptr);  // about 1.9 s left
}

TEST_F(DiceRevealTest, ALateViewerGetsTheDiceButNoPopupAndMissingOrOddValuesShowOne) {
  Phase(2, -500, Dices({9, 4}, 1));  // the phase end has passed
  EXPECT_EQ(Count("shaizi@0"), 0);
  engine::test::RunFrames(12, 0.1);
  EXPECT_EQ(Face("n71"), 1);  // 9 is no face
  EXPECT_EQ(Face("n73"), 4);
  EXPECT_EQ(Face("n72"), 1);  // missing
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(bet().Area(1)->Ctrl("c1")->selectedIndex(), 1);
  EXPECT_EQ(reveal().history, (std::vector<int32_t>{9, 4}));
}

TEST_F(DiceRevealTest, APayloadWithoutAPrizePositionLightsNoArea) {
  fa::PhaseData d = Dices({1, 2, 3}, 2);
  d.prizePos = fa::Positions{};  // position 0: no area has it
  Phase(2, -500, d);
  engine::test::RunFrames(12, 0.1);
  EXPECT_EQ(Face("n72"), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(bet().Area(k)->Ctrl("c1")->selectedIndex(), 0) << k;
}

TEST_F(DiceRevealTest, APayloadWithoutDiceStartsNothingUntilOneBringsThem) {
  Phase(2, 8000, fa::PhaseData{});
  EXPECT_FALSE(reveal()._openBox);
  EXPECT_FALSE(Cup()->Trans("t0")->playing());
  Phase(2, 7000, Dices({1, 1, 1}, 3));
  EXPECT_TRUE(reveal()._openBox);
  EXPECT_EQ(Count("shaizi@0"), 1);
}

TEST_F(DiceRevealTest, EachDieRunsThroughItsFacesFromARandomOneUntilTheResult) {
  int calls = 0;
  fa::Utils::SetRandomForTests([&](int32_t start, int32_t end) {
    ++calls;
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    return 4;
  });
  DiceDot* die = Cup()->die("n71");
  die->Play();
  EXPECT_EQ(calls, 1);
  std::vector<int> faces;
  for (int i = 0; i < 9; ++i) {
    engine::test::RunFrames(1, 0.05);
    faces.push_back(die->face());
  }
  // The first frame only takes the timer in; then one face per 0.1 s (every second frame of
  // 0.05 s), 5, 6, then round to 1.
  EXPECT_EQ(faces, (std::vector<int>{1, 1, 5, 5, 6, 6, 1, 1, 2}));
  die->SetResult(3);
  engine::test::RunFrames(5, 0.1);
  EXPECT_EQ(die->face(), 3);
  EXPECT_TRUE(die->_setResult);
  die->SetResult(0);
  EXPECT_EQ(die->face(), 1);
}

TEST_F(DiceRevealTest, AnEmptyHistoryShowsNothingAndTheLastRoundsDiceComeFromThePollHistory) {
  EXPECT_EQ(fa::Path<ui::List>(view.get(), {"n73", "n78"})->numItems(), 0);
  phases().diceHistory = std::vector<fa::HistoryItem>{{2, {6, 6, 1}}, {1, {1, 2, 3}}};
  game->events().Dispatch(fa::GameEvent::UPDATE_HISTORY_ICON);
  EXPECT_EQ(Icons(fa::Path<ui::List>(view.get(), {"n73", "n78"})), (std::vector<std::string>{Icon(6), Icon(6), Icon(1)}));
}

// A cup design shorter than 3 s: a late reveal plays only its last instant.
class ShortCupTest : public DiceRevealTest {
 protected:
  void BeforeView() override {
    auto design = fa::BuildPackage(fa::GameKind::Dice);
    for (auto& item : design.items) {
      if (item.name != "Component153") continue;
      for (auto& t : item.transitions) {
        for (auto& i : t.items) i.duration = 2.0f;
      }
    }
    ui::Package::Remove("dice");
    ui::Package::Add(std::move(design));
    DiceRevealTest::BeforeView();
  }
};

TEST_F(ShortCupTest, TheStartIsClampedToTheDesignsLength) {
  Phase(2, 2000, Dices({5, 5, 5}, 2));
  engine::test::RunFrames(2, 0.1);
  EXPECT_FALSE(Cup()->Trans("t0")->playing());
  EXPECT_EQ(Face("n72"), 5);
  EXPECT_TRUE(log.Contains("[CardGame]   time   2000   totalTime   2"));
}

}  // namespace
}  // namespace fama_test
