#pragma once
// HTTP(S) requests on the engine's transfer thread: GET, form and JSON POST, any method with
// a raw body, headers, a time-out per request, download to a file, cancellation; any number
// in flight at once.
//
//   auto request = engine::HttpRequest::PostJson(base + "user/login", engine::WriteJson(body));
//   request.SetHeader("Authorization", token);
//   request.timeout = std::chrono::seconds(60);
//   engine::HttpHandle handle = engine::HttpClient::Send(std::move(request),
//       [](const engine::HttpResponse& response) {
//         if (!response.Succeeded()) return ShowError(response.status, response.error);
//         Parse(response.body);
//       });
//
// The callback runs exactly once, where the request's Delivery says (by default on the main
// thread in the next frame), unless the request is cancelled first. Certificates and host
// names are always checked; redirects are followed only when asked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/NetThread.h"

namespace engine {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpFields headers;  // sent in this order
  std::string body;    // sent for any method but GET and HEAD when not empty, and for POST
  std::chrono::milliseconds timeout{60000};  // the whole transfer; at least 1 ms
  bool followRedirects = false;
  std::size_t maxBodyBytes = 0;  // 0: NetSettings::maxMessageBytes
  // When set, the body goes to this file instead of HttpResponse::body. The file appears
  // only when the transfer completes with a 2xx status; it is replaced then.
  std::string downloadPath;
  Delivery delivery = Delivery::MainThread;

  static HttpRequest Get(std::string url);
  // A URL-encoded form body ("application/x-www-form-urlencoded"), fields in order.
  static HttpRequest PostForm(std::string url, const HttpFields& fields);
  // A JSON text body ("application/json").
  static HttpRequest PostJson(std::string url, std::string json);
  static HttpRequest Download(std::string url, std::string path);

  // Replaces every header of that name (case-insensitively), or adds it.
  HttpRequest& SetHeader(std::string_view name, std::string value);
};

// "key=value&..." with both sides percent-encoded (space as "+").
std::string EncodeForm(const HttpFields& fields);

enum class HttpOutcome {
  Completed,  // a response arrived; see status
  Failed,     // no response: bad request, name, connection, TLS, file ...
  TimedOut,   // the request's time-out ran out
  TooLarge,   // the body is over the size limit
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Failed;
  int status = 0;     // HTTP status code, 0 without a response
  std::string statusMessage;  // the status line's reason phrase ("Not Found"); may be empty
  std::string body;   // empty for downloads
  std::string error;  // empty when Completed

  bool Succeeded() const { return outcome == HttpOutcome::Completed && status >= 200 && status < 300; }
};

class HttpHandle {
 public:
  HttpHandle() = default;
  // Stops the transfer; its callback will not run. Call it where the callback would run.
  void Cancel();
  // The callback has run (or the request was cancelled).
  bool Done() const;
  // Body bytes received so far, and the expected total (-1 while unknown).
  std::int64_t BytesReceived() const;
  std::int64_t BytesExpected() const;

  struct State;
  explicit HttpHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse& response)>;
  // Dropping the handle does not cancel the request.
  static HttpHandle Send(HttpRequest request, Callback callback);
};

}  // namespace engine
