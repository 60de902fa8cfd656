#pragma once
// A greedy launch against the family-B test server: a game tag of the test's own, its timer on
// the stage, the stand-in host bridge answering "getCode" (or "getConfigs"), texts and the
// frame's pop-up package, the round data and main module installed, and recording modules in
// the places of the feature modules that are not Phase. Every view records what it was asked
// to draw and the frame time of it.
//
//   auto& main = Launch<Fresh<__COUNTER__>>();      // signed in, modules added
//   Pump([&] { return SyncsOf("Hud") == 1; });

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/greedy/Greedy.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/routine/MainThread.h"
#include "engine/ui/Component.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "tests/support/Peers.h"

namespace betting_b::greedy::test {

using betting_b::test::Fresh;
using json = nlohmann::json;
using namespace std::chrono_literals;

struct Drawn {
  std::string module;
  std::string action;
  double time;  // the game timer's frame clock
};

// A feature module's stand-in: its model registers the given routes, its view records.
struct RecordingView final : ModViewBase {
  RecordingView(std::string name, std::vector<Drawn>& drawn, const TimerState& timer)
      : name(std::move(name)), drawn(drawn), timer(timer) {}
  void update(const std::string& action) override { drawn.push_back({name, action, timer.cur_time}); }
  void clear() override { drawn.push_back({name, "clear", timer.cur_time}); }
  std::string name;
  std::vector<Drawn>& drawn;
  const TimerState& timer;
};

struct RecordingModel final : ModModelBase {
  RecordingModel(GameContext& ctx, std::vector<const IServiceDef*> defs, std::vector<std::string>& updates)
      : ModModelBase(ctx), defs(std::move(defs)), updates(updates) {}
  void init() override {
    for (const IServiceDef* def : defs) registerService(*def);
  }
  void update(const DynValue& data, const std::string& service, const DynValue& last) override {
    updates.push_back(service + " " + data.Write() + " " + (last.IsNull() ? "null" : last.Write()));
  }
  std::vector<const IServiceDef*> defs;
  std::vector<std::string>& updates;
};

struct RecordingMod final : ModBase {
  RecordingMod(GameContext& ctx, const std::string& name, std::vector<const IServiceDef*> defs,
               std::vector<Drawn>& drawn, std::vector<std::string>& updates) {
    setModel(std::make_unique<RecordingModel>(ctx, std::move(defs), updates));
    setView(std::make_unique<RecordingView>(name, drawn, ctx.timer()));
  }
};

class GreedyFixture : public betting_b::test::FambUiTest, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    FambUiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServer());
  }
  void TearDown() override {
    if (HasFailure()) Dump(log);
    for (auto& stop : stops) stop();
    engine::World::DestroyAll();
    FambUiTest::TearDown();
  }

  // Installs the greedy game `Game` with recording modules; the HUD's place receives every route.
  template <class Game>
  GameContext& Start() {
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    GameContext& ctx = ContextOf<Game>();
    ctx.locale().init(DynValue::Parse(
        R"({"btn_confirm":"OK","btn_cancel":"Cancel","greedy_old_version":"Update G","carnival_old_version":"Update C","errorcode_011":"No money"})"));
    ctx.uiLayer().init();
    ctx.setErrorReporter(&ctx.errorTable());
    Install<Game>();
    const bool carnival = EditionOf(Game::profile).carnival;
    for (const char* name : EditionOf(Game::profile).modules) {
      if (std::string_view(name) == "Phase") continue;
      std::vector<const IServiceDef*> defs;
      if (std::string_view(name) == "Hud") {
        for (const auto& [key, def] : carnival ? CarnivalServiceDef::ALL : ServiceDef::ALL) defs.push_back(def);
      }
      SetModule<Game>(name, [&ctx, name = std::string(name), defs, this] {
        return std::make_unique<RecordingMod>(ctx, name, defs, drawn, updates);
      });
    }
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    const char* gate = carnival ? "/lu-casino-greedy-gate-1" : "/greedy-gate-1";
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port) + gate));
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port));
    stops.push_back([&ctx] {
      ModuleMainOf<Game>::Ins().clean();
      ctx.socket().reset();
      ctx.loginService().offline();
      ctx.gameCenter().clear();
      ctx.setDataModel(nullptr);
      ctx.setErrorReporter(nullptr);
    });
    return ctx;
  }

  // A main view: a plain component with a hidden "com_loading" child, on the UI root.
  engine::ui::Ptr<engine::ui::Component> MainView() {
    auto view = std::make_shared<engine::ui::Component>();
    auto loading = std::make_shared<engine::ui::Component>();
    loading->SetName("com_loading");
    loading->SetVisible(false);
    view->AddChild(loading);
    root()->AddChild(view);
    return view;
  }

  // The edition's shipped packages in place of the test's, its classes bound, and its "Main"
  // (of the layout `type`) on the UI root.
  template <class Game>
  engine::ui::Ptr<engine::ui::Component> PackageMainView(ScreenType type = ScreenType::HalfScreen) {
    engine::ui::Package::RemoveAll();
    engine::ui::ObjectFactory::Clear();
    const bool carnival = Game::profile.hasScreenType;
    const std::string dir = std::string(TREVIK_SOURCE_DIR) + "/betting_b/greedy/";
    for (GreedyPackage p : {GreedyPackage::Standard, GreedyPackage::Carnival, GreedyPackage::Carnival2}) {
      if ((p != GreedyPackage::Standard) == carnival) engine::ui::Package::AddFromFile(dir + PackageFileOf(p));
    }
    GameHooks& hooks = ContextOf<Game>().hooks();
    if (carnival) {
      hooks.bindLayout(type);
    } else {
      hooks.bindAll();
    }
    auto main = std::dynamic_pointer_cast<engine::ui::Component>(hooks.createMainView(type));
    if (main) root()->AddChild(main);
    return main;
  }

  // Starts the launch and answers the host; true once the login answer has been handled (in
  // the frame that handled it) and the server has reported the login.
  template <class Game>
  bool Launch(const char* version = nullptr, engine::ui::Ptr<engine::ui::Component> mainView = nullptr) {
    ModuleMain& main = ModuleMainOf<Game>::Ins();
    view = mainView ? mainView : MainView();
    const std::size_t logins = Requests(kLogin).size();
    context<Game>().hooks().startMain(view, version ? version : Game::profile.startup.codeVersion);
    if (!AnswerHost(EditionOf(Game::profile).carnival)) return false;
    if (!Pump([&] { return main.status == 2; })) return false;
    // The server's report of the login comes over its own pipe, maybe after its answer; it is
    // waited for without running frames, which would carry the game past its login.
    return Requests(kLogin, logins + 1).size() > logins;
  }
  template <class Game>
  static GameContext& context() { return ContextOf<Game>(); }

  bool AnswerHost(bool carnival) {
    const char* method = carnival ? "getConfigs" : "getCode";
    const std::size_t before = answered[method]++;
    if (!Pump([&] { return HostRequests(method).size() > before; })) return false;
    const auto name = HostRequests(method)[before].first;
    FakeGameCenter_FireNativeProtocolCallback(
        name.c_str(), carnival ? R"({"uid":"u-42","usertoken":"user-token"})" : R"({"code":"host-code"})");
    return true;
  }

  // Frames of 2 ms for `seconds` of game time, with nothing to wait for.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.002) {
      engine::PlayerLoop::RunFrame(0.002);
      Drain();
    }
  }
  // Sends a push (with the result code the server's pushes carry) and runs frames until the
  // module `module` has drawn it.
  void SendPush(const char* game, const std::string& route, json body) {
    body["code"] = 200;
    Command({{"cmd", "push"}, {"game", game}, {"route", route}, {"body", body}});
  }
  bool Push(const char* game, const std::string& route, const json& body, const std::string& module = "Hud") {
    const std::size_t before = Count(module, route);
    SendPush(game, route, body);
    return Pump([&] { return Count(module, route) > before; });
  }
  std::size_t Count(const std::string& module, const std::string& action) const {
    std::size_t n = 0;
    for (const auto& d : drawn) n += d.module == module && d.action == action;
    return n;
  }
  std::vector<std::string> SyncOrder() const {
    std::vector<std::string> out;
    for (const auto& d : drawn)
      if (d.action == "sync") out.push_back(d.module);
    return out;
  }

  static constexpr const char* kLogin = "connector.entryHandler.enter";
  static constexpr const char* kSync = "connector.entryHandler.syncData";

  std::map<std::string, std::size_t> answered;  // host requests answered, by method
  std::vector<Drawn> drawn;
  std::vector<std::string> updates;
  std::vector<std::function<void()>> stops;
  engine::ui::Ptr<engine::ui::Component> view;
  engine::test::LogCapture log;
};

}  // namespace betting_b::greedy::test
