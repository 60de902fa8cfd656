#include "engine/ui/Timers.h"

#include <algorithm>
#include <set>

#include "engine/core/StaticRegistry.h"

namespace engine::ui {
namespace {
struct LiveSet {
  std::set<Timers*> set;
};
struct Shared {
  Timers timers;
};
}  // namespace

Timers::Timers() {
  if (LiveSet* live = StaticRegistry<LiveSet>::Get()) live->set.insert(this);
}
Timers::~Timers() {
  if (LiveSet* live = StaticRegistry<LiveSet>::Get()) live->set.erase(this);
}

Timers& Timers::Instance() {
  // Once the end of the process has destroyed the shared timers, what the world still holds then
  // (a pending long press, a panel's refresh, in a process that ends without the module's quit)
  // leaves them from its destructor and finds an empty set instead of freed memory.
  return StaticRegistry<Shared>::Instance().timers;
}

void Timers::Add(const HandlerKey& key, float interval, int repeat, Callback callback, std::any param) {
  Remove(key);
  if (!callback) return;
  auto t = std::make_shared<Timer>();
  t->key = key;
  t->interval = std::max(interval, 0.0f);
  t->repeat = std::max(repeat, 0);
  t->callback = std::move(callback);
  t->param = std::move(param);
  timers_.push_back(std::move(t));
}

void Timers::Add(const HandlerKey& key, float interval, int repeat, std::function<void()> callback) {
  if (!callback) return Remove(key);
  Add(key, interval, repeat, [cb = std::move(callback)](const std::any&) { cb(); });
}

void Timers::CallLater(const HandlerKey& key, std::function<void()> callback) { Add(key, 0, 1, std::move(callback)); }

void Timers::AddUpdate(const HandlerKey& key, std::function<void()> callback) { Add(key, 0, 0, std::move(callback)); }

bool Timers::Exists(const HandlerKey& key) const {
  for (auto& t : timers_) {
    if (!t->removed && t->key == key) return true;
  }
  return false;
}

void Timers::Remove(const HandlerKey& key) {
  for (auto& t : timers_) {
    if (t->key == key) t->removed = true;
  }
  std::erase_if(timers_, [&](const std::shared_ptr<Timer>& t) { return t->key == key; });
}

void Timers::RemoveAll() {
  for (auto& t : timers_) t->removed = true;
  timers_.clear();
}

void Timers::Update(float dt) {
  auto list = timers_;
  for (auto& t : list) {
    if (t->removed) continue;
    if (t->fresh) {
      t->fresh = false;
      if (t->interval > 0) continue;  // begins counting from this step
    } else {
      t->elapsed += dt;
    }
    if (t->elapsed < t->interval) continue;
    t->elapsed = std::min(t->elapsed - t->interval, t->interval);
    const bool last = t->repeat == 1;
    if (t->repeat > 1) --t->repeat;
    if (last) {
      t->removed = true;
      std::erase(timers_, t);
    }
    t->callback(t->param);
  }
}

void Timers::UpdateAll(float dt) {
  LiveSet* registry = StaticRegistry<LiveSet>::Get();
  if (!registry) return;
  std::vector<Timers*> live(registry->set.begin(), registry->set.end());
  for (Timers* t : live) {
    if (registry->set.count(t)) t->Update(dt);
  }
}

}  // namespace engine::ui
