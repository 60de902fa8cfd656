/*
 * Builds pinches and drags as lists of touch steps: both work out a start and an offset per finger
 * and leave the path between them to Travel.
 */
#include "tools/hostsim/TouchScript.h"

#include <cstddef>

namespace hostsim {
namespace {

// Begins the fingers at their starts, moves them to start + offset × k / steps for each k,
// and ends them at the last point.
std::vector<TouchStep> Travel(const std::vector<TouchPoint>& starts, const std::vector<TouchPoint>& offsets, int steps) {
  // For 4 steps this gives 6 entries: the begin, the moves for k = 1 to 4, and an end at the same
  // place as the last move. steps must be at least 1, as it is the divisor.
  std::vector<TouchStep> out;
  auto at = [&](int k, int phase) {
    TouchStep step;
    const float share = static_cast<float>(k) / static_cast<float>(steps);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      step.push_back({starts[i].id, phase, starts[i].x + offsets[i].x * share, starts[i].y + offsets[i].y * share});
    }
    return step;
  };
  out.push_back(at(0, 0));
  for (int k = 1; k <= steps; ++k) out.push_back(at(k, 1));
  out.push_back(at(steps, 2));
  return out;
}

}  // namespace

std::vector<TouchStep> PinchSteps(float x, float y, float from, float to, int steps) {
  // The two fingers share the change: from 100 to 150 apart, each moves 25 outwards. A negative
  // value brings them together.
  const float grow = (to - from) / 2;
  return Travel({{0, 0, x - from / 2, y}, {1, 0, x + from / 2, y}}, {{0, 0, -grow, 0}, {1, 0, grow, 0}}, steps);
}

std::vector<TouchStep> DragSteps(float x, float y, float dx, float dy, int steps, int fingers) {
  std::vector<TouchPoint> starts, offsets;
  for (int i = 0; i < fingers; ++i) {
    // Centres the row on x: two fingers lie at -20 and +20, three at -40, 0 and +40.
    const float across = (static_cast<float>(i) - static_cast<float>(fingers - 1) / 2) * kFingerSpacing;
    starts.push_back({i, 0, x + across, y});
    offsets.push_back({i, 0, dx, dy});
  }
  return Travel(starts, offsets, steps);
}

}  // namespace hostsim
