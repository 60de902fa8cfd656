// The wheel: its cells' texts and taps (against the family-B test server) and the light run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Toaster.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/mods/FerrisGridView.h"
#include "betting_b/greedy/tests/GreedyFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Transition.h"

namespace betting_b::greedy::test {
namespace {

namespace ui = engine::ui;

// PackageFileOf gives names relative to this folder, so Board joins the two to load a package.
const std::filesystem::path kGreedyDir = std::filesystem::path(TREVIK_SOURCE_DIR) / "betting_b" / "greedy";

// Holds one board at a time, with what its listeners have recorded. A test starts a game, fills
// the round data, calls Board and then showView; the listeners go on after that, so they hear only
// what the test itself sets off.
class WheelTest : public GreedyFixture {
 protected:
  void SetUp() override {
    GreedyFixture::SetUp();
    // The wall clock follows the frames: a fixed start plus the game time run.
    const auto base = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'800'000'000'000));
    // The function outlives SetUp, so it holds base by value. At game time 1.5 it answers base
    // plus 1,500 ms: time passes only when frames run, not while the test computes.
    engine::Time::SetUtcClock([base] {
      return base + std::chrono::milliseconds(static_cast<std::int64_t>(engine::Time::time() * 1000));
    });
  }
  void TearDown() override {
    // The board is let go while the base fixture still stands, and the clock is put back before
    // that fixture is taken down, the reverse of SetUp.
    board.reset();
    engine::Time::SetUtcClock({});
    GreedyFixture::TearDown();
  }

  // The edition's packages and classes, and a board over them on the root.
  template <class Game>
  FerrisGridView& Board(bool full = false) {
    // Both registries are emptied first because the standard and half-screen packages share the
    // name "Greedy" and its id; a second call in one test must not find the classes of the first.
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    const bool carnival = Game::profile.hasScreenType;
    for (GreedyPackage p : {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2}) {
      // For the standard edition only Standard passes (false == false). For carnival both carnival
      // packages pass, whichever layout is asked for.
      if ((p != GreedyPackage::Standard) == carnival) {
        ui::Package::AddFromFile((kGreedyDir / PackageFileOf(p)).string());
      }
    }
    // Binding comes after the clearing, which would drop it, and before the instance is created,
    // which depends on it for the view's class.
    auto& hooks = ContextOf<Game>().hooks();
    if (carnival) {
      hooks.bindLayout(full ? ScreenType::FullScreen : ScreenType::HalfScreen);
    } else {
      hooks.bindAll();
    }
    // A second call replaces the held board, and litCell and StatusChanges then look at the new
    // one. References from an earlier call should not be used after it.
    board = CreateInstanceAs<FerrisGridView>(full ? "Greedy2" : "Greedy", "Com_ferris");
    root()->AddChild(board);
    return *board;
  }
  template <class Game>
  Data& RoundData() {
    Data& data = DataOf<Game>::Ins();
    data.multis = std::vector<std::int32_t>{5, 5, 5, 5, 10, 15, 25, 45};
    data.phase = 1;
    return data;
  }
  // Every cell's sounds, as the lit cell at the moment of each.
  void ListenToSounds(FerrisGridView& b) {
    // Covers just the cells now in the list. The callback keeps a reference to the board and notes
    // wheelIndex as it is when the sound plays, so a step must move the index before it sounds.
    for (auto& cell : b.gridItemViewList) {
      cell->env().playSound = [this, &b](const std::string& name) {
        EXPECT_EQ(name, "zhuandeng");
        sounds.push_back(b.wheelIndex);
      };
    }
  }
  template <class Game>
  void CountRewards() {
    // The address of rewards serves as the listener's key. The carnival test registers twice on
    // one context and still expects one count per event.
    ContextOf<Game>().events().signal(GameEventId::COMPLETE_WHEEL_REWARD).add(SignalListener::Keyed(&rewards, [this] {
      ++rewards;
      // Read inside the event, since t1 may have ended by the time the test looks. Each event
      // overwrites the value of the one before.
      rewardWhileT1 = board && litCell() && litCell()->Trans("t1")->playing();
    }));
  }
  FerrisGridItemView* litCell() const {
    // Returns the first lit cell, or null if none is lit; the pointer is borrowed from the board.
    for (auto& cell : board->gridItemViewList)
      if (cell->status) return cell.get();
    return nullptr;
  }
  std::int32_t StatusChanges() const {
    // A running total over the board's life, so a test compares two readings.
    std::int32_t n = 0;
    for (auto& cell : board->gridItemViewList) n += cell->statusChanges();
    return n;
  }
  // A finger on the cell where it lies on the screen.
  static void Tap(FerrisGridItemView& cell) { ASSERT_TRUE(engine::test::Tap(&cell)); }
  static std::string Text(ui::Node* owner, const char* name) { return FieldOf<ui::TextField>(owner, name)->text(); }

  std::shared_ptr<FerrisGridView> board;
  std::vector<std::int32_t> sounds;
  int rewards = 0;
  bool rewardWhileT1 = false;
};

// A far deadline gives a full run: from 3 to 69 is 66 steps, and 69 mod 8 is 5, the index of
// winning cell 6.
TEST_F(WheelTest, TheLightRunsFullTurnsToTheWinningCellAndSoundsOncePerStep) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  Data& data = RoundData<G>();
  FerrisGridView& b = Board<G>();
  data.pos = 4;
  b.showView();
  ASSERT_EQ(b.gridItemViewList.size(), 8u);
  // Done before the listeners are set and the changes are counted, so this preparation enters
  // neither figure.
  b.setLightListStatus(3, false);  // the cell lit last
  ListenToSounds(b);
  CountRewards<G>();
  const std::int32_t changesBefore = StatusChanges();

  data.pos = 6;
  // The run is expected to last 8 s, so it ends 2.5 s before this deadline.
  data.phaseNextTS = TimerComponent::Now() + 10'500;
  b.wheel();
  EXPECT_TRUE(log.Contains("[qel.greedy] wheel reward pos : 6"));
  EXPECT_TRUE(log.Contains("[qel.greedy] wheel reward wheelIndex : 5"));
  ASSERT_NE(b.lightTweener, nullptr);
  EXPECT_FLOAT_EQ(b.lightTweener->startValue(), 3);
  EXPECT_FLOAT_EQ(b.lightTweener->endValue(), 69);  // 5 + 8 x 8
  EXPECT_FLOAT_EQ(b.lightTweener->duration(), 8);
  EXPECT_EQ(b.lightTweener->ease(), engine::Ease::InOutQuad);

  int frames = 0;
  // 8 s is 480 frames; the cap of 1,000 keeps a run that never ends from hanging the test.
  while (b.lightTweener->isActive() && frames < 1000) {
    engine::PlayerLoop::RunFrame(1.0 / 60);
    ++frames;
    // One second in, the light is still moving and the reward must not have been announced.
    if (frames == 60) {
      EXPECT_EQ(rewards, 0);
    }
  }
  EXPECT_GE(frames, 470);
  // 3 was lit: the light steps 4, 5, 6, 7, 0, 1, ... and the last step, to 5, is its 66th.
  ASSERT_EQ(sounds.size(), 66u);
  // k = 0 gives 4, k = 4 wraps to 0, and k = 65 gives 69 mod 8 = 5.
  for (std::size_t k = 0; k < sounds.size(); ++k) EXPECT_EQ(sounds[k], static_cast<std::int32_t>((4 + k) % 8)) << k;
  EXPECT_EQ(b.wheelIndex, 5);
  ASSERT_NE(litCell(), nullptr);
  EXPECT_EQ(litCell()->index, 5);
  // Each step switches one cell off and one on: the cells change only when the light moves.
  EXPECT_EQ(StatusChanges() - changesBefore, 2 * 66);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(rewardWhileT1);
  (void)ctx;
}

// The cases follow one another on the same board, so the reward count adds up, and the last case
// leaves index 7 lit for the second half.
TEST_F(WheelTest, ShortOrPastDeadlinesLightTheWinningCellAtOnceSilently) {
  using G = Fresh<__COUNTER__>;
  Start<G>();
  Data& data = RoundData<G>();
  FerrisGridView& b = Board<G>();
  data.pos = 1;
  b.showView();
  ListenToSounds(b);
  CountRewards<G>();
  struct Case {
    std::int64_t ahead;
    std::int32_t pos;
    bool checkTime0;
  };
  int expected = 0;
  for (Case c : {Case{2'900, 7, false}, Case{-4'000, 2, false}, Case{500, 8, true}}) {
    // The log keeps earlier lines, so each case compares counts from before and after its own
    // call.
    const std::size_t checks = log.CountContaining("[qel.greedy] check time 0");
    data.pos = c.pos;
    data.phaseNextTS = TimerComponent::Now() + c.ahead;
    b.wheel();
    EXPECT_EQ(b.lightTweener, nullptr);
    EXPECT_EQ(b.wheelIndex, c.pos - 1);
    ASSERT_NE(litCell(), nullptr);
    EXPECT_EQ(litCell()->index, c.pos - 1);
    EXPECT_EQ(rewards, ++expected) << c.ahead;
    EXPECT_TRUE(rewardWhileT1);
    EXPECT_EQ(log.CountContaining("[qel.greedy] check time 0") - checks, c.checkTime0 ? 1u : 0u) << c.ahead;
  }
  EXPECT_TRUE(sounds.empty());

  // A winning cell the wheel does not have: logged, no run, the lit cell stays, no reward.
  for (std::int32_t pos : {0, 9}) {
    // Positions count from 1, so 0 and 9 lie just outside the eight cells and would become indexes
    // -1 and 8.
    data.pos = pos;
    data.phaseNextTS = TimerComponent::Now() + 4'000;
    b.wheel();
    // Gives a delayed run or reward the time to show itself before the checks.
    Run(2.5);
    EXPECT_TRUE(log.Contains("the winning cell " + std::to_string(pos) + " is not on the wheel"));
    EXPECT_EQ(b.lightTweener, nullptr);
    EXPECT_EQ(b.wheelIndex, 7) << pos;
    ASSERT_NE(litCell(), nullptr);
    EXPECT_EQ(litCell()->index, 7) << pos;
    EXPECT_EQ(rewards, expected) << pos;
  }
  EXPECT_TRUE(sounds.empty());
}

TEST_F(WheelTest, TheCarnivalRewardPlaysOnlyOnTheWinningCell) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  Start<C>();
  Data& data = RoundData<C>();
  for (bool full : {false, true}) {
    FerrisGridView& b = Board<C>(full);
    EXPECT_EQ(dynamic_cast<FerrisGridViewFullScreen*>(&b) != nullptr, full);
    rewards = 0;
    data.pos = 2;
    b.showView();
    CountRewards<C>();
    // Position 2 is index 1, so the animation at index 4 must stay without a reward and the one at
    // index 1 must bring it.
    b.wheelIndex = 4;
    b.playMainLightAni();
    EXPECT_EQ(rewards, 0);
    b.wheelIndex = 1;
    b.playMainLightAni();
    EXPECT_EQ(rewards, 1);
  }
}

TEST_F(WheelTest, CellsShowIconMultiplierLabelsAndStakesOfTheEdition) {
  using G = Fresh<__COUNTER__>;
  using C = Fresh<__COUNTER__, CarnivalGame>;
  GameContext& g = Start<G>();
  GameContext& c = Start<C>();
  for (GameContext* ctx : {&g, &c}) {
    ctx->locale().init(DynValue::Parse(R"({"greedy_me_bet":"Mine","greedy_total_bet":"All",
        "carnival_me_bet":"C mine","carnival_total_bet":"C all"})"));
  }
  struct Case {
    bool carnival;
    const char* locale;
  };
  for (Case k : {Case{false, "en-US"}, Case{false, "ar-EG"}, Case{true, "ar-EG"}}) {
    GameContext& ctx = k.carnival ? c : g;
    ctx.locale().locale(std::string(k.locale));
    Data& data = k.carnival ? RoundData<C>() : RoundData<G>();
    // Six values for eight cells: index 6, which is cell 7, shows a bare "x" and is logged.
    data.multis = std::vector<std::int32_t>{5, 5, 5, 5, 10, 15};  // two short
    // The keys are cell numbers from 1, so "2" is index 1. Cell 3 has a stake that is no number
    // and cell 1 has no entry; both show "0".
    data.bets = DynValue::Parse(R"({"2":{"my":1500,"total":1234567},"3":{"my":"x"}})");
    data.pos = 2;
    FerrisGridView& b = k.carnival ? Board<C>() : Board<G>();
    b.showView();
    b.showView();  // the tap handler stays bound once
    ASSERT_EQ(b.gridItemViewList.size(), 8u);
    FerrisGridItemView& cell = *b.gridItemViewList[1];
    EXPECT_EQ(FieldOf<ui::Loader>(&cell, "img_icon")->url(), "ui://Greedy/com_item_1");
    EXPECT_EQ(Text(&cell, "tf_multy"), "x5");
    EXPECT_EQ(Text(b.gridItemViewList[6].get(), "tf_multy"), "x");
    EXPECT_TRUE(log.Contains("no multiplier for cell 7"));
    EXPECT_EQ(Text(&cell, "tf_my_bet_txt"), k.carnival ? "C mine" : "Mine");
    EXPECT_EQ(Text(&cell, "tf_total_bet_txt"), k.carnival ? "C all" : "All");
    // The standard edition shortens amounts, 1,500 to 1.5K and 1,234,567 to 1.2M; carnival writes
    // all digits.
    EXPECT_EQ(Text(&cell, "tf_my_bet"), k.carnival ? "1500" : "1.5K");
    EXPECT_EQ(Text(&cell, "tf_total_bet"), k.carnival ? "1234567" : "1.2M");
    EXPECT_EQ(Text(b.gridItemViewList[2].get(), "tf_my_bet"), "0");  // a stake that is not a number
    EXPECT_EQ(Text(b.gridItemViewList[0].get(), "tf_total_bet"), "0");
    EXPECT_TRUE(cell.status);
    EXPECT_FLOAT_EQ(FieldOf<ui::Image>(&cell, "img_reward")->alpha(), 1);
    EXPECT_FLOAT_EQ(FieldOf<ui::Image>(b.gridItemViewList[0].get(), "img_reward")->alpha(), 0);
    const bool arabic = std::string(k.locale) == "ar-EG";
    EXPECT_EQ(cell.Ctrl("lang")->selectedIndex(), arabic ? 1 : 0);
    // The language page follows the locale in both editions, but only the standard one moves its
    // label to the right. The multiplier stays left in every case.
    const bool aligned = arabic && !k.carnival;
    EXPECT_EQ(FieldOf<ui::TextField>(&cell, "tf_my_bet_txt")->align(), aligned ? ui::AlignType::Right : ui::AlignType::Left);
    EXPECT_EQ(FieldOf<ui::TextField>(&cell, "tf_multy")->align(), ui::AlignType::Left);
    EXPECT_EQ(cell.onClick().size(), 1u);
  }
}

// Each refused tap must send nothing; the single request counted at the end proves it for all of
// them together.
TEST_F(WheelTest, ATapBetsTheChipOnlyInTheBetPhaseWithinBalanceAndLimit) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = Start<G>();
  ASSERT_TRUE(Launch<G>());
  ctx.locale().init(DynValue::Parse(R"({"reach_maxbet":"At most %c","errorcode_011":"No money","btn_confirm":"OK","btn_cancel":"Cancel"})"));
  Data& data = DataOf<G>::Ins();
  FerrisGridView& b = Board<G>();
  b.showView();
  FerrisGridItemView& cell = *b.gridItemViewList[3];
  const std::string bet = "data.dataHandler.betOn";

  data.bet = 500;
  data.betMax = 10'000;
  data.userProfile->diamond = 100'000;
  data.bets = DynValue::Parse(R"({"4":{"my":9800,"total":9800}})");
  // Taps in these phases must not raise a popup either, as exactly one is expected after the next
  // tap.
  for (std::int32_t phase : {2, 3}) {
    data.phase = phase;
    Tap(cell);
  }
  data.phase = 1;
  data.userProfile->diamond = 499;  // below the chip
  Tap(cell);
  ASSERT_EQ(ctx.uiLayer().popupLayer()->popups().size(), 1u);
  EXPECT_NE(dynamic_cast<NotificationPopup*>(ctx.uiLayer().popupLayer()->popups()[0].get()), nullptr);
  EXPECT_TRUE(log.Contains("error code : -2002"));

  data.userProfile->diamond = 100'000;
  Tap(cell);  // 9,800 + 500 over 10,000
  ASSERT_NE(ctx.toasts().current, nullptr);
  EXPECT_EQ(ctx.toasts().current->content(), "At most 10000");
  EXPECT_FLOAT_EQ(ctx.toasts().current->text()->textFormat().size, 35);
  EXPECT_FLOAT_EQ(ctx.toasts().current->text()->y(), root()->height() * 0.5f - 40);

  // A stake past 32 bits is not wrapped into the limit.
  data.betMax = 5'000'000'000;
  // The chip makes 5,000,000,300, which is 300 over. Cut to 32 bits the stake would be 705,032,504
  // and would pass.
  data.bets = DynValue::Parse(R"({"4":{"my":4999999800}})");
  Tap(cell);
  EXPECT_EQ(ctx.toasts().current->content(), "At most 5000000000");
  // Nor one that the chip would take past 64 bits.
  data.betMax = INT64_MAX;
  // Adding 500 to this stake has no 64-bit result, so the check cannot rest on the plain sum.
  data.bets = DynValue::Parse(R"({"4":{"my":9223372036854775807}})");
  Tap(cell);
  ASSERT_NE(ctx.toasts().current, nullptr);
  EXPECT_EQ(ctx.toasts().current->content(), "At most 9223372036854775807");

  data.betMax = 10'000;
  // 9,500 + 500 is exactly 10,000: the limit itself is still allowed.
  data.bets = DynValue::Parse(R"({"4":{"my":9500,"total":9800}})");
  Tap(cell);
  ASSERT_TRUE(Pump([&] { return Requests(bet).size() == 1; }));
  json body = Requests(bet)[0];
  EXPECT_TRUE(body.contains("id"));
  // The id is checked for presence only; without it the rest can be compared exactly.
  body.erase("id");
  EXPECT_EQ(body, json::parse(R"({"bets":[{"unit":4,"bet":500}]})"));
  // JSON equality takes 4 and 4.0 as the same, so the integer type needs its own check.
  EXPECT_TRUE(Requests(bet)[0]["bets"][0]["unit"].is_number_integer());
  // The line shows the body as sent, with the player's id the socket adds.
  EXPECT_TRUE(log.Contains(R"([qel.greedy] bet param : {"bets":[{"unit":4,"bet":500}],"id":)"));
  // Leaves time for a second send to show up.
  Run(0.2);
  EXPECT_EQ(Requests(bet).size(), 1u);
}

}  // namespace
}  // namespace betting_b::greedy::test
