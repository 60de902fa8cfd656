#pragma once
// A module-wide state that other threads reach (a hand-over queue, a hook or a listener list
// they call, a lock they take): made at its first use and never destroyed, so that a thread
// still running while the process ends (a network thread, a host's thread, a reader of its
// own) finds it whole until the process is gone. Ended() turns true when the process's end
// reaches the point where a function-local static made at that first use is destroyed: what
// is handed over from then on is dropped (the statics it might reach are going), and a door
// says in its own words what it does then.
//
//   struct Queue { std::mutex mutex; std::vector<Action> pending; };  // a type of the file's own
//   Queue& queue() { return engine::ProcessWide<Queue>::Instance(); }
//
// A state only the main thread reaches, which destructors at the end may reach, is a
// StaticRegistry's (engine/core/StaticRegistry.h). Instance and Ended may be called from any
// thread; what T holds keeps its own rules. T is never destroyed: it holds nothing that has
// to be given back to the system at the end (threads are joined by their owners).

#include <atomic>

// Under the leak checker the state is a leak by design (a module unloaded by its host leaves
// it behind, with what it holds): it is marked as such, so that the check reports only true
// leaks.
#if defined(__SANITIZE_ADDRESS__)
#define TREVIK_PROCESS_WIDE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TREVIK_PROCESS_WIDE_LSAN 1
#endif
#endif
#ifdef TREVIK_PROCESS_WIDE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

template <class T>
class ProcessWide {
 public:
  static T& Instance() {
    static T* const value = [] {
      static EndMark mark;  // made before the state, so destroyed with the statics made with it
      T* state = new T;
#ifdef TREVIK_PROCESS_WIDE_LSAN
      __lsan_ignore_object(state);
#endif
      return state;
    }();
    return *value;
  }

  static bool Ended() { return ended_.load(std::memory_order_acquire); }

 private:
  struct EndMark {
    ~EndMark() { ended_.store(true, std::memory_order_release); }
  };
  static inline std::atomic<bool> ended_{false};
};

}  // namespace engine
