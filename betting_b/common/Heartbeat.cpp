/*
 * Gates the toolkit's timers behind a flag that RemoveAll sets, Add obeys and only setReleased can
 * clear.
 */
#include "betting_b/common/Heartbeat.h"

namespace betting_b {

void Heartbeat::Add(const engine::ui::HandlerKey& key, float interval, int repeat, std::function<void()> callback) {
  if (released_) return;
  timers_.Add(key, interval, repeat, std::move(callback));
}

void Heartbeat::RemoveAll() {
  timers_.RemoveAll();
  released_ = true;
}

}  // namespace betting_b
