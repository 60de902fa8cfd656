#pragma once
// A fresh family-B "process" for a test of the socket facade and the route services: a game
// tag of the test's own (so its context starts as at process start), its timer on the stage,
// the loopback Pomelo server, and a data model and an error table that record what they get.
//
//   TEST_F(FacadeFixture, Example) {
//     Start<Fresh<__COUNTER__>>();
//     int conn = Connect();
//     ...
//   }

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PomeloPeer.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"

namespace betting_b::test {

// "-" for null, else the JSON text.
inline std::string Show(const DynValue& v) { return v.IsNull() ? "-" : v.Write(); }

struct RecordingModel final : DataModel {
  std::vector<std::string>* events;
  DynValue id;
  explicit RecordingModel(std::vector<std::string>* e) : events(e) {}
  void handle(const DynValue& error, const DynValue& data, const std::string& route) override {
    events->push_back("handle " + route + " " + Show(error) + " " + Show(data));
  }
  void updateUserProfile(const DynValue& user) override { events->push_back("user " + user.Write()); }
  DynValue uid() const override { return id; }
  void setUid(const std::string& uid) override { id = DynValue(uid); }
};

struct RecordingErrors final : ErrorReporter {
  std::vector<int> codes;
  std::set<int> shown = {1002};  // the codes that have a dialog
  bool notify(std::int32_t code) override {
    codes.push_back(code);
    return shown.contains(code);
  }
};

class FacadeFixture : public ::testing::Test {
 protected:
  using json = nlohmann::json;
  static constexpr double kFrame = 0.125;

  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    engine::test::ResetEngine();
    ASSERT_TRUE(peer.started()) << "the test peer did not start (is tests/peers installed with npm ci?)";
  }
  void TearDown() override {
    if (ctx) {
      socket->disconnect();
      ctx->setDataModel(nullptr);
      ctx->setErrorReporter(nullptr);
    }
    engine::Time::SetUtcClock({});
    engine::World::DestroyAll();
  }

  template <class Game>
  void Start() {
    Timer<Game>::state().cur_time = 0;
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    engine::PlayerLoop::RunFrame(0);
    ctx = &ContextOf<Game>();
    ctx->setDataModel(&model);
    ctx->setErrorReporter(&errors);
    socket = &ctx->socket();
  }

  // `connect` with `callback`, then the handshake; the server's connection number.
  int Connect(std::function<void()> callback = {}, const std::string& reply = R"({"code":200})") {
    socket->connect(peer.url(), std::move(callback), life.token());
    return peer.Handshake(reply);
  }
  void Advance(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine::PlayerLoop::RunFrame(kFrame);
  }
  // The message id of the next data package the server receives.
  int NextRequestId() { return peer.NextPacket()["msg"].value("id", -1); }
  bool PumpUntilEvents(std::size_t count) {
    return peer.Pump([&] { return events.size() >= count; });
  }
  // Sends a push after what the server was told to send before and runs frames until it is
  // heard: whatever those earlier messages bring has come by then. Its own event is taken off.
  bool PumpPastMarker(int conn) {
    socket->on("marker", RouteListener("marker"), life.token());  // kept once
    peer.Send(conn, {PomeloPeer::Push("marker", R"({"code":200})")});
    bool heard = peer.Pump([&] { return !events.empty() && events.back().rfind("marker ", 0) == 0; });
    if (heard) events.pop_back();
    return heard;
  }

  // Kept callbacks that write "<name> <route> <error> <data>" (or "<name>") into `events`;
  // one identity per name.
  DataHandler Handler(const std::string& name) {
    return DataHandler::Keyed(&keys_[name], [this, name](const DynValue& e, const DynValue& d, const std::string& r) {
      events.push_back(name + " " + r + " " + Show(e) + " " + Show(d));
    });
  }
  SocketListener RouteListener(const std::string& name) {
    return SocketListener::Keyed(&keys_[name], [this, name](const DynValue& e, const DynValue& d) {
      events.push_back(name + " " + Show(e) + " " + Show(d));
    });
  }
  Done DoneOf(const std::string& name) {
    return Done::Keyed(&keys_[name], [this, name] { events.push_back(name); });
  }

  engine::test::LogCapture log;
  PomeloPeer peer;
  std::vector<std::string> events;
  RecordingModel model{&events};
  RecordingErrors errors;
  Lifetime life;
  GameContext* ctx = nullptr;
  Socket* socket = nullptr;

 private:
  std::map<std::string, int> keys_;
};

}  // namespace betting_b::test
