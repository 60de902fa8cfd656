#pragma once
// The animation machine: runs a state graph (StateGraph.h) on its object and poses the nodes
// below it with the clips of the states it is in.
//
//   auto* machine = go->AddComponent<engine::AnimationMachine>();
//   machine->SetGraph(engine::Assets::Load<const engine::StateGraph>("robot/robot.graph"));
//   machine->SetFloat("speed", 1);        // conditions are checked at the next step
//   machine->SetTrigger("fire");
//   machine->overrides().Set("HotAnimation", clip);   // from the slot's next entry on
//
// Every enabled machine steps once per frame, in the player loop's AfterUpdate stage, after
// Update and before LateUpdate, which therefore sees (and may override) this frame's pose. A
// step, by scaled frame time × the machine's `speed`, for each layer in order:
//   1. The current state (and, in a cross-fade, the next) advance by delta × the state's speed
//      × its speed parameter × the machine's speed; their clips' events in the time passed
//      are noted (once per loop passed; an entered state's events at its start time count).
//      A state placed by Play does not advance in the step after.
//   2. A cross-fade whose duration has passed ends: the next state becomes the current one.
//      Otherwise, outside a cross-fade, the layer's transitions are checked in the graph's
//      order and the first whose conditions hold (and exit time is reached) is taken: the
//      triggers it tests are cleared, and its target becomes the next state at time 0 (the
//      current one at once for a duration of 0).
//   3. The clips are sampled: the current clip, and in a cross-fade both, weighted linearly
//      by the fade's progress; a layer above the first moves what it binds from the result
//      below towards its own by its weight. Positions, scales and blend-shape weights blend
//      linearly, rotations along the shortest arc. What no clip binds is left alone.
// Then the listeners of every layer hear their notices (StateListener.h), and the events
// noted are delivered: each calls the string-message handlers (Component::RegisterMessage)
// that the object's components registered under the event's method name, with its argument.
//
// A state's time runs in seconds; its normalised time is time / length (growing past 1 on
// looping states), where a state without a clip, or with a clip of length 0, counts as 1 s.
// The cross-fade runs on the same scaled time × machine speed. A machine that is disabled
// does nothing; one that is enabled again (or whose object is activated again) starts every
// layer in its default state at time 0, keeping its parameters. Without a graph the machine
// does nothing and says so once. Templates set "graph" ({"asset": key} or a graph document)
// and "speed"; a live copy takes those two, and starts with the graph's defaults and no
// overrides. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateGraph.h"
#include "engine/core/Component.h"

namespace engine {

namespace detail {
class PoseBlender;
}

// What a layer plays: one of its states, as one entry of it.
struct StateInfo {
  std::string name;  // empty: no state
  int nameHash = 0;
  int fullPathHash = 0;  // of "Layer.State"
  float normalizedTime = 0;
  float length = 0;  // seconds
  float speed = 0;   // state speed × speed parameter × machine speed
  bool loop = false;

  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
  bool empty() const { return name.empty(); }
};

// Clips in place of the graph's own, by slot name. A state takes its slot's clip when it is
// entered; an entry for a slot that no state uses is kept and does nothing.
class ClipOverrides {
 public:
  // A null clip removes the slot's override.
  void Set(const std::string& slot, std::shared_ptr<const Clip> clip);
  std::shared_ptr<const Clip> Get(std::string_view slot) const;
  void Clear() { clips_.clear(); }
  size_t size() const { return clips_.size(); }
  const std::map<std::string, std::shared_ptr<const Clip>, std::less<>>& entries() const { return clips_; }

 private:
  std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
};

class AnimationMachine : public Component {
 public:
  AnimationMachine();
  ~AnimationMachine() override;

  // Runs `graph` from its default states with its parameters' defaults; nullptr stops.
  void SetGraph(std::shared_ptr<const StateGraph> graph);
  const std::shared_ptr<const StateGraph>& graph() const { return graph_; }

  ClipOverrides& overrides() { return overrides_; }
  const ClipOverrides& overrides() const { return overrides_; }
  void SetOverrides(ClipOverrides overrides) { overrides_ = std::move(overrides); }

  // The overall speed of every layer (0 freezes the machine).
  float speed = 1;

  // Parameters by name or by name hash (StateGraph::Hash). An unknown parameter, or one of
  // another kind, changes nothing and is a warning (once per name and machine); reading one
  // gives 0 / false. A trigger also reads as a bool.
  void SetFloat(std::string_view name, float value);
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int hash) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int hash) const;
  // A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(std::string_view name);
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int hash);

  // Puts the layer (-1: the first layer that has the state) in the state at the normalised
  // time, at once; the next step samples it there. Ends a cross-fade of the layer.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  // Starts a cross-fade of `seconds` from what the layer plays now (in a cross-fade: its next
  // state) to the state from time 0; 0 seconds plays it at once.
  void CrossFade(std::string_view state, float seconds, int layer = -1);

  int layerCount() const;
  // The index of the layer of that name; -1 when none.
  int GetLayerIndex(std::string_view name) const;
  std::string GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // limited to 0 .. 1

  // The layer's current state, and its next state during a cross-fade (empty otherwise or for
  // a layer that does not exist).
  StateInfo GetCurrentStateInfo(int layer) const;
  StateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Delivers an event now, as a clip's event would be; false when nothing received it.
  bool FireEvent(const std::string& method, const std::optional<std::string>& argument = std::nullopt);

  // One step of this machine alone, now, by `seconds` (of its own time, before its `speed`),
  // as a step of the player loop would take it; nothing while it is disabled, inactive or
  // being destroyed. Puts machines of one graph out of step with each other.
  void Step(double seconds);
  // One step of every enabled machine (the player loop calls it with the frame's scaled delta).
  static void AdvanceAll(double deltaSeconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Playing;
  struct Layer;
  struct Notice;
  struct PendingEvent;
  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  void Advance(double delta);
  void Restart();
  bool Inert() const;
  const GraphParameter* Parameter(int index, ParameterType type, std::string_view name, const char* action) const;
  int ParameterIndex(std::string_view name) const;
  int ParameterIndexByHash(int hash) const;
  void SetTriggerAt(int index, std::string_view name, bool set);
  void Warn(const std::string& key, const std::string& message) const;
  int ResolveLayer(std::string_view state, int layer, int* stateIndex) const;
  Playing Enter(int layer, int state, double normalizedTime);
  double EffectiveSpeed(int layer, const Playing& p) const;
  StateInfo Info(int layer, const Playing& p) const;
  bool TransitionHolds(const GraphLayer& layer, const GraphTransition& t, const Playing& current, bool inclusive) const;
  void NoteEvents(const Playing& p, bool inclusive);
  void Reconcile(int layer, std::vector<Notice>& calls);
  bool Deliver(const std::string& clipName, const std::string& method, const std::optional<std::string>& argument);

  std::shared_ptr<const StateGraph> graph_;
  ClipOverrides overrides_;
  std::vector<ParameterValue> parameters_;
  std::vector<Layer> layers_;
  std::unique_ptr<detail::PoseBlender> pose_;
  std::vector<PendingEvent> pendingEvents_;
  bool everEnabled_ = false;
  uint64_t nextEntry_ = 1;
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
