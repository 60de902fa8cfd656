/*
 * Checks the per-game event catalogues at two levels: compile-time assertions on which accessors a
 * game's type offers, and run-time tests on the signals behind them. The accessors and the game
 * context's event table must lead to the same signal objects, so a listener added through one is
 * reached through the other. The tests that add listeners or dispatch use a game type of their
 * own, because signals live in per-game state that would otherwise carry listeners from one test
 * into the next.
 */
#include "betting_b/common/GameEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/FreshGame.h"

namespace betting_b {
namespace {

// The requires expression only asks whether the call compiles, so a catalogue without the member
// yields false instead of a build error. That lets the assertions below check absence as well as
// presence.
template <class Catalogue>
concept HasWheelReward = requires { Catalogue::COMPLETE_WHEEL_REWARD(); };
template <class Catalogue>
concept HasScreenSize = requires { Catalogue::SCREENSIZE_CHANGE(); };
template <class Catalogue>
concept HasRank = requires { Catalogue::UPDATE_RANK(); };

// A game names only the members it has.
static_assert(HasWheelReward<qel::greedy::game::GameEvent> && !HasWheelReward<qel::horse::game::GameEvent>);
static_assert(HasScreenSize<qel::horse::game::GameEvent> && !HasScreenSize<qel::phoenix::game::GameEvent>);
static_assert(HasRank<lu::casino::greedy::game::GameEvent> && !HasRank<qel::greedy::game::GameEvent>);

// The lists are compared as ordered vectors, so adding, removing or reordering a member of a
// game's catalogue fails here until its row is updated.
TEST(GameEvent, EachGameHasItsMembersInDeclarationOrder) {
  struct Case {
    const char* game;
    GameContext& context;
    std::vector<std::string> members;
  } cases[] = {
      {"G", qel::greedy::Context(),
       {"COMPLETE_WHEEL_REWARD", "SHOW_RECHARGE", "HIDE_LOADING", "SHOW_LOADING", "TEST_RELEASE_GAME",
        "SCREENSIZE_CHANGE"}},
      {"C", lu::casino::greedy::Context(),
       {"COMPLETE_WHEEL_REWARD", "SHOW_RECHARGE", "HIDE_LOADING", "SHOW_LOADING", "TEST_RELEASE_GAME", "UPDATE_RANK",
        "SCREENSIZE_CHANGE"}},
      {"H", qel::horse::Context(),
       {"SHOW_RECHARGE", "HIDE_LOADING", "SHOW_LOADING", "TEST_RELEASE_GAME", "SCREENSIZE_CHANGE"}},
      {"P", qel::phoenix::Context(),
       {"COMPLETE_WHEEL_REWARD", "SHOW_RECHARGE", "HIDE_LOADING", "SHOW_LOADING", "TEST_RELEASE_GAME",
        "UPDATE_HUD_DIAMOND", "UPDATE_COLLECT", "COLLECT_EFFECT", "SHOW_COLLECT_EFFECT_END", "SHOW_MONSTER_END",
        "MULTI_RATE_STOP"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.game);
    GameEvents& events = c.context.events();
    EXPECT_EQ(events.names(), c.members);
    // Each a signal with the default settings.
    for (int i = 0; i < kGameEventCount; ++i) {
      // The loop covers ids the game lacks too: for "H", COMPLETE_WHEEL_REWARD must report has()
      // as false and throw out_of_range when asked for.
      const auto id = static_cast<GameEventId>(i);
      if (!events.has(id)) {
        EXPECT_THROW(events.signal(id), std::out_of_range) << GameEventName(id);
        continue;
      }
      Signal& signal = events.signal(id);
      EXPECT_TRUE(signal.active);
      EXPECT_FALSE(signal.memorize);
    }
  }
  // Addresses are compared, not values: two equal but separate signals would split listeners from
  // dispatches.
  EXPECT_EQ(&qel::horse::game::GameEvent::SHOW_LOADING(), &qel::horse::Context().events().signal(GameEventId::SHOW_LOADING));
}

TEST(GameEvent, SignalsWithoutListenersCallNobody) {
  using Greedy = GameEventOf<test::Fresh<__COUNTER__, GreedyGame>>;
  using Phoenix = GameEventOf<test::Fresh<__COUNTER__, PhoenixGame>>;
  // Its address also serves as the listener's key.
  std::vector<std::string> calls;
  Greedy::SHOW_RECHARGE().add(SignalListener::Keyed(&calls, [&] { calls.push_back("recharge"); }));
  Greedy::COMPLETE_WHEEL_REWARD().dispatch();
  Phoenix::MULTI_RATE_STOP().dispatch();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Greedy::COMPLETE_WHEEL_REWARD().getNumListeners(), 0);
  Greedy::SHOW_RECHARGE().dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"recharge"}));
}

// The catalogue outlives launches: a tear-down empties a signal, the next launch binds its
// listeners to the same signal once, and a view of an earlier launch is never called again.
TEST(GameEvent, SignalsAreNeverMadeAgainAndOutliveTheirListeners) {
  using Game = test::Fresh<__COUNTER__, HorseGame>;
  using GameEvent = GameEventOf<Game>;
  struct View {
    int resized = 0;
    // Destroyed together with the view, which ends the registration made with its token.
    Lifetime life;
    void UpdateUIPos() { ++resized; }
  };
  struct Main {
    int shown = 0;
    void showLoading() { ++shown; }
  } main;

  Signal* const loading = &GameEvent::SHOW_LOADING();
  auto firstView = std::make_unique<View>();
  GameEvent::SCREENSIZE_CHANGE().add(SignalListener(firstView.get(), &View::UpdateUIPos), 0, firstView->life.token());
  GameEvent::SHOW_LOADING().add(SignalListener(&main, &Main::showLoading));
  // Same object and method as the line above, so it must not count as a second listener.
  GameEvent::SHOW_LOADING().add(SignalListener(&main, &Main::showLoading));  // each login adds it again
  GameEvent::SCREENSIZE_CHANGE().dispatch();
  EXPECT_EQ(firstView->resized, 1);

  // Tear-down of the first launch: its views go; SCREENSIZE_CHANGE is not cleared.
  GameEvent::HIDE_LOADING().removeAll();
  GameEvent::SHOW_RECHARGE().removeAll();
  GameEvent::TEST_RELEASE_GAME().removeAll();
  // Nothing removes this view's SCREENSIZE_CHANGE listener explicitly; only the end of its
  // lifetime token keeps the later dispatch from calling into freed memory.
  firstView.reset();

  // The second launch.
  EXPECT_EQ(&GameEvent::SHOW_LOADING(), loading);
  GameEvent::SHOW_LOADING().add(SignalListener(&main, &Main::showLoading));
  // SHOW_LOADING was not emptied in the tear-down above, so this is the third add of the same
  // listener and the count must still be 1.
  EXPECT_EQ(GameEvent::SHOW_LOADING().getNumListeners(), 1);
  View secondView;
  GameEvent::SCREENSIZE_CHANGE().add(SignalListener(&secondView, &View::UpdateUIPos), 0, secondView.life.token());
  GameEvent::SCREENSIZE_CHANGE().dispatch();  // the first launch's view is not called (it is gone)
  EXPECT_EQ(secondView.resized, 1);
  EXPECT_EQ(GameEvent::SCREENSIZE_CHANGE().getNumListeners(), 1);
  GameEvent::SHOW_LOADING().dispatch();
  // One dispatch after three adds gives one call; a duplicate entry would make this 2 or 3.
  EXPECT_EQ(main.shown, 1);
}

}  // namespace
}  // namespace betting_b
