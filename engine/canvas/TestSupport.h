#pragma once
// Touching the canvases where a finger would, for tests: whether a touch at a screen point
// lands on an object (the canvases' hit test gives the object or something inside it, so that
// whatever lies over it, a window, a mask, a later sibling or a canvas of higher order, takes
// the touch as it would take a player's), what it lands on otherwise, and a tap made there
// through the engine's touch input as the host's touches come (the UI toolkit first, then the
// current canvas input).
//
//   ASSERT_TRUE(engine::test::TapCanvas(button));  // fails naming what lies over the button
//
// For lists: whether their entries lie apart on the screen, each reached by a finger at its
// centre (EntriesApart), and a swipe of a scroll view until an entry lies inside it as a
// player would bring it into sight before tapping it (ScrollIntoView).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasScrollView.h"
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

// Whether no two of the objects' rectangles on the screen share a point (edges included) and a
// finger at the centre of each lands on it; the failure names the first pair that overlaps or
// what a finger on an object lands on instead.
inline ::testing::AssertionResult EntriesApart(const std::vector<GameObject*>& entries) {
  std::vector<CanvasRect> rects;
  for (GameObject* entry : entries) {
    if (!entry) return ::testing::AssertionFailure() << "no object to touch";
    const std::optional<glm::vec2> centre = CanvasCentre(*entry);
    if (!centre) return ::testing::AssertionFailure() << CanvasWhere(entry) << " is not placed on a canvas";
    if (::testing::AssertionResult lands = LandsOnCanvas(entry, *centre); !lands) return lands;
    rects.push_back(entry->GetComponent<CanvasPlacement>()->screenRect());
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const glm::vec2 lo = glm::max(rects[i].min(), rects[j].min()), hi = glm::min(rects[i].max(), rects[j].max());
      if (lo.x <= hi.x && lo.y <= hi.y) {
        return ::testing::AssertionFailure() << CanvasWhere(entries[i]) << " (entry " << i << ") and "
                                             << CanvasWhere(entries[j]) << " (entry " << j << ") lie on one another";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A finger drawn across the screen through the engine's touch input: down at `from`, moved in
// `steps` even steps, up at `to`.
inline ::testing::AssertionResult SwipeCanvas(glm::vec2 from, glm::vec2 to, int steps = 4) {
  using input::Input;
  bool ok = Input::InjectTouch(kCanvasFinger, Input::kBegin, Input::ScreenToHost(from), "SwipeCanvas");
  for (int i = 1; ok && i <= steps; ++i) {
    const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    ok = Input::InjectTouch(kCanvasFinger, Input::kMove, Input::ScreenToHost(at), "SwipeCanvas");
  }
  ok = Input::InjectTouch(kCanvasFinger, Input::kEnd, Input::ScreenToHost(to), "SwipeCanvas") && ok;
  if (!ok) return ::testing::AssertionFailure() << "the engine's touch input refused the swipe";
  return ::testing::AssertionSuccess();
}

// Swipes the scroll view sideways, each swipe at most 80 % of its width, begun where a finger
// lands inside the view, until the object's rectangle lies inside the view's on the screen (at
// most `swipes` swipes).
inline ::testing::AssertionResult ScrollIntoView(const CanvasScrollView& view, const GameObject& object, int swipes = 100) {
  const auto* viewPlace = view.gameObject()->GetComponent<CanvasPlacement>();
  const auto* place = object.GetComponent<CanvasPlacement>();
  if (!viewPlace || !place) return ::testing::AssertionFailure() << "the view or the object is not placed on a canvas";
  for (int i = 0;; ++i) {
    const CanvasRect shown = viewPlace->screenRect(), at = place->screenRect();
    if (at.min().x >= shown.min().x - 0.5f && at.max().x <= shown.max().x + 0.5f) return ::testing::AssertionSuccess();
    if (i == swipes) break;
    // The object's middle drawn towards the view's; never so short that it taps.
    const float reach = shown.width() * 0.8f, shortest = 3 * input::kTapDistance;
    float move = std::clamp(shown.center().x - at.center().x, -reach, reach);
    if (std::abs(move) < shortest) move = move < 0 ? -shortest : shortest;
    // Begun so that the finger stays over the view: half the swipe before its middle, or else
    // the first point of its rows and columns that lands in it.
    std::optional<glm::vec2> from;
    for (int k = -1; k < 25 && !from; ++k) {
      const glm::vec2 p = k < 0 ? shown.center() - glm::vec2(move * 0.5f, 0.0f)
                                : shown.position + shown.size * glm::vec2(0.1f + 0.2f * static_cast<float>(k % 5),
                                                                          0.1f + 0.2f * static_cast<float>(k / 5));
      if (InsideObject(view.gameObject(), CanvasInput::HitTest(p).object())) from = p;
    }
    if (!from) return ::testing::AssertionFailure() << "a finger lands nowhere inside " << CanvasWhere(view.gameObject());
    if (::testing::AssertionResult swiped = SwipeCanvas(*from, *from + glm::vec2(move, 0.0f)); !swiped) return swiped;
  }
  return ::testing::AssertionFailure() << CanvasWhere(&object) << " is not brought inside " << CanvasWhere(view.gameObject())
                                       << " by " << swipes << " swipes";
}

}  // namespace engine::test
