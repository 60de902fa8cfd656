/*
 * Writes and reads UTF-8 and builds the percent codecs for URLs beside it. NextUtf8 is the strict
 * reader that decides what is well formed; AppendUtf8Lenient loops over it and writes U+FFFD
 * through AppendUtf8 wherever it refuses. PercentDecode collects escaped bytes and hands them to
 * the lenient reader, while unescaped bytes are copied as they are. No state is kept between
 * calls.
 */
#include "engine/text/Utf8.h"

#include <cctype>

namespace engine::text {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // U+1F600, for example, becomes F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint, bool allowSurrogates) {
  const std::size_t n = text.size();
  if (pos >= n) return false;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  unsigned char lead = at(0);
  if (lead < 0x80) {
    codePoint = lead;
    pos += 1;
    return true;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 could only begin overlong two-byte forms, and F5 and above would pass U+10FFFF, so
  // they are no lead bytes. min is the smallest code point that needs the chosen length.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // Must come before the loop, which reads at(k) without a bounds check of its own.
  if (n - pos < len) return false;
  for (std::size_t k = 1; k < len; ++k) {
    if (!IsContinuation(at(k))) return false;
    cp = (cp << 6) | (at(k) & 0x3F);
  }
  // Catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form needs.
  if (cp < min || cp > 0x10FFFF) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF && !allowSurrogates) return false;
  codePoint = cp;
  pos += len;
  return true;
}

void AppendUtf8Lenient(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    std::size_t start = i;
    if (NextUtf8(bytes, i, cp, false)) {
      out.append(bytes.substr(start, i - start));
    } else {
      AppendUtf8(out, 0xFFFD);
      // The first byte is skipped whatever it is, so the loop always moves on, even from a stray
      // continuation byte.
      ++i;
      while (i < bytes.size() && IsContinuation(static_cast<unsigned char>(bytes[i]))) ++i;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
  auto escapeAt = [&](std::size_t i) {
    return i + 2 < text.size() && text[i] == '%' && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0;
  };
  std::string out;
  out.reserve(text.size());
  std::string run;
  std::size_t i = 0;
  while (i < text.size()) {
    if (escapeAt(i)) {
      run.clear();
      // The whole run is gathered before it is read, since one character may span several escapes:
      // %E4%B8%AD is a single code point.
      for (; escapeAt(i); i += 3) run.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      AppendUtf8Lenient(out, run);
    } else {
      out.push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
      ++i;
    }
  }
  return out;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The 0x80 limit keeps a locale from letting other bytes count as letters.
    if (std::isalnum(c) && c < 0x80) {
      out.push_back(ch);
    } else if (ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace engine::text
