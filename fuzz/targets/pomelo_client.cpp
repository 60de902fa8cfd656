// The Pomelo client's handling of what a game server sends: each input is one received frame
// (handshake replies, heartbeats, data and kick packages) handled as the timer handles it,
// after which every route of the handshake's dictionary is encoded for a request. The client
// is initialised (which registers its package handlers) towards a loopback port that nothing
// listens on; the frame never comes from that socket.
#include <memory>

#include "betting_b/common/Games.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

using namespace betting_b;

namespace {

// Listens to what the client emits, so that pushes and their bodies are handed on as in a game.
struct Listening {
  std::size_t heard = 0;
  void Add(Emitter& emitter, const std::string& name) {
    emitter.on(name, Listener::Keyed(this, [this](const Value& v) { heard += v.size(); }));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();

  auto client = std::make_unique<PomeloClientWebSocket<GreedyGame>>();
  client->init({.url = "ws://127.0.0.1:9"}, nullptr);
  Listening listening;
  for (const char* route : {"onPhaseChange", "onKick", "io-error", "A", "1"}) listening.Add(*client, route);
  try {
    client->ProcessFrame(Bytes(data, data + size));
  } catch (const std::exception&) {
    // The timer writes it to the error log; the connection is not affected.
  }
  if (client->dict() && client->dict()->is_object()) {
    for (auto it = client->dict()->begin(); it != client->dict()->end(); ++it) {
      try {
        client->encode(1, it.key(), Value::object());
      } catch (const ProtocolError&) {
        // The encoder's own refusals (a route text longer than 255 bytes) reach the caller.
      }
    }
  }
  client.reset();
  engine::PlayerLoop::RunFrame(0);  // what the socket posted before it went
  return 0;
}
