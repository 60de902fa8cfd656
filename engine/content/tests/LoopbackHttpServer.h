#pragma once
// A small HTTP/1.1 file server on 127.0.0.1 (an ephemeral port) for content tests and
// benchmarks. It serves GET requests from a folder, keeps connections alive, records every
// request target in an access log, and can hold a response part-way (until Resume) or cut
// the connection part-way. With tls it speaks HTTPS with a freshly made self-signed
// certificate that no client trusts.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

class LoopbackHttpServer {
 public:
  struct Options {
    bool tls = false;
  };

  explicit LoopbackHttpServer(std::filesystem::path root);
  LoopbackHttpServer(std::filesystem::path root, Options options);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path = "") const;
  // Closes the port and every connection; later requests find nothing listening.
  void Stop();
  // Stops every server of the process (their threads joined), as a process that ends
  // without destroying them must before it ends; how many were still serving.
  static size_t StopEvery();

  // Request targets (path and query) in the order they arrived.
  std::vector<std::string> AccessLog() const;
  size_t RequestCount() const;
  void ClearLog();

  // Responses for `path` send `bytes` of their body, then wait for Resume (or Resume(path)).
  void HoldAfter(const std::string& path, size_t bytes);
  void Resume();
  // Lets the responses held for `path` go on and holds that path no more; the others stay held.
  void Resume(const std::string& path);
  // Waits until a response is being held; false after the time-out.
  bool WaitUntilHeld(std::chrono::milliseconds timeout);
  // Whether a response for `path` is being held now.
  bool Held(const std::string& path) const;
  // Responses for `path` send `bytes` of their body, then close the connection.
  void CutAfter(const std::string& path, size_t bytes);

 private:
  struct Impl;
  void Serve(int fd);

  std::filesystem::path root_;
  Options options_;
  uint16_t port_ = 0;
  std::unique_ptr<Impl> impl_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> log_;
  std::map<std::string, size_t> holds_;
  std::map<std::string, size_t> cuts_;
  std::map<std::string, size_t> heldPaths_;  // the responses being held, by path
  std::map<std::string, size_t> released_;   // per path, how many Resume(path) calls so far
  bool held_ = false;
  bool resumed_ = false;
  bool stopping_ = false;
  std::vector<int> openSockets_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

}  // namespace engine::test
