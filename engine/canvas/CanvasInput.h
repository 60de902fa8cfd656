#pragma once
// Pointer input on the canvases: hit tests and pointer events.
//
// The hit test finds, at a screen point, the topmost raycast-target graphic of the active
// screen-space canvases: a canvas of higher sorting order lies above a lower one (of two with
// the same order, the later in the scenes' hierarchy lies above), and inside a canvas a later
// sibling lies above an earlier one and a child above its parent. A graphic is found when it
// is enabled, a raycast target, on an active object, and the point of its plane drawn at the
// touch lies in its rectangle (the points agree with the drawing, as the placements' point
// conversions do, for an object turned, mirrored or flattened in depth and for what lies under
// it; one drawn edge-on or scaled to nothing is not found).
//
// The current input (one per scene: the one enabled last that is still enabled) turns touches
// into pointer events, each delivered to the nearest handler up the parent chain from the
// object hit: the nearest object with an enabled component that takes that kind of event
// (CanvasPointerHandler), to each such component on it.
//   enter, exit   as the finger comes onto and leaves the objects (also at touch begin and end)
//   press         at touch begin; the pressed object becomes the selected object
//   release       at touch end, to the release handler found at the press, wherever the finger
//                 is then
//   click         after the release, when the finger never went further than the tap distance
//                 and ends over the same click handler
//   drag begin, drag, drag end
//                 once the finger goes further than the tap distance, to the drag handler found
//                 at the press, wherever the finger goes; each drag carries the movement since
//                 the last one in pixels and in canvas units
// A touch that hits no graphic is not taken: it goes on to what lies under the canvases.
// A cancelled touch (PointerCancel: the system took it, a pause, the input disabled) gets its
// release and its drag end marked cancelled, then exit, and no click: a pressed look or a held
// control lets go, but a handler that acts on a release (as on a click) or on a drag end (a
// drop) does nothing for a cancelled one.
//
// In the engine's touch routing (engine/input/TouchRouting.h) the canvas comes after the UI
// toolkit and before the scene: an enabled input installs the canvas there, and each touch
// that begins goes to the current input.

#include <map>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/TouchRouting.h"

namespace engine {

class CanvasGraphic;
class CanvasRoot;
class GameObject;

enum class PointerEventKind {
  Enter = 0,
  Exit = 1,
  Press = 2,
  Release = 3,
  Click = 4,
  DragBegin = 5,
  Drag = 6,
  DragEnd = 7,
};
constexpr int kPointerEventKinds = 8;

struct PointerData {
  int pointerId = 0;
  PointerEventKind kind = PointerEventKind::Press;
  glm::vec2 position{0.0f};       // screen pixels from the bottom-left corner
  glm::vec2 pressPosition{0.0f};  // where the touch began
  glm::vec2 delta{0.0f};          // movement since the last event of the touch, pixels
  glm::vec2 canvasDelta{0.0f};    // the same in canvas units of the pressed canvas
  GameObject* hit = nullptr;      // the object under the finger now, or none
  GameObject* pressed = nullptr;  // the object that took the press, or none
  CanvasRoot* canvas = nullptr;   // the canvas the touch began on
  bool dragging = false;
  bool cancelled = false;         // a release or drag end of a cancelled touch
};

// A component that takes pointer events. It says which kinds it takes; the input delivers
// only those, and the search up the parent chain stops at the object that has it. Each method
// is optional.
class CanvasPointerHandler {
 public:
  virtual ~CanvasPointerHandler() = default;
  virtual bool TakesPointer(PointerEventKind kind) const = 0;
  // Calls the method of the kind below.
  virtual void OnPointerEvent(const PointerData& data);

  virtual void OnPointerEnter(const PointerData&) {}
  virtual void OnPointerExit(const PointerData&) {}
  virtual void OnPointerPress(const PointerData&) {}
  virtual void OnPointerRelease(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}
  virtual void OnDragBegin(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnDragEnd(const PointerData&) {}
};

struct CanvasHit {
  CanvasGraphic* graphic = nullptr;
  CanvasRoot* canvas = nullptr;
  glm::vec2 localPoint{0.0f};  // in the graphic's own space
  GameObject* object() const;
  explicit operator bool() const { return graphic != nullptr; }
};

class CanvasInput : public Component {
 public:
  // Pixels a touch may move and still click; beyond it a drag begins.
  float tapDistance = input::kTapDistance;

  static CanvasInput* current();

  GameObject* selectedObject() const { return selected_.get(); }
  void SetSelectedObject(GameObject* object) { selected_ = object; }

  // The topmost raycast-target graphic at the screen point (see the top of this file).
  static CanvasHit HitTest(glm::vec2 screen);

  // Touches, by id, at screen points. PointerDown takes the touch when it hits a graphic
  // (true); the other calls do nothing for a touch it did not take.
  bool PointerDown(int id, glm::vec2 screen);
  void PointerMove(int id, glm::vec2 screen);
  void PointerUp(int id, glm::vec2 screen);
  // Ends a touch without its action: release and drag end marked cancelled, exit, no click.
  void PointerCancel(int id);
  bool HasPointer(int id) const { return pointers_.count(id) != 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    PointerData data;
    glm::vec2 last{0.0f};
    Ref<GameObject> hovered, pressed, releaseTarget, clickTarget, dragTarget;
    Ref<CanvasRoot> canvas;
    bool beyondTap = false;
  };
  // The finger is over `now`: exit and enter follow.
  void Hover(int id, GameObject* now);
  void Finish(int id, bool released);

  Ref<GameObject> selected_;
  std::map<int, Pointer> pointers_;
};

// The nearest object, from `from` up the parent chain, with an enabled component that takes
// the kind; none when there is none.
GameObject* FindPointerHandler(GameObject* from, PointerEventKind kind);
// Delivers the event to every enabled component of the object that takes its kind.
void DeliverPointerEvent(GameObject* target, const PointerData& data);

}  // namespace engine
