#pragma once
// One queued request of the HTTP queue (NetHttp): where it goes, its parameters, who hears its
// outcome, the caller's name for it, its number, whether it shows the wait view, and its
// method ("POST"; any other text means PUT).

#include <cstdint>
#include <functional>
#include <string>

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

// Hears an outcome: kind "JsonResult" or "JsonError", the request's name, the outcome value and
// the request's number; answers whether it took it.
using HttpCallback =
    std::function<bool(const std::string& kind, const std::string& event, const JsonValue& args, std::int32_t id)>;

struct HttpCmd {
  std::string mUrl;
  JsonValue mParams;
  HttpCallback mCallback;
  std::string mEvent;
  std::int32_t mEventId = 0;
  bool mNoWait = false;
  std::string mMethod = "POST";
};

// URL decoding: percent escapes (read as UTF-8) and "+" as a blank.
class HttpUtility {
 public:
  static std::string UrlDecode(std::string_view text);
};

}  // namespace Tessaro::TrevikGame
