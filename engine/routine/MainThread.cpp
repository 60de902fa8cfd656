#include "engine/routine/MainThread.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<MainThread::Action> pending;
  std::atomic<bool> anyPending{false};  // follows `pending`, for waiters that look without the lock
};

// A waiter looks for work this long before it sleeps: work posted in that time costs no
// wake-up of a sleeping thread.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(50);

Queue& queue() {
  static Queue q;
  return q;
}

std::mutex& idMutex() {
  static std::mutex m;
  return m;
}
std::thread::id g_mainId;
bool g_mainIdSet = false;

}  // namespace

void MainThread::Post(Action action) {
  if (!action) return;
  auto& q = queue();
  bool wasEmpty;
  {
    std::lock_guard lock(q.mutex);
    wasEmpty = q.pending.empty();
    q.pending.push_back(std::move(action));
    q.anyPending.store(true, std::memory_order_release);
  }
  // A waiter only sleeps while nothing is pending: the first post wakes it, later ones need not.
  if (wasEmpty) q.cv.notify_all();
}

void MainThread::PostAll(std::vector<Action>& actions) {
  std::erase_if(actions, [](const Action& a) { return !a; });
  if (actions.empty()) return;
  auto& q = queue();
  bool wasEmpty;
  {
    std::lock_guard lock(q.mutex);
    wasEmpty = q.pending.empty();
    if (wasEmpty && q.pending.capacity() < actions.size()) {
      q.pending.swap(actions);  // the caller takes the queue's smaller storage
    } else {
      q.pending.insert(q.pending.end(), std::make_move_iterator(actions.begin()),
                       std::make_move_iterator(actions.end()));
    }
    q.anyPending.store(true, std::memory_order_release);
  }
  actions.clear();
  if (wasEmpty) q.cv.notify_all();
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
    batch.swap(q.pending);
    q.anyPending.store(false, std::memory_order_relaxed);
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
      std::unique_lock lock(q.mutex);
      q.cv.wait_until(lock, start + timeout, [&] { return !q.pending.empty(); });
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

void MainThread::Clear() {
  std::vector<Action> dropped;
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    dropped.swap(q.pending);
    q.anyPending.store(false, std::memory_order_relaxed);
  }
  // Destroy the dropped actions outside the lock: their captures may post again.
}

size_t MainThread::Pending() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.pending.size();
}

}  // namespace engine
