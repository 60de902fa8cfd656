/*
 * Checks which listeners an emission reaches, in what order, and what a failing one leaves behind.
 * Probe methods, a free function and keyed lambdas append text to one vector, so a test reads the
 * outcome as a single ordered list. The fixture owns that vector and points g_calls at it for the
 * length of a test. The list grows through a whole test unless the test clears it between
 * emissions.
 */
#include "betting_b/common/Emitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace betting_b {
namespace {

// Global because FreeOne and Probe have no access to the fixture. It is valid between SetUp and
// TearDown, so no listener may run outside them.
std::vector<std::string>* g_calls = nullptr;

// A target whose name tells two instances apart in the list. One writes the value as JSON, so a
// string appears with its quotes, while Two receives converted parameters and writes plain text.
struct Probe {
  std::string name;
  void One(const Value& v) { g_calls->push_back(name + ":" + v.dump()); }
  void Two(int code, std::string text) { g_calls->push_back(name + ":" + std::to_string(code) + "," + text); }
  void None() { g_calls->push_back(name); }
};

void FreeOne(const Value& v) { g_calls->push_back("free:" + v.dump()); }

class EmitterTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
  Emitter emitter;
  Probe a{"a"}, b{"b"};
};

TEST_F(EmitterTest, AListenerIsItsFunctionOnItsTarget) {
  emitter.on("e", Listener(&a, &Probe::One));
  emitter.on("e", Listener(&a, &Probe::One));
  emitter.on("e", Listener(&b, &Probe::One));  // same function, other target
  emitter.on("e", Listener(&FreeOne));
  emitter.on("e", Listener(&FreeOne));
  int key = 0;
  // The identity is the address of key, not the lambda. The second registration is a duplicate and
  // the first lambda stays, so "keyed" is recorded.
  emitter.on("e", Listener::Keyed(&key, [](const Value&) { g_calls->push_back("keyed"); }));
  emitter.on("e", Listener::Keyed(&key, [](const Value&) { g_calls->push_back("keyed again"); }));
  emitter.emit("e", 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "free:1", "keyed"}));

  // Removal works with a newly built Listener, because function and target are compared. For a
  // keyed one the key is enough, so the body below can be empty.
  emitter.off("e", Listener(&a, &Probe::One));
  emitter.off("e", Listener(&b, &Probe::One));
  emitter.off("e", Listener(&FreeOne));
  emitter.off("e", Listener::Keyed(&key, [](const Value&) {}));
  EXPECT_FALSE(emitter.hasListeners("e"));
  EXPECT_TRUE(emitter.listeners("e").empty());
  calls.clear();
  emitter.emit("e", 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EmitterTest, OffByEventClearsBothMapsAndOffWithoutNameKeepsOneShots) {
  emitter.on("x", Listener(&a, &Probe::None));
  emitter.once("x", Listener(&b, &Probe::None));
  emitter.off("x");
  emitter.emit("x");
  EXPECT_TRUE(calls.empty());

  emitter.on("x", Listener(&a, &Probe::None));
  emitter.on("y", Listener(&a, &Probe::One));
  emitter.once("x", Listener(&b, &Probe::None));
  // Without a name this drops the persistent listeners of both "x" and "y". What is left is the
  // one-shot on "x", so the list holds just "b".
  emitter.off();
  emitter.emit("x");
  emitter.emit("y", 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EmitterTest, PersistentListenersRunBeforeOneShotsAndOneShotsRunOnce) {
  // The same function on the same target may be registered once in each way. The first emission
  // therefore calls it twice, the second once.
  emitter.once("e", Listener(&a, &Probe::One));
  emitter.on("e", Listener(&a, &Probe::One));
  emitter.emit("e", "first");
  emitter.emit("e", "second");
  EXPECT_EQ(calls, (std::vector<std::string>{R"(a:"first")", R"(a:"first")", R"(a:"second")"}));
}

TEST_F(EmitterTest, AnEmissionCallsTheListenersItStartedWith) {
  int key = 0;
  // Changes made while an emission runs take effect at the next one. Probe a is removed but still
  // called in the first round, and b is added but waits for the second.
  emitter.on("e", Listener::Keyed(&key, [this] {
    calls.push_back("adder");
    emitter.on("e", Listener(&b, &Probe::None));
    emitter.off("e", Listener(&a, &Probe::None));
  }));
  emitter.on("e", Listener(&a, &Probe::None));
  emitter.emit("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "a"}));
  calls.clear();
  emitter.emit("e");
  EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b"}));
}

TEST_F(EmitterTest, AFailingListenerEndsTheEmission) {
  emitter.on("e", Listener(&a, &Probe::One));
  emitter.on("e", Listener(&b, &Probe::Two));  // arity 2, emitted with 1
  emitter.on("e", Listener(&FreeOne));
  // The exception reaches the caller of emit. Probe a has already run by then, and FreeOne,
  // registered after the failing listener, is not reached.
  EXPECT_THROW(emitter.emit("e", 5), EmitterError);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:5"}));

  // Typed parameters convert from the emitted values; a value of the wrong kind fails too.
  calls.clear();
  emitter.on("two", Listener(&a, &Probe::Two));
  emitter.emit("two", 501, "client version not fullfill");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:501,client version not fullfill"}));
  EXPECT_ANY_THROW(emitter.emit("two", "x", "y"));
  // A number that the integer parameter cannot hold fails, never wraps or converts undefined.
  calls.clear();
  EXPECT_THROW(emitter.emit("two", 1e300, "x"), std::out_of_range);
  // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits.
  EXPECT_THROW(emitter.emit("two", 4294967297, "x"), std::out_of_range);
  EXPECT_TRUE(calls.empty());

  // A one-shot listener that fails stays registered.
  calls.clear();
  emitter.once("o", Listener(&b, &Probe::Two));
  EXPECT_THROW(emitter.emit("o", 1), EmitterError);
  // The failed call did not use up the registration, so the same listener runs now that two values
  // are emitted.
  emitter.emit("o", 1, "again");
  EXPECT_EQ(calls, (std::vector<std::string>{"b:1,again"}));
}

}  // namespace
}  // namespace betting_b
