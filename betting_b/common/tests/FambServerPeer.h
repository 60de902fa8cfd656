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
    auto listening = server->Next(engine::test::kEventDeadline);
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
  // Runs frames of `frame` seconds, the server's lines taken in, each before `done` is asked,
  // until it holds; false after the tests' event deadline.
  bool Pump(const std::function<bool()>& done, double frame = 0.002) {
    return engine::test::WaitUntil([&] {
      engine::PlayerLoop::RunFrame(frame);
      Drain();
      return done();
    });
  }
  // Frames as long as the real time that passed, as on a device, the server's lines taken in
  // after each, until `done`.
  bool Live(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [this, delta = engine::test::RealTimeDelta()]() mutable {
      engine::PlayerLoop::RunFrame(delta());
      Drain();
    });
  }
  // Takes in the server's lines as they come, without running frames, until `holds` (which
  // reads `events`); false when it did not hold within `limit`. The server reports a request
  // on its own pipe, apart from its answer over the socket: a game that shows the answer can
  // be ahead of the report.
  [[nodiscard]] bool AwaitEvents(const std::function<bool()>& holds,
                                 std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return server->CollectUntil(events, holds, limit);
  }
  // The requests the server has reported on `route` so far, in order (their bodies).
  std::vector<json> Requests(const std::string& route) const {
    std::vector<json> out;
    for (const auto& e : events)
      if (e.value("ev", "") == "request" && e.value("route", "") == route) out.push_back(e.at("body"));
    return out;
  }
  // The same once the server has reported at least `atLeast` of them (or the tests' event
  // deadline passed): what a check of requests the game has made reads.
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
  // request made afterwards gets it; false when the server did not say so.
  [[nodiscard]] bool AnswerNext(const std::string& route, const json& body) {
    server->Send({{"cmd", "answer"}, {"route", route}, {"body", body}});
    return Acknowledged("answer", "route", route);
  }

  // Leaves the server's next request of `route` unanswered and waits until the server has
  // taken that, so a request made afterwards gets no answer; false when it did not say so.
  [[nodiscard]] bool Hold(const std::string& route) {
    server->Send({{"cmd", "hold"}, {"route", route}});
    return Acknowledged("hold", "route", route);
  }

  // Sets members of `game`'s login and sync replies and waits until the server has taken them,
  // so a reply asked for afterwards carries them; false when it did not say so.
  [[nodiscard]] bool RoomMembers(const std::string& game, const json& members) {
    server->Send({{"cmd", "room"}, {"game", game}, {"members", members}});
    return Acknowledged("room", "game", game);
  }

  std::unique_ptr<trevik::test::PeerProcess> server;
  std::vector<std::string> serverArgs;  // set before StartServer
  int port = 0;
  std::vector<json> events;

 private:
  // Takes in the server's lines until one more of event `ev` whose `key` is `value` than were
  // taken in before: the server's acknowledgement of a command just sent.
  bool Acknowledged(const std::string& ev, const std::string& key, const std::string& value) {
    const auto count = [&] {
      std::size_t n = 0;
      for (const auto& e : events) n += e.value("ev", "") == ev && e.value(key, "") == value;
      return n;
    };
    const std::size_t before = count();
    return AwaitEvents([&] { return count() > before; });
  }
};

}  // namespace betting_b::test
