#pragma once
// A family-A game against a scripted loopback game server and a scripted stand-in host: the
// environment points at the server, the API client has its hooks, and frames run until what
// the test waits for has happened (bounded; waiting on the network, never on a timer).

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "betting_a/common/Api.h"
#include "betting_a/common/Env.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Init.h"
#include "betting_a/common/Request.h"
#include "betting_a/common/tests/FrameFixture.h"
#include "betting_a/common/tests/GameServer.h"
#include "engine/routine/MainThread.h"

namespace fama_test {

// Answers the game's host calls: per method, the text to answer the n-th call with (from 0),
// or none to leave it unanswered.
class HostScript {
 public:
  using Answerer = std::function<std::optional<std::string>(int n, const HostCall& call)>;
  void On(const std::string& method, Answerer answerer) { answerers_[method] = std::move(answerer); }
  void On(const std::string& method, const std::string& always) {
    On(method, [always](int, const HostCall&) { return std::optional<std::string>(always); });
  }
  // Answers the calls made since the last time; true when it answered any.
  bool Serve() {
    auto calls = HostCalls();
    bool any = false;
    for (size_t i = seen_; i < calls.size(); ++i) {
      const HostCall& c = calls[i];
      int n = counts_[c.method]++;
      auto it = answerers_.find(c.method);
      if (it == answerers_.end()) continue;
      if (auto text = it->second(n, c)) {
        FakeGameCenter_FireNativeProtocolCallback(c.callback.c_str(), text->c_str());
        any = true;
      }
    }
    seen_ = calls.size();
    return any;
  }
  int Count(const std::string& method) const {
    auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, Answerer> answerers_;
  std::map<std::string, int> counts_;
  size_t seen_ = 0;
};

class ServerTest : public FrameTest {
 protected:
  explicit ServerTest(fa::GameKind kind = fa::GameKind::TeenPatti) : FrameTest(kind) {}
  void SetUp() override {
    FrameTest::SetUp();
    fa::Env::settings().scheme = "http";
    fa::Env::settings().productionHost = fa::Env::settings().stagingHost = "127.0.0.1:" + std::to_string(server.port());
    fa::Request::settings().timeout = std::chrono::milliseconds(60000);
    game->global().platform->Start();
    game->init().initAPI();
    game->global().env.InitEnv("2");
    log.lines.clear();
  }
  void TearDown() override {
    server.Stop();
    FrameTest::TearDown();
    fa::Env::settings() = fa::EnvSettings{};
    fa::Request::settings() = fa::RequestSettings{};
  }

  // Runs frames (answering host calls before each check) until `done` holds.
  bool RunUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil(
        [&] {
          host.Serve();
          return done();
        },
        [] { engine::test::RunFrames(1); });
  }
  // Runs frames until the task completes.
  template <class T>
  bool Finish(const engine::Task<T>& task) {
    return RunUntil([&] { return task.IsCompleted(); });
  }
  // Runs a few more frames so that anything scheduled settles (reports come a frame later).
  void Settle(int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      host.Serve();
      engine::test::RunFrames(1);
    }
  }
  std::string Path(const std::string& endpoint) const { return game->profile().apiPath + endpoint; }

  GameServer server;
  HostScript host;
};

}  // namespace fama_test
