#pragma once
// One frame of the engine, in this order:
//   1. time advances by the frame's delta through its one door (Time::BeginFrame: game time by
//      at most Time::kMaxFrameTime of it, scaled by the time scale; real time by all of it);
//   2. main-thread work handed in by other threads runs (MainThread::Post), then the Early
//      stage;
//   3. fixed steps: FixedUpdate for every fixed delta (0.02 s) of accumulated scaled time (an
//      IntervalClock), each followed by the AfterFixedUpdate stage (the physics step);
//   4. Start of components enabled since the last frame;
//   5. Update, then the components' delayed calls by name (Component::Invoke), then the
//      AfterUpdate stage (animation machines step and pose their objects
//      there, engine/anim, so LateUpdate sees this frame's poses and may override them),
//      then the Tweens stage: tweens step after every AfterUpdate hook, so a tween started
//      by one of them (a game's frame timer, a UI timer) moves in the same frame, whichever
//      hook was connected first;
//   6. routines waiting for the next frame, for a time or for a predicate resume;
//   7. LateUpdate, then the AfterLateUpdate stage;
//   8. end of frame: routines waiting for it resume, then the EndOfFrame stage;
//   9. objects and components destroyed during the frame are destroyed.
// Engine areas above the core (scene loads, content, tweens, UI timers) hook into the stages.

#include "engine/core/Event.h"

namespace engine {

class PlayerLoop {
 public:
  enum class Stage { Early, AfterFixedUpdate, AfterUpdate, Tweens, AfterLateUpdate, EndOfFrame };

  static Event<>& stage(Stage s);
  static void RunFrame(double deltaSeconds);

  // Application pause notice: OnApplicationPause on every active component; a pause is
  // preceded by the loss of focus (OnApplicationFocus(false)), a resume followed by its gain.
  static void SetPaused(bool paused);
  static bool paused();
  // Raised first at a pause (true) or a resume (false), before the components hear of it: the
  // engine's parts end there what the player had under way (a pause cancels the touches down).
  static Event<bool>& pauseChanged();

  // At most this many fixed steps run in one frame; the rest of a long frame is dropped.
  static constexpr int kMaxFixedStepsPerFrame = 50;

  static void Reset();
};

}  // namespace engine
