#pragma once
// The scripted Pomelo server of tests/peers (pomelo_server.js) seen from a test that drives
// the frames: it runs frames without moving the clock until a server event arrives, answers
// handshakes, and builds the packages the server sends.
//
//   PomeloPeer peer;
//   client.init({.url = peer.url()}, nullptr);
//   int conn = peer.Handshake(R"({"code":200})");
//   peer.Send(conn, {PomeloPeer::Push("onPhaseChange", R"({"code":200})")});
//   ASSERT_TRUE(peer.Pump([&] { return pushes == 1; }));

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/TestSupport.h"
#include "tests/support/Loopback.h"
#include "tests/support/Peers.h"

namespace betting_b::test {

class PomeloPeer {
 public:
  using json = nlohmann::json;

  PomeloPeer();  // starts the server; `started` tells whether it listens
  bool started() const { return !url_.empty(); }
  const std::string& url() const { return url_; }

  // Runs frames with no delta until `done` holds; false when `limit` (real time) passed.
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline);
  // The first server event named `ev` (of connection `conn`, or of any when it is below 0)
  // not taken yet; null, with a test failure, when none came.
  json NextOf(const std::string& ev, int conn = -1);
  json NextPacket(int conn = -1) { return NextOf("packet", conn); }
  // Waits for a connection and its handshake, answers with `reply` and takes the
  // acknowledgement; returns the connection's number.
  int Handshake(const std::string& reply = R"({"code":200})");
  // Connections opened and not closed, among the events received so far.
  int Live() const;

  void Send(int conn, std::vector<json> packages);
  void Close(int conn);
  void Stop();  // refuse every new connection: the port stays held, so no other server takes it

  static json HandshakeReply(const std::string& text) { return {{"type", 1}, {"text", text}}; }
  static json Heartbeat() { return {{"type", 3}}; }
  static json Push(const std::string& route, const std::string& body) {
    return {{"type", 4}, {"msg", {{"type", 3}, {"route", route}, {"body", body}}}};
  }
  // A push whose body text is given as UTF-16 units, so it may hold a half that is not one of
  // a pair (a server that cut a name inside an emoji); each unit is encoded on its own.
  static json PushUnits(const std::string& route, std::vector<std::uint16_t> units) {
    return {{"type", 4}, {"msg", {{"type", 3}, {"route", route}, {"bodyUnits", std::move(units)}}}};
  }
  // The UTF-16 units of ASCII `text` in which each "%s" stands for `half`.
  static std::vector<std::uint16_t> UnitsWith(std::string_view text, std::uint16_t half) {
    std::vector<std::uint16_t> units;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.substr(i, 2) == "%s") {
        units.push_back(half);
        ++i;
      } else {
        units.push_back(static_cast<unsigned char>(text[i]));
      }
    }
    return units;
  }
  static json Response(int id, const std::string& body) {
    return {{"type", 4}, {"msg", {{"type", 2}, {"id", id}, {"body", body}}}};
  }

 private:
  std::unique_ptr<trevik::test::PeerProcess> process_;
  std::string url_;
  std::uint16_t port_ = 0;
  std::unique_ptr<trevik::test::RefusingPort> held_;  // the port once the listener closed
  std::vector<std::pair<json, bool>> seen_;  // every event received, and whether taken
};

}  // namespace betting_b::test
