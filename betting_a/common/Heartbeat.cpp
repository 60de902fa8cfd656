/*
 * Runs timed callbacks from two lists of shared entries, the active and the pending. Update walks
 * a copy of the active list, then sweeps out entries marked deleted, and last moves the pending
 * ones in. Callbacks can therefore call Add and Remove freely: neither changes the length of the
 * active list.
 */
#include "betting_a/common/Heartbeat.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"

namespace qel::betting_a {

Heartbeat::Heartbeat() {
  frame_ = engine::PlayerLoop::stage(engine::PlayerLoop::Stage::AfterUpdate).Connect([this] {
    Update(static_cast<float>(engine::Time::unscaledDeltaTime()));
  });
}

Heartbeat::~Heartbeat() = default;

std::shared_ptr<Heartbeat::Entry>* Heartbeat::FindIn(std::vector<std::shared_ptr<Entry>>& list,
                                                     const HandlerKey& key) {
  for (auto& e : list) {
    // A deleted entry no longer matches, so a key removed and added again within one frame gets a
    // new entry.
    if (!e->deleted && e->key == key) return &e;
  }
  return nullptr;
}

void Heartbeat::Add(float interval, int repeat, const HandlerKey& key, Callback callback, std::any param) {
  if (isDisposeEd_ || !callback) return;
  if (auto* active = FindIn(items_, key)) {
    (*active)->interval = interval;
    (*active)->repeat = repeat;
    (*active)->callback = std::move(callback);
    (*active)->param = std::move(param);
    (*active)->elapsed = 0;
    return;
  }
  // A pending entry has not counted yet, so there is no elapsed time to reset.
  if (auto* pending = FindIn(toAdd_, key)) {
    (*pending)->interval = interval;
    (*pending)->repeat = repeat;
    (*pending)->callback = std::move(callback);
    (*pending)->param = std::move(param);
    return;
  }
  auto e = std::make_shared<Entry>();
  e->key = key;
  e->interval = interval;
  e->repeat = repeat;
  e->callback = std::move(callback);
  e->param = std::move(param);
  toAdd_.push_back(std::move(e));
}

bool Heartbeat::Exists(const HandlerKey& key) const {
  auto& self = const_cast<Heartbeat&>(*this);
  return self.FindIn(self.items_, key) || self.FindIn(self.toAdd_, key);
}

void Heartbeat::Remove(const HandlerKey& key) {
  std::erase_if(toAdd_, [&](const std::shared_ptr<Entry>& e) { return e->key == key; });
  for (auto& e : items_) {
    if (e->key == key) e->deleted = true;
  }
}

void Heartbeat::RemoveAll() {
  isDisposeEd_ = true;
  // The marks matter when a callback calls RemoveAll and then Start: the flag is clear again, but
  // the rest of Update's copy is still skipped.
  for (auto& e : items_) e->deleted = true;
  items_.clear();
  toAdd_.clear();
}

size_t Heartbeat::count() const {
  size_t n = toAdd_.size();
  for (auto& e : items_) n += e->deleted ? 0 : 1;
  return n;
}

void Heartbeat::Update(float dt) {
  if (isDisposeEd_) return;
  auto list = items_;
  for (auto& e : list) {
    if (e->deleted) continue;
    e->elapsed += dt;
    if (e->elapsed < e->interval) continue;
    e->elapsed -= e->interval;  // no catch-up: the rest is kept only within 0.03 s
    // With an interval of 1 s, 1.02 s elapsed carries 0.02 s over, while 1.05 s leaves 0.05 s and
    // restarts at 0.
    if (e->elapsed < 0 || e->elapsed > 0.03f) e->elapsed = 0;
    if (e->repeat > 0) {
      --e->repeat;
      // Marked before the last call, so a callback that adds its own key again starts a new entry
      // instead of reviving this one.
      if (e->repeat == 0) e->deleted = true;
    }
    // The callback may add, remove or release; it runs with its own copies.
    Callback callback = e->callback;
    std::any param = e->param;
    try {
      callback(param);
    } catch (...) {
      // A callback that throws is logged and never called again, and the other entries still run.
      e->deleted = true;
      engine::Log::Exception(std::current_exception());
    }
    if (isDisposeEd_) return;
  }
  std::erase_if(items_, [](const std::shared_ptr<Entry>& e) { return e->deleted; });
  // Moved in after the loop, so an entry added by a callback gets no time from this frame.
  for (auto& e : toAdd_) items_.push_back(std::move(e));
  toAdd_.clear();
}

}  // namespace qel::betting_a
