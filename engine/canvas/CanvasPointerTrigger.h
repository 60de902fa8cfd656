#pragma once
// Pointer events to listeners, by kind: each entry names one kind (the numbers of
// PointerEventKind: 0 enter, 1 exit, 2 press, 3 release, 4 click, 5 drag begin, 6 drag,
// 7 drag end) and, when its event comes, raises its listeners with the pointer data and sends
// its document message (CanvasMessage.h), if it names one. Several entries may name one kind;
// they run in the order they were added. The trigger takes the kinds it has entries for.
//
// In a document:
//   { "type": "engine.CanvasPointerTrigger",
//     "fields": { "entries": [ { "event": 4, "method": "OnTap", "argument": "seat-2", "target": "Lobby" },
//                              { "event": 2 } ] } }

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class CanvasPointerTrigger : public Component, public CanvasPointerHandler {
 public:
  struct Entry {
    explicit Entry(PointerEventKind k) : kind(k) {}
    PointerEventKind kind;
    Event<const PointerData&> listeners;
    std::optional<CanvasMessage> message;
  };

  // A new entry of the kind, last.
  Entry& AddEntry(PointerEventKind kind);
  // A new entry whose one listener lives as long as the entry.
  Entry& AddEntry(PointerEventKind kind, std::function<void(const PointerData&)> listener);
  // Removes the first entry of the kind; false when there is none.
  bool RemoveFirstEntry(PointerEventKind kind);
  const std::vector<std::shared_ptr<Entry>>& entries() const { return entries_; }
  size_t EntryCount(PointerEventKind kind) const;

  bool TakesPointer(PointerEventKind kind) const override { return EntryCount(kind) > 0; }
  void OnPointerEvent(const PointerData& data) override;

 private:
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
