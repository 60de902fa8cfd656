/*
 * Measures text from per-font advance tables, converts between UTF-8 and code points, turns
 * bracket markup into styled spans and breaks those spans into lines. ParseRich makes the spans
 * that LinksOf and Layout read; Layout decodes each one, asks TextMetrics::Advance for glyph
 * widths and encodes the finished lines again. The font tables are the state shared between calls,
 * so changing them affects later layouts but not results already returned.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/text/Utf8.h"

namespace engine::ui {
namespace {

// Advances are stored for font size 1. The defaults repeat the constants Advance uses for a font
// without a table, so change both together.
struct FontTable {
  std::unordered_map<char32_t, float> advances;
  float narrow = 0.5f;
  float wide = 1.0f;
};

std::map<std::string, FontTable, std::less<>>& Fonts() {
  static std::map<std::string, FontTable, std::less<>> fonts;
  return fonts;
}

}  // namespace

void TextMetrics::SetAdvance(const std::string& font, char32_t ch, float advanceAtSize1) {
  Fonts()[font].advances[ch] = advanceAtSize1;
}

void TextMetrics::SetDefaultAdvance(const std::string& font, float narrow, float wide) {
  auto& t = Fonts()[font];
  t.narrow = narrow;
  t.wide = wide;
}

// Looks among the font's own characters first, then falls back on its narrow or wide default. With
// no table at size 20, 'a' gives 0.5 * 20 = 10 and U+4E2D gives 20. It uses find rather than
// operator[] so that measuring leaves the tables unchanged.
float TextMetrics::Advance(const std::string& font, char32_t ch, float size) {
  auto& fonts = Fonts();
  auto it = fonts.find(font);
  if (it == fonts.end()) return (text::IsWide(ch) ? 1.0f : 0.5f) * size;
  auto a = it->second.advances.find(ch);
  if (a != it->second.advances.end()) return a->second * size;
  return (text::IsWide(ch) ? it->second.wide : it->second.narrow) * size;
}

void TextMetrics::Reset() { Fonts().clear(); }

namespace text {

// Bad input raises no error: a stray continuation byte, a bad lead byte or a cut-off sequence
// gives U+FFFD and the scan moves on by one byte, so a valid character right after the damage is
// still read. E4 B8 AD starts with cp = 4, grows to 0x138 and ends as 0x4E2D.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c >> 5) == 0x6) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c >> 4) == 0xE) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c >> 3) == 0x1E) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) ::engine::text::AppendUtf8(out, cp);
  return out;
}

// Both ends of each range belong to it. The answer picks the default advance and also tells Layout
// where a line may break without a space, so a new range changes wrapping as well as widths.
bool IsWide(char32_t ch) {
  return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) ||
         (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
         (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x1F300 && ch <= 0x1FAFF) ||
         (ch >= 0x20000 && ch <= 0x3FFFD);
}

bool IsRightToLeft(char32_t ch) {
  return (ch >= 0x0590 && ch <= 0x08FF) || (ch >= 0xFB1D && ch <= 0xFDFF) ||
         (ch >= 0xFE70 && ch <= 0xFEFF) || (ch >= 0x10800 && ch <= 0x10FFF) ||
         (ch >= 0x1E800 && ch <= 0x1EFFF);
}

bool ContainsRightToLeft(std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8)) {
    if (IsRightToLeft(c)) return true;
  }
  return false;
}

// Going byte by byte is enough for UTF-8, because '[' and the backslash never occur inside a
// multi-byte sequence.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '[' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Walks the markup once, gathering text in pending and cutting a span when a tag changes the
// style. Colours and sizes are stacks, so a closing tag restores the value before; bold, italic
// and underline are counters, so [b][b]x[/b]y[/b] keeps y bold. Each kind is tracked apart, so
// tags need not close in the order they opened.
std::vector<Span> ParseRich(std::string_view s, Color baseColor, float baseSize) {
  std::vector<Span> spans;
  std::vector<Color> colors{baseColor};
  std::vector<float> sizes{baseSize};
  int bold = 0, italic = 0, underline = 0;
  struct OpenLink {
    std::shared_ptr<const std::string> target;
    size_t first;  // its first span
  };
  std::vector<OpenLink> links;
  // Tags past the nesting limit, read as text, by kind: their closing tags are text too.
  enum Nested { kColor, kSize, kBold, kItalic, kUnderline, kUrl, kKinds };
  int overflow[kKinds] = {};
  std::string pending;

  // Has to run before a style changes, because pending belongs to the style in force so far. Empty
  // text makes no span, so [b][/b] leaves nothing behind.
  auto flush = [&] {
    if (pending.empty()) return;
    Span sp;
    sp.text = std::move(pending);
    pending.clear();
    sp.color = colors.back();
    sp.size = sizes.back();
    sp.bold = bold > 0;
    sp.italic = italic > 0;
    sp.underline = underline > 0;
    if (!links.empty()) sp.link = links.back().target;
    spans.push_back(std::move(sp));
  };
  auto depth = [&] {
    return static_cast<int>(colors.size() + sizes.size() - 2 + links.size()) + bold + italic + underline;
  };
  // An opening tag of `kind`: false (text) when it would nest too deep.
  auto open = [&](Nested kind) {
    if (depth() < kMaxRichTextNesting) return true;
    ++overflow[kind];
    return false;
  };
  // A closing tag of `kind`: false (text) when it answers an opening tag read as text.
  auto close = [&](Nested kind) {
    if (overflow[kind] == 0) return true;
    --overflow[kind];
    return false;
  };

  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '[' || s[i + 1] == '\\')) {
      pending.push_back(s[i + 1]);
      i += 2;
      continue;
    }
    if (s[i] != '[') {
      pending.push_back(s[i++]);
      continue;
    }
    size_t end = s.find(']', i);
    if (end == std::string_view::npos) {
      pending.append(s.substr(i));
      break;
    }
    std::string_view tag = s.substr(i + 1, end - i - 1);
    std::string_view value;
    std::string_view tagName = tag;
    if (size_t eq = tag.find('='); eq != std::string_view::npos) {
      tagName = tag.substr(0, eq);
      value = tag.substr(eq + 1);
    }
    bool known = true;
    if (tagName == "color" && !value.empty()) {
      auto c = Color::FromHex(value);
      // open comes last in the condition because a refusal adds to overflow; a tag rejected for a
      // bad colour must not be counted there.
      if (c && open(kColor)) {
        flush();
        colors.push_back(*c);
      } else {
        known = false;
      }
    } else if (tagName == "/color" && colors.size() > 1 && close(kColor)) {
      flush();
      colors.pop_back();
    } else if (tagName == "size" && !value.empty()) {
      char* after = nullptr;
      // strtof needs a terminated string, hence the copy. The test below wants the whole value
      // used and a positive result: 12px stops at the p and stays text, as does 0.
      std::string v(value);
      float size = std::strtof(v.c_str(), &after);
      if (after && *after == '\0' && size > 0 && open(kSize)) {
        flush();
        sizes.push_back(size);
      } else {
        known = false;
      }
    } else if (tagName == "/size" && sizes.size() > 1 && close(kSize)) {
      flush();
      sizes.pop_back();
    } else if (tagName == "b" && value.empty() && open(kBold)) {
      flush();
      ++bold;
    } else if (tagName == "/b" && bold > 0 && close(kBold)) {
      flush();
      --bold;
    } else if (tagName == "i" && value.empty() && open(kItalic)) {
      flush();
      ++italic;
    } else if (tagName == "/i" && italic > 0 && close(kItalic)) {
      flush();
      --italic;
    } else if (tagName == "u" && value.empty() && open(kUnderline)) {
      flush();
      ++underline;
    } else if (tagName == "/u" && underline > 0 && close(kUnderline)) {
      flush();
      --underline;
    } else if (tagName == "url" && open(kUrl)) {
      flush();
      // flush has already emitted the text before the tag, so spans.size() is the index of the
      // link's first span.
      links.push_back({std::make_shared<const std::string>(value), spans.size()});
    } else if (tagName == "/url" && !links.empty() && close(kUrl)) {
      flush();
      OpenLink link = std::move(links.back());
      links.pop_back();
      // A link without a target goes to its text. Each span lies inside at most
      // kMaxRichTextNesting links, so this touches it as many times at most.
      if (link.target->empty()) {
        std::string target;
        for (size_t k = link.first; k < spans.size(); ++k) target += spans[k].text;
        link.target = std::make_shared<const std::string>(std::move(target));
      }
      for (size_t k = link.first; k < spans.size(); ++k) spans[k].link = link.target;
    } else {
      known = false;
    }
    if (!known) pending.append(s.substr(i, end - i + 1));
    i = end + 1;
  }
  flush();
  return spans;
}

// Joins the text of neighbouring spans, so a link with a bold word inside comes out once. A span
// without a target ends the run. An empty target, as an unclosed [url] leaves on its spans, counts
// as none.
std::vector<Link> LinksOf(const std::vector<Span>& spans) {
  std::vector<Link> out;
  const std::string* last = nullptr;  // the target of the span before, when it has one
  for (const Span& span : spans) {
    const std::string* target = span.link && !span.link->empty() ? span.link.get() : nullptr;
    if (!target) {
      last = nullptr;
      continue;
    }
    // Spans of one link, or of links to the same target that touch, make one link.
    if (last && (last == target || *last == *target)) {
      out.back().text += span.text;
    } else {
      out.push_back({*target, span.text});
    }
    last = target;
  }
  return out;
}

namespace {
struct Glyph {
  char32_t ch;
  float advance;
  float size;
  size_t index;  // among all characters of the input
};
struct Line {
  std::vector<Glyph> glyphs;
  size_t start = 0;
  float width = 0;
  float height = 0;
};

// Spacing goes between glyphs, not after the last: advances 5, 5, 5 with spacing 1 give 17.
float LineWidth(const std::vector<Glyph>& g, float letterSpacing) {
  float w = 0;
  for (size_t i = 0; i < g.size(); ++i) w += g[i].advance + (i + 1 < g.size() ? letterSpacing : 0);
  return w;
}
}  // namespace

// Places glyphs one by one, ending a line at a newline or, when wrapping, where the next glyph
// would pass maxWidth. With advances of 5, no spacing and maxWidth 25, "ab cde" overflows at e
// (30): the first line becomes "ab" with width 10, and "cd" moves to a line starting at index 3,
// where e joins it. Input without characters gives no lines; a lone newline gives two empty ones.
LayoutResult Layout(const LayoutInput& in) {
  std::vector<Line> lines;
  Line current;
  float lastSize = in.spans.empty() ? 0 : in.spans.front().size;
  bool any = false;
  size_t index = 0;

  // The width of the current line as LineWidth gives it, kept as glyphs join it (a line
  // measured anew for each glyph would take time in the square of its length): the sum of
  // every glyph but the last with the spacing after it, and the last glyph's advance.
  float runBefore = 0, runLast = 0;
  auto measureRun = [&] {
    runBefore = runLast = 0;
    for (size_t k = 0; k < current.glyphs.size(); ++k) {
      if (k > 0) runBefore += runLast + in.letterSpacing;
      runLast = current.glyphs[k].advance;
    }
  };

  // The next line starts at `next`, unless glyphs carried over to it say otherwise.
  auto endLine = [&](size_t next) {
    current.width = LineWidth(current.glyphs, in.letterSpacing);
    float h = 0;
    for (auto& g : current.glyphs) h = std::max(h, g.size);
    current.height = h > 0 ? h : lastSize;
    if (!current.glyphs.empty()) current.start = current.glyphs.front().index;
    lines.push_back(std::move(current));
    current = Line{};
    current.start = next;
    runBefore = runLast = 0;
  };

  for (auto& span : in.spans) {
    lastSize = span.size;
    for (char32_t ch : DecodeUtf8(span.text)) {
      any = true;
      // Counted before anything is dropped, so carriage returns, newlines and spaces lost at a
      // break still take up an index in lineStarts.
      const size_t at = index++;
      if (ch == '\n') {
        endLine(at + 1);
        continue;
      }
      if (ch == '\r') continue;
      Glyph g{ch, TextMetrics::Advance(in.font, ch, span.size), span.size, at};
      // The first glyph of a line is placed even if it is wider than maxWidth; otherwise no line
      // could ever hold it.
      if (in.wrap && in.maxWidth > 0 && !current.glyphs.empty()) {
        float w = runBefore + runLast + in.letterSpacing + g.advance;
        if (w > in.maxWidth) {
          if (ch == ' ') {
            endLine(at + 1);  // the space is where the line breaks
            continue;
          }
          // Break after the last space, or before the last wide character, of the line.
          size_t cut = std::string::npos;
          for (size_t k = current.glyphs.size(); k-- > 0;) {
            if (current.glyphs[k].ch == ' ') {
              cut = k + 1;
              break;
            }
            if (IsWide(current.glyphs[k].ch) || IsWide(ch)) {
              cut = IsWide(ch) ? current.glyphs.size() : k;
              break;
            }
          }
          // No break point, or one that would leave the line empty, splits the word right before
          // the new glyph.
          if (cut == std::string::npos || cut == 0) cut = current.glyphs.size();
          std::vector<Glyph> rest(current.glyphs.begin() + static_cast<long>(cut), current.glyphs.end());
          current.glyphs.resize(cut);
          while (!current.glyphs.empty() && current.glyphs.back().ch == ' ') current.glyphs.pop_back();
          endLine(rest.empty() ? at : rest.front().index);
          current.glyphs = std::move(rest);
          // endLine has zeroed the running width, so it is rebuilt from the carried glyphs before
          // the new one joins them.
          measureRun();
        }
      }
      if (!current.glyphs.empty()) runBefore += runLast + in.letterSpacing;
      runLast = g.advance;
      current.glyphs.push_back(g);
    }
  }
  if (any) endLine(index);

  LayoutResult r;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::u32string chars;
    for (auto& g : lines[i].glyphs) chars.push_back(g.ch);
    r.lines.push_back(EncodeUtf8(chars));
    r.lineStarts.push_back(lines[i].start);
    r.lineWidths.push_back(lines[i].width);
    r.width = std::max(r.width, lines[i].width);
    r.height += lines[i].height + (i > 0 ? in.lineSpacing : 0);
  }
  return r;
}

}  // namespace text
}  // namespace engine::ui
