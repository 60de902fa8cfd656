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
//
// Routines started with StartCoroutine stop when the object becomes inactive in the hierarchy
// or the component is destroyed. Disabling the component alone leaves them running.

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;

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

  // String messages: a handler for a method name, with or without the string argument.
  using MessageHandler = std::function<void(const std::optional<std::string>&)>;
  void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);
  void RegisterMessage(std::string method, std::function<void()> handler);
  void RegisterMessageRaw(std::string method, MessageHandler handler);
  // Runs the handler for `method`; false when this component has none.
  bool ReceiveMessage(const std::string& method, const std::optional<std::string>& argument);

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
  std::vector<RoutineHandle> routines_;
  std::vector<std::pair<std::string, MessageHandler>> messages_;
};

}  // namespace engine
