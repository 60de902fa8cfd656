#pragma once
// Angles of the battle's screen markers and steering arrow.

#include <glm/vec2.hpp>

namespace XGame {

// The rotation in degrees about the screen axis that turns up (0, 1) toward d: the unsigned
// angle between them, negative when d points right; 0 when the product of the lengths is
// below 1e-15 (no direction).
float AngleFromUp(glm::vec2 d);

}  // namespace XGame
