/*
 * Records a task's state and turns its ending into a raised event. Start and Abort here only log
 * and set the state, so the derived work has to look at ShouldTaskAborted and finish through
 * DoneAborted. An aborted task therefore stays undisposed until that call.
 */
#include "host/SceneLoadTaskBase.h"

namespace Lumo {

const char* SceneLoadingStateName(SceneLoadingState state) {
  switch (state) {
    case SceneLoadingState::StandBy: return "StandBy";
    case SceneLoadingState::Loading: return "Loading";
    case SceneLoadingState::Failed: return "Failed";
    case SceneLoadingState::Aborted: return "Aborted";
    case SceneLoadingState::Completed: return "Completed";
  }
  // Reached only by a value outside the enumerators.
  return "StandBy";
}

SceneLoadTaskBase::SceneLoadTaskBase(int32_t sequence, bool forced) : sequence_(sequence), forced_(forced) {
  logger_.AddContext("seq:" + std::to_string(sequence));
}

std::weak_ptr<SceneLoadTaskBase>& SceneLoadTaskBase::ThisSceneLoadTask() {
  static std::weak_ptr<SceneLoadTaskBase> current;
  return current;
}

void SceneLoadTaskBase::SetContext(std::string context) {
  context_ = std::move(context);
  logger_.AddContext(context_);
}

void SceneLoadTaskBase::Start() {
  logger_.Log("Task started");
  state_ = SceneLoadingState::Loading;
}

void SceneLoadTaskBase::Abort() {
  logger_.Log("Task aborted");
  state_ = SceneLoadingState::Aborted;
}

// Aborted stored through here raises nothing; that event comes from DoneAborted alone. No check
// for an earlier ending is made, so a caller has to know that the task is still open, as
// FailUnlessAborted does.
void SceneLoadTaskBase::SetState(SceneLoadingState state) {
  state_ = state;
  if (state != SceneLoadingState::Failed && state != SceneLoadingState::Completed) return;
  // A handler may let go of the last reference to this task; keep it alive to the end.
  std::shared_ptr<SceneLoadTaskBase> keep = weak_from_this().lock();
  Dispose();
  if (state == SceneLoadingState::Failed) {
    onFailed_.Raise(*this);
  } else {
    onCompleted_.Raise(*this);
  }
}

void SceneLoadTaskBase::Done() {
  logger_.Log("Task completed");
  SetState(SceneLoadingState::Completed);
}

void SceneLoadTaskBase::Fail() {
  logger_.Log("Task failed");
  SetState(SceneLoadingState::Failed);
}

void SceneLoadTaskBase::DoneAborted() {
  if (isDisposed_) return;  // a task ends once
  // Gives null, not an exception, when no shared_ptr owns the task.
  std::shared_ptr<SceneLoadTaskBase> keep = weak_from_this().lock();
  logger_.Log("Task completed with abortion");
  Dispose();
  onAborted_.Raise(*this);
}

void SceneLoadTaskBase::Dispose() {
  logger_.Log("Task dispose");
  isDisposed_ = true;
}

}  // namespace Lumo
