#pragma once
// A phoenix launch against the family-B test server: a game tag of the test's own, its timer
// and HTTP client on the stage, the error texts, the package "Phoenix" of the binding table,
// the stand-in host bridge, and the environment pointing at the server's phoenix API.
//
//   using G = Fresh<__COUNTER__, PhoenixGame>;
//   Start<G>();
//   UserModelOf<G>::Ins().sync();
//   Pump([&] { return Http("sync").size() == 1; });

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/phoenix/Phoenix.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/ui/TestSupport.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/support/Peers.h"

namespace betting_b::phoenix::test {

using betting_b::test::Fresh;
using json = nlohmann::json;
using namespace std::chrono_literals;

class PhoenixTest : public betting_b::test::FambUiTest, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    FambUiTest::SetUp();
    engine::ui::Package::Remove("Phoenix");
    engine::ui::Package::Add(BuildPhoenixPackage());
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    Norbrix::GameCenterBridge::ClearContext();
    FakeHost_Reset();
  }
  void StartServer(const std::vector<std::string>& args = {}) {
    server = std::make_unique<trevik::test::PeerProcess>("famb_server.js", args);
    auto listening = server->Next(engine::test::kEventDeadline);
    ASSERT_TRUE(listening && listening->contains("port")) << "famb_server.js did not start";
    port = listening->at("port").get<int>();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
      for (const auto& e : events) std::fprintf(stderr, "server: %s\n", e.dump().c_str());
    }
    for (auto& stop : stops) stop();
    engine::World::DestroyAll();
    engine::NetThread::SetSettings({});
    FambUiTest::TearDown();
  }

  // Installs the game `Game` with its timer and HTTP client, the API at `base` (by default
  // the test server's over plain HTTP).
  template <class Game>
  GameContext& Start(std::string base = {}) {
    if (!server) StartServer();
    auto holder = engine::GameObject::Create("phoenix");
    holder->AddComponent<Timer<Game>>();
    holder->AddComponent<HttpManagerFor<Game>>();
    GameContext& ctx = Started<Game>();
    DynValue texts = DynValue::Object();
    for (const char* key : {"phoenix_refresh_game", "errorcode_001", "errorcode_002", "errorcode_003", "errorcode_007",
                            "errorcode_010", "errorcode_011", "errorcode_012", "btn_confirm", "btn_cancel"})
      texts.Set(key, DynValue(std::string("T:") + key));
    ctx.locale().init(texts);
    ctx.errorTable().initActionMap();
    Install<Game>();
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    if (base.empty()) base = "http://127.0.0.1:" + std::to_string(port) + "/lu_silver_phoenix_api/";
    game.ENV.Set("BASE_URL", DynValue(base));
    stops.push_back([&ctx] {
      ctx.gameCenter().clear();
      ctx.setErrorReporter(nullptr);
    });
    return ctx;
  }

  // Scripts the server's next answer of `path` ({"reply": ...}) and waits until it is in place.
  void Script(const std::string& path, json reply) {
    std::size_t before = 0;
    for (const auto& e : events) before += e.value("ev", "") == "scripted";
    reply["cmd"] = "phoenix";
    reply["path"] = path;
    Command(reply);
    ASSERT_TRUE(Pump([&] {
      std::size_t n = 0;
      for (const auto& e : events) n += e.value("ev", "") == "scripted";
      return n > before;
    }));
  }
  // The requests of the phoenix API the server saw on `path`. With `atLeast`, first waits (without
  // running frames) for the server's report of that many: its report and its answer travel
  // apart, so the answer can be in before the report.
  std::vector<json> Http(const std::string& path, std::size_t atLeast = 0) {
    const auto seen = [&] {
      std::vector<json> out;
      for (const auto& e : events)
        if (e.value("ev", "") == "http" && e.value("path", "") == path) out.push_back(e);
      return out;
    };
    if (atLeast > 0) (void)AwaitEvents([&] { return seen().size() >= atLeast; });
    return seen();
  }
  static std::string Header(const json& request, const std::string& name) {
    for (const auto& h : request.at("headers"))
      if (h.at(0).get<std::string>() == name) return h.at(1).get<std::string>();
    return "<none>";
  }
  static bool HasHeader(const json& request, const std::string& lowerName) {
    for (const auto& h : request.at("headers")) {
      std::string n = h.at(0).get<std::string>();
      for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (n == lowerName) return true;
    }
    return false;
  }
  // The open dialogs' messages.
  template <class Game>
  std::vector<std::string> Dialogs() const {
    std::vector<std::string> out;
    for (const auto& p : ContextOf<Game>().uiLayer().popupLayer()->popups()) {
      auto* dialog = dynamic_cast<NotificationPopup*>(p.get());
      if (dialog) out.push_back(dialog->view()->template GetChild<engine::ui::TextField>("n3")->text());
    }
    return out;
  }
  template <class Game>
  bool ConfirmDialog() {
    const auto& open = ContextOf<Game>().uiLayer().popupLayer()->popups();
    if (open.empty()) return false;
    auto* dialog = dynamic_cast<NotificationPopup*>(open.front().get());
    return dialog && engine::test::Tap(dialog->confirmButton());
  }
  // Frames of `step` seconds for `seconds` of game time.
  void Run(double seconds, double step = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += step) {
      engine::PlayerLoop::RunFrame(step);
      Drain();
    }
  }
  // Answers the host's `n`-th request of `method` with `answer`.
  bool AnswerHost(const std::string& method, std::size_t n, const std::string& answer) {
    if (!Pump([&] { return HostRequests(method).size() > n; })) return false;
    FakeGameCenter_FireNativeProtocolCallback(HostRequests(method)[n].first.c_str(), answer.c_str());
    return true;
  }
  std::size_t LogCount(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& line : log.lines) n += line.text.find(part) != std::string::npos;
    return n;
  }

  std::vector<std::function<void()>> stops;
};

}  // namespace betting_b::phoenix::test
