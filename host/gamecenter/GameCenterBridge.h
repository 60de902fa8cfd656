#pragma once
// The one channel between every game and the host: named host methods with a callback name
// and JSON parameters, the host's answers and notices as callback events on the main thread,
// and the game-release notice.

#include <chrono>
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

  // Calls the host method (main thread). `from` names the caller and goes nowhere.
  static void NativeProtocol(const std::string& method, const std::string& callback,
                             const std::string& parameters, const std::string& from);

  // Tells the host that the game's load failed (the game cannot start; the host leaves its
  // loading view). The loader reports its own failures the same way.
  static void GameLoadFailed();

  // Raises the release notice on the caller's thread. Every handler runs even when one
  // throws; the first error is then rethrown to the caller (later ones are logged).
  static void OnGameRelease();

  // Host to module. Runs on any thread. An answer reaches the games only in the run that asked
  // for it (the answers to one callback name are matched to its requests in the order they
  // were made); one of another run, and anything that arrives between runs, is dropped and
  // logged.
  static void OnNativeProtocolCallback(const char* method, const char* parameters);
  static void CallBackFunction(const char* text);

  // Forgets the saved main thread (tests of callbacks that arrive before start-up).
  static void ClearContext();
  // The run ends (module quit): answers and notices that arrive until the next start are
  // dropped, and the answer to a request of this run, whenever it arrives, reaches no later run.
  static void EndRun();
  // How long after its run ended a request of that run still waits for its answer (an answer
  // under way at the quit comes within it). Past it the request is given up, so that one the
  // host never answered does not take the answer of a later run's request of the same name.
  static std::chrono::milliseconds lateAnswerWindow;
};

}  // namespace Norbrix
