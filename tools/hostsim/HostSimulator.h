#pragma once
// The host app, simulated: starts the module through its API, installs itself behind the
// host bridge libraries, runs frames at a target rate (or as fast as it can), carries out a
// script of host requests from its own host thread, prints every call that the module makes
// to the host (a call that repeats frame after frame once, with its count at the end; the
// console's record keeps every call), answers the game-center method protocol from an
// answers file, follows the rounds a game server tells, keeps count of the loads it asked for
// and ends with a verdict.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/hostsim/AvatarMessages.h"
#include "tools/hostsim/CommandScript.h"
#include "tools/hostsim/Console.h"
#include "tools/hostsim/GameCenterAnswers.h"
#include "tools/hostsim/HostThread.h"
#include "tools/hostsim/LoadTracker.h"
#include "tools/hostsim/ModuleApi.h"
#include "tools/hostsim/RepeatedCalls.h"
#include "tools/hostsim/RoundTracker.h"

namespace hostsim {

// Exit status of a run.
inline constexpr int kExitCompleted = 0;       // the verdict is OK: every load asked for completed, every wait ended well
inline constexpr int kExitNotCompleted = 1;    // the verdict is FAILED: a load failed, was superseded or did not
                                               // finish; a wait ran out of time; a round went wrong
inline constexpr int kExitUsage = 2;           // bad options, script or answers file
inline constexpr int kExitModule = 3;          // the module could not be loaded or did not start
inline constexpr int kExitSignalBase = 128;    // stopped by a signal: 128 + its number

struct SimulatorOptions {
  double framesPerSecond = 30;
  bool fast = false;     // no pause between frames; frame time still advances 1/framesPerSecond a frame
  std::string dataDir;   // the module's persistent data in dataDir/data, its cache in dataDir/cache
  std::string roundsPath;  // the file a game server tells its rounds in (see RoundTracker), or none
  std::function<uint64_t()> bytesServed;  // the bytes of content served so far, where known (any thread)
};

// The host library ("SceneBridge", "GameCenterBridge" or "LuAvatarBridge") whose export
// has this name, or nothing.
std::optional<std::string> HostLibraryOf(const std::string& exportName);

// One host call as printed: Export(arg|arg|...), control characters escaped.
std::string FormatHostCall(const char* exportName, int argc, const char* const* argv);

// The run's last line, for a person and a script: "OK: 2 loads completed, 1 round played
// (teen patti)" (the rounds only when a game server's rounds were followed: `played` holds
// the game of each round played) or "FAILED: " and every failure, "; " between them.
std::string Verdict(const std::vector<std::string>& failures, int loadsCompleted,
                    const std::vector<std::string>* played);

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
  // The message of an avatar-data or live-info file; false (a failure of the run) when it
  // cannot be read.
  bool ReadAvatarMessage(const Command& c, AvatarMessageKind kind, std::vector<unsigned char>& bytes);
  void AskLoad(std::optional<Load> load);
  void AskFromMessage(const std::string& object, const std::string& method, const std::string* argument);
  void RunFrame();
  void RunFor(double seconds);
  void WaitFor(const std::string& exportName, double limitSeconds);
  void WaitForRound(RoundStep step, double limitSeconds);
  // Runs frames until a forwarded log line after the last one a wait-log took holds `text`.
  void WaitLog(const std::string& text, double limitSeconds);
  void PollRounds();
  void FailLocked(const std::string& why);  // prefixed with the game of the last load asked
  void FireAnswers();
  void Pace();
  static bool Stopping();

  ModuleApi module_;
  Console& console_;
  GameCenterAnswers answers_;
  SimulatorOptions options_;
  HostThread host_;

  std::mutex mutex_;  // guards what the sink touches: the counts, the tracker, the answers, the failures
  std::map<std::string, int> seen_;
  RepeatedCalls repeated_;
  std::atomic<uint64_t> frame_{0};  // frames run so far (the main thread counts, any thread reads)
  std::map<std::string, int> consumed_;
  std::vector<std::string> logLines_;  // forwarded log lines, in order
  size_t logConsumed_ = 0;             // lines before this one no wait-log looks at again
  LoadTracker tracker_;
  std::vector<PendingAnswer> pendingAnswers_;
  std::vector<std::string> failures_;
  std::string subject_;       // the name of the last load asked for
  bool loadFailed_ = false;  // a load failed since the last load request: waits end at once
  uint64_t loadBytesFrom_ = 0;
  std::chrono::steady_clock::time_point loadStarted_;

  // Main thread only: the rounds.
  std::unique_ptr<LineFeed> roundFeed_;
  RoundTracker rounds_;
  std::string roundFailed_;  // why a round went wrong since the last load request: round waits end at once

  std::chrono::steady_clock::time_point nextFrame_;
};

}  // namespace hostsim
