#pragma once
// The HTTP layer of a family-A game: one JSON POST per request with its answer read into the
// server envelope, and texture downloads for the image loader.
//
// A POST carries "Content-Type: application/json", "Accept: application/json" and then the
// caller's headers verbatim; the body is the parameters' JSON ("{}" without any). Whatever
// the configuration says, a request may take 60 seconds (Request::settings().timeout; only
// tests change it). A connection error, a time-out or an HTTP status of 400 or above reaches
// the handler as (-1, none) without the body being read; an answer that is not an envelope
// ("error" missing or not a number, "data" not an object) is logged as "[Request]" and also
// reaches it as (-1, none). The poll ("user/ping") writes no request and answer lines.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/Record.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Types.h"

namespace qel::betting_a {

class Game;

// The answer envelope of every endpoint.
struct ServerData {
  int32_t error = 0;
  std::string errorMsg;
  int64_t serverTime = 0;
  std::string errorValue;
  std::string cmd;
  std::optional<Json> data;  // an object, or none
};

struct RequestOptions {
  std::optional<Json> headers;  // name -> value
  int32_t timeout = 0;          // carried, not applied
};

struct RequestSettings {
  // The fixed limit of every request (the configured time-out is deliberately not applied).
  std::chrono::milliseconds timeout{60000};
  // Where every POST and download goes: the engine's HTTP client unless set (tests hand the
  // transfers to a recording or a replay of their own).
  std::function<engine::HttpHandle(engine::HttpRequest, engine::HttpClient::Callback)> send;
};

class Request {
 public:
  using Handler = std::function<void(int32_t code, const std::optional<ServerData>& envelope)>;
  using TextureHandler = std::function<void(const std::vector<uint8_t>& bytes, engine::ui::TexturePtr texture)>;

  static RequestSettings& settings();

  // Starts the POST; the handler runs once, on the main thread, in a later frame, or never
  // when the game's session ended first (Game::aliveToken): a released game takes nothing more.
  static void PostAsync(Game& game, const std::string& path, const std::optional<Json>& data, Handler handler,
                        const RequestOptions& options);
  // Downloads an image; the handler gets the bytes and the texture, or none when it failed.
  static void CreateGetTexture(const std::string& url, TextureHandler handler);

  // Reads an answer text into the envelope; throws with the reason when it is none.
  static ServerData ParseEnvelope(const std::string& text);
};

}  // namespace qel::betting_a
