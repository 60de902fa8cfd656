#pragma once
// The horse race's own frame-timer scheduler (`Heartbeat.inst`, held in the game's context):
// the UI toolkit's timer kind, driven by the stage's frame step, with a released flag. The
// tear-down's RemoveAll drops every timer and sets the flag; while it is set, adding a timer
// does nothing, so nothing runs until the next start-up clears it.
//
//   Heartbeat& beat = qel::horse::Context().heartbeat();
//   beat.Add({this, "hold"}, 2.0f, 1, [this] { showVersions(); });
//   beat.Remove({this, "hold"});
//
// Main thread only.

#include <functional>

#include "engine/ui/Timers.h"

namespace betting_b {

class Heartbeat {
 public:
  // `repeat` 0: for ever. Ignored while released.
  void Add(const engine::ui::HandlerKey& key, float interval, int repeat, std::function<void()> callback);
  bool Exists(const engine::ui::HandlerKey& key) const { return timers_.Exists(key); }
  void Remove(const engine::ui::HandlerKey& key) { timers_.Remove(key); }
  // Removes every timer and sets the released flag.
  void RemoveAll();

  bool released() const { return released_; }
  void setReleased(bool released) { released_ = released; }
  size_t count() const { return timers_.count(); }

 private:
  engine::ui::Timers timers_;
  bool released_ = false;
};

}  // namespace betting_b
