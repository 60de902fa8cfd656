/*
 * Runs one WebSocket connection at a time and passes its events to the owner through Tell.
 * buildConnect starts the connect time-out and calls Open, which gives the connection a fresh
 * number; the client's events carry that number back, and IsCurrent turns away those of an earlier
 * connection. mHandlerId ties an open event to the time-out it was started under, and mClosing and
 * mErroring shape what the owner hears about a close.
 */
#include "ludo/shell/MySocket.h"

#include <exception>
#include <utility>

#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetConfig.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<MySocket>& Held() {
  static std::unique_ptr<MySocket> instance;
  return instance;
}

JsonValue ErrorFrame(std::int32_t code) {
  JsonValue error = JsonValue::object();
  error.set("code", code);
  JsonValue result = JsonValue::object();
  result.set("error", error);
  return result;
}

// The start of a text for a log line.
std::string Head(std::string_view text) {
  // A text of 500 bytes is logged as its first 200 followed by "... (500 bytes)".
  constexpr std::size_t kMax = 200;
  if (text.size() <= kMax) return std::string(text);
  return std::string(text.substr(0, kMax)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Runs an owner's notification; what it throws is logged and ends there.
template <class F>
void Tell(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Logger::info(Boxed(std::string("MySocket ") + what + " owner error: " + e.what()));
  }
}

}  // namespace

MySocket* MySocket::getInstance() {
  if (!Held()) Held() = std::make_unique<MySocket>();
  return Held().get();
}

void MySocket::delInstance() {
  if (!Held()) return;
  // closeConnect sets mClosing, so the owner is not told of a close that arrives while the
  // instance goes away.
  Held()->stopTimeOut();
  Held()->closeConnect();
  Held().reset();
}

MySocket* MySocket::current() { return Held().get(); }

std::int64_t MySocket::StartTimeOut(std::int32_t timeout) {
  std::weak_ptr<MySocket*> alive = mAlive;
  // The time-out comes in seconds and the scheduler takes milliseconds: 10 becomes 10000.
  return timer::setTimeout(
      [alive](float dt) {
        if (auto self = alive.lock()) (*self)->connectTimeOut(dt);
      },
      timeout * 1000);
}

void MySocket::buildConnect(MySocketOwner* owner, const std::optional<std::string>& host, std::int32_t timeout) {
  Logger::info(Boxed("MySocket buildConnect start"));
  if (host) mHost = *host;
  mDelegate = owner;
  if (mHandlerId == 0) mHandlerId = StartTimeOut(timeout);
  if (mWs) {
    // One wait at a time: a second request while waiting replaces the first.
    timer::clearInterval(mWaitHandler);
    std::weak_ptr<MySocket*> alive = mAlive;
    // The time-out started above keeps running during this wait. If it runs out first,
    // connectTimeOut clears this interval too and the owner gets -100 without a new connection
    // having been tried.
    mWaitHandler = timer::setInterval(
        [alive, timeout](float) {
          auto self = alive.lock();
          if (!self) return;
          MySocket* s = *self;
          if (s->mWs) return;
          // Clears this interval as well as the old time-out, so Open runs once per wait; left
          // ticking, the interval would connect again after a later close.
          s->stopTimeOut();
          s->mHandlerId = s->StartTimeOut(timeout);
          s->Open(s->mHandlerId);
        },
        1000);
  } else {
    Open(mHandlerId);
  }
  Logger::info(Boxed("MySocket buildConnect end"));
}

void MySocket::Open(std::int64_t handle) {
  Logger::info(Boxed("MySocket open start " + mHost));
  if (standIn) {
    const std::int32_t number = ++mWsId;
    mWsNumber = number;
    mStandIn = true;
    mStandInOpen = false;
    mClosing = false;
    mErroring = false;
    std::weak_ptr<MySocket*> alive = mAlive;
    // Deferred so that the owner's onOpen does not run inside buildConnect. The number is checked
    // again because the connection may have been closed or replaced by then.
    timer::setTimeout(
        [alive, number, handle](float) {
          auto self = alive.lock();
          if (!self || !(*self)->IsCurrent(number)) return;
          (*self)->mStandInOpen = true;
          (*self)->onOpen(number, handle);
        },
        0);
    return;
  }
  mWs = std::make_unique<engine::WebSocketClient>(mHost);
  const std::int32_t number = ++mWsId;
  mWsNumber = number;
  mWs->SetHandlers({
      .onOpen = [this, number, handle] { onOpen(number, handle); },
      .onMessage = [this, number](const engine::WebSocketClient::Message& m) { onMessage(number, m); },
      .onError = [this, number](const std::string& error) { onError(number, error); },
      .onClose = [this, number](int code, const std::string&) { onClose(number, code); },
  });
  // A close asked for earlier leaves mClosing set, and the new connection's own close would then
  // go unreported. Both flags are cleared before Connect so that they cannot wipe out what an
  // event sets.
  mClosing = false;
  mErroring = false;
  mWs->Connect();
  Logger::info(Boxed("MySocket open end " + std::to_string(number)));
}

void MySocket::onOpen(std::int32_t number, std::int64_t handle) {
  if (!IsCurrent(number)) return;
  // A time-out that ran out has set mHandlerId to 0, so a connection that opens after it is not
  // reported to the owner, who has already been given the error.
  if (mHandlerId == 0 || mHandlerId != handle) {
    Logger::info(Boxed("MySocket onOpen this.mHandlerId error!!!"));
    return;
  }
  stopTimeOut();
  // Set before the owner runs: an owner that closes at once keeps its close unreported.
  mClosing = false;
  mErroring = false;
  if (mDelegate) {
    Logger::info(Boxed("MySocket onOpen mi.Invoke !!!"));
    Tell("onOpen", [&] { mDelegate->onOpen(); });
  }
}

void MySocket::onMessage(std::int32_t number, const engine::WebSocketClient::Message& message) {
  if (!IsCurrent(number)) return;
  if (message.binary) {
    Logger::info(Boxed("MySocket onMessage binary frame dropped (" + std::to_string(message.data.size()) + " bytes)"));
    // Uses current() so that a dropped frame does not create a cache; one that is closed ignores
    // the call.
    if (MsgCache* cache = MsgCache::current()) cache->lostMsg("a binary frame");
    return;
  }
  JsonValue frame;
  try {
    frame = JsonValue::parse(message.Text());
  } catch (const JsonError& e) {
    Logger::info(Boxed("MySocket onMessage not JSON, dropped: " + Head(message.Text()) + " (" + e.what() + ")"));
    if (MsgCache* cache = MsgCache::current()) cache->lostMsg("a frame that is not JSON");
    return;
  }
  if (mDelegate) Tell("onMessage", [&] { mDelegate->onMessage(frame); });
}

void MySocket::receiveText(std::string text) {
  if (!mStandInOpen) return;
  engine::WebSocketClient::Message message;
  message.data = std::move(text);
  onMessage(mWsNumber, message);
}

void MySocket::onError(std::int32_t number, const std::string& error) {
  if (!IsCurrent(number)) return;
  Logger::info(Boxed("MySocket onError " + error));
  if (!mDelegate) return;
  // Stays set until the next open, so the close that follows an error reaches the owner as
  // onClose(true).
  mErroring = true;
  Tell("onError", [&] { mDelegate->onError(ErrorFrame(NetConfig::SocketError::ERROR_SOCKET_OTHERS), false); });
}

void MySocket::onClose(std::int32_t number, int code) {
  if (!IsCurrent(number)) return;
  Logger::info(Boxed("MySocket onClose " + std::to_string(code)));
  // Released before the owner is told: an owner that calls buildConnect from onClose then finds
  // mWs empty and connects at once instead of waiting a second. mClosing is left as it was for the
  // test below.
  releaseSocket();
  if (!mClosing && mDelegate) {
    const bool erroring = mErroring;
    Tell("onClose", [&] { mDelegate->onClose(erroring); });
  }
}

void MySocket::connectTimeOut(float) {
  Logger::info(Boxed("MySocket connectTimeOut"));
  stopTimeOut();
  if (!mDelegate) return;
  Tell("onError", [&] { mDelegate->onError(ErrorFrame(NetConfig::SocketError::ERROR_SOCKET_CONNECT), false); });
}

void MySocket::closeConnect() {
  Logger::info(Boxed("MySocket closeConnect"));
  mClosing = true;
  if (mStandIn) return releaseSocket();
  if (!mWs) return;
  // An open client is kept until its close event arrives and onClose releases it; meanwhile
  // isOnConnect answers false and buildConnect waits. A client that is not open yet is dropped at
  // once.
  if (mWs->IsOpen()) {
    mWs->Close();
  } else {
    releaseSocket();
  }
}

bool MySocket::isOnConnect() const { return mStandIn ? mStandInOpen && !mClosing : mWs && !mClosing && mWs->IsOpen(); }

void MySocket::sendMessage(const JsonValue& json) {
  if (mStandIn) {
    if (mStandInOpen && standIn) standIn(json);
    return;
  }
  if (!mWs || !mWs->IsOpen()) {
    Logger::info(Boxed("The WebSocket is not Initialize!!!"));
    return;
  }
  mWs->SendText(json.toJson());
}

void MySocket::stopTimeOut() {
  timer::clearTimeout(mHandlerId);
  timer::clearInterval(mWaitHandler);
  mHandlerId = 0;
  mWaitHandler = 0;
}

void MySocket::releaseSocket() {
  mWs.reset();
  mStandIn = false;
  mStandInOpen = false;
  mWsNumber = 0;
  // mWaitHandler is left running on purpose: a buildConnect waiting for this release needs its
  // next tick to see mWs gone and connect.
  timer::clearTimeout(mHandlerId);
  mHandlerId = 0;
}

}  // namespace Tessaro::TrevikGame
