/*
 * Splits an address string into secure flag, host, port and request target, and builds the Host
 * header text from the result. ParseWebSocketUrl works from the left: scheme, fragment, authority,
 * then path and query. A step that fails returns through Fail, which stores a reason and yields an
 * empty optional.
 */
#include "engine/net/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::optional<WebSocketUrl> Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::string WebSocketUrl::HostHeader() const {
  std::string text;
  // A colon in the host means an IPv6 literal, which needs its brackets back to keep its colons
  // apart from the port: "::1" on 8080 gives "[::1]:8080".
  if (host.find(':') != std::string::npos) {
    text.append("[").append(host).append("]");
  } else {
    text = host;
  }
  if (port != (secure ? 443 : 80)) text.append(":").append(std::to_string(port));
  return text;
}

std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string* error) {
  WebSocketUrl out;
  // Built before the prefix is cut from `url`, so that messages show the whole address.
  std::string quoted;
  quoted.append("\"").append(url).append("\"");
  if (StartsWithNoCase(url, "wss://")) {
    out.secure = true;
    url.remove_prefix(6);
  } else if (StartsWithNoCase(url, "ws://")) {
    url.remove_prefix(5);
  } else {
    return Fail(error, "not a ws:// or wss:// address: " + quoted);
  }
  if (url.find_first_of(" \t\r\n") != std::string_view::npos) {
    return Fail(error, "white space in address " + quoted);
  }
  if (auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);

  // Without a '/' or '?' the search gives npos, so the authority is the whole remainder and `rest`
  // is empty.
  std::string_view authority = url.substr(0, url.find_first_of("/?"));
  std::string_view rest = url.substr(authority.size());
  if (authority.find('@') != std::string_view::npos) {
    return Fail(error, "user information is not supported in " + quoted);
  }

  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return Fail(error, "unclosed '[' in " + quoted);
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Fail(error, "bad host in " + quoted);
      port = after.substr(1);
      if (port.empty()) return Fail(error, "empty port in " + quoted);
    }
  } else {
    // The first colon ends the host, so an IPv6 address without brackets is refused: "::1" leaves
    // an empty host.
    auto colon = authority.find(':');
    out.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return Fail(error, "empty port in " + quoted);
    }
  }
  if (out.host.empty()) return Fail(error, "no host in " + quoted);

  out.port = out.secure ? 443 : 80;
  if (!port.empty()) {
    unsigned value = 0;
    // from_chars stops at the first character that is not a digit, hence the check on `end`: "80x"
    // reads as 80 but stops short. A number too large for `value` sets `ec`.
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return Fail(error, "bad port in " + quoted);
    }
    out.port = static_cast<std::uint16_t>(value);
  }

  // The default "/" has to go first, or "/chat" would become "//chat". A bare query gets its slash
  // here: "?a=1" becomes "/?a=1".
  out.target.clear();
  if (rest.empty() || rest.front() == '?') out.target.push_back('/');
  out.target.append(rest);
  return out;
}

}  // namespace engine
