#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;

Component::~Component() {
  StopAllCoroutines();
  World::UnregisterComponent(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::objectName() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World::RunsChanged(this);
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    World::ComponentBecameActive(this);
  } else if (enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  std::erase_if(routines_, [](const RoutineHandle& h) { return h.IsFinished(); });
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + objectName() +
               "' is inactive!");
    return {};
  }
  RoutineHandle handle = std::move(routine).Start();
  if (handle.IsRunning()) routines_.push_back(handle);
  return handle;
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  handle.Stop();
  std::erase(routines_, handle);
}

void Component::StopAllCoroutines() {
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& h : list) h.Stop();
}

size_t Component::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& h : routines_) n += h.IsRunning() ? 1 : 0;
  return n;
}

void Component::RegisterMessage(std::string method,
                                std::function<void(const std::string&)> handler) {
  RegisterMessageRaw(std::move(method),
                     [h = std::move(handler)](const std::optional<std::string>& arg) {
                       h(arg ? *arg : std::string());
                     });
}

void Component::RegisterMessage(std::string method, std::function<void()> handler) {
  RegisterMessageRaw(std::move(method),
                     [h = std::move(handler)](const std::optional<std::string>&) { h(); });
}

void Component::RegisterMessageRaw(std::string method, MessageHandler handler) {
  for (auto& [name, h] : messages_) {
    if (name == method) {
      h = std::move(handler);
      return;
    }
  }
  messages_.emplace_back(std::move(method), std::move(handler));
}

bool Component::ReceiveMessage(const std::string& method,
                               const std::optional<std::string>& argument) {
  for (auto& [name, h] : messages_) {
    if (name == method) {
      auto handler = h;  // the handler may re-register itself
      handler(argument);
      return true;
    }
  }
  return false;
}

void Component::RegisterObjectMessage(std::string method, ObjectMessageHandler handler) {
  for (auto& [name, h] : objectMessages_) {
    if (name == method) {
      h = std::move(handler);
      return;
    }
  }
  objectMessages_.emplace_back(std::move(method), std::move(handler));
}

bool Component::ReceiveObjectMessage(const std::string& method, GameObject* argument) {
  for (auto& [name, h] : objectMessages_) {
    if (name == method) {
      auto handler = h;  // the handler may re-register itself
      handler(argument);
      return true;
    }
  }
  return false;
}

}  // namespace engine
