/*
 * Drives the engine frame by frame and checks which callbacks, routines, delayed calls and
 * messages run, and in which order. Components such as Recorder and Tracer write through Trace
 * into the vector that g_trace points at; the fixture points it at its own trace for the length of
 * a test, and the tests compare that list or count in it. The engine's state is static, so the
 * fixture resets it before a test and destroys the world, then the coroutine frames, after it. The
 * tests of the process's end work in child processes instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Clipboard.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Messages.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"

using namespace engine;

namespace {

// Null outside a running fixture test, and Trace then drops its text. Callbacks can therefore
// still run while the world is torn down.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

// Overrides each per-frame phase and, from Start on, keeps two endless routines going. A test that
// expects a full trace must count on the Routine and EndOfFrame entries as well, and
// RunningRoutineCount is 2 once Start has run.
class Recorder : public Component {
 public:
  std::string tag = "r";
  void Awake() override { Trace(tag + ".Awake"); }
  void OnEnable() override { Trace(tag + ".OnEnable"); }
  void Start() override {
    Trace(tag + ".Start");
    // A routine runs up to its first wait inside this call. Both wait before they trace, so Start
    // adds nothing but its own entry.
    StartCoroutine(Frames());
    StartCoroutine(EndFrames());
  }
  void FixedUpdate() override { Trace(tag + ".Fixed"); }
  void Update() override { Trace(tag + ".Update"); }
  void LateUpdate() override { Trace(tag + ".Late"); }
  void OnDisable() override { Trace(tag + ".OnDisable"); }
  void OnDestroy() override { Trace(tag + ".OnDestroy"); }
  // Never returns by itself; it ends when its object is deactivated or destroyed. The wait comes
  // first, so the first Routine entry appears in the frame after Start.
  Routine Frames() {
    for (;;) {
      co_await NextFrame{};
      Trace(tag + ".Routine");
    }
  }
  // Unlike Frames, this one already traces in the frame of Start, because the end of that frame is
  // still to come when the wait begins.
  Routine EndFrames() {
    for (;;) {
      co_await EndOfFrame{};
      Trace(tag + ".EndOfFrame");
    }
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    g_trace = &trace;
  }
  void TearDown() override {
    // Cleared before the world goes, so that the OnDisable and OnDestroy calls of the teardown are
    // not traced and no pointer to this fixture's vector is left for later code.
    g_trace = nullptr;
    World::DestroyAll();
    Scheduler::DestroyAllFrames();
  }
  std::vector<std::string> trace;
  test::LogCapture log;
};

TEST_F(CoreTest, OneFrameRunsThePhasesInOrder) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  // The object is active, so Awake and OnEnable run inside AddComponent, without a frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();

  test::RunFrames(1, 0.02);  // Start comes after the fixed step it missed
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.Update", "r.Late", "r.EndOfFrame"}));
  trace.clear();

  MainThread::Post([] { Trace("main"); });
  // Destroying the object merely marks it here. Its component still gets the whole next frame, and
  // OnDisable and OnDestroy come after the end-of-frame routines. The posted action runs ahead of
  // the fixed step.
  World::Destroy(go);
  EXPECT_TRUE(trace.empty());
  test::RunFrames(1, 0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"main", "r.Fixed", "r.Update", "r.Routine", "r.Late",
                                             "r.EndOfFrame", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(CoreTest, FixedStepsFollowAccumulatedScaledTime) {
  GameObject::Create("A")->AddComponent<Recorder>();
  test::RunFrames(1, 0.0);  // Start
  trace.clear();
  test::RunFrames(1, 0.05);  // two steps of 0.02, 0.01 carried
  test::RunFrames(1, 0.01);  // carried 0.01 + 0.01: one more
  Time::SetTimeScale(0);
  test::RunFrames(3, 0.05);  // frozen: none
  // Two steps, one step and none add up to 3. In doubles the carried 0.01 plus 0.01 can fall a
  // hair short of 0.02, so the step clock has to tolerate a tiny shortfall for the third step to
  // run.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Fixed"), 3);
}

TEST_F(CoreTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsForActivation) {
  auto* parent = GameObject::Create("P");
  parent->SetActive(false);
  auto* child = GameObject::Create("C", parent);
  auto* r = child->AddComponent<Recorder>();
  test::RunFrames(2);
  EXPECT_TRUE(trace.empty());  // inactive in the hierarchy: not even Awake
  EXPECT_FALSE(r->awoken());

  // Activating the parent wakes the child's component within the call. Start still waits for the
  // next frame.
  parent->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  test::RunFrames(2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Start"), 1);
  EXPECT_EQ(trace.front(), "r.Start");

  // Disabled components neither update nor lose their Start.
  trace.clear();
  r->SetEnabled(false);
  test::RunFrames(1);
  // OnDisable comes from the call itself. The routines go on because disabling a component, unlike
  // deactivating its object, does not stop them.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.Routine", "r.EndOfFrame"}));
}

// Adds a component from inside the Update phase, once: after the first time the reference is set
// and the branch is skipped.
class Spawner : public Component {
 public:
  Ref<Recorder> spawned;
  void Update() override {
    if (!spawned) {
      spawned = gameObject()->AddComponent<Recorder>();
      // The tag is set after AddComponent has returned, so Awake and OnEnable were traced under
      // the default tag "r" and just the later entries say "late".
      spawned->tag = "late";
    }
  }
};

TEST_F(CoreTest, AComponentAddedDuringUpdateStartsInTheNextFrameBeforeItsUpdate) {
  auto* s = GameObject::Create("S")->AddComponent<Spawner>();
  test::RunFrames(1);
  ASSERT_TRUE(s->spawned);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "late.Update"), 0);
  trace.clear();
  test::RunFrames(1);
  auto start = std::find(trace.begin(), trace.end(), "late.Start");
  auto update = std::find(trace.begin(), trace.end(), "late.Update");
  ASSERT_NE(start, trace.end());
  ASSERT_NE(update, trace.end());
  EXPECT_LT(start, update);
}

// Each phase visits only the types whose class, or a class between it and Component,
// overrides that phase.
class LateOnly : public Component {
 public:
  void LateUpdate() override { Trace("lateOnly.Late"); }
};
// Overrides a callback that is not a frame phase, so its phase mask must stay 0.
class NoFrameWork : public Component {
 public:
  void OnEnable() override {}
};
class StillNoFrameWork : public NoFrameWork {};
// The override sits two classes below the nearest one that has any. The mask must look at the
// class itself and not stop at bases without phases.
class UpdatesTwoDown : public StillNoFrameWork {
 public:
  void Update() override { Trace("twoDown.Update"); }
};
class UpdatesInTheMiddle : public Component {
 public:
  void Update() override { Trace("middle.Update"); }
};
// Overrides nothing itself. Its mask has to come from the class between it and Component, or its
// inherited Update would never be called.
class InheritsTheMiddle : public UpdatesInTheMiddle {};
// The override is private, so code outside the class cannot name it to test for it. Counting it as
// overridden costs at most a needless visit, while the opposite guess would silently drop the
// component's callback.
class OverridesPrivately : public Component {
  void FixedUpdate() override {}
};

// The masks are compile-time constants, so a mistake in working them out stops the build before
// any test runs.
static_assert(ComponentPhasesOf<Component>() == 0);
static_assert(ComponentPhasesOf<StillNoFrameWork>() == 0);
static_assert(ComponentPhasesOf<LateOnly>() == kLateUpdatePhase);
static_assert(ComponentPhasesOf<UpdatesTwoDown>() == kUpdatePhase);
static_assert(ComponentPhasesOf<InheritsTheMiddle>() == kUpdatePhase);
static_assert(ComponentPhasesOf<Recorder>() == kAllComponentPhases);
// What cannot be looked at from outside counts as overridden.
static_assert(ComponentPhasesOf<OverridesPrivately>() == kFixedUpdatePhase);

TEST_F(CoreTest, EachPhaseCallsTheTypesThatOverrideItInTheOrderTheyWereAdded) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>()->tag = "first";
  go->AddComponent<LateOnly>();
  go->AddComponent<UpdatesTwoDown>();
  GameObject::Create("B")->AddComponent<InheritsTheMiddle>();
  // Made elsewhere and handed over as a base: every phase looks at it.
  std::unique_ptr<Component> made = std::make_unique<UpdatesTwoDown>();
  // AddComponent sees a Component pointer here, which tells nothing of the overrides of the class
  // behind it. A mask taken from that type would be 0 and the Update would be lost.
  GameObject::Create("C")->AddComponent(std::move(made));
  // Sits on the first object but is added after the components of B and C. Its entries come last
  // in each phase, which shows that the order follows the adding and not the object.
  go->AddComponent<Recorder>()->tag = "last";
  // A frame without time gets Start out of the way and runs no fixed step, so the next frame of
  // 0.02 shows exactly one.
  test::RunFrames(1, 0.0);
  trace.clear();

  test::RunFrames(1, 0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "first.Fixed", "last.Fixed",                                      //
                       "first.Update", "twoDown.Update", "middle.Update", "twoDown.Update",  //
                       "last.Update",                                                    //
                       "first.Routine", "last.Routine",                                  //
                       "first.Late", "lateOnly.Late", "last.Late",                       //
                       "first.EndOfFrame", "last.EndOfFrame"}));
}

// Traces its Start, Update and LateUpdate; duringUpdate and duringLate run once, inside the phase.
class Tracer : public Component {
 public:
  std::string tag;
  std::function<void()> duringUpdate, duringLate;
  void Start() override { Trace(tag + ".Start"); }
  void Update() override {
    Trace(tag + ".Update");
    // The member is emptied before the call, so the action runs once even if it throws, and an
    // action that sets a new one is not overwritten afterwards.
    if (auto f = std::exchange(duringUpdate, nullptr)) f();
  }
  void LateUpdate() override {
    Trace(tag + ".Late");
    if (auto f = std::exchange(duringLate, nullptr)) f();
  }
};

TEST_F(CoreTest, ChangesMadeDuringAPhaseCountAtEachComponentsTurn) {
  auto add = [](const std::string& tag) {
    auto* t = GameObject::Create(tag)->AddComponent<Tracer>();
    t->tag = tag;
    return t;
  };
  Tracer* actor = add("actor");
  Tracer* disabled = add("disabled");
  Tracer* reenabled = add("reenabled");
  Tracer* deactivated = add("deactivated");
  Tracer* destroyed = add("destroyed");
  Tracer* objectDestroyed = add("objectDestroyed");
  // Lets each component have its Start now, so that the traces below hold a Start only for those
  // added later.
  test::RunFrames(1);
  reenabled->SetEnabled(false);
  trace.clear();

  Ref<Tracer> addedInUpdate, addedInLate;
  // The actor was added first, so its Update runs before the others have had their turn, and each
  // change can still affect them in the same phase.
  actor->duringUpdate = [&] {
    disabled->SetEnabled(false);
    reenabled->SetEnabled(true);
    deactivated->gameObject()->SetActive(false);
    // Destroying a component takes it out of the phases at once, while destroying a whole object
    // leaves its components running until the end of the frame. Hence "destroyed" is missing from
    // the trace below and "objectDestroyed" is in it.
    World::Destroy(destroyed);
    World::Destroy(objectDestroyed->gameObject());  // its components still run this frame
    addedInUpdate = add("addedInUpdate");
  };
  actor->duringLate = [&] { addedInLate = add("addedInLate"); };
  test::RunFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"actor.Update", "reenabled.Update",
                                             "objectDestroyed.Update", "actor.Late",
                                             "reenabled.Late", "objectDestroyed.Late"}));
  trace.clear();

  // What was added waits for the next frame, and starts before its first Update.
  test::RunFrames(1);
  // Both starts come before the first Update of the frame. The newcomers then take their places
  // behind the older components, and the two destroyed ones are gone.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "addedInUpdate.Start", "addedInLate.Start", "actor.Update",
                       "reenabled.Update", "addedInUpdate.Update", "addedInLate.Update",
                       "actor.Late", "reenabled.Late", "addedInUpdate.Late", "addedInLate.Late"}));
  trace.clear();

  // Switched back on, they run again in their old places.
  disabled->SetEnabled(true);
  deactivated->gameObject()->SetActive(true);
  test::RunFrames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "actor.Update", "disabled.Update", "reenabled.Update", "deactivated.Update",
                       "addedInUpdate.Update", "addedInLate.Update", "actor.Late", "disabled.Late",
                       "reenabled.Late", "deactivated.Late", "addedInUpdate.Late",
                       "addedInLate.Late"}));
}

TEST_F(CoreTest, DestroyTakesEffectAtEndOfFrameAndDestroyedCountsAsAbsent) {
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("Child", root);
  auto* rec = child->AddComponent<Recorder>();
  // A Ref turns false and yields null once its object is destroyed. The raw pointers beside it do
  // not, so after the frame the checks go through the Refs.
  Ref<GameObject> childRef(child);
  Ref<Recorder> recRef(rec);

  World::Destroy(root);
  EXPECT_TRUE(childRef);  // still there during the frame
  EXPECT_EQ(GameObject::Find("Child"), child);
  test::RunFrames(1);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_EQ(recRef.get(), nullptr);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  EXPECT_EQ(GameObject::Find("Root"), nullptr);
  EXPECT_EQ(World::FindObjectOfType<Recorder>(true), nullptr);
  // The child and its component went with the root, although Destroy was called on the root alone.
  EXPECT_EQ(World::ComponentCount(), 0u);
  // Operations that require the object raise the missing-object error, naming themselves.
  try {
    RequireObject(childRef, "setPosition");
    ADD_FAILURE() << "no error";
  } catch (const MissingObjectError& e) {
    EXPECT_EQ(std::string(e.what()), "setPosition: the object is missing (null or destroyed)");
  }
  // A reference that never pointed at anything raises the same error as one whose object was
  // destroyed.
  EXPECT_THROW(RequireObject(Ref<GameObject>(), "find"), MissingObjectError);

  auto* other = GameObject::Create("Other");
  EXPECT_EQ(&RequireObject(Ref<GameObject>(other), "find"), other);
  auto* c = other->AddComponent<Recorder>();
  Ref<Recorder> cRef(c);
  // No frame is needed here: the reference is false and the lookup empty as soon as the call
  // returns.
  World::DestroyImmediate(c);
  EXPECT_FALSE(cRef);
  EXPECT_EQ(other->GetComponent<Recorder>(), nullptr);
}

TEST_F(CoreTest, DeactivatingStopsRoutinesButDisablingDoesNot) {
  auto* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  test::RunFrames(1);
  // The two routines that Recorder starts in Start. Disabling the component keeps both,
  // deactivating its object ends both.
  EXPECT_EQ(r->RunningRoutineCount(), 2u);
  r->SetEnabled(false);
  EXPECT_EQ(r->RunningRoutineCount(), 2u);
  go->SetActive(false);
  EXPECT_EQ(r->RunningRoutineCount(), 0u);
  trace.clear();
  test::RunFrames(2);
  EXPECT_TRUE(trace.empty());
}

TEST_F(CoreTest, FindsByNameDepthFirstAndByPath) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* target1 = GameObject::Create("X", a);
  auto* b = GameObject::Create("B", root);
  GameObject::Create("X", b);
  EXPECT_EQ(root->FindInChildren("X"), target1);  // depth first, in child order
  // A path is followed from the transform it is asked of, so "B/X" passes over the X under A that
  // a search by bare name finds first.
  EXPECT_EQ(root->transform().Find("B/X")->gameObject(), b->children()[0].get());
  EXPECT_EQ(GameObject::Find("Root/A/X"), target1);
  EXPECT_EQ(root->transform().Find("A/Nope"), nullptr);

  a->SetActive(false);
  // The X under A was not switched off itself. Its inactive parent is enough to hide it, so the
  // search goes on to the X under B.
  EXPECT_EQ(GameObject::Find("X"), b->children()[0].get());  // inactive objects are not found
  EXPECT_EQ(root->FindInChildren("X", true), target1);
  EXPECT_EQ(root->FindInChildren("X", false), b->children()[0].get());
}

TEST_F(CoreTest, ReparentingKeepsOrResetsTheWorldPlacement) {
  auto* parent = GameObject::Create("P");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = GameObject::Create("C");
  child->transform().SetPosition({10, 0, 5});

  child->SetParent(parent, true);
  glm::vec3 world = child->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.z, 5, 1e-4);
  // Keeping the world placement under a parent of scale 2 needs a local scale of 1 / 2 = 0.5.
  EXPECT_NEAR(child->transform().localScale().x, 0.5f, 1e-5);

  auto* other = GameObject::Create("O");
  other->transform().SetLocalPosition({1, 0, 0});
  other->SetParent(parent, false);
  EXPECT_EQ(other->transform().localPosition(), glm::vec3(1, 0, 0));
  // The local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about Y to (0, 0, -2), then
  // moved by the parent's (10, 0, 0) to (10, 0, -2).
  glm::vec3 moved = other->transform().position();  // rotated 90 about Y and scaled by 2
  EXPECT_NEAR(moved.x, 10, 1e-4);
  EXPECT_NEAR(moved.z, -2, 1e-4);

  glm::vec3 e = EulerFromQuaternion(QuaternionFromEuler({30, 45, 60}));
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);

  // The child has no children, so this keeps it under the parent, which makes the next call an
  // attempt at a cycle. The refusal leaves the parent a root and logs one error.
  child->SetParent(child->children().empty() ? parent : nullptr);
  parent->SetParent(child);  // a cycle is refused
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

// Takes text messages and writes what arrived, in order of arrival. The handlers are registered in
// Awake, so on an active object they are ready when AddComponent returns.
class Receiver : public Component {
 public:
  std::vector<std::string> got;
  void Awake() override {
    RegisterMessage("Say", [this](const std::string& arg) { got.push_back("say:" + arg); });
    RegisterMessage("Ping", [this] { got.push_back("ping"); });
  }
};

TEST_F(CoreTest, StringMessagesArriveNextFrameAndUnknownTargetsOnlyWarn) {
  auto* r = GameObject::Create("Bridge")->AddComponent<Receiver>();
  // A second handler under one name takes the place of the first and keeps its position in the
  // list of names. If both stayed, "say:hi" would arrive twice below.
  r->RegisterMessage("Say", [r](const std::string& arg) { r->got.push_back("say:" + arg); });  // replaces
  EXPECT_EQ(r->MessageNames(), (std::vector<std::string>{"Say", "Ping"}));
  std::thread sender([] {
    Messages::Post("Bridge", "Say", std::string("hi"));
    Messages::Post("Bridge", "Ping");
    Messages::Post("Nobody", "Say", std::string("x"));
    Messages::Post("Bridge", "Unknown");
  });
  // Joined before the frame, so the four messages are waiting in a known order. Nothing is
  // delivered until the frame runs on the main thread.
  sender.join();
  EXPECT_TRUE(r->got.empty());
  test::RunFrames(1);
  EXPECT_EQ(r->got, (std::vector<std::string>{"say:hi", "ping"}));
  // One warning for the object that does not exist and one for the name without a handler. Neither
  // stops the messages that can be delivered.
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
  EXPECT_TRUE(log.Contains("Nobody"));
  EXPECT_TRUE(log.Contains("Unknown"));
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0u);
}

TEST_F(CoreTest, ObjectMessagesReachTheirOwnHandlersOnly) {
  auto* go = GameObject::Create("Target");
  auto* r = go->AddComponent<Receiver>();
  auto* other = go->AddComponent<Receiver>();
  GameObject* seen = nullptr;
  int calls = 0;
  // The same name as the text handler from Awake. Handlers for objects and for texts are kept
  // apart, so this replaces nothing, and the second Receiver has no object handler at all.
  r->RegisterObjectMessage("Say", [&](GameObject* arg) {
    seen = arg;
    ++calls;
  });
  auto* argument = GameObject::Create("Argument");
  EXPECT_TRUE(go->SendObjectMessage("Say", argument));
  EXPECT_EQ(seen, argument);
  // Null is a valid argument and is delivered like any other. The call counter tells this delivery
  // apart from a call that never came.
  EXPECT_TRUE(go->SendObjectMessage("Say", nullptr));
  EXPECT_EQ(seen, nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(r->got.empty() && other->got.empty());  // the text handler of the name is not called
  // Ping has just text handlers here, so an object message finds no receiver: the answer is false
  // and one line is logged.
  EXPECT_FALSE(go->SendObjectMessage("Ping", argument));
  EXPECT_EQ(log.CountContaining("SendMessage Ping has no receiver!"), 1u);
}

// Counts before it throws, so the counter shows how often it was called and not how often it
// finished.
class Thrower : public Component {
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    throw std::runtime_error("update failed");
  }
};

TEST_F(CoreTest, AThrowingComponentIsLoggedAndTheOthersStillRun) {
  auto* t = GameObject::Create("T")->AddComponent<Thrower>();
  GameObject::Create("R")->AddComponent<Recorder>();
  test::RunFrames(2);
  // A component that throws is not switched off. It is called again in the next frame, with one
  // logged exception each time.
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Update"), 2);
  EXPECT_EQ(log.Count(LogType::Exception), 2u);
}

TEST_F(CoreTest, DontDestroyOnLoadMovesTheRootAndLookupsStillFindIt) {
  auto* keep = GameObject::Create("Keep");
  auto* child = GameObject::Create("Inner", keep);
  World::DontDestroyOnLoad(child);  // applies to its root
  EXPECT_EQ(keep->scene(), World::DontDestroyOnLoadScene());
  EXPECT_EQ(GameObject::Find("Inner"), child);
  // Closing a scene destroys its objects at once. Keep has left the active scene together with its
  // child, so the lookup afterwards still finds it.
  World::CloseScene(World::ActiveScene());
  EXPECT_EQ(GameObject::Find("Keep"), keep);
}

TEST_F(CoreTest, PauseReachesActiveComponents) {
  class Pausable : public Component {
   public:
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto* p = GameObject::Create("P")->AddComponent<Pausable>();
  // The notices are sent inside SetPaused; no frame runs in this test.
  PlayerLoop::SetPaused(true);
  PlayerLoop::SetPaused(false);
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

TEST_F(CoreTest, FocusIsLostBeforeThePauseAndRegainedAfterTheResume) {
  class Watcher : public Component {
   public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  };
  auto* w = GameObject::Create("W")->AddComponent<Watcher>();
  auto* off = GameObject::Create("Off")->AddComponent<Watcher>();
  // Deactivated after it was woken, so it exists and is known to the world but hears neither
  // notice.
  off->gameObject()->SetActive(false);
  PlayerLoop::SetPaused(true);
  PlayerLoop::SetPaused(false);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(off->seen.empty());
}

TEST_F(CoreTest, TheQuitNoticeReachesActiveComponentsWhileEverythingStillLives) {
  // Writes its object's name, with "+B" added when B can still be found. The mark on an entry
  // shows that the world was whole when the notice came.
  class Quitter : public Component {
   public:
    std::vector<std::string>* seen = nullptr;
    void OnApplicationQuit() override { seen->push_back(gameObject()->name() + (GameObject::Find("B") ? "+B" : "")); }
  };
  std::vector<std::string> seen;
  GameObject::Create("A")->AddComponent<Quitter>()->seen = &seen;
  GameObject::Create("B")->AddComponent<Quitter>()->seen = &seen;
  auto* off = GameObject::Create("Off")->AddComponent<Quitter>();
  off->seen = &seen;
  off->gameObject()->SetActive(false);
  World::RunQuit();
  EXPECT_EQ(seen, (std::vector<std::string>{"A+B", "B+B"}));

  // To one tree: its active components, its children's included; the rest hears nothing.
  seen.clear();
  auto* child = GameObject::Create("C");
  child->SetParent(GameObject::Find("A"));
  child->AddComponent<Quitter>()->seen = &seen;
  // B is still found, hence "+B", but hears nothing because it is outside A's tree. The inactive
  // root and the null of the next two calls add no entry and raise no error.
  World::RunQuit(GameObject::Find("A"));
  World::RunQuit(off->gameObject());
  World::RunQuit(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"A+B", "C+B"}));
}

int g_hookRuns = 0;
TREVIK_BEFORE_SCENE_LOAD(CountingHook, 5) { ++g_hookRuns; }
TREVIK_BEFORE_SCENE_LOAD(ThrowingHook, 1) { throw std::runtime_error("hook failed"); }

TEST_F(CoreTest, StartUpHooksRunInOrderAndAFailingOneDoesNotStopTheRest) {
  // The counter is global, so it is set to 0 here, whatever ran the hooks earlier in the process.
  // It must reach 1 although the other hook throws.
  g_hookRuns = 0;
  RuntimeHooks::Run(RuntimeHooks::Phase::BeforeSceneLoad);
  EXPECT_EQ(g_hookRuns, 1);
  EXPECT_TRUE(log.Contains("ThrowingHook"));
}

TEST_F(CoreTest, TheAfterFixedUpdateStageFollowsEveryFixedStep) {
  GameObject::Create("A")->AddComponent<Recorder>();
  test::RunFrames(1, 0.0);  // Start
  trace.clear();
  Connection stage = PlayerLoop::stage(PlayerLoop::Stage::AfterFixedUpdate).Connect([] { Trace("stage"); });
  // 0.045 holds two steps of 0.02, with 0.005 carried on.
  test::RunFrames(1, 0.045);  // two fixed steps
  // The fixed steps come before Update in a frame, so the first four entries are theirs. Counting
  // over the whole trace below shows that the stage did not run outside them.
  std::vector<std::string> fixedPart(trace.begin(), trace.begin() + 4);
  EXPECT_EQ(fixedPart, (std::vector<std::string>{"r.Fixed", "stage", "r.Fixed", "stage"}));
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "stage"), 2);
}

TEST_F(CoreTest, LayerNamesGoBothWaysAndUnknownNamesAreMinusOne) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::NameToLayer("Enemy"), -1);
  Layers::SetName(13, "Enemy");
  Layers::SetName(12, "Leader");
  EXPECT_EQ(Layers::NameToLayer("Enemy"), 13);
  EXPECT_EQ(Layers::NameToLayer("enemy"), -1);  // exact names
  // Layers without a name read as an empty name, yet looking up the empty name must not find one
  // of them.
  EXPECT_EQ(Layers::NameToLayer(""), -1);
  EXPECT_EQ(Layers::LayerToName(12), "Leader");
  EXPECT_EQ(Layers::LayerToName(3), "");
  // 32 lies just past the last layer and reads as nameless.
  EXPECT_EQ(Layers::LayerToName(32), "");
  // An unknown name adds no bit. Its -1 must never reach the shift, which is undefined for a
  // negative count.
  EXPECT_EQ(Layers::GetMask({"Enemy", "Nowhere"}), 1 << 13);
  EXPECT_EQ(Layers::GetMask({"Enemy", "Leader"}), (1 << 13) | (1 << 12));
  EXPECT_EQ(Layers::GetMask({}), 0);

  // Giving layer 31 the name takes it away from layer 13, so a lookup by name has a single answer.
  Layers::SetName(31, "Enemy");  // a name lives on one layer
  EXPECT_EQ(Layers::NameToLayer("Enemy"), 31);
  EXPECT_EQ(Layers::LayerToName(13), "");
  // Layer 31 is the sign bit of an int, so the mask is negative. The shift is done unsigned and
  // then cast; code that tests a mask must compare with 0 and not ask whether it is greater.
  EXPECT_EQ(Layers::GetMask({"Enemy"}), static_cast<int>(1u << 31));

  Layers::SetName(32, "Far");
  EXPECT_EQ(Layers::NameToLayer("Far"), -1);
  EXPECT_TRUE(log.Contains("outside 0-31"));

  Layers::Reset();
  EXPECT_EQ(Layers::NameToLayer("Leader"), -1);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
}

TEST_F(CoreTest, TheTransformChangeCountGrowsWithEveryPlacementChange) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B");
  // One action for each way to change a placement, so that the loop can measure them singly.
  // SetRotation repeats the value that SetLocalRotation has just given the parentless object, and
  // must still raise the count: it tells that something was set, not that it differs.
  std::vector<std::function<void()>> changes = {
      [&] { a->transform().SetLocalPosition({1, 0, 0}); },
      [&] { a->transform().SetPosition({2, 0, 0}); },
      [&] { a->transform().SetLocalRotation(glm::quat(1, 0, 0, 0)); },
      [&] { a->transform().SetRotation(glm::quat(1, 0, 0, 0)); },
      [&] { a->transform().SetLocalEulerAngles({0, 90, 0}); },
      [&] { a->transform().SetLocalScale({2, 2, 2}); },
      [&] { b->SetParent(a, false); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    uint64_t before = Transform::ChangeCount();
    changes[i]();
    EXPECT_GT(Transform::ChangeCount(), before) << "change " << i;
  }
  // Reading a position must leave the count alone, or anything that compares counts to detect a
  // change would see one after its own reading.
  uint64_t before = Transform::ChangeCount();
  (void)a->transform().position();
  EXPECT_EQ(Transform::ChangeCount(), before);
}

}  // namespace

namespace {
// Counts the notices, so that a test can tell one from two for a single change.
class ChildWatcher : public Component {
 public:
  int changes = 0;
  void OnTransformChildrenChanged() override { ++changes; }
};
}  // namespace

TEST_F(CoreTest, ChildrenChangedIsRaisedOnAttachDetachAndDestroy) {
  GameObject* list = GameObject::Create("list");
  GameObject* other = GameObject::Create("other");
  auto* watch = list->AddComponent<ChildWatcher>();
  auto* otherWatch = other->AddComponent<ChildWatcher>();
  watch->SetEnabled(false);  // a disabled component hears it too
  // Creating an object under a parent counts as attaching it.
  GameObject* a = GameObject::Create("a", list);
  EXPECT_EQ(watch->changes, 1);
  GameObject* b = GameObject::Create("b");
  b->SetParent(list);
  EXPECT_EQ(watch->changes, 2);
  // One call, two notices: the old parent and the new one each hear once.
  b->SetParent(other);  // detached from one, attached to the other
  EXPECT_EQ(watch->changes, 3);
  EXPECT_EQ(otherWatch->changes, 1);
  GameObject::Create("grandchild", a);  // not a child of list
  EXPECT_EQ(watch->changes, 3);
  World::Destroy(a);
  EXPECT_EQ(watch->changes, 3);  // at the end of the frame
  PlayerLoop::RunFrame(0.1);
  EXPECT_EQ(watch->changes, 4);
  World::Destroy(other);  // the parent goes with its child: nothing to hear
  // Runs the destruction of a parent with its child still attached. No count is checked
  // afterwards, because the watcher on that parent has gone too.
  PlayerLoop::RunFrame(0.1);
}

TEST_F(CoreTest, SmoothDeltaTimeIsARunningAverageOfTheScaledDelta) {
  for (int i = 0; i < 3; ++i) {
    PlayerLoop::RunFrame(0.05);
    EXPECT_DOUBLE_EQ(Time::smoothDeltaTime(), 0.05);
  }
  // The new delta weighs a fifth: 0.05 + 0.2 * (0.3 - 0.05) = 0.1. With time stopped the next
  // delta is 0, which leaves 0.8 * 0.1 = 0.08.
  PlayerLoop::RunFrame(0.3);
  EXPECT_NEAR(Time::smoothDeltaTime(), 0.1, 1e-12);
  Time::SetTimeScale(0);
  PlayerLoop::RunFrame(0.05);
  EXPECT_NEAR(Time::smoothDeltaTime(), 0.08, 1e-12);
}

// Each kind of delta a host may pass, after a second of ordinary frames: game time moves by at
// most the largest frame time (scaled), real time by the whole finite delta, and one that is not
// finite or is negative is no time; every clock stays finite and the next frames go on.
TEST_F(CoreTest, AFrameOfEachKindOfDeltaMovesGameTimeAtMostTheLargestFrameAndRealTimeWhole) {
  constexpr double kYear = 365.0 * 86400;
  struct Case {
    const char* name;
    double delta;
    double game;  // this frame's game time at scale 1
    double real;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The year shows the gap between the clocks: game time takes the largest frame while real time
  // takes the whole year. The millennium is the one row that meets the bound on real time as well.
  for (const Case& c : {Case{"+inf", inf, 0, 0}, Case{"-inf", -inf, 0, 0}, Case{"NaN", std::nan(""), 0, 0},
                        Case{"negative", -5, 0, 0}, Case{"a year", kYear, Time::kMaxFrameTime, kYear},
                        Case{"ten minutes", 600, Time::kMaxFrameTime, 600},
                        Case{"just below the largest", 0.3, 0.3, 0.3},
                        Case{"a millennium", 1000 * kYear, Time::kMaxFrameTime, Time::kMaxRealFrameTime}}) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    // The second scale goes on from the clock the first one left. The checks therefore compare
    // with values taken just before the odd frame and not with absolute times.
    for (double scale : {1.0, 2.0}) {
      Time::SetTimeScale(scale);
      test::RunFrames(30, 1.0 / 30);
      const double time = Time::time(), real = Time::realtimeSinceStartup();
      PlayerLoop::RunFrame(c.delta);
      // The bound is applied before the scale, so ten minutes at scale 2 move game time by twice
      // the largest frame time.
      EXPECT_DOUBLE_EQ(Time::deltaTime(), c.game * scale);
      EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), c.real);
      EXPECT_NEAR(Time::time() - time, c.game * scale, 1e-9);
      // The tolerance grows with the delta, as a sum this large loses fine digits. For the year of
      // 31,536,000 s it is about 31.5 s, for deltas up to a second 1e-6.
      EXPECT_NEAR(Time::realtimeSinceStartup() - real, c.real, 1e-6 * std::max(1.0, c.real));
      EXPECT_DOUBLE_EQ(Time::unscaledTime(), Time::realtimeSinceStartup());
      test::RunFrames(3, 0.25);
      EXPECT_TRUE(std::isfinite(Time::smoothDeltaTime()));
      // Three ordinary frames of 0.25 add 0.75, each below the bound, which shows that the odd
      // frame has left nothing over to catch up.
      EXPECT_NEAR(Time::time() - time, (c.game + 0.75) * scale, 1e-9);
      EXPECT_NEAR(Time::realtimeSinceStartup() - real, c.real + 0.75, 1e-6 * std::max(1.0, c.real));
    }
  }
  // A time scale that is not finite is refused; a negative one is 0.
  Time::SetTimeScale(1.5);
  Time::SetTimeScale(inf);
  Time::SetTimeScale(std::nan(""));
  // Both refused values left the earlier 1.5 in place.
  EXPECT_EQ(Time::timeScale(), 1.5);
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 0);
  Time::SetTimeScale(1);
}

// The clock of a repeating thing: the intervals a frame ends, at most the bound, the rest of a
// longer frame dropped but for the part of an interval; nothing for a frame without time.
TEST(IntervalClockTest, EndsAtMostTheBoundAndKeepsLessThanAnInterval) {
  constexpr double kYear = 365.0 * 86400;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* name;
    double start, delta, interval;
    int most;
    int ended;
    // What the clock should hold after the call. A negative value means it is not compared, and
    // just the range checks below apply.
    double left;
  };
  for (const Case& c : {
           // With a start of 0.3 and a delta of 0.3 the clock reaches 0.6, ends one interval of
           // 0.5 and keeps 0.1. A delta of 1.6 holds three intervals and 0.1; with a bound of 2
           // the third is dropped, not saved up, and 0.1 is again what stays. Intervals of zero or
           // less use up the whole bound and keep nothing. A frame without usable time changes
           // nothing.
           Case{"short of one", 0, 0.3, 0.5, 1, 0, 0.3},
           Case{"one and a rest", 0.3, 0.3, 0.5, 1, 1, 0.1},
           Case{"a billionth short counts", 0, 0.3 - 1e-12, 0.3, 1, 1, 0},
           Case{"three within the bound", 0, 1.6, 0.5, 4, 3, 0.1},
           Case{"beyond the bound: the rest dropped", 0, 1.6, 0.5, 2, 2, 0.1},
           Case{"a year with one a frame", 0, kYear, 0.1, 1, 1, std::fmod(kYear, 0.1)},
           Case{"a year of a tiny interval", 0, kYear, 1e-30, 50, 50, -1},
           Case{"a starting clock", 0.5, 0.01, 0.5, 1, 1, 0.01},
           Case{"no time", 0.4, 0, 0.5, 1, 0, 0.4},
           Case{"negative time", 0.4, -1, 0.5, 1, 0, 0.4},
           Case{"infinite time", 0.4, inf, 0.5, 1, 0, 0.4},
           Case{"NaN time", 0.4, nan, 0.5, 1, 0, 0.4},
           Case{"an interval of 0", 0.4, 0.01, 0, 3, 3, 0},
           Case{"a negative interval", 0.4, 0.01, -1, 1, 1, 0},
           Case{"an infinite interval", 0.4, 0.01, inf, 1, 0, 0},
           Case{"a NaN interval", 0.4, 0.01, nan, 1, 0, 0},
           Case{"a bound of 0", 0.4, 1, 0.5, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    IntervalClock clock(c.start);
    EXPECT_EQ(clock.Advance(c.delta, c.interval, c.most), c.ended);
    if (c.left >= 0) {
      EXPECT_NEAR(clock.elapsed(), c.left, 1e-6);
    }
    EXPECT_GE(clock.elapsed(), 0);
    // The rest can be held below the interval only where the interval is a finite, positive
    // length.
    if (std::isfinite(c.interval) && c.interval > 0) {
      EXPECT_LT(clock.elapsed(), c.interval);
    }
  }
  // Frame after frame of a year, the clock never grows: each ends one interval.
  IntervalClock clock;
  // If the rest of a long frame were kept, the clock would gain nearly a year with each of these
  // calls.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(clock.Advance(kYear, 0.02f, 1), 1) << i;
  EXPECT_LT(clock.elapsed(), 0.02f);
  // A start that is not a number or is negative counts as 0, so a clock never begins in a state it
  // could not reach by itself.
  EXPECT_EQ(IntervalClock(nan).elapsed(), 0);
  EXPECT_EQ(IntervalClock(-1).elapsed(), 0);
}

// The fixed steps are one such clock: at most the bound in a frame, the rest dropped.
TEST_F(CoreTest, AFrameOfAYearRunsTheMostFixedStepsOnceAndTheNextFrameAsUsual) {
  GameObject::Create("A")->AddComponent<Recorder>();
  test::RunFrames(1, 0.0);  // Start
  Time::SetTimeScale(1e9);  // a year of game time from inside
  trace.clear();
  // 0.03 s at this scale is 30,000,000 s of game time, about 347 days. In steps of 0.02 that would
  // be 1.5 billion, so without the bound the frame would hardly end.
  test::RunFrames(1, 0.03);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "r.Fixed"), PlayerLoop::kMaxFixedStepsPerFrame);
  Time::SetTimeScale(1);
  trace.clear();
  test::RunFrames(1, 0.05);  // two steps, with the rest dropped before at most one step of 0.02
  const auto fixed = std::count(trace.begin(), trace.end(), "r.Fixed");
  // The rest carried over is less than one step, so the clock stands somewhere from 0.05 to just
  // under 0.07: two steps, or three from 0.06 on.
  EXPECT_GE(fixed, 2);
  EXPECT_LE(fixed, 3);
}

TEST_F(CoreTest, DelayedCallsByNameRunOnGameTimeUntilCancelledOrDestroyed) {
  GameObject* go = GameObject::Create("board");
  auto* c = go->AddComponent<Receiver>();
  std::vector<double> once, repeats;
  c->RegisterMessage("Recover", [&] { once.push_back(Time::time()); });
  c->RegisterMessage("Tick", [&] { repeats.push_back(Time::time()); });
  Time::SetTimeScale(0.5);
  c->Invoke("Recover", 0.5);  // 0.5 s of game time: 1 s of frames at half speed
  // The first call comes after 0.2 and the later ones 0.3 apart. The delay and the interval are
  // separate, and both are in game time.
  c->InvokeRepeating("Tick", 0.2, 0.3);
  EXPECT_TRUE(c->IsInvoking("Recover"));
  // 19 frames of 0.05 at half speed make 0.475 of game time, just short of the 0.5 asked for. The
  // twentieth frame reaches it.
  for (int i = 0; i < 19; ++i) PlayerLoop::RunFrame(0.05);
  EXPECT_TRUE(once.empty());
  PlayerLoop::RunFrame(0.05);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_NEAR(once[0], 0.5, 1e-9);
  EXPECT_FALSE(c->IsInvoking("Recover"));
  for (int i = 0; i < 40; ++i) PlayerLoop::RunFrame(0.05);  // game time 1.5
  ASSERT_EQ(repeats.size(), 5u);  // 0.2, 0.5, 0.8, 1.1, 1.4
  EXPECT_NEAR(repeats[4], 1.4, 1e-6);
  c->CancelInvoke("Tick");
  // These frames take game time from 1.5 to 2.0. Without the cancelling there would be two more
  // calls, at 1.7 and 2.0.
  for (int i = 0; i < 20; ++i) PlayerLoop::RunFrame(0.05);
  EXPECT_EQ(repeats.size(), 5u);
  EXPECT_EQ(once.size(), 1u);

  // A destroyed component's call never runs; CancelInvoke() drops them all.
  Time::SetTimeScale(1);
  c->Invoke("Recover", 0.1);
  c->InvokeRepeating("Tick", 0.1, 0.1);
  c->CancelInvoke();
  EXPECT_FALSE(c->IsInvoking("Tick"));
  c->Invoke("Recover", 0.1);
  // The component goes at the end of the next frame, at 0.05, before its call falls due at 0.1.
  // From then on the pointer must not be used, so the checks read the test's own lists.
  World::Destroy(c);
  for (int i = 0; i < 5; ++i) PlayerLoop::RunFrame(0.05);
  EXPECT_EQ(once.size(), 1u);
  EXPECT_EQ(repeats.size(), 5u);
}

// A component that the world holds with a call waiting when the process ends without a quit is
// destroyed with the world, after the list of waiting calls; the end stays clean.
TEST(ComponentExitTest, AComponentWithACallWaitingAtTheProcessEndLeavesTheListAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the world made first
  // std::exit runs the destructors of static objects, which is the moment under test. The
  // component must be waiting in the list at that point, so its delay of 5 s is never meant to run
  // out.
  EXPECT_EXIT(
      {
        GameObject::Create("board")->AddComponent<Receiver>()->Invoke("Recover", 5);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The doors that other threads call (the main-thread hand-over, the unhandled-exception hook,
// the log with a listener of every thread, string messages, the clipboard) stay whole while the
// process ends with such a thread still calling; what comes through them then is dropped, and
// the end stays clean. Each door is first used in the fresh process, as late as a thread's.
TEST(ProcessEndTest, ThreadsThatCallTheEnginesDoorsWhileTheProcessEndsLeaveItClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The doors are plain function pointers, so their lambdas capture nothing. What must last from
  // one call to the next is held in statics inside them.
  struct Row {
    const char* door;
    void (*call)();
  };
  const Row rows[] = {
      {"MainThread::Post",
       [] {
         // 64 characters are too many for the usual in-place storage of a short string, so each
         // action owns heap memory. Destroying it twice or using it too late is then likelier to
         // show.
         MainThread::Post([text = std::string(64, 'p')] { (void)text; });
         // No frame takes the actions in while the thread keeps posting, so the queue is emptied
         // here before it grows without limit.
         if (MainThread::Pending() > 4096) MainThread::Clear();
       }},
      {"MainThread::PostAll",
       [] {
         std::vector<MainThread::Action> batch;
         for (int i = 0; i < 3; ++i) batch.push_back([text = std::string(64, 'a')] { (void)text; });
         MainThread::PostAll(batch, false);
         if (MainThread::Pending() > 4096) MainThread::Clear();
       }},
      {"ReportUnhandled",
       [] {
         static std::once_flag set;
         // The row is called again and again, but the handler is to be installed a single time, on
         // the first call in the fresh process.
         std::call_once(set, [] {
           SetUnhandledHandler([kept = std::string(64, 'u')](std::exception_ptr, std::string_view) { (void)kept; });
         });
         ReportUnhandled(std::make_exception_ptr(std::runtime_error(std::string(64, 'r'))), "a thread");
       }},
      {"Log with a listener of every thread",
       [] {
         static std::once_flag set;
         std::call_once(set, [] {
           // Static, so that the connection object lasts beyond this call and is itself torn down
           // while the process ends.
           static Connection kept = Log::messageReceivedThreaded().Connect(
               [text = std::string(64, 'l')](const std::string&, const std::string&, LogType) { (void)text; });
         });
         // The repeated lines would flood the child's error output. The listener is the part of
         // the log under test here.
         Log::SetStderrSink(false);
         Log::Info(std::string(64, 'i'));
       }},
      {"Messages::Post",
       [] {
         Messages::Post("board", "Recover", std::string(64, 'm'));
         if (MainThread::Pending() > 4096) MainThread::Clear();
       }},
      {"Clipboard::Set", [] { Clipboard::Set(std::string(64, 'c')); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.door);
    // Each row is a death test with a child process of its own, so one door's statics and queue
    // cannot influence the next row.
    EXPECT_EXIT(test::ExitWhileAThreadCalls(row.call), ::testing::ExitedWithCode(0), "");
  }
}

namespace {
// A named routine's body: the makers below hand their state over as parameters, because a
// maker's captures are gone once the routine waits.
Routine Banners(std::vector<std::pair<int, double>>* steps, int run, double wait) {
  // Writes one step before the wait and one after it, each with its run number and the game time.
  // The vector is the caller's and must outlive the routine.
  steps->emplace_back(run, Time::time());
  co_await WaitForSeconds{wait};
  steps->emplace_back(run, Time::time());
}
}  // namespace

TEST_F(CoreTest, RoutinesStartedByNameRunAFreshRoutineEachTime) {
  GameObject* go = GameObject::Create("seat");
  auto* c = go->AddComponent<Receiver>();
  std::vector<std::pair<int, double>> steps;
  int runs = 0;
  // The maker is called anew at each start, so the number goes up and tells the runs apart.
  c->RegisterRoutine("banners", [&] { return Banners(&steps, ++runs, 1); });
  EXPECT_TRUE(c->HasRoutine("banners"));
  // The string_view picks the start by name over the start with a routine.
  RoutineHandle first = c->StartCoroutine(std::string_view("banners"));
  ASSERT_EQ(steps.size(), 1u);  // the routine runs up to its first wait within the call
  EXPECT_TRUE(first.IsRunning());
  PlayerLoop::RunFrame(0.5);
  RoutineHandle second = c->StartCoroutine(std::string_view("banners"));
  EXPECT_EQ(c->RunningRoutineCount(), 2u);
  // The first run begins at t and wakes at t + 1, the second begins at t + 0.5 and wakes at t +
  // 1.5. These four frames reach t + 2.5, so the steps read 1, 2, 1, 2.
  for (int i = 0; i < 4; ++i) PlayerLoop::RunFrame(0.5);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[2].first, 1);
  EXPECT_NEAR(steps[2].second - steps[0].second, 1.0, 1e-9);
  EXPECT_EQ(steps[3].first, 2);
  EXPECT_FALSE(first.IsRunning());

  // A name without a maker starts nothing and says so; a second maker replaces the first.
  EXPECT_FALSE(c->StartCoroutine(std::string_view("missing")));
  EXPECT_TRUE(log.Contains("no routine named 'missing'"));
  c->RegisterRoutine("banners", [&] { return Banners(&steps, 0, 0); });
  c->StartCoroutine(std::string_view("banners"));
  // The new maker hands over run number 0, which no earlier run had, so the last step proves that
  // the old maker was not used.
  EXPECT_EQ(steps.back().first, 0);
  // Stopping the component's routines stops the named ones too.
  c->RegisterRoutine("long", [&] { return Banners(&steps, 9, 10); });
  // The wait of 10 s cannot end here, as no frame follows. If the handle stops running,
  // StopAllCoroutines has done it.
  RoutineHandle longRun = c->StartCoroutine(std::string_view("long"));
  c->StopAllCoroutines();
  EXPECT_FALSE(longRun.IsRunning());
}

// The tests' one wait for an event: it runs its step until the event, handed over from
// another thread and taken in by a frame, has come, and no step once it has; an event that
// never comes ends the wait at its deadline with false.
TEST_F(CoreTest, TheTestsWaitRunsFramesUntilAHandedOverEventAndEndsAtItsDeadlineWithout) {
  // A plain bool is enough: the other thread just posts the action, and the write happens on the
  // main thread inside RunFrame, where the wait also reads it.
  bool arrived = false;
  std::thread network([&] {
    // The delay makes it all but certain that the event is still missing at the first look, so
    // that the wait has to run its step.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MainThread::Post([&] { arrived = true; });
  });
  int frames = 0;
  EXPECT_TRUE(test::WaitUntil([&] { return arrived; }, [&] {
    ++frames;
    // A frame of no time takes in posted actions without moving game time.
    PlayerLoop::RunFrame(0.0);
  }));
  network.join();
  EXPECT_GE(frames, 1);
  const int before = frames;
  // The event has already come, so the condition is looked at before the step and the frame count
  // stays as it was.
  EXPECT_TRUE(test::WaitUntil([&] { return arrived; }, [&] { ++frames; }));
  EXPECT_EQ(frames, before);
  // An empty step is allowed: the wait then just watches the condition until the 30 ms are over.
  EXPECT_FALSE(test::WaitUntil([] { return false; }, {}, std::chrono::milliseconds(30)));
}
