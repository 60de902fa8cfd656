#pragma once
// Reading "ws://" and "wss://" addresses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WebSocketUrl {
  bool secure = false;
  std::string host;         // without the brackets of an IPv6 address
  std::uint16_t port = 0;   // 80 or 443 when the address names none
  std::string target = "/"; // path and query
  // The Host header: the host, with ":port" when the port is not the scheme's default.
  std::string HostHeader() const;
};

// Empty, with a reason in `error`, for anything but a ws or wss address with a host.
std::optional<WebSocketUrl> ParseWebSocketUrl(std::string_view url, std::string* error = nullptr);

}  // namespace engine
