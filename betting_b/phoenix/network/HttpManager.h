#pragma once
// The phoenix slot's HTTP client: every exchange with its game server is a POST of a JSON
// body to the environment's "BASE_URL" followed directly by a path, answered with a JSON
// record whose envelope carries `error`. `HttpManager` is the scene component that all
// callers reach through its game's `instance`; each request runs as a routine of it.
//
//   HttpManagerOf<PhoenixGame>::instance()->postHttp("sync", "{}",
//       [](HttpRequest* done) { if (done) Read(done->answer()); }, true);
//
// A request whose errors are shown (`isHideError` false) reports a transport failure as the
// error table's code 9 and a server error code (1 or more) as that code, and becomes the
// remembered request that the error dialog's retry sends again; a hidden one only logs. The
// callback gets the finished request (read its text during the call) or nothing after a
// shown error; see the .cpp for the whole table. The path "login" carries credentials: its
// body and answer are never logged, and every other logged body is masked. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/TextCoding.h"
#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/Routine.h"

namespace betting_b::phoenix {

class HttpManager;
class HttpRequest;

// How a request goes out: the engine's HTTP client, unless the game's tag brings its own
// (`static engine::HttpHandle SendHttp(engine::HttpRequest, engine::HttpClient::Callback)`: a
// test's in-process link).
using HttpSender = engine::HttpHandle (*)(engine::HttpRequest request, engine::HttpClient::Callback callback);
template <class Game>
HttpSender SenderOf() {
  if constexpr (requires { &Game::SendHttp; }) {
    return &Game::SendHttp;
  } else {
    return &engine::HttpClient::Send;
  }
}

// The answer handler: the finished request, or none when the client already showed an error.
using HttpCallback = std::function<void(HttpRequest* request)>;

// The remembered last request whose errors are shown.
struct RequestData {
  std::string url;         // the path after the base URL
  std::string paramValue;  // the JSON body text
  HttpCallback downloadFinishedCallback;
  bool isHideError = false;
};

// The envelope `error` of the answers: 0 or below is success.
class HttpRequest final : public RetryableRequest, public std::enable_shared_from_this<HttpRequest> {
 public:
  explicit HttpRequest(HttpManager& manager);

  std::string url;
  std::string paramValue;
  HttpCallback downloadFinishedCallback;
  bool isHideError = false;

  // The answer body and its document, an object (valid while the callback runs).
  const std::string& text() const { return text_; }
  const Value& answer() const { return *answer_; }
  // "retry http", then sent again with its errors shown, as the remembered request.
  void retry() override;

  // The request routine; ends when the answer is handled.
  engine::Routine postHttp(std::string url, std::string paramValue, HttpCallback callback, bool isHideError);

 private:
  std::shared_ptr<HttpRequest> shared() { return shared_from_this(); }

  engine::Ref<HttpManager> manager_;
  GameContext& context_;
  std::string text_;
  std::optional<Value> answer_;
};

class HttpManager : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  void postHttp(const std::string& url, const std::string& paramValue, HttpCallback callback, bool isHideError) {
    callPostHttp(url, paramValue, std::move(callback), isHideError);
  }
  void callPostHttp(const std::string& url, const std::string& paramValue, HttpCallback callback, bool isHideError);
  // Sends the remembered request again; nothing when none was remembered.
  void retry();

  const std::shared_ptr<RequestData>& lastReqest() const { return lastReqest_; }
  GameContext& context() const { return context_; }
  // The token of the "authorization" header.
  std::string userToken() const { return token_ ? token_() : std::string(); }
  // The full address of a path: "BASE_URL" of the current environment and the path.
  std::string fullUrl(const std::string& path) const;
  // Writes the request lines ("http request url : ", "http request param : ").
  void logRequest(const std::string& path, const std::string& body) const;
  HttpSender sender() const { return send_; }

 protected:
  HttpManager(GameContext& context, engine::Ref<HttpManager>& instance, std::function<std::string()> token,
              HttpSender send = &engine::HttpClient::Send);

 private:
  GameContext& context_;
  engine::Ref<HttpManager>& instance_;
  std::function<std::string()> token_;
  HttpSender send_;
  std::shared_ptr<RequestData> lastReqest_;
};

// The login path, whose body and answer carry credentials.
inline constexpr const char* kLoginPath = "login";

// The body text for a log line: masked JSON, or its size when it is not JSON (or nests deeper
// than the engine's JSON depth limit).
std::string MaskedBodyText(const std::string& body);

// The game's component ("qel.phoenix.network.HttpManager"); the token comes from `Token`.
template <class Game, class Token>
class HttpManagerOf final : public HttpManager {
 public:
  HttpManagerOf() : HttpManager(ContextOf<Game>(), slot(), [] { return Token::get(); }, SenderOf<Game>()) {}
  static HttpManager* instance() { return slot().get(); }

 private:
  static engine::Ref<HttpManager>& slot() {
    static engine::Ref<HttpManager> s;
    return s;
  }
};

}  // namespace betting_b::phoenix
