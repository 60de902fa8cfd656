#pragma once
// The Ludo game's HTTP requests to its account server, strictly one at a time in the order
// they were queued: each a POST of its parameters as a form (or a PUT of them as URL-encoded
// text) with "Content-Type: text/plain;charset=UTF-8" and a time-out, guarded by a timer one
// second longer. The answer's JSON is tested for an error marker and handed to the request's
// callback as {"result": answer, "eventid": n} or {"code": c, "message": m}.
//
//   NetHttp::getInstance()->send(host + "/user/getToken", params, onToken, "user.getToken");
//
// Every request has exactly one outcome; a transport failure, an HTTP error status, a time-out
// and an empty or unreadable body are code -100 without message. A completion is tied to its
// own request: one that comes after its guard fired, or after `release`, is dropped with a log
// line. Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "ludo/shell/HttpCmd.h"

namespace Tessaro::TrevikGame {

class NetHttp {
 public:
  ~NetHttp();
  // Creates the instance and runs `init` on first use.
  static NetHttp* getInstance();
  static void delInstance();
  static NetHttp* current();

  void init();
  void send(const std::string& url, const JsonValue& params, HttpCallback callback, const std::string& event,
            bool nowait = false, const std::string& method = "POST");
  // Seconds; below 1 means 10.
  void setTimeOut(std::int32_t seconds) { mTimeOut = seconds; }
  // Stops the pump and the guard and drops the queue without outcomes.
  void release();
  void changeWaitCount(bool wait);

  static engine::HttpFields encodePostData(const JsonValue& data);
  static std::string encodeData(const JsonValue& data);

  // State for callers and tests.
  std::int32_t waitCount() const { return mWaitCount; }
  std::int32_t lastEventId() const { return mEventId; }
  std::size_t queued() const { return mUrllist ? mUrllist->size() : 0; }
  // The number of the last request given out (tests set it to reach the wrap).
  void resumeNumbering(std::int32_t last) { mEventId = last; }

 private:
  using Request = std::shared_ptr<HttpCmd>;
  void update();
  void doSend();
  void JsonResult(const Request& request, const std::string& body);
  void JsonError(const Request& request, std::int32_t code, const JsonValue& message);
  void reqTimeOut(const Request& request);
  // Whether the request is the one in flight (the queue's head); logs the drop when not.
  bool IsHead(const Request& request, const char* what) const;
  void StopGuard();

  std::int32_t mWaitCount = 0;
  std::int32_t mEventId = 100;
  std::int32_t mTimeOut = 0;
  std::optional<std::deque<Request>> mUrllist;
  std::int64_t mHandLerId = 0;
  std::int64_t mReqTimer = 0;
  std::shared_ptr<NetHttp*> mAlive = std::make_shared<NetHttp*>(this);
};

}  // namespace Tessaro::TrevikGame
