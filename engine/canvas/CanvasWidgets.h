#pragma once
// The canvas's controls.
//
// CanvasButton: a click notice and the document's click messages (CanvasMessage.h), sent
// when a tap clicks it while it is interactable. A button that is not interactable still
// takes its touches (it covers what lies under it, and a press selects it), but sends and
// raises nothing.
//
// CanvasSlider: a value in a range, moved by a drag along the slider's rectangle (the finger's
// place along the rectangle in the slider's direction picks the value) between its drag-begin
// and drag-end notices. Setting the value raises the value-changed notice when the value
// changes; SetValueWithoutNotify does not. Values are kept inside the range (a minimum above
// the maximum makes a range from the maximum up to the minimum, run the other way along the
// slider); a new range that cuts the value moves it silently.
// Shown is its object's active state: a hidden slider takes no touches.
//
// CanvasColourPicker: a colour (RGBA floats) and whether it is shown (its object's active
// state).
//
// CanvasToggle: an on state flipped by a tap while it is interactable; a change of the state
// raises the value-changed notice (SetIsOnWithoutNotify does not). A toggle may belong to a
// CanvasToggleGroup: turning one of the group on turns the others off, and a tap on the one
// that is on leaves it on unless the group allows all off. A group never sees a toggle that
// is destroyed.

#include <string>
#include <vector>

#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasMessage.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class CanvasButton : public Component, public CanvasPointerHandler {
 public:
  bool interactable = true;
  Event<> onClick;
  std::vector<CanvasMessage> clickMessages;

  bool TakesPointer(PointerEventKind kind) const override;
  void OnPointerClick(const PointerData& data) override;
};

enum class CanvasSliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class CanvasSlider : public Component, public CanvasPointerHandler {
 public:
  CanvasSliderDirection direction = CanvasSliderDirection::LeftToRight;

  bool shown() const;
  void SetShown(bool shown);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A bound that is not a number is refused (logged).
  void SetRange(float min, float max);
  void SetMinValue(float min) { SetRange(min, max_); }
  void SetMaxValue(float max) { SetRange(min_, max); }
  float value() const { return value_; }
  // A value that is not a number is refused (logged).
  void SetValue(float value);
  void SetValueWithoutNotify(float value);

  Event<float> onValueChanged;
  Event<> onDragBegin;
  Event<> onDragEnd;

  bool TakesPointer(PointerEventKind kind) const override;
  void OnDragBegin(const PointerData& data) override;
  void OnDrag(const PointerData& data) override;
  void OnDragEnd(const PointerData& data) override;

 private:
  void Set(float value, bool notify);
  // The value at the finger's place along the slider.
  void Follow(const PointerData& data);

  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
};

// CanvasDropdown: a list of option texts and the index of the chosen one. Choosing (SetValue)
// raises the value-changed notice when the index changes;
// SetValueWithoutNotify does not. The index is kept inside the options (0 without any); a
// new list of options that cuts it moves it silently.
class CanvasDropdown : public Component {
 public:
  const std::vector<std::string>& options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The chosen option's text; empty without options.
  std::string captionText() const;

  Event<int> onValueChanged;

 private:
  void Set(int index, bool notify);
  std::vector<std::string> options_;
  int value_ = 0;
};

class CanvasColourPicker : public Component {
 public:
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};

  bool shown() const;
  void SetShown(bool shown);
};

class CanvasToggleGroup;

class CanvasToggle : public Component, public CanvasPointerHandler {
 public:
  bool interactable = true;
  Event<bool> onValueChanged;

  bool isOn() const { return on_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  CanvasToggleGroup* group() const { return group_.get(); }
  // Leaves the old group and joins the new one (none: no group). Joining while on turns the
  // group's other toggles off.
  void SetGroup(CanvasToggleGroup* group);

  bool TakesPointer(PointerEventKind kind) const override;
  void OnPointerClick(const PointerData& data) override;
  void OnDestroy() override;

 private:
  friend class CanvasToggleGroup;
  void Set(bool on, bool notify);
  bool on_ = false;
  Ref<CanvasToggleGroup> group_;
};

class CanvasToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The member toggles in the order they joined.
  std::vector<CanvasToggle*> toggles() const;
  std::vector<CanvasToggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  // Every member off, each with its notice.
  void SetAllTogglesOff();
  // Turns every member but the one off (with their notices).
  void NotifyToggleOn(CanvasToggle* toggle);

  void OnDestroy() override;

 private:
  friend class CanvasToggle;
  std::vector<Ref<CanvasToggle>> members_;
};

}  // namespace engine
