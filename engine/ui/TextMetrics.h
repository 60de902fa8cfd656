#pragma once
// A deterministic text measure for the headless toolkit. Each character advances by a width
// from a per-font table, given for font size 1 and scaled by the size; characters missing
// from the table use the font's default advance: 0.5 for narrow characters and 1.0 for wide
// ones (CJK, kana, hangul, full-width forms). A line is as high as the font size; lines are
// separated by the line spacing. Tests set the table to make sizes exact.
//
// Rich text markup: [color=#RRGGBB]..[/color], [size=N]..[/size], [b]..[/b], [i]..[/i],
// [u]..[/u], [url=target]..[/url] (or [url]target[/url]); unknown tags stay as text. A
// backslash before "[" or another backslash shows that character as it stands
// (EscapeMarkup writes text that way); any other backslash is an ordinary character. Tags
// open inside kMaxRichTextNesting others, and the closing tags that would answer them, are
// text too: reading markup takes time in proportion to its length.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Types.h"

namespace engine::ui {

class TextMetrics {
 public:
  static void SetAdvance(const std::string& font, char32_t ch, float advanceAtSize1);
  static void SetDefaultAdvance(const std::string& font, float narrow, float wide);
  static float Advance(const std::string& font, char32_t ch, float size);
  static void Reset();
};

namespace text {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
bool IsWide(char32_t ch);
// A strong right-to-left character (Hebrew, Arabic, Syriac, Thaana, NKo and their
// presentation forms).
bool IsRightToLeft(char32_t ch);
bool ContainsRightToLeft(std::string_view utf8);

struct Span {
  std::string text;
  Color color;
  float size;
  bool bold = false, italic = false, underline = false;
  // The target when inside [url] (none outside), one text shared by the spans of a link.
  std::shared_ptr<const std::string> link;
};

struct Link {
  std::string target;
  std::string text;
};

// Text that rich text shows exactly as given: a backslash in front of every "[" and every
// backslash.
std::string EscapeMarkup(std::string_view text);

// The most tags open at once in rich text (real texts open two or three).
inline constexpr int kMaxRichTextNesting = 32;

// Splits rich text into styled spans; base colour and size apply outside any tag.
std::vector<Span> ParseRich(std::string_view markup, Color baseColor, float baseSize);
std::vector<Link> LinksOf(const std::vector<Span>& spans);

struct LayoutInput {
  std::vector<Span> spans;
  std::string font;
  float letterSpacing = 0;
  float lineSpacing = 0;
  bool wrap = false;
  float maxWidth = 0;  // used when wrap is set
};

struct LayoutResult {
  std::vector<std::string> lines;
  // For each line, the index of its first character among the characters (code points) of
  // the spans' texts taken together. A line that holds nothing starts where its text would.
  std::vector<size_t> lineStarts;
  std::vector<float> lineWidths;
  float width = 0;   // the widest line
  float height = 0;  // lines and the spacing between them
};

LayoutResult Layout(const LayoutInput& input);

}  // namespace text
}  // namespace engine::ui
