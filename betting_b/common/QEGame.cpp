#include "betting_b/common/QEGame.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"

namespace betting_b {
namespace {

constexpr const char* kOriginVariable = "TREVIK_FAMB_SERVER_ORIGIN";
constexpr const char* kLobbyPath = "/lu_casino_lobby_alpha_api/";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host name of "host[:port]" or "[v6]:port"; empty when it is not one.
std::string_view HostOf(std::string_view authority) {
  std::string_view host, port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return {};
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return {};
      port = rest.substr(1);
      if (port.empty()) return {};
    }
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty() || port.find(':') != std::string_view::npos) return {};
    }
  }
  if (!port.empty() && (!AllDigits(port) || port.size() > 5 || std::atoi(std::string(port).c_str()) > 65535)) {
    return {};
  }
  return host;
}

bool IsLoopback(std::string_view host) {
  return host == "127.0.0.1" || host == "::1" || EqualsIgnoringCase(host, "localhost");
}

}  // namespace

bool ServerSettings::plainFor(std::string_view address) const {
  if (!plain || !address.starts_with("//")) return false;
  std::string_view authority = address.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  const std::string_view host = HostOf(authority);
  return !host.empty() && IsLoopback(host);
}

ServerSettings ServerSettings::FromOrigin(std::string_view origin) {
  ServerSettings settings;
  if (origin.empty()) return settings;
  // The text itself is not logged: an address may carry credentials.
  const auto refuse = [&](const char* why) {
    engine::Log::Warning(std::string("[QEGame] ") + kOriginVariable + " " + why + "; the default servers stay");
    return settings;
  };
  const std::size_t sep = origin.find("://");
  if (sep == std::string_view::npos) return refuse("is not an origin (http or https://host[:port])");
  const std::string_view scheme = origin.substr(0, sep);
  std::string_view authority = origin.substr(sep + 3);
  if (authority.ends_with('/')) authority.remove_suffix(1);
  const bool plain = EqualsIgnoringCase(scheme, "http");
  if (!plain && !EqualsIgnoringCase(scheme, "https")) return refuse("is not an origin (http or https://host[:port])");
  const bool clean = std::none_of(authority.begin(), authority.end(), [](char c) {
    return c == '/' || c == '?' || c == '#' || c == '@' || std::isspace(static_cast<unsigned char>(c)) ||
           std::iscntrl(static_cast<unsigned char>(c));
  });
  const std::string_view host = clean ? HostOf(authority) : std::string_view();
  if (host.empty()) return refuse("is not an origin (http or https://host[:port])");
  if (plain && !IsLoopback(host)) return refuse("is plain (http) but names no loopback host");
  settings.testHost = settings.productionHost = std::string(authority);
  settings.plain = plain;
  return settings;
}

ServerSettings ServerSettings::FromEnvironment() {
  const char* origin = std::getenv(kOriginVariable);
  return FromOrigin(origin ? origin : "");
}

const ServerSettings& ServerSettings::Current() {
  static const ServerSettings settings = FromEnvironment();
  return settings;
}

DynValue BuildEnvDefine(const GameProfile& profile, const ServerSettings& servers) {
  DynValue table = DynValue::Object();
  for (const char* name : {"dev", "alpha", "prod"}) {
    const bool production = std::string_view(name) == "prod";
    const std::string& host = production ? servers.productionHost : servers.testHost;
    const std::string path = production ? profile.productionServerPath : profile.testServerPath;
    DynValue entry = DynValue::Object();
    if (profile.server == ServerKind::PomeloGate) {
      entry.Set("BASE_URL", "//" + host + path);
      entry.Set("LOBBY_URL", "http://" + servers.testHost + kLobbyPath);
    } else {
      entry.Set("BASE_URL", (servers.plain ? "http://" : "https://") + host + path);
      entry.Set("LOBBY_URL", "https://" + host + kLobbyPath);
    }
    entry.Set("REPORT_ERROR", production);
    entry.Set("RES_URL", "");
    table.Set(name, entry);
  }
  return table;
}

QEGame::QEGame(const GameProfile& profile, const ServerSettings& servers)
    : LiveModelType(profile.textLiveModelType ? DynValue() : DynValue(0)),
      ENV_DEFINE(BuildEnvDefine(profile, servers)) {
  if (profile.hasScreenType) screenType = ScreenType::NoUi;
}

}  // namespace betting_b
