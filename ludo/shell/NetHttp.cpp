/*
 * Sends HTTP requests one at a time from a first-in, first-out queue. send appends a request and
 * keeps a scheduler interval going, whose update launches the front request when mWaitCount is 0.
 * The client's response and a guard timer both end in JsonResult or JsonError; the first to arrive
 * takes the request off the queue, stops the guard, lowers the count and runs the callback, and
 * IsHead turns the other away.
 */
#include "ludo/shell/NetHttp.h"

#include <utility>

#include "engine/text/Utf8.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetConfig.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<NetHttp>& Held() {
  static std::unique_ptr<NetHttp> instance;
  return instance;
}

constexpr std::int32_t kLastEventId = 99999999;
constexpr std::int32_t kFailed = -100;

void Log(const std::string& line) { Logger::info(Boxed(line)); }

// A member's value as form text: a text as it is, anything else in its JSON form.
std::string FieldText(const JsonValue& v) { return v.isString() ? v.asString() : v.toJson(); }

std::string PlusForSpace(std::string text) {
  // Works on the literal characters "%20": "a%20%20b" becomes "a++b". The search goes on just
  // after the plus it wrote.
  for (std::size_t at = text.find("%20"); at != std::string::npos; at = text.find("%20", at + 1)) {
    text.replace(at, 3, "+");
  }
  return text;
}

// An error marker's code: an integer as it is, a text holding one read, anything else 0.
std::int32_t CodeOf(const JsonValue& v) {
  if (v.isEmpty()) return 0;
  try {
    return cc::toInt32(v);
  } catch (const std::exception&) {
    return 0;
  }
}

// A missing message stays an empty value instead of being turned into text.
JsonValue TextOrNone(const JsonValue& v) { return v.isEmpty() ? JsonValue() : JsonValue(v.toText()); }

void HideWait() {
  if (Manager* m = Manager::current()) m->hideWaitAni();
}

}  // namespace

std::string HttpUtility::UrlDecode(std::string_view text) { return engine::text::PercentDecode(text, true); }

NetHttp::~NetHttp() {
  timer::clearInterval(mHandLerId);
  timer::clearTimeout(mReqTimer);
}

NetHttp* NetHttp::getInstance() {
  if (!Held()) {
    Held() = std::make_unique<NetHttp>();
    Held()->init();
  }
  return Held().get();
}

void NetHttp::delInstance() { Held().reset(); }

NetHttp* NetHttp::current() { return Held().get(); }

void NetHttp::init() {
  mWaitCount = 0;
  mEventId = 100;
  mUrllist.emplace();
}

void NetHttp::send(const std::string& url, const JsonValue& params, HttpCallback callback, const std::string& event,
                   bool nowait, const std::string& method) {
  Log("http_url_send: " + url);
  // The first id after init is 101; after 99999999 the ids go on from 0.
  mEventId = mEventId + 1 > kLastEventId ? 0 : mEventId + 1;
  // release drops the list, so a send after it starts a new one.
  if (!mUrllist) mUrllist.emplace();
  auto request = std::make_shared<HttpCmd>();
  request->mUrl = url;
  request->mParams = params;
  request->mCallback = std::move(callback);
  request->mEvent = event;
  request->mEventId = mEventId;
  request->mNoWait = nowait;
  request->mMethod = method;
  mUrllist->push_back(std::move(request));
  // One interval serves all requests and goes on ticking while the queue is empty. release stops
  // it and sets the handle to 0, which lets the next send start it again.
  if (mHandLerId == 0) {
    std::weak_ptr<NetHttp*> alive = mAlive;
    mHandLerId = timer::setInterval(
        [alive](float) {
          if (auto self = alive.lock()) (*self)->update();
        },
        0);
  }
}

void NetHttp::update() {
  if (mWaitCount == 0) doSend();
}

engine::HttpFields NetHttp::encodePostData(const JsonValue& data) {
  engine::HttpFields fields;
  if (!data.isObject()) return fields;
  for (const auto& [key, value] : data.members()) fields.emplace_back(key, FieldText(value));
  return fields;
}

std::string NetHttp::encodeData(const JsonValue& data) {
  if (!data.isObject()) return {};
  engine::HttpFields fields;
  for (const auto& [key, value] : data.members()) {
    // Empty values are left out here, whereas encodePostData keeps a field for them.
    if (value.isEmpty()) continue;
    fields.emplace_back(PlusForSpace(key), PlusForSpace(FieldText(value)));
  }
  return engine::EncodeForm(fields);
}

void NetHttp::doSend() {
  if (!mUrllist || mUrllist->empty()) return;
  // Read but not popped: the request stays at the front until its outcome, which is how IsHead
  // tells a live outcome from a late one.
  Request request = mUrllist->front();
  const std::int32_t seconds = mTimeOut > 0 ? mTimeOut : 10;
  engine::HttpRequest http;
  // Any method text other than "POST" goes out as PUT with the encoded body.
  if (request->mMethod == "POST") {
    http = engine::HttpRequest::PostForm(request->mUrl, encodePostData(request->mParams));
  } else {
    http.method = "PUT";
    http.url = request->mUrl;
    http.body = encodeData(request->mParams);
  }
  http.SetHeader("Content-Type", "text/plain;charset=UTF-8");
  http.timeout = std::chrono::seconds(seconds);
  if (!request->mNoWait) {
    if (Manager* m = Manager::current()) m->showWaitAni(true, false, false);
  }
  std::weak_ptr<NetHttp*> alive = mAlive;
  engine::HttpClient::Send(std::move(http), [alive, request](const engine::HttpResponse& response) {
    auto self = alive.lock();
    if (!self) {
      Log("NetHttp doSend NetHttp.mInstance == null");
      return;
    }
    if (response.Succeeded()) {
      (*self)->JsonResult(request, response.body);
    } else {
      Log("NetHttp doSend failed: status " + std::to_string(response.status) + " " + response.error);
      (*self)->reqTimeOut(request);
    }
  });
  ++mWaitCount;
  StopGuard();
  // The guard runs one second longer than the client's own time-out, 11000 ms for 10 seconds, so
  // the client normally reports first and the guard covers a response that never comes.
  mReqTimer = timer::setTimeout(
      [alive, request](float) {
        if (auto self = alive.lock()) {
          Log("NetHttp reqTimeOut " + request->mEvent);
          (*self)->reqTimeOut(request);
        }
      },
      seconds * 1000 + 1000);
}

bool NetHttp::IsHead(const Request& request, const char* what) const {
  if (!mUrllist) {
    Log(std::string("NetHttp ") + what + " this.mUrllist == null");
    return false;
  }
  if (mUrllist->empty()) {
    Log(std::string("NetHttp ") + what + " this.mUrllist.Count == 0");
    return false;
  }
  // Compares the request objects, not their contents, so two sends of the same URL stay distinct.
  // If the guard has ended request A and B is now at the front, A's late answer is dropped here
  // and B is untouched.
  if (mUrllist->front() != request) {
    Log(std::string("NetHttp ") + what + " dropped: request " + std::to_string(request->mEventId) +
        " has had its outcome");
    return false;
  }
  return true;
}

void NetHttp::StopGuard() {
  timer::clearTimeout(mReqTimer);
  mReqTimer = 0;
}

void NetHttp::reqTimeOut(const Request& request) { JsonError(request, kFailed, {}); }

void NetHttp::JsonResult(const Request& request, const std::string& body) {
  if (body.empty()) return JsonError(request, kFailed, {});
  JsonValue answer;
  try {
    answer = JsonValue::parse(body);
  } catch (const TrevikGame::JsonError& e) {
    Log(std::string("NetHttp JsonResult the answer is not JSON: ") + e.what());
    return JsonError(request, kFailed, {});
  }
  if (!answer.isObject()) {
    Log("NetHttp JsonResult the answer is not an object");
    return JsonError(request, kFailed, {});
  }
  // An answer that counts as an error can have several shapes. {"error": 5, "errorMsg": "x"} gives
  // code 5 and message "x"; {"error": {"code": 7}, "errmsg": "no"} gives 7 and "no", since the
  // error object has no message of its own.
  if (cc::check(answer, "errcode") || cc::check(answer, "code") || cc::check(answer, "error")) {
    JsonValue error = answer.get("error");
    if (error.isInt() || error.isLong()) return JsonError(request, CodeOf(error), TextOrNone(answer.get("errorMsg")));
    if (error.isObject()) {
      JsonValue message = error.has("message") ? error.get("message")
                          : answer.has("errmsg") ? answer.get("errmsg")
                                                 : answer.get("msg");
      return JsonError(request, CodeOf(error.get("code")), TextOrNone(message));
    }
    // An error marker that is neither an integer nor an object, such as a text, is reported as
    // -100 without a message; only its kind is logged.
    if (!error.isEmpty()) {
      Log("NetHttp JsonResult an error marker of kind " + std::string(JsonKindName(error.kind())));
      return JsonError(request, kFailed, {});
    }
    // Reached when "error" is absent or empty; with both codes present, "errcode" wins over
    // "code".
    JsonValue code = answer.has("errcode") ? answer.get("errcode") : answer.get("code");
    return JsonError(request, CodeOf(code), TextOrNone(answer.get("errmsg")));
  }
  if (!IsHead(request, "JsonResult")) return;
  // The queue, guard and count are settled before the callback runs, so a callback may call send
  // or release and finds this request already gone.
  mUrllist->pop_front();
  if (!request->mNoWait) HideWait();
  StopGuard();
  changeWaitCount(false);
  JsonValue result = JsonValue::object();
  result.set("result", answer);
  result.set("eventid", request->mEventId);
  // (the global result hook takes nothing)
  if (request->mCallback) request->mCallback(NetConfig::HttpResult::OK, request->mEvent, result, request->mEventId);
}

void NetHttp::JsonError(const Request& request, std::int32_t code, const JsonValue& message) {
  if (!IsHead(request, "JsonError")) return;
  StopGuard();
  mUrllist->pop_front();
  if (!request->mNoWait) HideWait();
  changeWaitCount(false);
  // The error value holds code and message directly, without the "result" and "eventid" members of
  // a success; the event id comes only as the callback's last argument.
  JsonValue error = JsonValue::object();
  error.set("code", code);
  error.set("message", message);
  // (without a callback, or when it does not take it, the global error hook takes nothing)
  if (request->mCallback) request->mCallback(NetConfig::HttpResult::ERROR, request->mEvent, error, request->mEventId);
}

void NetHttp::changeWaitCount(bool wait) {
  if (wait) {
    ++mWaitCount;
  } else if (mWaitCount > 0) {
    // Stops at 0 because update sends only when the count is exactly 0; a negative count would
    // hold the queue up.
    --mWaitCount;
  }
}

// Requests still queued or under way end without their callbacks. A response that arrives later
// fails IsHead, as the list is gone or holds other requests, and the zeroed count lets the next
// send go out at once.
void NetHttp::release() {
  timer::clearInterval(mHandLerId);
  mHandLerId = 0;
  StopGuard();
  mUrllist.reset();
  mWaitCount = 0;
}

}  // namespace Tessaro::TrevikGame
