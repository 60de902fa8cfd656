/*
 * Uses the widget itself as the layout engine: each paragraph is put into it, the wrapped lines
 * are read back, and they are gathered in reverse into one holder that becomes the final text. The
 * shared instance keeps its buffers between calls.
 */
#include "ludo/toolkit/TextFixer.h"

#include <algorithm>
#include <memory>

#include "engine/text/ArabicShaper.h"
#include "engine/text/Utf8.h"

namespace Tessaro::TrevikGame {
namespace {

// Empty until getInstance fills it, and again after delInstance, which ends the life of pointers
// handed out before.
std::unique_ptr<TextFixer>& Instance() {
  static std::unique_ptr<TextFixer> instance;
  return instance;
}

// The byte offsets of the characters of a UTF-8 text, and its size at the end.
std::vector<std::size_t> CharacterOffsets(const std::string& text) {
  std::vector<std::size_t> offsets;
  for (std::size_t pos = 0; pos < text.size();) {
    offsets.push_back(pos);
    char32_t c = 0;
    // A failed read still moves on by a byte, so the loop cannot stall. For "aé" the offsets are
    // 0, 1 and 3.
    if (!engine::text::NextUtf8(text, pos, c, false)) ++pos;
  }
  offsets.push_back(text.size());
  return offsets;
}

// The text "a\n\nb" gives "a", "" and "b"; an empty text gives one empty part.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

TextFixer* TextFixer::getInstance() {
  if (!Instance()) Instance() = std::make_unique<TextFixer>();
  return Instance().get();
}

void TextFixer::delInstance() { Instance().reset(); }

void TextFixer::FixText(engine::CanvasText& widget) {
  TextHolder.clear();
  EnterText = widget.text;
  Holder = SplitLines(EnterText);
  for (const std::string& paragraph : Holder) {
    widget.text = engine::text::ShapeArabic(paragraph);
    const auto& lines = widget.lines();  // laid out afresh for the new text
    const std::vector<std::size_t> offsets = CharacterOffsets(widget.text);
    const std::size_t characters = offsets.size() - 1;
    // Every laid-out line; a paragraph of more lines than the list holds grows it.
    std::fill(FixedText.begin(), FixedText.end(), std::string());
    if (lines.size() > FixedText.size()) FixedText.resize(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      startIndex = static_cast<int>(std::min(lines[k].firstCharacter, characters));
      // Line starts count characters, which offsets turns into bytes below. Starts 0, 12 and 20 in
      // 27 characters give the ranges 0-12, 12-20 and 20-27.
      endIndex = static_cast<int>(k + 1 < lines.size() ? std::min(lines[k + 1].firstCharacter, characters) : characters);
      // Without this, an end before the start would make the unsigned byte count below wrap.
      if (endIndex < startIndex) endIndex = startIndex;
      length = endIndex - startIndex;
      FixedText[k] = widget.text.substr(offsets[startIndex], offsets[endIndex] - offsets[startIndex]);
    }
    widget.text.clear();
    for (std::size_t k = FixedText.size(); k-- > 0;) {
      const std::string& line = FixedText[k];
      // Unused slots and blank lines are dropped, so they leave no gap in the result.
      if (line.empty() || line == "\n") continue;
      TextHolder += line;
      TextHolder += '\n';
    }
  }
  while (!TextHolder.empty() && (TextHolder.back() == '\n' || TextHolder.back() == '\r')) TextHolder.pop_back();
  widget.text = TextHolder;
}

}  // namespace Tessaro::TrevikGame
