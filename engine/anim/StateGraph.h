#pragma once
// State graphs: what an animation machine runs. Immutable once made; shared as assets
// (Assets.h kind "state graph") by every machine that runs them.
//
// A graph document (JSON):
//   { "name": "Robot",
//     "parameters": [ { "name": "speed", "type": "float", "default": 0 },
//                     { "name": "keep_fire", "type": "bool" },
//                     { "name": "RandomIdle", "type": "int", "default": 0 },
//                     { "name": "fire", "type": "trigger" } ],
//     "layers": [
//       { "name": "Base", "weight": 1, "defaultState": "Idle",
//         "states": [
//           { "name": "Idle", "clip": { "asset": "robot/idle.clip" } },
//           { "name": "Walk", "slot": "Move", "clip": { ...a clip document... }, "speed": 1.5,
//             "speedParameter": "speed",
//             "listeners": [ { "type": "Footsteps", "fields": { "volume": 0.5 } } ] },
//           { "name": "Fire", "clip": { "asset": "robot/fire.clip" } } ],
//         "transitions": [
//           { "from": "Idle", "to": "Walk", "duration": 0.25,
//             "conditions": [ { "parameter": "speed", "mode": "greater", "value": 0.1 } ] },
//           { "any": true, "to": "Fire", "conditions": [ { "parameter": "fire" } ] },
//           { "from": "Fire", "to": "Idle", "exitTime": 0.9, "duration": 0.1 } ] } ] }
//
// Parameters: "float", "int", "bool" or "trigger", with an optional default (0 / false).
// Layers: a weight (default 1; the first layer always counts fully), a default state (the
// first state when not named) and states. A state plays the clip of its slot: the machine's
// override for the slot (AnimationMachine.h) or else the state's own "clip" (a content key
// {"asset": key} or a clip document); "slot" defaults to the state's name. "speed" (default 1)
// is multiplied by the float parameter "speedParameter" when one is named.
// Transitions: from a state or from any state ("any": true; never to the state it leaves
// from), to a state of the same layer, when every condition holds and, with "exitTime"
// (normalised time), once the state reaches it; "duration" is the cross-fade in seconds
// (default 0). Condition modes: "true" (the default) and "false" for bools and triggers (a
// trigger only "true"), "greater", "less", "equal", "notEqual" for ints and floats, with "value".
//
// Names hash to stable 32-bit values (Hash: the CRC-32 of the text's bytes); a state's full
// path is "Layer.State". A document that does not hold together (an unknown parameter kind, a
// transition to or from an unknown state, two names with one hash, ...) is refused with
// std::invalid_argument naming what is wrong. A state's clip that cannot be had and a listener
// of an unregistered type are logged and left out; the rest of the graph stands.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Clip.h"
#include "engine/anim/StateListener.h"

namespace engine {

enum class ParameterType { Float, Int, Bool, Trigger };
const char* ParameterTypeName(ParameterType type);

struct GraphParameter {
  std::string name;
  int hash = 0;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { True, False, Greater, Less, Equal, NotEqual };

struct TransitionCondition {
  int parameter = 0;  // index into the graph's parameters
  ConditionMode mode = ConditionMode::True;
  float value = 0;
};

struct GraphTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index in the layer, or kAnyState
  int to = 0;
  std::vector<TransitionCondition> conditions;
  std::optional<float> exitTime;
  float duration = 0;
};

struct ListenerSpec {
  const StateListenerTypes::Type* type = nullptr;
  nlohmann::json fields = nlohmann::json::object();  // only the fields the type has
};

struct GraphState {
  std::string name;
  int nameHash = 0;
  int fullPathHash = 0;  // of "Layer.State"
  std::string slot;
  std::shared_ptr<const Clip> clip;
  float speed = 1;
  int speedParameter = -1;  // index of a float parameter, or -1
  std::vector<ListenerSpec> listeners;
};

struct GraphLayer {
  std::string name;
  int nameHash = 0;
  float weight = 1;
  int defaultState = 0;
  std::vector<GraphState> states;
  std::vector<GraphTransition> transitions;  // in the document's order

  // The index of the state of that name (or name hash); -1 when none.
  int FindState(std::string_view name) const;
  int FindStateByHash(int hash) const;
};

class StateGraph {
 public:
  struct Parts {
    std::string name;
    std::vector<GraphParameter> parameters;
    std::vector<GraphLayer> layers;
  };

  // Checks the parts and fills in the hashes; std::invalid_argument when they do not hold
  // together.
  static std::shared_ptr<const StateGraph> Create(Parts parts);
  static std::shared_ptr<const StateGraph> FromDocument(const nlohmann::json& document);

  // The stable 32-bit hash of a name (CRC-32 of its bytes).
  static int Hash(std::string_view name);

  const std::string& name() const { return parts_.name; }
  const std::vector<GraphParameter>& parameters() const { return parts_.parameters; }
  const std::vector<GraphLayer>& layers() const { return parts_.layers; }

  // The index of the parameter of that name (or name hash); -1 when none.
  int FindParameter(std::string_view name) const;
  int FindParameterByHash(int hash) const;
  // The index of the layer of that name; -1 when none.
  int FindLayer(std::string_view name) const;

 private:
  explicit StateGraph(Parts parts);
  Parts parts_;
  std::unordered_map<int, int> parameterByHash_;
};

}  // namespace engine
