// Clip and state-graph documents: what they read into, and the documents that are refused
// with an error naming what is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/StateGraph.h"
#include "engine/core/TestSupport.h"

using namespace engine;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Feeds JSON literals to Clip::FromDocument and StateGraph::FromDocument and checks what comes
// out. For both loaders, one test reads a full valid document field by field and one walks a table
// of documents that must throw std::invalid_argument with a telling message. The last test covers
// the middle case, where a bad clip is logged and the graph around it still loads. Noop exists so
// that a graph document can name a listener type that is registered. Tests that look at logged
// messages create their LogCapture before the document is read, since the messages arise during
// reading.
class Noop : public StateListener {
 public:
  // Registered under its own name below, so a document's "fields" may hold "count"; a field name
  // without such a registration is dropped.
  int count = 0;
};
// The string is what a document writes as the listener's "type", so it has to match the graph
// document below letter for letter.
TREVIK_REGISTER_STATE_LISTENER(Noop, "Test.Noop", .Field("count", &Noop::count));

TEST(ClipDocument, ReadsBindingsEventsAndLength) {
  // The document gives no "length", leaves the path out of its second binding and lists its events
  // out of time order, so that the defaults and the sorting are tested too.
  auto clip = Clip::FromDocument(json::parse(R"({ "name": "Walk", "loop": true,
    "bindings": [ { "path": "Hips", "property": "position.y", "curve": [[0, 0, 0, 0], [1.5, 1, 0, 0]] },
                  { "property": "rotation.w", "curve": [[0, 1, 0, 0]] },
                  { "path": "Head", "property": "blendShape.Smile", "curve": [[0, 0, 0, 0], [1, 100, 0, 0]] } ],
    "events": [ { "time": 1.2, "method": "Step", "string": "left" }, { "time": 0.5, "method": "Fire" },
                { "time": 0.75, "method": "Shake", "float": 0.25 }, { "time": 1, "method": "Hit", "int": -3 } ] })"));
  EXPECT_EQ(clip->name(), "Walk");
  EXPECT_TRUE(clip->loop());
  // The curves end at 1.5, 0 and 1 and the last event is at 1.2, so the Hips curve decides.
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);  // up to the last key
  ASSERT_EQ(clip->bindings().size(), 3u);
  EXPECT_EQ(clip->bindings()[0].property, ClipProperty::Position);
  // Components count x, y, z, w from 0: "position.y" gives 1 here and "rotation.w" gives 3 below.
  EXPECT_EQ(clip->bindings()[0].component, 1);
  // A binding without a "path" reads as the empty path.
  EXPECT_EQ(clip->bindings()[1].path, "");
  EXPECT_EQ(clip->bindings()[1].component, 3);
  EXPECT_EQ(clip->bindings()[2].blendShape, "Smile");
  // PropertyName goes the other way, from the parsed binding back to the spelling of the document,
  // which messages can then quote.
  EXPECT_EQ(PropertyName(clip->bindings()[2]), "blendShape.Smile");
  // Events in time order, with their arguments as message handlers receive them.
  ASSERT_EQ(clip->events().size(), 4u);
  // Sorted by time the order is 0.5, 0.75, 1, 1.2, so Fire comes first although the document lists
  // it second.
  EXPECT_EQ(clip->events()[0].method, "Fire");
  // An event without an argument gives nullopt, which a handler can tell apart from an empty
  // string.
  EXPECT_EQ(clip->events()[0].Argument(), std::nullopt);
  EXPECT_EQ(clip->events()[1].Argument(), "0.25");
  EXPECT_EQ(clip->events()[2].Argument(), "-3");
  EXPECT_EQ(clip->events()[3].Argument(), "left");

  // One key at time 0 leaves the length at 0: a clip may be a still pose, and it may also go
  // without a name.
  auto pose = Clip::FromDocument(json::parse(R"({ "bindings": [ { "property": "scale.x", "curve": [[0, 2, 0, 0]] } ] })"));
  EXPECT_EQ(pose->length(), 0);
}

// The rows are all well-formed JSON, so the refusal has to come from the clip loader and not from
// the parser.
TEST(ClipDocument, RefusesDocumentsThatDoNotHoldTogether) {
  struct Case {
    const char* document;
    // A part of the expected message, so a row can pin down the telling words without repeating
    // the whole text.
    const char* names;
  };
  // Rows worth a look: the key times 1 then 0.5 run backwards, so key 1 is blamed; two bindings of
  // the same path and property clash even with empty curves; an event at 2 lies beyond the stated
  // length of 1.
  const Case cases[] = {
      {R"({ "name": "Run", "bindings": [ { "property": "position.q", "curve": [] } ] })",
       "the clip 'Run': binding 0: \"position.q\" is not a property"},
      {R"({ "name": "Run", "bindings": [ { "property": "colour.r", "curve": [] } ] })", "\"colour.r\" is not a property"},
      {R"({ "name": "Run", "bindings": [ { "path": "Hips", "property": "position.x", "curve": [[1, 0, 0, 0], [0.5, 1, 0, 0]] } ] })",
       "the clip 'Run': binding 0 (position.x): curve key 1"},
      {R"({ "name": "Run", "bindings": [ { "property": "scale.z" } ] })", "binding 0 (scale.z) has no \"curve\""},
      {R"({ "name": "Run", "bindings": [ { "property": "scale.z", "curve": [] }, { "property": "scale.z", "curve": [] } ] })",
       "bindings 0 and 1 both animate scale.z"},
      {R"({ "name": "Run", "length": -1 })", "\"length\" is not a number of seconds"},
      {R"({ "name": "Run", "length": 1, "events": [ { "time": 2, "method": "Fire" } ] })", "the event Fire at 2"},
      {R"({ "name": "Run", "events": [ { "time": 0, "method": "Fire", "int": 1, "string": "x" } ] })",
       "event 0 has more than one argument"},
      {R"({ "name": "Run", "events": [ { "time": 0 } ] })", "event 0 has no \"method\""},
      {R"([1, 2])", "a clip document is a JSON object"},
  };
  for (const Case& c : cases) {
    try {
      // The result is dropped because a return at all is the failure, reported on the next line.
      // That report does not end the test, so the remaining rows still run.
      Clip::FromDocument(json::parse(c.document));
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const std::invalid_argument& e) {
      // A syntax error in a row would throw the JSON library's own exception type, which this
      // handler does not catch, so a mistyped row cannot pass as a refusal.
      EXPECT_THAT(e.what(), HasSubstr(c.names)) << c.document;
    }
  }
}

// Pairs that start with a string become the members of a JSON object, so the rows below state just
// the parameters and layers they are about.
json Graph(const json& parameters, const json& layers) { return {{"name", "G"}, {"parameters", parameters}, {"layers", layers}}; }

TEST(GraphDocument, ReadsParametersLayersStatesAndTransitions) {
  // Has to exist before the graph is read, because the listener messages checked further down are
  // logged during FromDocument.
  test::LogCapture log;
  auto graph = StateGraph::FromDocument(json::parse(R"({ "name": "Robot",
    "parameters": [ { "name": "speed", "type": "float", "default": 0.5 }, { "name": "n", "type": "int", "default": 3 },
                    { "name": "on", "type": "bool", "default": true }, { "name": "go", "type": "trigger" } ],
    "layers": [ { "name": "Base", "defaultState": "Walk",
      "states": [ { "name": "Idle" },
                  { "name": "Walk", "slot": "Move", "speed": 2, "speedParameter": "speed",
                    "clip": { "name": "W", "length": 2, "loop": true },
                    "listeners": [ { "type": "Test.Noop", "fields": { "count": 4, "colour": 1 } },
                                   { "type": "Test.Missing" } ] } ],
      "transitions": [ { "from": "Idle", "to": "Walk", "duration": 0.25,
                         "conditions": [ { "parameter": "n", "mode": "greater", "value": 2 }, { "parameter": "go" } ] },
                       { "any": true, "to": "Idle", "exitTime": 0.75, "conditions": [ { "parameter": "on", "mode": "false" } ] } ] },
      { "name": "Upper", "weight": 0.5, "states": [ { "name": "Idle" } ] } ] })"));
  ASSERT_EQ(graph->parameters().size(), 4u);
  EXPECT_EQ(graph->parameters()[0].defaultFloat, 0.5f);
  EXPECT_EQ(graph->parameters()[1].defaultInt, 3);
  EXPECT_TRUE(graph->parameters()[2].defaultBool);
  // Lookups give the index in document order: "go" is the fourth parameter, so 3. An unknown name
  // gives -1.
  EXPECT_EQ(graph->FindParameter("go"), 3);
  EXPECT_EQ(graph->FindParameterByHash(StateGraph::Hash("n")), 1);
  EXPECT_EQ(graph->FindParameter("nope"), -1);

  ASSERT_EQ(graph->layers().size(), 2u);
  const GraphLayer& base = graph->layers()[0];
  // States are referred to by index: "Walk" is the second state of Base. The layer Upper names no
  // default and gets its first state, 0.
  EXPECT_EQ(base.defaultState, 1);
  EXPECT_EQ(graph->layers()[1].weight, 0.5f);
  EXPECT_EQ(graph->layers()[1].defaultState, 0);
  const GraphState& walk = base.states[1];
  EXPECT_EQ(walk.slot, "Move");
  // A state without a "slot" uses its own name as the slot.
  EXPECT_EQ(base.states[0].slot, "Idle");
  EXPECT_EQ(walk.speed, 2);
  // Held as an index into the graph's parameters, where "speed" is number 0.
  EXPECT_EQ(walk.speedParameter, 0);
  ASSERT_NE(walk.clip, nullptr);
  EXPECT_EQ(walk.clip->name(), "W");
  EXPECT_EQ(walk.nameHash, StateGraph::Hash("Walk"));
  // The full path is the layer name, a dot and the state name. That tells the two Idle states
  // apart, although their name hashes are equal.
  EXPECT_EQ(walk.fullPathHash, StateGraph::Hash("Base.Walk"));
  EXPECT_EQ(graph->layers()[1].states[0].nameHash, base.states[0].nameHash);
  EXPECT_NE(graph->layers()[1].states[0].fullPathHash, base.states[0].fullPathHash);

  // The unregistered listener is left out with an error; the unknown field with a warning.
  ASSERT_EQ(walk.listeners.size(), 1u);
  EXPECT_EQ(walk.listeners[0].fields, json::parse(R"({ "count": 4 })"));
  EXPECT_TRUE(log.Contains("the listener type 'Test.Missing' is not registered"));
  EXPECT_TRUE(log.Contains("has no field 'colour'"));

  ASSERT_EQ(base.transitions.size(), 2u);
  EXPECT_EQ(base.transitions[0].from, 0);
  EXPECT_EQ(base.transitions[0].duration, 0.25f);
  ASSERT_EQ(base.transitions[0].conditions.size(), 2u);
  EXPECT_EQ(base.transitions[0].conditions[0].mode, ConditionMode::Greater);
  // The condition on "go" names no mode and reads as True.
  EXPECT_EQ(base.transitions[0].conditions[1].mode, ConditionMode::True);
  // An "any" transition has no source state, so a constant stands where the state index would be.
  EXPECT_EQ(base.transitions[1].from, GraphTransition::kAnyState);
  EXPECT_EQ(base.transitions[1].exitTime, 0.75f);
}

TEST(GraphDocument, RefusesDocumentsThatDoNotHoldTogether) {
  // The smallest layer list that loads, for rows whose fault lies in the parameters.
  const json idle = json::parse(R"([ { "name": "Base", "states": [ { "name": "Idle" } ] } ])");
  // Wraps a row's transitions in a layer that holds Idle and Walk, so the fault has to be in the
  // transitions themselves.
  auto layer = [](const char* transitions) {
    json l = json::parse(R"({ "name": "Base", "states": [ { "name": "Idle" }, { "name": "Walk" } ] })");
    l["transitions"] = json::parse(transitions);
    return json::array({l});
  };
  const json floats = json::parse(R"([ { "name": "speed", "type": "float" }, { "name": "go", "type": "trigger" } ])");
  struct Case {
    json document;
    const char* names;
  };
  // The words 'plumless' and 'buckeroo' are a well-known pair with equal CRC-32 values. Parameters
  // can be looked up by hash alone, so two names with one hash would be ambiguous. The row testing
  // 'speed' without a mode fails because the default mode does not suit a float.
  const Case cases[] = {
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Nowhere" } ])")), "goes to the unknown state 'Nowhere'"},
      {Graph(floats, layer(R"([ { "from": "Sleep", "to": "Walk" } ])")), "is from the unknown state 'Sleep'"},
      {Graph(json::parse(R"([ { "name": "mood", "type": "colour" } ])"), idle),
       "parameter 0 'mood' is of the unknown kind 'colour'"},
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "jump" } ] } ])")),
       "names the unknown parameter 'jump'"},
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "speed" } ] } ])")),
       "the float 'speed' cannot be tested"},
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "go", "mode": "false" } ] } ])")),
       "the trigger 'go' cannot be tested with the mode 'false'"},
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "speed", "mode": "above", "value": 1 } ] } ])")),
       "the condition mode 'above' is unknown"},
      {Graph(floats, layer(R"([ { "from": "Idle", "to": "Walk", "duration": -1 } ])")), "the duration is negative"},
      {Graph(json::parse(R"([ { "name": "plumless", "type": "float" }, { "name": "buckeroo", "type": "bool" } ])"), idle),
       "the parameters 'plumless' and 'buckeroo' have the same hash"},
      {Graph(json::parse(R"([ { "name": "a", "type": "float" }, { "name": "a", "type": "bool" } ])"), idle),
       "the parameter 'a' is listed twice"},
      {Graph(floats, json::parse(R"([ { "name": "Base", "states": [ { "name": "Idle" }, { "name": "Idle" } ] } ])")),
       "the state 'Idle' is listed twice"},
      {Graph(floats, json::parse(R"([ { "name": "Base", "defaultState": "Run", "states": [ { "name": "Idle" } ] } ])")),
       "the default state 'Run' is not a state"},
      {Graph(floats, json::parse(R"([ { "name": "Base", "states": [] } ])")), "layer 0 'Base' has no states"},
      {Graph(floats, json::array()), "has no layers"},
      {Graph(floats, json::parse(R"([ { "name": "Base", "states": [ { "name": "Idle", "speedParameter": "go" } ] } ])")),
       "the speed parameter of 'Idle' is not a float parameter"},
  };
  for (const Case& c : cases) {
    try {
      StateGraph::FromDocument(c.document);
      ADD_FAILURE() << "accepted " << c.document.dump();
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.names)) << c.document.dump();
    }
  }
}

// A broken clip costs just its own state the animation; the graph and the state beside it load as
// usual, and the log names both the state and the cause.
TEST(GraphDocument, AStateWhoseClipCannotBeHadPlaysNone) {
  test::LogCapture log;
  auto graph = StateGraph::FromDocument(json::parse(R"({ "name": "G", "layers": [ { "name": "Base",
    "states": [ { "name": "Idle", "clip": { "name": "Bad", "bindings": [ { "property": "nose.x", "curve": [] } ] } },
                { "name": "Walk", "clip": { "name": "Good" } } ] } ] })"));
  EXPECT_EQ(graph->layers()[0].states[0].clip, nullptr);
  EXPECT_NE(graph->layers()[0].states[1].clip, nullptr);
  EXPECT_TRUE(log.Contains("state 'Idle' plays no clip"));
  EXPECT_TRUE(log.Contains("\"nose.x\" is not a property"));
}

}  // namespace
