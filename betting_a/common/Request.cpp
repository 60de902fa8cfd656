/*
 * Sends a game's requests and brings the answers back to the caller's handler. PostAsync posts
 * JSON, checks that the game session still lives, unpacks the answer with ParseEnvelope and hands
 * over the server's error code with the envelope. When the transfer or the unpacking fails, the
 * handler gets -1 and no envelope instead. CreateGetTexture fetches raw bytes and decodes them
 * into a texture. Both go through Send, which uses the replaceable sender from the shared settings
 * when one is set.
 */
#include "betting_a/common/Request.h"

#include "betting_a/common/Game.h"
#include "betting_a/common/Persistent.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/Unhandled.h"

namespace qel::betting_a {

// One object for the whole process, made at the first call; a change to it affects the requests
// sent afterwards in every game.
RequestSettings& Request::settings() {
  static RequestSettings s;
  return s;
}

namespace {

engine::HttpHandle Send(engine::HttpRequest request, engine::HttpClient::Callback callback) {
  const auto& send = Request::settings().send;
  return send ? send(std::move(request), std::move(callback)) : engine::HttpClient::Send(std::move(request), std::move(callback));
}

// The caller's handler runs once; whatever it throws, on any path, is logged and stays here.
void Answer(Log& log, const Request::Handler& handler, int32_t code, const std::optional<ServerData>& envelope) {
  try {
    handler(code, envelope);
  } catch (...) {
    // The message, and where a stack trace would go, the message again (as for a bad answer).
    const std::string what = engine::DescribeException(std::current_exception());
    log.log("[Request]", what, what);
  }
}

}  // namespace

ServerData Request::ParseEnvelope(const std::string& text) {
  Json j = engine::ParseJsonOrThrow<Json>(text);  // throws on text that is no JSON
  if (!j.is_object()) throw RecordError("the answer is not a JSON object");
  auto error = j.find("error");
  // The code must be a JSON integer: the text "0" is refused here, although FromJson alone would
  // convert it.
  if (error == j.end() || !error->is_number_integer()) throw RecordError("the answer has no numeric \"error\"");
  ServerData d;
  FromJson(*error, d.error, "$.error");
  auto text_of = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it != j.end() && !it->is_null()) FromJson(*it, out, std::string("$.") + key);
  };
  text_of("errorMsg", d.errorMsg);
  text_of("errorValue", d.errorValue);
  text_of("cmd", d.cmd);
  if (auto it = j.find("serverTime"); it != j.end() && !it->is_null()) FromJson(*it, d.serverTime, "$.serverTime");
  if (auto it = j.find("data"); it != j.end() && !it->is_null()) {
    // A missing or null "data" leaves d.data at its default, but a list or a plain value throws,
    // and PostAsync then reports -1.
    if (!it->is_object()) throw RecordError("\"data\" is not an object");
    d.data = *it;
  }
  return d;
}

void Request::PostAsync(Game& game, const std::string& path, const std::optional<Json>& data, Handler handler,
                        const RequestOptions& options) {
  // Pings repeat constantly, so their request and response lines stay out of the log; an
  // unreadable ping answer is still logged.
  const bool poll = path.find("user/ping") != std::string::npos;
  engine::HttpRequest request;
  request.method = "POST";
  request.url = path;
  request.headers.emplace_back("Content-Type", "application/json");
  request.headers.emplace_back("Accept", "application/json");
  if (options.headers && options.headers->is_object()) {
    for (auto it = options.headers->begin(); it != options.headers->end(); ++it) {
      // Appended after the two fixed headers, so a "Content-Type" given in the options adds a
      // second entry and replaces nothing.
      request.headers.emplace_back(it.key(), it->is_string() ? it->get<std::string>() : engine::WriteJson(*it));
    }
  }
  // Without data the body is an empty object, {}, not an empty text.
  request.body = engine::WriteJson(data ? *data : Json::object());
  request.timeout = settings().timeout;
  Log& log = game.log();
  if (!poll) log.log("request:" + request.body, path);
  // The answer belongs to the session that asked: one that comes after the session ended (the
  // game released or started again) reaches no handler.
  Send(std::move(request), [&log, alive = game.aliveToken(), poll, path,
                            handler = std::move(handler)](const engine::HttpResponse& r) {
    // This test must come before any use of log, which is held by reference and was obtained from
    // the game.
    if (alive.expired()) {
      engine::Log::Info("[Request] the answer to " + path + " came after its game session ended: dropped");
      return;
    }
    if (r.outcome != engine::HttpOutcome::Completed || r.status >= 400 || r.status == 0) {
      Answer(log, handler, -1, std::nullopt);
      return;
    }
    if (!poll) log.log("response:" + r.body);
    std::optional<ServerData> envelope;
    try {
      envelope = ParseEnvelope(r.body);
    } catch (const std::exception& e) {
      log.log("[Request]", e.what(), engine::DescribeException(std::current_exception()));
      Answer(log, handler, -1, std::nullopt);
      return;
    }
    // A nonzero server error still arrives with its envelope, so the handler can tell it from a
    // failed request by the envelope being there.
    Answer(log, handler, envelope->error, envelope);
  });
}

void Request::CreateGetTexture(const std::string& url, TextureHandler handler) {
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.timeout = settings().timeout;
  Send(std::move(request), [url, handler = std::move(handler)](const engine::HttpResponse& r) {
    std::vector<uint8_t> bytes(r.body.begin(), r.body.end());
    if (!r.Succeeded()) {
      // On failure the handler still gets whatever bytes arrived, with a null texture.
      handler(bytes, nullptr);
      return;
    }
    handler(bytes, Persistent::Decode(bytes, url));
  });
}

}  // namespace qel::betting_a
