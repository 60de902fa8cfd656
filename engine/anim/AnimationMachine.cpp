/*
 * Plays a graph of animation states in layers on a game object. Once per frame, after the update
 * stage, `AdvanceAll` steps the enabled machines; `Advance` moves each layer's clock, queues the
 * clip events passed, ends a fade or takes a transition, and blends the pose. Listener calls and
 * events are gathered during that walk and made after the pose is written, because they may change
 * or destroy the machine. `SetGraph` must come first, since parameters, layers and listeners are
 * stored by the graph's indices. `Play`, `CrossFade` and the parameter setters change state that
 * the next step picks up.
 */
#include "engine/anim/AnimationMachine.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/PoseBlender.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Normalised times closer than this to a point count as having reached it, so that frame
// times that add up to a point with rounding errors reach it in the frame they should.
constexpr double kReach = 1e-6;
// At most this many loops of one clip are walked for events in one step.
constexpr double kMaxLoopsPerStep = 1000;

// The machines that play; one the world holds past the process's end (no quit) leaves
// through StaticRegistry::Get, which is null then.
struct PlayingMachines {
  std::vector<Ref<AnimationMachine>> list;
};
std::vector<Ref<AnimationMachine>>& Machines() { return StaticRegistry<PlayingMachines>::Get()->list; }
// Also drops entries whose machine is already gone, so the list does not gather dead references.
void Leave(const AnimationMachine* machine) {
  if (PlayingMachines* playing = StaticRegistry<PlayingMachines>::Get()) {
    std::erase_if(playing->list, [machine](const Ref<AnimationMachine>& m) { return !m || m.get() == machine; });
  }
}

// The static flag makes the connection once, however many machines are enabled; a second one would
// advance them twice a frame.
void EnsureDriven() {
  static bool driven = false;
  if (driven) return;
  driven = true;
  PlayerLoop::stage(PlayerLoop::Stage::AfterUpdate).Connect([] { AnimationMachine::AdvanceAll(Time::deltaTime()); }).Release();
}

// Whether a normalised time moving from `from` to `to` reached e + k for an integer k >= 0;
// `inclusive` counts a point at `from` itself (a state that has just been entered there).
bool ReachedLoopPoint(double from, double to, double e, bool inclusive) {
  // Forward: k is the first loop whose point lies past `from`. From 0.9 to 1.3 with e = 0.2,
  // floor(0.7) + 1 gives k = 1, and 1.2 is within 1.3, so it is reached. Without `inclusive` the
  // tolerance is added to `from`, so a point counted slightly early in one step is not counted
  // again in the next.
  if (to >= from) {
    double low = inclusive ? from - kReach : from + kReach;
    double k = std::max(0.0, inclusive ? std::ceil(low - e) : std::floor(low - e) + 1);
    return e + k <= to + kReach;
  }
  // Backward: k is the last loop whose point lies before `from`. From 1.3 to 1.1 with e = 0.2, k =
  // 1 and the point 1.2 is reached; a negative k means the time before the first loop, which has
  // no points.
  double high = inclusive ? from + kReach : from - kReach;
  double k = inclusive ? std::floor(high - e) : std::ceil(high - e) - 1;
  return k >= 0 && e + k >= to - kReach;
}

// Whether playback moving from `from` to `to` passes the point `at` (seconds).
bool Passes(double from, double to, double at, bool inclusive) {
  // The span leaves out its start and includes its end, so steps 0 to 0.5 and 0.5 to 1 fire an
  // event at 0.5 once, in the first. `inclusive` adds the start for a state just entered, which no
  // earlier step covered.
  if (to >= from) return (inclusive ? at >= from : at > from) && at <= to;
  return (inclusive ? at <= from : at < from) && at >= to;
}

}  // namespace

// ---- internal records ----------------------------------------------------------------------

struct AnimationMachine::Playing {
  int state = -1;
  std::shared_ptr<const Clip> clip;  // the slot's clip when the state was entered
  double time = 0;                   // seconds since the entry point's start, unwrapped
  double prevTime = 0;               // at the step before
  bool fromEntry = true;             // the next span of events includes its start
  // Number of this entry, taken from a counter of the machine. It tells two visits to the same
  // state apart, so replaying a state counts as leaving and entering it.
  uint64_t entry = 0;

  bool valid() const { return state >= 0; }
  // A missing or empty clip counts as one second long, so dividing by the length to get a
  // normalised time is always defined.
  double length() const { return clip && clip->length() > 0 ? clip->length() : 1.0; }
  bool loop() const { return clip && clip->loop(); }
  // The clip's own time for sampling: wrapped on a looping clip, held at the ends otherwise.
  float ClipTime() const {
    if (!clip || !(clip->length() > 0)) return 0;
    double l = clip->length();
    if (clip->loop()) {
      // `fmod` keeps the sign of the time, so backward play needs the correction: with a length of
      // 2, time 5 samples at 1 and time -0.5 samples at 1.5.
      double t = std::fmod(time, l);
      return static_cast<float>(t < 0 ? t + l : t);
    }
    return static_cast<float>(std::clamp(time, 0.0, l));
  }
};

struct AnimationMachine::Layer {
  Playing current;
  Playing next;  // valid during a cross-fade
  // Greater than zero whenever `next` is valid, which the blend in `Advance` relies on when it
  // divides by it.
  double fadeDuration = 0;
  double fadeElapsed = 0;
  float weight = 1;
  bool placed = false;  // Play put the current state at a time: the next step does not advance
  // Entries of states with listeners that heard enter and not yet exit, with their last info.
  struct Heard {
    int state;
    uint64_t entry;
    StateInfo info;
  };
  std::vector<Heard> heard;
  // Has an entry for every state of the layer, empty ones included, so a state's index can be used
  // directly.
  std::vector<std::vector<std::shared_ptr<StateListener>>> listeners;  // by state
};

// One listener call to make after the step. It owns a share of the listener and a copy of the
// info, so both outlive a change of graph made by an earlier call.
struct AnimationMachine::Notice {
  enum class Kind { Enter, Update, Exit };
  std::shared_ptr<StateListener> listener;
  Kind kind;
  StateInfo info;
  int layer;
};

// Holds the clip itself, not just its name, so the event stays readable if the state, override or
// graph changes before delivery.
struct AnimationMachine::PendingEvent {
  std::shared_ptr<const Clip> clip;
  size_t index;
};

// ---- overrides ---------------------------------------------------------------------------

void ClipOverrides::Set(const std::string& slot, std::shared_ptr<const Clip> clip) {
  // Setting null removes the override, so the next entry into a state with this slot falls back to
  // the graph's own clip.
  if (!clip) {
    clips_.erase(slot);
    return;
  }
  clips_[slot] = std::move(clip);
}

std::shared_ptr<const Clip> ClipOverrides::Get(std::string_view slot) const {
  auto it = clips_.find(slot);
  return it == clips_.end() ? nullptr : it->second;
}

// ---- life cycle ----------------------------------------------------------------------------

AnimationMachine::AnimationMachine() = default;

AnimationMachine::~AnimationMachine() { Leave(this); }

void AnimationMachine::OnEnable() {
  EnsureDriven();
  // The first enable keeps what `SetGraph` or `Play` has already set up; later ones return the
  // layers to their default states. Parameter values and layer weights survive both.
  if (everEnabled_) Restart();
  everEnabled_ = true;
  auto& list = Machines();
  // A machine listed twice would be advanced twice per frame.
  if (std::find(list.begin(), list.end(), Ref<AnimationMachine>(this)) == list.end()) list.emplace_back(this);
}

void AnimationMachine::OnDisable() { Leave(this); }

// Discards everything indexed by the old graph before building from the new one. A null graph
// leaves the machine without layers, and calls that need a graph then warn and do nothing.
void AnimationMachine::SetGraph(std::shared_ptr<const StateGraph> graph) {
  graph_ = std::move(graph);
  parameters_.clear();
  layers_.clear();
  pendingEvents_.clear();
  // Warnings are given once per key, and the keys name things of the old graph, so the new graph
  // starts with none given.
  warned_.clear();
  if (pose_) pose_->Reset();
  if (!graph_) return;
  // `parameters_` runs parallel to the graph's parameter list: one index serves for the value here
  // and for the name and type there.
  for (const GraphParameter& p : graph_->parameters()) {
    parameters_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  }
  for (size_t l = 0; l < graph_->layers().size(); ++l) {
    const GraphLayer& g = graph_->layers()[l];
    Layer& layer = layers_.emplace_back();
    layer.weight = std::clamp(g.weight, 0.0f, 1.0f);
    for (const GraphState& s : g.states) {
      auto& list = layer.listeners.emplace_back();
      for (const ListenerSpec& spec : s.listeners) {
        std::shared_ptr<StateListener> listener = spec.type->make();
        for (auto& [field, value] : spec.fields.items()) {
          // A field that throws is logged and passed over; the listener is still added and its
          // other fields are still set.
          try {
            (*spec.type->FindField(field))(*listener, value);
          } catch (const std::exception& e) {
            Log::Error("AnimationMachine on '" + objectName() + "': the listener " + spec.type->name + " of '" +
                       g.name + "." + s.name + "' keeps its own " + field + ": " + e.what());
          }
        }
        list.push_back(std::move(listener));
      }
    }
    layer.current = Enter(static_cast<int>(l), g.defaultState, 0);
  }
}

// Returns each layer to its default state but leaves `heard` alone: the new entry numbers no
// longer match it, so the next step sends the exit calls for the states that were cut off.
void AnimationMachine::Restart() {
  if (!graph_) return;
  pendingEvents_.clear();
  for (size_t l = 0; l < layers_.size(); ++l) {
    Layer& layer = layers_[l];
    layer.current = Enter(static_cast<int>(l), graph_->layers()[l].defaultState, 0);
    layer.next = {};
    layer.fadeDuration = layer.fadeElapsed = 0;
    layer.placed = false;
  }
}

bool AnimationMachine::Inert() const {
  if (graph_) return false;
  Warn("graph", "AnimationMachine on '" + objectName() + "' has no state graph; it stays still");
  return true;
}

// Logs a message once per key, so a mistake repeated every frame does not flood the log. The key
// decides what counts as the same mistake.
void AnimationMachine::Warn(const std::string& key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(message);
}

// ---- parameters ----------------------------------------------------------------------------

namespace {
// Stands in for the name in warnings when the caller gave a hash: 42 becomes "#42".
std::string HashLabel(int hash) {
  std::string label = std::to_string(hash);
  label.insert(label.begin(), '#');
  return label;
}
}  // namespace

int AnimationMachine::ParameterIndex(std::string_view name) const { return graph_ ? graph_->FindParameter(name) : -1; }
int AnimationMachine::ParameterIndexByHash(int hash) const { return graph_ ? graph_->FindParameterByHash(hash) : -1; }

// The parameter at `index` when it is of the kind `type` (reading a trigger as a bool is
// allowed with `action` "read"); nullptr, with a warning, otherwise.
const GraphParameter* AnimationMachine::Parameter(int index, ParameterType type, std::string_view name,
                                                  const char* action) const {
  // Comes before the index test because without a graph each lookup yields -1, and the warning
  // should name the missing graph rather than a missing parameter.
  if (Inert()) return nullptr;
  auto who = [&] { return "AnimationMachine on '" + objectName() + "'"; };
  if (index < 0) {
    Warn(std::string(name), who() + ": the state graph has no parameter '" + std::string(name) + "' to " + action);
    return nullptr;
  }
  const GraphParameter& p = graph_->parameters()[static_cast<size_t>(index)];
  // `GetBool` may look at a trigger, but `SetBool` may not change one; that takes `SetTrigger` or
  // `ResetTrigger`.
  bool readsTrigger = type == ParameterType::Bool && p.type == ParameterType::Trigger && std::string_view(action) == "read";
  if (p.type != type && !readsTrigger) {
    // The key includes the wanted type, so using one parameter wrongly as a float and as an int
    // warns once for each.
    Warn(std::string(name) + "/" + ParameterTypeName(type),
         who() + ": the parameter '" + p.name + "' is a " + ParameterTypeName(p.type) + ", not a " +
             ParameterTypeName(type) + "; it is not " + (std::string_view(action) == "read" ? "read" : "changed"));
    return nullptr;
  }
  return &p;
}

// Defines the setter and getter of one type, each by name and by hash. A failed lookup leaves the
// stored values unchanged on a set and returns 0 or false on a get; `Parameter` has then issued
// the warning.
#define TREVIK_MACHINE_PARAMETER(Setter, Getter, T, member, TYPE)                                    \
  void AnimationMachine::Setter(std::string_view name, T value) {                                     \
    int i = ParameterIndex(name);                                                                     \
    if (Parameter(i, ParameterType::TYPE, name, "set")) parameters_[static_cast<size_t>(i)].member = value; \
  }                                                                                                   \
  void AnimationMachine::Setter(int hash, T value) {                                                  \
    int i = ParameterIndexByHash(hash);                                                               \
    if (Parameter(i, ParameterType::TYPE, HashLabel(hash), "set")) parameters_[static_cast<size_t>(i)].member = value; \
  }                                                                                                   \
  T AnimationMachine::Getter(std::string_view name) const {                                           \
    int i = ParameterIndex(name);                                                                     \
    return Parameter(i, ParameterType::TYPE, name, "read") ? parameters_[static_cast<size_t>(i)].member : T{}; \
  }                                                                                                   \
  T AnimationMachine::Getter(int hash) const {                                                        \
    int i = ParameterIndexByHash(hash);                                                               \
    return Parameter(i, ParameterType::TYPE, HashLabel(hash), "read") ? parameters_[static_cast<size_t>(i)].member : T{}; \
  }

TREVIK_MACHINE_PARAMETER(SetFloat, GetFloat, float, f, Float)
TREVIK_MACHINE_PARAMETER(SetInteger, GetInteger, int, i, Int)
TREVIK_MACHINE_PARAMETER(SetBool, GetBool, bool, b, Bool)
#undef TREVIK_MACHINE_PARAMETER

void AnimationMachine::SetTrigger(std::string_view name) { SetTriggerAt(ParameterIndex(name), name, true); }
// The string from `HashLabel` is a temporary that lives until the call returns, so the view passed
// along stays valid.
void AnimationMachine::SetTrigger(int hash) { SetTriggerAt(ParameterIndexByHash(hash), HashLabel(hash), true); }
void AnimationMachine::ResetTrigger(std::string_view name) { SetTriggerAt(ParameterIndex(name), name, false); }
void AnimationMachine::ResetTrigger(int hash) { SetTriggerAt(ParameterIndexByHash(hash), HashLabel(hash), false); }

void AnimationMachine::SetTriggerAt(int index, std::string_view name, bool set) {
  // A set trigger stays set over any number of steps until a transition that has it as a condition
  // is taken or it is reset.
  if (Parameter(index, ParameterType::Trigger, name, set ? "set" : "reset")) parameters_[static_cast<size_t>(index)].b = set;
}

// ---- states and layers ---------------------------------------------------------------------

AnimationMachine::Playing AnimationMachine::Enter(int layer, int state, double normalizedTime) {
  const GraphState& s = graph_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  Playing p;
  p.state = state;
  // The override is looked up at entry only, so changing it does not touch a state that is already
  // playing.
  p.clip = overrides_.Get(s.slot);
  if (!p.clip) p.clip = s.clip;
  // Both times start equal, so the first span is a single point: 0.5 on a clip of 2 seconds starts
  // at 1 second with nothing passed before it.
  p.time = p.prevTime = normalizedTime * p.length();
  p.fromEntry = true;
  p.entry = nextEntry_++;
  return p;
}

// Product of the state's speed, its optional float parameter and the machine's speed: 2 × 0.5 × 1
// plays at normal speed. A negative result plays backward.
double AnimationMachine::EffectiveSpeed(int layer, const Playing& p) const {
  const GraphState& s = graph_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
  double multiplier = s.speedParameter >= 0 ? parameters_[static_cast<size_t>(s.speedParameter)].f : 1.0;
  double effective = static_cast<double>(s.speed) * multiplier * speed;
  return std::isfinite(effective) ? effective : 0.0;  // a speed that is no number stands still
}

StateInfo AnimationMachine::Info(int layer, const Playing& p) const {
  StateInfo info;
  if (!graph_ || !p.valid()) return info;
  const GraphState& s = graph_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)];
  info.name = s.name;
  info.nameHash = s.nameHash;
  info.fullPathHash = s.fullPathHash;
  info.length = static_cast<float>(p.length());
  // Not wrapped: a looping clip of 2 seconds at time 5 reports 2.5, that is, two full loops and a
  // half.
  info.normalizedTime = static_cast<float>(p.time / p.length());
  info.speed = static_cast<float>(EffectiveSpeed(layer, p));
  info.loop = p.loop();
  return info;
}

int AnimationMachine::ResolveLayer(std::string_view state, int layer, int* stateIndex) const {
  auto who = [&] { return "AnimationMachine on '" + objectName() + "'"; };
  const auto& layers = graph_->layers();
  // Layer -1 searches the layers in graph order, and the first one that has the state wins.
  if (layer == -1) {
    for (size_t l = 0; l < layers.size(); ++l) {
      if ((*stateIndex = layers[l].FindState(state)) >= 0) return static_cast<int>(l);
    }
    Log::Warning(who() + ": no layer has the state '" + std::string(state) + "'");
    return -1;
  }
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
    Log::Warning(who() + ": there is no layer " + std::to_string(layer));
    return -1;
  }
  *stateIndex = layers[static_cast<size_t>(layer)].FindState(state);
  if (*stateIndex < 0) {
    Log::Warning(who() + ": the layer '" + layers[static_cast<size_t>(layer)].name + "' has no state '" +
                 std::string(state) + "'");
    return -1;
  }
  return layer;
}

// Switches at once, dropping a fade in progress. Naming the state that is already playing restarts
// it, because it gets a new entry number.
void AnimationMachine::Play(std::string_view state, int layer, float normalizedTime) {
  if (Inert()) return;
  int s = -1;
  int l = ResolveLayer(state, layer, &s);
  if (l < 0) return;
  Layer& run = layers_[static_cast<size_t>(l)];
  run.next = {};
  run.fadeDuration = run.fadeElapsed = 0;
  run.current = Enter(l, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
  // Makes the next step show exactly the requested time instead of that time plus one frame.
  run.placed = true;
}

void AnimationMachine::CrossFade(std::string_view state, float seconds, int layer) {
  // Written as a negation so that NaN, like zero and negative durations, also becomes an immediate
  // `Play`.
  if (!(seconds > 0)) {
    Play(state, layer, 0);
    return;
  }
  if (Inert()) return;
  int s = -1;
  int l = ResolveLayer(state, layer, &s);
  if (l < 0) return;
  Layer& run = layers_[static_cast<size_t>(l)];
  // A layer holds two states at most. If A is fading to B when C is asked for, B becomes current
  // at full weight, A is dropped, and the new fade runs from B to C.
  if (run.next.valid()) run.current = std::move(run.next);
  run.next = Enter(l, s, 0);
  run.fadeDuration = seconds;
  run.fadeElapsed = 0;
  run.placed = false;
}

int AnimationMachine::layerCount() const { return static_cast<int>(layers_.size()); }

int AnimationMachine::GetLayerIndex(std::string_view name) const { return graph_ ? graph_->FindLayer(name) : -1; }

std::string AnimationMachine::GetLayerName(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return graph_->layers()[static_cast<size_t>(layer)].name;
}

float AnimationMachine::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[static_cast<size_t>(layer)].weight;
}

void AnimationMachine::SetLayerWeight(int layer, float weight) {
  // NaN must be refused here because `clamp` would let it through. The weight of layer 0 is
  // stored, but `Advance` blends that layer at full weight regardless.
  if (layer < 0 || layer >= layerCount() || std::isnan(weight)) return;
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

StateInfo AnimationMachine::GetCurrentStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

StateInfo AnimationMachine::GetNextStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool AnimationMachine::IsInTransition(int layer) const {
  if (layer < 0 || layer >= layerCount()) return false;
  return layers_[static_cast<size_t>(layer)].next.valid();
}

// ---- the step --------------------------------------------------------------------------------

bool AnimationMachine::TransitionHolds(const GraphLayer& /*layer*/, const GraphTransition& t, const Playing& current,
                                       bool inclusive) const {
  // All conditions must hold; an empty list holds at once and leaves the decision to the exit
  // time.
  for (const TransitionCondition& c : t.conditions) {
    const ParameterValue& v = parameters_[static_cast<size_t>(c.parameter)];
    const ParameterType type = graph_->parameters()[static_cast<size_t>(c.parameter)].type;
    double value = type == ParameterType::Int ? static_cast<double>(v.i) : static_cast<double>(v.f);
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::True: holds = v.b; break;
      case ConditionMode::False: holds = !v.b; break;
      case ConditionMode::Greater: holds = value > c.value; break;
      case ConditionMode::Less: holds = value < c.value; break;
      case ConditionMode::Equal: holds = value == c.value; break;
      case ConditionMode::NotEqual: holds = value != c.value; break;
    }
    if (!holds) return false;
  }
  if (!t.exitTime) return true;
  double e = *t.exitTime;
  double from = current.prevTime / current.length();
  double to = current.time / current.length();
  // On a looping clip an exit time below 1 comes round in each loop: with 0.9, conditions that
  // turn true at 1.2 wait until 1.9. Other exit times are compared with the total time and stay
  // reached once passed.
  if (current.loop() && e < 1) return ReachedLoopPoint(from, to, e, inclusive);
  return to + kReach >= e;
}

// Queues the events between `prevTime` and `time` in the order they are played, so backward play
// walks loops and events from last to first.
void AnimationMachine::NoteEvents(const Playing& p, bool inclusive) {
  if (!p.clip || p.clip->events().empty()) return;
  const auto& events = p.clip->events();
  const double from = p.prevTime, to = p.time;
  const bool forward = to >= from;
  auto note = [&](size_t i, double at) {
    if (Passes(from, to, at, inclusive)) pendingEvents_.push_back({p.clip, i});
  };
  const double length = p.clip->length();
  if (!p.clip->loop() || !(length > 0)) {
    if (forward) {
      for (size_t i = 0; i < events.size(); ++i) note(i, events[i].time);
    } else {
      for (size_t i = events.size(); i-- > 0;) note(i, events[i].time);
    }
    return;
  }
  // Loop n plays the clip from n × length on; loops before the first (n < 0) are never played.
  double first = std::floor(std::min(from, to) / length) - 1;
  double last = std::floor(std::max(from, to) / length);
  // On a huge jump only the highest-numbered loops are walked: from 0 to 5000 on a clip of 1
  // second, `first` becomes 4000.
  first = std::max({first, 0.0, last - kMaxLoopsPerStep});
  // Counted in whole loops from the first: past 2^53 loops a double stepped by one stands still.
  const auto loops = static_cast<int>(std::clamp(last - first, 0.0, kMaxLoopsPerStep)) + 1;
  // With a length of 2 and an event at 0.5, a step from 1.8 to 2.7 tests 0.5 in loop 0 and 2.5 in
  // loop 1; only 2.5 lies in the span.
  if (forward) {
    for (int k = 0; k < loops; ++k) {
      const double n = first + k;
      for (size_t i = 0; i < events.size(); ++i) note(i, n * length + events[i].time);
    }
  } else {
    for (int k = loops; k-- > 0;) {
      const double n = first + k;
      for (size_t i = events.size(); i-- > 0;) note(i, n * length + events[i].time);
    }
  }
}

// Compares the entries that listeners have heard of with those now playing and queues the calls:
// exits first, then enters, then updates. A new state thus gets its enter and first update in the
// same step.
void AnimationMachine::Reconcile(int l, std::vector<Notice>& calls) {
  Layer& run = layers_[static_cast<size_t>(l)];
  const Playing* active[2] = {&run.current, run.next.valid() ? &run.next : nullptr};
  auto listenersOf = [&](int state) -> const std::vector<std::shared_ptr<StateListener>>& {
    return run.listeners[static_cast<size_t>(state)];
  };
  auto isActive = [&](const Layer::Heard& h) {
    for (const Playing* p : active) {
      if (p && p->state == h.state && p->entry == h.entry) return true;
    }
    return false;
  };
  for (auto it = run.heard.begin(); it != run.heard.end();) {
    if (isActive(*it)) {
      ++it;
      continue;
    }
    // The state is no longer in the layer, so the exit call carries the info saved at its last
    // update.
    for (const auto& listener : listenersOf(it->state)) calls.push_back({listener, Notice::Kind::Exit, it->info, l});
    it = run.heard.erase(it);
  }
  for (const Playing* p : active) {
    if (!p || listenersOf(p->state).empty()) continue;
    bool heard = std::any_of(run.heard.begin(), run.heard.end(),
                             [&](const Layer::Heard& h) { return h.state == p->state && h.entry == p->entry; });
    if (heard) continue;
    run.heard.push_back({p->state, p->entry, Info(l, *p)});
    for (const auto& listener : listenersOf(p->state)) {
      calls.push_back({listener, Notice::Kind::Enter, run.heard.back().info, l});
    }
  }
  for (const Playing* p : active) {
    if (!p || listenersOf(p->state).empty()) continue;
    for (Layer::Heard& h : run.heard) {
      if (h.state != p->state || h.entry != p->entry) continue;
      h.info = Info(l, *p);
      for (const auto& listener : listenersOf(p->state)) calls.push_back({listener, Notice::Kind::Update, h.info, l});
    }
  }
}

void AnimationMachine::Advance(double delta) {
  if (Inert()) return;
  if (!pose_) pose_ = std::make_unique<detail::PoseBlender>(gameObject(), "AnimationMachine on '" + objectName() + "'");
  // Fades follow the machine's speed but not the states' own: at speed 2 a fade of 0.5 seconds
  // takes 0.25. A negative speed holds the fade still instead of undoing it.
  const double fadeDelta = std::max(0.0, delta * speed);
  std::vector<Notice> calls;
  pose_->BeginFrame();
  const auto& graphLayers = graph_->layers();
  for (size_t li = 0; li < layers_.size(); ++li) {
    const int l = static_cast<int>(li);
    Layer& run = layers_[li];
    const GraphLayer& g = graphLayers[li];

    // 1. Time.
    const bool inclusive = run.current.fromEntry;
    // Done even when the step does not advance, so the span shrinks to the placed point and
    // nothing before it fires.
    run.current.prevTime = run.current.time;
    if (run.placed) {
      run.placed = false;
    } else {
      run.current.time += delta * EffectiveSpeed(l, run.current);
      if (run.next.valid()) {
        run.next.prevTime = run.next.time;
        run.next.time += delta * EffectiveSpeed(l, run.next);
        run.fadeElapsed += fadeDelta;
      }
    }
    // Must precede the end of the fade below, or the last events of the outgoing state would be
    // lost.
    NoteEvents(run.current, inclusive);
    run.current.fromEntry = false;
    if (run.next.valid()) {
      NoteEvents(run.next, run.next.fromEntry);
      run.next.fromEntry = false;
    }

    // 2. The end of a cross-fade, or a transition.
    if (run.next.valid()) {
      // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1, yet
      // must end a fade of 1 second. Transitions are not examined during a fade, nor in the step
      // that ends it.
      if (run.fadeElapsed + 1e-9 >= run.fadeDuration) {
        run.current = std::move(run.next);
        run.next = {};
        run.fadeDuration = run.fadeElapsed = 0;
      }
    } else {
      for (const GraphTransition& t : g.transitions) {
        // A transition from any state is passed over when its target is already playing, otherwise
        // it could restart that state every step. The first transition in graph order that holds
        // is taken.
        if (t.from == GraphTransition::kAnyState ? t.to == run.current.state : t.from != run.current.state) continue;
        if (!TransitionHolds(g, t, run.current, inclusive)) continue;
        // Only the triggers of the transition taken are used up; others stay set for later steps.
        for (const TransitionCondition& c : t.conditions) {
          if (graph_->parameters()[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger) {
            parameters_[static_cast<size_t>(c.parameter)].b = false;
          }
        }
        Playing entered = Enter(l, t.to, 0);
        // Fires events at the very start of the new state in this step; clearing the flag
        // afterwards keeps the next step from firing them again.
        NoteEvents(entered, true);
        entered.fromEntry = false;
        if (t.duration > 0) {
          run.next = std::move(entered);
          run.fadeDuration = t.duration;
          run.fadeElapsed = 0;
        } else {
          run.current = std::move(entered);
        }
        break;
      }
    }

    // 3. The pose.
    float weight = li == 0 ? 1.0f : run.weight;
    // A layer of weight zero adds nothing to the pose, but its time, events, transitions and
    // listeners still run.
    if (weight > 0) {
      pose_->BeginLayer();
      // The two weights sum to 1: a quarter of the way through the fade, the old state counts 0.75
      // and the new one 0.25.
      float fade = run.next.valid() ? static_cast<float>(std::clamp(run.fadeElapsed / run.fadeDuration, 0.0, 1.0)) : 0.0f;
      pose_->Add(run.current.clip, run.current.ClipTime(), 1 - fade);
      if (run.next.valid()) pose_->Add(run.next.clip, run.next.ClipTime(), fade);
      pose_->EndLayer(weight);
    }
    Reconcile(l, calls);
  }
  pose_->Write();

  // Listeners and events may change the machine, or destroy it.
  Ref<AnimationMachine> self(this);
  // Taken out of the member so that a handler which steps the machine or sets another graph cannot
  // alter the list being walked.
  std::vector<PendingEvent> events;
  events.swap(pendingEvents_);
  for (Notice& n : calls) {
    switch (n.kind) {
      case Notice::Kind::Enter: n.listener->OnStateEnter(*this, n.info, n.layer); break;
      case Notice::Kind::Update: n.listener->OnStateUpdate(*this, n.info, n.layer); break;
      case Notice::Kind::Exit: n.listener->OnStateExit(*this, n.info, n.layer); break;
    }
    // The machine may have been destroyed by the listener, so no member may be touched after this;
    // the locals remain valid.
    if (!self) return;
  }
  for (const PendingEvent& e : events) {
    // Disabling the machine in a listener or handler also drops the events that remain.
    if (!self || !isActiveAndEnabled()) return;
    const ClipEvent& event = e.clip->events()[e.index];
    Deliver(e.clip->name(), event.method, event.Argument());
  }
  // Skipped if a handler left new events queued, since swapping would discard them.
  if (self && pendingEvents_.empty()) {
    events.clear();
    events.swap(pendingEvents_);  // keeps the storage for the next step
  }
}

bool AnimationMachine::Deliver(const std::string& clipName, const std::string& method,
                               const std::optional<std::string>& argument) {
  GameObject* go = gameObject();
  if (!go) return false;
  if (go->CallMessageHandlers(method, argument)) return true;
  const std::string who = "AnimationMachine on '" + objectName() + "'";
  // An empty clip name marks an event sent through `FireEvent`; it gets its own warning key, apart
  // from those of clip events.
  if (clipName.empty()) {
    Warn("event//" + method, who + ": the event " + method + " has no receiver");
  } else {
    Warn("event/" + clipName + "/" + method,
         who + ": the event " + method + " of the clip '" + clipName + "' has no receiver");
  }
  return false;
}

bool AnimationMachine::FireEvent(const std::string& method, const std::optional<std::string>& argument) {
  return Deliver({}, method, argument);
}

void AnimationMachine::Step(double seconds) {
  if (isActiveAndEnabled() && !IsDestroyPending()) Advance(seconds);
}

void AnimationMachine::AdvanceAll(double deltaSeconds) {
  // Works on a copy because handlers may enable, disable or destroy machines, which edits the
  // list. One disabled meanwhile is skipped by the test below; one newly enabled starts with the
  // next frame.
  std::vector<Ref<AnimationMachine>> machines = Machines();
  for (const Ref<AnimationMachine>& ref : machines) {
    AnimationMachine* m = ref.get();
    if (m && m->isActiveAndEnabled() && !m->IsDestroyPending()) m->Advance(deltaSeconds);
  }
  std::erase_if(Machines(), [](const Ref<AnimationMachine>& m) { return !m; });
}

}  // namespace engine

// The graph is assigned through `SetGraph`, so loading it also builds the layers and listeners,
// while `speed` is a plain field read at each step.
TREVIK_REGISTER_COMPONENT(
    engine::AnimationMachine, "AnimationMachine",
    .Reference<std::shared_ptr<const engine::StateGraph>>(
        "graph",
        [](engine::AnimationMachine& m, std::shared_ptr<const engine::StateGraph> graph) { m.SetGraph(std::move(graph)); },
        [](const engine::AnimationMachine& m) { return m.graph(); })
    .Field("speed", &engine::AnimationMachine::speed));
