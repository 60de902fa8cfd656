#pragma once
// Node scripts of tests/peers driven over their standard input and output, one JSON value a
// line: the reference codec (run once per batch) and the scripted loopback server.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace betting_b::test {

// Runs tests/peers/<script> once with `input` as its standard input and returns its standard
// output read as one JSON value.
nlohmann::json RunPeer(const std::string& script, const nlohmann::json& input);

// A long-running peer: lines sent to its input, lines read from its output as they come. Each
// line received also posts an empty action to the main thread, so that a frame loop waiting
// for main-thread work wakes up.
class PeerProcess {
 public:
  explicit PeerProcess(const std::string& script);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  void Send(const nlohmann::json& line);
  std::optional<nlohmann::json> Poll();  // the next line received, if one is there
  std::optional<nlohmann::json> Next(std::chrono::milliseconds limit);  // waits for it

 private:
  void Read();

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<nlohmann::json> lines_;
};

}  // namespace betting_b::test
