#pragma once
// The socket facade: the one door through which a family-B Pomelo game reaches its server.
// It owns the game's Pomelo client, sends requests and notifications by route with the
// player's id added, sorts every answer and push into success or failure by its "code",
// keeps the server clock, announces "connect" after each completed handshake and turns
// protocol failures into the error table's dialogs.
//
//   Socket& socket = ContextOf<GreedyGame>().socket();
//   socket.on("onPhaseChange", SocketListener(&hud, &Hud::onPhase), hud.life.token());
//   socket.connect("wss://gate.example.com/greedy-gate-1", [&] { socket.req(route, body, cb, owner); });
//
// Every answer and push becomes one DynValue once; that same value reaches the request's
// callback and every listener of its route. A listener is kept with its owner's lifetime
// token: once the owner has gone it is never called and is dropped at the next delivery.
// A message whose handling fails on a DynValue conversion (in the code check or in a
// listener) ends there with one log line naming its route; the next message is handled as
// usual. Lines that carry message data go through MaskCredentials. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/PomeloClient.h"

namespace betting_b {

class GameContext;

// A route listener: (error, data); either may be null.
using SocketListener = Delegate<void(const DynValue& error, const DynValue& data)>;
// A request's answer callback: (error, the whole answer).
using SocketCallback = std::function<void(const DynValue& error, const DynValue& answer)>;

class Socket {
 public:
  static constexpr std::int32_t MAX_RETRY = 5;
  static constexpr std::int32_t RETRY_INTERVAL_IN_MS = 3000;
  // Client-side codes reported to the error table.
  static constexpr std::int32_t F_NETWORK_ERROR = 1;
  static constexpr std::int32_t F_JSON_PARSE_ERROR = 2;

  Socket(GameContext& context, std::unique_ptr<PomeloClient> pomelo);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Opens a new connection to `url` (the client reconnects by itself while it can);
  // `callback` runs after the first completed handshake of it, while `owner` lives.
  void connect(const std::string& url, std::function<void()> callback = {}, LifeToken owner = {});
  // Connected, and the client is not between its own reconnect attempts.
  bool connected() const;
  // Closes the connection for good: the client does not reconnect by itself afterwards.
  void disconnect();
  // Ends the client's reconnect mode and cancels its pending attempt.
  void reset();

  // A request, with the player's "id" added to a body without one (a null body is an empty
  // object; a body that is not an object is a DynValueError); without a callback a
  // notification. The callback runs with (error, answer) while `owner` lives, then the
  // route's listeners get (error, data).
  void req(const std::string& route, DynValue body = nullptr, SocketCallback callback = {},
           LifeToken owner = {});

  // Route listeners, kept in the order added and once each. The route "connect" is fed by
  // the facade after each completed handshake, with both arguments null.
  void on(const std::string& route, SocketListener listener, LifeToken owner);
  void off(const std::string& route, const SocketListener& listener);

  // One step of the facade's own retry series (MAX_RETRY calls end it with error 1).
  void reconnect();

  // The server clock in Unix milliseconds: the local clock plus "hackServerTime" while that
  // is above 0, else the last "serverTime" moved on by the local clock since it came.
  std::int64_t getServerTime() const;
  // The milliseconds from the server clock's now to a moment of it (a phase's end; negative
  // once it has passed), saturated: every time left is measured so, never against the
  // device's clock, which may be set anywhere.
  std::int64_t timeUntil(std::int64_t serverMoment) const;

  // State, for the login service and for tests.
  PomeloClient& pomelo() const { return *pomelo_; }
  const std::optional<std::string>& url() const { return url_; }
  bool isConnected() const { return isConnected_; }
  std::int32_t retry() const { return _retry; }
  std::int64_t retryInterval() const { return _retryInterval; }
  std::size_t listenerCount(const std::string& route) const;

 private:
  struct Receiver {
    SocketListener listener;
    LifeToken owner;
  };
  struct Result {
    DynValue error;
    DynValue data;
  };

  void clean();
  void monitor();
  void onOpen();
  void onClosed();
  void onJsonError();
  void onHeartbeatTimeout();
  void onAnswer(const std::string& route, const Value& answer, const SocketCallback& callback,
                const LifeToken& owner, const std::string& description);
  void onPush(const std::string& route, const Value& body);
  std::optional<Result> onResult(const DynValue& message, const Value& raw, const std::string& route);
  void deliver(const std::string& route, const Result& result);
  // Runs the handling of one message; a DynValue conversion that fails ends it with a line.
  template <class F>
  void Guarded(const std::string& route, F handle);
  std::int64_t now() const;

  GameContext& context_;
  std::unique_ptr<PomeloClient> pomelo_;
  std::optional<std::string> url_;
  bool isConnected_ = false;
  std::map<std::string, std::vector<Receiver>, std::less<>> _receivers;
  std::function<void()> connectCallback_;
  LifeToken connectOwner_;
  std::int64_t serverTime_ = 0;
  std::int64_t lasetServerTimeUpdateTime_ = 0;
  std::int64_t hackedServerTime_ = 0;
  std::int32_t _retry = 0;
  std::int64_t _retryInterval = -1;
  Lifetime life_;  // for the timers it starts
};

}  // namespace betting_b
