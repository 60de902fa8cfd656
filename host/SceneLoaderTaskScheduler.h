#pragma once
// The queue every loader task runs on: one task at a time, forced tasks first, then by
// ascending sequence (stable for equal ones); a completed or aborted task lets the next one
// run, a failed one stops the queue.

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Event.h"
#include "host/Logger.h"
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class SceneLoaderTaskScheduler {
 public:
  enum class SchedulerState : int32_t { None = 0, Started = 1, Stopped = 2 };
  using TaskPtr = std::shared_ptr<ISceneLoaderTask>;

  SceneLoaderTaskScheduler() = default;
  SceneLoaderTaskScheduler(const SceneLoaderTaskScheduler&) = delete;
  SceneLoaderTaskScheduler& operator=(const SceneLoaderTaskScheduler&) = delete;
  ~SceneLoaderTaskScheduler();

  void AddTask(TaskPtr task);
  void AddTaskAt(TaskPtr task, size_t index);
  // Aborts or removes every task whose concrete class is exactly `taskType`.
  void AbortTask(std::type_index taskType);
  void Start();
  void Stop();
  void ClearTask(ISceneLoaderTask& task);
  void Next();

  const TaskPtr& CurrentTask() const { return current_; }
  void SetCurrentTask(TaskPtr task) { current_ = std::move(task); }
  SchedulerState State() const { return state_; }
  const std::vector<TaskPtr>& Tasks() const { return tasks_; }

  engine::Event<ISceneLoaderTask&>& OnTaskCompleted() { return onTaskCompleted_; }
  engine::Event<>& OnTasksAllCompleted() { return onTasksAllCompleted_; }
  engine::Event<>& OnTasksAllStopped() { return onTasksAllStopped_; }

  static Logger& logger();

 private:
  void OnTaskCompleteHandler(ISceneLoaderTask& task);
  void OnTaskAbortedHandler(ISceneLoaderTask& task);
  void OnTaskFailedHandler(ISceneLoaderTask& task);
  void Attach(const TaskPtr& task);
  // Tells the host, once, that a game or avatar load it asked for will not happen.
  static void ReportDropped(const ISceneLoaderTask& task);

  std::vector<TaskPtr> tasks_;
  engine::Event<ISceneLoaderTask&> onTaskCompleted_;
  engine::Event<> onTasksAllCompleted_;
  engine::Event<> onTasksAllStopped_;
  SchedulerState state_ = SchedulerState::None;
  TaskPtr current_;
  std::map<const ISceneLoaderTask*, engine::Connections> handlers_;
};

}  // namespace Lumo
