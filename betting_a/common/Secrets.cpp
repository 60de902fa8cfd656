#include "betting_a/common/Secrets.h"

#include <regex>

namespace qel::betting_a {

std::string MaskSecrets(std::string_view text) {
  // A cheap test first: most lines hold none of the keys.
  if (text.find("ode") == std::string_view::npos && text.find("OKEN") == std::string_view::npos &&
      text.find("oken") == std::string_view::npos && text.find("ODE") == std::string_view::npos) {
    return std::string(text);
  }
  static const std::regex member(
      R"re(("(?:code|authCode|token)"\s*:\s*)("(?:[^"\\]|\\.)*"|-?[0-9][0-9.eE+-]*|true|false))re",
      std::regex::ECMAScript | std::regex::icase);
  // The same inside a JSON text that was itself written as a JSON string (escaped quotes).
  static const std::regex escaped(
      R"re((\\"(?:code|authCode|token)\\"\s*:\s*)(\\"(?:[^\\]|\\[^"])*\\"|-?[0-9][0-9.eE+-]*|true|false))re",
      std::regex::ECMAScript | std::regex::icase);
  std::string out = std::regex_replace(std::string(text), member, std::string("$1\"") + kMask + "\"");
  return std::regex_replace(out, escaped, std::string("$1\\\"") + kMask + "\\\"");
}

}  // namespace qel::betting_a
