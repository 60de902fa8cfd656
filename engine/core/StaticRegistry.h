#pragma once
// A registry that objects join and leave as they live (the recognisers that step, the machines
// that play, the calls that wait), or a module-wide state that destructors reach (the log's
// listeners, a manager's holder): made at its first use, like a function-local static, and
// destroyed with the other statics when the process ends (a module the host unloads frees it).
// What the world still holds then (a process that ends without the module's quit) may be
// destroyed after it: from then on Get() is null, so such an object's leaving changes nothing,
// and Instance() hands out a spare of its own (empty, made then and never destroyed), so that
// what needs a reference finds an empty state instead of freed memory.
//
//   struct Live { std::vector<Machine*> list; };  // a type of the file's own
//   Live& live() { return engine::StaticRegistry<Live>::Instance(); }
//   Machine::~Machine() { if (Live* l = engine::StaticRegistry<Live>::Get()) std::erase(l->list, this); }
//
// Get and Instance may be called from any thread; what T holds keeps its own rules. A state
// that other threads reach, also while the process ends (a hand-over queue, a hook they call),
// is never destroyed: engine::ProcessWide (engine/routine/ProcessWide.h).

#include <atomic>

namespace engine {

template <class T>
class StaticRegistry {
 public:
  // The registry, made at the first call; null once the process's end has destroyed it.
  static T* Get() {
    if (gone_.load(std::memory_order_acquire)) return nullptr;
    static Holder holder;
    return &holder.value;
  }

  // The registry, or once the process's end has destroyed it, the spare: what a destructor run
  // after that reaches is an empty T.
  static T& Instance() {
    if (T* live = Get()) return *live;
    static T* const spare = new T;
    return *spare;
  }

 private:
  struct Holder {
    T value;
    ~Holder() { gone_.store(true, std::memory_order_release); }  // before `value` goes
  };
  static inline std::atomic<bool> gone_{false};
};

}  // namespace engine
