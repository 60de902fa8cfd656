/*
 * Holds the parts of the handler lists that need no template: unique keys, the logging of what a
 * handler throws, and printable event names.
 */
#include "engine/ui/Handlers.h"

#include "engine/core/Log.h"

namespace engine::ui {

HandlerKey HandlerKey::Fresh() {
  static uint64_t next = 0;
  HandlerKey key;
  // Counting starts at 1 because keys made from an owner and a tag carry token 0. A fresh key has
  // neither owner nor tag, so the token alone tells it apart.
  key.token = ++next;
  return key;
}

namespace detail {
void ReportHandlerError(std::exception_ptr error) { Log::Exception(error); }
}  // namespace detail

const char* EventTypeName(EventType type) {
  switch (type) {
    case EventType::Click: return "click";
    case EventType::TouchBegin: return "touchBegin";
    case EventType::TouchMove: return "touchMove";
    case EventType::TouchEnd: return "touchEnd";
    case EventType::RollOver: return "rollOver";
    case EventType::RollOut: return "rollOut";
    case EventType::DragStart: return "dragStart";
    case EventType::DragMove: return "dragMove";
    case EventType::DragEnd: return "dragEnd";
    case EventType::AddedToStage: return "addedToStage";
    case EventType::RemovedFromStage: return "removedFromStage";
    case EventType::Changed: return "changed";
    case EventType::Submit: return "submit";
    case EventType::ClickLink: return "clickLink";
    case EventType::SizeChanged: return "sizeChanged";
    case EventType::PositionChanged: return "positionChanged";
    case EventType::ClickItem: return "clickItem";
    case EventType::Scroll: return "scroll";
    case EventType::ScrollStart: return "scrollStart";
    case EventType::ScrollEnd: return "scrollEnd";
    case EventType::PlayEnd: return "playEnd";
  }
  // Reached only by a value outside the enumerators; a new event type without its own case would
  // be named "event".
  return "event";
}

}  // namespace engine::ui
