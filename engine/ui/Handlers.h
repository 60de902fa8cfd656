#pragma once
// Handler lists of the UI toolkit, with explicit handler identity.
//
//   button->onClick().Add({this, "confirm"}, [this] { OnConfirm(); });   // keyed by owner + tag
//   button->onClick().Add({this, "confirm"}, ...);   // same key again: ignored, no second copy
//   button->onClick().Remove({this, "confirm"});
//   ui::HandlerKey k = button->onClick().Add([](ui::EventContext& e) { ... });  // a fresh token
//   button->onClick().Set([] { ... });   // replaces every handler
//
// Handlers are never compared by their callable: the key is the identity. A raise works on a
// snapshot; a handler removed while the list runs is not called after its removal, one added
// while it runs waits for the next raise. A handler that throws is logged and the others run.
// Main thread only.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::ui {

class Node;

struct HandlerKey {
  const void* owner = nullptr;
  std::string tag;
  uint64_t token = 0;

  HandlerKey() = default;
  HandlerKey(const void* o, std::string t = {}) : owner(o), tag(std::move(t)) {}
  static HandlerKey Fresh();  // a key no other handler has
  // "The same method on the same object": the owner and the member function, so that two
  // bindings of one method of one object are one handler, whatever callable wraps them.
  //   list.Add(HandlerKey::Method(this, &Hud::OnDiamond), [this] { OnDiamond(); });
  template <class Owner, class Fn>
    requires std::is_member_function_pointer_v<Fn>
  static HandlerKey Method(const Owner* owner, Fn method) {
    std::string tag = typeid(Fn).name();
    tag += '#';
    const auto* bytes = reinterpret_cast<const unsigned char*>(&method);
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof method; ++i) {
      tag += kHex[bytes[i] >> 4];
      tag += kHex[bytes[i] & 15];
    }
    return HandlerKey(owner, std::move(tag));
  }
  bool operator==(const HandlerKey&) const = default;
  bool empty() const { return owner == nullptr && tag.empty() && token == 0; }
};

namespace detail {
void ReportHandlerError(std::exception_ptr error);
}

template <class... Args>
class HandlerList {
 public:
  using Fn = std::function<void(Args...)>;

  HandlerKey Add(Fn fn) {
    HandlerKey key = HandlerKey::Fresh();
    Add(key, std::move(fn));
    return key;
  }
  // Adds unless a handler with this key is already in the list.
  void Add(const HandlerKey& key, Fn fn) {
    if (!fn || Has(key)) return;
    auto e = std::make_shared<Entry>();
    e->key = key;
    e->fn = std::move(fn);
    entries_.push_back(std::move(e));
  }
  // Replaces every handler by this one.
  HandlerKey Set(Fn fn) {
    Clear();
    return Add(std::move(fn));
  }
  void Set(const HandlerKey& key, Fn fn) {
    Clear();
    Add(key, std::move(fn));
  }
  bool Remove(const HandlerKey& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->key == key) {
        (*it)->alive = false;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  bool Has(const HandlerKey& key) const {
    for (auto& e : entries_) {
      if (e->key == key) return true;
    }
    return false;
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  void Invoke(Args... args) {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (!e->alive) continue;
      try {
        e->fn(args...);
      } catch (...) {
        detail::ReportHandlerError(std::current_exception());
      }
    }
  }

 protected:
  struct Entry {
    HandlerKey key;
    Fn fn;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

enum class EventType {
  Click,
  TouchBegin,
  TouchMove,
  TouchEnd,
  RollOver,
  RollOut,
  DragStart,
  DragMove,
  DragEnd,
  AddedToStage,
  RemovedFromStage,
  Changed,      // a toggle button's selection, an input field's text
  Submit,       // an input field's submit
  ClickLink,    // a link of a rich text field; data is the link target
  SizeChanged,
  PositionChanged,
  ClickItem,    // a list item was clicked; item is the clicked item
  Scroll,       // a scroll pane moved
  ScrollStart,  // a drag began to scroll a scroll pane
  ScrollEnd,    // a scroll pane came to rest
  PlayEnd,      // a movie clip finished its play times
};

const char* EventTypeName(EventType type);

// What a handler of a touch or object event gets.
struct EventContext {
  EventType type = EventType::Click;
  Node* sender = nullptr;     // the object whose handler runs
  Node* initiator = nullptr;  // the object the event started at
  glm::vec2 position{0, 0};   // touch position in global (screen) coordinates
  int tapCount = 1;           // 2 for the second tap of a double tap, and so on
  int touchId = 0;
  std::string data;           // the link target of a link click
  Node* item = nullptr;       // the clicked item of a list
  // A touch end or drag end of a touch the system took (Stage::TouchCancel): what the touch
  // pressed is released, but no click follows and a drag end is no drop.
  bool cancelled = false;

  void StopPropagation() { stopped_ = true; }
  bool isPropagationStopped() const { return stopped_; }
  bool isDoubleTap() const { return tapCount == 2; }
  // In a touch-begin handler: the sender also gets this touch's moves and its end, wherever
  // they happen and whatever the touch began on, until the touch ends.
  void CaptureTouch() { capture_ = true; }

 private:
  friend class Stage;
  bool stopped_ = false;
  bool capture_ = false;
};

// A handler list for UI events; handlers take the event context or nothing.
class EventListener : public HandlerList<EventContext&> {
 public:
  using HandlerList<EventContext&>::Add;
  using HandlerList<EventContext&>::Set;
  HandlerKey Add(std::function<void()> fn) {
    return Add(Wrap(std::move(fn)));
  }
  void Add(const HandlerKey& key, std::function<void()> fn) { Add(key, Wrap(std::move(fn))); }
  HandlerKey Set(std::function<void()> fn) { return Set(Wrap(std::move(fn))); }
  void Set(const HandlerKey& key, std::function<void()> fn) { Set(key, Wrap(std::move(fn))); }

 private:
  static Fn Wrap(std::function<void()> fn) {
    if (!fn) return {};
    return [f = std::move(fn)](EventContext&) { f(); };
  }
};

}  // namespace engine::ui
