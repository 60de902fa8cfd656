#pragma once
// A scripted family-A game server on 127.0.0.1 (an ephemeral port) for tests: it records every
// request (request line, headers in order, body) and answers each with what the test's
// responder returns: a status, a body and its type, that answer held until the test releases it,
// or no answer at all until the server stops (a request that outlives the client's time-out).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fama_test {

class GameServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::string body;
    // The value of the first header of that name (ignoring case); "" when none.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
  };
  struct Reply {
    int status = 200;
    std::string body = R"({"error":0,"serverTime":0,"data":{}})";
    std::string contentType = "application/json";
    bool hang = false;  // never answer
    bool held = false;  // answer once Release() lets it go
  };
  using Responder = std::function<Reply(const Request&)>;

  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Answers requests from now on (on the server's threads).
  void SetResponder(Responder responder);
  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path = "") const;
  std::vector<Request> Requests() const;
  size_t RequestCount() const;
  // Request targets in arrival order.
  std::vector<std::string> Targets() const;
  // Lets one held answer go: one held now, or else the next to be held (a request the
  // test has seen come in may not have reached its responder yet).
  void Release();
  void Stop();

 private:
  struct Impl;
  void Serve(std::shared_ptr<void> socket);

  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // on a release and on the stop
  bool stopping_ = false;
  uint64_t releases_ = 0;  // held answers let go and not yet sent
  Responder responder_;
  std::vector<Request> requests_;
  std::vector<std::thread> threads_;
  std::thread acceptThread_;
};

// An envelope text: {"error":e,"serverTime":t,"data":data} with extra members.
std::string Envelope(const std::string& data, int error = 0, int64_t serverTime = 0, const std::string& extra = "");

}  // namespace fama_test
