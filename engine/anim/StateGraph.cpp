/*
 * Turns a JSON document, or parts built in code, into an immutable state graph whose names can be
 * looked up by hash. FromDocument reads the parameters first, then each layer's states, and only
 * then its transitions and speed parameters, because those refer to the others by name and are
 * stored as indexes. Create is the common last step: it computes the hashes, checks names and
 * indexes and builds the graph. Structural mistakes throw std::invalid_argument with the place in
 * the document, whereas a clip that does not load, an unregistered listener or a refused listener
 * field is logged and left out.
 */
#include "engine/anim/StateGraph.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include <zlib.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

using nlohmann::json;

std::string GraphName(const std::string& name) {
  return name.empty() ? "the state graph" : "the state graph '" + name + "'";
}

// An absent member gives an empty text unless it is required. A member that is present must be a
// text, so null is refused even where the member is optional.
std::string Text(const json& doc, const char* member, const std::string& where, bool required) {
  if (!doc.contains(member)) {
    if (required) throw std::invalid_argument(where + " has no \"" + member + "\"");
    return {};
  }
  if (!doc[member].is_string()) throw std::invalid_argument(where + ": \"" + member + "\" is not a text");
  return doc[member].get<std::string>();
}

// The fallback stands in for an absent member only; null is refused as not a number. Callers that
// accept null therefore test for it before calling.
float Number(const json& doc, const char* member, const std::string& where, float fallback) {
  if (!doc.contains(member)) return fallback;
  if (!doc[member].is_number()) throw std::invalid_argument(where + ": \"" + member + "\" is not a number");
  float value = doc[member].get<float>();
  // A JSON number can be finite and still too large for a float: 1e39 becomes infinity in the
  // conversion and is refused here.
  if (!std::isfinite(value)) throw std::invalid_argument(where + ": \"" + member + "\" is not finite");
  return value;
}

const json& List(const json& doc, const char* member, const std::string& where) {
  // The function returns a reference, so the empty list has to outlive the call.
  static const json empty = json::array();
  if (!doc.contains(member)) return empty;
  if (!doc[member].is_array()) throw std::invalid_argument(where + ": \"" + member + "\" is not a list");
  return doc[member];
}

// Reads each entry of the list `member` (objects only) with `read(entry, place)`, where the
// place names the entry for messages: "<where>: <kind> <index>".
template <class Read>
void EachObject(const json& doc, const char* member, const std::string& where, const char* kind, Read&& read) {
  const json& list = List(doc, member, where);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = where + ": " + kind + " " + std::to_string(i);
    if (!list[i].is_object()) throw std::invalid_argument(at + " is not an object");
    read(list[i], at);
  }
}

// The spelling must match exactly; \"Float\" is refused just like an unknown word.
ParameterType ParseType(const std::string& text, const std::string& where) {
  if (text == "float") return ParameterType::Float;
  if (text == "int") return ParameterType::Int;
  if (text == "bool") return ParameterType::Bool;
  if (text == "trigger") return ParameterType::Trigger;
  throw std::invalid_argument(where + " is of the unknown kind '" + text + "' (float, int, bool or trigger)");
}

ConditionMode ParseMode(const std::string& text, const std::string& where) {
  static const std::map<std::string, ConditionMode> modes{
      {"true", ConditionMode::True},       {"false", ConditionMode::False}, {"greater", ConditionMode::Greater},
      {"less", ConditionMode::Less},       {"equal", ConditionMode::Equal}, {"notEqual", ConditionMode::NotEqual}};
  auto it = modes.find(text);
  if (it == modes.end()) throw std::invalid_argument(where + ": the condition mode '" + text + "' is unknown");
  return it->second;
}

GraphParameter ParseParameter(const json& doc, const std::string& where) {
  if (!doc.is_object()) throw std::invalid_argument(where + " is not an object");
  GraphParameter p;
  p.name = Text(doc, "name", where, true);
  std::string named = where + " '" + p.name + "'";
  p.type = ParseType(Text(doc, "type", named, true), named);
  if (doc.contains("default")) {
    const json& d = doc["default"];
    switch (p.type) {
      case ParameterType::Float: p.defaultFloat = Number(doc, "default", named, 0); break;
      case ParameterType::Int:
        // The test looks at how the number is written: 3 is an integer, 3.0 is not. An integer
        // that does not fit an int, such as 3000000000, gets the separate message below.
        if (!d.is_number_integer()) throw std::invalid_argument(named + ": the default is not an integer");
        if (const std::optional<int> value = engine::JsonInteger<int>(d)) {
          p.defaultInt = *value;
        } else {
          throw std::invalid_argument(named + ": the default is out of range");
        }
        break;
      case ParameterType::Bool:
      case ParameterType::Trigger:
        if (!d.is_boolean()) throw std::invalid_argument(named + ": the default is not true or false");
        p.defaultBool = d.get<bool>();
        break;
    }
  }
  return p;
}

// Mistakes in the shape of the document throw, but an unknown type or field, or a value its setter
// refuses, costs just that listener or field, and the graph still loads.
void ParseListeners(const json& doc, GraphState& state, const std::string& where) {
  EachObject(doc, "listeners", where, "listener", [&](const json& l, const std::string& at) {
    std::string typeName = Text(l, "type", at, true);
    const StateListenerTypes::Type* type = StateListenerTypes::Find(typeName);
    if (!type) {
      Log::Error(at + ": the listener type '" + typeName + "' is not registered; the listener is skipped");
      // This leaves the lambda for one entry; EachObject goes on with the next listener.
      return;
    }
    ListenerSpec spec;
    spec.type = type;
    if (l.contains("fields")) {
      if (!l["fields"].is_object()) throw std::invalid_argument(at + ": \"fields\" is not an object");
      // Every field is tried on a probe, so that the machines' own instances take them all.
      std::unique_ptr<StateListener> probe = type->make();
      for (auto& [field, value] : l["fields"].items()) {
        const StateListenerTypes::FieldSetter* set = type->FindField(field);
        if (!set) {
          Log::Warning(at + ": the listener " + typeName + " has no field '" + field + "'");
          continue;
        }
        try {
          (*set)(*probe, value);
        } catch (const std::exception& e) {
          Log::Error(at + ": the field " + typeName + "." + field + " is left out: " + e.what());
          continue;
        }
        // The raw JSON value is kept, not the probe, which is dropped at the end of this entry.
        // Only values the setter took on the probe get here.
        spec.fields[field] = value;
      }
    }
    state.listeners.push_back(std::move(spec));
  });
}

// A transition put aside until the states of its layer are known. `doc` points into the layer's
// JSON, which must stay alive and unchanged until ParseTransition has read it.
struct PendingTransition {
  const json* doc;
  std::string where;
};

// Reads the layer without resolving its transitions, since they may name any of its states; they
// go to `transitions` with the place used in messages. Every state entry either adds exactly one
// state or throws, which keeps layer.states parallel to the JSON list. FromDocument relies on that
// for the speed parameters.
GraphLayer ParseLayer(const json& doc, const std::string& where, std::vector<PendingTransition>& transitions) {
  if (!doc.is_object()) throw std::invalid_argument(where + " is not an object");
  GraphLayer layer;
  layer.name = Text(doc, "name", where, true);
  std::string named = where + " '" + layer.name + "'";
  layer.weight = Number(doc, "weight", named, 1);
  // `at` is taken by value because it is rewritten below, so that later messages name the state
  // instead of its number.
  EachObject(doc, "states", named, "state", [&](const json& s, std::string at) {
    GraphState state;
    state.name = Text(s, "name", at, true);
    at = named + ": state '" + state.name + "'";
    // The slot falls back to the state's name. A slot given as an empty text passes here and gets
    // the same fallback in Create.
    state.slot = s.contains("slot") ? Text(s, "slot", at, true) : state.name;
    state.speed = Number(s, "speed", at, 1);
    if (s.contains("clip") && !s["clip"].is_null()) {
      try {
        state.clip = Assets::FromField<const Clip>(s["clip"]);
      } catch (const std::exception& e) {
        // The state is kept without a clip, so transitions to it still resolve.
        Log::Error(at + " plays no clip: " + e.what());
      }
    }
    ParseListeners(s, state, at);
    layer.states.push_back(std::move(state));
  });
  if (layer.states.empty()) throw std::invalid_argument(named + " has no states");
  std::string defaultState = Text(doc, "defaultState", named, false);
  // Absent and empty mean the same: the layer keeps the default state it was constructed with, and
  // Create checks that index.
  if (!defaultState.empty()) {
    layer.defaultState = layer.FindState(defaultState);
    if (layer.defaultState < 0) {
      throw std::invalid_argument(named + ": the default state '" + defaultState + "' is not a state of the layer");
    }
  }
  for (const json& t : List(doc, "transitions", named)) {
    transitions.push_back({&t, named + ": transition " + std::to_string(transitions.size())});
  }
  return layer;
}

GraphTransition ParseTransition(const json& doc, const std::string& where, const GraphLayer& layer,
                                const StateGraph::Parts& parts, const std::map<std::string, int>& parameters) {
  if (!doc.is_object()) throw std::invalid_argument(where + " is not an object");
  GraphTransition t;
  // Only a literal true counts. With any other value the transition is an ordinary one and must
  // have a \"from\".
  bool any = doc.contains("any") && doc["any"].is_boolean() && doc["any"].get<bool>();
  std::string from = Text(doc, "from", where, !any);
  // A transition has one kind of source: \"any\" together with a named state is refused instead of
  // one of them winning.
  if (any && !from.empty()) throw std::invalid_argument(where + " is from any state and from '" + from + "'");
  if (!any) {
    t.from = layer.FindState(from);
    if (t.from < 0) throw std::invalid_argument(where + " is from the unknown state '" + from + "'");
  }
  std::string to = Text(doc, "to", where, true);
  t.to = layer.FindState(to);
  if (t.to < 0) throw std::invalid_argument(where + " goes to the unknown state '" + to + "'");
  std::string named = where + " (" + (any ? std::string("any state") : from) + " -> " + to + ")";
  t.duration = Number(doc, "duration", named, 0);
  if (t.duration < 0) throw std::invalid_argument(named + ": the duration is negative");
  // Null counts as no exit time. That differs from 0, which is stored as an exit time of its own.
  if (doc.contains("exitTime") && !doc["exitTime"].is_null()) {
    t.exitTime = Number(doc, "exitTime", named, 0);
    if (*t.exitTime < 0) throw std::invalid_argument(named + ": the exit time is negative");
  }
  EachObject(doc, "conditions", named, "condition", [&](const json& c, const std::string& at) {
    std::string name = Text(c, "parameter", at, true);
    auto it = parameters.find(name);
    if (it == parameters.end()) throw std::invalid_argument(at + " names the unknown parameter '" + name + "'");
    TransitionCondition condition;
    condition.parameter = it->second;
    ParameterType type = parts.parameters[static_cast<size_t>(it->second)].type;
    // The default mode suits bools and triggers. A condition on a float or int has to name its
    // mode, as \"true\" fails the check below.
    const std::string mode = c.contains("mode") ? Text(c, "mode", at, true) : "true";
    condition.mode = ParseMode(mode, at);
    bool boolish = type == ParameterType::Bool || type == ParameterType::Trigger;
    bool truthMode = condition.mode == ConditionMode::True || condition.mode == ConditionMode::False;
    // Truth modes go with bools and triggers, comparisons with numbers. A bool tested with
    // \"greater\" has boolish true and truthMode false, so it is refused; a float with \"greater\"
    // has both false and passes. A trigger can be tested for \"true\" only.
    if (boolish != truthMode || (type == ParameterType::Trigger && condition.mode == ConditionMode::False)) {
      throw std::invalid_argument(at + ": the " + ParameterTypeName(type) + " '" + name +
                                  "' cannot be tested with the mode '" + mode + "'");
    }
    // A number needs something to be compared with, so \"value\" is required here. For a bool or
    // trigger it is not read at all.
    if (!boolish) {
      if (!c.contains("value")) throw std::invalid_argument(at + " has no \"value\"");
      condition.value = Number(c, "value", at, 0);
    }
    t.conditions.push_back(condition);
  });
  return t;
}

}  // namespace

const char* ParameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Bool: return "bool";
    case ParameterType::Trigger: return "trigger";
  }
  // Reached only for a value outside the enumerators, for instance one made by a cast.
  return "?";
}

// CRC-32 of the name's bytes, so case matters and the result is the same in every run. The cast
// through uint32_t keeps the 32 bits where uLong is wider, and hashes with the top bit set come
// out negative: \"123456789\" gives 0xCBF43926, which is -873187034 as an int. A negative hash is
// thus valid, unlike a negative index.
int StateGraph::Hash(std::string_view name) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
  return static_cast<int>(static_cast<uint32_t>(crc));
}

// Returns the first match. While a document is being read, duplicates are not ruled out yet, but
// Create refuses such a layer afterwards.
int GraphLayer::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Compares the hash of the bare state name, not that of the full path with the layer's name in
// front.
int GraphLayer::FindStateByHash(int hash) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].nameHash == hash) return static_cast<int>(i);
  }
  return -1;
}

// Create keeps the graph's own names apart by hash, but a name the graph lacks can still share a
// hash with one it has. The text comparison turns that case into -1.
int StateGraph::FindParameter(std::string_view name) const {
  int index = FindParameterByHash(Hash(name));
  return index >= 0 && parts_.parameters[static_cast<size_t>(index)].name == name ? index : -1;
}

int StateGraph::FindParameterByHash(int hash) const {
  auto it = parameterByHash_.find(hash);
  return it == parameterByHash_.end() ? -1 : it->second;
}

int StateGraph::FindLayer(std::string_view name) const {
  for (size_t i = 0; i < parts_.layers.size(); ++i) {
    if (parts_.layers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Expects parts that Create has been through: the hashes must be filled in and distinct, or
// parameters would overwrite each other in the map.
StateGraph::StateGraph(Parts parts) : parts_(std::move(parts)) {
  for (size_t i = 0; i < parts_.parameters.size(); ++i) {
    parameterByHash_[parts_.parameters[i].hash] = static_cast<int>(i);
  }
}

// Takes the parts by value because it completes them, filling in hashes and empty slots as it
// checks. Nothing is built until all checks have passed.
std::shared_ptr<const StateGraph> StateGraph::Create(Parts parts) {
  const std::string what = GraphName(parts.name);
  // Every name that is looked up by hash must hash apart from the others of its kind.
  auto unique = [&](std::map<int, std::string>& seen, const std::string& text, const std::string& kind) {
    int hash = Hash(text);
    auto [it, added] = seen.emplace(hash, text);
    if (added) return hash;
    // Two failures share one hash: the same text is a duplicate, while different texts collide by
    // chance and one of them has to be renamed.
    if (it->second == text) throw std::invalid_argument(what + ": the " + kind + " '" + text + "' is listed twice");
    throw std::invalid_argument(what + ": the " + kind + "s '" + it->second + "' and '" + text + "' have the same hash");
  };
  std::map<int, std::string> parameterHashes, layerHashes, pathHashes;
  for (GraphParameter& p : parts.parameters) {
    if (p.name.empty()) throw std::invalid_argument(what + ": a parameter has no name");
    p.hash = unique(parameterHashes, p.name, "parameter");
  }
  if (parts.layers.empty()) throw std::invalid_argument(what + " has no layers");
  for (GraphLayer& layer : parts.layers) {
    if (layer.name.empty()) throw std::invalid_argument(what + ": a layer has no name");
    layer.nameHash = unique(layerHashes, layer.name, "layer");
    std::string where = what + ": layer '" + layer.name + "'";
    if (!std::isfinite(layer.weight)) throw std::invalid_argument(where + ": the weight is not finite");
    if (layer.states.empty()) throw std::invalid_argument(where + " has no states");
    // State names need to be distinct within their layer only, so this map is made anew for each
    // layer. The path hashes span the whole graph: \"Base.Idle\" and \"Upper.Idle\" can stand side
    // by side. Since the path is plain text, state \"B.C\" in layer \"A\" and state \"C\" in layer
    // \"A.B\" both give \"A.B.C\" and are refused.
    std::map<int, std::string> stateHashes;
    for (GraphState& s : layer.states) {
      if (s.name.empty()) throw std::invalid_argument(where + ": a state has no name");
      s.nameHash = unique(stateHashes, s.name, "state");
      s.fullPathHash = unique(pathHashes, layer.name + "." + s.name, "state path");
      if (s.slot.empty()) s.slot = s.name;
      if (!std::isfinite(s.speed)) throw std::invalid_argument(where + ": the speed of '" + s.name + "' is not finite");
      // A negative index means no speed parameter. The range is tested before the type, which
      // would otherwise be read past the end of the list.
      if (s.speedParameter >= 0 &&
          (static_cast<size_t>(s.speedParameter) >= parts.parameters.size() ||
           parts.parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float)) {
        throw std::invalid_argument(where + ": the speed parameter of '" + s.name + "' is not a float parameter");
      }
    }
    auto count = static_cast<int>(layer.states.size());
    // States are referred to by index from here on, so the default state and both ends of each
    // transition must lie in 0 to count - 1.
    if (layer.defaultState < 0 || layer.defaultState >= count) {
      throw std::invalid_argument(where + ": the default state is not a state of the layer");
    }
    for (const GraphTransition& t : layer.transitions) {
      // The source may also be kAnyState, which is why its lower bound differs from that of the
      // target.
      if (t.to < 0 || t.to >= count || t.from < GraphTransition::kAnyState || t.from >= count) {
        throw std::invalid_argument(where + ": a transition names a state the layer does not have");
      }
      for (const TransitionCondition& c : t.conditions) {
        if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= parts.parameters.size()) {
          throw std::invalid_argument(where + ": a condition names a parameter the graph does not have");
        }
      }
    }
  }
  // The graph is handed out as const, so the hashes and the map built from them stay in step with
  // the names.
  return std::shared_ptr<const StateGraph>(new StateGraph(std::move(parts)));
}

// Names are resolved to indexes along the way; the checks on the finished whole are left to
// Create.
std::shared_ptr<const StateGraph> StateGraph::FromDocument(const json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("a state graph document is a JSON object");
  Parts parts;
  parts.name = Text(doc, "name", "the state graph", false);
  const std::string what = GraphName(parts.name);
  std::map<std::string, int> parameters;
  const json& parameterList = List(doc, "parameters", what);
  for (size_t i = 0; i < parameterList.size(); ++i) {
    parts.parameters.push_back(ParseParameter(parameterList[i], what + ": parameter " + std::to_string(i)));
    // Create would find the duplicate too, but conditions are resolved through this map before
    // that, and a name must stand for one index by then.
    if (!parameters.emplace(parts.parameters.back().name, static_cast<int>(i)).second) {
      throw std::invalid_argument(what + ": the parameter '" + parts.parameters.back().name + "' is listed twice");
    }
  }
  const json& layerList = List(doc, "layers", what);
  for (size_t i = 0; i < layerList.size(); ++i) {
    // The list is made per layer, so the transition numbers in messages start at 0 in each one.
    std::vector<PendingTransition> transitions;
    const json& layerDoc = layerList[i];
    GraphLayer layer = ParseLayer(layerDoc, what + ": layer " + std::to_string(i), transitions);
    // `parts` already holds every parameter here, which ParseTransition needs to compare a
    // condition's mode with the parameter's type.
    for (const PendingTransition& t : transitions) {
      layer.transitions.push_back(ParseTransition(*t.doc, t.where, layer, parts, parameters));
    }
    // Speed parameters, now that the parameters are known.
    const json& states = layerDoc["states"];
    // \"states\" is known to exist, since ParseLayer throws for a layer without states, and entry
    // s of the list is layer.states[s]. An empty name counts as no speed parameter.
    for (size_t s = 0; s < states.size(); ++s) {
      std::string name = Text(states[s], "speedParameter", what + ": state '" + layer.states[s].name + "'", false);
      if (name.empty()) continue;
      auto it = parameters.find(name);
      if (it == parameters.end()) {
        throw std::invalid_argument(what + ": state '" + layer.states[s].name + "' names the unknown speed parameter '" +
                                    name + "'");
      }
      layer.states[s].speedParameter = it->second;
    }
    parts.layers.push_back(std::move(layer));
  }
  return Create(std::move(parts));
}

// The comma expression exists for its side effect: initialising the constant registers the
// document kind, and the constant itself is just true.
[[maybe_unused]] static const bool kStateGraphKind = (Assets::RegisterDocumentKind<const StateGraph>(
                                                          "state graph",
                                                          [](const nlohmann::json& doc) {
                                                            return StateGraph::FromDocument(doc);
                                                          }),
                                                      true);

}  // namespace engine
