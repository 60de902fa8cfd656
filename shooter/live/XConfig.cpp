#include "shooter/live/XConfig.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "shooter/live/LiveHooks.h"

namespace XGame {
namespace {

bool Production() { return LiveHooks::Room().Env() == 1; }

std::optional<std::string> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// TREVIK_LIVEROOM_SOCKET as host and port; nothing when unset or not "host:port".
std::optional<std::pair<std::string, std::int32_t>> SocketOverride() {
  const auto value = FromEnvironment("TREVIK_LIVEROOM_SOCKET");
  if (!value) return std::nullopt;
  const std::size_t colon = value->rfind(':');
  char* end = nullptr;
  const long port = colon == std::string::npos ? 0 : std::strtol(value->c_str() + colon + 1, &end, 10);
  if (colon == 0 || colon == std::string::npos || end == nullptr || *end != '\0' || port <= 0 || port > 65535) {
    engine::Log::Error("TREVIK_LIVEROOM_SOCKET is not host:port: " + *value);
    return std::nullopt;
  }
  return std::make_pair(value->substr(0, colon), static_cast<std::int32_t>(port));
}

}  // namespace

XConfig::Endpoints& XConfig::Settings() {
  static Endpoints endpoints;
  return endpoints;
}

std::string XConfig::HostURL() {
  if (auto url = FromEnvironment("TREVIK_LIVEROOM_HTTP")) return *url;
  return Production() ? Settings().productionHttp : Settings().testHttp;
}

std::string XConfig::GameHost() {
  if (auto target = SocketOverride()) return target->first;
  return Production() ? Settings().productionGameHost : Settings().testGameHost;
}

std::int32_t XConfig::GamePort() {
  if (auto target = SocketOverride()) return target->second;
  return Settings().gamePort;
}

std::string XConfig::SubString(const std::string& str, int len) {
  if (str.empty()) return str;
  // Characters are code points; a malformed byte counts as one.
  std::vector<std::size_t> starts;
  for (std::size_t pos = 0; pos < str.size();) {
    starts.push_back(pos);
    char32_t cp = 0;
    if (!engine::text::NextUtf8(str, pos, cp, false)) ++pos;
  }
  engine::Log::Info(engine::text::Format("字符串长度：{0}  len {1}  str:{2}", static_cast<int>(str.size()),
                                         static_cast<int>(starts.size()), str));
  if (len <= 0) return "...";
  if (starts.size() < static_cast<std::size_t>(len)) return str;
  const std::size_t cut = static_cast<std::size_t>(len) < starts.size() ? starts[len] : str.size();
  return str.substr(0, cut) + "...";
}

}  // namespace XGame
