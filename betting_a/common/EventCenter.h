#pragma once
// The event bus of a family-A game: string-keyed events, each with its bindings in binding
// order. A binding is (owner, handler); the handler is called with the owner and the event's
// argument (empty for the plain Dispatch). Handler identity is explicit: the same method of
// the same object (HandlerKey::Method), or a key the caller gives.
//
//   events.bind(GameEvent::PHASE_CHANGE, this, &CardBet::OnPhaseChange);  // void(const std::any&)
//   events.Dispatch(GameEvent::PLAY_BET_AUDIO, PLAY_BET_AUDIO{"drop_card", 0.25f});
//   events.unbindAll();
//
// Binding the same owner and handler twice keeps one binding (and logs a warning). A dispatch
// works on a snapshot of the bindings: bindings added meanwhile wait for the next dispatch,
// removed ones are still called by this one. A handler that throws ends the dispatch; the
// error reaches the raiser. Binding records come from the game's object pool. Main thread only.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_a/common/ObjectPool.h"
#include "engine/ui/Handlers.h"

namespace qel::betting_a {

class Game;

class EventCenter {
 public:
  using HandlerKey = engine::ui::HandlerKey;
  // A handler with its identity.
  struct EventCallBack {
    HandlerKey key;
    std::function<void(const void* owner, const std::any& args)> fn;
  };
  // One binding.
  struct EventObj : ObjectPoolIT {
    const void* thisObj = nullptr;
    EventCallBack handler;
    void recycleToObjectPool() override {
      thisObj = nullptr;
      handler = {};
    }
  };

  explicit EventCenter(Game& game) : game_(game) {}

  void bind(const std::string& eventName, const void* thisObj, EventCallBack callBack);
  template <class Owner>
  void bind(const std::string& eventName, Owner* owner, void (Owner::*method)(const std::any&)) {
    bind(eventName, owner,
         EventCallBack{HandlerKey::Method(owner, method),
                       [owner, method](const void*, const std::any& args) { (owner->*method)(args); }});
  }
  template <class Owner>
  void bind(const std::string& eventName, Owner* owner, void (Owner::*method)()) {
    bind(eventName, owner,
         EventCallBack{HandlerKey::Method(owner, method),
                       [owner, method](const void*, const std::any&) { (owner->*method)(); }});
  }
  // Removes the last binding of `thisObj` under the name, whatever its handler.
  void unbind(const std::string& eventName, const void* thisObj);
  void unbindAll();

  void Dispatch(const std::string& eventName) { Dispatch(eventName, std::any()); }
  void Dispatch(const std::string& eventName, const std::any& args);

  // Bindings under the name (0 when it has none).
  size_t count(const std::string& eventName) const;
  bool has(const std::string& eventName) const { return eventDic.count(eventName) != 0; }

 private:
  Game& game_;
  std::map<std::string, std::vector<std::unique_ptr<EventObj>>> eventDic;
};

}  // namespace qel::betting_a
