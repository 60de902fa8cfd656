#pragma once
// Geometry the navigation tests share.

#include <vector>

#include "engine/navigation/NavMesh.h"

namespace engine::test {

// A 20 × 20 floor (its top at y = 0) with a 2 × 10 wall, 2 high, across its middle (x from -1
// to 1, z from -5 to 5).
inline std::vector<NavGeometry> FloorWithWall(NavArea wallArea = NavArea::NotWalkable) {
  return {BoxGeometry({-10, -1, -10}, {10, 0, 10}), BoxGeometry({-1, 0, -5}, {1, 2, 5}, wallArea)};
}

inline std::vector<NavGeometry> OpenFloor(float half = 10) { return {BoxGeometry({-half, -1, -half}, {half, 0, half})}; }

}  // namespace engine::test
