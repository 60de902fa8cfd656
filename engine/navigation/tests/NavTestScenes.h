#pragma once
// Geometry the navigation tests share.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"

namespace engine::test {

// A 20 × 20 floor (its top at y = 0) with a 2 × 10 wall, 2 high, across its middle (x from -1
// to 1, z from -5 to 5).
inline std::vector<NavGeometry> FloorWithWall(NavArea wallArea = NavArea::NotWalkable) {
  return {BoxGeometry({-10, -1, -10}, {10, 0, 10}), BoxGeometry({-1, 0, -5}, {1, 2, 5}, wallArea)};
}

inline std::vector<NavGeometry> OpenFloor(float half = 10) { return {BoxGeometry({-half, -1, -half}, {half, 0, half})}; }

// A fresh engine for each test; the scene "Arena" a test registers is dropped after it.
class NavSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override {
    SceneManager::UnregisterScene("Arena");
    ResetEngine();
  }
  LogCapture log;
};

}  // namespace engine::test
