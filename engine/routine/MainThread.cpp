#include "engine/routine/MainThread.h"

#include <atomic>
#include <exception>

#include "engine/routine/Unhandled.h"

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<MainThread::Action> pending;
};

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
  }
  // A waiter only sleeps while nothing is pending: the first post wakes it, later ones need not.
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
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (...) {
      ReportUnhandled(std::current_exception(), "main-thread action");
    }
  }
  return batch.size();
}

void MainThread::WaitForWork(std::chrono::milliseconds timeout) {
  auto& q = queue();
  std::unique_lock lock(q.mutex);
  q.cv.wait_for(lock, timeout, [&] { return !q.pending.empty(); });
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
  }
  // Destroy the dropped actions outside the lock: their captures may post again.
}

size_t MainThread::Pending() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.pending.size();
}

}  // namespace engine
