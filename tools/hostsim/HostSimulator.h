#pragma once
// The host app, simulated: starts the module through its API, installs itself behind the
// host bridge libraries, runs frames at a target rate (or as fast as it can), carries out a
// script of host requests from its own host thread, prints every call that the module makes
// to the host, answers the game-center method protocol from an answers file and keeps count
// of the loads it asked for.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/hostsim/CommandScript.h"
#include "tools/hostsim/Console.h"
#include "tools/hostsim/GameCenterAnswers.h"
#include "tools/hostsim/HostThread.h"
#include "tools/hostsim/LoadTracker.h"
#include "tools/hostsim/ModuleApi.h"

namespace hostsim {

// Exit status of a run.
inline constexpr int kExitCompleted = 0;       // every load asked for completed, no wait ran out of time
inline constexpr int kExitNotCompleted = 1;    // a load failed, was superseded or did not finish; or a wait ran out
inline constexpr int kExitUsage = 2;           // bad options, script or answers file
inline constexpr int kExitModule = 3;          // the module could not be loaded or did not start
inline constexpr int kExitSignalBase = 128;    // stopped by a signal: 128 + its number

struct SimulatorOptions {
  double framesPerSecond = 30;
  bool fast = false;     // no pause between frames; frame time still advances 1/framesPerSecond a frame
  std::string dataDir;   // the module's persistent data in dataDir/data, its cache in dataDir/cache
};

// The host library ("SceneBridge", "GameCenterBridge" or "LuAvatarBridge") whose export
// has this name, or nothing.
std::optional<std::string> HostLibraryOf(const std::string& exportName);

// One host call as printed: Export(arg|arg|...), control characters escaped.
std::string FormatHostCall(const char* exportName, int argc, const char* const* argv);

class HostSimulator {
 public:
  HostSimulator(const ModuleApi& module, Console& console, GameCenterAnswers answers, SimulatorOptions options);
  ~HostSimulator();
  HostSimulator(const HostSimulator&) = delete;
  HostSimulator& operator=(const HostSimulator&) = delete;

  // Starts the module, runs the script, quits the module; returns the exit status.
  int Run(const std::vector<Command>& script);

  // Async-signal-safe: the run ends after the current frame, quits the module and returns
  // kExitSignalBase + signal.
  static void RequestStop(int signal);

 private:
  struct PendingAnswer {
    std::string method;
    std::string callback;
    std::string text;
  };

  static void Sink(void* user, const char* exportName, int argc, const char* const* argv);
  void OnHostCall(const char* exportName, int argc, const char* const* argv);

  bool Execute(const Command& command);
  void AskLoad(std::optional<Load> load);
  void AskFromMessage(const std::string& object, const std::string& method, const std::string* argument);
  void RunFrame();
  void RunFor(double seconds);
  void WaitFor(const std::string& exportName, double limitSeconds);
  void FireAnswers();
  void Pace();
  static bool Stopping();

  ModuleApi module_;
  Console& console_;
  GameCenterAnswers answers_;
  SimulatorOptions options_;
  HostThread host_;

  std::mutex mutex_;  // guards what the sink touches: the counts, the tracker, the answers
  std::map<std::string, int> seen_;
  std::map<std::string, int> consumed_;
  LoadTracker tracker_;
  std::vector<PendingAnswer> pendingAnswers_;
  int timeouts_ = 0;
  bool loadFailed_ = false;  // a load failed since the last load request: waits end at once

  std::chrono::steady_clock::time_point nextFrame_;
};

}  // namespace hostsim
