#pragma once
// The constants of the game socket and the HTTP queue: the local error codes (written in the
// error-frame shape {"error": {"code": N}}), the connect, ping and cache limits, and the two
// result kinds of an HTTP request.

#include <cstdint>

namespace Tessaro::TrevikGame {

struct NetConfig {
  struct SocketError {
    static constexpr std::int32_t ERROR_SOCKET_CONNECT = -100;   // connect time-out
    static constexpr std::int32_t ERROR_SOCKET_TIMEOUT = -101;   // from the server only: network time-out pop-up
    static constexpr std::int32_t ERROR_SOCKET_OTHERS = -102;    // the client reported an error
    static constexpr std::int32_t ERROR_SOCKET_CLOSING = -103;   // closed without an error, or no sign-in answer
    static constexpr std::int32_t ERROR_SOCKET_TIMEOUT1 = -104;  // too many pings unanswered
  };
  struct HttpResult {
    static constexpr const char* OK = "JsonResult";
    static constexpr const char* ERROR = "JsonError";
  };

  static constexpr std::int32_t connectTimeOut = 10;  // seconds
  static constexpr std::int32_t pingTimeOut = 8;      // ping count at which the connection counts as dead
  static constexpr std::int32_t pintSpace = 1;        // ping period, seconds
  static constexpr std::int32_t keepCount = 5;        // match events that may wait when the app comes back
};

}  // namespace Tessaro::TrevikGame
