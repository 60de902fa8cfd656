/*
 * Turns a screen direction into the signed angle that aims a marker.
 */
#include "shooter/battle/ui/ScreenMarkers.h"

#include <algorithm>
#include <cmath>

namespace XGame {

float AngleFromUp(glm::vec2 d) {
  const double lengths = std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y);  // |up| = 1
  if (lengths < 1e-15) return 0.0f;
  // Rounding could push the quotient just past 1, where acos gives NaN.
  const double a = std::acos(std::clamp(static_cast<double>(d.y) / lengths, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
  // Direction (1, 1) gives -45, (-1, 1) gives 45.
  return static_cast<float>(d.x > 0 ? -a : a);
}

}  // namespace XGame
