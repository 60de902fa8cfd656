/*
 * Lays a text out lazily and caches the result. Every public read goes through Refresh, which
 * compares the present inputs with those of the last layout and, when they differ, measures the
 * text again and places its lines in the element's rectangle. Fields can therefore be assigned
 * directly, with no call to mark the layout stale.
 */
#include "engine/canvas/CanvasText.h"

#include "engine/canvas/CanvasFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/TextMetrics.h"

namespace engine {
namespace {

// An empty text is passed as no span at all, not as a span with empty text.
ui::text::LayoutResult LayOut(const CanvasText& t, bool wrap, float width) {
  ui::text::LayoutInput in;
  if (!t.text.empty()) {
    ui::text::Span span;
    span.text = t.text;
    span.size = t.fontSize;
    in.spans.push_back(std::move(span));
  }
  in.font = t.font;
  in.wrap = wrap;
  in.maxWidth = width;
  return ui::text::Layout(in);
}

}  // namespace

void CanvasText::Refresh() const {
  CanvasPlacement* p = placement();
  // The key must hold every input that the layout or the line positions read; one left out would
  // leave stale lines after it changes. Without a placement a default rectangle stands in.
  Key key{text, font, fontSize, wrap, alignment, p ? p->rect() : CanvasRect{}};
  if (laidOut_ && key == key_) return;
  key_ = key;
  laidOut_ = true;

  // Two layouts are needed: the preferred width ignores wrapping, the height and the lines follow
  // it.
  preferredWidth_ = LayOut(*this, false, 0).width;
  ui::text::LayoutResult r = LayOut(*this, wrap, key.rect.size.x);
  preferredHeight_ = r.height;

  const CanvasRect& box = key.rect;
  // Alignments are numbered row by row, three to a row: 5 gives column 2 and row 1, so right and
  // middle.
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
  // y points up, so this is the upper edge of the whole block and lines step down from it. In a
  // box from -50 to 50 with a block 28 high, middle starts at 14 and lower at -22.
  float top = row == 0 ? box.max().y : row == 1 ? box.center().y + r.height * 0.5f : box.min().y + r.height;
  lines_.clear();
  for (size_t i = 0; i < r.lines.size(); ++i) {
    CanvasTextLine line;
    line.text = r.lines[i];
    line.firstCharacter = r.lineStarts[i];
    line.width = r.lineWidths[i];
    line.height = fontSize;
    float x = column == 0 ? box.min().x : column == 1 ? box.center().x - line.width * 0.5f : box.max().x - line.width;
    line.topLeft = {x, top};
    top -= line.height;
    lines_.push_back(std::move(line));
  }
}

float CanvasText::preferredWidth() const {
  Refresh();
  return preferredWidth_;
}

float CanvasText::preferredHeight() const {
  Refresh();
  return preferredHeight_;
}

// The reference is to the cache itself: a read after a change clears and refills it, so pointers
// to lines must not be kept across changes.
const std::vector<CanvasTextLine>& CanvasText::lines() const {
  Refresh();
  return lines_;
}

TREVIK_REGISTER_COMPONENT(
    CanvasText, "engine.CanvasText",
    .With(CanvasGraphic::Fields<CanvasText>)
    .Field("text", &CanvasText::text)
    .Field("font", &CanvasText::font)
    .Field("fontSize", &CanvasText::fontSize)
    .Field("wrap", &CanvasText::wrap)
    .Field("alignment",
           [](CanvasText& t, const nlohmann::json& j) { t.alignment = canvas_fields::Enum<CanvasTextAlignment>(j, 8, "alignment"); },
           [](const CanvasText& t) { return nlohmann::json(static_cast<int>(t.alignment)); }));

}  // namespace engine
