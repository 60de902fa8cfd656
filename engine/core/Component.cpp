/*
 * Implements a component's enabled state, coroutines, named messages and delayed calls. Handlers
 * and routine makers are lists kept per component and searched by name, while the delayed calls of
 * all components wait in one shared list. RunInvokes takes the due calls from that list and
 * delivers them through ReceiveMessage, so a method passed to Invoke needs a string message
 * handler by the time it is due. Destruction removes the component from the shared list and the
 * world and stops its routines.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct PendingInvoke {
  // Only compared, to find a component's own entries; calls go through `alive`.
  Component* target;
  Ref<Component> alive;
  std::string method;
  // A point on the Time::time() clock, not a delay.
  double due;
  double period;  // below 0: once
};
// The calls that wait. A component the world holds past the process's end (no quit) cancels
// its own through StaticRegistry::Get, which is null then.
struct PendingInvokes {
  std::vector<PendingInvoke> list;
};
std::vector<PendingInvoke>& Invokes() { return StaticRegistry<PendingInvokes>::Get()->list; }

}  // namespace

Component::Component() = default;

Component::~Component() {
  // Entries are matched by address, so none may stay behind for a later component placed at the
  // same address.
  CancelInvoke();
  StopAllCoroutines();
  World::UnregisterComponent(this);
}

// Needs an attached component: unlike objectName, it does not check for a null object.
Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::objectName() const {
  // The name is returned by reference, so the empty one has to outlive the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Reported for every real change, also while the object is inactive or Awake has not run; the
  // callbacks below are skipped in those cases.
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
  // Finished handles are dropped here, so the list does not grow with every routine ever started.
  std::erase_if(routines_, [](const RoutineHandle& h) { return h.IsFinished(); });
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + objectName() +
               "' is inactive!");
    return {};
  }
  RoutineHandle handle = std::move(routine).Start();
  // A routine that already finished inside Start is not kept.
  if (handle.IsRunning()) routines_.push_back(handle);
  return handle;
}

void Component::RegisterRoutine(std::string name, std::function<Routine()> maker) {
  for (auto& [n, m] : routineMakers_) {
    if (n == name) {
      m = std::move(maker);
      return;
    }
  }
  routineMakers_.emplace_back(std::move(name), std::move(maker));
}

bool Component::HasRoutine(std::string_view name) const {
  for (const auto& [n, m] : routineMakers_) {
    if (n == name) return true;
  }
  return false;
}

RoutineHandle Component::StartCoroutine(std::string_view name) {
  for (const auto& [n, m] : routineMakers_) {
    if (n == name) {
      auto maker = m;  // the routine may register makers while it starts
      // The maker runs before the other overload checks that the object is active, so it is called
      // even when the start is then refused.
      return StartCoroutine(maker());
    }
  }
  Log::Warning("StartCoroutine: '" + objectName() + "' has no routine named '" + std::string(name) + "'");
  return {};
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  handle.Stop();
  std::erase(routines_, handle);
}

void Component::StopAllCoroutines() {
  // The list is moved out first, so that code run by a stopping routine can change routines_
  // without disturbing this loop.
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& h : list) h.Stop();
}

size_t Component::RunningRoutineCount() const {
  size_t n = 0;
  // Each handle is asked, since finished ones stay listed until the next StartCoroutine or a stop.
  for (auto& h : routines_) n += h.IsRunning() ? 1 : 0;
  return n;
}

void Component::RegisterMessage(std::string method,
                                std::function<void(const std::string&)> handler) {
  RegisterMessageRaw(std::move(method),
                     [h = std::move(handler)](const std::optional<std::string>& arg) {
                       // A message sent without an argument reaches this kind of handler as an
                       // empty string.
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
      // Replacing in place keeps the position of the first registration, which MessageNames
      // reports.
      h = std::move(handler);
      return;
    }
  }
  messages_.emplace_back(std::move(method), std::move(handler));
}

std::vector<std::string> Component::MessageNames() const {
  std::vector<std::string> names;
  names.reserve(messages_.size());
  for (const auto& entry : messages_) names.push_back(entry.first);
  return names;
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

// Looks only at the object handlers, so one method name can have a string handler and an object
// handler side by side.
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

void Component::Invoke(std::string method, double seconds) {
  // The period of -1 marks a single call. Calls are not merged: invoking a method twice queues
  // two.
  Invokes().push_back({this, Ref<Component>(this), std::move(method), Time::time() + seconds, -1});
}

void Component::InvokeRepeating(std::string method, double seconds, double period) {
  // Zero or negative periods become 0, because a negative one would mean a single call.
  Invokes().push_back({this, Ref<Component>(this), std::move(method), Time::time() + seconds, period > 0 ? period : 0});
}

void Component::CancelInvoke(std::string_view method) {
  std::erase_if(Invokes(), [&](const PendingInvoke& p) { return p.target == this && p.method == method; });
}

void Component::CancelInvoke() {
  if (PendingInvokes* pending = StaticRegistry<PendingInvokes>::Get()) {
    std::erase_if(pending->list, [&](const PendingInvoke& p) { return p.target == this; });
  }
}

// False inside the handler of a single call, which has left the list by then, unless it was queued
// again; a repeating call still counts.
bool Component::IsInvoking(std::string_view method) const {
  for (const auto& p : Invokes()) {
    if (p.target == this && p.method == method) return true;
  }
  return false;
}

// Works in two passes: the first edits the list without running any handler, so its iterator stays
// valid; the second runs the handlers from a copy.
void Component::RunInvokes() {
  auto& list = Invokes();
  if (list.empty()) return;
  const double now = Time::time();
  // The calls due now, as they stand: a call may add or cancel others.
  std::vector<std::pair<Ref<Component>, std::string>> due;
  for (auto it = list.begin(); it != list.end();) {
    if (!it->alive || it->alive->IsDestroyPending()) {
      it = list.erase(it);
      continue;
    }
    // The tolerance absorbs rounding: a call due at 0.1 + 0.2, slightly above 0.3, still runs when
    // the clock reads 0.3.
    if (it->due <= now + 1e-9) {
      due.emplace_back(it->alive, it->method);
      if (it->period < 0) {
        it = list.erase(it);
        continue;
      }
      // Counting from the due time keeps the rhythm: due 1.0, period 0.5, run at 1.02, the next is
      // 1.5 and not 1.52.
      it->due = it->period > 0 ? it->due + it->period : now;
      // With the same call run at 3.2, 1.5 is already past, so the next is 3.7: one call instead
      // of five. A period of 0 leaves it due at the next pass.
      if (it->due <= now) it->due = now + it->period;  // a long frame does not call it again and again
    }
    ++it;
  }
  for (auto& [target, method] : due) {
    Component* c = target.get();
    // An earlier call in this pass may have destroyed the target.
    if (!c || c->IsDestroyPending()) continue;
    try {
      if (!c->ReceiveMessage(method, std::nullopt)) {
        Log::Warning("Invoke: '" + c->objectName() + "' has no handler for '" + method + "'");
      }
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  }
}

}  // namespace engine
