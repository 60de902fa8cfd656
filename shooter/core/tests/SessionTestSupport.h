#pragma once
// The session tests' surroundings: the player-data fixture, the loopback main server of
// tests/peers (shooter_main_server.js with the message schema, echo off), a main client on
// its own object, recording stand-ins for the windows and the battle's scene manager, and
// protoc to read what the server received.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/ValueRoutine.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/core/tests/DataTestSupport.h"

namespace XGame::testing {

using json = nlohmann::json;

// Awaits `r` (kept by the caller, so that its result can be read afterwards).
template <class T>
engine::Routine Await(engine::ValueRoutine<T>& r) {
  co_await r;
}

// The hex body of a plaintext of hex `plain`, decoded by protoc as Msg.<type>.
inline std::string ProtocDecode(const std::string& type, const std::string& plainHex) {
  const Bytes body = FromHex(plainHex.substr(4));
  return trevik::test::RunTool({TREVIK_PROTOC, "--decode=Msg." + type, "-I", TREVIK_MESSAGES_DIR, "msg.proto"},
                               std::string(body.begin(), body.end()));
}
inline std::string ProtocDecode(const std::string& type, const Bytes& plain) { return ProtocDecode(type, Hex(plain)); }

// The frame types, in order.
inline std::vector<std::string> TypesOf(const std::vector<json>& frames) {
  std::vector<std::string> names;
  for (const json& f : frames) names.push_back(f["type"]);
  return names;
}

class SessionTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    CoreHooks::showDisconnectWindow = [this] { ++windows; };
    CoreHooks::updateSceneSetting = [this](const std::string& name, std::int64_t version, const std::string& datas) {
      settings.push_back(name + "|" + std::to_string(version) + "|" + datas);
    };
    clientObject = engine::GameObject::Create("MainClient");
    client = clientObject->AddComponent<MainClient>();
    client->QuickReconnect = [this] { ++quickReconnects; };
    engine::test::RunFrames(1, 0.0);
  }
  void TearDown() override {
    engine::World::DestroyAll();
    engine::Scheduler::DestroyAllFrames();  // requests a test left waiting
    XSdkMgr::EndSession();                  // what the test's confirmations noted
    server.reset();
    CoreHooks::showDisconnectWindow = nullptr;
    CoreHooks::updateSceneSetting = nullptr;
    GameConfig::MainHost.clear();
    GameConfig::GateHost.clear();
    DataTest::TearDown();
  }

  // Starts the loopback main server and points the client's settings at it.
  // With `gate` the server also plays the gate, at GameConfig::GateHost:GatePort.
  void StartServer(bool gate = false) {
    std::vector<std::string> args{"--key", kTestKeyHex, "--schema", TREVIK_MESSAGES_DIR, "--no-echo"};
    if (gate) args.push_back("--gate");
    server = std::make_unique<trevik::test::EventPeer>("shooter_main_server.js", args);
    if (gate) {
      const auto gateListening = server->Expect("gate-listening");
      ASSERT_TRUE(gateListening);
      GameConfig::GateHost = "127.0.0.1";
      GameConfig::GatePort = gateListening->value("port", 0);
    }
    const auto listening = server->Expect("listening");
    ASSERT_TRUE(listening);
    GameConfig::MainHost = "127.0.0.1";
    GameConfig::MainPort = mainPort = listening->value("port", 0);
  }
  // The gate (a server started with it) names the loopback main server.
  void GateGivesMainServer() {
    ASSERT_TRUE(server->Do({{"cmd", "gate"},
                            {"question", "app_host:"},
                            {"prefix", true},
                            {"text", "127.0.0.1:" + std::to_string(mainPort)}}));
  }
  // Every request of the full reconnect is answered; the player's record is `player`
  // (Msg.Player fields).
  void ScriptFullReconnect(const json& player = {{"ID", 5}}) {
    Script("TableR", "TableA");
    Script("LoginR", "LoginA");
    Script("PlayerInfoR", "PlayerInfoA", {{"info", player}});
    Script("AllLeadersR", "AllLeadersA");
    Script("AllMembersR", "AllMembersA");
    Script("AllSkinR", "AllSkinA");
    Script("AllEquipmentR", "AllEquipmentA");
    Script("AllWorkingInfosR", "AllWorkingInfosA");
  }
  // From now on the server answers each `request` with Msg.<type> of `fields` (an empty
  // type removes the answer).
  void Script(const std::string& request, const std::string& type, const json& fields = json::object()) {
    ASSERT_TRUE(server->Do({{"cmd", "answer"}, {"request", request}, {"type", type}, {"fields", fields}}));
  }

  // Starts the server when needed and connects the client.
  void Connect() {
    if (!server) StartServer();
    const auto attempt = engine::StartRoutine(client->IConnect());
    ASSERT_TRUE(Pump([&] { return attempt.IsFinished() && client->Connected(); }));
    ASSERT_TRUE(server->Expect("connection"));
  }

  // Runs frames of no time, each before `done` is asked, until it holds (the link's threads
  // take real time); false after the tests' event deadline, or `limit` for a wait that
  // takes in more than one event.
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return engine::test::WaitUntil(
        [&] {
          engine::test::RunFrames(1, 0.0);
          return done();
        },
        {}, limit);
  }

  // A message pushed by the server, and pumped until the client has taken it in.
  void Push(const std::string& type, const json& fields = json::object()) {
    ASSERT_TRUE(server->Do({{"cmd", "push"}, {"type", type}, {"fields", fields}}));
    now += std::chrono::milliseconds(1);
    ASSERT_TRUE(Pump([this] { return client->lrt == now; }));
  }
  void PushRaw(const std::string& plainHex) {
    ASSERT_TRUE(server->Do({{"cmd", "send"}, {"plains", {plainHex}}}));
    now += std::chrono::milliseconds(1);
    ASSERT_TRUE(Pump([this] { return client->lrt == now; }));
  }

  // The frames the server got, up to and including the first of type `last`, heartbeats
  // left out; `beats` counts those.
  std::vector<json> FramesUntil(const std::string& last, int* beats = nullptr) {
    std::vector<json> frames;
    for (;;) {
      const auto frame = server->Expect("frame");
      if (!frame) {
        ADD_FAILURE() << "no frame " << last;
        return frames;
      }
      if ((*frame)["type"] == "TheBeat") {
        if (beats) ++*beats;
        continue;
      }
      frames.push_back(*frame);
      if ((*frame)["type"] == "The" + last) return frames;
    }
  }

  void SetScene(const std::string& name) { engine::World::SetActiveScene(engine::World::CreateScene(name)); }

  std::unique_ptr<trevik::test::EventPeer> server;
  // The loopback main server's port.
  int mainPort = 0;
  engine::GameObject* clientObject = nullptr;
  MainClient* client = nullptr;
  int windows = 0;
  int quickReconnects = 0;
  std::vector<std::string> settings;
};

}  // namespace XGame::testing
