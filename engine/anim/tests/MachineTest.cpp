// The animation machine driven by the player loop: parameters and transitions, cross-fades,
// exit times, state information, sampling into nodes and blend shapes, clip overrides,
// events and state listeners.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/render/MeshModel.h"

using namespace engine;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Builds small clip and graph documents, puts an AnimationMachine on an object, runs frames of the
// player loop and checks state information, transforms, messages and listener notices. The helpers
// nest: keys go into Bind, bindings into ClipDoc, clips into State, states into Layer, layers into
// GraphDoc, and the fixture's Machine() loads the result. Parameter changes show their effect on
// transitions in the next step, so tests set them and then run a frame, while Play, CrossFade and
// Step act at once. Probes write to one list shared by the whole process, which the fixture
// empties before a test.
json Constant(float v) { return json::array({json::array({0, v, 0, 0})}); }
// A straight line from (0, a) to (t, b).
json Line(float t, float a, float b) {
  // The slope fills both of a key's last two numbers, which keeps the curve straight: Line(1, 0,
  // 4) has slope 4 and reads 1 at 0.25. The length t must not be 0, as it divides.
  float slope = (b - a) / t;
  return json::array({json::array({0, a, slope, slope}), json::array({t, b, slope, slope})});
}
// The path leads from the machine's object down through child names joined by slashes, as in
// "Body/Head".
json Bind(const std::string& path, const std::string& property, json curve) {
  return {{"path", path}, {"property", property}, {"curve", std::move(curve)}};
}
// The lists are vectors: a json parameter initialised from a list of one json is that json
// itself for some compilers and an array of it for others.
json ClipDoc(const std::string& name, float length, bool loop, std::vector<json> bindings = {}, json events = json::array()) {
  // A vector of json turns into a JSON array whatever its size, so no bindings gives an empty
  // array and one binding an array of one.
  return {{"name", name}, {"length", length}, {"loop", loop}, {"bindings", std::move(bindings)}, {"events", std::move(events)}};
}
// The extra members are merged last, so a test can add "speed", "slot" or "listeners" and would
// also replace a member of the same name.
json State(const std::string& name, json clip = nullptr, json extra = json::object()) {
  json s = {{"name", name}};
  // With a null clip the member is left out altogether, which makes a state without a clip; such a
  // state counts as 1 s long.
  if (!clip.is_null()) s["clip"] = std::move(clip);
  s.update(extra);
  return s;
}
// Writes no "defaultState", so a machine starts in the first state of the list; the order of the
// states matters to the tests.
json Layer(const std::string& name, std::vector<json> states, json transitions = json::array(), float weight = 1) {
  return {{"name", name}, {"weight", weight}, {"states", std::move(states)}, {"transitions", std::move(transitions)}};
}
json GraphDoc(std::vector<json> parameters, std::vector<json> layers) {
  return {{"name", "Test"}, {"parameters", std::move(parameters)}, {"layers", std::move(layers)}};
}
// Writes no "default", so tests set the values they depend on.
json Param(const std::string& name, const std::string& type) { return {{"name", name}, {"type", type}}; }

// What received the animated object's messages.
class Receiver : public Component {
 public:
  // Method and argument in order of arrival; nullopt marks a message that carried no argument.
  std::vector<std::pair<std::string, std::optional<std::string>>> got;
  void Listen(const std::string& method) {
    // The name is captured by value because the handler is called long after Listen has returned.
    // Names not passed to Listen stay without a handler here, which the tests of missing receivers
    // rely on.
    RegisterMessageRaw(method, [this, method](const std::optional<std::string>& a) { got.emplace_back(method, a); });
  }
  std::vector<std::string> Methods() const {
    std::vector<std::string> out;
    for (auto& [m, a] : got) out.push_back(m);
    return out;
  }
};

// Every notice a probe heard, in order.
struct Heard {
  // Tells one listener instance from another. It is a bare pointer, so it may be followed only
  // while the machine that owns the listener exists.
  const StateListener* who;
  std::string kind;
  std::string state;
  int tag;
  int layer;
  // This and the next member are asked of the machine during the notice, not taken from the state
  // info passed in, so they show what a listener would see at that moment.
  bool inTransition;
  int currentPath;
  float normalizedTime;
};
// Probes are created from a document and get no pointer to the test, so they report to one list.
// It outlives the tests, hence the clearing in SetUp.
std::vector<Heard>& Notices() {
  static std::vector<Heard> list;
  return list;
}

// Records its notices together with the machine's condition at that moment.
class Probe : public StateListener {
 public:
  // Filled from the document's "fields", to tell which state's listener spoke.
  int tag = 0;
  // Counted per instance, so the totals reveal whether two machines share a listener or a state
  // gets a new one on re-entry.
  int updates = 0;
  void OnStateEnter(AnimationMachine& m, const StateInfo& s, int layer) override { Note(m, "enter", s, layer); }
  void OnStateUpdate(AnimationMachine& m, const StateInfo& s, int layer) override {
    ++updates;
    Note(m, "update", s, layer);
  }
  void OnStateExit(AnimationMachine& m, const StateInfo& s, int layer) override { Note(m, "exit", s, layer); }

 private:
  void Note(AnimationMachine& m, const char* kind, const StateInfo& s, int layer) {
    // The machine is asked about layer 0 whatever the layer argument says; that fits as long as
    // probes sit on the first layer, as they do in this document.
    Notices().push_back({this, kind, s.name, tag, layer, m.IsInTransition(0), m.GetCurrentStateInfo(0).fullPathHash,
                         s.normalizedTime});
  }
};
TREVIK_REGISTER_STATE_LISTENER(Probe, "Test.Probe", .Field("tag", &Probe::tag));

// Gives a test an engine that has been reset, a "Robot" with a child "Body", and a log that
// captures from construction until after TearDown.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the objects are created, so they belong to the world the test then runs in.
    test::ResetEngine();
    Notices().clear();
    rig = GameObject::Create("Robot");
    // Being a child of the rig makes the binding path "Body" resolve from a machine on the rig.
    body = GameObject::Create("Body", rig);
  }
  void TearDown() override {
    // A clip or graph of a test that does not load would pass unseen otherwise.
    if (!errorsExpected) {
      EXPECT_EQ(log.Count(LogType::Error), 0u);
    }
    // The world owns the objects, so rig and body point to nothing valid after this.
    World::DestroyAll();
  }

  // Adds a new machine with a graph of its own at each call, on the rig unless told otherwise, so
  // a test can run several side by side. A refused document throws out of here and fails the test.
  AnimationMachine* Machine(const json& graph, GameObject* on = nullptr) {
    auto* m = (on ? on : rig)->AddComponent<AnimationMachine>();
    m->SetGraph(StateGraph::FromDocument(graph));
    return m;
  }
  // During a cross-fade this is still the state being left; the one being entered comes from
  // GetNextStateInfo.
  std::string Current(AnimationMachine* m, int layer = 0) { return m->GetCurrentStateInfo(layer).name; }
  float BodyX() const { return body->transform().localPosition().x; }

  GameObject* rig = nullptr;
  GameObject* body = nullptr;
  // Set by a test that provokes errors on purpose, to skip the check in TearDown.
  bool errorsExpected = false;
  test::LogCapture log;
};

// ---- parameters and transitions -------------------------------------------------------

TEST_F(MachineTest, ParametersOfEveryKindAreSetAndReadByNameOrHash) {
  auto* m = Machine(GraphDoc({Param("speed", "float"), Param("n", "int"), Param("on", "bool"), Param("go", "trigger")},
                             {Layer("Base", {State("Idle")})}));
  m->SetFloat("speed", 1.5f);
  EXPECT_EQ(m->GetFloat("speed"), 1.5f);
  // Names and hashes lead to the same value, so what is set by one can be read by the other.
  m->SetFloat(StateGraph::Hash("speed"), 2.5f);
  EXPECT_EQ(m->GetFloat(StateGraph::Hash("speed")), 2.5f);
  m->SetInteger("n", 7);
  EXPECT_EQ(m->GetInteger(StateGraph::Hash("n")), 7);
  m->SetBool(StateGraph::Hash("on"), true);
  EXPECT_TRUE(m->GetBool("on"));
  m->SetTrigger(StateGraph::Hash("go"));
  // A trigger is read with GetBool, like a bool.
  EXPECT_TRUE(m->GetBool("go"));
  m->ResetTrigger("go");
  EXPECT_FALSE(m->GetBool("go"));
  // Checked before the faulty calls below, so the warnings that follow are theirs.
  EXPECT_EQ(log.Count(LogType::Warning), 0u);

  // Unknown names and the wrong kind change nothing, with one warning per name.
  m->SetFloat("sped", 1);
  // Reading an unknown parameter gives zero.
  EXPECT_EQ(m->GetFloat("sped"), 0);
  EXPECT_TRUE(log.Contains("has no parameter 'sped'"));
  m->SetBool("speed", true);
  EXPECT_TRUE(log.Contains("the parameter 'speed' is a float, not a bool; it is not changed"));
  EXPECT_EQ(m->GetFloat("speed"), 2.5f);
  m->SetTrigger("on");
  EXPECT_TRUE(m->GetBool("on"));
  // A bare hash has no name to print, so the warning shows the number after a '#'.
  m->SetInteger(12345, 3);
  EXPECT_TRUE(log.Contains("no parameter '#12345'"));
  EXPECT_EQ(m->GetInteger("n"), 7);
  // "sped" has had its warning by now; the five further calls must leave the count as it is.
  size_t warnings = log.Count(LogType::Warning);
  for (int i = 0; i < 5; ++i) m->SetFloat("sped", 1);
  EXPECT_EQ(log.Count(LogType::Warning), warnings);
}

TEST_F(MachineTest, ATriggerStaysSetUntilATransitionThatTestsItIsTaken) {
  auto* m = Machine(GraphDoc({Param("go", "trigger"), Param("armed", "bool"), Param("other", "trigger")},
                             {Layer("Base", {State("Idle"), State("Walk")},
                                    json::parse(R"([ { "from": "Idle", "to": "Walk",
                                      "conditions": [ { "parameter": "go" }, { "parameter": "armed" } ] } ])"))}));
  // Both conditions must hold. "armed" is still false, so "go" stays set through five frames
  // without being used up.
  m->SetTrigger("go");
  m->SetTrigger("other");
  test::RunFrames(5);
  EXPECT_EQ(Current(m), "Idle");
  EXPECT_TRUE(m->GetBool("go"));
  // Reset before "armed" turns true, so at no step do both conditions hold.
  m->ResetTrigger("go");
  test::RunFrames(1);
  m->SetBool("armed", true);
  test::RunFrames(3);
  EXPECT_EQ(Current(m), "Idle");  // reset, so not taken

  // "armed" is still true from before, so this trigger completes the pair.
  m->SetTrigger("go");
  EXPECT_EQ(Current(m), "Idle");  // conditions are checked in the machine's step
  test::RunFrames(1);
  EXPECT_EQ(Current(m), "Walk");
  EXPECT_FALSE(m->GetBool("go"));
  EXPECT_TRUE(m->GetBool("other"));  // a trigger no taken transition tests stays set
}

TEST_F(MachineTest, ConditionsHoldByTheirModesAndTheFirstTransitionListedWins) {
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    float value;
    bool taken;
  };
  // The rows where the value equals the threshold show that greater and less are strict: 0.1 is
  // not greater than 0.1.
  const Case cases[] = {
      {"float", "greater", 0.1f, 0.2f, true}, {"float", "greater", 0.1f, 0.1f, false},
      {"float", "less", 0.5f, 0.4f, true},    {"float", "less", 0.5f, 0.5f, false},
      {"int", "equal", 3, 3, true},           {"int", "equal", 3, 4, false},
      {"int", "notEqual", 3, 4, true},        {"int", "notEqual", 3, 3, false},
      {"int", "greater", 3, 4, true},         {"int", "less", 3, 3, false},
      {"bool", "true", 0, 1, true},           {"bool", "false", 0, 1, false},
      {"bool", "false", 0, 0, true},
  };
  // A case gets its own object and machine. The earlier machines stay in the world and run on, but
  // they are not read again.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.value));
    json condition = {{"parameter", "x"}, {"mode", c.mode}, {"value", c.threshold}};
    json transitions = json::array({{{"from", "Idle"}, {"to", "Walk"}, {"conditions", {condition}}}});
    auto* m = Machine(GraphDoc({Param("x", c.type)}, {Layer("Base", {State("Idle"), State("Walk")}, transitions)}),
                      GameObject::Create(std::string("M") + c.mode));
    // The setter has to match the kind, as a wrong one just warns and changes nothing. The table
    // holds the values as floats, so 3 becomes an int and nonzero becomes true.
    if (std::string(c.type) == "float") m->SetFloat("x", c.value);
    if (std::string(c.type) == "int") m->SetInteger("x", static_cast<int>(c.value));
    if (std::string(c.type) == "bool") m->SetBool("x", c.value != 0);
    // One frame is enough: without a "duration" the switch is complete in the step that takes the
    // transition.
    test::RunFrames(1);
    EXPECT_EQ(Current(m), c.taken ? "Walk" : "Idle");
  }

  // Two transitions hold in the same step: the one listed first is taken; any-state
  // transitions are checked where they are listed.
  auto* m = Machine(GraphDoc({Param("go", "bool")}, {Layer("Base", {State("Idle"), State("A"), State("B")}, json::parse(R"([
      { "from": "Idle", "to": "B", "conditions": [ { "parameter": "go" } ] },
      { "any": true, "to": "A", "conditions": [ { "parameter": "go" } ] } ])"))}),
                    GameObject::Create("Order"));
  m->SetBool("go", true);
  // From Idle both transitions hold, and B wins because it is listed first. A step takes one
  // transition, so the machine does not run on to A in this frame.
  test::RunFrames(1);
  EXPECT_EQ(Current(m), "B");
  // "go" is a bool and is not used up, so the any-state transition now leads from B to A.
  test::RunFrames(1);
  EXPECT_EQ(Current(m), "A");
  test::RunFrames(3);
  EXPECT_EQ(Current(m), "A");  // never from A to itself
}

// ---- cross-fades and exit times ---------------------------------------------------------

TEST_F(MachineTest, ACrossFadeBlendsLinearlyOverItsDurationOfScaledTime) {
  auto* m = Machine(GraphDoc({Param("go", "trigger")},
                             {Layer("Base",
                                    {State("A", ClipDoc("a", 1, true, {Bind("Body", "position.x", Constant(1))})),
                                     State("B", ClipDoc("b", 1, true, {Bind("Body", "position.x", Constant(3))}))},
                                    json::parse(R"([ { "from": "A", "to": "B", "duration": 0.25,
                                                       "conditions": [ { "parameter": "go" } ] } ])"))}));
  // A sixteenth is exact in binary, so the times add up without rounding and four frames make
  // exactly the 0.25 s of the fade.
  const double dt = 1.0 / 16;
  test::RunFrames(2, dt);
  EXPECT_EQ(BodyX(), 1);
  EXPECT_FALSE(m->IsInTransition(0));
  // Without a fade there is no next state, and its info is empty.
  EXPECT_TRUE(m->GetNextStateInfo(0).empty());

  m->SetTrigger("go");
  // The step that takes the transition starts the fade at weight 0, so the body still stands where
  // A puts it.
  test::RunFrames(1, dt);
  EXPECT_TRUE(m->IsInTransition(0));
  EXPECT_EQ(m->GetCurrentStateInfo(0).name, "A");
  EXPECT_EQ(m->GetNextStateInfo(0).name, "B");
  EXPECT_EQ(m->GetNextStateInfo(0).normalizedTime, 0);
  EXPECT_FLOAT_EQ(BodyX(), 1);
  // Weights of 1/4, 2/4 and 3/4 between 1 and 3: the first is 1 + 2 × 0.25 = 1.5.
  for (float expected : {1.5f, 2.0f, 2.5f}) {
    test::RunFrames(1, dt);
    EXPECT_TRUE(m->IsInTransition(0));
    EXPECT_FLOAT_EQ(BodyX(), expected);
  }
  test::RunFrames(1, dt);  // 0.25 s after the start
  EXPECT_FALSE(m->IsInTransition(0));
  EXPECT_EQ(Current(m), "B");
  // B has been playing since the fade began: four frames of 1/16 s on a clip of 1 s.
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(BodyX(), 3);

  // The fade runs on scaled time: at half time scale it takes twice the frames.
  m->CrossFade("A", 0.25f);
  EXPECT_TRUE(m->IsInTransition(0));
  Time::SetTimeScale(0.5);
  // Four frames at half scale are 0.125 s, half of the fade, so the body is midway between 3 and
  // 1. A fade begun between frames moves on in the very next one, unlike a fade that starts inside
  // a step.
  test::RunFrames(4, dt);
  EXPECT_TRUE(m->IsInTransition(0));
  EXPECT_FLOAT_EQ(BodyX(), 2);
  test::RunFrames(4, dt);
  EXPECT_FALSE(m->IsInTransition(0));
  EXPECT_FLOAT_EQ(BodyX(), 1);
}

TEST_F(MachineTest, AnAnyStateTransitionLeavesEveryStateButItsOwnTarget) {
  auto* m = Machine(GraphDoc({Param("hit", "trigger")}, {Layer("Base", {State("Idle"), State("Walk"), State("Hit")}, json::parse(R"([
      { "any": true, "to": "Hit", "conditions": [ { "parameter": "hit" } ] },
      { "from": "Hit", "to": "Idle", "exitTime": 1 } ])"))}));
  // Hit has no clip and so lasts 1 s, which makes its exit time of 1 fall after four frames of
  // 0.25 s.
  m->SetTrigger("hit");
  test::RunFrames(1);
  EXPECT_EQ(Current(m), "Hit");
  m->SetTrigger("hit");
  // Reaches 0.75 of Hit. The frame that entered the state left it at 0, so its time starts
  // counting here.
  test::RunFrames(3, 0.25);
  EXPECT_EQ(Current(m), "Hit");  // not from Hit to Hit: the trigger waits
  EXPECT_TRUE(m->GetBool("hit"));
  test::RunFrames(1, 0.25);  // Hit's 1 s is over
  EXPECT_EQ(Current(m), "Idle");
  test::RunFrames(1, 0.25);
  EXPECT_EQ(Current(m), "Hit");  // the trigger that waited
  // Moves to a state without transitions of its own, to show that the any-state one applies there
  // too. The trigger has to be set again, as the last transition used it up.
  m->Play("Walk");
  m->SetTrigger("hit");
  test::RunFrames(1, 0.25);
  EXPECT_EQ(Current(m), "Hit");
}

TEST_F(MachineTest, ExitTimesAreReachedInTheirFrameAndOnLoopingStatesInEveryLoop) {
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("A", ClipDoc("a", 2, true)), State("B")},
                                        json::parse(R"([ { "from": "A", "to": "B", "exitTime": 0.9 } ])"))}));
  // Exit times are fractions of the length: 17 frames give 1.7 / 2 = 0.85, still below 0.9, and
  // the 18th gives exactly 0.9.
  test::RunFrames(17, 0.1);
  EXPECT_EQ(Current(m), "A");
  test::RunFrames(1, 0.1);
  EXPECT_NEAR(Time::time(), 1.8, 1e-9);
  EXPECT_EQ(Current(m), "B");

  // From A at its halfway point, once "go" holds.
  auto halfway = [](float length, bool loop) {
    // An exit time of 0.5 together with a condition: both have to hold for the transition to be
    // taken.
    return GraphDoc({Param("go", "bool")}, {Layer("Base", {State("A", ClipDoc("a", length, loop)), State("B")}, json::parse(R"([
        { "from": "A", "to": "B", "exitTime": 0.5, "conditions": [ { "parameter": "go" } ] } ])"))});
  };
  // With a condition that holds only after the first loop passed its exit time, the
  // transition waits for the same point of the next loop.
  auto* looped = Machine(halfway(2, true), GameObject::Create("Looped"));
  // 1.25 s of a 2 s clip is 0.625, beyond the point at 0.5.
  test::RunFrames(5, 0.25);  // 1.25 s: past the first loop's point
  looped->SetBool("go", true);
  // 2.75 s is 1.375. The condition has held for six frames, yet the next point is at 1.5.
  test::RunFrames(6, 0.25);  // 2.75 s
  EXPECT_EQ(Current(looped), "A");
  EXPECT_NEAR(looped->GetCurrentStateInfo(0).normalizedTime, 1.375, 1e-6);
  test::RunFrames(1, 0.25);  // 3 s: normalised 1.5
  EXPECT_EQ(Current(looped), "B");

  // On a state that does not loop, a reached exit time keeps holding.
  auto* once = Machine(halfway(1, false), GameObject::Create("Once"));
  // Two seconds on a clip of 1 s, so the exit time of 0.5 passed long before the condition holds.
  test::RunFrames(8, 0.25);
  once->SetBool("go", true);
  test::RunFrames(1, 0.25);
  EXPECT_EQ(Current(once), "B");
}

// ---- state information ------------------------------------------------------------------

TEST_F(MachineTest, NormalisedTimeGrowsByDeltaTimesEverySpeedOverTheLength) {
  auto* m = Machine(GraphDoc({Param("mult", "float")},
                             {Layer("Base", {State("Run", ClipDoc("run", 2, true), {{"speed", 1.5}, {"speedParameter", "mult"}}),
                                             State("Idle")})}));
  m->SetFloat("mult", 0.5f);
  // The machine's own speed multiplies with the state's speed and the speed parameter.
  m->speed = 2;
  test::RunFrames(4, 0.25);  // each frame: 0.25 × 1.5 × 0.5 × 2 / 2
  StateInfo info = m->GetCurrentStateInfo(0);
  EXPECT_EQ(info.name, "Run");
  // A frame adds 0.25 × 1.5 × 0.5 × 2 / 2 = 0.1875, and four of them make 0.75.
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.75f);
  EXPECT_FLOAT_EQ(info.length, 2);
  // This is the product of the three speeds, 1.5 × 0.5 × 2 = 1.5, which happens to equal the
  // state's own speed. The check with the machine's speed at 0 further down tells the two apart.
  EXPECT_FLOAT_EQ(info.speed, 1.5f);
  EXPECT_TRUE(info.loop);
  test::RunFrames(4, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 1.5f);  // past 1 on a looping state

  // The third argument is the normalised time to start at. It can be read at once, before a frame
  // has run.
  m->Play("Run", 0, 0.5f);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.5f);
  test::RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.5f);  // placed for this frame
  // The first frame after Play shows the chosen place; from the second on time runs: 0.5 + 0.1875
  // = 0.6875.
  test::RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.6875f);

  m->speed = 0;
  test::RunFrames(10, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.6875f);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).speed, 0);

  // A state without a clip counts as 1 s.
  m->speed = 1;
  m->Play("Idle");
  // The first of the three frames only places the state, so two of them count: 2 × 0.25 s of 1 s.
  test::RunFrames(3, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).length, 1);
}

TEST_F(MachineTest, AStepPutsOneMachineAheadOfItsPeersAtOnceWithItsEvents) {
  const json graph = GraphDoc(
      {}, {Layer("Base", {State("Walk", ClipDoc("walk", 2, true, {}, json::parse(R"([{ "time": 0.4, "method": "Step" }])")))})});
  // Sits on Body because events go to the object that carries the machine, here the second one.
  auto* receiver = body->AddComponent<Receiver>();
  receiver->Listen("Step");
  auto* first = Machine(graph);
  auto* second = Machine(graph, body);
  second->speed = 2;
  // Moves just this machine, outside the player loop, and its event arrives before Step returns.
  second->Step(0.3);  // 0.3 s × speed 2 of a 2 s clip, passing the event at 0.4 s
  EXPECT_FLOAT_EQ(second->GetCurrentStateInfo(0).normalizedTime, 0.3f);
  EXPECT_THAT(receiver->Methods(), ElementsAre("Step"));
  test::RunFrames(2, 0.25);
  // Both then run the same two frames: the first gains 2 × 0.25 / 2 = 0.25, the second twice that,
  // on top of its lead of 0.3.
  EXPECT_FLOAT_EQ(first->GetCurrentStateInfo(0).normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(second->GetCurrentStateInfo(0).normalizedTime, 0.8f);

  // Step on a disabled machine does nothing; its time is still 0.8 below.
  second->SetEnabled(false);
  second->Step(1);
  body->SetActive(false);
  // Adds 0.5 s of a 2 s clip, from 0.25 to 0.5.
  first->Step(0.5);  // on the parent, still active
  EXPECT_FLOAT_EQ(first->GetCurrentStateInfo(0).normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(second->GetCurrentStateInfo(0).normalizedTime, 0.8f);
  // The first machine has passed 0.4 s as well, but its event goes to the rig, so Body's receiver
  // still holds just its one.
  EXPECT_THAT(receiver->Methods(), ElementsAre("Step"));
}

TEST_F(MachineTest, ADisabledMachineStandsStillAndAReactivatedOneStartsOverWithItsParameters) {
  auto* receiver = rig->AddComponent<Receiver>();
  receiver->Listen("Tick");
  auto* m = Machine(GraphDoc({Param("speed", "float")},
                             {Layer("Base",
                                    {State("Idle", ClipDoc("idle", 1, true, {}, json::parse(R"([{ "time": 0.5, "method": "Tick" }])"))),
                                     State("Walk", ClipDoc("walk", 1, true))},
                                    json::parse(R"([ { "from": "Idle", "to": "Walk",
                                      "conditions": [ { "parameter": "speed", "mode": "greater", "value": 0.1 } ] } ])")),
                              Layer("Upper", {State("Wave", ClipDoc("wave", 4, true)), State("Rest")})}));
  // Stops at 0.25, short of the event at 0.5.
  test::RunFrames(1, 0.25);
  m->SetEnabled(false);
  test::RunFrames(8, 0.25);
  EXPECT_FLOAT_EQ(m->GetCurrentStateInfo(0).normalizedTime, 0.25f);
  EXPECT_TRUE(receiver->got.empty());
  // Enabling goes on from where the machine stopped: 0.25 to 0.75 passes the event once.
  // Deactivating the object, further down, resets the states instead.
  m->SetEnabled(true);
  test::RunFrames(2, 0.25);
  EXPECT_THAT(receiver->Methods(), ElementsAre("Tick"));

  // Moves both layers away from their default states, so that the reset can be seen on both.
  m->SetFloat("speed", 1);
  m->Play("Rest", 1);
  test::RunFrames(3, 0.25);
  EXPECT_EQ(Current(m), "Walk");
  // Switching the object off and on restarts the layers at once: default states, time 0. The
  // parameters are kept.
  rig->SetActive(false);
  rig->SetActive(true);
  EXPECT_EQ(Current(m), "Idle");
  EXPECT_EQ(Current(m, 1), "Wave");
  EXPECT_EQ(m->GetCurrentStateInfo(1).normalizedTime, 0);
  EXPECT_EQ(m->GetFloat("speed"), 1);  // kept, so the walk starts again
  test::RunFrames(1, 0.25);
  EXPECT_EQ(Current(m), "Walk");
}

TEST_F(MachineTest, FullPathHashesAreEqualExactlyForEqualLayerAndStateNames) {
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("Idle"), State("Walk")}), Layer("Upper", {State("Idle")})}));
  // Held as copies, so base still describes Idle after the Play below has changed the machine.
  StateInfo base = m->GetCurrentStateInfo(0);
  StateInfo upper = m->GetCurrentStateInfo(1);
  EXPECT_EQ(base.fullPathHash, StateGraph::Hash(std::string("Base.") + "Idle"));
  EXPECT_EQ(upper.fullPathHash, StateGraph::Hash("Upper.Idle"));
  EXPECT_NE(base.fullPathHash, upper.fullPathHash);
  EXPECT_EQ(base.nameHash, upper.nameHash);
  EXPECT_TRUE(base.IsName("Idle"));
  // The second argument is the layer, which matters here because both layers have a state called
  // Idle.
  m->Play("Walk", 0);
  EXPECT_NE(m->GetCurrentStateInfo(0).fullPathHash, base.fullPathHash);
  EXPECT_EQ(m->GetCurrentStateInfo(0).fullPathHash, StateGraph::Hash("Base.Walk"));
  EXPECT_EQ(m->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(m->GetLayerName(1), "Upper");
  // A layer that does not exist gives an empty info.
  EXPECT_TRUE(m->GetCurrentStateInfo(5).empty());
}

// ---- sampling ---------------------------------------------------------------------------

std::shared_ptr<const MeshData> FaceMesh() {
  MeshData::Parts p;
  p.name = "Face";
  p.positions = {{0, 0, 0}, {1, 0, 0}};
  // The order sets the indices that weights are read by: Smile is 0 and Blink is 1.
  p.blendShapes = {{"Smile", {{0, {0, 1, 0}}}}, {"Blink", {{1, {0, 1, 0}}}}};
  return MeshData::Create(p);
}

TEST_F(MachineTest, ClipsWriteTheirBoundPropertiesAndLeaveTheRestAlone) {
  GameObject* head = GameObject::Create("Head", body);
  auto* face = head->AddComponent<SkinnedModel>();
  face->SetMesh(FaceMesh());
  // Blink, like parts of the position and scale set next, gets a value no curve touches, so a
  // write to anything unbound would show.
  face->SetBlendShapeWeight(1, 30);
  body->transform().SetLocalPosition({5, 6, 7});
  body->transform().SetLocalScale({2, 2, 2});

  // A turn by an angle about y is the quaternion with y = sin(angle / 2) and w = cos(angle / 2),
  // so 170° needs 85° here. The turn to -170° flips the sign of y.
  const float half = glm::radians(85.0f);  // rotations of 170° and -170° about y
  json turnLeft = {Bind("Body", "rotation.y", Constant(std::sin(half))), Bind("Body", "rotation.w", Constant(std::cos(half)))};
  json turnRight = {Bind("Body", "rotation.y", Constant(-std::sin(half))), Bind("Body", "rotation.w", Constant(std::cos(half)))};
  // "Ghost" names no object. It stands between valid bindings to show that skipping it does not
  // stop the ones after it.
  json a = ClipDoc("a", 1, true, {Bind("Body", "position.x", Line(1, 0, 4)), Bind("Body", "scale.y", Constant(3)),
                                  Bind("Body/Head", "blendShape.Smile", Constant(80)), Bind("Ghost", "position.x", Constant(9)),
                                  turnLeft[0], turnLeft[1]});
  json b = ClipDoc("b", 1, true, {turnRight[0], turnRight[1]});
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("A", a), State("B", b)})}));
  test::RunFrames(1, 0.25);
  // The line from 0 to 4 over 1 s reads 1 at 0.25.
  EXPECT_FLOAT_EQ(BodyX(), 1);
  EXPECT_EQ(body->transform().localPosition().y, 6);  // no curve: left alone
  EXPECT_EQ(body->transform().localPosition().z, 7);
  // Only y is bound; x and z keep the 2 they were given.
  EXPECT_EQ(body->transform().localScale(), glm::vec3(2, 3, 2));
  EXPECT_EQ(face->GetBlendShapeWeight(0), 80);
  EXPECT_EQ(face->GetBlendShapeWeight(1), 30);
  // Comparing the turned z axis, (sin, 0, cos) of the angle, works whichever sign the quaternion
  // has, since q and -q are the same rotation.
  glm::vec3 forward = body->transform().localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, std::sin(glm::radians(170.0f)), 1e-5);
  EXPECT_NEAR(forward.z, std::cos(glm::radians(170.0f)), 1e-5);
  test::RunFrames(1, 0.25);
  EXPECT_FLOAT_EQ(BodyX(), 2);

  // Halfway between 170° and -170° along the shortest arc is 180°, not 0°.
  m->CrossFade("B", 1);
  // Two frames of 0.25 s are half of the 1 s fade.
  test::RunFrames(2, 0.25);
  forward = body->transform().localRotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 0, 1e-5);
  EXPECT_NEAR(forward.z, -1, 1e-5);

  // The binding of a missing node is skipped with one warning; the others work.
  size_t ghosts = 0;
  // Counted line by line, because Contains could not tell one warning from one in each frame.
  for (auto& line : log.lines) ghosts += line.text.find("'Ghost'") != std::string::npos ? 1 : 0;
  EXPECT_EQ(ghosts, 1u);
  EXPECT_TRUE(log.Contains("the clip 'a' animates position.x of 'Ghost', which is not there"));
}

TEST_F(MachineTest, ALayerAboveTheFirstMovesWhatItBindsByItsWeight) {
  GameObject* arm = GameObject::Create("Arm", rig);
  // The upper layer binds Body alone, so the arm shows what happens to a property that just the
  // base layer moves.
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("Stand", ClipDoc("stand", 1, true,
                                                                         {Bind("Body", "position.x", Constant(2)),
                                                                          Bind("Arm", "position.y", Constant(1))}))}),
                                  Layer("Upper", {State("Aim", ClipDoc("aim", 1, true, {Bind("Body", "position.x", Constant(10))}))},
                                        json::array(), 0.5f)}));
  test::RunFrames(1);
  // Weight 0.5 moves the value half of the way from the base layer's 2 to 10: 2 + 8 × 0.5 = 6.
  EXPECT_FLOAT_EQ(BodyX(), 6);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 1);  // the upper layer does not bind it
  m->SetLayerWeight(1, 1);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(BodyX(), 10);
  // At weight 0 the layer has no say and the base layer's 2 comes back; nothing of the earlier 10
  // remains.
  m->SetLayerWeight(1, 0);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(BodyX(), 2);
  EXPECT_EQ(m->GetLayerWeight(1), 0);
}

// The pose is written before LateUpdate, which may override it for the frame.
class LateReader : public Component {
 public:
  GameObject* target = nullptr;
  // The body's x as read at the start of LateUpdate, one entry per frame.
  std::vector<float> seen;
  void LateUpdate() override {
    // Read before the line below overwrites it. If the machine did not write the pose anew in the
    // next frame, 100 would turn up in this list.
    seen.push_back(target->transform().localPosition().x);
    target->transform().SetLocalPosition({100, 0, 0});
  }
};

TEST_F(MachineTest, LateUpdateSeesThisFramesPoseAndMayOverrideIt) {
  auto* reader = rig->AddComponent<LateReader>();
  // Has to be set before the first frame, since LateUpdate uses it without a check.
  reader->target = body;
  Machine(GraphDoc({}, {Layer("Base", {State("A", ClipDoc("a", 1, true, {Bind("Body", "position.x", Line(1, 0, 1))}))})}));
  test::RunFrames(3, 0.25);
  EXPECT_THAT(reader->seen, ElementsAre(0.25f, 0.5f, 0.75f));
  // Nothing writes the pose after LateUpdate, so the last override stands until another frame
  // runs.
  EXPECT_EQ(BodyX(), 100);
}

// ---- clip overrides ---------------------------------------------------------------------

TEST_F(MachineTest, AnOverriddenSlotPlaysItsNewClipFromTheStatesNextEntry) {
  auto* m = Machine(GraphDoc({Param("HotAnimStart", "trigger")},
                             {Layer("Base", {State("Idle"), State("Hot", ClipDoc("default", 1, false, {Bind("Body", "position.x", Constant(1))}),
                                                                  {{"slot", "HotAnimation"}})},
                                    json::parse(R"([ { "any": true, "to": "Hot", "conditions": [ { "parameter": "HotAnimStart" } ] },
                                                     { "from": "Hot", "to": "Idle", "exitTime": 1 } ])"))}));
  // Keyed by the slot, not by the state "Hot" or by the name of the clip it replaces.
  m->overrides().Set("HotAnimation", Clip::FromDocument(ClipDoc("wave", 3, false, {Bind("Body", "position.x", Constant(7))})));
  m->overrides().Set("NobodyUsesThis", Clip::FromDocument(ClipDoc("spare", 5, true)));
  m->SetTrigger("HotAnimStart");
  // Entering the state looks up the override, so its length and pose are those of the 3 s clip
  // already in this frame.
  test::RunLongFrames(1, 0.5);
  EXPECT_EQ(Current(m), "Hot");
  EXPECT_EQ(m->GetCurrentStateInfo(0).length, 3);
  EXPECT_EQ(BodyX(), 7);

  // Replaced while the state plays: the state keeps its clip until it is entered again.
  m->overrides().Set("HotAnimation", Clip::FromDocument(ClipDoc("dance", 2, false, {Bind("Body", "position.x", Constant(5))})));
  // Brings the state to 1 s. With the 2 s clip in use, the body would be at 5.
  test::RunLongFrames(2, 0.5);
  EXPECT_EQ(m->GetCurrentStateInfo(0).length, 3);
  EXPECT_EQ(BodyX(), 7);
  // Four more frames reach 3 s, the end of the clip the state was entered with, and the exit time
  // of 1 lets it go to Idle.
  test::RunLongFrames(4, 0.5);
  EXPECT_EQ(Current(m), "Idle");
  m->SetTrigger("HotAnimStart");
  test::RunLongFrames(1, 0.5);
  EXPECT_EQ(m->GetCurrentStateInfo(0).length, 2);
  EXPECT_EQ(BodyX(), 5);

  // Without an override the state plays its own clip.
  m->overrides().Set("HotAnimation", nullptr);
  // Play enters the state at once, so the choice of clip can be checked without a frame.
  m->Play("Hot");
  EXPECT_EQ(m->GetCurrentStateInfo(0).length, 1);
  // Setting a null clip removes the entry; the one left is the slot that no state uses.
  EXPECT_EQ(m->overrides().size(), 1u);
}

// ---- events -----------------------------------------------------------------------------

TEST_F(MachineTest, EventsCallTheNamedHandlersOncePerPassOfTheirTime) {
  auto* receiver = rig->AddComponent<Receiver>();
  receiver->Listen("Fire");
  receiver->Listen("Step");
  // The events are listed out of order, one lies at time 0, and "Nobody" has no handler.
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("Shoot", ClipDoc("shoot", 1, true, {}, json::parse(R"([
      { "time": 0.5, "method": "Fire", "int": 2 }, { "time": 0, "method": "Step", "string": "left" },
      { "time": 0.75, "method": "Nobody" } ])")))})}));
  // The event at time 0 belongs to the very first frame.
  test::RunFrames(3, 0.125);  // 0 .. 0.375
  EXPECT_THAT(receiver->Methods(), ElementsAre("Step"));
  // Landing exactly on an event's time counts as reaching it.
  test::RunFrames(1, 0.125);  // reaches 0.5
  ASSERT_EQ(receiver->got.size(), 2u);
  // The int 2 arrives as the text "2".
  EXPECT_EQ(receiver->got[1], (std::pair<std::string, std::optional<std::string>>("Fire", "2")));
  EXPECT_EQ(receiver->got[0].second, "left");
  // From 0.5 to 1.5: Step at 1.0, the start of the second loop, and Fire at 1.5.
  test::RunFrames(8, 0.125);  // 1.5: one more loop
  EXPECT_THAT(receiver->Methods(), ElementsAre("Step", "Fire", "Step", "Fire"));

  // One frame across two and a half loops: each event once per loop passed, in order.
  receiver->got.clear();
  test::RunLongFrame(2.5);  // 1.5 .. 4.0
  // Step at 2, Fire at 2.5, Step at 3, Fire at 3.5, Step at 4. The end of the span counts and its
  // start does not, or the Fire at 1.5 would come a second time.
  EXPECT_THAT(receiver->Methods(), ElementsAre("Step", "Fire", "Step", "Fire", "Step"));

  // No receiver: one warning for the clip and name, however often it passes.
  size_t nobody = 0;
  for (auto& line : log.lines) nobody += line.text.find("Nobody") != std::string::npos ? 1 : 0;
  EXPECT_EQ(nobody, 1u);
  EXPECT_TRUE(log.Contains("the event Nobody of the clip 'shoot' has no receiver"));

  // By hand, at once.
  receiver->got.clear();
  // Reaches the handler without a frame or a clip; the result says whether anyone received it.
  EXPECT_TRUE(m->FireEvent("Fire", "7"));
  EXPECT_EQ(receiver->got, (std::vector<std::pair<std::string, std::optional<std::string>>>{{"Fire", "7"}}));
  EXPECT_FALSE(m->FireEvent("Skill1"));
  EXPECT_TRUE(log.Contains("the event Skill1 has no receiver"));
}

// A content document's speeds may put a looping state's unwrapped time past where counting its
// loops one by one in doubles moves on (2^53 loops): a frame still ends, its events noted for
// a bounded number of loops.
TEST_F(MachineTest, AFrameOfAStateFarPastItsLoopsEndsWithItsEventsBounded) {
  struct Case {
    const char* what;
    float stateSpeed;
    float parameter;
    double delta;
  };
  // At 1e30 a frame covers about 3e28 loops of the 1 s clip, far above 2^53, which is about 9e15.
  // The last row's speeds multiply to 1e40, more than a float can hold.
  const Case cases[] = {
      {"a state speed of 1e30", 1e30f, 1, 1.0 / 30},
      {"a speed parameter at the float maximum", 1, std::numeric_limits<float>::max(), 1.0 / 30},
      {"both at 1e20 over a long frame", 1e20f, 1e20f, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* receiver = rig->AddComponent<Receiver>();
    receiver->Listen("Fire");
    auto* m = Machine(GraphDoc({Param("mult", "float")},
                               {Layer("Base", {State("Spin", ClipDoc("spin", 1, true, {}, json::parse(R"([{ "time": 0.5, "method": "Fire" }])")),
                                                     {{"speed", c.stateSpeed}, {"speedParameter", "mult"}})})}));
    m->SetFloat("mult", c.parameter);
    // That this call returns at all is part of the test, as a loop that counts passes singly would
    // not end.
    test::RunFrames(3, c.delta);
    // The events are cut down to a bound, not dropped: at least one must arrive, and at most 1001
    // for a frame.
    EXPECT_GE(receiver->got.size(), 1u);
    EXPECT_LE(receiver->got.size(), 3u * 1001u);
    // Both go before the next case, so that its count starts at zero and no earlier machine adds
    // to it.
    World::DestroyImmediate(m);
    World::DestroyImmediate(receiver);
  }
}

TEST_F(MachineTest, DuringACrossFadeTheEventsOfBothClipsFire) {
  auto* receiver = rig->AddComponent<Receiver>();
  receiver->Listen("Left");
  receiver->Listen("Right");
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("A", ClipDoc("a", 1, true, {}, json::parse(R"([{ "time": 0.25, "method": "Left" }])"))),
                                                 State("B", ClipDoc("b", 1, true, {}, json::parse(R"([{ "time": 0.25, "method": "Right" }])")))})}));
  // A is at 0.125 when the fade starts, ahead of B, so the two clips reach their events in
  // different frames.
  test::RunFrames(1, 0.125);
  m->CrossFade("B", 1);
  test::RunFrames(2, 0.125);  // A 0.125 .. 0.375, B 0 .. 0.25
  EXPECT_TRUE(m->IsInTransition(0));
  // A reaches 0.25 in the first of the two frames and B in the second, which gives this order.
  EXPECT_THAT(receiver->Methods(), ElementsAre("Left", "Right"));
}

// ---- listeners --------------------------------------------------------------------------

TEST_F(MachineTest, ListenersHearEnterUpdateAndExitWithTheLayerAsItIs) {
  // The two states carry the same listener type with different tags, and the fade of 0.125 s lasts
  // two frames of 0.0625 s.
  json graph = GraphDoc({Param("go", "trigger")},
                        {Layer("Base",
                               {State("Idle", nullptr, {{"listeners", json::parse(R"([{ "type": "Test.Probe", "fields": { "tag": 1 } }])")}}),
                                State("Walk", nullptr, {{"listeners", json::parse(R"([{ "type": "Test.Probe", "fields": { "tag": 2 } }])")}})},
                               json::parse(R"([ { "from": "Idle", "to": "Walk", "duration": 0.125, "conditions": [ { "parameter": "go" } ] } ])"))});
  auto* m = Machine(graph);
  const int idlePath = StateGraph::Hash("Base.Idle");
  const int walkPath = StateGraph::Hash("Base.Walk");
  test::RunFrames(1, 0.0625);
  m->SetTrigger("go");
  test::RunFrames(3, 0.0625);
  // Turns the notices into short text, so that a mismatch prints a readable sequence.
  auto summary = [] {
    std::vector<std::string> out;
    for (const Heard& h : Notices()) out.push_back(h.kind + " " + h.state + " " + std::to_string(h.tag));
    return out;
  };
  EXPECT_THAT(summary(), ElementsAre("enter Idle 1", "update Idle 1",                                   // frame 1
                                     "enter Walk 2", "update Idle 1", "update Walk 2",                  // the fade starts
                                     "update Idle 1", "update Walk 2",                                  // halfway
                                     "exit Idle 1", "update Walk 2"));                                  // done
  // While the fade runs, a listener sees the layer in transition with Idle still current.
  const Heard& during = Notices()[4];
  // Number 4 is Walk's first update, in the frame that starts the fade: the state passed in is
  // Walk while the layer's current state is still Idle.
  EXPECT_TRUE(during.inTransition);
  EXPECT_EQ(during.currentPath, idlePath);
  const Heard& after = Notices().back();
  EXPECT_FALSE(after.inTransition);
  EXPECT_EQ(after.currentPath, walkPath);
  // Walk entered at 0 and has played two frames of 0.0625 s, measured against the 1 s of a state
  // without a clip.
  EXPECT_FLOAT_EQ(after.normalizedTime, 0.125f);

  // Play leaves Walk for Idle: exit, then enter.
  Notices().clear();
  m->Play("Idle");
  test::RunFrames(1, 0.0625);
  EXPECT_THAT(summary(), ElementsAre("exit Walk 2", "enter Idle 1", "update Idle 1"));

  // Each machine has its own instance per state, with its own fields.
  Notices().clear();
  // The first machine is back in Idle and goes on running, so both machines now update an Idle
  // probe.
  auto* other = Machine(graph, GameObject::Create("Other"));
  test::RunFrames(2, 0.0625);
  // Gathers distinct instances by address; one shared between the machines would leave a single
  // entry.
  std::set<const StateListener*> idleProbes;
  for (const Heard& h : Notices()) {
    if (h.state == "Idle") idleProbes.insert(h.who);
  }
  ASSERT_EQ(idleProbes.size(), 2u);
  std::vector<int> updates;
  // The cast holds because Idle's listeners in this graph are of the type registered as
  // Test.Probe, and both machines still exist.
  for (const StateListener* probe : idleProbes) updates.push_back(static_cast<const Probe*>(probe)->updates);
  // The set is ordered by address, which differs from run to run, so the counts are sorted before
  // they are compared.
  std::sort(updates.begin(), updates.end());
  // Six is three updates before and during the fade, one after Play and two just now: the same
  // instance served both stays in Idle.
  EXPECT_THAT(updates, ElementsAre(2, 6));  // the new machine's two steps; the first one's six
  EXPECT_EQ(Current(other), "Idle");
}

TEST_F(MachineTest, ListenersMayChangeTheMachineWhileItSteps) {
  // Plays another state from within the enter notice, while the machine is in the middle of its
  // own step.
  struct Jumper : StateListener {
    void OnStateEnter(AnimationMachine& m, const StateInfo& s, int) override {
      if (s.IsName("Idle")) m.Play("Walk");
    }
  };
  // The static makes the registration happen once, even if the test is repeated in one process;
  // the comma yields the bool to initialise it with.
  static bool registered = (StateListenerTypes::Register<Jumper>("Test.Jumper"), true);
  (void)registered;
  auto* m = Machine(GraphDoc({}, {Layer("Base", {State("Idle", nullptr, {{"listeners", json::parse(R"([{ "type": "Test.Jumper" }])")}}),
                                                 State("Walk")})}));
  test::RunFrames(1);
  EXPECT_EQ(Current(m), "Walk");
  // Further frames show that the jump lasts and that the interrupted step does not put Idle back.
  test::RunFrames(2);
  EXPECT_EQ(Current(m), "Walk");
}

// ---- graphs that cannot be had -----------------------------------------------------------

TEST_F(MachineTest, AMachineWhoseGraphIsRefusedStaysStillAndSaysSoOnce) {
  errorsExpected = true;
  // The graph is loaded as a field of a component here, where a refusal is logged and leaves the
  // component without a graph. Through Machine() the exception would end the test.
  GameObject* robot = Instantiate(json::parse(R"({ "name": "Robot2", "components": [ { "type": "AnimationMachine",
      "fields": { "graph": { "name": "Broken", "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ],
                  "transitions": [ { "from": "Idle", "to": "Nowhere" } ] } ] } } } ] })"));
  auto* m = robot->GetComponent<AnimationMachine>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->graph(), nullptr);
  EXPECT_TRUE(log.Contains("goes to the unknown state 'Nowhere'"));
  // Taken after the loading error, so what is counted from here on comes from running and using
  // the machine.
  size_t lines = log.lines.size();
  test::RunFrames(10);
  m->SetFloat("speed", 1);
  m->Play("Idle");
  m->CrossFade("Idle", 0.5f);
  // Play and CrossFade had no states to go to, so the info stays empty and no fade runs.
  EXPECT_TRUE(m->GetCurrentStateInfo(0).empty());
  EXPECT_FALSE(m->IsInTransition(0));
  test::RunFrames(10);
  // Twenty frames and three calls add one line in total.
  EXPECT_EQ(log.lines.size(), lines + 1);
  EXPECT_TRUE(log.Contains("has no state graph; it stays still"));
}

// A machine that the world holds when the process ends without the module's quit is destroyed
// with the world, after the list of playing machines; the end stays clean.
TEST(MachineExitTest, AMachineTheWorldStillHoldsAtTheProcessEndLeavesThePlayingListAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the world made first
  // The statement runs in a child process, where std::exit runs the destructors of static objects;
  // a crash there would end it with something other than code 0. The empty pattern accepts
  // whatever is printed.
  EXPECT_EXIT(
      {
        GameObject::Create("rig")->AddComponent<AnimationMachine>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
