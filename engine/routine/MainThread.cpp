#include "engine/routine/MainThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "engine/routine/ProcessWide.h"
#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

// Other threads post while the process ends (a network thread, a host's thread): the queue is
// never destroyed. From the end on, what is posted, and what was pending, never runs: it is
// kept in `dropped`, not destroyed, as what its captures hold may reach statics already gone.
struct Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<MainThread::Action> pending;
  std::atomic<bool> anyPending{false};  // follows `pending`, for waiters that look without the lock
  bool unwoken = false;                  // `pending` holds work handed over without a wake-up
  std::vector<MainThread::Action> dropped;
};
using SharedQueue = ProcessWide<Queue>;

// At the end, under the lock: keeps `actions` (and what is pending) from ever running. True
// when the process's end has begun.
bool DropAtTheEnd(Queue& q, MainThread::Action* action, std::vector<MainThread::Action>* actions) {
  if (!SharedQueue::Ended()) return false;
  if (!q.pending.empty()) {
    q.dropped.insert(q.dropped.end(), std::make_move_iterator(q.pending.begin()),
                     std::make_move_iterator(q.pending.end()));
    q.pending.clear();
    q.anyPending.store(false, std::memory_order_relaxed);
  }
  if (action) q.dropped.push_back(std::move(*action));
  if (actions) {
    q.dropped.insert(q.dropped.end(), std::make_move_iterator(actions->begin()),
                     std::make_move_iterator(actions->end()));
    actions->clear();
  }
  return true;
}

// A waiter looks for work this long before it sleeps: work posted in that time costs no
// wake-up of a sleeping thread.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(50);

Queue& queue() { return SharedQueue::Instance(); }

struct MainId {
  std::mutex mutex;
};
std::mutex& idMutex() { return ProcessWide<MainId>::Instance().mutex; }
std::thread::id g_mainId;
bool g_mainIdSet = false;

}  // namespace

void MainThread::Post(Action action) {
  if (!action) return;
  auto& q = queue();
  bool notify;
  {
    std::lock_guard lock(q.mutex);
    if (DropAtTheEnd(q, &action, nullptr)) return;
    // A waiter only sleeps while nothing is pending, or while what is pending came without a
    // wake-up: the first post wakes it, later ones need not.
    notify = q.pending.empty() || std::exchange(q.unwoken, false);
    q.pending.push_back(std::move(action));
    q.anyPending.store(true, std::memory_order_release);
  }
  if (notify) q.cv.notify_all();
}

void MainThread::PostAll(std::vector<Action>& actions, bool wake) {
  std::erase_if(actions, [](const Action& a) { return !a; });
  if (actions.empty()) return;
  auto& q = queue();
  bool notify;
  {
    std::lock_guard lock(q.mutex);
    if (DropAtTheEnd(q, nullptr, &actions)) return;
    const bool empty = q.pending.empty();
    notify = wake && (empty || std::exchange(q.unwoken, false));
    if (empty && !wake) q.unwoken = true;
    if (empty && q.pending.capacity() < actions.size()) {
      q.pending.swap(actions);  // the caller takes the queue's smaller storage
    } else {
      q.pending.insert(q.pending.end(), std::make_move_iterator(actions.begin()),
                       std::make_move_iterator(actions.end()));
    }
    q.anyPending.store(true, std::memory_order_release);
  }
  actions.clear();
  if (notify) q.cv.notify_all();
}

size_t MainThread::Drain() {
  {
    std::lock_guard lock(idMutex());
    if (!g_mainIdSet) {
      g_mainId = std::this_thread::get_id();
      g_mainIdSet = true;
    }
  }
  std::vector<Action> batch;
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    if (DropAtTheEnd(q, nullptr, nullptr)) return 0;
    batch.swap(q.pending);
    q.anyPending.store(false, std::memory_order_relaxed);
    q.unwoken = false;
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (...) {
      ReportUnhandled(std::current_exception(), "main-thread action");
    }
  }
  const size_t ran = batch.size();
  // The batch's storage goes back to the queue when nothing came in meanwhile, so a steady
  // exchange allocates none; the actions go first, outside the lock (their captures may post).
  batch.clear();
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    if (q.pending.empty()) q.pending.swap(batch);
  }
  return ran;
}

void MainThread::WaitForWork(std::chrono::milliseconds timeout) {
  auto& q = queue();
  const auto start = std::chrono::steady_clock::now();
  const auto spin = std::min<std::chrono::steady_clock::duration>(timeout, kSpinBeforeSleep);
  while (!q.anyPending.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() - start >= spin) {
      // In slices: work handed over without a wake-up is seen within one.
      const auto deadline = start + timeout;
      std::unique_lock lock(q.mutex);
      while (q.pending.empty()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return;
        q.cv.wait_until(lock, std::min<std::chrono::steady_clock::time_point>(deadline, now + kLongestUnwokenWait));
      }
      return;
    }
  }
}

void MainThread::SetMainThread(std::thread::id id) {
  std::lock_guard lock(idMutex());
  g_mainId = id;
  g_mainIdSet = true;
}

bool MainThread::IsMainThread() {
  std::lock_guard lock(idMutex());
  return !g_mainIdSet || g_mainId == std::this_thread::get_id();
}

size_t MainThread::Clear() {
  std::vector<Action> dropped;
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    dropped.swap(q.pending);
    q.anyPending.store(false, std::memory_order_relaxed);
    q.unwoken = false;
  }
  // Destroy the dropped actions outside the lock: their captures may post again.
  return dropped.size();
}

size_t MainThread::Pending() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.pending.size();
}

}  // namespace engine
