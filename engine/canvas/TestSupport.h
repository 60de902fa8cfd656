#pragma once
// Touching the canvases where a finger would, for tests: whether a touch at a screen point
// lands on an object (the canvases' hit test gives the object or something inside it, so that
// whatever lies over it, a window, a mask, a later sibling or a canvas of higher order, takes
// the touch as it would take a player's), what it lands on otherwise, and a tap made there
// through the engine's touch input as the host's touches come (the UI toolkit first, then the
// current canvas input).
//
//   ASSERT_TRUE(engine::test::TapCanvas(button));  // fails naming what lies over the button

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace engine::test {

// The finger the helpers below put down.
inline constexpr int kCanvasFinger = 0;

// Whether `hit` is the object or lies inside it.
inline bool InsideObject(const GameObject* object, const GameObject* hit) {
  for (const GameObject* o = hit; o && object; o = o->parent()) {
    if (o == object) return true;
  }
  return false;
}

// The object and the path to it from its topmost parent, for failure messages.
inline std::string CanvasWhere(const GameObject* object) {
  if (!object) return "nothing (no graphic of a canvas takes touches there)";
  std::string path;
  for (const GameObject* o = object; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
  return "'" + path + "'";
}

// The centre of the object's rectangle on the screen (pixels from the bottom-left corner), or
// none for an object that is not placed on a canvas.
inline std::optional<glm::vec2> CanvasCentre(const GameObject& object) {
  const auto* placement = object.GetComponent<CanvasPlacement>();
  if (!placement) return std::nullopt;
  return placement->screenRect().center();
}

// Whether a finger at the screen point lands on the object or inside it; the failure names what
// it lands on instead.
inline ::testing::AssertionResult LandsOnCanvas(const GameObject* object, glm::vec2 screen) {
  if (!object) return ::testing::AssertionFailure() << "no object to touch";
  const GameObject* hit = CanvasInput::HitTest(screen).object();
  if (InsideObject(object, hit)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a finger on " << CanvasWhere(object) << " at (" << screen.x << ", "
                                       << screen.y << ") lands on " << CanvasWhere(hit);
}

// A finger at the screen point, once it is seen to land on the object: the touch begins and
// ends there through the engine's touch input; otherwise nothing is touched and the failure
// says what lies there.
inline ::testing::AssertionResult TapCanvasAt(GameObject* object, glm::vec2 screen) {
  if (!CanvasInput::current()) return ::testing::AssertionFailure() << "no canvas input takes touches";
  ::testing::AssertionResult lands = LandsOnCanvas(object, screen);
  if (!lands) return lands;
  const glm::vec2 host = input::Input::ScreenToHost(screen);
  if (!input::Input::InjectTouch(kCanvasFinger, input::Input::kBegin, host, "TapCanvas") ||
      !input::Input::InjectTouch(kCanvasFinger, input::Input::kEnd, host, "TapCanvas")) {
    return ::testing::AssertionFailure() << "the engine's touch input refused the finger on " << CanvasWhere(object);
  }
  return lands;
}

// The same at the centre of the object's rectangle.
inline ::testing::AssertionResult TapCanvas(GameObject* object) {
  if (!object) return ::testing::AssertionFailure() << "no object to touch";
  const std::optional<glm::vec2> centre = CanvasCentre(*object);
  if (!centre) return ::testing::AssertionFailure() << CanvasWhere(object) << " is not placed on a canvas";
  return TapCanvasAt(object, *centre);
}

}  // namespace engine::test
