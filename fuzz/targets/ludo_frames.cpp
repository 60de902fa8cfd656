// The Ludo game server's frames as the game socket receives them: each line of the input is
// one text frame, read as the connection reads it (text that is no JSON is dropped there) and
// handed to the socket's receive path, which offers it to the match event cache, the game-wide
// handling (server notices and broadcasts, the user's data and wallet, the account's sign-in
// and icon answers) and the scene script, or, with "error", to the error handling and its
// reconnects. Every input runs in a fresh launch of the shell (LudoShell.h), whose connection
// is on its way to a loopback listener that never accepts, so that no frame comes from a
// network; one frame of 10 ms follows each frame, for the timers it starts. After each frame
// what must hold is checked (fuzz::LudoRules: the player's amounts never below 0 and changed
// only by a frame that carries them, the notices kept within the row limit, the frame handled
// within the frame bound).
#include <exception>
#include <string>

#include "fuzz/Loopback.h"
#include "fuzz/LudoShell.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"

using namespace Tessaro::TrevikGame;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::SilentListener game;
  static fuzz::LudoShell shell("ludo_frames", 9, game.port());  // no account server
  shell.Start();
  // The match app's events are held back, as while a match is shown.
  MsgCache::getInstance()->openCache(Ludo::getInstance()->getCacheEvents());
  NetSocket::getInstance()->buildConnect(NetModel::getGameSvr(), nullptr);
  fuzz::LudoRules rules;
  for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
    JsonValue frame;
    try {
      frame = JsonValue::parse(std::string(line));
    } catch (const std::exception&) {
      continue;
    }
    const fuzz::Message message = fuzz::LudoMessage(line, frame);
    try {
      if (NetSocket* net = NetSocket::current()) net->onMessage(frame);
    } catch (const std::exception&) {
      // The connection logs what its owner throws ("MySocket onMessage owner error") and goes on.
    }
    engine::test::RunFrames(1, 0.01);
    rules.Check(message);
  }
  if (Ludo* app = Ludo::current()) app->clearData();
  shell.Release();
  return 0;
}
