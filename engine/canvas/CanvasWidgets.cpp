/*
 * Implements the state and pointer handling of the canvas's controls, and the document fields they
 * are loaded from and saved to. Slider, drop-down list and toggle share one pattern: the public
 * setters lead to a private Set that returns early when nothing changes, stores the new state,
 * then raises the notice if asked. Toggles and their group refer to each other, so joining,
 * leaving and destruction must keep both sides in step.
 */
#include "engine/canvas/CanvasWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasFields.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Json.h"

namespace engine {

// ----- button

bool CanvasButton::TakesPointer(PointerEventKind kind) const {
  return kind == PointerEventKind::Press || kind == PointerEventKind::Release || kind == PointerEventKind::Click;
}

void CanvasButton::OnPointerClick(const PointerData&) {
  if (!interactable) return;
  // The document's messages go out before the code's listeners are called.
  SendAll(clickMessages, *gameObject());
  onClick.Raise();
}

// ----- slider

bool CanvasSlider::shown() const { return gameObject()->activeSelf(); }
void CanvasSlider::SetShown(bool shown) { gameObject()->SetActive(shown); }

void CanvasSlider::SetRange(float min, float max) {
  if (std::isnan(min) || std::isnan(max)) {
    Log::Error("CanvasSlider '" + objectName() + "': refused a range that is not a number");
    return;
  }
  min_ = min;
  max_ = max;
  // The bounds are ordered only for clamping; min_ and max_ keep the order they were given,
  // because Follow needs it for its direction. With min 10 and max 2, values stay within 2 to 10.
  value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}

void CanvasSlider::Set(float value, bool notify) {
  if (std::isnan(value)) {
    Log::Error("CanvasSlider '" + objectName() + "': refused a value that is not a number");
    return;
  }
  value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  // Compared after clamping, so dragging on past an end that is already reached raises nothing
  // more.
  if (value == value_) return;
  value_ = value;
  if (notify) onValueChanged.Raise(value_);
}

void CanvasSlider::SetValue(float value) { Set(value, true); }
void CanvasSlider::SetValueWithoutNotify(float value) { Set(value, false); }

bool CanvasSlider::TakesPointer(PointerEventKind kind) const {
  switch (kind) {
    case PointerEventKind::Press:
    case PointerEventKind::Release:
    case PointerEventKind::DragBegin:
    case PointerEventKind::Drag:
    case PointerEventKind::DragEnd: return true;
    default: return false;
  }
}

// Maps the finger's place to a value. It leaves the value alone without a placement, when the
// screen point gives no local point, or when the rectangle has no length along the slider, which
// would otherwise divide by zero.
void CanvasSlider::Follow(const PointerData& data) {
  auto* placement = gameObject()->GetComponent<CanvasPlacement>();
  if (!placement) return;
  std::optional<glm::vec2> local = placement->ScreenToLocal(data.position);
  if (!local) return;
  CanvasRect r = placement->rect();
  bool horizontal = direction == CanvasSliderDirection::LeftToRight || direction == CanvasSliderDirection::RightToLeft;
  float length = horizontal ? r.width() : r.height();
  if (length == 0) return;
  float along = horizontal ? (local->x - r.x()) / r.width() : (local->y - r.y()) / r.height();
  along = std::clamp(along, 0.0f, 1.0f);
  // The fraction is measured from the left or bottom edge, so the two opposite directions mirror
  // it: right to left over 0 to 10, a finger a quarter of the way from the left gives 0.75, so
  // 7.5.
  if (direction == CanvasSliderDirection::RightToLeft || direction == CanvasSliderDirection::TopToBottom) along = 1 - along;
  // With a minimum above the maximum the difference is negative and the value falls along the
  // slider: min 10, max 2 at 0.25 gives 8.
  SetValue(min_ + (max_ - min_) * along);
}

void CanvasSlider::OnDragBegin(const PointerData& data) {
  // Raised before the value follows the finger, so listeners hear the drag begin before its first
  // change.
  onDragBegin.Raise();
  Follow(data);
}

void CanvasSlider::OnDrag(const PointerData& data) { Follow(data); }

void CanvasSlider::OnDragEnd(const PointerData&) { onDragEnd.Raise(); }

// ----- drop-down list

void CanvasDropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // Clamps the kept index to the new list: index 4 with three options left becomes 2.
  Set(value_, false);
}

void CanvasDropdown::Set(int index, bool notify) {
  // Without options the last index is taken as 0, which keeps the clamp's range valid. A negative
  // index becomes 0, so there is no state for nothing chosen.
  const int last = options_.empty() ? 0 : static_cast<int>(options_.size()) - 1;
  index = std::clamp(index, 0, last);
  if (index == value_) return;
  value_ = index;
  if (notify) onValueChanged.Raise(value_);
}

void CanvasDropdown::SetValue(int index) { Set(index, true); }
void CanvasDropdown::SetValueWithoutNotify(int index) { Set(index, false); }

std::string CanvasDropdown::captionText() const {
  // The index needs no check here, since both SetOptions and Set keep it inside a list that is not
  // empty.
  return options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)];
}

// ----- colour picker

bool CanvasColourPicker::shown() const { return gameObject()->activeSelf(); }
void CanvasColourPicker::SetShown(bool shown) { gameObject()->SetActive(shown); }

// ----- toggles

void CanvasToggle::SetGroup(CanvasToggleGroup* group) {
  if (group_.get() == group) return;
  if (CanvasToggleGroup* old = group_.get()) {
    // Also drops references whose toggle is gone, so the list is tidied whenever a member leaves.
    std::erase_if(old->members_, [this](const Ref<CanvasToggle>& t) { return t.get() == this || !t; });
  }
  group_ = group;
  if (!group) return;
  group->members_.push_back(this);
  // Runs after joining, so the newcomer is already a member and is the one spared.
  if (on_) group->NotifyToggleOn(this);
}

// The state is stored first, then the group's others are turned off, then this toggle's own notice
// is raised; its listeners therefore find the others already off. The silent form silences only
// this toggle: the others still raise theirs. Turning off never calls the group, so this does not
// recurse.
void CanvasToggle::Set(bool on, bool notify) {
  if (on == on_) return;
  on_ = on;
  if (on_) {
    if (CanvasToggleGroup* g = group_.get()) g->NotifyToggleOn(this);
  }
  if (notify) onValueChanged.Raise(on_);
}

bool CanvasToggle::TakesPointer(PointerEventKind kind) const {
  return kind == PointerEventKind::Press || kind == PointerEventKind::Release || kind == PointerEventKind::Click;
}

void CanvasToggle::OnPointerClick(const PointerData&) {
  if (!interactable) return;
  CanvasToggleGroup* g = group_.get();
  // Only the tap is refused here; SetIsOn(false) from code can still leave a group with none on.
  if (on_ && g && !g->allowSwitchOff) return;
  SetIsOn(!on_);
}

void CanvasToggle::OnDestroy() { SetGroup(nullptr); }

// Returns a fresh list of the living members, so a listener that makes a toggle join or leave
// during a loop over it does not disturb the loop.
std::vector<CanvasToggle*> CanvasToggleGroup::toggles() const {
  std::vector<CanvasToggle*> out;
  for (const auto& t : members_) {
    if (t) out.push_back(t.get());
  }
  return out;
}

std::vector<CanvasToggle*> CanvasToggleGroup::ActiveToggles() const {
  std::vector<CanvasToggle*> out;
  for (CanvasToggle* t : toggles()) {
    if (t->isOn()) out.push_back(t);
  }
  return out;
}

void CanvasToggleGroup::SetAllTogglesOff() {
  for (CanvasToggle* t : toggles()) t->SetIsOn(false);
}

void CanvasToggleGroup::NotifyToggleOn(CanvasToggle* toggle) {
  for (CanvasToggle* t : toggles()) {
    if (t != toggle) t->SetIsOn(false);
  }
}

void CanvasToggleGroup::OnDestroy() {
  // Clears each member's link directly; the toggles keep their on state and raise nothing.
  for (CanvasToggle* t : toggles()) t->group_.reset();
  members_.clear();
}

// ----- documents

namespace {

void SetClickMessages(CanvasButton& b, const nlohmann::json& j) {
  if (!j.is_array()) throw std::invalid_argument("onClick must be a list of messages");
  // Read into a separate list first, so an entry that throws leaves the button's messages as they
  // were.
  std::vector<CanvasMessage> read;
  for (const auto& m : j) read.push_back(CanvasMessage::FromJson(m));
  b.clickMessages = std::move(read);
}

nlohmann::json GetClickMessages(const CanvasButton& b) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& m : b.clickMessages) list.push_back(m.ToJson());
  return list;
}

}  // namespace

TREVIK_REGISTER_COMPONENT(CanvasButton, "engine.CanvasButton",
                          .Field("interactable", &CanvasButton::interactable)
                          .Field("onClick", SetClickMessages, GetClickMessages));

// Each bound is set alone through SetRange, so a minimum of 5 read while the maximum is still 1
// makes a reversed range for the moment instead of being refused. Loading the value raises no
// notice.
TREVIK_REGISTER_COMPONENT(
    CanvasSlider, "engine.CanvasSlider",
    .Field("direction",
           [](CanvasSlider& s, const nlohmann::json& j) { s.direction = canvas_fields::Enum<CanvasSliderDirection>(j, 3, "direction"); },
           [](const CanvasSlider& s) { return nlohmann::json(static_cast<int>(s.direction)); })
    .Field("minValue", [](CanvasSlider& s, const nlohmann::json& j) { s.SetMinValue(j.get<float>()); },
           [](const CanvasSlider& s) { return nlohmann::json(s.minValue()); })
    .Field("maxValue", [](CanvasSlider& s, const nlohmann::json& j) { s.SetMaxValue(j.get<float>()); },
           [](const CanvasSlider& s) { return nlohmann::json(s.maxValue()); })
    .Field("value", [](CanvasSlider& s, const nlohmann::json& j) { s.SetValueWithoutNotify(j.get<float>()); },
           [](const CanvasSlider& s) { return nlohmann::json(s.value()); }));

// The index is clamped against the options held when it is read, so the options must be set first:
// a value of 2 meeting an empty list becomes 0.
TREVIK_REGISTER_COMPONENT(
    CanvasDropdown, "engine.CanvasDropdown",
    .Field("options", [](CanvasDropdown& d, const nlohmann::json& j) { d.SetOptions(j.get<std::vector<std::string>>()); },
           [](const CanvasDropdown& d) { return nlohmann::json(d.options()); })
    .Field("value", [](CanvasDropdown& d, const nlohmann::json& j) { d.SetValueWithoutNotify(JsonAs<int>(j)); },
           [](const CanvasDropdown& d) { return nlohmann::json(d.value()); }));

// Group membership is not among the fields; it is made through SetGroup.
TREVIK_REGISTER_COMPONENT(
    CanvasToggle, "engine.CanvasToggle", .Field("interactable", &CanvasToggle::interactable)
    .Field("isOn", [](CanvasToggle& t, const nlohmann::json& j) { t.SetIsOnWithoutNotify(j.get<bool>()); },
           [](const CanvasToggle& t) { return nlohmann::json(t.isOn()); }));

TREVIK_REGISTER_COMPONENT(CanvasToggleGroup, "engine.CanvasToggleGroup",
                          .Field("allowSwitchOff", &CanvasToggleGroup::allowSwitchOff));

TREVIK_REGISTER_COMPONENT(CanvasColourPicker, "engine.CanvasColourPicker", .Field("colour", &CanvasColourPicker::colour));

}  // namespace engine
