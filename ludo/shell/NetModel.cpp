/*
 * Builds parallel lists of server addresses for one environment and keeps one index into them as
 * the current choice. initServerList fills the lists and selects through nextUrl(true); after a
 * failed connection nextUrl(false) moves the index on. getUsHost and getGameSvr return the strings
 * copied at the latest successful selection, or a local proxy address when getDunSvr supplies one.
 * The account address is also kept in LocalDB, where a later initial selection can find it again.
 */
#include "ludo/shell/NetModel.h"

#include <algorithm>
#include <cstdlib>

#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {

namespace {

void Log(const std::string& line) { Logger::info(Boxed(line)); }

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& s : list) out += (out.empty() ? "" : ",") + s;
  return out;
}

// An index outside the list gives an empty text. nextUrl relies on this: the manage and web lists
// hold one entry while the index can go further.
std::string At(const std::vector<std::string>& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : "";
}

// "scheme://host:port" (a trailing "/" allowed) as {"host:", "port"}; none when the text is
// not an origin of that scheme with a port.
std::optional<std::pair<std::string, std::string>> OriginOf(std::string_view text, std::string_view scheme) {
  const std::string prefix = std::string(scheme) + "://";
  if (!text.starts_with(prefix)) return std::nullopt;
  std::string_view rest = text.substr(prefix.size());
  if (rest.ends_with('/')) rest.remove_suffix(1);
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = rest.substr(0, colon), port = rest.substr(colon + 1);
  // The order matters: std::stoi is reached only with one to five digits, so it can neither throw
  // nor overflow.
  if (host.find_first_of("/?#@ ") != std::string_view::npos || port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::stoi(std::string(port)) > 65535) {
    return std::nullopt;
  }
  return std::make_pair(std::string(host) + ":", std::string(port));
}

// The stage servers with the origins the process environment names in place of the settings.
NetModel::Servers StageServers(NetModel::Servers s) {
  // Unset, empty and malformed variables leave the settings as they are. `s` is this function's
  // own copy, so the class-wide `servers` never changes here.
  auto use = [](const char* variable, std::string_view scheme, auto&& apply) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    if (auto origin = OriginOf(value, scheme)) return apply(*origin);
    console::warn(Boxed(std::string("NetModel ") + variable + " is not a " + std::string(scheme) +
                       " origin with a port: " + value));
  };
  use(NetModel::ACCOUNT_ORIGIN_VARIABLE, "http", [&](const auto& origin) {
    s.userHttpHost = origin.first;
    s.userPort = origin.second;
  });
  use(NetModel::GAME_ORIGIN_VARIABLE, "ws", [&](const auto& origin) {
    s.userWsHost = origin.first;
    s.svrPorts = {std::stoi(origin.second)};
  });
  return s;
}

}  // namespace

std::array<NetModel::Servers, 2> NetModel::servers = {
    NetModel::Servers{"ludo-stage.lumo.live:", "9200", "ludo-stage.lumo.live:", {9202}, "ludo-stage.lumo.live:",
                      "17187", "ludo-stage.lumo.live:", "25890", "http://ludo-update.lumo.live:19141"},
    NetModel::Servers{"ludo-account.lumo.live", "", "ludo-game.lumo.live:", {443}, "ludo-account.lumo.live", "",
                      "ludo-game.lumo.live", "", "http://ludo-update.lumo.live:19141"},
};

// LocalDB is not touched, so the remembered account address outlives a reset.
void NetModel::reset() {
  mChangeCount = 0;
  mMaxTryCount = 999;
  mSelectServerIdx = -1;
  mHostList.clear();
  mGameSvrList.clear();
  mManageSvrList.clear();
  mWebSvrList.clear();
  mUsHost.clear();
  mGameServer.clear();
  mManageServer.clear();
  mWebServer.clear();
  m_isH5 = false;
  m_useDun = 0;
  m_dunCount = 0;
  mFuncDunPort = nullptr;
}

void NetModel::initServerList() {
  const std::int32_t env = LocalDB::getInt("game_trelk_env", 2);
  Log("NetModel initServerList envMode:" + std::to_string(env));
  const std::size_t e = env == 1 ? 1 : 0;
  m_isH5 = e == 1;
  const std::string http = m_isH5 ? "https://" : "http://";
  const std::string ws = m_isH5 ? "wss://" : "ws://";
  const Servers s = e == 0 ? StageServers(servers[0]) : servers[1];

  // There is one account address for all game ports. It is repeated below until both lists are
  // equally long, because nextUrl takes the host list's length as the number of choices.
  std::vector<std::string> hosts{http + s.userHttpHost + s.userPort};
  std::vector<std::int32_t> ports = s.svrPorts;
  Tools::fisherYatesShuffle(ports);
  std::vector<std::string> games;
  if (ports.empty()) {
    games.push_back(ws + s.userWsHost + "/s");
  } else {
    for (std::int32_t p : ports) games.push_back(ws + s.userWsHost + std::to_string(p) + "/s");
  }
  std::vector<std::string> manage{http + s.manageHost + s.managePort};
  std::vector<std::string> web{ws + s.webHost + s.webPort};
  while (hosts.size() < games.size()) hosts.push_back(hosts.front());
  Log("----this.mHostList:" + Joined(hosts));
  Log("----this.mGameSvrList:" + Joined(games));
  mHostList = std::move(hosts);
  mGameSvrList = std::move(games);
  mManageSvrList = std::move(manage);
  mWebSvrList = std::move(web);
  nextUrl(true);
}

// Without a remembered address and with two entries, the initial call selects 0, the next one 1,
// and the one after returns false. A false result leaves the previously selected addresses in
// place.
bool NetModel::nextUrl(bool init) {
  auto outOfServers = [] {
    LocalDB::remove(URL_KEY);
    LocalDB::remove(URL_KEY_TIME);
    return false;
  };
  if (init) {
    mSelectServerIdx = -1;
  } else if (m_useDun != 0) {
    ++m_dunCount;
    Log("this.m_dunCount=======" + std::to_string(m_dunCount));
    // GATE_OPEN is 0, so the third change without a resetDunCount between turns the proxy mode off
    // and the getters return direct addresses again.
    if (m_dunCount >= 3) setUseDun(GATE_OPEN);
  }
  if (mHostList.empty()) return outOfServers();
  // Initial selections count too. With a limit of 3 the fourth call returns false and only the
  // count restarts; the index stays.
  if (++mChangeCount > mMaxTryCount) {
    mChangeCount = 0;
    return false;
  }
  if (static_cast<std::size_t>(++mSelectServerIdx) >= mHostList.size()) {
    mSelectServerIdx = -1;
    return outOfServers();
  }
  const std::string cached = LocalDB::getString(URL_KEY);
  const std::int64_t stored = LocalDB::getLong(URL_KEY_TIME, -1);
  const std::int64_t now = cc::Date::getTime();
  // An address is expired from exactly 3600000 ms on. A missing time reads as -1 and does not
  // expire it.
  const bool expired = stored >= 0 && now - stored > URL_EXPIRE - 1;
  const bool present = !cached.empty() && !expired;
  std::string address;
  auto found = std::find(mHostList.begin(), mHostList.end(), cached);
  // Only an initial selection may reuse the remembered address; after a failure the index has to
  // move on. Reuse does not renew the stored time, so the hour runs from when the address was
  // written.
  if (init && present && found != mHostList.end()) {
    mSelectServerIdx = static_cast<std::int32_t>(found - mHostList.begin());
    address = cached;
  } else {
    address = mHostList[static_cast<std::size_t>(mSelectServerIdx)];
    LocalDB::setString(URL_KEY, address);
    LocalDB::setLong(URL_KEY_TIME, now);
  }
  mUsHost = address;
  mGameServer = At(mGameSvrList, mSelectServerIdx);
  mManageServer = At(mManageSvrList, mSelectServerIdx);
  mWebServer = At(mWebSvrList, mSelectServerIdx);
  Log("NetModel nextUrl =========");
  return true;
}

// The provider translates the given port to a local one. With no provider, the mode off or a
// result of 0 or less, callers fall back to their own address.
std::optional<std::string> NetModel::getDunSvr(std::int32_t port, bool http) {
  if (!mFuncDunPort || m_useDun == 0) return std::nullopt;
  const std::int32_t local = mFuncDunPort(port);
  if (local <= 0) return std::nullopt;
  return http ? "http://" + std::string(localhost_ip) + std::to_string(local)
              : "ws://" + std::string(localhost_ip) + std::to_string(local) + "/s";
}

std::string NetModel::getUsHost() {
  std::string address = getDunSvr(dun_port_http, true).value_or(mUsHost);
  Log("getUsHost:" + address);
  return address;
}

std::string NetModel::getGameSvr() {
  std::string address = getDunSvr(dun_port_ws, false).value_or(mGameServer);
  Log("getGameSvr:" + address);
  return address;
}

std::vector<std::string> NetModel::getUpdateSvr() {
  if (auto dun = getDunSvr(dun_port_http, true)) return {*dun};
  const std::size_t e = m_isH5 ? 1 : 0;
  // Read straight from the settings, so origins named in the process environment have no effect
  // here.
  return {servers[e].updateHost};
}

std::string NetModel::getUploadSvr() { return getDunSvr(dun_port_upload, true).value_or(mManageServer); }

void NetModel::setUseDun(std::int32_t value) {
  m_useDun = value;
  m_dunCount = 0;
  Log("NetModel setUseDun :" + std::to_string(value));
}

void NetModel::resetDunCount() {
  m_dunCount = 0;
  Log("NetModel resetDunCount!!!!");
}

void NetModel::setMaxTryCount(std::int32_t count) {
  if (count <= 0) return;
  mMaxTryCount = count;
  mChangeCount = 0;
}

}  // namespace Tessaro::TrevikGame
