/*
 * Keeps two tables of subscription lists keyed by event name, one permanent and one once-only, and
 * both share the same helpers for adding, removing and delivering. Delivery works on the live
 * lists, so callbacks may subscribe or unsubscribe while an emit is running.
 */
#include "ludo/toolkit/EventManager.h"

#include <map>

namespace Tessaro::TrevikGame {
namespace {

using Table = std::map<std::string, std::vector<EventManager::Subscription>, std::less<>>;

// Built on first call, so it is ready even for a subscription made during static initialisation.
Table& events() {
  static Table table;
  return table;
}
Table& onceEvents() {
  static Table table;
  return table;
}

void Append(Table& table, std::string_view name, EventCallback callback, const void* target) {
  auto it = table.find(name);
  if (it == table.end()) it = table.emplace(std::string(name), std::vector<EventManager::Subscription>()).first;
  it->second.push_back({std::move(callback), target});
}

void RemoveFirst(Table& table, std::string_view name, const EventCallback& callback, const void* target) {
  auto it = table.find(name);
  if (it == table.end()) return;
  auto& list = it->second;
  for (auto sub = list.begin(); sub != list.end(); ++sub) {
    if (sub->target == target && sub->callback && callback) {
      list.erase(sub);
      break;
    }
  }
  // An emptied list goes with its key, so a name stays in the table only while it has
  // subscriptions.
  if (list.empty()) table.erase(it);
}

// Calls the subscriptions of name in order, finding the list again at every step: callbacks
// may change it (or the whole table).
void Deliver(Table& table, std::string_view name, const EventArgs& args) {
  // An index rather than an iterator, because an append inside a callback may reallocate the list.
  for (std::size_t i = 0;; ++i) {
    auto it = table.find(name);
    if (it == table.end() || i >= it->second.size()) return;
    // The copy shares ownership of the target, which keeps it alive while it runs even if the
    // callback removes its own subscription.
    EventCallback callback = it->second[i].callback;
    if (callback) callback(args);
  }
}

}  // namespace

void EventManager::on(std::string_view name, EventCallback callback, const void* target) {
  Append(events(), name, std::move(callback), target);
}

void EventManager::once(std::string_view name, EventCallback callback, const void* target) {
  Append(onceEvents(), name, std::move(callback), target);
}

void EventManager::off(std::string_view name, const EventCallback& callback, const void* target) {
  RemoveFirst(events(), name, callback, target);
  RemoveFirst(onceEvents(), name, callback, target);
}

void EventManager::emit(std::string_view name, const EventArgs& args) {
  if (events().contains(name)) Deliver(events(), name, args);
  // Tested after the permanent delivery, so a once-only subscription made there is still served by
  // this emit.
  if (onceEvents().contains(name)) {
    Deliver(onceEvents(), name, args);
    // Looked up afresh, since a callback may already have removed the name.
    if (auto it = onceEvents().find(name); it != onceEvents().end()) onceEvents().erase(it);
  }
}

void EventManager::remove(std::string_view name) {
  if (auto it = events().find(name); it != events().end()) events().erase(it);
  if (auto it = onceEvents().find(name); it != onceEvents().end()) onceEvents().erase(it);
}

void EventManager::removeAll() {
  events().clear();
  onceEvents().clear();
}

}  // namespace Tessaro::TrevikGame
