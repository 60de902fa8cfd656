#pragma once
// The main-thread queue: work queued from any thread runs on the main thread in the next
// update (or late-update, or fixed-step) phase, in the order it was queued. The queue
// component lives on the hidden, persistent object "MainThreadExecuter".

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

class TrevikThread : public engine::Component {
 public:
  using Action = std::function<void()>;

  // Creates the queue component unless it exists. With visible false its object is hidden
  // and not saved.
  static void initTrevikThread(bool visible);
  // Callable from any thread, until the process is gone (once its end has begun, what is
  // queued never runs). An empty action throws std::invalid_argument naming "action".
  static void executeInUpdate(Action action);
  static void executeInLateUpdate(Action action);
  static void executeInFixedUpdate(Action action);
  // Starts the routine on the queue component in the next update phase (nothing when the
  // component does not exist).
  static void executeRoutine(std::function<engine::Routine()> routine);

  static TrevikThread* instance();
  // Drops everything pending (module quit, and at the next start what host threads queued
  // meanwhile). Returns how many actions were dropped.
  static size_t ClearPending();

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override;

  // One phase's queue: the pending list behind its lock and the nothing-pending flag.
  struct Phase {
    std::mutex lock;
    std::vector<Action> pending;
    std::atomic<bool> nothingPending{true};
    std::vector<Action> dropped;  // queued once the process's end had begun; never run
  };

 private:
  static void Queue(Phase& phase, Action action);
  static void Run(Phase& phase, std::vector<Action>& working);

  std::vector<Action> copiedUpdate_;
  std::vector<Action> copiedLateUpdate_;
  std::vector<Action> copiedFixedUpdate_;
};
