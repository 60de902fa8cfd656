#include "ludo/toolkit/Secrets.h"

#include <array>

namespace Tessaro::TrevikGame {
namespace {

struct Key {
  std::string_view name;
  bool textOnly;  // only a text value is a secret
};
constexpr std::array<Key, 4> kKeys{{{"token", false}, {"userToken", false}, {"usertoken", false}, {"code", true}}};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Backslashes right before `pos`.
std::size_t SlashesBefore(std::string_view s, std::size_t pos) {
  std::size_t n = 0;
  while (pos > n && s[pos - n - 1] == '\\') ++n;
  return n;
}

// A quote at `pos` that opens or closes a string of the JSON text at escape level `slashes`
// (0 for plain JSON, 1 for JSON inside a JSON string, 3, 7, ...): the backslashes before it
// are that level's own escape, not an escaped quote of the text inside.
bool IsQuoteAt(std::string_view s, std::size_t pos, std::size_t slashes) {
  if (pos >= s.size() || s[pos] != '"') return false;
  std::size_t n = SlashesBefore(s, pos);
  return n % (2 * (slashes + 1)) == slashes;
}

// The end (the closing quote) of the string whose opening quote is at `open`.
std::size_t StringEnd(std::string_view s, std::size_t open, std::size_t slashes) {
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (IsQuoteAt(s, i, slashes)) return i;
  }
  return std::string_view::npos;
}

// Where a number or a literal (true, false, null) that starts at `pos` ends.
std::size_t ScalarEnd(std::string_view s, std::size_t pos) {
  while (pos < s.size()) {
    char c = s[pos];
    bool part = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' ||
                c == 'E';
    if (!part) break;
    ++pos;
  }
  return pos;
}

}  // namespace

std::string MaskSecrets(std::string_view line) {
  // Most lines hold none of the keys: a cheap look first.
  if (line.find("oken\\") == std::string_view::npos && line.find("oken\"") == std::string_view::npos &&
      line.find("code") == std::string_view::npos) {
    return std::string(line);
  }
  std::string out;
  out.reserve(line.size());
  std::size_t copied = 0;  // line[0, copied) is in out
  std::size_t pos = 0;
  while (pos < line.size()) {
    std::size_t quote = line.find('"', pos);
    if (quote == std::string_view::npos) break;
    pos = quote + 1;
    // The escape level of this quote: the backslashes before it, when they are 2^k - 1.
    std::size_t slashes = SlashesBefore(line, quote);
    if (((slashes + 1) & slashes) != 0) continue;
    const Key* key = nullptr;
    for (const Key& k : kKeys) {
      std::size_t close = quote + 1 + k.name.size() + slashes;
      if (line.compare(quote + 1, k.name.size(), k.name) == 0 && close < line.size() &&
          SlashesBefore(line, close) == slashes && line[close] == '"') {
        key = &k;
        pos = close + 1;
        break;
      }
    }
    if (!key) continue;
    std::size_t p = pos;
    while (p < line.size() && IsBlank(line[p])) ++p;
    if (p >= line.size() || line[p] != ':') continue;
    ++p;
    while (p < line.size() && IsBlank(line[p])) ++p;
    std::size_t valueStart = p + slashes;  // past the escape of an opening quote
    if (valueStart < line.size() && line.compare(p, slashes, std::string(slashes, '\\')) == 0 &&
        IsQuoteAt(line, valueStart, slashes)) {
      std::size_t end = StringEnd(line, valueStart, slashes);
      if (end == std::string_view::npos) end = line.size();
      std::size_t contentEnd = end == line.size() ? end : end - slashes;
      out.append(line.substr(copied, valueStart + 1 - copied));
      out.append(kSecretMask);
      copied = contentEnd;
      pos = end == line.size() ? end : end + 1;
    } else if (!key->textOnly && p < line.size()) {
      std::size_t end = ScalarEnd(line, p);
      if (end == p) continue;
      std::string q = std::string(slashes, '\\') + '"';
      out.append(line.substr(copied, p - copied));
      out.append(q).append(kSecretMask).append(q);
      copied = end;
      pos = end;
    }
  }
  out.append(line.substr(copied));
  return out;
}

}  // namespace Tessaro::TrevikGame
