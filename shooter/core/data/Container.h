#pragma once
// An application container: at most one registered instance per type, owned by the
// container. Main thread only.
//
//   container.Register(std::make_unique<BattleDataModel>());
//   if (auto* battle = container.Resolve<BattleDataModel>()) ...
//   container.Unregister<BattleDataModel>();

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace XGame {

class Container {
 public:
  Container() = default;
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  virtual ~Container() = default;

  // Makes `instance` the one of type T, replacing an earlier one; std::invalid_argument for
  // null.
  template <class T>
  T& Register(std::unique_ptr<T> instance) {
    static_assert(!std::is_const_v<T>);
    if (!instance) throw std::invalid_argument("Container: no instance to register");
    T& registered = *instance;
    instances_[typeid(T)] = std::make_unique<Entry<T>>(std::move(instance));
    return registered;
  }

  // The instance of type T, or null.
  template <class T>
  T* Resolve() const {
    const auto it = instances_.find(typeid(T));
    return it == instances_.end() ? nullptr : static_cast<Entry<T>&>(*it->second).instance.get();
  }

  // Takes the instance of type T out of the container and hands it back; null without one.
  template <class T>
  std::unique_ptr<T> Unregister() {
    const auto it = instances_.find(typeid(T));
    if (it == instances_.end()) return nullptr;
    std::unique_ptr<T> instance = std::move(static_cast<Entry<T>&>(*it->second).instance);
    instances_.erase(it);
    return instance;
  }

 private:
  struct EntryBase {
    virtual ~EntryBase() = default;
  };
  template <class T>
  struct Entry : EntryBase {
    explicit Entry(std::unique_ptr<T> p) : instance(std::move(p)) {}
    std::unique_ptr<T> instance;
  };

  std::unordered_map<std::type_index, std::unique_ptr<EntryBase>> instances_;
};

}  // namespace XGame
