#pragma once
// The shooter's typed event bus: one multicast event (engine::Event) per event type.
//
//   engine::Connection c = bus.Subscribe<UpdateGoldUIEvent>([](const UpdateGoldUIEvent& e) { ... });
//   bus.Publish(UpdateGoldUIEvent{.curValue = 120});
//   bus.Publish<UpdateNewSignUIEvent>();          // an event without payload, made by type
//   bus.Publish<CommandBase>(command);            // published as its base type
//
// A publication is heard by the subscribers of exactly the type it is published as, and is
// synchronous: every subscriber has run when Publish returns. Handlers receive the event by
// reference. The engine's rules hold: a handler that throws is logged and the others still
// run; one unsubscribed during a publication (also by itself) is not called after that; one
// subscribed during a publication hears the next one. Dropping the connection unsubscribes.
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Event.h"

namespace XGame {

// An event type: a plain class, not a reference or const.
template <class E>
concept BusEvent = std::is_class_v<E> && !std::is_const_v<E> && !std::is_volatile_v<E>;

class EventBus {
 public:
  template <BusEvent E>
  [[nodiscard]] engine::Connection Subscribe(std::function<void(E&)> handler) {
    auto& channel = channels_[typeid(E)];
    if (!channel) channel = std::make_unique<Channel<E>>();
    return static_cast<Channel<E>&>(*channel).event.Connect(std::move(handler));
  }

  template <BusEvent E>
  void Publish(E& event) const {
    const auto it = channels_.find(typeid(E));
    if (it != channels_.end()) static_cast<const Channel<E>&>(*it->second).event.Raise(event);
  }
  template <BusEvent E>
  void Publish(E&& event) const {
    E& held = event;
    Publish<E>(held);
  }
  template <BusEvent E>
  void Publish() const {
    E event{};
    Publish<E>(event);
  }

  // The subscribers of type E.
  template <BusEvent E>
  std::size_t SubscriberCount() const {
    const auto it = channels_.find(typeid(E));
    return it == channels_.end() ? 0 : static_cast<const Channel<E>&>(*it->second).event.HandlerCount();
  }

 private:
  struct ChannelBase {
    virtual ~ChannelBase() = default;
  };
  template <class E>
  struct Channel : ChannelBase {
    engine::Event<E&> event;
  };

  std::unordered_map<std::type_index, std::unique_ptr<ChannelBase>> channels_;
};

}  // namespace XGame
