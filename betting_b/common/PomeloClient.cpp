/*
 * Drives one logical connection: `init` builds the address, `connect` opens a socket, its open
 * notice sends the handshake, and the accepted reply sets heartbeat and route codes before the
 * caller's callback runs. Incoming frames pass through the timer to `ProcessFrame`, which picks a
 * handler by package type; data ends in a request's callback or an event. A request's id links its
 * entries in `callbacks_` and `routeMap_`. A socket moves from `socket_` to `dropped_` or
 * `retired_` and is not destroyed at once, since its notices may still arrive. Listeners may
 * destroy the client, hence the checks of `alive_` after calls to them.
 */
#include "betting_b/common/PomeloClient.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "betting_b/common/TextCoding.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace betting_b {
namespace {

using Package = Protocol::Package;
using Message = Protocol::Message;

// Milliseconds on the engine's unscaled frame clock: monotonic, unlike the wall clock.
std::int64_t MonotonicNow() {
  return std::llround(engine::Time::realtimeSinceStartup() * 1000.0);
}

// A number that does not fit reads as no value.
template <class T = std::int64_t>
std::optional<T> IntMember(const Value& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return engine::JsonInteger<T>(*it);
}

// The code of a route in the handshake's dictionary, when it is one that a message can carry.
std::optional<std::int64_t> RouteCode(const Value& code) {
  // The integer test comes first, so a code given as text or as 5.0 counts as none.
  std::optional<std::int64_t> n = code.is_number_integer() ? engine::JsonInteger<std::int64_t>(code) : std::nullopt;
  if (!n || *n < 0 || *n > Protocol::MSG_ROUTE_CODE_MAX) return std::nullopt;
  return n;
}

// A null member reads like an absent one, so callers need a single test.
const Value* ObjectMember(const Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A string loses its JSON quotes, so the port 3010 and the port "3010" give the same text. The
// keys of `abbrs_` rely on this too.
std::string NumberText(const Value& v) { return v.is_string() ? v.get<std::string>() : engine::WriteJson(v); }

// Keeps a delay within the 32-bit range: -5 becomes 0 and 3000000000 becomes 2147483647.
std::int32_t ClampMs(std::int64_t ms) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

}  // namespace

// The timer and the profile are kept by reference and must outlive the client. "user" stays null
// until `init` supplies it.
PomeloClient::PomeloClient(TimerState& timer, const GameProfile& profile)
    : timer_(timer), profile_(profile) {
  Value sys = Value::object();
  sys["type"] = JS_WS_CLIENT_TYPE;
  sys["version"] = JS_WS_CLIENT_VERSION;
  sys["rsa"] = Value::object();
  sys["protoVersion"] = protoVersion_;
  handshakeBuffer_ = Value::object();
  handshakeBuffer_["sys"] = std::move(sys);
  handshakeBuffer_["user"] = nullptr;
}

PomeloClient::~PomeloClient() {
  Cancel(heartbeatId_);
  Cancel(heartbeatTimeoutId_);
  Cancel(reconncetTimer_);
  // Received frames wait in timers whose handles are not kept, so they cannot be cancelled above.
  // Dropping `alive_` turns their callbacks into no-ops.
  alive_.reset();
}

// Wraps a timer callback so that it does nothing once the client has gone. It holds a weak
// pointer, because a shared one would keep `alive_` from expiring.
template <class F>
TimerCallback PomeloClient::Guarded(F f) {
  std::weak_ptr<int> alive = alive_;
  return [alive, f = std::move(f)](double) {
    if (!alive.expired()) f();
  };
}

// Handles above 0 are live and 0 means no timer. The handle is zeroed through the reference, so a
// second call does nothing.
void PomeloClient::Cancel(std::int64_t& handle) {
  if (handle > 0) TimerComponent::ClearHandle(timer_, handle);
  handle = 0;
}

// Notes which socket is delivering a notice, so that a `connect` made from a listener does not
// destroy that socket while its handler is still running. The former value is put back for nested
// notices, unless the client was destroyed meanwhile.
template <class F>
void PomeloClient::Dispatch(Socket* socket, F handle) {
  std::weak_ptr<int> alive = alive_;
  Socket* outer = dispatching_;
  dispatching_ = socket;
  handle();
  if (!alive.expired()) dispatching_ = outer;
}

void PomeloClient::init(IInitParams params, InitCallback callback) {
  handlers_ = {{Package::TYPE_HANDSHAKE, &PomeloClient::handshake},
               {Package::TYPE_HEARTBEAT, &PomeloClient::heartbeat},
               {Package::TYPE_DATA, &PomeloClient::onData},
               {Package::TYPE_KICK, &PomeloClient::onKick}};
  params_ = std::move(params);
  initialised_ = true;
  initCallback_ = std::move(callback);
  // Kept as given; data messages always go out through the own `encode`.
  _encode = params_.encode;
  _decode = params_.decode;

  std::string url;
  if (params_.url) {
    url = *params_.url;
  } else {
    url = "ws://";  // built by appending: GCC 12 warns falsely on "literal" + string here
    url += params_.host;
    if (!params_.port.is_null()) url += ":" + NumberText(params_.port);
  }
  handshakeBuffer_["user"] = params_.user;
  reconnectAttempts_ = 0;
  handshakeCallback_ = params_.handshakeCallback;
  connect(params_, url, initCallback_);
}

// Used for the first connection and for each reconnect attempt, so everything set here must hold
// for both. The attempt count is left alone, as resetting it here would make the attempts endless.
void PomeloClient::connect(const IInitParams& params, const std::string& url, InitCallback callback) {
  engine::Log::Info("connect to " + url);
  maxReconnectAttempts_ = params.maxReconnectAttempts < 1 ? DEFAULT_MAX_RECONNECT_ATTEMPTS
                                                          : params.maxReconnectAttempts;
  reconnectUrl_ = url;
  handshakeBuffer_["sys"]["protoVersion"] = protoVersion_;
  initCallback_ = std::move(callback);
  // Replies to the old connection's requests will not come over the new one, so their callbacks
  // are discarded uncalled.
  DropPending("a new connection starts");

  // Retired sockets are ignored by their handlers; the one whose notice is being handled (a
  // listener may connect from there) stays until a later connection.
  std::erase_if(retired_, [&](const std::unique_ptr<Socket>& r) { return r.get() != dispatching_; });
  if (socket_) {
    socket_->Close();
    Retire(std::move(socket_));
  }
  if (dropped_) Retire(std::move(dropped_));

  socket_ = std::make_unique<Socket>(url);
  // The handlers capture the raw pointer as an identity: each notice is compared with the current
  // sockets, which is how late ones from a replaced socket are told apart.
  Socket* s = socket_.get();
  s->SetHandlers({
      .onOpen = [this, s] { Dispatch(s, [&] { OnOpen(s); }); },
      .onMessage = [this, s](const Socket::Message& m) { Dispatch(s, [&] { OnMessage(s, m); }); },
      .onError = [this, s](const std::string& e) { Dispatch(s, [&] { OnError(s, e); }); },
      .onClose = [this, s](int code, const std::string& reason) {
        Dispatch(s, [&] { OnClose(s, code, reason); });
      },
  });
  s->Connect();
}

void PomeloClient::Retire(std::unique_ptr<Socket> socket) { retired_.push_back(std::move(socket)); }

// Error and close notices count for the current socket and for the one closed by `disconnect`.
// Open and message notices are stricter and accept `socket_` alone.
bool PomeloClient::Listening(const Socket* socket) const {
  return socket && (socket == socket_.get() || socket == dropped_.get());
}

void PomeloClient::OnOpen(Socket* s) {
  if (s != socket_.get()) return;
  std::weak_ptr<int> alive = alive_;
  // Must be tested before `reset` clears the flag, or an open after a reconnect attempt would look
  // like a first one.
  if (!reconnect_) emit("reconnect");
  if (alive.expired()) return;
  reset();
  send(Package::encode(Package::TYPE_HANDSHAKE, Protocol::strencode(engine::WriteJson(handshakeBuffer_))));
}

void PomeloClient::OnMessage(Socket* s, const Socket::Message& message) {
  if (s != socket_.get()) return;
  // The bytes are copied into the callback because it runs after this handler has returned.
  auto bytes = message.Bytes();
  TimerComponent::SetTimeout(
      timer_, Guarded([this, frame = Bytes(bytes.begin(), bytes.end())] { ProcessFrame(frame); }), 0);
  // Any message moves the deadline, not just a heartbeat. The running check timer is not touched;
  // it notices the later deadline when it fires.
  if (heartbeatTimeout_ > 0) nextHeartbeatTimeout_ = MonotonicNow() + heartbeatTimeout_;
}

// Reports the error and nothing more; pending requests and reconnecting are left to `OnClose`.
void PomeloClient::OnError(Socket* s, const std::string& error) {
  if (!Listening(s)) return;
  Value record = Value::object();
  record["message"] = error;
  std::weak_ptr<int> alive = alive_;
  emit("io-error", record);
  if (alive.expired()) return;
  engine::Log::Info("socket error message : " + error);
}

void PomeloClient::OnClose(Socket* s, int code, const std::string& reason) {
  if (!Listening(s)) return;
  // Moving the socket to `retired_` keeps it alive while its own notice is handled and makes any
  // further notice from it ignored.
  if (s == dropped_.get()) Retire(std::move(dropped_));
  Value record = Value::object();
  record["code"] = code;
  record["reason"] = reason;
  std::weak_ptr<int> alive = alive_;
  emit("close", record);
  if (alive.expired()) return;
  emit("disconnect", record);
  if (alive.expired()) return;
  engine::Log::Info("socket close: " + LogText(record));
  DropPending("the socket closed");

  if (!params_.reconnect) return;
  engine::Log::Info("pomelo " + std::to_string(reconnectAttempts_) + " " +
                    std::to_string(maxReconnectAttempts_));
  // With a maximum of 5, five closes in a row each start an attempt (counts 0 to 4) and the sixth
  // emits "closed". An accepted handshake sets the count back to 0.
  if (reconnectAttempts_ < maxReconnectAttempts_) {
    reconnect_ = true;
    ++reconnectAttempts_;
    Cancel(reconncetTimer_);
    reconncetTimer_ = TimerComponent::SetTimeout(timer_, Guarded([this] {
                                                   // Zeroes the handle of the timer now running, so it
                                                   // no longer counts as a waiting attempt.
                                                   Cancel(reconncetTimer_);
                                                   connect(params_, reconnectUrl_, initCallback_);
                                                 }),
                                                 reconnectionDelay);
  } else {
    reset();
    emit("closed");
  }
}

// A frame may hold one package or several; both become a list handled in order. The handler table
// is filled by `init`, so before that every package is dropped.
void PomeloClient::ProcessFrame(const Bytes& frame) {
  auto decoded = Package::decode(frame);
  std::vector<PackageRecord> records;
  if (auto* one = std::get_if<PackageRecord>(&decoded)) {
    records.push_back(std::move(*one));
  } else {
    records = std::move(std::get<std::vector<PackageRecord>>(decoded));
  }
  std::weak_ptr<int> alive = alive_;
  static const Bytes kEmpty;
  for (const auto& record : records) {
    // The previous handler may have run a listener that destroyed the client, so this is checked
    // before each access to a member.
    if (alive.expired()) return;
    auto it = handlers_.find(record.type);
    if (it == handlers_.end()) continue;  // no handler for this type: dropped
    (this->*(it->second))(record.body ? *record.body : kEmpty);
  }
}

void PomeloClient::handshake(const Bytes& body) {
  std::string why;
  std::optional<Value> parsed = engine::ParseJson<Value>(Protocol::strdecode(body), &why);
  // The exception leaves through `ProcessFrame`, so later packages of the same frame are not
  // handled.
  if (!parsed) throw ProtocolError("handshake reply refused: " + why);
  const Value& reply = *parsed;
  std::optional<std::int64_t> code = IntMember(reply, "code");
  if (code == RES_OLD_CLIENT) {
    emit("error", RES_OLD_CLIENT, "client version not fullfill");
    return;
  }
  if (code == RES_OK) {
    // The order matters: the route codes must be known and the acknowledgement sent before the
    // callback, which may issue the first request. The callback runs again after every reconnect.
    handshakeInit(reply);
    send(Package::encode(Package::TYPE_HANDSHAKE_ACK));
    std::weak_ptr<int> alive = alive_;
    if (initCallback_ && socket_) initCallback_(*socket_);
    if (alive.expired()) return;
    // Reset here and not when the socket opens, so a server that accepts connections but refuses
    // handshakes still uses up the attempts.
    reconnectAttempts_ = 0;
    return;
  }
  // A reply without a usable code ends here too, with null as the code.
  emit("error", code ? Value(*code) : Value(), "handshake fail");
}

void PomeloClient::handshakeInit(const Value& reply) {
  const Value* sys = ObjectMember(reply, "sys");
  std::optional<std::int64_t> beat = sys ? IntMember(*sys, "heartbeat") : std::nullopt;
  // A "heartbeat" of 10 (seconds) gives an interval of 10000 ms and a timeout of 20000 ms. Absent,
  // zero or negative values switch both off.
  if (beat && *beat > 0) {
    heartbeatInterval_ = ClampMs(engine::SaturatingMul<std::int64_t>(*beat, 1000));
    heartbeatTimeout_ = ClampMs(engine::SaturatingMul<std::int64_t>(*beat, 2000));
  } else {
    heartbeatInterval_ = 0;
    heartbeatTimeout_ = 0;
  }

  if (sys) {
    const Value* dict = ObjectMember(*sys, "dict");
    dict_ = dict ? std::optional<Value>(*dict) : std::nullopt;
    if (dict_) {
      // The dictionary is inverted for incoming messages: {"chat.send": 7} becomes "7" to
      // "chat.send", which `deCompose` looks up.
      abbrs_ = Value::object();
      if (dict_->is_object()) {
        std::string unusable;
        for (auto it = dict_->begin(); it != dict_->end(); ++it) {
          abbrs_[NumberText(it.value())] = it.key();
          // Such a route stays in `dict_`; `encode` repeats the same test and falls back to the
          // route's text.
          if (!RouteCode(it.value())) unusable += (unusable.empty() ? "" : ", ") + it.key();
        }
        if (!unusable.empty()) {
          engine::Log::Warning("handshake dict: no route code of 0 to 65535 for " + unusable +
                               "; these routes go out uncompressed");
        }
      }
    }
    if (const Value* protos = ObjectMember(*sys, "protos")) {
      std::optional<std::int32_t> version = IntMember<std::int32_t>(*protos, "version");
      const Value* given = ObjectMember(*protos, "version");
      if (!version && given && given->is_number()) {
        engine::Log::Warning("handshake protos version past the range of a 32-bit integer; 0 taken");
      }
      // Sent to the server in the handshake of the next connection.
      protoVersion_ = version.value_or(0);
    }
  }
  // Runs last, when the new settings are in place, but before the acknowledgement is sent.
  if (handshakeCallback_) {
    const Value* user = ObjectMember(reply, "user");
    handshakeCallback_(user ? *user : Value());
  }
}

// A server heartbeat ends the running deadline check and schedules the answer one interval later.
// With 10000 and 20000 ms, the answer goes out after 10 s and the check follows 20 s after that. A
// second heartbeat during the wait adds no second answer.
void PomeloClient::heartbeat(const Bytes&) {
  if (heartbeatInterval_ == 0) return;
  Cancel(heartbeatTimeoutId_);
  if (heartbeatId_ > 0) return;
  heartbeatId_ = TimerComponent::SetTimeout(timer_, Guarded([this] {
                                              // Cleared first, since a nonzero handle would make
                                              // the next heartbeat schedule nothing.
                                              heartbeatId_ = 0;
                                              send(Package::encode(Package::TYPE_HEARTBEAT));
                                              nextHeartbeatTimeout_ = MonotonicNow() + heartbeatTimeout_;
                                              heartbeatTimeoutId_ = TimerComponent::SetTimeout(
                                                  timer_, Guarded([this] { heartbeatTimeoutCb(); }),
                                                  ClampMs(heartbeatTimeout_));
                                            }),
                                            heartbeatInterval_);
}

void PomeloClient::heartbeatTimeoutCb() {
  heartbeatTimeoutId_ = 0;  // this check has fired
  // If the check was set for 20000 and a message at 15000 moved the deadline to 35000, the gap is
  // 15000 and the check is set again for that long. A gap of up to 100 ms counts as expired.
  std::int64_t gap = nextHeartbeatTimeout_ - MonotonicNow();
  if (gap > gapThreshold) {
    heartbeatTimeoutId_ = TimerComponent::SetTimeout(
        timer_, Guarded([this] { heartbeatTimeoutCb(); }), ClampMs(gap));
    return;
  }
  // The socket goes to `dropped_`, so its close notice still reaches `OnClose` and starts a
  // reconnect attempt when that is enabled.
  disconnect();
  engine::Log::Error("[pomelo] server heartbeat timeout");
  emit("heartbeat timeout");
}

void PomeloClient::onData(const Bytes& body) {
  std::optional<Value> message = _decode ? _decode(body) : decode(body);
  if (message) processMessage(*message);
}

void PomeloClient::onKick(const Bytes& body) {
  emit("onKick", LogText(Value(Protocol::strdecode(body))));
}

// A response carries no route of its own, so it is taken from the entry that `request` stored.
// Decoding removes the entry, so a repeated response is dropped and the same bytes cannot be
// decoded twice.
std::optional<Value> PomeloClient::decode(ByteView bytes) {
  MessageRecord record = Message::decode(bytes);
  if (record.id > 0) {
    if (record.id > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    auto it = routeMap_.find(static_cast<std::int64_t>(record.id));
    if (it == routeMap_.end()) return std::nullopt;  // a response to nothing we wait for
    record.route = it->second;
    routeMap_.erase(it);
  }
  // Must run before the route is copied below, because it may replace a route code in the record
  // by its text.
  std::optional<Value> body = deCompose(record);

  Value message = Value::object();
  message["id"] = record.id;
  message["type"] = record.type;
  message["compressRoute"] = record.compressRoute;
  if (const auto* text = std::get_if<std::string>(&record.route)) {
    message["route"] = *text;
  } else if (const auto* code = std::get_if<std::int64_t>(&record.route)) {
    message["route"] = *code;
  } else {
    engine::Log::Error("value case route");
  }
  if (body) {
    message["body"] = std::move(*body);
  } else {
    engine::Log::Error("value case body");
  }
  return message;
}

// Null stands for an empty body or an unknown route code, and no value for text that is not JSON.
// In the last case the message goes on without "body", so the request's callback still runs, with
// null.
std::optional<Value> PomeloClient::deCompose(MessageRecord& record) {
  if (record.compressRoute) {
    if (const auto* code = std::get_if<std::int64_t>(&record.route)) {
      auto it = abbrs_.find(std::to_string(*code));
      if (it == abbrs_.end() || !it->is_string()) return Value();  // unknown code: an empty value
      record.route = it->get<std::string>();
    }
  }
  // Percent sequences are decoded before parsing, so {"a":"%41"} reads as {"a":"A"}.
  std::string text = PercentDecode(Protocol::strdecode(record.body));
  if (text.empty()) return Value();
  std::string why;
  std::optional<Value> body = engine::ParseJson<Value>(text, &why);
  if (!body) {
    engine::Log::Warning("message body refused: " + why);
    emit("json-parse-error");
  }
  return body;
}

void PomeloClient::processMessage(const Value& message) {
  std::int64_t id = 0;
  if (auto it = message.find("id"); it != message.end()) id = engine::JsonInteger<std::int64_t>(*it).value_or(0);
  Value body;
  if (auto it = message.find("body"); it != message.end()) body = *it;
  // Id 0 marks a push, whose route is the event name. A code that was not resolved is emitted as
  // its digits, such as "7".
  if (id == 0) {
    std::string event;
    if (auto it = message.find("route"); it != message.end()) event = NumberText(*it);
    emit(event, body);
    return;
  }
  auto it = callbacks_.find(id);
  if (it == callbacks_.end()) return;
  // Moved out and erased before the call, because the callback may send requests, which change the
  // map, or destroy the client.
  ResponseCallback callback = std::move(it->second);
  callbacks_.erase(it);
  if (callback) callback(body);
}

// An id below 1 makes a notification and is written as 0. The route goes out as its code when the
// dictionary has a usable one, otherwise as text.
Bytes PomeloClient::encode(std::int64_t id, const std::string& route, const Value& message) const {
  Bytes body = Protocol::strencode(engine::WriteJson(message));
  int type = id < 1 ? Message::TYPE_NOTIFY : Message::TYPE_REQUEST;
  auto id64 = static_cast<std::uint64_t>(std::max<std::int64_t>(id, 0));
  if (dict_ && dict_->is_object()) {
    if (auto it = dict_->find(route); it != dict_->end()) {
      if (std::optional<std::int64_t> code = RouteCode(*it)) return Message::encode(id64, type, true, Route(*code), body);
    }
  }
  return Message::encode(id64, type, false, Route(route), body);
}

void PomeloClient::request(const std::string& route, const Value& message, ResponseCallback callback) {
  std::string target = route;
  if (target.empty()) {
    auto it = message.is_object() ? message.find("route") : message.end();
    if (it == message.end() || !it->is_string()) return;
    target = it->get<std::string>();
  }
  // After the largest 32-bit value the ids start again at 1, since 0 would mark a notification.
  reqId_ = reqId_ == INT32_MAX ? 1 : reqId_ + 1;
  const std::int64_t id = reqId_;
  Bytes packet = Package::encode(Package::TYPE_DATA, encode(id, target, message));
  // Returning here records nothing, so the callback is never called, though the id has been used
  // up.
  if (!socket_ || !socket_->IsOpen()) {
    engine::Log::Warning("request " + target + " not sent: the socket is not open");
    return;
  }
  if (profile_.traceOutgoing) engine::Log::Info("test:" + LogText(MaskCredentials(message)));
  send(packet);
  // Recording after sending is early enough: a reply is handled from a timer callback, not within
  // this call.
  callbacks_[id] = std::move(callback);
  routeMap_[id] = target;
}

void PomeloClient::notify(const std::string& route, const Value& message) {
  sendMessage(0, route, message);
}

// Unlike `request`, this gives no warning when the socket is not open; `send` then discards the
// packet.
void PomeloClient::sendMessage(std::int64_t id, const std::string& route, const Value& message) {
  Bytes packet = Package::encode(Package::TYPE_DATA, encode(id, route, message));
  if (profile_.traceOutgoing) engine::Log::Info("test:" + LogText(MaskCredentials(message)));
  send(packet);
}

void PomeloClient::send(const Bytes& bytes) {
  if (socket_ && socket_->IsOpen()) socket_->SendBinary(bytes);
}

// The socket is kept in `dropped_` until its close notice, which emits the events and drops the
// pending requests. A socket still waiting there from an earlier call is retired, and its notice
// is then ignored.
void PomeloClient::disconnect() {
  if (socket_) {
    socket_->Close();
    engine::Log::Info("disconnect");
    if (dropped_) Retire(std::move(dropped_));
    dropped_ = std::move(socket_);
  }
  Cancel(heartbeatId_);
  Cancel(heartbeatTimeoutId_);
}

// Ends the reconnecting state, which makes `connected` true, and stops a waiting attempt. The
// attempt count stays.
void PomeloClient::reset() {
  reconnect_ = false;
  Cancel(reconncetTimer_);
}

void PomeloClient::setReconnect(bool reconnect) {
  // Before `init` the value would be overwritten by the given parameters, so it is ignored. Later
  // it takes effect at the next close.
  if (initialised_) params_.reconnect = reconnect;
}

// The callbacks are destroyed without being called, so callers learn of the loss through the close
// events, not through their callback.
void PomeloClient::DropPending(const char* why) {
  if (callbacks_.empty() && routeMap_.empty()) return;
  std::string routes;
  for (const auto& [id, route] : routeMap_) routes += (routes.empty() ? "" : ", ") + route;
  engine::Log::Warning("dropped " + std::to_string(callbacks_.size()) + " pending request(s), " +
                       why + ": " + routes);
  callbacks_.clear();
  routeMap_.clear();
}

}  // namespace betting_b
