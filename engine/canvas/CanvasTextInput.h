#pragma once
// A text input field: its text, shown in its text component, and a placeholder text shown
// while the text is empty. Headless: code and tests set and read the text; nothing is typed.

#include <string>

#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"

namespace engine {

class CanvasTextInput : public Component {
 public:
  Ref<CanvasText> textComponent;
  Ref<CanvasText> placeholder;

  const std::string& text() const { return text_; }
  // Also into the text component, when there is one.
  void SetText(std::string text);

  ~CanvasTextInput() override;

 private:
  std::string text_;
};

}  // namespace engine
