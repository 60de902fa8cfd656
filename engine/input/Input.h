#pragma once
// Touches. The host tells the module of each touch as it happens (between frames): begin,
// move, end and cancel, by touch id, at a host screen point (pixels from the top-left corner). The
// engine keeps two views of them:
//   - the touches down now, which the touch routing (TouchRouting.h) hands to one receiver
//     each at the moment they begin, move and end;
//   - the touches of this frame (touches(), touchCount()), made once per frame at its start
//     from what arrived since the last frame; the gesture recognisers (Gestures.h) step on
//     these.
// Engine positions are screen pixels with (0, 0) at the bottom-left (as camera screen points
// are); HostToScreen is the one conversion from the host's points.
//
// A frame shows each touch once: a touch that began since the last frame is Began (even if it
// has moved since), one that ended is Ended (then gone in the next frame), others Moved or
// Stationary with their movement since the last frame. A touch that begins and ends between
// two frames is Began in the next frame and Ended in the one after, so every touch is seen.
//
// Bad input is logged and dropped: a phase other than 0 to 3; a move, end or cancel for an id
// that is not down; a point that is not finite (a cancel reads none); a begin while kMaxTouches
// touches are down. A begin for an id that is down ends that touch where it is first.
//
// A cancel (the system took the touch: a call, a system gesture) ends a touch without its
// action: its receiver hears of it as cancelled (the UI toolkit's touch end and drag end marked
// cancelled, no click; the canvas's release and drag end marked cancelled, no click; no tap on
// the scene), and the frame shows it as Canceled, which stops the gestures holding it
// (Cancelled). A pause (PlayerLoop::SetPaused) cancels every touch that is down, before the
// components hear of the pause. The host's later moves and end of a cancelled touch are dropped
// without a log line; its end, or a begin with its id, forgets it.
//
//   engine::input::Input::InjectTouch(0, 0, {100, 200});   // tests inject as the host does

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Who took a touch when it began (TouchRouting.h).
enum class TouchOwner { None, UiToolkit, Canvas, Scene };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // screen pixels, bottom-left
  glm::vec2 deltaPosition{0.0f};  // since the last frame (for a receiver: since its last event)
  glm::vec2 startPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
  double startTime = 0;  // real time since start-up when it began, seconds
  TouchOwner owner = TouchOwner::None;
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;
  // Host phases.
  static constexpr int kBegin = 0, kMove = 1, kEnd = 2, kCancel = 3;

  // This frame's touches, in the order they began.
  static const std::vector<Touch>& touches();
  static int touchCount();
  // Throws std::out_of_range for an index outside the frame's touches.
  static const Touch& GetTouch(int index);

  // Touches down at this moment (also between frames).
  static int activeTouchCount();

  // One host touch step. False when it was dropped; the log line begins with `caller`.
  static bool InjectTouch(int id, int phase, glm::vec2 hostPoint, std::string_view caller = "touch");
  // Cancels every touch that is down (a pause does); the number cancelled.
  static int CancelAll();

  // With multi-touch off, a touch that begins while another is down is ignored for its whole
  // life (its moves and its end too), without a log line. On by default and after Reset.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static glm::vec2 HostToScreen(glm::vec2 hostPoint);
  static glm::vec2 ScreenToHost(glm::vec2 screenPoint);

  // The frame's input step: the frame's touches, then the gesture recognisers. The player
  // loop runs it early in each frame once anything used touches or gestures.
  static void Update();

  // Forgets every touch (tests, quit). Hooks and registrations stay.
  static void Reset();
};

namespace detail {
// Hooks the frame's input step into the player loop (once).
void EnsureInputDriven();
}  // namespace detail

}  // namespace engine::input
