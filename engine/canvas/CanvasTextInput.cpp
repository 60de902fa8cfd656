/*
 * Holds the field's text as its own copy and pushes it one way into the text component.
 */
#include "engine/canvas/CanvasTextInput.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

CanvasTextInput::~CanvasTextInput() = default;

// The own copy is set even without a text component. Assigning a component later copies nothing
// into it; the next SetText does. Text written straight to the component is not read back here.
void CanvasTextInput::SetText(std::string text) {
  text_ = std::move(text);
  if (textComponent) textComponent->text = text_;
}

TREVIK_REGISTER_COMPONENT(
    CanvasTextInput, "engine.CanvasTextInput",
    .Reference<Ref<CanvasText>>(
        "textComponent", [](CanvasTextInput& i, Ref<CanvasText> t) { i.textComponent = std::move(t); },
        [](const CanvasTextInput& i) { return i.textComponent; })
    .Reference<Ref<CanvasText>>(
        "placeholder", [](CanvasTextInput& i, Ref<CanvasText> t) { i.placeholder = std::move(t); },
        [](const CanvasTextInput& i) { return i.placeholder; })
    .Field("text", [](CanvasTextInput& i, const nlohmann::json& j) { i.SetText(j.get<std::string>()); },
           [](const CanvasTextInput& i) { return nlohmann::json(i.text()); }));

}  // namespace engine
