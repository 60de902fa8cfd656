#pragma once
// The Pomelo client over a WebSocket: handshake, heartbeat answers and the server's heartbeat
// deadline, requests with a callback per request id, notifications, responses and pushes,
// kicks, and a bounded number of reconnect attempts of its own.
//
//   qel::greedy::pomelo::pomelo_client_websocket client;
//   client.on("onPhaseChange", Listener(&model, &Model::OnPhase));
//   client.init({.url = "wss://game.example.com/connector", .reconnect = true},
//               [&](engine::WebSocketClient&) { client.request("connector.entryHandler.enter",
//                                                              body, onEntered); });
//
// Received frames are handed to the game's timer with zero delay, so decoding, callbacks and
// push events run in the timer's frame update in arrival order. The client emits "reconnect"
// (the open after `init`), "io-error", "close", "disconnect", "closed" (reconnect attempts
// used up), "error" (code, text) for a refused handshake, "heartbeat timeout",
// "json-parse-error", "onKick" (the body text as a JSON string literal) and each push's route
// with its body.
//
// The heartbeat deadline runs on the engine's unscaled frame clock (monotonic, unaffected by
// changes of the phone's clock). A request made while the socket is not open is logged and
// records no callback; a close drops every pending callback. Only the transport of the latest
// connection is listened to: a connection replaced by a newer one is closed and its late
// notices are ignored. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting_b/common/Emitter.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/Timer.h"
#include "engine/net/WebSocketClient.h"

namespace betting_b {

class PomeloClientInterface : public Emitter {
 public:
  struct IInitParams {
    std::optional<std::string> url{};   // when absent: "ws://" host [":" port]
    std::string host{};
    Value port{};                       // any value; its text form is used; null for none
    bool reconnect = false;             // whether a close starts reconnect attempts
    bool log = false;                   // not consulted
    Value user{};                       // the handshake's "user" member
    std::function<void(const Value& user)> handshakeCallback{};
    std::int32_t maxReconnectAttempts = 0;  // below 1: DEFAULT_MAX_RECONNECT_ATTEMPTS
    std::function<Bytes(std::int64_t id, const std::string& route, const Value& message)> encode{};
    // Replaces the client's own decoder of data messages: bytes to the message object with
    // "id", "type", "compressRoute", "route" and "body", or none to drop it.
    std::function<std::optional<Value>(ByteView bytes)> decode{};
  };
  using InitCallback = std::function<void(engine::WebSocketClient& socket)>;
  using ResponseCallback = std::function<void(const Value& body)>;

  virtual void init(IInitParams params, InitCallback callback) = 0;
  virtual void request(const std::string& route, const Value& message, ResponseCallback callback) = 0;
  virtual void notify(const std::string& route, const Value& message) = 0;
  virtual void disconnect() = 0;
  virtual bool connected() const = 0;
};

class PomeloClient : public PomeloClientInterface {
 public:
  static constexpr const char* JS_WS_CLIENT_TYPE = "js-websocket";
  static constexpr const char* JS_WS_CLIENT_VERSION = "0.0.1";
  static constexpr int RES_OK = 200;
  static constexpr int RES_FAIL = 500;
  static constexpr int RES_OLD_CLIENT = 501;
  static constexpr std::int32_t DEFAULT_MAX_RECONNECT_ATTEMPTS = 5;

  PomeloClient(TimerState& timer, const GameProfile& profile);
  ~PomeloClient() override;

  void init(IInitParams params, InitCallback callback) override;
  void connect(const IInitParams& params, const std::string& url, InitCallback callback);
  // An empty route takes the message's "route" member; without one nothing is sent.
  void request(const std::string& route, const Value& message, ResponseCallback callback) override;
  void notify(const std::string& route, const Value& message) override;
  void disconnect() override;
  bool connected() const override { return !reconnect_; }
  void reset();
  void setReconnect(bool reconnect);

  // The own coder of data message bodies.
  Bytes encode(std::int64_t id, const std::string& route, const Value& message) const;
  std::optional<Value> decode(ByteView bytes);
  // One received frame, handled as the timer handles each socket message (also driven
  // without a socket, by the fuzz target of the frame handling).
  void ProcessFrame(const Bytes& frame);

  // State, for the socket facade and for tests.
  engine::WebSocketClient* socket() const { return socket_.get(); }
  std::int32_t reqId() const { return reqId_; }
  std::size_t pendingRequests() const { return callbacks_.size(); }
  const std::optional<Value>& dict() const { return dict_; }
  std::int32_t protoVersion() const { return protoVersion_; }
  std::int32_t heartbeatInterval() const { return heartbeatInterval_; }
  std::int64_t heartbeatTimeout() const { return heartbeatTimeout_; }
  std::int64_t heartbeatId() const { return heartbeatId_; }
  std::int32_t reconnectAttempts() const { return reconnectAttempts_; }
  const Value& handshakeBuffer() const { return handshakeBuffer_; }

  static constexpr std::int32_t gapThreshold = 100;
  static constexpr std::int32_t reconnectionDelay = 2000;

 private:
  using Socket = engine::WebSocketClient;

  bool Listening(const Socket* socket) const;
  void OnOpen(Socket* socket);
  void OnMessage(Socket* socket, const Socket::Message& message);
  void OnError(Socket* socket, const std::string& error);
  void OnClose(Socket* socket, int code, const std::string& reason);
  void handshake(const Bytes& body);
  void handshakeInit(const Value& reply);
  void heartbeat(const Bytes& body);
  void heartbeatTimeoutCb();
  void onData(const Bytes& body);
  void onKick(const Bytes& body);
  void processMessage(const Value& message);
  std::optional<Value> deCompose(MessageRecord& record);
  void sendMessage(std::int64_t id, const std::string& route, const Value& message);
  void send(const Bytes& bytes);
  void Cancel(std::int64_t& handle);
  void DropPending(const char* why);
  void Retire(std::unique_ptr<Socket> socket);
  template <class F>
  void Dispatch(Socket* socket, F handle);
  template <class F>
  TimerCallback Guarded(F f);

  TimerState& timer_;
  const GameProfile& profile_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  std::unique_ptr<Socket> socket_;
  std::unique_ptr<Socket> dropped_;  // closed by `disconnect`, its close notice still to come
  std::vector<std::unique_ptr<Socket>> retired_;
  Socket* dispatching_ = nullptr;  // the socket whose notice is being handled

  std::int32_t reqId_ = 0;
  std::map<std::int64_t, ResponseCallback> callbacks_;
  std::map<int, void (PomeloClient::*)(const Bytes&)> handlers_;
  std::map<std::int64_t, std::string> routeMap_;
  std::optional<Value> dict_ = Value::object();
  Value abbrs_ = Value::object();
  std::int32_t protoVersion_ = 0;
  std::int32_t heartbeatInterval_ = 0;
  std::int64_t heartbeatTimeout_ = 0;
  std::int64_t nextHeartbeatTimeout_ = 0;
  std::int64_t heartbeatId_ = 0;
  std::int64_t heartbeatTimeoutId_ = 0;
  std::function<void(const Value&)> handshakeCallback_;
  std::function<std::optional<Value>(ByteView)> _decode;
  std::function<Bytes(std::int64_t, const std::string&, const Value&)> _encode;
  bool reconnect_ = false;
  std::int64_t reconncetTimer_ = 0;
  std::string reconnectUrl_;
  std::int32_t reconnectAttempts_ = 0;
  std::int32_t maxReconnectAttempts_ = DEFAULT_MAX_RECONNECT_ATTEMPTS;
  IInitParams params_;
  bool initialised_ = false;
  Value handshakeBuffer_;
  InitCallback initCallback_;
};

// A game's own client: its timer and its profile.
template <class Game>
class PomeloClientWebSocket final : public PomeloClient {
 public:
  PomeloClientWebSocket() : PomeloClient(Timer<Game>::state(), Game::profile) {}
};

}  // namespace betting_b
