#pragma once
// The contract of every loader task: its states, its three ending events, its sequence in
// the queue and its logger. A task ends exactly once, with Done, Fail or DoneAborted, and is
// disposed before its ending event is raised.

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "host/Logger.h"

namespace Lumo {

// Host reports: a host without the export must not take the task down with it.
template <class F>
void Report(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

enum class SceneLoadingState : int32_t { StandBy = 0, Loading = 1, Failed = 2, Aborted = 3, Completed = 4 };
const char* SceneLoadingStateName(SceneLoadingState state);

// What a task is, for the queue's ordering rules and for the report of a dropped task.
enum class SceneTaskKind { GameScene, Unload, AvatarCatalog, AvatarScene, GamePreloading, Other };

class ISceneLoaderTask {
 public:
  using Ending = engine::Event<ISceneLoaderTask&>;
  virtual ~ISceneLoaderTask() = default;

  virtual Ending& OnCompleted() = 0;
  virtual Ending& OnAborted() = 0;
  virtual Ending& OnFailed() = 0;
  virtual void Start() = 0;
  virtual void Abort() = 0;
  virtual const std::string& Context() const = 0;
  virtual SceneLoadingState State() const = 0;
  virtual int32_t Sequence() const = 0;

  // Forced tasks (forced unloads) run before every ordinary task.
  virtual bool Forced() const { return false; }
  virtual SceneTaskKind Kind() const { return SceneTaskKind::Other; }
};

class SceneLoadTaskBase : public ISceneLoaderTask, public std::enable_shared_from_this<SceneLoadTaskBase> {
 public:
  explicit SceneLoadTaskBase(int32_t sequence, bool forced = false);

  Ending& OnCompleted() override { return onCompleted_; }
  Ending& OnAborted() override { return onAborted_; }
  Ending& OnFailed() override { return onFailed_; }
  const std::string& Context() const override { return context_; }
  SceneLoadingState State() const override { return state_; }
  int32_t Sequence() const override { return sequence_; }
  bool Forced() const override { return forced_; }

  void Start() override;
  void Abort() override;
  virtual void Dispose();

  bool IsDisposed() const { return isDisposed_; }
  bool ShouldTaskAborted() const { return state_ == SceneLoadingState::Aborted; }
  bool ShouldTaskFailed() const { return state_ == SceneLoadingState::Failed; }

  // The most recently constructed game or avatar scene task.
  static std::weak_ptr<SceneLoadTaskBase>& ThisSceneLoadTask();

 protected:
  void SetContext(std::string context);
  // Stores the state; Failed and Completed then dispose and raise their event.
  void SetState(SceneLoadingState state);
  void Done();
  void Fail();
  void DoneAborted();
  // Ends a load that did not succeed, however its work ended (a step that failed, an
  // exception): a task that was asked to abort ends aborted and tells the host nothing, since
  // the request that aborted it brings its own report; any other tells the host (`report`)
  // and fails. Nothing once the task has ended. The host so hears of each load once.
  template <class F>
  void FailUnlessAborted(F&& report) {
    if (isDisposed_) return;
    if (ShouldTaskAborted()) {
      DoneAborted();
      return;
    }
    Report(std::forward<F>(report));
    Fail();
  }

  Logger logger_{"SceneLoadTaskBase"};

 private:
  Ending onCompleted_;
  Ending onFailed_;
  Ending onAborted_;
  bool isDisposed_ = false;
  SceneLoadingState state_ = SceneLoadingState::StandBy;
  std::string context_;
  int32_t sequence_;
  bool forced_;
};

}  // namespace Lumo
