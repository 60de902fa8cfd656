#pragma once
// The family-B Pomelo sign-in: the gate query, the move to the connector, the viewer's
// identity from the host, the connector login, the re-login after every re-established
// connection, the sync request, `offline` and the two retry steps of the error table.
//
//   LoginService& login = ContextOf<GreedyGame>().loginService();
//   login.init();   // G, H: gate, connector, host code, login; C: host configuration first
//
// G and H sign in with the host's login code ("getCode"); C with the user id and token of the
// host's configuration ("getConfigs"). A host that does not answer is asked again every
// 10000 ms. The re-login listener is on the facade's "connect" route only after a successful
// login. The gate access code and the login code are never written to the log; neither is
// the user token. One per game, in its context, for the whole process. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/QEGame.h"

namespace betting_b {

class GameContext;
class ModServiceBase;

class LoginService {
 public:
  static constexpr std::int32_t kHostTimeoutMs = 10000;

  explicit LoginService(GameContext& context);
  ~LoginService();
  LoginService(const LoginService&) = delete;
  LoginService& operator=(const LoginService&) = delete;

  // Deployment settings: the gate access code of G and H (it authenticates nothing; it only
  // selects the gate's login road) and the room of the development login.
  std::string gateAccessCode = "318";
  std::string devRoomId = "10001";
  // Which scheme the connector address gets (urlWithProtocol).
  ServerSettings servers;

  void init();
  void sync();
  void offline();
  void reconnect();
  void reEnter();
  // "wss:" + address; "ws:" only when the servers are plain and the address names a loopback host.
  std::string urlWithProtocol(const std::string& address) const;

 private:
  bool dev() const;
  bool carnival() const;
  DynValue playerId() const;
  void enter();
  void onGate(const DynValue& error, const DynValue& data, const std::string& route);
  void getCode(DynValue params = nullptr);
  void getCodeTimeout();
  void login();
  void onLogin(const DynValue& error, const DynValue& data, const std::string& route);
  void onUserLoggedIn();
  void onServerClosing(const DynValue& error, const DynValue& data, const std::string& route);
  void onSync(const DynValue& error, const DynValue& data, const std::string& route);
  void initLoginServerce();
  void connectGate();
  // The re-login listener of the "connect" route.
  void onReconnected(const DynValue& error, const DynValue& data);

  GameContext& context_;
  std::shared_ptr<ModServiceBase> _loginService;
  std::shared_ptr<ModServiceBase> _syncService;
  std::shared_ptr<ModServiceBase> _gateService;
  std::shared_ptr<ModServiceBase> _serverClosingService;
  Lifetime life_;
};

}  // namespace betting_b
