#include "betting_b/common/tests/PomeloPeer.h"

#include <gtest/gtest.h>

#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"

namespace betting_b::test {

using namespace std::chrono_literals;

PomeloPeer::PomeloPeer() : process_(std::make_unique<trevik::test::PeerProcess>("pomelo_server.js")) {
  auto listening = process_->Next(engine::test::kEventDeadline);
  if (listening && listening->contains("port")) {
    port_ = static_cast<std::uint16_t>(listening->at("port").get<int>());
    url_ = "ws://127.0.0.1:" + std::to_string(port_);
  }
}

bool PomeloPeer::Pump(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return engine::test::WaitUntil(
      [&] {
        engine::PlayerLoop::RunFrame(0);
        while (auto line = process_->Poll()) seen_.push_back({std::move(*line), false});
        return done();
      },
      {}, limit);
}

PomeloPeer::json PomeloPeer::NextOf(const std::string& ev, int conn) {
  json found;
  bool ok = Pump([&] {
    for (auto& [line, taken] : seen_) {
      if (!taken && line.value("ev", "") == ev && (conn < 0 || line.value("conn", -1) == conn)) {
        taken = true;
        found = line;
        return true;
      }
    }
    return false;
  });
  EXPECT_TRUE(ok) << "no server event " << ev;
  return found;
}

int PomeloPeer::Handshake(const std::string& reply) {
  int conn = NextOf("connection").value("conn", -1);
  EXPECT_EQ(NextPacket(conn).value("type", 0), 1);
  Send(conn, {HandshakeReply(reply)});
  EXPECT_EQ(NextPacket(conn).value("type", 0), 2);
  return conn;
}

int PomeloPeer::Live() const {
  int live = 0;
  for (const auto& [line, taken] : seen_) {
    const std::string ev = line.value("ev", "");
    live += ev == "connection" ? 1 : ev == "close" ? -1 : 0;
  }
  return live;
}

void PomeloPeer::Send(int conn, std::vector<json> packages) {
  process_->Send({{"cmd", "send"}, {"conn", conn}, {"packages", std::move(packages)}});
}

void PomeloPeer::Close(int conn) { process_->Send({{"cmd", "close"}, {"conn", conn}}); }

void PomeloPeer::Stop() {
  process_->Send({{"cmd", "stop"}});
  NextOf("stopped");
  held_ = std::make_unique<trevik::test::RefusingPort>(port_);
}

}  // namespace betting_b::test
