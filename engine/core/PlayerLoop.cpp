/*
 * Drives one frame by calling the clock, the scheduler and the world in a fixed sequence, with
 * stage events raised between them. RunFrame keeps its fixed-step clock in g_fixedSteps from frame
 * to frame and does not consult the pause flag. Reset clears both but leaves the hooks on the
 * stages connected.
 */
#include "engine/core/PlayerLoop.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"

namespace engine {
namespace {
IntervalClock g_fixedSteps;
bool g_paused = false;
}  // namespace

Event<>& PlayerLoop::stage(Stage s) {
  // Sized from the last enumerator: EndOfFrame is 5, so there are 6 events. A stage declared after
  // it would index past the end.
  static Event<> stages[static_cast<int>(Stage::EndOfFrame) + 1];
  return stages[static_cast<int>(s)];
}

void PlayerLoop::RunFrame(double deltaSeconds) {
  Time::BeginFrame(deltaSeconds);
  Scheduler::SetClock(Time::time(), Time::realtimeSinceStartup(), Time::frameCount());

  MainThread::Drain();
  stage(Stage::Early).Raise();

  for (int n = g_fixedSteps.Advance(Time::deltaTime(), Time::fixedDeltaTime(), kMaxFixedStepsPerFrame); n > 0; --n) {
    World::RunFixedUpdates();
    stage(Stage::AfterFixedUpdate).Raise();
  }

  World::RunStarts();
  World::RunUpdates();
  Component::RunInvokes();
  stage(Stage::AfterUpdate).Raise();
  stage(Stage::Tweens).Raise();
  Scheduler::RunFramePhase();
  World::RunLateUpdates();
  stage(Stage::AfterLateUpdate).Raise();
  Scheduler::RunEndOfFrame();
  stage(Stage::EndOfFrame).Raise();
  World::RunDestroys();
}

Event<bool>& PlayerLoop::pauseChanged() {
  static Event<bool> changed;
  return changed;
}

void PlayerLoop::SetPaused(bool paused) {
  // Set first, so a handler that asks paused() gets the new state.
  g_paused = paused;
  pauseChanged().Raise(paused);
  if (paused) World::RunFocus(false);
  World::RunPause(paused);
  if (!paused) World::RunFocus(true);
}

bool PlayerLoop::paused() { return g_paused; }

void PlayerLoop::Reset() {
  g_fixedSteps.Reset();
  g_paused = false;
}

}  // namespace engine
