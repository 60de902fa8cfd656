#pragma once
// Touch gestures on top of the stage's touch events.
//
//   auto press = std::make_unique<ui::LongPressGesture>(button);
//   press->onAction().Add([this] { ShowVersions(); });
//
// A long press fires once when a touch that began on the object (or on one of its children)
// stays down and on the object for the hold time (UIConfig::longPressHoldTime unless the
// gesture sets its own). The end of the touch or the finger leaving the object cancels it.
// The touch's own events (touch end, click) are not changed. The gesture removes its handlers
// when it is destroyed; it holds its object weakly. Main thread only.

#include <optional>

#include "engine/ui/Handlers.h"
#include "engine/ui/Node.h"

namespace engine::ui {

class LongPressGesture {
 public:
  explicit LongPressGesture(const NodePtr& host);
  ~LongPressGesture();
  LongPressGesture(const LongPressGesture&) = delete;
  LongPressGesture& operator=(const LongPressGesture&) = delete;

  // The hold time of this gesture; none follows the toolkit setting.
  std::optional<float> holdTime;
  EventListener& onAction() { return onAction_; }
  bool pending() const { return pending_; }
  // Ends a pending press without firing.
  void Cancel();

 private:
  void Begin();
  void Tick();

  std::weak_ptr<Node> host_;
  EventListener onAction_;
  bool pending_ = false;
  double held_ = 0;
};

}  // namespace engine::ui
