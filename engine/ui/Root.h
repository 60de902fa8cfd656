#pragma once
// The UI root, the stage and the toolkit's settings.
//
// The stage is the screen: its size is the screen size in pixels, it runs the toolkit's frame
// update (per-frame listeners, asynchronous deliveries), simulates touches and raises the
// stage-level events. The root is the top component on the stage, scaled by the content
// scale factor so that its size is the screen in design units. It keeps windows, the modal
// layer (right under the topmost modal window), the global modal waiting indicator and the
// pop-ups, which close when a touch begins outside them.
//
// Touch simulation:
//   stage.Tap(button.get());          // touch begin, end and click on the object itself,
//                                     // whatever lies over it
//   stage.TapAt({x, y});              // the same at a screen point, on whatever is hit there
//                                     // (the way a touch of the host's comes)
//   stage.TouchBegin(slot.get()); stage.TouchMove({x, y}); stage.TouchEnd();
//   stage.TouchCancel();              // the system took the touch: its end and a drag's end
//                                     // come marked cancelled, and nothing is clicked
// A tap reaches an object only when it is on the stage, visible and touchable with its
// parents, the root is touchable and neither the modal waiting indicator nor a modal layer
// lies above it. Click, touch begin and touch end bubble to the parents and last to the stage
// listeners until a handler stops the propagation. A finger that leaves an object the touch
// began in (the touched object or any parent of it) gives that object a roll-out, and a
// roll-over when it comes back. A second tap on the same object within
// kDoubleTapSeconds of real time is reported with tap count 2.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Component.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

class Window;

enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };
enum class PopupDirection { Auto, Up, Down };

// Toolkit-wide settings; Toolkit::Reset restores these defaults.
struct UIConfig {
  std::string defaultFont;
  Color modalLayerColor{0x33, 0x33, 0x33, 0x33};
  std::string globalModalWaiting;   // "ui://" address of the waiting indicator's component
  std::string tooltipsWin;
  bool enhancedTextOutline = false;
  bool bringWindowToFrontOnClick = true;
  bool rightToLeftText = false;
  std::string packageBranch;
  // How long a touch must stay on an object before its long-press gesture fires (seconds).
  float longPressHoldTime = 1.5f;
};

class Root : public Component {
 public:
  Root();
  Kind kind() const override { return Kind::Root; }

  // The root, created on first use.
  static Root* Instance();
  static bool Exists();

  // Scales the root so that the design resolution fits the screen by the mode.
  void SetContentScaleFactor(float designWidth, float designHeight,
                             ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
  // The current factor: screen pixels per design unit (1 before any scaling is set).
  static float contentScaleFactor();

  // ----- windows
  void ShowWindow(Window* window);
  void HideWindow(Window* window);
  void HideWindowImmediately(Window* window);
  // Takes every window off the stage at once (they are not disposed).
  void CloseAllWindows();
  void CloseAllExceptModals();
  Window* GetTopWindow() const;
  bool hasModalWindow() const;
  // The layer under the topmost modal window; on the root only while a modal window is.
  Graph* modalLayer();
  void BringToFront(Window* window);

  // ----- global modal waiting indicator: covers the screen and takes all touches
  void ShowModalWait();
  void CloseModalWait();
  bool modalWaiting() const;
  Node* modalWaitingObject() const { return modalWait_.get(); }

  // ----- pop-ups
  // Shows the object on top of the root, below the target when there is one (above it when
  // there is no room below, or by the direction), else centred. A touch that begins outside
  // the pop-up closes it.
  void ShowPopup(Node* popup, Node* target = nullptr, PopupDirection direction = PopupDirection::Auto);
  void TogglePopup(Node* popup, Node* target = nullptr, PopupDirection direction = PopupDirection::Auto);
  // Closes one pop-up, or all when none is given.
  void HidePopup(Node* popup = nullptr);
  bool hasAnyPopup() const;
  bool IsPopupShowing(const Node* popup) const;

  // Closes the pop-ups that do not contain the node (a touch began on it; none: all).
  void ClosePopupsOutside(Node* touched);

  void Dispose() override;

 protected:
  void OnChildrenChanged() override;

 private:
  friend class Stage;
  friend class Toolkit;
  friend class Window;
  void ApplyScreenSize();
  void AdjustModalLayer();

  float designWidth_ = 0, designHeight_ = 0;
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  Ptr<Graph> modalLayer_;
  NodePtr modalWait_;
  bool adjusting_ = false;
  std::vector<std::weak_ptr<Node>> popups_;
};

class Stage {
 public:
  static constexpr double kDoubleTapSeconds = 0.35;
  // A touch that moves at most this far (pixels) is still a tap; beyond it a drag starts.
  static constexpr float kDragThreshold = 2.0f;

  static Stage& Instance();

  // Screen size in pixels (the engine's screen settings).
  int width() const;
  int height() const;
  // Changes the screen size: the root is scaled again and the resize notice raised.
  void SetSize(int width, int height);
  HandlerList<>& onResized() { return onResized_; }
  // Runs once per frame.
  HandlerList<>& onUpdate() { return onUpdate_; }
  EventListener& onClick() { return onClick_; }
  EventListener& onTouchBegin() { return onTouchBegin_; }
  EventListener& onTouchEnd() { return onTouchEnd_; }

  // Touch simulation (see the top of this file).
  bool Tap(Node* target);
  Node* TapAt(glm::vec2 global);
  bool TouchBegin(Node* target);
  Node* TouchBeginAt(glm::vec2 global);
  void TouchMove(glm::vec2 global);
  void TouchEnd();
  void TouchCancel();
  bool touching() const { return touch_.active; }
  glm::vec2 touchPosition() const { return touch_.position; }
  // Clicks a link of a rich text field (its onClickLink gets the target). False when the
  // field has no such link or cannot take touches.
  bool ClickLink(RichTextField* field, const std::string& target);
  // Types into an input field: its text becomes `text` (cut to its maximum length) and its
  // onChanged runs. False when the field cannot take touches or is not editable.
  bool TypeText(InputTextField* field, std::string text);
  bool Submit(InputTextField* field);

  // The topmost touchable object at the point, or none (the stage itself).
  Node* HitTest(glm::vec2 global) const;
  // The object a touch beginning at the point begins on: the one hit there when a touch can
  // reach it, else none (the stage).
  Node* TouchTargetAt(glm::vec2 global) const;
  // Whether a touch can reach the object (see the top of this file).
  bool CanReach(const Node* node) const;

  // The toolkit's frame step (the player loop calls it once per frame).
  void Update();
  // Runs the action in the toolkit's next frame step.
  void Later(std::function<void()> action);

 private:
  friend class Toolkit;
  Stage();
  void Bubble(Node* initiator, EventType type, EventContext& context);
  void BeginOn(Node* target, glm::vec2 position);
  void EndTouch(bool cancelled);

  struct Touch {
    bool active = false;
    std::weak_ptr<Node> target;
    std::weak_ptr<Node> dragged;
    glm::vec2 position{0, 0};
    glm::vec2 begin{0, 0};
    bool hadTarget = false;
    std::weak_ptr<Component> scroller;
    bool scrolled = false;
    bool rolledOut = false;
    // The objects the touch began in (its object and the parents below the root), each with
    // whether the finger has left it: each gets its own roll-out and roll-over.
    std::vector<std::pair<std::weak_ptr<Node>, bool>> path;
    bool dragging = false;
    // The objects that captured the touch in its begin handlers.
    std::vector<std::weak_ptr<Node>> captures;
  } touch_;
  std::weak_ptr<Node> lastClick_;
  double lastClickTime_ = -1;
  int lastTapCount_ = 0;

  HandlerList<> onResized_;
  HandlerList<> onUpdate_;
  EventListener onClick_, onTouchBegin_, onTouchEnd_;
  std::vector<std::function<void()>> later_;
};

class Toolkit {
 public:
  static UIConfig& config();
  // Back to a fresh toolkit: the root and its objects disposed, packages, class bindings,
  // settings, text measures and stage listeners cleared. Tests call it with ResetEngine.
  static void Reset();
  // Runs at every Reset (toolkit parts that keep their own state).
  static void OnReset(std::function<void()> hook);
};

}  // namespace engine::ui
