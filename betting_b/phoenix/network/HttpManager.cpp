#include "betting_b/phoenix/network/HttpManager.h"

#include <optional>
#include <utility>

#include "betting_b/common/QEGame.h"
#include "betting_b/common/TextCoding.h"
#include "betting_b/phoenix/model/Records.h"
#include "engine/core/Json.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/Awaitables.h"

// What becomes of an answer:
//
//   situation                          shown request (isHideError false)     hidden request
//   no connection, time-out, HTTP      "failed:" line; Error.notify(9);      "failed:" line only
//   error status                       no callback
//   body not a JSON object (or one     logged without the body;              logged only
//   nested past the JSON depth limit)  Error.notify(2); callback with nothing
//   error 1 or more                    Error.notify(error); callback with    nothing
//                                      nothing
//   error 0 or below                   callback with the request             callback with the request

namespace betting_b::phoenix {

namespace {

std::string NotJsonText(std::size_t size, const std::string& why) {
  return "<" + std::to_string(size) + " bytes, " + AnswerFault(why) + ">";
}

}  // namespace

std::string MaskedBodyText(const std::string& body) {
  std::string why;
  std::optional<Value> v = engine::ParseJson<Value>(body, &why);
  return v ? MaskedLogText(*v) : NotJsonText(body.size(), why);
}

HttpManager::HttpManager(GameContext& context, engine::Ref<HttpManager>& instance, std::function<std::string()> token,
                         HttpSender send)
    : context_(context), instance_(instance), token_(std::move(token)), send_(send) {}

void HttpManager::Awake() {
  instance_ = this;
  context_.errorTable().handler().httpManagerRetry = [this] { retry(); };
}

void HttpManager::OnDestroy() {
  if (instance_.get() == this) {
    instance_ = nullptr;
    context_.errorTable().handler().httpManagerRetry = nullptr;
  }
}

std::string HttpManager::fullUrl(const std::string& path) const {
  const DynValue base = context_.qeGame().ENV.Get("BASE_URL");
  return (base.IsNull() ? std::string() : base.AsText()) + path;
}

void HttpManager::logRequest(const std::string& path, const std::string& body) const {
  context_.log("http request url : " + fullUrl(path));
  if (path != kLoginPath) context_.log("http request param : " + MaskedBodyText(body));
}

void HttpManager::callPostHttp(const std::string& url, const std::string& paramValue, HttpCallback callback,
                               bool isHideError) {
  logRequest(url, paramValue);
  if (!isHideError) lastReqest_ = std::make_shared<RequestData>(RequestData{url, paramValue, callback, false});
  auto request = std::make_shared<HttpRequest>(*this);
  // The routine's frame holds the request until its answer has been handled.
  StartCoroutine([](std::shared_ptr<HttpRequest> r, std::string u, std::string p, HttpCallback cb,
                    bool hide) -> engine::Routine {
    co_await r->postHttp(std::move(u), std::move(p), std::move(cb), hide);
  }(request, url, paramValue, std::move(callback), isHideError));
}

void HttpManager::retry() {
  if (!lastReqest_) return;
  const RequestData last = *lastReqest_;
  auto request = std::make_shared<HttpRequest>(*this);
  StartCoroutine([](std::shared_ptr<HttpRequest> r, RequestData d) -> engine::Routine {
    co_await r->postHttp(d.url, d.paramValue, d.downloadFinishedCallback, d.isHideError);
  }(request, last));
}

HttpRequest::HttpRequest(HttpManager& manager) : manager_(&manager), context_(manager.context()) {}

void HttpRequest::retry() {
  context_.log("retry http");
  if (HttpManager* m = manager_.get()) m->callPostHttp(url, paramValue, downloadFinishedCallback, false);
}

namespace {

// Cancels the transfer when the routine goes before its answer (the component was destroyed).
struct Transfer {
  std::shared_ptr<std::optional<engine::HttpResponse>> response = std::make_shared<std::optional<engine::HttpResponse>>();
  engine::HttpHandle handle;
  ~Transfer() {
    if (!response->has_value()) handle.Cancel();
  }
};

std::string FailureText(const engine::HttpResponse& response) {
  if (response.outcome == engine::HttpOutcome::Completed) {
    std::string text = "HTTP " + std::to_string(response.status);
    if (!response.statusMessage.empty()) text += " " + response.statusMessage;
    return text;
  }
  if (response.outcome == engine::HttpOutcome::TimedOut && response.error.empty()) return "timed out";
  return response.error;
}

}  // namespace

engine::Routine HttpRequest::postHttp(std::string path, std::string body, HttpCallback callback, bool hide) {
  url = std::move(path);
  paramValue = std::move(body);
  downloadFinishedCallback = std::move(callback);
  isHideError = hide;
  HttpManager* manager = manager_.get();
  if (!manager) co_return;
  manager->logRequest(url, paramValue);
  const std::string full = manager->fullUrl(url);

  engine::HttpRequest request;
  request.method = "POST";
  request.url = full;
  request.body = paramValue;
  request.SetHeader("Content-Type", "text/json");
  if (url != kLoginPath) request.SetHeader("authorization", manager->userToken());

  Transfer transfer;
  transfer.handle = manager->sender()(std::move(request), [response = transfer.response](const engine::HttpResponse& r) {
    *response = r;
  });
  // The wait holds no owning copy: the compiler may destroy an awaited temporary twice.
  const std::optional<engine::HttpResponse>* waiting = transfer.response.get();
  co_await engine::WaitUntil([waiting] { return waiting->has_value(); });
  const engine::HttpResponse& response = **transfer.response;

  Error& errors = context_.errorTable();
  if (!response.Succeeded()) {
    context_.log("failed:" + FailureText(response) + "\nurl is : " + full, engine::LogType::Error);
    if (!isHideError) errors.notify(Error::IO_ERROR, shared());
    co_return;
  }
  if (!downloadFinishedCallback) co_return;
  text_ = response.body;
  // The answer is parsed once, for the log line, the envelope and the callback.
  std::string why;
  answer_ = engine::ParseJson<Value>(text_, &why);
  const bool login = url == kLoginPath;
  if (!login) context_.log("http resp : " + (answer_ ? MaskedLogText(*answer_) : NotJsonText(text_.size(), why)));
  std::optional<HttpRespInfo> envelope;
  if (answer_) {
    envelope = ReadRecord<HttpRespInfo>(*answer_, &context_);
  } else {
    context_.log("cannot read the answer as HttpRespInfo: " + AnswerFault(why), engine::LogType::Error);
  }
  const HttpCallback cb = downloadFinishedCallback;  // a callback may send this request again
  if (!envelope) {
    if (!isHideError) {
      errors.notify(Error::F_JSON_PARSE_ERROR, shared());
      cb(nullptr);
    }
  } else if (envelope->error < 1) {
    cb(this);
  } else if (!isHideError) {
    errors.notify(envelope->error, shared());
    cb(nullptr);
  }
  text_.clear();
  answer_.reset();
}

}  // namespace betting_b::phoenix
