// The event bus with pooled bindings, the object pools, single instances and the frame timer.
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/ObjectPool.h"
#include "betting_a/common/Singleton.h"
#include "betting_a/common/tests/FrameFixture.h"

namespace fama_test {
namespace {

using Key = engine::ui::HandlerKey;

// Records its calls in a list that it doesn't own, so the list must outlive the listener. The name
// tells several listeners on one event apart.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void OnEvent(const std::any& args) {
    std::string text = name;
    // The pointer form of any_cast gives null for another type or an empty value, where the
    // reference form would throw. A dispatch without arguments is therefore recorded as ":none".
    if (auto* r = std::any_cast<fa::PLAY_BET_AUDIO>(&args)) text += ":" + r->musicName;
    if (!args.has_value()) text += ":none";
    calls->push_back(text);
  }
  void Other() { calls->push_back(name + ":other"); }
};

class EventBusTest : public FrameTest {
 protected:
  fa::EventCenter& bus() { return game->events(); }
  std::vector<std::string> calls;
};

TEST_F(EventBusTest, ASecondBindingOfTheSameOwnerAndMethodIsRefusedWithOneWarning) {
  Listener a{&calls, "a"};
  bus().bind("E", &a, &Listener::OnEvent);
  bus().bind("E", &a, &Listener::OnEvent);
  EXPECT_EQ(bus().count("E"), 1u);
  EXPECT_EQ(LogCount("EventCenter 重复注册事件, E"), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  // The same owner with another method, and another owner with the same method, both stay.
  Listener b{&calls, "b"};
  bus().bind("E", &a, &Listener::Other);
  bus().bind("E", &b, &Listener::OnEvent);
  // Handlers run in the order they were bound, and the refused second binding of OnEvent adds no
  // second "a:drop_card".
  bus().Dispatch("E", fa::PLAY_BET_AUDIO{"drop_card", 0.25f});
  EXPECT_EQ(calls, (std::vector<std::string>{"a:drop_card", "a:other", "b:drop_card"}));
  calls.clear();
  bus().Dispatch("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:none", "a:other", "b:none"}));
}

TEST_F(EventBusTest, ADispatchRunsOverASnapshotOfItsBindings) {
  Listener late{&calls, "late"};
  Listener removed{&calls, "removed"};
  int owner = 0;
  bus().bind("E", &owner, {Key(&owner, "first"), [&](const void* who, const std::any&) {
                             EXPECT_EQ(who, &owner);  // the owner, not the raiser
                             calls.push_back("first");
                             bus().bind("E", &late, &Listener::OnEvent);
                             bus().unbind("E", &removed);
                           }});
  bus().bind("E", &removed, &Listener::OnEvent);
  // The first handler binds `late` and unbinds `removed` while the dispatch runs. The list was
  // taken before that, so `removed` is still called and `late` isn't.
  bus().Dispatch("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "removed:none"}));
  calls.clear();
  // Now the changes count. The first handler binds `late` once more, but that binding exists
  // already and is refused, so it is called once.
  bus().Dispatch("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:none"}));

  // unbindAll inside a handler does not stop the running dispatch.
  bus().unbindAll();
  calls.clear();
  bus().bind("R", &owner, {Key(&owner, "relogin"), [&](const void*, const std::any&) {
                             calls.push_back("relogin");
                             bus().unbindAll();
                           }});
  bus().bind("R", &late, &Listener::OnEvent);
  // The first dispatch still reaches `late` although all bindings were dropped before its turn;
  // the second finds nothing bound and adds no call.
  bus().Dispatch("R");
  bus().Dispatch("R");
  EXPECT_EQ(calls, (std::vector<std::string>{"relogin", "late:none"}));
  EXPECT_FALSE(bus().has("R"));
}

TEST_F(EventBusTest, UnbindRemovesTheLastBindingOfTheOwnerWhateverItsHandler) {
  Listener a{&calls, "a"};
  bus().bind("E", &a, &Listener::OnEvent);
  bus().bind("E", &a, &Listener::Other);
  // The owner was bound with OnEvent first and Other second. No handler is named here, so the
  // later one goes and OnEvent stays.
  bus().unbind("E", &a);
  bus().Dispatch("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:none"}));
  bus().unbind("E", &a);
  EXPECT_FALSE(bus().has("E"));
  bus().unbind("E", &a);  // nothing bound: nothing happens
  bus().Dispatch("nobody");
  // The records went back to the game's pool and serve the next bindings.
  auto& pool = game->Instance<fa::ObjectPool>().GetOrCreateClassObjectPool<fa::EventCenter::EventObj>(0);
  // Two bindings were made and removed, so two records are waiting. The bind below takes one of
  // them and leaves 1.
  EXPECT_EQ(pool.pool.size(), 2u);
  bus().bind("F", &a, &Listener::OnEvent);
  EXPECT_EQ(pool.pool.size(), 1u);
}

TEST_F(EventBusTest, AHandlerThatThrowsEndsTheDispatchAndReachesTheRaiser) {
  int owner = 0;
  Listener after{&calls, "after"};
  bus().bind("E", &owner, {Key(&owner, "bad"), [](const void*, const std::any&) { throw std::runtime_error("bad"); }});
  bus().bind("E", &after, &Listener::OnEvent);
  // The exception isn't caught by the bus, so the listener bound after the failing one isn't
  // reached.
  EXPECT_THROW(bus().Dispatch("E"), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

// ----- pools and single instances

struct Rec : fa::ObjectPoolIT {
  int value = 0;
  // The pool calls this on a record it takes back, so the next user doesn't find the old value.
  void recycleToObjectPool() override { value = 0; }
};

TEST(ObjectPoolTest, ABoundedPoolStartsFullAndNeverKeepsMore) {
  fa::ClassObjectPool<Rec> pool(3);
  EXPECT_EQ(pool.pool.size(), 3u);
  std::vector<std::unique_ptr<Rec>> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool.getObject(false));
  // A bounded pool that is empty gives null and doesn't count the failed attempt, so the counter
  // stays at 3.
  EXPECT_EQ(pool.getObject(false), nullptr);
  EXPECT_EQ(pool.noRecycleCount, 3);
  for (auto& r : taken) r->value = 7;
  // Ownership moves back to the pool below, so a plain pointer is kept to recognise the record
  // later.
  Rec* last = taken[2].get();
  for (auto& r : taken) EXPECT_TRUE(pool.Recycle(std::move(r)));
  auto extra = std::make_unique<Rec>();
  extra->value = 9;
  Rec* extraPtr = extra.get();
  EXPECT_FALSE(pool.Recycle(std::move(extra)));  // full: not kept, not reset
  (void)extraPtr;
  EXPECT_EQ(pool.pool.size(), 3u);
  // Three records were taken and four handed back. The refused one is counted too, hence 3 - 4 =
  // -1, while a null isn't counted.
  EXPECT_EQ(pool.noRecycleCount, -1);
  EXPECT_FALSE(pool.Recycle(nullptr));
  EXPECT_EQ(pool.noRecycleCount, -1);
  auto again = pool.getObject(false);  // last in, first out, reset
  EXPECT_EQ(again.get(), last);
  EXPECT_EQ(again->value, 0);
}

TEST(ObjectPoolTest, AnUnboundedPoolMakesRecordsAndReusesThem) {
  // A size of 0 means no bound: the pool starts empty, and getObject makes a record only when it
  // is asked to with true.
  fa::ClassObjectPool<Rec> pool(0);
  EXPECT_TRUE(pool.pool.empty());
  EXPECT_EQ(pool.getObject(false), nullptr);
  auto r = pool.getObject(true);
  Rec* p = r.get();
  r->value = 5;
  EXPECT_TRUE(pool.Recycle(std::move(r)));
  auto back = pool.getObject(true);
  EXPECT_EQ(back.get(), p);
  EXPECT_EQ(back->value, 0);
}

struct Counted : fa::Singleton<Counted> {
  explicit Counted(fa::Game& g) : Singleton(g) {}
  static inline int inits = 0;
  int mine = 0;
  // The counter is shared by all games while `mine` keeps the number of this instance, so a second
  // initialisation would show in either.
  void initInstance() override { mine = ++inits; }
};

class SingletonTest : public FrameTest {};

TEST_F(SingletonTest, OneInstancePerGameInitialisedOnceAndFreshAfterDispose) {
  // The counter is static and would carry over from an earlier run in the same process.
  Counted::inits = 0;
  Counted& a = fa::Singleton<Counted>::Instance(*game);
  EXPECT_EQ(&game->Instance<Counted>(), &a);
  EXPECT_EQ(Counted::inits, 1);
  // Dispose makes the game forget the instance but doesn't destroy it, so the reference stays
  // usable and the next request creates a new one.
  a.Dispose();
  EXPECT_EQ(a.mine, 1);  // still valid for whoever holds it
  Counted& b = game->Instance<Counted>();
  EXPECT_NE(&b, &a);
  EXPECT_EQ(Counted::inits, 2);
  EXPECT_EQ(b.mine, 2);
  // Another game has its own.
  fa::Game other(TestProfile(fa::GameKind::Dice));
  EXPECT_NE(&other.Instance<Counted>(), &b);
  // The pool of a type is made once. The second call returns it as it is, and its size of 9 has no
  // effect.
  EXPECT_EQ(&game->Instance<fa::ObjectPool>().GetOrCreateClassObjectPool<Rec>(2),
            &game->Instance<fa::ObjectPool>().GetOrCreateClassObjectPool<Rec>(9));
}

// ----- frame timer

struct Ticker {
  std::vector<std::string>* calls;
  // The value form of any_cast throws if the parameter isn't a std::string, so the tests have to
  // pass one and not a string literal.
  void Tick(const std::any& p) { calls->push_back("tick:" + std::any_cast<std::string>(p)); }
};

class HeartbeatTest : public FrameTest {
 protected:
  fa::Heartbeat& hb() { return game->heartbeat(); }
  std::vector<std::string> calls;
};

TEST_F(HeartbeatTest, IntervalsKeepTheirRestUnlessItIsAboveThirtyMilliseconds) {
  Ticker t{&calls};
  // A repeat count of -1 keeps the entry running without an end.
  hb().Add(1.0f, -1, &t, &Ticker::Tick, std::string("p"));
  engine::test::RunFrames(1, 3.0);  // pending in the frame it was added: no count yet
  EXPECT_TRUE(calls.empty());
  engine::test::RunFrames(1, 3.0);  // a 3 s frame gives one call, the rest dropped
  EXPECT_EQ(calls.size(), 1u);
  // The 2 s left over from the long frame were dropped, being above 0.03 s. Had they been kept,
  // this frame would have made a call.
  engine::test::RunFrames(1, 0.99);
  EXPECT_EQ(calls.size(), 1u);
  engine::test::RunFrames(1, 0.02);  // 1.01: the rest of 0.01 is kept
  EXPECT_EQ(calls.size(), 2u);
  engine::test::RunFrames(1, 1.0);  // 0.01 + 1.0: called, the rest of 0.01 kept
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls.back(), "tick:p");
}

TEST_F(HeartbeatTest, AddingAgainReplacesTheEntryAndRestartsItsCount) {
  Ticker t{&calls};
  hb().Add(1.0f, 0, &t, &Ticker::Tick, std::string("a"));
  // This frame turns the pending entry into an active one, so that the next 0.9 s are counted.
  engine::test::RunFrames(1);
  engine::test::RunFrames(1, 0.9);
  hb().Add(1.0f, 2, &t, &Ticker::Tick, std::string("b"));  // restarts at 0
  EXPECT_EQ(hb().count(), 1u);
  // Without the restart the count would be 0.9 + 0.9 = 1.8 and the callback would have run. The
  // replaced entry isn't pending again, so this frame already counts.
  engine::test::RunFrames(1, 0.9);
  EXPECT_TRUE(calls.empty());
  // 0.9 + 0.5 = 1.4 passes the interval, and the rest of 0.4 is dropped as too long. The two
  // frames of 0.5 after it then make exactly one more call.
  engine::test::RunFrames(1, 0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"tick:b"}));
  engine::test::RunFrames(2, 0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"tick:b", "tick:b"}));  // two repetitions, then gone
  EXPECT_EQ(hb().count(), 0u);
}

TEST_F(HeartbeatTest, ShortIntervalsFireOncePerFrameAndRemoveDropsPendingAndActiveEntries) {
  int updates = 0, later = 0;
  hb().AddUpdate(Key(this, "u"), [&](const std::any&) { ++updates; });
  hb().CallLater(Key(this, "l"), [&](const std::any&) { ++later; });
  engine::test::RunFrames(1);  // both pending
  engine::test::RunFrames(3);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(later, 1);
  hb().Remove(Key(this, "u"));
  hb().Add(1.0f, 1, Key(this, "p"), [&](const std::any&) { ++later; });
  // The entry is removed before a frame has made it active, so it must be found among the pending
  // ones too.
  hb().Remove(Key(this, "p"));
  engine::test::RunFrames(40);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(later, 1);
}

TEST_F(HeartbeatTest, AfterRemoveAllNothingIsAddedOrRunUntilTheNextStart) {
  int runs = 0;
  hb().AddUpdate(Key(this, "active"), [&](const std::any&) { ++runs; });
  engine::test::RunFrames(2);
  EXPECT_EQ(runs, 1);
  // The callbacks add 1, 10 and 100, so a wrong total would show which entry had run.
  hb().AddUpdate(Key(this, "pending"), [&](const std::any&) { runs += 100; });  // not yet active
  hb().RemoveAll();
  EXPECT_TRUE(hb().isDisposeEd());
  hb().AddUpdate(Key(this, "late"), [&](const std::any&) { runs += 10; });
  EXPECT_EQ(hb().count(), 0u);
  engine::test::RunFrames(3);
  EXPECT_EQ(runs, 1);
  // Start makes the timer accept entries again but doesn't bring back those dropped by RemoveAll
  // or refused after it.
  hb().Start();
  engine::test::RunFrames(3);
  EXPECT_EQ(runs, 1);  // nothing came back
  hb().AddUpdate(Key(this, "again"), [&](const std::any&) { ++runs; });
  engine::test::RunFrames(2);
  EXPECT_EQ(runs, 2);
}

TEST_F(HeartbeatTest, RemoveAllFromACallbackStopsTheRestOfTheFrame) {
  int second = 0;
  // Both entries are due in the same frame and this one runs first. The pass has to notice that
  // the list was emptied and must not go on to the second.
  hb().AddUpdate(Key(this, "first"), [&](const std::any&) { hb().RemoveAll(); });
  hb().AddUpdate(Key(this, "second"), [&](const std::any&) { ++second; });
  engine::test::RunFrames(3);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(hb().count(), 0u);
}

}  // namespace
}  // namespace fama_test
