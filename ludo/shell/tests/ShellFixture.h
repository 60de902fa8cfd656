#pragma once
// The shell against the stand-in host libraries, the loopback content server and content
// built by mkcontent: the entry scene document of ludo/assets built as the host's scene would
// be, and test scenes whose "Canvas" carries scripts that record what the manager calls.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/tests/ContentFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/routine/MainThread.h"
#include "engine/core/Prefab.h"
#include "engine/prefs/Prefs.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "ludo/shell/AppFactory.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/Launch.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

// What the scene scripts and apps of the tests were called with, in order.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class ShellFixture : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::Prefs::Load((root / "prefs").string());
    engine::Prefs::DeleteAll();
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    // Host callbacks then reach the wrapper inside the host's call.
    Norbrix::GameCenterBridge::ClearContext();
    FakeHost_Reset();
    cfg::isPlatTrelk = true;
    cfg::PLATFORM_ARGS.clear();
    GameDef::TRELK_LOADING = false;
    GameCenterWrapper::nCallbackID = 0;  // the count goes on for the whole process; each test starts it
    Calls().clear();
  }

  void TearDown() override {
    if (savedServers) NetModel::servers[0] = *savedServers;
    Launch::Release();
    if (GameCenterWrapper::init) GameCenterWrapper::UnInit();
    GameCenterWrapper::onRelease = nullptr;
    GameCenterWrapper::isGameRuning = true;
    BundleManager::delInstance();
    cc::director::removeEvents();
    cc::ShellHooks::rootNode = nullptr;
    cc::ShellHooks::gameRunning = nullptr;
    cc::ShellHooks::appFactory = nullptr;
    cc::ShellHooks::hideLoading = nullptr;
    timer::clear();
    timer::delInstance();
    Logger::_option = {};
    cfg::isPlatTrelk = true;
    cfg::PLATFORM_ARGS.clear();
    GameDef::TRELK_LOADING = false;
    engine::Prefs::DeleteAll();
    ContentFixture::TearDown();
  }

  // The entry scene's launch object, built as the host's scene load builds it.
  Launch* BuildLaunch() {
    std::ifstream in(LUDO_ASSETS "/ludo_scenes/GameLaunch.json");
    auto scene = nlohmann::json::parse(in);
    engine::GameObject* go = engine::BuildInScene(scene["objects"][0], engine::World::ActiveScene());
    return go->GetComponent<Launch>();
  }

  // Content with one scene per case: "Canvas" with the named script (none: no component),
  // or no "Canvas" at all; and a text under the "Ludo" bundle's folder.
  void ServeScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, script] : scenes) {
      list.push_back({{"address", name}, {"file", name + ".json"}, {"type", "scene"}});
      nlohmann::json canvas = {{"name", name == "NoCanvasUI" ? "Board" : "Canvas"}};
      if (!script.empty()) canvas["components"] = {{{"type", "Tessaro.TrevikGame." + script}}};
      engine::test::WriteText(assets / "scenes" / (name + ".json"),
                              nlohmann::json{{"name", name}, {"objects", {canvas}}}.dump());
    }
    nlohmann::json bundles = {
        {{"name", "res"}, {"assets", {{{"address", "Games/Ludo/greeting"}, {"file", "greeting.txt"}}}}}};
    if (!list.empty()) bundles.push_back({{"name", "scenes"}, {"assets", list}});
    nlohmann::json content = {{"id", "demo"}, {"bundles", bundles}};
    engine::test::WriteText(assets / "content.json", content.dump());
    engine::test::WriteText(assets / "res" / "greeting.txt", "hello");
    Build();
    Serve();
    LoadCatalog();
  }

  // Frames without engine time until `done` holds (bounded in real time).
  static bool Pump(const std::function<bool()>& done) { return engine::test::FramesUntil(done, 0.0); }

  // The game socket connected to a loopback game server (tests/peers/ludo_server.js); none,
  // with the failure reported, when the server does not start or the connection does not open.
  std::unique_ptr<trevik::test::EventPeer> ConnectGameServer() {
    auto peer = std::make_unique<trevik::test::EventPeer>("ludo_server.js");
    auto ready = peer->Expect("ready");
    if (!ready) {
      ADD_FAILURE() << "the game server did not start";
      return nullptr;
    }
    NetSocket* net = NetSocket::getInstance();
    NetSocket::lobbySignin = nullptr;
    net->buildConnect("ws://127.0.0.1:" + std::to_string((*ready)["ws"].get<int>()) + "/s", nullptr);
    if (!RunUntil([&] { return net->isOnConnect(); })) {
      ADD_FAILURE() << "the game socket did not connect";
      return nullptr;
    }
    if (!peer->Expect("connection")) {
      ADD_FAILURE() << "the game server saw no connection";
      return nullptr;
    }
    return peer;
  }

  // The stage environment's account and game servers: the loopback Ludo server whose "ready"
  // line is given (the settings return at tear-down).
  void UseLoopbackServers(const nlohmann::json& ready) {
    if (!savedServers) savedServers = NetModel::servers[0];
    NetModel::servers[0].userHttpHost = "127.0.0.1:";
    NetModel::servers[0].userPort = std::to_string(ready["http"].get<int>());
    NetModel::servers[0].userWsHost = "127.0.0.1:";
    NetModel::servers[0].svrPorts = {ready["ws"].get<int>()};
  }
  std::optional<NetModel::Servers> savedServers;

  // The pop-up template of the shipped content, set at once.
  static void UseDialogTemplate() {
    std::ifstream in(LUDO_ASSETS "/common_prefab/Prefab/Dialog.prefab.json");
    engine::GameObject* prefab = engine::Instantiate(nlohmann::json::parse(in), nullptr);
    prefab->SetActive(false);
    Dialog::init(prefab);
  }

  // The host calls, each under the callback name the game gave it.
  static std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& a : fakehost::ArgumentsOf("NativeProtocol")) out.push_back(fakehost::WithOwnName(a));
    return out;
  }
  // The host answers the latest request the game named `name`, under the name the host got.
  static void Answer(const std::string& name, const char* text) {
    FakeGameCenter_FireNativeProtocolCallback(fakehost::WireNameOf(name).c_str(), text);
  }
  // The log lines that hold the fragment, in order.
  std::vector<std::string> Lines(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& l : log.lines) {
      if (l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    }
    return out;
  }
  // Each fragment appears in a line after the line of the one before it.
  void ExpectInOrder(const std::vector<std::string>& fragments) const {
    size_t at = 0;
    for (const auto& f : fragments) {
      while (at < log.lines.size() && log.lines[at].text.find(f) == std::string::npos) ++at;
      ASSERT_LT(at, log.lines.size()) << "missing, or out of order: " << f;
      ++at;
    }
  }
};

}  // namespace Tessaro::TrevikGame::test
