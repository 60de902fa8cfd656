// The spin button, the room selector, the cost label and the win presentation on the main
// view of the package; the rooms' monster queries go to the family-B test server.
#include "betting_b/phoenix/view/SlotControls.h"

#include <gtest/gtest.h>

#include "betting_b/phoenix/tests/PhoenixFixture.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/ui/TestSupport.h"

namespace betting_b::phoenix::test {
namespace {

namespace ui = engine::ui;

constexpr SwfProfile kP{.fractionalTime = true, .tickerIgnoresRepeat = true, .checksJsonFirst = true,
                        .logsPreloadKeys = false, .tweenMovesY = true};

template <class G>
class ControlsFixture : public PhoenixTest {
 protected:
  void SetUp() override {
    PhoenixTest::SetUp();
    engine::Settings::application().targetFrameRate = 30;
    GameContext& ctx = Start<G>();
    ctx.locale().init(DynValue::Parse(R"({"phoenix_cost":"Cost {1}","errorcode_011":"No money","btn_confirm":"OK","btn_cancel":"Cancel"})"));
    ctx.errorTable().initActionMap();
    const Value data = Value::parse(R"({"mc":{"mc_laohujinew001_jiantou":{"frames":[[],[]],"labels":[],"loop":true},
                                            "mc_laohujinew001_dianji":{"frames":[[],[]],"labels":[]},
                                            "mc_laohujinew001_win05":{"frames":[[],[],[],[]],"labels":[]}}})");
    sheet = Swf::Create(data, Value::object(), std::make_shared<SwfAssetManager>(), ticks, 24, true);
    SwfPlayerCaches& caches = SwfPlayerOf<G>::caches();
    caches.loadSheet = [this](const std::string& name, int) {
      return name == "laohujinew004ty" || name == "laohujinew003ty" ? sheet : nullptr;
    };
    BindPhoenixClasses(ctx, caches);
    main = CreateInstance<ui::Component>("Main");
    root()->AddChild(main);
    UserModel& u = user();
    u.userToken = "phoenix-token";
    u.room001.roomId = 100;
    u.userProfile.diamond = 1000000;
    u.taskRate = 1;
    events().SLOT.add(SignalListener::Keyed(&spins, [this] { ++spins; }));
    events().SLOT_RESULT_POPUP_END.add(SignalListener::Keyed(&popupEnds, [this] { ++popupEnds; }));
    controls().init(main);
  }
  void TearDown() override {
    for (Signal* s : events().all()) s->removeAll();
    main.reset();
    engine::Settings::application().targetFrameRate = -1;
    PhoenixTest::TearDown();
  }
  static SlotControls& controls() { return SlotControlsOf<G>::Ins(); }
  static SlotBtn& button() { return controls().button; }
  static UIEvents& events() { return UIEventOf<G>::Ins(); }
  static UserModel& user() { return UserModelOf<G>::Ins(); }
  void Frames(double seconds, double step = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += step) {
      engine::PlayerLoop::RunFrame(step);
      ticks.tick(step);
      Drain();
    }
  }
  ui::Ptr<ui::Component> Part(std::initializer_list<const char*> path) { return Path<ui::Component>(main.get(), path); }
  void Complete() { events().SLOT_COMPLETE.dispatch(); }
  std::vector<std::string> Open() { return this->template Dialogs<G>(); }
  static GameContext& Ctx() { return ContextOf<G>(); }

  SwfTicks ticks{kP};
  std::shared_ptr<Swf> sheet;
  ui::Ptr<ui::Component> main;
  int spins = 0;
  int popupEnds = 0;
};

struct ButtonPresses : ControlsFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct ButtonLimits : ControlsFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct Rooms : ControlsFixture<Fresh<__COUNTER__, PhoenixGame>> {};
struct WinKinds : ControlsFixture<Fresh<__COUNTER__, PhoenixGame>> {};

TEST_F(ButtonPresses, ATapSpinsOnceAndAOneSecondPressSpinsAutomatically) {
  auto start = Part({"n9", "n12"});
  ASSERT_TRUE(start);
  EXPECT_EQ(Part({"n9", "jiantou"})->numChildren(), 1);  // the arrow plays
  // Released after 0.9 s: the click spins once.
  ASSERT_TRUE(engine::test::TouchBeginOn(start.get()));
  Frames(0.9);
  stage().TouchEnd();
  EXPECT_EQ(spins, 1);
  EXPECT_FALSE(button().isAuto());
  EXPECT_TRUE(button().running());
  EXPECT_FALSE(Part({"n9", "jiantou"})->visible());
  EXPECT_TRUE(log.Contains("UIEvent.SLOT dispatch"));
  engine::test::Tap(start.get());  // a second start while running
  EXPECT_EQ(spins, 1);
  Complete();
  EXPECT_FALSE(button().running());
  EXPECT_TRUE(Part({"n9", "jiantou"})->visible());
  Frames(1);
  EXPECT_EQ(spins, 1);

  // Held 1.2 s: automatic at 1.0 s, no second spin on the release.
  ASSERT_TRUE(engine::test::TouchBeginOn(start.get()));
  Frames(0.99);
  EXPECT_EQ(spins, 1);
  Frames(0.02);
  EXPECT_EQ(spins, 2);
  EXPECT_TRUE(button().isAuto());
  EXPECT_EQ(CtrlOf(Part({"n9"}).get(), "c1")->selectedIndex(), 1);
  Frames(0.2);
  stage().TouchEnd();
  EXPECT_EQ(spins, 2);
  // The next spin 100 ms after the completion; a stop click in that pause ends automatic
  // mode, but the pending spin still starts once.
  Complete();
  Frames(0.09);
  EXPECT_EQ(spins, 2);
  Frames(0.02);
  EXPECT_EQ(spins, 3);
  Complete();
  Frames(0.05);
  ASSERT_TRUE(engine::test::Tap(Part({"n9", "n13"}).get()));
  EXPECT_FALSE(button().isAuto());
  EXPECT_EQ(CtrlOf(Part({"n9"}).get(), "c1")->selectedIndex(), 0);
  Frames(0.1);
  EXPECT_EQ(spins, 4);
  Complete();
  Frames(1);
  EXPECT_EQ(spins, 4);
}

TEST_F(ButtonLimits, OneHundredPaidAutomaticSpinsAndASpinThatCannotBePaid) {
  button().setAuto(true);
  button().setPayedAutoLimit(98);
  user().taskRate = 2;  // raised rate: not counted
  button().onRun();
  EXPECT_EQ(button().payedAutoLimit(), 98);
  user().taskRate = 1;
  Complete();
  Frames(0.2);
  EXPECT_EQ(spins, 2);
  EXPECT_EQ(button().payedAutoLimit(), 99);
  Complete();
  Frames(0.2);
  EXPECT_EQ(button().payedAutoLimit(), 100);
  Complete();  // the 100th paid spin completed: manual again
  EXPECT_FALSE(button().isAuto());
  Frames(1);
  EXPECT_EQ(spins, 3);

  // Cannot pay: nothing starts, the button stays idle and automatic, nothing is scheduled.
  button().setAuto(true);
  user().userProfile.diamond = 2699;
  events().BET.dispatch();  // room 100 from the set-up: 2700 a spin
  button().onRun();
  EXPECT_EQ(spins, 3);
  EXPECT_FALSE(button().running());
  EXPECT_TRUE(button().isAuto());
  EXPECT_EQ(Open(), std::vector<std::string>{"No money"});
  Frames(1);
  EXPECT_EQ(spins, 3);
  EXPECT_TRUE(log.Contains("error code : -2002"));
}

TEST_F(Rooms, TabsQueriesRefusalsAndTheCostLabel) {
  EXPECT_EQ(user().changeRoomId, 100);
  EXPECT_EQ(button().singleBet(), 2700);
  auto label = Path<ui::TextField>(main.get(), {"n135"});
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Cost 2700");
  ui::Controller* tabs = CtrlOf(main.get(), "c1");
  tabs->SetSelectedIndex(2);
  EXPECT_EQ(user().changeRoomId, 10000);  // at once, before the answer
  ASSERT_TRUE(Pump([&] { return label->text() == "Cost 270000"; }));
  EXPECT_EQ(Http("queryMonster", 1).at(0).at("body"), R"({"roomId":10000})");
  EXPECT_EQ(user().room001.roomId, 10000);
  EXPECT_EQ(user().monsterInfo.currentHP, 700);
  EXPECT_EQ(user().oldCollectUnit, 5);
  EXPECT_EQ(button().singleBet(), 270000);

  // During a spin: refused and the tab goes back.
  button().onRun();
  tabs->SetSelectedIndex(3);
  EXPECT_EQ(tabs->selectedIndex(), 2);
  EXPECT_TRUE(log.Contains("[SlotBtn] running, can not change room"));
  Complete();

  // A failed query keeps the old bet and label until the next room signal.
  Script("queryMonster", {{"reply", "error"}, {"error", 500}});
  tabs->SetSelectedIndex(1);
  ASSERT_TRUE(Pump([&] { return Http("queryMonster").size() == 2; }));
  Frames(0.2);
  EXPECT_EQ(user().changeRoomId, 1000);
  EXPECT_EQ(label->text(), "Cost 270000");
  EXPECT_EQ(button().singleBet(), 270000);
  events().BET.dispatch();
  EXPECT_EQ(label->text(), "Cost 27000");
}

TEST_F(WinKinds, KindsTheWinMovieAndTheCounter) {
  struct Kind {
    bool super, big;
    std::int64_t reward;
    std::int32_t kind;
  };
  for (const Kind& k : std::vector<Kind>{{true, false, 0, 2}, {false, true, 0, 1}, {false, false, 1, 1}, {false, false, 0, 0}}) {
    SCOPED_TRACE(k.kind);
    GetSlotElementInfo answer;
    answer.slotResult.isSuperWin = k.super;
    answer.slotResult.isBigWin = k.big;
    answer.slotResult.rewardDiamond = k.reward;
    user().slotResponse = answer;
    events().SLOT_RESULT.dispatch();
    EXPECT_EQ(controls().result.showResultPopup(), k.kind);
  }
  // No win: the lines at once.
  popupEnds = 0;
  events().SLOT_WHEEL_END.dispatch();
  EXPECT_EQ(popupEnds, 1);

  // A win of 1000: the counter counts, the movie plays in chushuzi03, then the lines.
  auto counter = Field<SlotNumberScroller>(main.get(), "slot_number_scroller");
  ASSERT_TRUE(counter);
  counter->onAdded(0.6f, 1);  // as the reel set sets it up
  GetSlotElementInfo win;
  win.slotResult.rewardDiamond = 1000;
  user().slotResponse = win;
  events().SLOT_RESULT.dispatch();
  int shows = 0;
  events().SLOT_SHOW_RESULT.add(SignalListener::Keyed(&shows, [&] { ++shows; }));
  popupEnds = 0;
  events().SLOT_WHEEL_END.dispatch();
  EXPECT_EQ(shows, 1);
  auto holder = Part({"chushuzi03"});
  ASSERT_EQ(holder->numChildren(), 1);
  EXPECT_EQ(counter->targetAmount(), 1000);
  EXPECT_FLOAT_EQ(holder->GetChildAt(0)->scaleX(), static_cast<float>(Ctx().uiLayer().ACTUAL_WIDTH()) / 640);
  for (int i = 0; i < 100 && popupEnds == 0; ++i) Frames(0.01);
  EXPECT_EQ(popupEnds, 1);
  EXPECT_EQ(counter->textField()->text(), "");  // emptied when the movie ends
  EXPECT_EQ(holder->numChildren(), 1);  // not cleared at its end

  // A missing answer keeps the previous kind.
  user().slotResponse.reset();
  events().SLOT_RESULT.dispatch();
  EXPECT_EQ(controls().result.showResultPopup(), 1);
}

}  // namespace
}  // namespace betting_b::phoenix::test
