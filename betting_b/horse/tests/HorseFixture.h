#pragma once
// The horse race launched against the family-B test server with its real modules: the shipped
// package "wheel" bound and its "UI_horse" as the main view, the sample sprite sheets of the
// race (assets/swf), the stand-in host bridge answering "getCode", the sprite-sheet ticker and
// the game timer on the stage, and a UTC clock that only the test moves. The login answer
// carries the test clock as "serverTime", so the server clock is the test clock; sounds are
// recorded instead of played.
//
//   ASSERT_TRUE(Launch<Fresh<__COUNTER__, HorseGame>>());
//   Command({{"cmd", "race"}, {"startTime", clock}});   // the race, pushed
//   Frames(2.0);                                          // two seconds of game time

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/tests/FambServerPeer.h"
#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/common/tests/PopupFixture.h"
#include "betting_b/horse/Horse.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetThread.h"
#include "engine/ui/Package.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b::horse::test {

using betting_b::test::Fresh;
using json = nlohmann::json;

inline Value ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return Value::parse(text.str(), nullptr, false);
}

// The sample sheets of the race, made once each on `ticks`; a name without files gives null.
class SampleSheets {
 public:
  explicit SampleSheets(SwfTicks& ticks) : ticks_(ticks) {}
  std::shared_ptr<Swf> get(const std::string& name, int fps) {
    if (auto it = sheets_.find(name); it != sheets_.end()) return it->second;
    const std::string base = std::string(TREVIK_SOURCE_DIR) + "/betting_b/horse/assets/swf/" + name + "/" + name;
    const Value data = ReadJson(base + "_swf.json"), table = ReadJson(base + "_json.json");
    if (!data.is_object()) return sheets_[name] = nullptr;
    return sheets_[name] = Swf::Create(data, table, std::make_shared<SwfAssetManager>(), ticks_, fps);
  }

 private:
  SwfTicks& ticks_;
  std::map<std::string, std::shared_ptr<Swf>> sheets_;
};

class HorseFixture : public betting_b::test::FambUiTest, protected betting_b::test::FambServerPeer {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }

  void SetUp() override {
    FambUiTest::SetUp();
    if (!liveClock)
      engine::Time::SetUtcClock([this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(clock)); });
    ASSERT_NO_FATAL_FAILURE(StartServer());
  }
  void TearDown() override {
    if (HasFailure()) Dump(log);
    if (stop) stop();
    engine::World::DestroyAll();
    engine::Time::SetUtcClock({});
    FambUiTest::TearDown();
  }

  // The texts the race's modules show.
  static constexpr const char* kTexts = R"({"btn_confirm":"OK","btn_cancel":"Cancel","quest_complete":"Done!",
      "horse_round_win":"Winner","horse_name_002":"Thunder","horse_name_003":"Comet","horse_early_win":"You won %c early",
      "server_shut":"Closing","horse_result_icon":"Results","bet_odds":"x%c"})";

  // Installs and signs in the race `Game`; `before` runs before the main module starts. True
  // once every module has drawn its first sync (the HUD draws the login answer, then the sync).
  template <class Game>
  bool Launch(std::function<void(GameContext&)> before = {}) {
    engine::GameObject::Create("timer")->AddComponent<Timer<Game>>();
    engine::GameObject::Create("ticker")->AddComponent<Ticker<Game>>();
    GameContext& ctx = ContextOf<Game>();
    context_ = &ctx;
    ctx.locale().init(DynValue::Parse(kTexts));
    ctx.uiLayer().init();
    ctx.setErrorReporter(&ctx.errorTable());
    Install<Game>();
    sheets = std::make_unique<SampleSheets>(Ticker<Game>::ticks());
    race = std::make_unique<RaceParts>(PartsOf<Game>().race);
    race->getSwf = [this](const std::string& name, int fps) { return noSheets ? nullptr : sheets->get(name, fps); };
    race->playSound = [this](const std::string& name) { sounds.push_back(name); };
    SetModule<Game>("HorseField", [this] { return std::make_unique<HorseField>(*race); });
    QEGame& game = ctx.qeGame();
    game.env = "alpha";
    game.roomId = "room-7";
    game.ENV = DynValue::Object();
    game.ENV.Set("BASE_URL", DynValue("//127.0.0.1:" + std::to_string(port) + "/horse-race-silver-coin-gate-2"));
    ctx.loginService().servers = ServerSettings::FromOrigin("http://127.0.0.1:" + std::to_string(port));
    stop = [&ctx] {
      ModuleMainOf<Game>::Ins().clean();
      ctx.socket().reset();
      ctx.loginService().offline();
      ctx.gameCenter().clear();
      ctx.setDataModel(nullptr);
      ctx.setErrorReporter(nullptr);
      HorseEventOf<Game>::Ins().removeAll();
    };
    engine::ui::Package::RemoveAll();
    engine::ui::ObjectFactory::Clear();
    engine::ui::Package::AddFromFile(std::string(TREVIK_SOURCE_DIR) + "/betting_b/horse/" + kWheelPackageFile);
    GameHooks& hooks = ctx.hooks();
    hooks.bindAll();
    view = std::dynamic_pointer_cast<engine::ui::Component>(hooks.createMainView(ScreenType::HalfScreen));
    if (!view) return false;
    root()->AddChild(view);
    if (!liveClock && !RoomMembers("H", {{"serverTime", clock}})) return false;
    if (before) before(ctx);
    hooks.startMain(view, Game::profile.startup.codeVersion);
    if (!Pump([&] { return !HostRequests("getCode").empty(); })) return false;
    FakeGameCenter_FireNativeProtocolCallback(HostRequests("getCode")[0].first.c_str(), R"({"code":"host-code"})");
    if (!Pump([&] { return ModuleMainOf<Game>::Ins().status == 2 && log.CountContaining("leftIcons") >= 2; })) return false;
    // From here the server clock runs with the test clock.
    if (!RoomMembers("H", {{"serverTime", nullptr}})) return false;
    return true;
  }

  // Frames of `frame` seconds for `seconds` of game time; the test clock moves with them.
  void Frames(double seconds, double frame = 0.016) {
    for (double t = 0; t < seconds - 1e-9; t += frame) {
      clock += static_cast<std::int64_t>(std::lround(frame * 1000));
      engine::PlayerLoop::RunFrame(frame);
      Drain();
    }
  }
  GameContext& ctx() const { return *context_; }
  template <class T = engine::ui::Node>
  T* Field(std::initializer_list<std::string_view> path) const {
    return FieldPath<T>(view.get(), path);
  }

  std::int64_t clock = 1'800'000'000'000;  // the test's UTC clock, ms
  bool liveClock = false;                  // set in the constructor: the system clock instead
  std::vector<std::string> sounds;
  bool noSheets = false;  // every sheet missing
  std::unique_ptr<SampleSheets> sheets;
  std::unique_ptr<RaceParts> race;
  std::function<void()> stop;
  engine::ui::Ptr<engine::ui::Component> view;
  GameContext* context_ = nullptr;
};

}  // namespace betting_b::horse::test
