#pragma once
// Touch gestures as the host sends them: lists of touch steps (module/trevik.h's
// trevik_touch_point) that the simulator plays one frame apart.

#include <vector>

namespace hostsim {

struct TouchPoint {
  int id = 0;
  int phase = 0;  // 0 begin, 1 move, 2 end
  float x = 0, y = 0;
  bool operator==(const TouchPoint&) const = default;
};
using TouchStep = std::vector<TouchPoint>;

// Fingers of a drag lie side by side on a line across, this far apart (pixels).
inline constexpr float kFingerSpacing = 40;
inline constexpr int kMaxFingers = 10;

// Two fingers (ids 0 and 1) on a line across through (x, y), `from` pixels apart: they begin,
// move apart or together in `steps` equal steps until they are `to` apart, and end there.
std::vector<TouchStep> PinchSteps(float x, float y, float from, float to, int steps);

// `fingers` fingers (ids 0 up) side by side around (x, y): they begin, move by (dx, dy) in
// `steps` equal steps, and end there.
std::vector<TouchStep> DragSteps(float x, float y, float dx, float dy, int steps, int fingers);

}  // namespace hostsim
