/*
 * Runs one game connection through the shared MySocket wrapper, from buildConnect to release.
 * Outgoing events are numbered and framed in send; incoming frames pass from onMessage to
 * doMessage, which checks them, updates the clock, delay and ping count, and then passes them on.
 * Missed pings, an expired sign-in timer, a plain close and server errors all meet in onError.
 * Socket() is the common guard: once this object no longer holds the current wrapper, sends and
 * errors stop there. AskedRequests builds on the numbering to recognise outdated answers.
 */
#include "ludo/shell/NetSocket.h"

#include <charconv>
#include <exception>
#include <utility>

#include "engine/core/Component.h"
#include "engine/text/Utf8.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetConfig.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<NetSocket>& Held() {
  static std::unique_ptr<NetSocket> instance;
  return instance;
}

constexpr std::int32_t kFirstEventId = 100;
constexpr std::int32_t kEventIdLimit = 100000001;

// Gives a local failure the shape of a server's error frame, so onError can read both the same
// way.
JsonValue ErrorFrame(std::int32_t code) {
  JsonValue error = JsonValue::object();
  error.set("code", code);
  JsonValue result = JsonValue::object();
  result.set("error", error);
  return result;
}

// An error's code: an integer as it is, a text holding an integer read (0 when it holds none),
// -1 when there is none.
std::int32_t ErrorCode(const JsonValue& error) {
  JsonValue code = error.isObject() ? error.get("code") : JsonValue();
  if (code.isEmpty()) return -1;
  if (code.isInt()) return code.asInt();
  if (!code.isString()) return 0;
  const std::string& text = code.asString();
  std::int32_t value = 0;
  // The whole text has to be one number: "12" gives 12, while "12a", "+5" and a value too large
  // for 32 bits give 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string TextOf(const JsonValue& v) { return v.isEmpty() ? std::string() : v.toText(); }

// The start of a frame's text for a log line.
std::string Head(const JsonValue& frame) {
  constexpr std::size_t kMax = 200;
  std::string text = frame.toJson();
  if (text.size() <= kMax) return text;
  return text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

// A frame that cannot be read as an event: logged, and the event cache told, since the event it
// held is missing from the match.
void Dropped(const char* why, const JsonValue& frame) {
  Logger::info(Boxed(std::string("NetSocket doMessage dropped a frame ") + why + ": " + Head(frame)));
  if (MsgCache* cache = MsgCache::current()) cache->lostMsg(std::string("a frame ") + why);
}

// Whether `name` is text throughout: well-formed UTF-8 without U+FFFD, which stands in for
// bytes that were no text (a name cut inside a character reads with it).
bool WholeText(const std::string& name) {
  char32_t codePoint = 0;
  // The loop has no step of its own because NextUtf8 moves `at` forward. An empty name passes.
  for (std::size_t at = 0; at < name.size();) {
    if (!engine::text::NextUtf8(name, at, codePoint, false) || codePoint == 0xFFFD) return false;
  }
  return true;
}

void ShowWait(bool touchable, bool hideWaitImg) {
  if (Manager* m = Manager::current()) m->showWaitAni(true, touchable, hideWaitImg);
}

void HideWait() {
  if (Manager* m = Manager::current()) m->hideWaitAni();
}

}  // namespace

NetSocket::~NetSocket() {
  timer::clearInterval(mPingHandle);
  timer::clearTimeout(mHandlerId);
  // The wrapper got this object as its owner in buildConnect and must not call it after its
  // destruction.
  if (MySocket* s = MySocket::current()) s->forgetOwner(this);
}

NetSocket* NetSocket::getInstance() {
  if (!Held()) Held() = std::make_unique<NetSocket>();
  return Held().get();
}

void NetSocket::delInstance() { Held().reset(); }

NetSocket* NetSocket::current() { return Held().get(); }

std::int32_t NetSocket::serverNow() {
  // Uses current() so that asking for the time never creates a socket.
  const NetSocket* net = current();
  if (net && net->mServerTime >= 1) return net->mServerTime;
  return Tools::getTimeSecs();  // local clock: no server time has come yet
}

void NetSocket::buildConnect(const std::string& host, std::function<void()> connectCallback) {
  // While a wrapper is held, a second call does nothing and its callback is discarded; release has
  // to come first.
  if (Socket()) return;
  mSocket = MySocket::getInstance();
  mSocket->buildConnect(this, host, NetConfig::connectTimeOut);
  mHost = host;
  mDelay = 0;
  mConnectCallBack = std::move(connectCallback);
  mEventid = kFirstEventId;
  mPingCount = 0;
  ShowWait(false, false);
}

void NetSocket::onOpen() {
  HideWait();
  if (mConnectCallBack) {
    auto callback = mConnectCallBack;  // it stays set; a copy survives a release inside it
    callback();
  }
}

NetSocket::SigninCallback NetSocket::ReconnectCallback() {
  // Captures nothing, so it may run after the socket is gone. Returning false leaves the outcome
  // to the sign-in's caller; a successful one counts as handled even when no scene script has a
  // "ReloadConnect" method.
  return [](const JsonValue& result, const JsonValue&) -> bool {
    if (!result.isArray() || result.count() < 2) return false;
    JsonValue flag = result.at(1);
    if (!flag.isInt() || flag.asInt() != 0) return false;
    if (EventHandler::checkPlaying()) return true;
    Manager* m = Manager::current();
    engine::Component* script = m ? m->getSceneScript() : nullptr;
    if (cc::BoundMethod reload = cc::GetMethod(script, "ReloadConnect")) reload({Boxed()});
    return true;
  };
}

// Without a wrapper only "tel" has an effect, and with one that is not connected every event is
// dropped silently. A number is used up only when the frame is really handed to the wrapper, which
// AskedRequests::Send depends on.
void NetSocket::send(const std::string& event, JsonValue args, bool wait, bool touchable, bool hideWaitImg) {
  MySocket* socket = Socket();
  if (!socket) {
    if (event == "tel") {
      if (lobbySignin) {
        lobbySignin(mHost, 1, ReconnectCallback());
      } else {
        Logger::info(Boxed("NetSocket send tel: no lobby sign-in installed"));
      }
    }
    return;
  }
  if (!socket->isOnConnect()) return;
  if (args.isEmpty()) args = JsonValue::object();
  if (!args.isObject()) {
    Logger::info(Boxed("NetSocket send " + event + ": the payload is not an object, dropped"));
    return;
  }
  const std::int32_t number = mEventid;
  if (!args.has("netstatus")) args.set("netstatus", mDelay);
  JsonValue frame = JsonValue::object();
  frame.set("event", event);
  frame.set("id", number);
  frame.set("payload", args);
  if (event != "ping") Logger::info(Boxed("上行:" + frame.toJson()));
  if (replayPlaying && replayPlaying()) {
    Logger::info(Boxed("NetSocket send IsPlaying"));
    return;
  }
  socket->sendMessage(frame);
  // After number 100000000 the sum reaches the limit and numbering returns to 100.
  mEventid = number + 1 >= kEventIdLimit ? kFirstEventId : number + 1;
  // One event is awaited at a time: a second awaited request sent meanwhile does not replace the
  // first, whose answer ends the wait.
  if (wait && !mWaitEvent) {
    mWaitEvent = event;
    ShowWait(touchable, hideWaitImg);
  }
  if (event == "lobby.signin") startTimeout();
}

void NetSocket::startTimeout() {
  stopTimeout();
  ShowWait(false, false);
  // The weak pointer lets a callback that comes after destruction find nothing instead of a dead
  // object.
  std::weak_ptr<NetSocket*> alive = mAlive;
  mHandlerId = timer::setTimeout(
      [alive](float) {
        if (auto self = alive.lock()) (*self)->timeout();
      },
      10000);
}

void NetSocket::stopTimeout() {
  timer::clearTimeout(mHandlerId);
  mHandlerId = 0;
}

void NetSocket::timeout() {
  stopTimeout();
  onError(ErrorFrame(NetConfig::SocketError::ERROR_SOCKET_CLOSING), true);
}

void NetSocket::startPing() {
  stopPing();
  std::weak_ptr<NetSocket*> alive = mAlive;
  mPingHandle = timer::setInterval(
      [alive](float) {
        if (auto self = alive.lock()) (*self)->ping();
      },
      NetConfig::pintSpace * 1000);
}

void NetSocket::stopPing() {
  timer::clearInterval(mPingHandle);
  mPingHandle = 0;
}

// mPingCount rises with each tick and falls with received frames. The limit is tested before
// sending: if it were 3, two unanswered pings would go out and the third tick would report the
// failure. A negative count means there is no connection.
void NetSocket::ping() {
  if (mPingCount < 0) return;
  ++mPingCount;
  if (mPingCount >= NetConfig::pingTimeOut) {
    stopPing();
    onError(ErrorFrame(NetConfig::SocketError::ERROR_SOCKET_TIMEOUT1), true);
    return;
  }
  JsonValue payload = JsonValue::object();
  payload.set("pingtime", cc::Date::getTime());
  send("ping", payload, false);
}

void NetSocket::showTimeoutDialog(DialogCallback callback, std::int32_t delay) {
  // The tag is kept so that the next valid frame can hide the dialog and resume pinging.
  mDialogTag = Dialog::show(Dialog::TYPE_NET_TIMEOUT, {}, std::move(callback), delay);
}

void NetSocket::onMessage(const JsonValue& frame) {
  if (replayPlaying && replayPlaying()) return;
  OnMessage.Raise(frame);
  doMessage(frame);
}

// All checks come before any state changes, so a dropped frame does not count as a sign of life. A
// missing id is allowed, but such a frame goes no further than the clock, ping, delay and error
// handling.
void NetSocket::doMessage(const JsonValue& frame) {
  if (!frame.isObject()) return Dropped("that is not an object", frame);
  JsonValue eventValue = frame.get("event");
  if (!eventValue.isString() || !WholeText(eventValue.asString())) return Dropped("whose event is not text", frame);
  const bool hasId = frame.has("id");
  JsonValue idValue = frame.get("id");
  if (hasId && !idValue.isInt()) return Dropped("whose id is not an integer", frame);
  const bool hasError = frame.has("error");
  if (hasError && !frame.get("error").isObject()) return Dropped("whose error is not an object", frame);
  const std::string& event = eventValue.asString();
  const std::int32_t id = hasId ? idValue.asInt() : 0;
  JsonValue payload = frame.get("payload");

  if (payload.isObject()) {
    JsonValue stamp = payload.get("servertimestamp");
    if (stamp.isInt()) mServerTime = stamp.asInt();
  }
  if (mPingCount > 0) --mPingCount;
  if (mDialogTag) {
    Dialog::hide(mDialogTag->Tag(), true);
    startPing();
    mDialogTag.reset();
  }
  if (event == "ping" && payload.isObject()) {
    JsonValue sent = payload.get("pingtime");
    if (sent.isInt() || sent.isLong()) {
      // A ping time more than a day from the local clock is no answer to one of ours.
      constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
      const std::int64_t now = cc::Date::getTime();
      const std::int64_t at = sent.asLong();
      // Half the round trip is the delay: sent at 1000 and back at 1120 gives 60. The bounds are
      // computed from `now`, so an extreme `at` cannot overflow, and the result fits 32 bits.
      if (at >= now - kDay && at <= now + kDay) {
        mDelay = static_cast<std::int32_t>((now - at) / 2);
      } else {
        Logger::info(Boxed("NetSocket ping answer with pingtime " + std::to_string(at) + " far from now, ignored"));
      }
    }
  }
  if (hasId && event != "ping" && event != "countdown") {
    Logger::info(Boxed((id > 0 ? "下行:" : "通知:") + event + frame.toJson()));
  }
  if (hasError) {
    onError(frame, false);
    return;
  }
  if (!hasId) return;
  if (mWaitEvent && event == *mWaitEvent) {
    HideWait();
    mWaitEvent.reset();
  }
  // The cache gets the event before either handler does, whichever of them takes it.
  MsgCache::getInstance()->addMsg(event, payload, id);
  if (EventHandler::handleEvent(event, payload, id)) return;
  if (Manager* m = Manager::current()) m->onMessage(event, payload, id);
}

void NetSocket::onError(const JsonValue& result, bool unping) {
  JsonValue error = result.isObject() ? result.get("error") : JsonValue();
  const std::int32_t code = ErrorCode(error);
  JsonValue eventValue = result.isObject() ? result.get("event") : JsonValue();
  const std::optional<std::string> event =
      eventValue.isString() ? std::optional<std::string>(eventValue.asString()) : std::nullopt;
  const std::string message = error.isObject() ? TextOf(error.get("message")) : std::string();
  // Failures that arrive after release end here.
  if (!Socket()) return;
  if (mDialogTag) {
    startPing();
    mDialogTag.reset();
  }
  stopTimeout();
  // Locally raised failures pass `unping` as true, since they are no answer from the server.
  if (!unping && mPingCount > 0) --mPingCount;
  Manager* m = Manager::current();
  if (!(m && m->onError(code, event.value_or(""), message))) EventHandler::handleError(code, event.value_or(""), message);
  // A negative code ends any wait. Otherwise the error must name the awaited event, so an error
  // for another request leaves the wait view up.
  if (code < 0 || (event && mWaitEvent && *event == *mWaitEvent)) {
    HideWait();
    mWaitEvent.reset();
  }
}

void NetSocket::onClose(bool erroring) {
  if (!Socket() || erroring) return;
  onError(ErrorFrame(NetConfig::SocketError::ERROR_SOCKET_CLOSING), true);
}

void NetSocket::release() {
  if (MySocket* socket = Socket()) {
    // Cleared before closing, so an onClose raised by closeConnect finds no socket and reports no
    // error.
    mSocket = nullptr;
    socket->closeConnect();
  }
  mSocket = nullptr;
  stopPing();
  mConnectCallBack = nullptr;
  mEventid = 0;
  mPingCount = -1;
  MsgCache::getInstance()->clearCache();
}

bool NetSocket::isOnConnect() const {
  MySocket* socket = Socket();
  return socket && socket->isOnConnect();
}

void AskedRequests::Send(const std::string& event, JsonValue args, bool wait) {
  NetSocket* socket = NetSocket::getInstance();
  const std::int32_t id = socket->eventId();
  socket->send(event, std::move(args), wait);
  // An unchanged number means the frame was not sent, so nothing is recorded. If it moves from 105
  // to 106, the request went out as 105.
  if (socket->eventId() != id) asked_[event] = id;
}

bool AskedRequests::IsLate(const std::string& event, std::int32_t eventid) const {
  const auto it = asked_.find(event);
  // This test comes first so that a reused number counts as current. If 105 was asked before
  // Replaced and 110 after it for the same event, 105 is late and 110 is not. Notices with id 0
  // are never late.
  if (it != asked_.end() && it->second == eventid) return false;
  return eventid >= 1 && left_.count(eventid) > 0;
}

void AskedRequests::Replaced() {
  // Ids left by earlier replacements stay in the set, so their answers remain late as well.
  for (const auto& [event, id] : asked_) left_.insert(id);
  asked_.clear();
}

}  // namespace Tessaro::TrevikGame
