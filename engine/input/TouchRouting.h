#pragma once
// Where a touch goes. When a touch begins, the receivers are asked in this order, and the
// first that takes it keeps it (its moves and its end) until it ends:
//   1. the UI toolkit (engine/ui): a touch that begins on one of its reachable objects goes
//      nowhere else. The toolkit follows one touch at a time: the touch that begins while it
//      follows none is the one it is told of (and its stage listeners hear of it even when it
//      lands on no object); a later touch on one of its objects is taken without events;
//   2. the screen-space canvas, when one is installed (SetCanvasReceiver);
//   3. the scene: a ray from the main camera through the touch point, under the camera's
//      culling mask, asks the scene pick for the nearest object. The components on that
//      object and on its parents that implement IPressHandler are pressed; when the touch
//      ends on the same object within kTapDistance of where it began, those implementing
//      ITapHandler get a tap carrying the number of touches down at that moment; a cancelled
//      touch taps nothing.
// Touches taken by the UI toolkit or the canvas are not seen by the gesture recognisers;
// touches on the scene and touches nobody took are.
//
// The scene pick is a hook: until something fills it (the physics world, with a ray cast
// against its colliders) it answers nothing.

#include <cstdint>
#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Ray.h"
#include "engine/input/Input.h"

namespace engine {
class GameObject;
}

namespace engine::input {

// Farthest (screen pixels) a touch may end from where it began and still tap.
inline constexpr float kTapDistance = 10.0f;

struct PickHit {
  GameObject* object = nullptr;
  float distance = 0;  // along the ray
};

// The nearest object that the ray hits on a layer of the mask, or nothing.
using ScenePickFunction = std::function<std::optional<PickHit>(const Ray& ray, uint32_t layerMask)>;

struct PointerEvent {
  int touchId = 0;
  glm::vec2 position{0.0f};       // screen pixels, bottom-left
  glm::vec2 pressPosition{0.0f};  // where the touch began
  int touchCount = 0;             // touches down at that moment, this one included
  GameObject* target = nullptr;   // the picked object
  float distance = 0;             // of the pick along the ray
};

class IPressHandler {
 public:
  virtual ~IPressHandler() = default;
  virtual void OnPress(const PointerEvent& event) = 0;
};

class ITapHandler {
 public:
  virtual ~ITapHandler() = default;
  virtual void OnTap(const PointerEvent& event) = 0;
};

// A receiver in the routing (the canvas).
class TouchReceiver {
 public:
  virtual ~TouchReceiver() = default;
  // True when the receiver takes the touch; it then gets the touch's moves and its end or its
  // cancel (Input.h: an end without the touch's action).
  virtual bool TouchBegan(const Touch& touch) = 0;
  virtual void TouchMoved(const Touch& touch) = 0;
  virtual void TouchEnded(const Touch& touch) = 0;
  virtual void TouchCancelled(const Touch& touch) = 0;
};

class TouchRouting {
 public:
  // The canvas's place in the routing (nullptr: none). Touches the previous receiver holds
  // stay taken but it hears no more of them.
  static void SetCanvasReceiver(TouchReceiver* receiver);
  static TouchReceiver* canvasReceiver();

  // Empty: the pick answers nothing.
  static void SetScenePick(ScenePickFunction pick);
  static std::optional<PickHit> PickScene(const Ray& ray, uint32_t layerMask);
};

}  // namespace engine::input
