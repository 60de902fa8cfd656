#pragma once
// Components: behaviour attached to a GameObject, called by the player loop.
//
// Life cycle, as the player loop runs it:
//   Awake        once, when the component first exists on an object active in the hierarchy
//   OnEnable     each time it becomes enabled and active
//   Start        once, before its first Update (in the frame after it was enabled)
//   FixedUpdate  every fixed step of 0.02 s of scaled time (started components)
//   Update, LateUpdate  every frame (started, enabled, active components)
//   OnDisable    each time it stops being enabled and active (also before destruction)
//   OnDestroy    once, when it is destroyed (only if it was awoken)
//   OnApplicationPause(bool) when the host pauses or resumes the application
//   OnApplicationFocus(bool) when the application loses focus (before the pause notice) or
//                regains it (after the resume notice)
//   OnApplicationQuit when the host quits the module, before everything is destroyed
//   OnTransformChildrenChanged  after a child was attached to its object, detached from it or
//                destroyed (on every component of the object, enabled or not)
//
// Routines started with StartCoroutine stop when the object becomes inactive in the hierarchy
// or the component is destroyed. Disabling the component alone leaves them running.
//
// The player loop visits a component in FixedUpdate, Update and LateUpdate only when its class
// (or a class between it and Component) overrides that function: a component that does no
// per-frame work costs nothing per frame. The types are told apart when the component is added
// (see ComponentPhasesOf).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;

// The per-frame phases as bits of a set; bit N is the phase at index N of Component::phaseSlots_.
enum ComponentPhase : std::uint8_t {
  kFixedUpdatePhase = 1,
  kUpdatePhase = 2,
  kLateUpdatePhase = 4,
  kAllComponentPhases = 7,
};
inline constexpr int kComponentPhaseCount = 3;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The object's name (components share their object's name).
  const std::string& objectName() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  size_t RunningRoutineCount() const;
  // Routines started by name: a maker registered under a name (a second one replaces the
  // first) builds a fresh routine for each start. StartCoroutine(name) without a maker logs a
  // warning and starts nothing. A maker's captures end with the call, so a maker hands what
  // the routine needs over as arguments: [this] { return Banners(); }.
  void RegisterRoutine(std::string name, std::function<Routine()> maker);
  RoutineHandle StartCoroutine(std::string_view name);
  bool HasRoutine(std::string_view name) const;

  // String messages: a handler for a method name, with or without the string argument.
  using MessageHandler = std::function<void(const std::optional<std::string>&)>;
  void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);
  void RegisterMessage(std::string method, std::function<void()> handler);
  void RegisterMessageRaw(std::string method, MessageHandler handler);
  // The methods that have a handler, in the order they were first registered.
  std::vector<std::string> MessageNames() const;
  // Runs the handler for `method`; false when this component has none.
  bool ReceiveMessage(const std::string& method, const std::optional<std::string>& argument);
  // Messages whose argument is a scene object (none allowed), with handlers of their own.
  using ObjectMessageHandler = std::function<void(GameObject*)>;
  void RegisterObjectMessage(std::string method, ObjectMessageHandler handler);
  bool ReceiveObjectMessage(const std::string& method, GameObject* argument);

  // Delayed calls of a registered message handler (RegisterMessage, no argument) by method
  // name, on scaled game time: once after `seconds`, or first after `seconds` and then every
  // `period` (a period of 0 or less: every frame). They run after Update, whether the
  // component is enabled or not, and never once it is destroyed. A method without a handler
  // is logged when its call is due.
  void Invoke(std::string method, double seconds);
  void InvokeRepeating(std::string method, double seconds, double period);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  // The player loop's step for every component's due calls.
  static void RunInvokes();

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTransformChildrenChanged() {}

 private:
  friend class GameObject;
  friend class World;
  friend class PlayerLoop;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  size_t loopIndex_ = static_cast<size_t>(-1);
  std::uint8_t phases_ = kAllComponentPhases;  // the phases the player loop visits it in
  std::array<size_t, kComponentPhaseCount> phaseSlots_{};  // its place in each phase's list
  std::vector<RoutineHandle> routines_;
  std::vector<std::pair<std::string, std::function<Routine()>>> routineMakers_;
  std::vector<std::pair<std::string, MessageHandler>> messages_;
  std::vector<std::pair<std::string, ObjectMessageHandler>> objectMessages_;
};

namespace detail {
// A phase function named in T is Component's own when no class from Component down to T
// declares it: then the member pointer's class is Component. Whatever cannot be told apart
// (an overload set, an override that is not public) counts as overridden.
template <class T>
concept InheritsFixedUpdate =
    requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; };
template <class T>
concept InheritsUpdate =
    requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; };
template <class T>
concept InheritsLateUpdate =
    requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; };
}  // namespace detail

// The phases a component whose class is exactly T does work in.
template <class T>
  requires std::is_base_of_v<Component, T>
constexpr std::uint8_t ComponentPhasesOf() {
  return static_cast<std::uint8_t>((detail::InheritsFixedUpdate<T> ? 0 : kFixedUpdatePhase) |
                                   (detail::InheritsUpdate<T> ? 0 : kUpdatePhase) |
                                   (detail::InheritsLateUpdate<T> ? 0 : kLateUpdatePhase));
}

}  // namespace engine
