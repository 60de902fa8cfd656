#pragma once
// Lists carried in text, as the main server's records and the shooter's preferences hold
// them: decimal numbers joined by "," without blanks.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace XGame {

// The parts of `text` between ","; one empty part for empty text.
inline std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    parts.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return parts;
    at = comma + 1;
  }
}

// `text` without the blanks (spaces, tabs, line ends) at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The number that the whole of `text` is in decimal (an optional "-", then digits); nothing
// for anything else, empty text and numbers outside T.
template <class T>
  requires std::is_integral_v<T>
std::optional<T> ParseDecimal(std::string_view text) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The numbers of a text list; each part that is not a number is handed to `skipped` and left
// out. Empty text is the empty list.
template <class T, class Skipped>
std::vector<T> ParseList(std::string_view text, Skipped&& skipped) {
  std::vector<T> values;
  if (text.empty()) return values;
  for (std::string_view part : SplitList(text)) {
    if (const auto value = ParseDecimal<T>(part)) {
      values.push_back(*value);
    } else {
      skipped(part);
    }
  }
  return values;
}

template <class T>
std::string JoinList(const std::vector<T>& values) {
  std::string text;
  for (const T& value : values) {
    if (!text.empty()) text += ',';
    text += std::to_string(value);
  }
  return text;
}

}  // namespace XGame
