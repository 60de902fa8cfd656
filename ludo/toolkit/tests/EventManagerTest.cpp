/*
 * Pins down the order and lifetime of event subscriptions in a manager that is used through static
 * calls. Recording callbacks append a tag to one list in the fixture, so comparing that list shows
 * who ran, how often and in what order. Targets serve as identities for removal, and teardown
 * empties the manager because its subscriptions would otherwise outlast the test.
 */
#include "ludo/toolkit/EventManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Tessaro::TrevikGame {
namespace {

class EventManagerTest : public ::testing::Test {
 protected:
  // The recording callbacks hold a pointer to this fixture, so one left subscribed would write
  // into a destroyed object at the next emit of its event.
  void TearDown() override { EventManager::removeAll(); }
  EventCallback Record(std::string tag) {
    return [this, tag](const EventArgs&) { calls.push_back(tag); };
  }
  std::vector<std::string> calls;
  // Their addresses are what matters; the values are never read.
  int targetA = 0, targetB = 0;
};

TEST_F(EventManagerTest, OffRemovesTheEarliestSubscriptionOfTheTargetWhateverItsCallback) {
  EventManager::on("e", Record("first"), &targetA);
  EventManager::on("e", Record("second"), &targetA);
  EventManager::on("e", Record("b"), &targetB);
  // The target decides: this drops "first", the earliest entry of targetA, though the callback
  // passed records "second".
  EventManager::off("e", Record("second"), &targetA);
  EventManager::off("e", Record("x"), &calls);   // a target that subscribed nothing
  EventManager::off("e", EventCallback(), &targetB);  // no callback given: nothing matches
  EventManager::emit("e", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "b"}));
}

TEST_F(EventManagerTest, PermanentSubscriptionsComeFirstAndOnceOnlyOnesRunOnce) {
  EventManager::once("e", Record("once 1"), nullptr);
  EventManager::on("e", Record("on 1"), nullptr);
  EventManager::once("e", Record("once 2"), nullptr);
  EventManager::on("e", Record("on 2"), nullptr);
  EventManager::emit("e", {});
  EventManager::emit("e", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"on 1", "on 2", "once 1", "once 2", "on 1", "on 2"}));
  EventManager::emit("nobody", {});
}

TEST_F(EventManagerTest, EverySubscriberGetsTheSameArguments) {
  std::vector<const EventArgs*> seen;
  EventCallback keep = [&](const EventArgs& a) { seen.push_back(&a); };
  EventManager::on("uinode-resize", keep, nullptr);
  EventManager::once("uinode-resize", keep, nullptr);
  EventArgs args{1.5f, 3};
  EventManager::emit("uinode-resize", args);
  ASSERT_EQ(seen.size(), 2u);
  // Equal addresses show that both subscribers got the caller's own object, not a copy.
  EXPECT_EQ(seen[0], &args);
  EXPECT_EQ(seen[1], &args);
  EXPECT_EQ(*args[0].getIf<float>(), 1.5f);
}

TEST_F(EventManagerTest, SubscriptionsChangedDuringDelivery) {
  // Added during delivery: delivered in the same emit (also once-only ones, then dropped).
  EventManager::once("e", [this](const EventArgs&) {
    calls.push_back("once");
    EventManager::once("e", Record("added once"), nullptr);
  }, nullptr);
  EventManager::emit("e", {});
  EventManager::emit("e", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "added once"}));
  // Removed during delivery: the one after it is skipped.
  calls.clear();
  EventManager::on("r", [this](const EventArgs&) {
    calls.push_back("remover");
    EventManager::off("r", Record(""), &targetA);  // itself, the first of targetA
  }, &targetA);
  // "remover" takes itself out at position 0, "skipped" slides into that place, and delivery goes
  // on at position 1 with "third". The second emit finds the list settled and reaches both.
  EventManager::on("r", Record("skipped"), &targetB);
  EventManager::on("r", Record("third"), &targetB);
  EventManager::emit("r", {});
  EventManager::emit("r", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"remover", "third", "skipped", "third"}));
}

TEST_F(EventManagerTest, AnErrorReachesTheCallerAndKeepsTheOnceList) {
  bool fail = true;
  EventManager::on("e", Record("on"), nullptr);
  EventManager::once("e", [&](const EventArgs&) {
    if (fail) throw std::runtime_error("subscriber failed");
    calls.push_back("once");
  }, nullptr);
  EventManager::once("e", Record("once after"), nullptr);
  // The throw ends delivery before "once after", and the once-only entries survive it. So the
  // second emit runs all three subscribers, and the third emit just "on".
  EXPECT_THROW(EventManager::emit("e", {}), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"on"}));
  fail = false;
  EventManager::emit("e", {});
  EventManager::emit("e", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"on", "on", "once", "once after", "on"}));
}

TEST_F(EventManagerTest, RemoveDropsBothKindsAndRemoveAllEverything) {
  EventManager::on("a", Record("a"), nullptr);
  EventManager::once("a", Record("a once"), nullptr);
  EventManager::on("b", Record("b"), nullptr);
  EventManager::remove("a");
  EventManager::emit("a", {});
  EventManager::emit("b", {});
  EventManager::removeAll();
  EventManager::emit("b", {});
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace Tessaro::TrevikGame
