/*
 * Keeps a list of entries by pointer event kind and hands each event to the entries that match,
 * first to their listeners, then as their message. Entries are held by shared pointers, so a
 * reference from AddEntry stays good while the list grows, and an event can run over a copy of the
 * list. Setting the document field replaces the whole list.
 */
#include "engine/canvas/CanvasPointerTrigger.h"

#include <algorithm>

#include "engine/canvas/CanvasFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

CanvasPointerTrigger::Entry& CanvasPointerTrigger::AddEntry(PointerEventKind kind) {
  return *entries_.emplace_back(std::make_shared<Entry>(kind));
}

CanvasPointerTrigger::Entry& CanvasPointerTrigger::AddEntry(PointerEventKind kind,
                                                            std::function<void(const PointerData&)> listener) {
  Entry& e = AddEntry(kind);
  e.listeners.Connect(std::move(listener)).Release();  // the handler dies with the entry's event
  return e;
}

bool CanvasPointerTrigger::RemoveFirstEntry(PointerEventKind kind) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [kind](const auto& e) { return e->kind == kind; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

size_t CanvasPointerTrigger::EntryCount(PointerEventKind kind) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [kind](const auto& e) { return e->kind == kind; }));
}

void CanvasPointerTrigger::OnPointerEvent(const PointerData& data) {
  // The entries as they are now: a listener may add or remove entries.
  const std::vector<std::shared_ptr<Entry>> now = entries_;
  // An entry that a listener removes still runs for this event, as the copy holds it; one that is
  // added waits for the next event.
  for (const auto& e : now) {
    if (e->kind != data.kind) continue;
    e->listeners.Raise(data);
    if (e->message && gameObject()) e->message->Send(*gameObject());
  }
}

namespace {

void SetEntries(CanvasPointerTrigger& t, const nlohmann::json& j) {
  if (!j.is_array()) throw std::invalid_argument("entries must be a list");
  // Every entry is checked before any is added, so a bad list changes nothing.
  std::vector<std::pair<PointerEventKind, std::optional<CanvasMessage>>> read;
  for (const auto& e : j) {
    if (!e.is_object() || !e.contains("event")) throw std::invalid_argument("an entry needs an event number");
    auto kind = canvas_fields::Enum<PointerEventKind>(e["event"], kPointerEventKinds - 1, "event");
    std::optional<CanvasMessage> message;
    // The method member alone decides whether there is a message: without it, an argument or
    // target is passed over.
    if (e.contains("method")) message = CanvasMessage::FromJson(e);
    read.emplace_back(kind, std::move(message));
  }
  while (!t.entries().empty()) t.RemoveFirstEntry(t.entries().front()->kind);
  // The entries start without listeners, so handlers that code had connected to the former ones
  // are gone.
  for (auto& [kind, message] : read) t.AddEntry(kind).message = std::move(message);
}

nlohmann::json GetEntries(const CanvasPointerTrigger& t) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : t.entries()) {
    nlohmann::json j = e->message ? e->message->ToJson() : nlohmann::json::object();
    // The kind goes in beside the message's members, the flat form that SetEntries reads.
    // Listeners are not written.
    j["event"] = static_cast<int>(e->kind);
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace

TREVIK_REGISTER_COMPONENT(CanvasPointerTrigger, "engine.CanvasPointerTrigger", .Field("entries", SetEntries, GetEntries));

}  // namespace engine
