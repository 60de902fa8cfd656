#pragma once
// The family-B test server (tests/peers/famb_server.js) as a test sees it: the event lines it
// printed (connections and requests), the host requests the stand-in host recorded, and frames
// run until something holds. The fixture starts `server` and sets `port`.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/PlayerLoop.h"
#include "engine/routine/MainThread.h"
#include "engine/core/TestSupport.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/support/Peers.h"

namespace betting_b::test {

class FambServerPeer {
 public:
  using json = nlohmann::json;

  // A fresh stand-in host whose answers reach the game inside the host's call, and the server
  // started (`port` set). Call it under ASSERT_NO_FATAL_FAILURE.
  void StartServer() {
    using namespace std::chrono_literals;
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    Norbrix::GameCenterBridge::ClearContext();
    FakeHost_Reset();
    server = std::make_unique<trevik::test::PeerProcess>("famb_server.js", serverArgs);
    auto listening = server->Next(20s);
    ASSERT_TRUE(listening && listening->contains("port")) << "famb_server.js did not start";
    port = listening->at("port").get<int>();
  }
  // What the game logged and the server saw, to tell why a test failed.
  void Dump(const engine::test::LogCapture& log) const {
    for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    for (const auto& e : events) std::fprintf(stderr, "server: %s\n", e.dump().c_str());
  }

  // Takes in the lines the server has printed so far.
  void Drain() {
    while (auto line = server->Poll()) events.push_back(std::move(*line));
  }
  // Runs frames of `frame` seconds until `done` holds; false after 10 s of real time.
  bool Pump(const std::function<bool()>& done, double frame = 0.002) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      engine::PlayerLoop::RunFrame(frame);
      Drain();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::MainThread::WaitForWork(5ms);
    }
  }
  // Frames as long as the real time that passed, as on a device, until `done`; false after
  // `limit` of real time.
  bool Live(const std::function<bool()>& done, std::chrono::seconds limit) {
    using namespace std::chrono_literals;
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > limit) return false;
      engine::MainThread::WaitForWork(5ms);
      const auto now = std::chrono::steady_clock::now();
      engine::PlayerLoop::RunFrame(std::chrono::duration<double>(now - last).count());
      last = now;
      Drain();
    }
    return true;
  }
  // Takes in the server's lines as they come, without running frames, until `holds` (which
  // reads `events`); false when it did not hold within `limit`. The server reports a request
  // on its own pipe, apart from its answer over the socket: a game that shows the answer can
  // be ahead of the report.
  [[nodiscard]] bool AwaitEvents(const std::function<bool()>& holds,
                                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return server->CollectUntil(events, holds, limit);
  }
  // The requests the server has reported on `route` so far, in order (their bodies).
  std::vector<json> Requests(const std::string& route) const {
    std::vector<json> out;
    for (const auto& e : events)
      if (e.value("ev", "") == "request" && e.value("route", "") == route) out.push_back(e.at("body"));
    return out;
  }
  // The same once the server has reported at least `atLeast` of them (or 30 s passed): what a
  // check of requests the game has made reads.
  std::vector<json> Requests(const std::string& route, std::size_t atLeast) {
    (void)AwaitEvents([&] { return Requests(route).size() >= atLeast; });
    return Requests(route);
  }
  // The host requests of `method`: their callback names and parameter texts.
  static std::vector<std::pair<std::string, std::string>> HostRequests(const std::string& method) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& args : fakehost::ArgumentsOf("NativeProtocol")) {
      const auto a = args.find('|'), b = args.find('|', a + 1);
      if (args.substr(0, a) == method) out.emplace_back(args.substr(a + 1, b - a - 1), args.substr(b + 1));
    }
    return out;
  }
  void Command(const json& c) { server->Send(c); }
  // Sets the server's next answer of `route` and waits until the server has taken it, so a
  // request made afterwards gets it; false when the server did not say so within 10 s.
  [[nodiscard]] bool AnswerNext(const std::string& route, const json& body) {
    using namespace std::chrono_literals;
    server->Send({{"cmd", "answer"}, {"route", route}, {"body", body}});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      auto line = server->Next(100ms);
      if (!line) continue;
      const bool taken = line->value("ev", "") == "answer" && line->value("route", "") == route;
      events.push_back(std::move(*line));
      if (taken) return true;
    }
    return false;
  }

  // Leaves the server's next request of `route` unanswered and waits until the server has
  // taken that, so a request made afterwards gets no answer; false when it did not say so
  // within 30 s.
  [[nodiscard]] bool Hold(const std::string& route) {
    const auto taken = [&] {
      std::size_t n = 0;
      for (const auto& e : events) n += e.value("ev", "") == "hold" && e.value("route", "") == route;
      return n;
    };
    const std::size_t before = taken();
    server->Send({{"cmd", "hold"}, {"route", route}});
    return AwaitEvents([&] { return taken() > before; });
  }

  // Sets members of `game`'s login and sync replies and waits until the server has taken them,
  // so a reply asked for afterwards carries them; false when it did not say so within 10 s.
  [[nodiscard]] bool RoomMembers(const std::string& game, const json& members) {
    using namespace std::chrono_literals;
    server->Send({{"cmd", "room"}, {"game", game}, {"members", members}});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      auto line = server->Next(100ms);
      if (!line) continue;
      const bool taken = line->value("ev", "") == "room" && line->value("game", "") == game;
      events.push_back(std::move(*line));
      if (taken) return true;
    }
    return false;
  }

  std::unique_ptr<trevik::test::PeerProcess> server;
  std::vector<std::string> serverArgs;  // set before StartServer
  int port = 0;
  std::vector<json> events;
};

}  // namespace betting_b::test
