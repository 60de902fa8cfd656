/*
 * Takes the player from a first connection to a signed-in session as a chain of callbacks. In the
 * usual road init connects to the gate, enter asks it for a connector, onGate moves the socket
 * there, and login follows once the identity is known. Where the host's configuration is used,
 * getCode runs before the gate instead of after it. The steps pass their results on through the
 * shared data model, so each relies on the one before having stored its part.
 */
#include "betting_b/common/LoginService.h"

#include <exception>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameEvent.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"

namespace betting_b {

LoginService::LoginService(GameContext& context)
    : servers(ServerSettings::Current()),
      context_(context),
      _loginService(ModServiceBase::getService(context, ServiceDef::LOGIN)),
      _syncService(ModServiceBase::getService(context, ServiceDef::SYNC)),
      _gateService(ModServiceBase::getService(context, ServiceDef::GATE)),
      _serverClosingService(ModServiceBase::getService(context, ServiceDef::SERVER_CLOSING)) {}

LoginService::~LoginService() = default;

bool LoginService::dev() const { return context_.qeGame().env == std::optional<std::string>("dev"); }
bool LoginService::carnival() const { return context_.profile().loginWithHostConfigs; }
DynValue LoginService::playerId() const { return context_.dataModel().uid(); }

std::string LoginService::urlWithProtocol(const std::string& address) const {
  // Only the scheme and its colon are put in front, so the address has to bring its own "//".
  return (servers.plainFor(address) ? "ws:" : "wss:") + address;
}

void LoginService::init() {
  context_.log("LoginService init");
  if (context_.profile().loginShowsLoading) context_.events().signal(GameEventId::SHOW_LOADING).dispatch();
  // This test comes before the connection check because both the sync and the gate request carry
  // the player id, which here is known only after the host has answered.
  if (carnival()) {
    getCode();
    return;
  }
  // An open connection is reused: a sync request refreshes the state without a new trip through
  // the gate.
  if (context_.socket().connected()) {
    sync();
    return;
  }
  connectGate();
}

void LoginService::connectGate() {
  const DynValue base = context_.qeGame().ENV.Get("BASE_URL");
  const std::string gate = urlWithProtocol(base.IsNull() ? std::string() : base.AsText());
  const bool logs = context_.profile().loginShowsLoading;
  if (logs) context_.log("gateURL : " + gate);
  context_.socket().connect(
      gate,
      [this, logs] {
        if (logs) context_.log("gate connected");
        enter();
      },
      life_.token());
}

void LoginService::initLoginServerce() {
  if (context_.socket().connected()) {
    sync();
    return;
  }
  connectGate();
}

void LoginService::enter() {
  context_.log("LoginService enter");
  DynValue body = DynValue::Object();
  // The id must be in the data model by now; in the host configuration road getCode stored it
  // before connecting.
  if (dev() || carnival()) {
    body.Set("id", playerId());
  } else {
    body.Set("authCode", DynValue(gateAccessCode));
  }
  _gateService->post(body, DataHandler(this, &LoginService::onGate), life_.token());
}

void LoginService::onGate(const DynValue& error, const DynValue&, const std::string&) {
  if (!error.IsNull()) return;  // a code the error table knows has shown its dialog
  // The address comes from the data model and not from the reply handed in, so it has to be stored
  // there before this handler runs.
  const std::string& host = context_.dataModel().host;
  if (host.empty()) {
    context_.log("LoginService: the gate named no connector", engine::LogType::Error);
    return;
  }
  Socket& socket = context_.socket();
  // Gate and connector share one socket, so the gate connection is closed before the connector's
  // is opened.
  socket.disconnect();
  socket.connect(
      urlWithProtocol(host),
      [this] {
        // In the host configuration road the user id and token were fetched before the gate, so
        // login can follow at once; otherwise the login code is still to be fetched.
        if (carnival()) {
          login();
        } else {
          getCode();
        }
      },
      life_.token());
}

void LoginService::getCode(DynValue params) {
  // The development setting asks the host for nothing and goes straight to the step that would
  // follow its answer.
  if (dev()) {
    if (carnival()) {
      initLoginServerce();
    } else {
      login();
    }
    return;
  }
  // The handle is shared with the answer's callback, and each call has its own, so an answer stops
  // the timer of its own request. The timer starts before the request goes out, so even an
  // immediate answer finds a handle to clear.
  auto attempt = std::make_shared<std::int64_t>(0);
  *attempt = TimerComponent::SetTimeout(context_.timer(), [this](double) { getCodeTimeout(); }, kHostTimeoutMs);
  SdkManager& sdk = context_.sdk();
  if (carnival()) {
    // A retry by the timer passes no parameters, so it too ends up with this default.
    if (params.IsNull()) {
      params = DynValue::Object();
      params.Set("invalid", DynValue(0));
    }
    sdk.request("getConfigs", params, [this, attempt](const DynValue& answer) {
      // An unusable answer leaves the timer running, and the timeout then asks the host again.
      if (!answer.IsObject() || !answer.Has("uid") || !answer.Has("usertoken")) return;
      const std::string uid = DisplayText(answer.Get("uid"));
      const std::string token = DisplayText(answer.Get("usertoken"));
      QEGame& game = context_.qeGame();
      game.userId = uid;
      game.userToken = token;
      // Stored before the gate is contacted, since enter and login read the id and the token from
      // the data model.
      context_.dataModel().setUid(uid);
      context_.dataModel().userToken = token;
      context_.log("uid : " + uid);
      TimerComponent::ClearHandle(context_.timer(), *attempt);
      initLoginServerce();
    });
    return;
  }
  sdk.request("getCode", DynValue::Object(), [this, attempt](const DynValue& answer) {
    if (answer.IsObject() && answer.Has("code")) {
      context_.dataModel().code = DisplayText(answer.Get("code"));
    } else {
      // Clearing keeps a code from an earlier sign-in out of this login, which still goes out,
      // with an empty authCode.
      context_.dataModel().code.clear();
      context_.log("no code return");
    }
    TimerComponent::ClearHandle(context_.timer(), *attempt);
    login();
  });
}

void LoginService::getCodeTimeout() { getCode(); }

void LoginService::login() {
  context_.log("LoginService login");
  DataModel& data = context_.dataModel();
  DynValue body = DynValue::Object();
  // Tested before the development case, so when both hold, the login carries no roomId.
  if (carnival()) {
    body.Set("id", playerId());
    body.Set("userToken", DynValue(data.userToken));
  } else if (dev()) {
    body.Set("id", playerId());
    body.Set("userToken", DynValue(data.userToken));
    body.Set("roomId", DynValue(devRoomId));
  } else {
    const std::optional<std::string>& room = context_.qeGame().roomId;
    body.Set("authCode", DynValue(data.code));
    // Without a room the member is still sent, as null.
    body.Set("roomId", room ? DynValue(*room) : DynValue());
  }
  _loginService->post(body, DataHandler(this, &LoginService::onLogin), life_.token());
}

void LoginService::onLogin(const DynValue& error, const DynValue&, const std::string&) {
  context_.log("service " + _loginService->name() + "receive message");
  // After an error neither the listeners are added nor the loading display is hidden.
  if (!error.IsNull()) {
    context_.log("error : " + error.Write());
    return;
  }
  onUserLoggedIn();
  context_.events().signal(GameEventId::HIDE_LOADING).dispatch();
}

void LoginService::onUserLoggedIn() {
  context_.log("onUserLoggedIn");
  _serverClosingService->receive(DataHandler(this, &LoginService::onServerClosing), life_.token());
  context_.socket().on("connect", SocketListener(this, &LoginService::onReconnected), life_.token());
}

void LoginService::onServerClosing(const DynValue&, const DynValue&, const std::string&) {}

// A new connection has to log in again. The user id and token are still held and can be reused,
// while a login code is fetched anew.
void LoginService::onReconnected(const DynValue&, const DynValue&) {
  if (carnival()) {
    login();
  } else {
    getCode();
  }
}

void LoginService::sync() {
  DynValue body = DynValue::Object();
  body.Set("id", playerId());
  _syncService->post(body, DataHandler(this, &LoginService::onSync), life_.token());
}

void LoginService::onSync(const DynValue& error, const DynValue&, const std::string&) {
  if (error.IsNull()) context_.events().signal(GameEventId::HIDE_LOADING).dispatch();
}

void LoginService::offline() {
  context_.log("[LoginService]offline");
  // The listener comes off before the disconnect, so the connection that reconnect opens next is
  // handled by its own callback and not by a second login from onReconnected. It is built again
  // from the same object and method to match the one added.
  context_.socket().off("connect", SocketListener(this, &LoginService::onReconnected));
  context_.socket().disconnect();
}

void LoginService::reconnect() {
  offline();
  init();
}

// Unlike reconnect, this keeps the present connection and repeats only the identity and login
// steps.
void LoginService::reEnter() {
  if (context_.profile().loginShowsLoading) context_.events().signal(GameEventId::SHOW_LOADING).dispatch();
  if (carnival()) {
    login();
  } else {
    getCode();
  }
}

}  // namespace betting_b
