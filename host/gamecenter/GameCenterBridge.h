#pragma once
// The one channel between every game and the host: named host methods with a callback name
// and JSON parameters, the host's answers and notices as callback events on the main thread,
// and the game-release notice.

#include <exception>
#include <string>

#include "engine/core/Event.h"

namespace Norbrix {

class GameCenterBridge {
 public:
  static constexpr const char* kLibrary = "GameCenterBridge";
  // The host method that opens a web address ({"url": address}).
  static constexpr const char* kOpenUrlMethod = "openUrl";

  // Every answer and notice from the host: (method or callback name, parameters).
  static engine::Event<const std::string&, const std::string&>& NativeProtocolCallbackEvent();
  // The current game must release itself.
  static engine::Event<>& OnGameReleaseEvent();

  // Start-up (main thread): registers the callback and the debug function with the host,
  // keeps the main thread for host callbacks and makes the host's "openUrl" the engine's
  // opener of web addresses.
  static void Initialize();

  // Calls the host method (main thread). `from` names the caller and goes nowhere. The host is
  // given a callback name unique for the whole process (the game's name, '#' and the request's
  // number); its answer under that name reaches the games under `callback`, and only while the
  // game session that asked lasts.
  static void NativeProtocol(const std::string& method, const std::string& callback,
                             const std::string& parameters, const std::string& from);

  // Tells the host that the game's load failed (the game cannot start; the host leaves its
  // loading view). The loader reports its own failures the same way.
  static void GameLoadFailed();

  // Raises the release notice on the caller's thread. Every handler runs even when one
  // throws; the first error is then rethrown to the caller (later ones are logged). Then the
  // released game's session ends: no answer to what it asked (its handlers' requests too)
  // reaches a game.
  static void OnGameRelease();

  // Host to module. Runs on any thread. An answer reaches the games under the name the game
  // gave, and only in the game session that asked for it: one of a session that has ended (the
  // game released, the module quit) is dropped and logged. A name the module never gave is a
  // notice and reaches the live run; anything that arrives between runs is dropped and logged.
  static void OnNativeProtocolCallback(const char* method, const char* parameters);
  static void CallBackFunction(const char* text);

  // Forgets the saved main thread (tests of callbacks that arrive before start-up).
  static void ClearContext();
  // The run ends (module quit): its game session ends, and notices that arrive until the next
  // start are dropped.
  static void EndRun();
  // The name a game gave to the request the host is answering under `wire`; `wire` itself for
  // a name the module never gave.
  static std::string OwnName(const std::string& wire);
};

}  // namespace Norbrix
