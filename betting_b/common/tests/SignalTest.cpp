#include "betting_b/common/Signal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace betting_b {
namespace {

// Listeners that write what they got into one journal.
struct Probe {
  Probe(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
  std::vector<std::string>* journal;
  std::string name;
  Lifetime life;

  void None() { journal->push_back(name); }
  void Cell(std::int32_t cell) { journal->push_back(name + ":" + std::to_string(cell)); }
  void Cells(std::int32_t a, std::int32_t b) { journal->push_back(name + ":" + std::to_string(a) + "," + std::to_string(b)); }
  void Race(bool win, std::int32_t horse, std::int64_t time) {
    journal->push_back(name + ":" + (win ? "win," : "lose,") + std::to_string(horse) + "," + std::to_string(time));
  }
  void Speed(std::int32_t horse, float speed) {
    journal->push_back(name + ":" + std::to_string(horse) + "," + std::to_string(speed));
  }
  void Any(const DynValue& v) { journal->push_back(name + ":" + v.Write()); }
  bool Stop() {
    journal->push_back(name);
    return false;
  }
  bool Go() {
    journal->push_back(name);
    return true;
  }
};

void FreeListener() {}

class SignalTest : public ::testing::Test {
 protected:
  Probe Make(const std::string& name) { return Probe(&journal, name); }
  // A keyed listener that runs `body` and notes `name`.
  SignalListener Keyed(const std::string& name, std::function<void()> body = {}) {
    keys_.push_back(std::make_unique<int>(0));
    return SignalListener::Keyed(keys_.back().get(), [this, name, body] {
      journal.push_back(name);
      if (body) body();
    });
  }

  std::vector<std::string> journal;
  Signal signal;

 private:
  std::vector<std::unique_ptr<int>> keys_;
};

TEST_F(SignalTest, HigherPriorityFirstThenInOrderAdded) {
  Probe a = Make("a"), b = Make("b"), c = Make("c");
  signal.add(SignalListener(&a, &Probe::None), 0);
  signal.add(SignalListener(&b, &Probe::None), 5);
  signal.add(SignalListener(&c, &Probe::None), 0);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(SignalTest, TheSameListenerIsBoundOnceWithItsFirstPriority) {
  Probe a = Make("a"), b = Make("b");
  auto first = signal.add(SignalListener(&a, &Probe::None), 1);
  auto second = signal.add(SignalListener(&a, &Probe::None), 9);  // made afresh: the same listener
  signal.add(SignalListener(&b, &Probe::None), 5);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->priority, 1);
  EXPECT_EQ(signal.getNumListeners(), 2);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));

  // Identity is the operation and its target: the same function on another object, a plain
  // function and a keyed callable are listeners of their own; equal keys are one.
  signal.add(SignalListener(&FreeListener));
  signal.add(SignalListener(&FreeListener));
  int key = 0;
  signal.add(SignalListener::Keyed(&key, [] {}));
  EXPECT_TRUE(signal.has(SignalListener::Keyed(&key, [] { return true; })));
  EXPECT_EQ(signal.getNumListeners(), 4);
  EXPECT_EQ(signal.remove(SignalListener(&a, &Probe::None)), SignalListener(&a, &Probe::None));
  EXPECT_FALSE(signal.has(SignalListener(&a, &Probe::None)));
  EXPECT_TRUE(signal.has(SignalListener(&b, &Probe::None)));
}

TEST_F(SignalTest, ProgrammingErrorsThrowTheirTextsAndChangeNothing) {
  Probe a = Make("a"), b = Make("b");
  // A lasting binding, a one-shot one, and remembered arguments that a refused add must not
  // replay.
  auto lasting = signal.add(SignalListener(&a, &Probe::None));
  auto oneShot = signal.addOnce(SignalListener(&b, &Probe::None), 3);
  signal.memorize = true;
  signal.dispatch(std::span<const DynValue>{});  // b runs and leaves
  signal.memorize = false;
  oneShot = signal.addOnce(SignalListener(&b, &Probe::None), 3);
  signal.memorize = true;
  journal.clear();

  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {"null to add", [&] { signal.add({}); }, "listener is a required param of add() and should be a Function."},
      {"null to addOnce", [&] { signal.addOnce({}); },
       "listener is a required param of addOnce() and should be a Function."},
      {"null to remove", [&] { signal.remove({}); },
       "listener is a required param of remove() and should be a Function."},
      {"add after addOnce", [&] { signal.add(SignalListener(&b, &Probe::None)); },
       "You cannot addOnce() then add() the same listener without removing the relationship first."},
      {"addOnce after add", [&] { signal.addOnce(SignalListener(&a, &Probe::None), 7); },
       "You cannot add() then addOnce() the same listener without removing the relationship first."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const SignalError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(signal.getNumListeners(), 2);
    EXPECT_FALSE(lasting->isOnce());
    EXPECT_EQ(lasting->priority, 0);
    EXPECT_TRUE(oneShot->isOnce());
    EXPECT_TRUE(journal.empty()) << "a refused add replayed";
  }
  EXPECT_EQ(signal.ToString(), "[Signal active:True numListeners:2]");
}

TEST_F(SignalTest, MemorizeReplaysTheLastArgumentsToEveryLaterAdd) {
  Probe a = Make("a"), b = Make("b");
  signal.memorize = true;
  signal.dispatch(7);  // no listener: remembered all the same
  signal.add(SignalListener(&a, &Probe::Cell));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:7"}));  // inside add
  signal.add(SignalListener(&a, &Probe::Cell));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:7", "a:7"}));  // again for the existing binding

  auto once = signal.addOnce(SignalListener(&b, &Probe::Cell));
  EXPECT_EQ(journal.back(), "b:7");
  EXPECT_FALSE(signal.has(SignalListener(&b, &Probe::Cell)));  // called at once, no binding left
  EXPECT_FALSE(once->isBound() && signal.has(once->getListener()));

  signal.dispatch(8);
  EXPECT_EQ(journal.back(), "a:8");
  signal.forget();
  journal.clear();
  signal.add(SignalListener(&b, &Probe::Cell));
  EXPECT_TRUE(journal.empty());

  signal.dispatch(9);
  signal.dispose();  // no listeners, nothing remembered, still usable
  EXPECT_EQ(signal.getNumListeners(), 0);
  journal.clear();
  signal.add(SignalListener(&a, &Probe::Cell));
  EXPECT_TRUE(journal.empty());
  signal.dispatch(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:10"}));
}

TEST_F(SignalTest, AnInactiveSignalCallsNobodyAndRemembersNothing) {
  Probe a = Make("a");
  signal.memorize = true;
  signal.dispatch(1);
  signal.active = false;
  signal.dispatch(2);
  signal.add(SignalListener(&a, &Probe::Cell));  // replays the arguments of the active dispatch
  EXPECT_EQ(journal, (std::vector<std::string>{"a:1"}));
  signal.dispatch(3);
  EXPECT_EQ(journal.size(), 1u);
  signal.active = true;
  signal.dispatch(4);
  EXPECT_EQ(journal.back(), "a:4");
  EXPECT_EQ(signal.ToString(), "[Signal active:True numListeners:1]");
  signal.active = false;
  EXPECT_EQ(signal.ToString(), "[Signal active:False numListeners:1]");
}

TEST_F(SignalTest, ADispatchWalksTheBindingsItStartedWith) {
  SignalListener late = Keyed("late");
  SignalListener second = Keyed("second");
  // "first" runs first: it removes "second" (which still runs) and adds "late" (which waits
  // for the next dispatch).
  signal.add(Keyed("first", [&] {
    signal.remove(second);
    signal.add(late, -1);
  }), 10);
  signal.add(second, 5);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
  journal.clear();
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "late"}));

  // After removeAll inside a listener the rest of the snapshot has no listener.
  Signal other;
  auto a = other.add(Keyed("a", [&] { other.removeAll(); }), 2);
  auto b = other.add(Keyed("b"), 1);
  journal.clear();
  other.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(a->isBound());
  EXPECT_FALSE(b->isBound());
  EXPECT_TRUE(b->detach() == SignalListener());  // none, and nothing changes
  EXPECT_EQ(other.getNumListeners(), 0);
}

// The running listener's callable and binding outlive their removal until the call returns
// (nothing else holds them here; AddressSanitizer would see a use after free).
TEST_F(SignalTest, AListenerMayTakeItselfOutWhileItRuns) {
  const std::string captured = "captured state";
  int key1 = 0, key2 = 0, key3 = 0;
  signal.add(SignalListener::Keyed(&key1, [this, captured] {
    signal.removeAll();
    journal.push_back(captured);
  }), 2);
  signal.add(SignalListener::Keyed(&key2, [this] { journal.push_back("skipped"); }), 1);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"captured state"}));

  signal.addOnce(SignalListener::Keyed(&key3, [this, captured, &key2] {
    signal.dispose();
    signal.add(SignalListener::Keyed(&key2, [this] { journal.push_back("next"); }));
    journal.push_back(captured + " again");
  }));
  signal.dispatch();
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"captured state", "captured state again", "next"}));
  EXPECT_EQ(signal.getNumListeners(), 1);
}

TEST_F(SignalTest, HaltAndFalseStopOnlyTheRunningDispatch) {
  Probe stop = Make("stop"), go = Make("go"), last = Make("last");
  signal.add(SignalListener(&go, &Probe::Go), 3);   // returns true: goes on
  signal.add(SignalListener(&stop, &Probe::Stop), 2);
  signal.add(SignalListener(&last, &Probe::None), 1);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"go", "stop"}));

  Signal halting;
  halting.add(Keyed("halts", [&] { halting.halt(); }), 2);
  halting.add(Keyed("after"), 1);
  journal.clear();
  halting.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"halts"}));

  // A halt outside a dispatch does not reach the next one.
  Signal plain;
  plain.add(Keyed("x"));
  plain.add(Keyed("y"));
  plain.halt();
  journal.clear();
  plain.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"x", "y"}));

  // A nested dispatch re-arms propagation: a halt before it no longer holds afterwards.
  Signal nested;
  bool inner = false;
  nested.add(Keyed("outer", [&] {
    if (inner) return;
    nested.halt();
    inner = true;
    nested.dispatch();
  }), 2);
  nested.add(Keyed("tail"), 1);
  journal.clear();
  nested.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"outer", "outer", "tail", "tail"}));
}

TEST_F(SignalTest, AOneShotRunsOnceAfterItsListenerReturned) {
  Probe a = Make("a");
  bool boundDuringCall = false;
  auto once = signal.addOnce(Keyed("once", [&] { boundDuringCall = signal.getNumListeners() == 2; }));
  signal.add(SignalListener(&a, &Probe::None), -1);
  EXPECT_EQ(once->ToString(), "[SignalBinding isOnce:True, isBound:True, active:True]");
  signal.dispatch();
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"once", "a", "a"}));
  EXPECT_TRUE(boundDuringCall);
  EXPECT_EQ(signal.getNumListeners(), 1);
  EXPECT_FALSE(signal.has(once->getListener()));
}

TEST_F(SignalTest, BindingsReportTheirStateAndDetach) {
  Probe a = Make("a");
  auto binding = signal.add(SignalListener(&a, &Probe::None));
  EXPECT_EQ(binding->ToString(), "[SignalBinding isOnce:False, isBound:True, active:True]");
  EXPECT_EQ(binding->getSignal(), &signal);
  binding->active = false;
  signal.dispatch();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(binding->ToString(), "[SignalBinding isOnce:False, isBound:True, active:False]");
  binding->active = true;

  EXPECT_EQ(binding->detach(), SignalListener(&a, &Probe::None));
  EXPECT_EQ(signal.getNumListeners(), 0);
  // `remove` leaves the binding its signal and listener; removeAll and destruction do not.
  EXPECT_TRUE(binding->isBound());
  auto again = signal.add(SignalListener(&a, &Probe::None));
  EXPECT_NE(again, binding);
  {
    Signal shortLived;
    binding = shortLived.add(SignalListener(&a, &Probe::None));
  }
  EXPECT_FALSE(binding->isBound());
  EXPECT_EQ(binding->getSignal(), nullptr);
  EXPECT_FALSE(binding->detach());
  EXPECT_EQ(Signal().ToString(), "[Signal active:True numListeners:0]");
}

TEST_F(SignalTest, ListenersTakeTypedArgumentsAndMayReturnAValue) {
  Probe p = Make("p");
  Signal race, speed, cells, any;
  race.add(SignalListener(&p, &Probe::Race));
  speed.add(SignalListener(&p, &Probe::Speed));
  cells.add(SignalListener(&p, &Probe::Cells));
  any.add(SignalListener(&p, &Probe::Any));
  any.add(SignalListener::Keyed(&any, [this](const DynValue& v) -> DynValue {
    journal.push_back("keyed:" + DisplayText(v));
    return v;  // a boolean false stops the dispatch
  }), 1);
  race.dispatch(true, 3, std::int64_t{5000000000});
  speed.dispatch(2, 1.5f);
  speed.dispatch(2, 3);  // an integer reads as a real
  cells.dispatch("4", 5);  // decimal text reads as a 32-bit integer
  any.dispatch(DynValue::Parse(R"({"k":[1]})"));
  any.dispatch(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"p:win,3,5000000000", "p:2,1.500000", "p:2,3.000000", "p:4,5",
                                               R"(keyed:{"k":[1]})", R"(p:{"k":[1]})", "keyed:False"}));
}

TEST_F(SignalTest, AFailingListenerLeavesTheDispatchAndTheSignalStaysUsable) {
  Probe p = Make("p"), q = Make("q");
  signal.add(SignalListener(&q, &Probe::Cell), 0);
  auto once = signal.addOnce(SignalListener(&p, &Probe::Cells), 1);  // takes two
  try {
    signal.dispatch(1);
    ADD_FAILURE() << "no error";
  } catch (const SignalError& e) {
    EXPECT_STREQ(e.what(), "listener takes 2 arguments, 1 given");
  }
  EXPECT_TRUE(journal.empty());  // the listener after it was not called
  EXPECT_TRUE(signal.has(SignalListener(&p, &Probe::Cells)));  // the failed one-shot stays

  signal.remove(SignalListener(&p, &Probe::Cells));
  EXPECT_THROW(signal.dispatch("seven"), DynValueError);  // text that is no integer
  Signal speed;
  speed.add(SignalListener(&p, &Probe::Speed));
  EXPECT_THROW(speed.dispatch(1, 1e300), DynValueError);  // beyond a float
  signal.dispatch(7);
  EXPECT_EQ(journal, (std::vector<std::string>{"q:7"}));

  // A replaying add fails the same way, and keeps the binding it made.
  Signal memory;
  memory.memorize = true;
  memory.dispatch();
  EXPECT_THROW(memory.add(SignalListener(&p, &Probe::Cell)), SignalError);
  EXPECT_EQ(memory.getNumListeners(), 1);
}

TEST_F(SignalTest, AListenerWhoseOwnerHasGoneIsNeverCalledAndIsDropped) {
  auto view = std::make_unique<Probe>(&journal, "view");
  Probe keeper = Make("keeper");
  auto binding = signal.add(SignalListener(view.get(), &Probe::None), 0, view->life.token());
  signal.add(SignalListener(&keeper, &Probe::None), 1, keeper.life.token());
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"keeper", "view"}));

  view.reset();
  journal.clear();
  EXPECT_EQ(signal.getNumListeners(), 1);
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"keeper"}));
  EXPECT_FALSE(binding->isBound());

  // One that goes during a dispatch, by an earlier listener, is skipped in that dispatch.
  auto doomed = std::make_unique<Probe>(&journal, "doomed");
  signal.add(SignalListener(doomed.get(), &Probe::None), -1, doomed->life.token());
  signal.add(Keyed("destroyer", [&] { doomed.reset(); }), 5);
  journal.clear();
  signal.dispatch();
  EXPECT_EQ(journal, (std::vector<std::string>{"destroyer", "keeper"}));
  EXPECT_EQ(signal.getNumListeners(), 2);

  // A new object at the same address is not mistaken for the one that went.
  auto first = std::make_unique<Probe>(&journal, "first");
  Probe* address = first.get();
  signal.add(SignalListener(address, &Probe::None), 0, first->life.token());
  first->life.end();
  EXPECT_FALSE(signal.has(SignalListener(address, &Probe::None)));
  auto rebound = signal.addOnce(SignalListener(address, &Probe::None));  // no conflict with the one that went
  EXPECT_TRUE(rebound->isOnce());
  EXPECT_EQ(signal.getNumListeners(), 3);
}

}  // namespace
}  // namespace betting_b
