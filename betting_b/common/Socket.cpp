/*
 * Sits between the game and its Pomelo client: requests go out through req, and client events come
 * back as listener calls or error dialogs. An answer (onAnswer) and a push (onPush) share one
 * path: the message becomes a DynValue, onResult updates the clock fields and judges the code, and
 * deliver hands the outcome to the route's receivers. The connection side runs from connect to
 * onOpen, and from there to the closed, parse and heartbeat handlers; they share isConnected_,
 * _retry and _retryInterval.
 */
#include "betting_b/common/Socket.h"

#include <algorithm>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/TextCoding.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"

namespace betting_b {
namespace {

constexpr const char* kConnectRoute = "connect";
constexpr std::int32_t kOk = 200;

}  // namespace

Socket::Socket(GameContext& context, std::unique_ptr<PomeloClient> pomelo)
    : context_(context), pomelo_(std::move(pomelo)) {}

Socket::~Socket() = default;

std::int64_t Socket::now() const { return TimerComponent::Now(); }

// Catches DynValueError only; an exception of another kind passes on to whoever raised the event.
template <class F>
void Socket::Guarded(const std::string& route, F handle) {
  try {
    handle();
  } catch (const DynValueError& e) {
    context_.log("[Socket]message of " + route + " not handled: " + e.what(), engine::LogType::Error);
  }
}

// --- connection ---

void Socket::clean() {
  // The url, the receivers and the retry count are left alone, so that reconnect() can go on from
  // them.
  isConnected_ = false;
  pomelo_->off("closed", Listener(this, &Socket::onClosed));
  if (context_.profile().heartbeatReconnect) {
    pomelo_->off("heartbeat timeout", Listener(this, &Socket::onHeartbeatTimeout));
  }
}

void Socket::connect(const std::string& url, std::function<void()> callback, LifeToken owner) {
  clean();
  url_ = url;
  connectCallback_ = std::move(callback);
  connectOwner_ = std::move(owner);
  PomeloClient::IInitParams params;
  params.url = url;
  params.reconnect = true;
  pomelo_->init(std::move(params), [this](engine::WebSocketClient&) { onOpen(); });
  pomelo_->off("closed", Listener(this, &Socket::onClosed));
  pomelo_->on("closed", Listener(this, &Socket::onClosed));
}

// Listeners of "connect" run at each handshake, the connect callback only when isConnected_ was
// false. On a first handshake the listeners run before isConnected_ is set, so connected() is
// still false inside them.
void Socket::onOpen() {
  context_.log("on socket connected0");
  Guarded(kConnectRoute, [&] { deliver(kConnectRoute, Result{}); });
  monitor();
  // The handshake ends the retry under way, so its mark need not wait for the timer.
  if (_retryInterval != -1) {
    TimerComponent::ClearHandle(context_.timer(), _retryInterval);
    _retryInterval = -1;
  }
  if (isConnected_) return;  // the client reconnected by itself
  isConnected_ = true;
  context_.log("[Socket]已连接");
  if (connectCallback_ && connectOwner_.alive()) {
    auto callback = connectCallback_;  // it may connect again, which replaces it
    Guarded(kConnectRoute, [&] { callback(); });
  }
}

void Socket::monitor() {
  // Only retries without a handshake between them add up towards MAX_RETRY.
  _retry = 0;
  pomelo_->on("json-parse-error", Listener(this, &Socket::onJsonError));
  if (context_.profile().heartbeatReconnect) {
    pomelo_->on("heartbeat timeout", Listener(this, &Socket::onHeartbeatTimeout));
  }
}

bool Socket::connected() const { return isConnected_ && pomelo_->connected(); }

void Socket::disconnect() {
  // Takes the "closed" handler off before the connection is closed, so that a deliberate close
  // does not reach onClosed and raise F_NETWORK_ERROR.
  clean();
  pomelo_->setReconnect(false);
  pomelo_->disconnect();
  isConnected_ = false;
}

void Socket::reset() { pomelo_->reset(); }

void Socket::reconnect() {
  context_.log("[Socket]重连" + std::to_string(_retry));
  ++_retry;
  TimerComponent::ClearHandle(context_.timer(), _retryInterval);
  _retryInterval = -1;
  // With MAX_RETRY at 5, four calls in a row without a handshake each open a connection; the fifth
  // brings _retry to 5, sets it back to 0 and reports the error instead.
  if (_retry >= MAX_RETRY) {
    _retry = 0;
    context_.errors().notify(F_NETWORK_ERROR);
    return;
  }
  // No callback is passed, so the one stored by an earlier connect() is dropped; after a retry
  // only the listeners of "connect" hear of the handshake.
  connect(url_.value_or(std::string()));
  // Only a mark that a retry is under way; it schedules nothing.
  _retryInterval = TimerComponent::SetInterval(context_.timer(), [this, alive = life_.token()](double) {
    // The timer can fire after this socket has gone, so the token is asked before any member is
    // touched.
    if (!alive.alive()) return;
    TimerComponent::ClearHandle(context_.timer(), _retryInterval);
    _retryInterval = -1;
  }, RETRY_INTERVAL_IN_MS);
}

void Socket::onClosed() {
  context_.log("[Socket]服务器断开连接");
  clean();
  // The error is reported from a timer, after this handler has returned to the client. Nothing
  // here starts a retry; that is left to the heartbeat handler.
  TimerComponent::SetTimeout(context_.timer(), [this, alive = life_.token()](double) {
    if (alive.alive()) context_.errors().notify(F_NETWORK_ERROR);
  }, 1);
}

void Socket::onJsonError() {
  context_.log("[Socket]JSON Parse 失败");
  clean();
  context_.errors().notify(F_JSON_PARSE_ERROR);
  disconnect();
}

void Socket::onHeartbeatTimeout() {
  context_.log("[Socket]心跳断开重连中");
  isConnected_ = false;
  reconnect();
}

// --- requests, answers and pushes ---

void Socket::req(const std::string& route, DynValue body, SocketCallback callback, LifeToken owner) {
  if (body.IsNull()) body = DynValue::Object();
  if (!body.IsObject()) {
    throw DynValueError(std::string("object wanted, ") + DynKindName(body.Kind()) +
                        " found (the body of a request on " + route + ")");
  }
  // An "id" the caller has set wins over the player's own.
  if (!body.Has("id")) body.Set("id", context_.dataModel().uid());
  Value wire = body.ToValue();
  context_.log("[Socket]out:" + route + " " + MaskedLogText(wire));
  // A notification has no answer, so nothing comes back through onAnswer for it.
  if (!callback) {
    pomelo_->notify(route, wire);
    return;
  }
  std::string description = TypeName(callback.target_type());
  context_.log("before send cb : " + description);
  pomelo_->request(route, wire, [this, route, callback = std::move(callback), owner = std::move(owner),
                                 description](const Value& answer) {
    onAnswer(route, answer, callback, owner, description);
  });
}

void Socket::onAnswer(const std::string& route, const Value& answer, const SocketCallback& callback,
                      const LifeToken& owner, const std::string& description) {
  context_.log("on receive cb : " + description);
  context_.log("why not print cb");
  Guarded(route, [&] {
    DynValue message = DynValue::FromValue(answer);  // refuses nesting too deep to walk
    context_.log("[Socket]in(callback):" + route + " " + MaskedLogText(answer));
    std::optional<Result> result = onResult(message, answer, route);
    // The error table has dealt with the code: neither the callback nor the route's listeners hear
    // of it.
    if (!result) {
      context_.log("socket req return : " + route);
      return;
    }
    context_.log("on result cb : " + description);
    // The owner guards the callback alone; the listeners below still get the answer. A
    // DynValueError thrown by the callback ends the handling before they run.
    if (owner.alive()) callback(result->error, message);
    context_.log("socket req will return");
    deliver(route, *result);
  });
}

void Socket::onPush(const std::string& route, const Value& body) {
  context_.log("[Socket]收到事件:" + route);
  context_.log("[Socket]onEventCaptured:" + route);
  Guarded(route, [&] {
    DynValue message = DynValue::FromValue(body);
    std::optional<Result> result = onResult(message, body, route);
    if (!result) return;
    if (!result->data.IsNull()) context_.log("[Socket]in:" + route + " " + MaskedLogText(body));
    deliver(route, *result);
  });
}

// Sorts a message into three outcomes. Code 200 gives {null, message}. Another code, such as 500,
// goes to the error table first: if notify returns true the result is empty, otherwise it is
// {message, null}. A message without a code counts as 0, so it takes the second way. The clock
// fields are read before the code, so a failed answer sets the clock too.
std::optional<Socket::Result> Socket::onResult(const DynValue& message, const Value& raw,
                                               const std::string& route) {
  context_.log("enter function onResult, " + route);
  if (message.Has("hackServerTime")) hackedServerTime_ = message.Get("hackServerTime").AsInt64();
  if (message.Has("serverTime")) {
    serverTime_ = message.Get("serverTime").AsInt64();
    lasetServerTimeUpdateTime_ = now();
  }
  std::int32_t code = 0;
  if (message.Has("code")) {
    code = message.Get("code").AsInt32();
  } else {
    engine::Log::Info("error message : " + route + " " + MaskedLogText(raw));
  }
  context_.log("code : " + std::to_string(code));
  if (code == kOk) return Result{nullptr, message};
  if (context_.errors().notify(code)) return std::nullopt;
  return Result{message, nullptr};
}

void Socket::deliver(const std::string& route, const Result& result) {
  auto it = _receivers.find(route);
  if (it == _receivers.end()) {
    // Having no listener for "connect" is normal and not worth a line.
    if (route != kConnectRoute) context_.log("receive msg : " + route + " not register a callback");
    return;
  }
  WalkLive(it->second, [&](const Receiver& r) { r.listener(result.error, result.data); });
}

std::int64_t Socket::getServerTime() const {
  // The server's times are the server's word: at the ends of the range they stay there.
  if (hackedServerTime_ > 0) return engine::SaturatingAdd(hackedServerTime_, now());
  // A serverTime of 10000 that came at local 4000 reads as 10250 at local 4250. Before the first
  // one both fields are 0, which gives the local clock.
  return engine::SaturatingAdd(serverTime_, engine::SaturatingSub(now(), lasetServerTimeUpdateTime_));
}

std::int64_t Socket::timeUntil(std::int64_t serverMoment) const {
  return engine::SaturatingSub(serverMoment, getServerTime());
}

// --- listeners ---

void Socket::on(const std::string& route, SocketListener listener, LifeToken owner) {
  auto it = _receivers.find(route);
  if (it != _receivers.end()) {
    auto& list = it->second;
    // A listener whose owner has gone does not count: a new owner made at the same address
    // has the same identity. It stays until the next delivery drops it, so that a listener
    // added during a delivery moves nothing.
    auto same = [&](const Receiver& r) { return r.owner.alive() && r.listener == listener; };
    if (std::none_of(list.begin(), list.end(), same)) list.push_back({std::move(listener), std::move(owner)});
    return;
  }
  // The map entry also marks that the client is subscribed to this route, so the subscription
  // below is made once per route.
  _receivers[route].push_back({std::move(listener), std::move(owner)});
  if (route == kConnectRoute) return;  // fed by the facade, never by the server
  pomelo_->on(route, Listener::Keyed(this, [this, route](const Value& body) { onPush(route, body); }));
}

void Socket::off(const std::string& route, const SocketListener& listener) {
  auto it = _receivers.find(route);
  if (it == _receivers.end()) {
    context_.log("receive msg : " + route + " not register a callback， need not unregister");
    return;
  }
  auto& list = it->second;
  auto found = std::find_if(list.begin(), list.end(), [&](const Receiver& r) { return r.listener == listener; });
  // Only the receiver goes. The entry stays, even when empty, because on() would otherwise
  // subscribe to the route a second time.
  if (found != list.end()) list.erase(found);
}

std::size_t Socket::listenerCount(const std::string& route) const {
  auto it = _receivers.find(route);
  if (it == _receivers.end()) return 0;
  // Receivers whose owner has gone may still be in the list until a delivery, so its size would
  // count too many.
  return std::count_if(it->second.begin(), it->second.end(), [](const Receiver& r) { return r.owner.alive(); });
}

}  // namespace betting_b
