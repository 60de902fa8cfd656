/*
 * Keeps the bindings of each event name in a list and calls them in order on Dispatch. Records are
 * borrowed from the game's ObjectPool by bind and returned by unbind. A name stays in the map only
 * while it has bindings, which keeps has and count in agreement.
 */
#include "betting_a/common/EventCenter.h"

#include "betting_a/common/Game.h"

namespace qel::betting_a {

void EventCenter::bind(const std::string& eventName, const void* thisObj, EventCallBack callBack) {
  auto it = eventDic.find(eventName);
  if (it != eventDic.end()) {
    for (const auto& obj : it->second) {
      // Both owner and handler key must match, so one owner may bind several different handlers to
      // an event.
      if (obj->thisObj == thisObj && obj->handler.key == callBack.key) {
        game_.log().logWarning("EventCenter 重复注册事件, " + eventName);
        return;
      }
    }
  }
  std::unique_ptr<EventObj> obj = game_.Instance<ObjectPool>().getObj<EventObj>();
  obj->thisObj = thisObj;
  obj->handler = std::move(callBack);
  eventDic[eventName].push_back(std::move(obj));
}

void EventCenter::unbind(const std::string& eventName, const void* thisObj) {
  auto it = eventDic.find(eventName);
  if (it == eventDic.end()) return;
  auto& list = it->second;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i]->thisObj != thisObj) continue;
    // Moved out before the erase, which would otherwise destroy the record instead of leaving it
    // for the pool. Erasing the map entry ends the life of list, so it is not touched afterwards.
    std::unique_ptr<EventObj> obj = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (list.empty()) eventDic.erase(it);
    game_.Instance<ObjectPool>().recycle(std::move(obj));
    return;
  }
}

// Destroys the records; unlike unbind, it returns none to the pool.
void EventCenter::unbindAll() { eventDic.clear(); }

void EventCenter::Dispatch(const std::string& eventName, const std::any& args) {
  auto it = eventDic.find(eventName);
  if (it == eventDic.end()) return;
  // The pairs themselves: a binding record handed back meanwhile is cleared and may serve
  // another binding.
  std::vector<std::pair<const void*, EventCallBack>> snapshot;
  snapshot.reserve(it->second.size());
  for (const auto& obj : it->second) snapshot.emplace_back(obj->thisObj, obj->handler);
  for (const auto& [owner, handler] : snapshot) {
    if (handler.fn) handler.fn(owner, args);
  }
}

size_t EventCenter::count(const std::string& eventName) const {
  auto it = eventDic.find(eventName);
  return it == eventDic.end() ? 0 : it->second.size();
}

}  // namespace qel::betting_a
