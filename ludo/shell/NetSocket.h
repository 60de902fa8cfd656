#pragma once
// The Ludo game's connection to its game server: JSON event frames {"event", "id", "payload"}
// over the one WebSocket connection. It numbers the requests (100 first, back to 100 after
// 100000000), adds the one-way delay estimate "netstatus" to every payload, pings every second,
// limits the lobby sign-in to 10 s, shows the wait view while an awaited request is out, turns
// every failure into a local error code (NetConfig::SocketError) and hands each received event
// to the match event cache, then to the global handling (EventHandler) and, when that does not
// take it, to the active scene script; errors go to the scene script and then the global handling.
//
//   NetSocket::getInstance()->buildConnect(host, [] { NetSocket::getInstance()->send("lobby.signin", p, true); });
//   NetSocket::getInstance()->send("audiopk.roll", {}, true);
//
// A received frame that is not a JSON object, whose "event" is not text, whose "id" is not an
// integer or whose "error" is not an object is dropped with one log line. Log lines never
// carry the sign-in token (the log masks it). Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Event.h"
#include "ludo/shell/MySocket.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/TipPop.h"

namespace Tessaro::TrevikGame {

class NetSocket : public MySocketOwner {
 public:
  // A lobby sign-in's outcome: [payload or code, flag (0 success)] and a message; answers
  // whether it took care of the outcome.
  using SigninCallback = std::function<bool(const JsonValue& result, const JsonValue& message)>;
  // The lobby sign-in on a host (type 1), which "tel" starts when no connection exists; the
  // account service installs it.
  static inline std::function<void(const std::string& host, std::int32_t type, SigninCallback callback)> lobbySignin;
  // Whether a recorded session is being replayed: then nothing is sent and live frames are
  // ignored. The replay tool installs it.
  static inline std::function<bool()> replayPlaying;

  ~NetSocket() override;
  static NetSocket* getInstance();
  static void delInstance();
  static NetSocket* current();

  void buildConnect(const std::string& host, std::function<void()> connectCallback);
  void send(const std::string& event, JsonValue args = {}, bool wait = false, bool touchable = false,
            bool hideWaitImg = false);
  void release();
  bool isOnConnect() const;
  void setHost(const std::optional<std::string>& host) {
    if (host) mHost = *host;
  }
  const std::string& getHost() const { return mHost; }
  std::int32_t getServerTime() const { return mServerTime; }
  // The server's clock in whole seconds since 1970: the latest "servertimestamp" the current
  // socket saw, when it is at least 1, else the device's clock (Tools::getTimeSecs). Every
  // time left and every expiry the game reads from a server's time is measured against it,
  // never against the device's clock alone.
  static std::int32_t serverNow();
  std::int32_t getDelay() const { return mDelay; }

  void startPing();
  void stopPing();
  void startTimeout();
  void stopTimeout();
  void showTimeoutDialog(DialogCallback callback, std::int32_t delay);

  // The connection's notifications.
  void onOpen() override;
  void onMessage(const JsonValue& frame) override;
  void onError(const JsonValue& result, bool unping) override;
  void onClose(bool erroring) override;
  // One parsed frame from the server (also the replay's entry).
  void doMessage(const JsonValue& frame);

  // Observers of every live frame, before it is handled.
  engine::Event<const JsonValue&> OnMessage;

  // The number of the next frame (the replay tool and tests set it).
  void resumeNumbering(std::int32_t next) { mEventid = next; }

  // State for callers and tests.
  bool hasSocket() const { return Socket() != nullptr; }
  std::int32_t eventId() const { return mEventid; }
  std::int32_t pingCount() const { return mPingCount; }
  const std::optional<std::string>& waitEvent() const { return mWaitEvent; }
  bool timeoutRunning() const { return mHandlerId != 0; }
  bool pingRunning() const { return mPingHandle != 0; }
  bool timeoutDialogShown() const { return mDialogTag != nullptr; }

 private:
  void ping();
  void timeout();
  // The wrapper while this socket holds it.
  MySocket* Socket() const { return mSocket && mSocket == MySocket::current() ? mSocket : nullptr; }
  SigninCallback ReconnectCallback();

  std::string mHost;
  std::int64_t mHandlerId = 0;  // 0: none
  MySocket* mSocket = nullptr;
  std::int32_t mEventid = 0;
  std::int32_t mPingCount = -1;
  std::int64_t mPingHandle = 0;
  std::function<void()> mConnectCallBack;
  std::optional<std::string> mWaitEvent;
  std::int32_t mServerTime = 0;
  std::int32_t mDelay = 0;
  std::shared_ptr<TipPop> mDialogTag;
  std::shared_ptr<NetSocket*> mAlive = std::make_shared<NetSocket*>(this);
};

// The requests a screen sends on the socket, each with the id it was asked under. Once the
// state they were asked for is replaced (the lobby created again, the match started again), an
// answer to one of them, unless it is the latest request of its event, is late (IsLate) and
// changes nothing.
class AskedRequests {
 public:
  void Send(const std::string& event, JsonValue args, bool wait = false);
  bool IsLate(const std::string& event, std::int32_t eventid) const;
  // The state the requests so far were asked for is replaced.
  void Replaced();

 private:
  std::map<std::string, std::int32_t> asked_;  // event -> the id of its latest request
  std::set<std::int32_t> left_;                // the ids asked for before the replacement
};

}  // namespace Tessaro::TrevikGame
