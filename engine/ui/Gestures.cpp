/*
 * Counts unscaled frame time from the moment a touch begins on the host, through an update timer
 * that lives only while a press is pending, and runs the action handlers once the hold time is
 * reached.
 */
#include "engine/ui/Gestures.h"

#include "engine/core/Time.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"

namespace engine::ui {

LongPressGesture::LongPressGesture(const NodePtr& host) : host_(host) {
  if (!host) return;
  host->onTouchBegin().Add({this, "longPress"}, [this] { Begin(); });
  host->onTouchEnd().Add({this, "longPress"}, [this] { Cancel(); });
  host->onRollOut().Add({this, "longPress"}, [this] { Cancel(); });
}

LongPressGesture::~LongPressGesture() {
  Cancel();
  if (auto host = host_.lock()) {
    // The keys must match those of the constructor, as the handlers capture this and must not
    // outlive the gesture.
    host->onTouchBegin().Remove({this, "longPress"});
    host->onTouchEnd().Remove({this, "longPress"});
    host->onRollOut().Remove({this, "longPress"});
  }
}

void LongPressGesture::Begin() {
  pending_ = true;
  held_ = 0;
  Timers::Instance().AddUpdate({this, "longPress"}, [this] { Tick(); });
}

void LongPressGesture::Cancel() {
  if (!pending_) return;
  pending_ = false;
  Timers::Instance().Remove({this, "longPress"});
}

void LongPressGesture::Tick() {
  auto host = host_.lock();
  Stage& stage = Stage::Instance();
  // The touch may have ended or left the object without an event reaching it (a touch that
  // began on a child raises its roll-out there).
  if (!host || host->isDisposed() || !stage.touching() || !host->ContainsGlobal(stage.touchPosition())) {
    Cancel();
    return;
  }
  held_ += Time::unscaledDeltaTime();
  // The margin absorbs rounding in the summed frame times: 0.4999995 passes for 0.5.
  if (held_ + 1e-6 < holdTime.value_or(Toolkit::config().longPressHoldTime)) return;
  // Ending the press first makes it fire once, and handlers already see pending() as false.
  Cancel();
  EventContext c;
  c.sender = c.initiator = host.get();
  c.position = stage.touchPosition();
  onAction_.Invoke(c);
}

}  // namespace engine::ui
