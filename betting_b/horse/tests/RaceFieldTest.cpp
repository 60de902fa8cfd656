// The race field against the family-B test server: the race of the game-phase push or of the
// login answer, replayed from the server clock, its signals, geometry and run-off, and the
// winner pop-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "betting_b/common/Easing.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/horse/tests/HorseFixture.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse::test {
namespace {

namespace ui = engine::ui;

// The ranking the server sends: horse 2 wins in 8000 ms.
const std::vector<std::pair<std::int32_t, std::int64_t>> kTimes = {{1, 9000}, {2, 8000}, {3, 9500},
                                                                   {4, 8000}, {5, 8500}, {6, 12000}};

// Base of the field tests. The helpers are templates over G because each test makes its own G with
// Fresh and reads its singletons through it. Whatever the race fires after Start lands in
// `signals` as text, so one vector comparison checks both the order of the events and their
// values.
class RaceFieldTest : public HorseFixture {
 protected:
  // With joinedAfter at 0 or more, the race command goes out inside the launch callback, so the
  // login answer already carries a race that old; the default -1 launches without one. The
  // listeners are added only after Launch returns, so signals fired while launching are not
  // recorded.
  template <class G>
  bool Start(std::int64_t joinedAfter = -1) {
    if (!Launch<G>([&](GameContext&) {
          if (joinedAfter >= 0) Command({{"cmd", "race"}, {"startTime", clock - joinedAfter}});
        }))
      return false;
    HorseEvents& events = HorseEventOf<G>::Ins();
    events.HORSE_START_FRAME.add(SignalListener::Keyed(this, [this](std::int32_t frame, std::int64_t elapsed) {
      signals.push_back("frame " + std::to_string(frame) + " " + std::to_string(elapsed));
    }));
    // Six horses placed at x 0 give six separate "pos n 0" lines, while the many moves that follow
    // collapse into one "run". A second "run" can appear only if another signal came between,
    // which keeps the expected list short and independent of the frame count.
    events.HORSE_POSCHANGE.add(SignalListener::Keyed(this, [this](std::int32_t row, double x) {
      const std::string line = x == 0 ? "pos " + std::to_string(row) + " 0" : "run";
      if (signals.empty() || signals.back() != line || line != "run") signals.push_back(line);
    }));
    events.HORSE_START_COMPLETE.add(SignalListener::Keyed(this, [this] { signals.push_back("start complete"); }));
    events.HORSE_COMPLETE.add(SignalListener::Keyed(this, [this] { signals.push_back("complete"); }));
    return true;
  }
  // The race pushed now, started `ago` ms before the clock; true once the field took it.
  bool PushRace(std::int64_t ago = 0) {
    // Counts instead of searching, because the log still holds the line of earlier races and a
    // plain search would succeed at once. True means only that the start was reached: it is also
    // returned for a race that is too old or lacks its clip.
    const std::size_t before = log.CountContaining("startHorse isRaceing :false");
    Command({{"cmd", "race"}, {"startTime", clock - ago}});
    return Pump([&] { return log.CountContaining("startHorse isRaceing :false") > before; });
  }
  template <class G>
  race::HorseField& RaceField() const {
    // Depends on the field being the seventh module of the main view. Both this helper and the
    // next dereference the cast result unchecked, so a changed module order has to be carried over
    // to the index here.
    return *dynamic_cast<HorseFieldView*>(ModuleMainOf<G>::Ins().modules()[6]->view())->horseField();
  }
  template <class G>
  HorseFieldView& FieldView() const {
    return *dynamic_cast<HorseFieldView*>(ModuleMainOf<G>::Ins().modules()[6]->view());
  }
  template <class G>
  PopupWin* Popup() const {
    // Returns the first winner pop-up in the layer, or null when there is none. The pointer does
    // not own the pop-up, so use it only while the layer or another owner keeps it.
    for (const auto& p : ctx().uiLayer().popupLayer()->popups())
      if (auto* win = dynamic_cast<PopupWin*>(p.get())) return win;
    return nullptr;
  }
  ui::Node* Strip() const { return Field({"n81", "n75", "n89"}); }

  std::vector<std::string> signals;
};

TEST_F(RaceFieldTest, ARaceWatchedFromItsStartRunsInOrderOnItsGeometryAndEndsInTheWinnerPopup) {
  using G = Fresh<__COUNTER__, HorseGame>;
  // Launching without a race and pushing it afterwards puts the listeners in place first, so
  // `signals` holds the whole sequence from the first frame.
  ASSERT_TRUE(Start<G>());
  ASSERT_TRUE(PushRace());
  race::HorseField& field = RaceField<G>();
  HorseModel& model = HorseModelOf<G>::Ins();
  EXPECT_TRUE(model.isRaceing);
  EXPECT_EQ(view->GetController("c1")->selectedIndex(), 1);
  EXPECT_TRUE(Field({"n81"})->visible());
  EXPECT_EQ(sounds, (std::vector<std::string>{"mati", "huanhu"}));

  // Six horses 40 apart from y -200, at x 0; the layer at 0 with the horses inside it.
  ASSERT_EQ(field.horses().size(), 6u);
  // The rows count from 1 while the vector counts from 0: row 1 stands at y -200, row 2 at -160
  // and row 6 at 0.
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(field.horses()[i]->_row, static_cast<std::int32_t>(i + 1));
    EXPECT_FLOAT_EQ(field.horses()[i]->y(), -200.0f + 40.0f * static_cast<float>(i));
    EXPECT_EQ(field.horses()[i]->parent(), field.horseLayer().get());
    EXPECT_EQ(field.horses()[i]->_horseAnim->startFrame(), 0);
  }
  EXPECT_FALSE(field.ticking());  // the clock waits for the start clips
  // The background: screen-scaled, playing its "loop" label from frame 0.
  SwfMovieClip* bg = FieldView<G>().background();
  ASSERT_NE(bg, nullptr);
  // The two axes scale separately, 750 / 640 = 1.171875 across and 1624 / 580 = 2.8 down, so the
  // background fills the screen without keeping its proportions.
  EXPECT_FLOAT_EQ(bg->scaleX(), 750.0f / 640);
  EXPECT_FLOAT_EQ(bg->scaleY(), 1624.0f / 580);
  EXPECT_EQ(bg->currentLabel(), "loop");
  EXPECT_TRUE(bg->isPlay());
  // The strip slides in to x 100 over 3 s.
  EXPECT_TRUE(ui::UiTweens::IsTweening(Strip()));
  Frames(3.1);
  EXPECT_FLOAT_EQ(Strip()->x(), 100);

  // The start clips end (6 s), the clock runs; the markers follow the horses.
  Frames(3.0);
  EXPECT_TRUE(field.ticking());
  auto* strip = dynamic_cast<ui::Component*>(Strip());
  // Row 1 has the marker "n90" and row 6 "n95". A marker moves (700 - 106) / 4500 = 0.132 for each
  // unit its horse runs, so a horse at 4500 has its marker at 594.
  for (const auto& horse : field.horses())
    EXPECT_FLOAT_EQ(strip->GetChild("n" + std::to_string(horse->_row + 89))->x(), (700.0f - 106) / 4500 * horse->x());
  EXPECT_GT(field.horses()[0]->x(), 0);

  // The champion's time: the layer stands W - 4500 - STARTPOS - 100 left.
  Frames(8.2);
  EXPECT_FLOAT_EQ(field.horseLayer()->x(), 750.0f - 4500 - 200 - 100);
  // Horse 2 has finished and runs off to 5000 in 600 ms, then leaves the field.
  race::Horse& winner = *field.horses()[1];
  EXPECT_FALSE(winner._canMove);
  EXPECT_GE(winner.x(), 4500);
  // At 15.0 s the winner's 600 ms run-off, begun at about 14.0 s, is over. The slowest horse needs
  // 12000 ms and runs until 18 s, so there is no pop-up yet.
  Frames(0.7);
  EXPECT_FLOAT_EQ(winner.x(), 5000);
  EXPECT_EQ(winner.parent(), nullptr);
  EXPECT_EQ(Popup<G>(), nullptr);
  // Reaches 19.5 s, beyond the 6 + 12 + 0.6 = 18.6 s at which the last horse has finished its
  // run-off too.
  Frames(4.5);
  EXPECT_EQ(log.CountContaining("************HORSE_COMPLETE******"), 1u);
  EXPECT_FALSE(model.isRaceing);
  EXPECT_FALSE(field.ticking());
  ASSERT_NE(Popup<G>(), nullptr);

  EXPECT_EQ(signals, (std::vector<std::string>{"frame 0 0", "pos 1 0", "pos 2 0", "pos 3 0", "pos 4 0", "pos 5 0", "pos 6 0",
                                               "start complete", "run", "complete"}));
}

TEST_F(RaceFieldTest, AViewerJoiningLateJoinsTheRaceWhereTheServerClockHasIt) {
  using G = Fresh<__COUNTER__, HorseGame>;
  // 3 s after the start: the start clips from frame 72, the strip already in place, no "mati".
  ASSERT_TRUE(Start<G>(3000));
  race::HorseField& field = RaceField<G>();
  ASSERT_EQ(field.horses().size(), 6u);
  // The start clip is entered by time at 24 frames a second: 3000 ms gives frame 72, and the 10000
  // ms used further down give frame 240.
  EXPECT_EQ(field.horses()[0]->_horseAnim->startFrame(), 72);
  EXPECT_FLOAT_EQ(Strip()->x(), 100);
  EXPECT_FALSE(ui::UiTweens::IsTweening(Strip()));
  EXPECT_EQ(sounds, std::vector<std::string>{"huanhu"});
  EXPECT_TRUE(log.Contains("----->startFrame:72"));

  // 10 s after: each horse where its curve has it after 4000 ms of running; the start clips
  // end at once and the run goes on.
  signals.clear();
  sounds.clear();
  // Phase 3 has to end the running race first. A start that finds `isRaceing` true does not begin
  // a new race, and PushRace waits for the line that says false.
  Command({{"cmd", "race"}, {"status", 3}});
  ASSERT_TRUE(Pump([&] { return DataOf<G>::Ins().phase == 3; }));
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
  ASSERT_TRUE(PushRace(10000));
  for (const auto& horse : field.horses()) {
    // kTimes is in row order, not finishing order, so row - 1 finds the horse's time. The 4000 ms
    // are the 10000 since the start less the 6000 of the start clips.
    const auto& [row, time] = kTimes[static_cast<std::size_t>(horse->_row - 1)];
    EXPECT_FLOAT_EQ(horse->x(), Easing::getPosX(4000, time, 4500, "easing" + std::to_string(row))) << row;
  }
  Frames(0.1);
  EXPECT_TRUE(field.ticking());
  EXPECT_EQ(signals.front(), "frame 240 10000");
  // No horse may be reported at x 0: a late viewer must not see the field jump back to the
  // starting line before the run.
  EXPECT_EQ(std::count(signals.begin(), signals.end(), "pos 1 0"), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{"huanhu"});
  EXPECT_GT(field.gameTime(), 4000);

  // 14 s or more after: no race, the pop-up at once.
  Command({{"cmd", "race"}, {"status", 3}});
  ASSERT_TRUE(Pump([&] { return DataOf<G>::Ins().phase == 3; }));
  signals.clear();
  // 14000 ms equals the 6000 of the start clips plus the winner's 8000. The slowest horse would
  // run until 18000, yet the race is already treated as over, and not even a start frame is
  // signalled.
  ASSERT_TRUE(PushRace(14000));
  EXPECT_TRUE(signals.empty());
  EXPECT_NE(Popup<G>(), nullptr);
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
}

TEST_F(RaceFieldTest, LeavingThePhaseClearsTheFieldAndSyncsRestartOnlyAFinishedRace) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Start<G>());
  ASSERT_TRUE(PushRace());
  race::HorseField& field = RaceField<G>();
  // Two syncs during the race do not restart it.
  for (int i = 0; i < 2; ++i) {
    // During a race each sync still reaches the start and logs the flag as true. Waiting for a new
    // such line proves that the sync was handled before the count of "frame 0 0" is checked.
    const std::size_t before = log.CountContaining("startHorse isRaceing :true");
    ctx().loginService().sync();
    ASSERT_TRUE(Pump([&] { return log.CountContaining("startHorse isRaceing :true") > before; }));
  }
  EXPECT_EQ(std::count(signals.begin(), signals.end(), "frame 0 0"), 1);

  // Into the run-off, then the reward phase: the field is cleared, no pop-up follows.
  Frames(6.0 + 8.2);
  ASSERT_TRUE(log.Contains("horse move complete:2"));
  Command({{"cmd", "race"}, {"status", 3}});
  ASSERT_TRUE(Pump([&] { return DataOf<G>::Ins().phase == 3; }));
  EXPECT_EQ(field.horseLayer()->numChildren(), 0);
  EXPECT_FALSE(field.ticking());
  EXPECT_EQ(FieldView<G>().background()->getCurrentFrame(), 0);
  EXPECT_FALSE(FieldView<G>().background()->isPlay());
  // Another 6 s goes past the 18.6 s at which the abandoned race would have completed, so a timer
  // or tween left running would show up here.
  Frames(6.0);
  EXPECT_EQ(std::count(signals.begin(), signals.end(), "complete"), 0);
  EXPECT_EQ(Popup<G>(), nullptr);

  // A race that ended while the phase is still 2: a sync shows it again from the server clock.
  ASSERT_TRUE(PushRace());
  // 18.8 s is just past the last run-off. The log's "startTime:18800" below is the same 6000 +
  // 12000 + 800 ms: the number is the time since the start, not a timestamp.
  Frames(6.0 + 12.0 + 0.8);
  PopupWin* first = Popup<G>();
  ASSERT_NE(first, nullptr);
  // The first pop-up must go before the sync, or Popup would find it again and the last check
  // would prove nothing.
  first->hide();
  const std::size_t before = log.CountContaining("startHorse isRaceing :false");
  ctx().loginService().sync();
  ASSERT_TRUE(Pump([&] { return log.CountContaining("startHorse isRaceing :false") > before; }));
  EXPECT_NE(Popup<G>(), nullptr);
  EXPECT_TRUE(log.Contains("startTime:18800"));
}

TEST_F(RaceFieldTest, ARaceThatCannotBeShownIsSkippedWithALineAndTheNextOneRuns) {
  using G = Fresh<__COUNTER__, HorseGame>;
  ASSERT_TRUE(Start<G>());
  // A missing start clip.
  noSheets = true;
  ASSERT_TRUE(PushRace());
  EXPECT_TRUE(log.Contains("race not shown: no clip \"mc_saima_saimaloop001\" in \"saima01\""));
  EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing);
  EXPECT_TRUE(signals.empty());
  noSheets = false;

  const json good = json::parse(R"([{"index":1,"time":9000,"easing":"easing1"},{"index":2,"time":8000,"easing":"easing2"},
      {"index":3,"time":9500,"easing":"easing3"},{"index":4,"time":8000,"easing":"easing4"},
      {"index":5,"time":8500,"easing":"easing5"},{"index":6,"time":12000,"easing":"easing6"}])");
  // Renaming the last horse from 6 to 1 keeps six entries, so the count check passes and the
  // duplicate check is the one that refuses.
  json twice = good;
  twice[5]["index"] = 1;
  struct Bad {
    json phaseData;
    std::string line;
  };
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max(), kBottom = std::numeric_limits<std::int64_t>::min();
  // Each row spoils one thing and names the log text it must cause. For the row with kBottom +
  // 808, clock minus the start time would exceed the int64 maximum once the clock is above 807, so
  // the expected age is the maximum itself. The unsigned maximum does not fit int64 and is
  // reported as a real.
  const Bad bad[] = {
      {{{"startTime", clock}, {"raceResult", {{"ranking", json::array({good[0], good[1]})}}}}, "the ranking is not 6 horses"},
      {{{"startTime", clock + 5000}, {"raceResult", {{"ranking", good}}}}, "is 5000 ms ahead of the server clock"},
      {{{"startTime", clock - 60000}, {"raceResult", {{"ranking", good}}}}, "it started 60000 ms ago"},
      {{{"raceResult", {{"ranking", good}}}}, "race not shown: \"startTime\""},
      {{{"startTime", clock}, {"raceResult", {{"ranking", twice}}}}, "horse 1 runs twice"},
      // Start times at the ends of the range (as near as the test server's numbers come): the
      // time since the start stays in range.
      {{{"startTime", kTop - 807}, {"raceResult", {{"ranking", good}}}},
       "is " + std::to_string(kTop - 807 - static_cast<std::int64_t>(clock)) + " ms ahead of the server clock"},
      {{{"startTime", kBottom + 808}, {"raceResult", {{"ranking", good}}}}, "it started " + std::to_string(kTop) + " ms ago"},
      {{{"startTime", std::numeric_limits<std::uint64_t>::max()}, {"raceResult", {{"ranking", good}}}},
       "race not shown: \"startTime\" int64 wanted, real found"},
  };
  // The bodies go out as raw pushes, so the client gets data the "race" command would not make.
  // `signals` is not emptied between rows: one signal from any refused race fails every later row
  // as well.
  for (const Bad& b : bad) {
    Command({{"cmd", "push"}, {"game", "H"}, {"route", "onPhaseChange"},
             {"body", {{"code", 200}, {"status", 2}, {"nextts", 1}, {"phaseData", b.phaseData}}}});
    ASSERT_TRUE(Pump([&] { return log.Contains(b.line); })) << b.line;
    EXPECT_FALSE(HorseModelOf<G>::Ins().isRaceing) << b.line;
    EXPECT_EQ(Popup<G>(), nullptr) << b.line;
    EXPECT_TRUE(signals.empty()) << b.line;
  }
  // A good race after all the refusals shows that none of them left state behind that blocks the
  // next start.
  ASSERT_TRUE(PushRace());
  EXPECT_TRUE(HorseModelOf<G>::Ins().isRaceing);
  EXPECT_EQ(signals.front(), "frame 0 0");
}

// --- the winner pop-up on its own ---

class PopupWinTest : public betting_b::test::FambUiTest {
 protected:
  void SetUp() override {
    FambUiTest::SetUp();
    // Packages and the object factory are emptied before the wheel package is loaded, so nothing
    // registered earlier can supply the pop-up's parts.
    ui::Package::RemoveAll();
    ui::ObjectFactory::Clear();
    ui::Package::AddFromFile(std::string(TREVIK_SOURCE_DIR) + "/betting_b/horse/" + kWheelPackageFile);
  }
  // getSwf captures `sheets` by reference, so the sheets must outlive the returned parts. Champion
  // index 3 ties the test data together: it selects the text "horse_name_003" and the badge
  // "3hao".
  template <class G>
  RaceParts Parts(SampleSheets& sheets) {
    GameContext& ctx = Started<G>();
    ctx.locale().init(DynValue::Parse(R"({"horse_round_win":"Winner","horse_name_003":"Comet"})"));
    RaceParts parts = PartsOf<G>().race;
    parts.getSwf = [&sheets](const std::string& name, int fps) { return sheets.get(name, fps); };
    parts.playSound = [this](const std::string& name) { sounds.push_back(name); };
    parts.model.championObj = DynValue::Parse(R"({"time":8000,"index":3})");
    return parts;
  }
  std::vector<std::string> sounds;
};

TEST_F(PopupWinTest, TheAnimationFitsTheWidthCarriesTheWinnerAndClosesItself) {
  using G = Fresh<__COUNTER__, HorseGame>;
  SampleSheets sheets(Ticker<G>::ticks());
  RaceParts parts = Parts<G>(sheets);
  struct Fit {
    int width;
    float scale, y;
  };
  // The scale is width / 750, and y is 400 * (1 - scale): 1125 gives 1.5 and -200, 600 gives 0.8
  // and 80. Rounding of 0.8 is why y is compared with a tolerance.
  for (const Fit f : {Fit{750, 1, 0}, Fit{1125, 1.5f, -200}, Fit{600, 0.8f, 80}}) {
    ContextOf<G>().uiLayer().setActualSize(f.width, 1624);
    auto popup = PopupWin::Create(parts);
    ASSERT_NE(popup, nullptr);
    ContextOf<G>().uiLayer().popup(popup);
    SwfMovieClip* ani = popup->ani();
    ASSERT_NE(ani, nullptr);
    EXPECT_FLOAT_EQ(ani->scaleX(), f.scale) << f.width;
    EXPECT_FLOAT_EQ(ani->scaleY(), f.scale) << f.width;
    EXPECT_NEAR(ani->y(), f.y, 1e-3) << f.width;
    EXPECT_EQ(ani->parent(), popup->winView()->GetChild("win").get());
    popup->hide();
  }
  EXPECT_EQ(sounds, (std::vector<std::string>{"huanhu", "huanhu", "huanhu"}));

  ContextOf<G>().uiLayer().setActualSize(750, 1624);
  auto popup = PopupWin::Create(parts);
  ContextOf<G>().uiLayer().popup(popup);
  SwfMovieClip* ani = popup->ani();
  // Gives null for a missing sprite, for a child count other than one and for a child that is no
  // text field, so the single null check below covers all three.
  auto text = [&](const char* sprite) {
    SwfSprite* s = ani->getSprite(sprite);
    return s && s->numChildren() == 1 ? dynamic_cast<ui::TextField*>(s->GetChildAt(0).get()) : nullptr;
  };
  for (const auto& [sprite, shown] : {std::pair{"tfWin", "Winner"}, std::pair{"horseName", "Comet"}}) {
    ui::TextField* t = text(sprite);
    ASSERT_NE(t, nullptr) << sprite;
    EXPECT_EQ(t->text(), shown);
    EXPECT_EQ(t->textFormat().size, 40);
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 40);
    EXPECT_GT(t->textWidth(), 0);
    // The text is centred on its sprite by its measured width, not by the 40 wide box. The check
    // above that the width is positive keeps this one from passing with 0 on both sides.
    EXPECT_FLOAT_EQ(t->x(), -0.5f * t->textWidth());
  }
  SwfSprite* horse = ani->getSprite("ma");
  ASSERT_EQ(horse->numChildren(), 1);
  auto* badge = dynamic_cast<ui::Loader*>(horse->GetChildAt(0).get());
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->url(), "ui://wheel/3hao");
  EXPECT_FLOAT_EQ(badge->x(), -214.8f);
  EXPECT_FLOAT_EQ(badge->y(), -114.00001f);
  EXPECT_FLOAT_EQ(badge->scaleX(), 1.2f);

  // The animation's end closes it and disposes the clip.
  std::weak_ptr<ui::Node> clip = ani->shared_from_this();
  // At most 60 ticks of 1/24 s, which is 2.5 s, so an animation that never ends fails the test
  // instead of hanging it.
  for (int i = 0; i < 60 && popup->window().isShowing(); ++i) Ticker<G>::ticks().tick(1.0 / 24);
  EXPECT_FALSE(popup->window().isShowing());
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_TRUE(clip.expired() || clip.lock()->isDisposed());
  popup->hide();  // the race view's late hide does nothing more

  // Hidden early: the clip stops and goes, no completion follows.
  popup = PopupWin::Create(parts);
  ContextOf<G>().uiLayer().popup(popup);
  // A strong reference this time: hide() drops the clip and ani() is null afterwards, yet the clip
  // must still be there to ask whether it stopped.
  std::shared_ptr<ui::Node> early = popup->ani()->shared_from_this();
  Ticker<G>::ticks().tick(1.0 / 24);
  popup->hide();
  EXPECT_TRUE(early->isDisposed());
  EXPECT_EQ(popup->ani(), nullptr);
  EXPECT_FALSE(std::dynamic_pointer_cast<SwfMovieClip>(early)->isPlay());
}

TEST_F(PopupWinTest, NoChampionOrNoAnimationOpensNothing) {
  using G = Fresh<__COUNTER__, HorseGame>;
  SampleSheets sheets(Ticker<G>::ticks());
  RaceParts parts = Parts<G>(sheets);
  // Index 0 with the largest int32 as time is what getChampionObj returns for an empty ranking, so
  // it stands for a race without a winner.
  parts.model.championObj = DynValue::Parse(R"({"time":2147483647,"index":0})");
  EXPECT_EQ(PopupWin::Create(parts), nullptr);
  EXPECT_TRUE(log.Contains("no winner pop-up: the race has no champion"));
  // The valid champion is put back so that the missing clip is the only reason left for the second
  // refusal.
  parts.model.championObj = DynValue::Parse(R"({"time":8000,"index":3})");
  parts.getSwf = [](const std::string&, int) { return nullptr; };
  EXPECT_EQ(PopupWin::Create(parts), nullptr);
  EXPECT_TRUE(log.Contains("no winner pop-up: no clip \"mc_saima_win01\" in \"saima04\""));
}

}  // namespace
}  // namespace betting_b::horse::test
