#pragma once
// A text on the canvas, measured with the UI toolkit's deterministic text measure
// (engine/ui/TextMetrics.h), so its sizes are the same on every machine.
//
// The text is plain (no markup); '\n' starts a new paragraph. With wrapping on, lines break
// at the width of the element's rectangle. The layout is made when it is read and the text,
// font, size, wrapping, alignment or rectangle changed since, so a read after a change is
// current. Each laid-out line tells the index of its first character (counted in characters,
// not bytes, from the start of the text) and where it lies in the element's rectangle by the
// alignment.

#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"

namespace engine {

// Where the lines lie in the element's rectangle.
using CanvasTextAlignment = CanvasAlignment;

struct CanvasTextLine {
  std::string text;
  size_t firstCharacter = 0;
  float width = 0;
  float height = 0;
  // The line's top-left corner in the element's own space.
  glm::vec2 topLeft{0.0f};
  bool operator==(const CanvasTextLine&) const = default;
};

class CanvasText : public CanvasGraphic {
 public:
  std::string text;
  std::string font;
  float fontSize = 14.0f;
  CanvasTextAlignment alignment = CanvasTextAlignment::UpperLeft;
  bool wrap = true;

  // The width the text needs unwrapped (its widest paragraph), and the height it needs at the
  // rectangle's width (wrapped there when wrapping is on).
  float preferredWidth() const;
  float preferredHeight() const;
  const std::vector<CanvasTextLine>& lines() const;

 private:
  struct Key {
    std::string text, font;
    float fontSize = 0;
    bool wrap = false;
    CanvasTextAlignment alignment = CanvasTextAlignment::UpperLeft;
    CanvasRect rect;
    bool operator==(const Key&) const = default;
  };
  void Refresh() const;

  mutable bool laidOut_ = false;
  mutable Key key_;
  mutable float preferredWidth_ = 0, preferredHeight_ = 0;
  mutable std::vector<CanvasTextLine> lines_;
};

}  // namespace engine
