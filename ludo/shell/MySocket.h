#pragma once
// The Ludo game's one WebSocket connection: opens it with a connect time-out on the game's
// scheduler, numbers every connection so that late events of an earlier one are ignored, sends
// JSON values as text frames and reports open, message, error and close to one owner.
//
//   MySocket::getInstance()->buildConnect(owner, "wss://game.example.com/s", 10);
//   MySocket::getInstance()->sendMessage(frame);   // dropped (and logged) unless open
//
// Failures reach the owner in the error-frame shape: {"error": {"code": -100}} when the
// connect time-out runs out, -102 when the client reports an error; a close this side did not
// ask for reaches `onClose` with whether an error came first. A close this side asked for is
// never reported. Main thread only.
//
// A connection without a network (a recorded session replayed in the tests): while `standIn`
// is set, a connection makes no client; it opens in the scheduler's next pass, every frame sent
// goes to `standIn`, and the replay hands the server's text frames in through `receiveText`,
// where the client's own would arrive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/WebSocketClient.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

// What the connection tells its owner; an owner overrides what it needs.
class MySocketOwner {
 public:
  virtual ~MySocketOwner() = default;
  virtual void onOpen() {}
  virtual void onMessage(const JsonValue& /*frame*/) {}
  virtual void onError(const JsonValue& /*result*/, bool /*unping*/) {}
  virtual void onClose(bool /*erroring*/) {}
};

class MySocket {
 public:
  static MySocket* getInstance();
  // Stops the time-outs, closes the connection and forgets the instance.
  static void delInstance();
  static MySocket* current();
  // The number of the latest connection opened in the process (0 before the first).
  static std::int32_t wsId() { return mWsId; }
  static inline std::function<void(const JsonValue& frame)> standIn;

  // Connects to host (the last host when none) with a time-out of `timeout` seconds. A running
  // time-out goes on; while an earlier connection still closes, waits for it in 1 s steps and
  // then connects with a fresh time-out.
  void buildConnect(MySocketOwner* owner, const std::optional<std::string>& host, std::int32_t timeout);
  void closeConnect();
  bool isOnConnect() const;
  void sendMessage(const JsonValue& json);
  void stopTimeOut();
  void releaseSocket();
  void connectTimeOut(float dt);
  // A text frame of the server on the current connection (a stand-in's).
  void receiveText(std::string text);

  // Forgets the owner when it is that one (an owner that goes away).
  void forgetOwner(const MySocketOwner* owner) {
    if (mDelegate == owner) mDelegate = nullptr;
  }
  const std::string& host() const { return mHost; }
  bool hasConnection() const { return mWs != nullptr || mStandInOpen; }
  std::int32_t connectionNumber() const { return mWsNumber; }

 private:
  void Open(std::int64_t handle);
  bool IsCurrent(std::int32_t number) const { return (mWs || mStandIn) && number == mWsNumber; }
  std::int64_t StartTimeOut(std::int32_t timeout);
  void onOpen(std::int32_t number, std::int64_t handle);
  void onMessage(std::int32_t number, const engine::WebSocketClient::Message& message);
  void onError(std::int32_t number, const std::string& error);
  void onClose(std::int32_t number, int code);

  static inline std::int32_t mWsId = 0;
  MySocketOwner* mDelegate = nullptr;
  std::string mHost;
  std::int64_t mHandlerId = 0;   // 0: none (scheduler handles start at 2)
  std::int64_t mWaitHandler = 0;
  std::unique_ptr<engine::WebSocketClient> mWs;
  std::int32_t mWsNumber = 0;
  bool mClosing = false;
  bool mErroring = false;
  bool mStandIn = false;      // the current connection is a stand-in's
  bool mStandInOpen = false;  // and it is open
  // Timers hold it weakly: one that fires after the instance went does nothing.
  std::shared_ptr<MySocket*> mAlive = std::make_shared<MySocket*>(this);
};

}  // namespace Tessaro::TrevikGame
