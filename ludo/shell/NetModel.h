#pragma once
// Which servers the Ludo game talks to: from the stored environment (local "game_trelk_env",
// 1 production, anything else stage) it builds index-aligned lists of account HTTP addresses
// and game WebSocket addresses, selects one entry of each, remembers the chosen account
// address for an hour, and moves to the next entry when a connection fails. Shield mode may
// send the addresses to a local proxy port that an outside provider names.
//
//   NetModel::initServerList();     // after the host configuration is stored
//   NetModel::getGameSvr();         // "wss://<game host>:443/s" in production
//   if (!NetModel::nextUrl(false)) { /* out of servers */ }
//
// The host names and ports of both environments are settings (`servers`); production uses
// https and wss, stage http and ws. The process environment may name the stage account server
// (TREVIK_LUDO_ACCOUNT_ORIGIN, "http://host:port") and game server (TREVIK_LUDO_GAME_ORIGIN,
// "ws://host:port"); they replace the stage settings' host and port. All state is class-wide.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tessaro::TrevikGame {

class NetModel {
 public:
  // One environment's servers. Host names end in ":" where a port follows.
  struct Servers {
    std::string userHttpHost;   // account server
    std::string userPort;       // appended to it ("" for the scheme's default port)
    std::string userWsHost;     // game server
    std::vector<std::int32_t> svrPorts;  // game ports (empty: none appended)
    std::string manageHost, managePort;
    std::string webHost, webPort;
    std::string updateHost;     // a whole URL
  };
  // [0] stage, [1] production.
  static std::array<Servers, 2> servers;

  static constexpr const char* ACCOUNT_ORIGIN_VARIABLE = "TREVIK_LUDO_ACCOUNT_ORIGIN";
  static constexpr const char* GAME_ORIGIN_VARIABLE = "TREVIK_LUDO_GAME_ORIGIN";
  static constexpr const char* URL_KEY = "user_server_host";
  static constexpr const char* URL_KEY_TIME = "user_server_host_time";
  static constexpr std::int64_t URL_EXPIRE = 3600000;
  static constexpr std::int32_t dun_port_http = 9269;
  static constexpr std::int32_t dun_port_ws = 9273;
  static constexpr std::int32_t dun_port_upload = 9171;
  static constexpr const char* localhost_ip = "127.0.0.1:";
  static constexpr std::int32_t DUN_OPEN = 1;
  static constexpr std::int32_t DUN_CLOSE = 0;
  static constexpr std::int32_t GATE_OPEN = 0;

  static void initServerList();
  // Selects the next entry; false when none is left (the cached address is then forgotten and
  // the next call starts again at the first entry) or when the selections allowed ran out.
  static bool nextUrl(bool init);

  static std::string getUsHost();
  static std::string getGameSvr();
  static std::vector<std::string> getUpdateSvr();
  static std::string getUploadSvr();
  static const std::string& getManageSvr() { return mManageServer; }
  static const std::string& getWebSvr() { return mWebServer; }

  static void setUseDun(std::int32_t value);
  static std::int32_t isUseDun() { return m_useDun; }
  static std::int32_t getDunCount() { return m_dunCount; }
  static void resetDunCount();
  static void setFuncDunPort(std::function<std::int32_t(std::int32_t port)> provider) { mFuncDunPort = std::move(provider); }
  static void setMaxTryCount(std::int32_t count);
  static std::optional<std::string> getDunSvr(std::int32_t port, bool http);

  static bool isH5() { return m_isH5; }
  static std::int32_t changeCount() { return mChangeCount; }
  static std::int32_t selected() { return mSelectServerIdx; }
  static const std::vector<std::string>& hostList() { return mHostList; }
  static const std::vector<std::string>& gameSvrList() { return mGameSvrList; }
  // Back to the start-up state (the settings stay).
  static void reset();

 private:
  static inline std::int32_t mChangeCount = 0;
  static inline std::int32_t mMaxTryCount = 999;
  static inline std::int32_t mSelectServerIdx = -1;
  static inline std::vector<std::string> mHostList, mGameSvrList, mManageSvrList, mWebSvrList;
  static inline std::string mUsHost, mGameServer, mManageServer, mWebServer;
  static inline bool m_isH5 = false;
  static inline std::int32_t m_useDun = 0;
  static inline std::int32_t m_dunCount = 0;
  static inline std::function<std::int32_t(std::int32_t)> mFuncDunPort;
};

}  // namespace Tessaro::TrevikGame
