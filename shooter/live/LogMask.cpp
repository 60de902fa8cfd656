#include "shooter/live/LogMask.h"

namespace XGame {
namespace {

constexpr std::string_view kMask = "\"***\"";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end (one past the closing quote) of the JSON string that opens at `at`, or text.size()
// when it is not closed.
std::size_t StringEnd(std::string_view text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

// The end of the bare value (number, literal) that starts at `at`.
std::size_t BareEnd(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

std::string MaskCredentials(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this is in `out`
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    const std::size_t keyEnd = StringEnd(text, i);
    const std::string_view key = text.substr(i + 1, keyEnd - i >= 2 ? keyEnd - i - 2 : 0);
    i = keyEnd;
    const bool token = key == "token";
    if (!token && key != "code") continue;
    std::size_t at = keyEnd;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size() || text[at] != ':') continue;
    ++at;
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at >= text.size()) continue;
    std::size_t valueEnd;
    if (text[at] == '"') {
      valueEnd = StringEnd(text, at);
    } else if (token && text[at] != '{' && text[at] != '[') {
      valueEnd = BareEnd(text, at);
    } else {
      continue;
    }
    out.append(text.substr(copied, at - copied));
    out.append(kMask);
    copied = i = valueEnd;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

}  // namespace XGame
