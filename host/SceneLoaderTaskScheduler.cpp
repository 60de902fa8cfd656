/*
 * Runs the queue by reacting to the ending events of its tasks. Next sorts the waiting tasks,
 * moves the first from tasks_ to current_, connects the handlers and starts it; the handler of its
 * ending empties current_ and calls Next again, or Stop after a failure. A started task is thus no
 * longer in tasks_, which is why AbortTask and Stop deal with current_ separately. Connections are
 * kept by task address and dropped when the task is cleared.
 */
#include "host/SceneLoaderTaskScheduler.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Log.h"
#include "host/GameCenterBridgeDelegate.h"
#include "host/LuAvatarBridgeDelegate.h"

namespace Lumo {

Logger& SceneLoaderTaskScheduler::logger() {
  static Logger log("SceneLoaderTaskScheduler");
  return log;
}

// The handlers capture this, so they are disconnected while the other members still exist.
SceneLoaderTaskScheduler::~SceneLoaderTaskScheduler() { handlers_.clear(); }

void SceneLoaderTaskScheduler::AddTask(TaskPtr task) {
  if (!task) return;
  if (std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end()) return;
  logger().Log("Task added: " + task->Context());
  tasks_.push_back(std::move(task));
}

void SceneLoaderTaskScheduler::AddTaskAt(TaskPtr task, size_t index) {
  if (!task) return;
  logger().Log("Task inserting: " + task->Context() + ", index: " + std::to_string(index) +
               ", total: " + std::to_string(tasks_.size()));
  // An index past the end appends: 5 with two tasks waiting becomes 2.
  index = std::min(index, tasks_.size());
  tasks_.insert(tasks_.begin() + static_cast<std::ptrdiff_t>(index), std::move(task));
}

void SceneLoaderTaskScheduler::AbortTask(std::type_index taskType) {
  // Collected first, because ClearTask erases from tasks_ and would break a loop running over it.
  std::vector<TaskPtr> matching;
  for (auto& t : tasks_) {
    const auto& queued = *t;
    if (std::type_index(typeid(queued)) == taskType) matching.push_back(t);
  }
  for (auto& t : matching) {
    logger().Log("Aborting task from queue: " + t->Context());
    if (t->State() == SceneLoadingState::Loading) {
      logger().Log("Task loading, aborting");
      t->Abort();
    } else {
      logger().Log("Task not loading, removed");
      ClearTask(*t);
    }
  }
  // The running task is only asked to abort. It stays current, and Next keeps skipping, until it
  // raises an ending event.
  if (!current_) return;
  const auto& running = *current_;
  if (std::type_index(typeid(running)) == taskType) current_->Abort();
}

void SceneLoaderTaskScheduler::Start() {
  logger().Log("Scheduler starting, current tasks: " + std::to_string(tasks_.size()));
  state_ = SchedulerState::Started;
  Next();
}

// Unloads and catalog updates are dropped without a report. An exception from the host call is
// logged, so that Stop can go on with the remaining tasks.
void SceneLoaderTaskScheduler::ReportDropped(const ISceneLoaderTask& task) {
  try {
    switch (task.Kind()) {
      case SceneTaskKind::GameScene:
      case SceneTaskKind::GamePreloading:
        GameCenterBridgeDelegate::GameLoadFailed();
        break;
      case SceneTaskKind::AvatarScene:
        LuAvatarBridgeDelegate::SceneLoadFailed();
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    logger().Error(e);
  }
}

// With a forced unload and game load 5 waiting, the game load is reported as failed and the unload
// stays, to be started by the last line.
void SceneLoaderTaskScheduler::Stop() {
  logger().Log("Scheduler stopping");
  state_ = SchedulerState::Stopped;
  // Forced unloads survive the stop: they take a broken scene off the screen.
  std::vector<TaskPtr> kept;
  std::vector<TaskPtr> dropped;
  for (auto& t : tasks_) (t->Forced() ? kept : dropped).push_back(t);
  tasks_ = kept;
  for (auto& t : dropped) {
    handlers_.erase(t.get());
    ReportDropped(*t);
  }
  if (current_) {
    TaskPtr running = current_;
    logger().Log("Scheduler stopping - stopping current task: " + running->Context());
    // The handlers go before Abort: an aborted event raised later would otherwise empty current_
    // while another task holds it.
    ClearTask(*running);
    running->Abort();
    current_.reset();
  }
  logger().Log("All tasks stopped");
  onTasksAllStopped_.Raise();
  state_ = SchedulerState::None;
  if (!tasks_.empty()) Start();
}

void SceneLoaderTaskScheduler::ClearTask(ISceneLoaderTask& task) {
  handlers_.erase(&task);
  std::erase_if(tasks_, [&](const TaskPtr& t) { return t.get() == &task; });
}

void SceneLoaderTaskScheduler::Attach(const TaskPtr& task) {
  auto& c = handlers_[task.get()];
  c.Clear();
  c += task->OnCompleted().Connect([this](ISceneLoaderTask& t) { OnTaskCompleteHandler(t); });
  c += task->OnAborted().Connect([this](ISceneLoaderTask& t) { OnTaskAbortedHandler(t); });
  c += task->OnFailed().Connect([this](ISceneLoaderTask& t) { OnTaskFailedHandler(t); });
}

void SceneLoaderTaskScheduler::Next() {
  if (state_ == SchedulerState::Stopped) return;
  if (current_) {
    logger().Log("Task executing, skip");
    return;
  }
  if (tasks_.empty()) {
    logger().Log("No task available to execute, skip");
    state_ = SchedulerState::None;
    onTasksAllCompleted_.Raise();
    return;
  }
  std::stable_sort(tasks_.begin(), tasks_.end(), [](const TaskPtr& a, const TaskPtr& b) {
    if (a->Forced() != b->Forced()) return a->Forced();
    return a->Sequence() < b->Sequence();
  });
  // One pass over neighbours: scene 3, catalog 4 becomes catalog 4, scene 3, so the catalog update
  // runs first. With scenes 3 and 4 before catalog 5, the catalog passes only scene 4.
  for (size_t i = 0; i + 1 < tasks_.size(); ++i) {
    if (tasks_[i]->Kind() == SceneTaskKind::AvatarScene && tasks_[i + 1]->Kind() == SceneTaskKind::AvatarCatalog) {
      logger().Log("sort AvatarCatalogTaskImpl and AvatarSceneTaskImpl");
      std::swap(tasks_[i], tasks_[i + 1]);
    }
  }
  TaskPtr task = tasks_.front();
  tasks_.erase(tasks_.begin());
  Attach(task);
  // Set before Start, since a task may end inside it and its handler then empties current_ and
  // calls Next.
  current_ = task;
  logger().Log("Executing task: " + task->Context());
  task->Start();
}

void SceneLoaderTaskScheduler::OnTaskCompleteHandler(ISceneLoaderTask& task) {
  logger().Log("Handle task complete, continue");
  TaskPtr keep = current_;
  ClearTask(task);
  // Raised while current_ still holds the ended task, so a subscriber that calls Start does not
  // set off the next task early.
  onTaskCompleted_.Raise(task);
  current_.reset();
  Next();
}

void SceneLoaderTaskScheduler::OnTaskAbortedHandler(ISceneLoaderTask& task) {
  logger().Log("Handle task cancel, continue");
  TaskPtr keep = current_;
  ClearTask(task);
  current_.reset();
  Next();
}

void SceneLoaderTaskScheduler::OnTaskFailedHandler(ISceneLoaderTask& task) {
  logger().Log("Handle task fail, continue");
  TaskPtr keep = current_;
  ClearTask(task);
  // Emptied before Stop, which would otherwise abort the task that has just failed.
  current_.reset();
  Stop();
}

}  // namespace Lumo
