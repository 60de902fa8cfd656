#pragma once
// Single instances of a game: Singleton<T>::Instance(game) gives the game's one T, created on
// first use and initialised once (initInstance); destroyInstance forgets it, so that the next
// use creates and initialises a fresh one; Dispose calls destroyInstance.
//
//   class Data : public Singleton<Data> { public: using Singleton::Singleton; ... };
//   Data& data = Singleton<Data>::Instance(game);   // or game.Instance<Data>()
//
// Each game keeps its own instances (the three games share nothing in memory). A forgotten
// instance stays valid until its game goes away, so code that still holds it (or is running
// inside it) is never left with a dangling object. Main thread only.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qel::betting_a {

class Game;

class SingletonBase {
 public:
  virtual ~SingletonBase() = default;

 protected:
  SingletonBase() = default;
};

// The single instances of one game.
class Singletons {
 public:
  SingletonBase* Find(std::type_index type) const {
    auto it = live_.find(type);
    return it == live_.end() ? nullptr : it->second.get();
  }
  void Put(std::type_index type, std::unique_ptr<SingletonBase> instance) { live_[type] = std::move(instance); }
  // Ends every instance (the game's end).
  void Clear() {
    auto live = std::move(live_);
    auto retired = std::move(retired_);
    live_.clear();
    retired_.clear();
  }
  // Forgets the instance of the type (it is kept alive, unreachable, until the game ends).
  void Forget(std::type_index type, const SingletonBase* instance) {
    auto it = live_.find(type);
    if (it == live_.end() || it->second.get() != instance) return;
    retired_.push_back(std::move(it->second));
    live_.erase(it);
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<SingletonBase>> live_;
  std::vector<std::unique_ptr<SingletonBase>> retired_;
};

Singletons& SingletonsOf(Game& game);

template <class T>
class Singleton : public SingletonBase {
 public:
  static T& Instance(Game& game) {
    Singletons& slots = SingletonsOf(game);
    if (auto* existing = slots.Find(typeid(T))) return *static_cast<T*>(existing);
    std::unique_ptr<T> created = std::make_unique<T>(game);
    T* instance = created.get();
    slots.Put(typeid(T), std::move(created));
    instance->initInstance();
    return *instance;
  }

  virtual void initInstance() {}
  virtual void destroyInstance() { SingletonsOf(game_).Forget(typeid(T), this); }
  virtual void Dispose() { destroyInstance(); }

  Game& game() const { return game_; }

 protected:
  explicit Singleton(Game& game) : game_(game) {}

 private:
  Game& game_;
};

}  // namespace qel::betting_a
