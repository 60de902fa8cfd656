#include "engine/core/PlayerLoop.h"

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"

namespace engine {
namespace {
double g_fixedAccumulator = 0;
bool g_paused = false;
}  // namespace

Event<>& PlayerLoop::stage(Stage s) {
  static Event<> stages[static_cast<int>(Stage::EndOfFrame) + 1];
  return stages[static_cast<int>(s)];
}

void PlayerLoop::RunFrame(double deltaSeconds) {
  Time::BeginFrame(deltaSeconds);
  Scheduler::SetClock(Time::time(), Time::realtimeSinceStartup(), Time::frameCount());

  MainThread::Drain();
  stage(Stage::Early).Raise();

  g_fixedAccumulator += Time::deltaTime();
  const double step = Time::fixedDeltaTime();
  int steps = 0;
  while (g_fixedAccumulator + 1e-9 >= step) {
    g_fixedAccumulator -= step;
    if (++steps > kMaxFixedStepsPerFrame) {
      g_fixedAccumulator = 0;
      break;
    }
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

void PlayerLoop::SetPaused(bool paused) {
  g_paused = paused;
  if (paused) World::RunFocus(false);
  World::RunPause(paused);
  if (!paused) World::RunFocus(true);
}

bool PlayerLoop::paused() { return g_paused; }

void PlayerLoop::Reset() {
  g_fixedAccumulator = 0;
  g_paused = false;
}

}  // namespace engine
