#pragma once
// The frame timer of a family-A game: callbacks after an interval in seconds of real
// (unscaled) time, repeated a number of times (0 or less: for ever), driven once per frame.
//
//   heartbeat.Add(1.0f, -1, this, &PhaseModel::update);          // every second
//   heartbeat.Add(2.0f, 1, {this, "hide"}, [this](const std::any&) { HidUI(); });
//   heartbeat.Remove(HandlerKey::Method(this, &PhaseModel::update));
//
// A callback is known by its key (the same method of the same object, or a given key).
// Adding a callback that is there already only replaces its interval, repeat count and
// parameter; an active one also restarts its count at 0. A new callback becomes active at the
// end of the current frame's update, so it first counts in the next frame. Each frame an
// active entry adds the frame time; once it reaches the interval the interval is taken off
// (a rest above 0.03 s is dropped), a positive repeat count goes down by one (the entry goes
// after its last call), and the callback runs. An interval shorter than a frame fires once
// per frame.
//
// RemoveAll (the game's release) removes every entry, pending ones too, and sets the released
// flag: until Start clears it, adding does nothing and the frame update runs nothing;
// removing still works. Main thread only.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Handlers.h"

namespace qel::betting_a {

class Heartbeat {
 public:
  using HandlerKey = engine::ui::HandlerKey;
  using Callback = std::function<void(const std::any& param)>;

  Heartbeat();
  ~Heartbeat();
  Heartbeat(const Heartbeat&) = delete;
  Heartbeat& operator=(const Heartbeat&) = delete;

  void Add(float interval, int repeat, const HandlerKey& key, Callback callback, std::any param = {});
  template <class Owner>
  void Add(float interval, int repeat, Owner* owner, void (Owner::*method)(const std::any&), std::any param = {}) {
    Add(interval, repeat, HandlerKey::Method(owner, method),
        [owner, method](const std::any& p) { (owner->*method)(p); }, std::move(param));
  }
  // Once, in the next frame.
  void CallLater(const HandlerKey& key, Callback callback, std::any param = {}) {
    Add(0.001f, 1, key, std::move(callback), std::move(param));
  }
  // Every frame.
  void AddUpdate(const HandlerKey& key, Callback callback, std::any param = {}) {
    Add(0.001f, 0, key, std::move(callback), std::move(param));
  }
  template <class Owner>
  void AddUpdate(Owner* owner, void (Owner::*method)(const std::any&), std::any param = {}) {
    Add(0.001f, 0, owner, method, std::move(param));
  }
  bool Exists(const HandlerKey& key) const;
  void Remove(const HandlerKey& key);
  template <class Owner, class Fn>
  void Remove(Owner* owner, Fn method) {
    Remove(HandlerKey::Method(owner, method));
  }
  void RemoveAll();

  // The start of a run of the game clears the released flag.
  void Start() { isDisposeEd_ = false; }
  bool isDisposeEd() const { return isDisposeEd_; }

  // Active and pending entries.
  size_t count() const;

  // One frame of `dt` seconds (the player loop calls it with the unscaled frame time).
  void Update(float dt);

 private:
  struct Entry {
    HandlerKey key;
    float interval = 0;
    int repeat = 0;
    Callback callback;
    std::any param;
    float elapsed = 0;
    bool deleted = false;
  };
  std::shared_ptr<Entry>* FindIn(std::vector<std::shared_ptr<Entry>>& list, const HandlerKey& key);

  std::vector<std::shared_ptr<Entry>> items_;
  std::vector<std::shared_ptr<Entry>> toAdd_;
  bool isDisposeEd_ = false;
  engine::Connection frame_;
};

}  // namespace qel::betting_a
