#pragma once
// A small process-wide publish-and-subscribe table for events between components of the Ludo
// game, keyed by event name, with permanent and once-only subscriptions. Separate from the
// director's named events.
//
//   EventManager::on("uinode-resize", [this](const EventArgs& a) { ... }, this);
//   EventManager::emit("uinode-resize", {1.5f, 3});
//   EventManager::off("uinode-resize", callback, this);
//
// emit delivers to the permanent subscriptions in the order they were made, then to the
// once-only ones, which are dropped after their full delivery. Every subscriber gets the same
// argument array. The list is re-read at every step, so a subscription added during delivery is
// delivered in the same emit, and one removed during delivery makes the next one skipped. An
// error raised by a callback reaches the caller of emit; the later subscriptions of that emit
// are not called and a once-only list cut short stays subscribed. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/Callback.h"

namespace Tessaro::TrevikGame {

using EventArgs = std::vector<Boxed>;
using EventCallback = Callback<void(const EventArgs&)>;

class EventManager {
 public:
  struct Subscription {
    EventCallback callback;
    const void* target = nullptr;  // the subscriber's identity; nullptr for none
  };

  static void on(std::string_view name, EventCallback callback, const void* target);
  static void once(std::string_view name, EventCallback callback, const void* target);
  // Removes, in the permanent and then in the once-only subscriptions of name, the earliest one
  // made with that very target (whatever its callback), provided both callbacks are given.
  static void off(std::string_view name, const EventCallback& callback, const void* target);
  static void emit(std::string_view name, const EventArgs& args);
  static void remove(std::string_view name);
  static void removeAll();
};

}  // namespace Tessaro::TrevikGame
