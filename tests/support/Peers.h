#pragma once
// Test peers run as child processes: a tool run once over its standard input and output, and
// the Node scripts of tests/peers, either run once over one JSON value or kept running and
// driven one JSON value a line.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/TestSupport.h"

namespace trevik::test {

// Runs argv (argv[0] a path) with `input` as its standard input and returns its standard
// output; throws with the exit status when it fails.
std::string RunTool(const std::vector<std::string>& argv, const std::string& input);

// Runs tests/peers/<script> with Node once, `input` as its standard input, and returns its
// standard output read as one JSON value.
nlohmann::json RunPeer(const std::string& script, const nlohmann::json& input);

// Ends the process with `status` (std::exit) once the test support's own threads are stopped:
// every PeerProcess (its reader joined, the peer ended) and every loopback HTTP server
// (engine::test::LoopbackHttpServer). A test that ends its process (a death test's statement)
// beside a peer or a server ends it through here, so that nothing of the support runs on into
// the process's teardown and what the teardown shows is the module's own. A death test's
// process that ends otherwise with a peer still running fails with a line that says so.
[[noreturn]] void EndProcess(int status);

// A long-running Node peer (tests/peers/<script> with `args`): lines sent to its input, lines
// read from its output as they come. Each line received also posts an empty action to the
// main thread, so that a frame loop waiting for main-thread work wakes up. The peer is
// stopped when the object goes (its input closes, then SIGTERM).
class PeerProcess {
 public:
  explicit PeerProcess(const std::string& script, const std::vector<std::string>& args = {});
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  void Send(const nlohmann::json& line);
  std::optional<nlohmann::json> Poll();  // the next line received, if one is there
  std::optional<nlohmann::json> Next(std::chrono::milliseconds limit);  // waits for it
  // Appends the lines received to `into` as they come until `holds` (which may read `into`);
  // false when it did not hold within `limit`. A check of what the peer has seen waits so for
  // it, since the peer's line can come after everything else the test can see of it.
  bool CollectUntil(std::vector<nlohmann::json>& into, const std::function<bool()>& holds,
                    std::chrono::milliseconds limit);
  bool Running() const { return !stopped_; }

 private:
  void Read();
  void Stop();  // the peer ended and its reader joined; once
  friend void EndProcess(int status);

  bool stopped_ = false;
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<nlohmann::json> lines_;
};

// A PeerProcess that speaks in events: every line it prints is {"ev": kind, ...}, and every
// command it takes ({"cmd": ...}) ends in an event "done" (carrying "error" when it failed).
class EventPeer {
 public:
  explicit EventPeer(const std::string& script, const std::vector<std::string>& args = {});

  // The next event of kind `ev`; events of other kinds are kept for later calls. Nothing when
  // none came within the limit (the tests' event deadline unless given); lines already
  // received are read whatever the limit.
  std::optional<nlohmann::json> Expect(const std::string& ev,
                                       std::chrono::milliseconds limit = engine::test::kEventDeadline);
  // Sends a command and waits for its "done" event; nothing when none came.
  std::optional<nlohmann::json> Do(const nlohmann::json& command);

 private:
  PeerProcess process_;
  std::map<std::string, std::deque<nlohmann::json>> kept_;  // by kind, each in its order
};

}  // namespace trevik::test
