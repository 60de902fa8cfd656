// The demo stage played through the module API, as the host app runs it: the demo content
// (tools/hostsim/demo/games/shooter) built by mkcontent and served on loopback, the stand-in
// host bridges, the host loading the entry scene, the screens' battle HUD over it, touches
// steering the squad, and frames of 0.033 s with a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "engine/core/Time.h"

namespace XGame::testing {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 0.033;

class StageModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::test::FreshFolder("shooter-stage");
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(std::string(TREVIK_DEMO_STAGE) + " " + (root / "site/games/shooter").string(),
                                         &output),
              0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
    connections.push_back(GameMgr::OnAllEnemiesDie.Connect([this] { events.push_back("all enemies die"); }));
    connections.push_back(GameMgr::OnSpecialDraw.Connect([this] { events.push_back("special draw"); }));
    connections.push_back(GameMgr::OnWaveChange.Connect([this] { events.push_back("wave"); }));
    connections.push_back(PVPMgr::OnEnemyDie.Connect([this](Enemy*, const glm::vec3&) { ++kills; }));
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : log.lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
    }
    connections.clear();
    trevik_quit();
    content.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Frames of 0.033 s until `done`, at most `limit` frames of the battle's game time; the
  // frames it took, or -1.
  int Frames(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      trevik_frame(kFrame);
    }
    return done() ? limit : -1;
  }
  // Frames of 0.033 s until `done`, while content loads from the loopback server (real time).
  static bool Loaded(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [] { trevik_frame(kFrame); });
  }

  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
  engine::test::LogCapture log;
  std::vector<engine::Connection> connections;
  std::vector<std::string> events;
  int kills = 0;
};

TEST_F(StageModuleTest, TheSquadIsSteeredThroughTwoWavesToTheClearedStagesPortal) {
  FakeSceneBridge_FireLoadGameScene("shooter", (content->Url() + "/games/shooter/catalog.json").c_str(),
                                    "Assets/Scenes/shooter_entry.trevik");
  ASSERT_TRUE(Loaded([] { return PVPMgr::Ins() && PVPMgr::Ins()->Leader; }));
  PVPMgr* pvp = PVPMgr::Ins();
  ASSERT_NE(GameMgr::Ins(), nullptr);
  EXPECT_EQ(GameMgr::Ins()->gameType, GameType::TiaoZhan_ShiJian);
  EXPECT_EQ(GameMgr::Ins()->MaxWave, 2);
  ASSERT_NE(GamePlayUIMgr::Instance()->mJc, nullptr);  // the screens' HUD, with the streamer's joystick
  EXPECT_EQ(pvp->Leader->NowRoles.size(), 2u);

  // A drag up the screen walks the squad forward; the end stops it.
  const glm::vec3 start = pvp->Leader->transform().position();
  const float w = static_cast<float>(engine::Settings::screen().width);
  const float h = static_cast<float>(engine::Settings::screen().height);
  trevik_touch(TREVIK_TOUCH_BEGIN, w / 2, h * 0.8f);
  trevik_frame(kFrame);
  for (int i = 1; i <= 10; ++i) {
    trevik_touch(TREVIK_TOUCH_MOVE, w / 2, h * 0.8f - 10.0f * i);
    trevik_frame(kFrame);
  }
  Frames([] { return false; }, 15);
  trevik_touch(TREVIK_TOUCH_END, w / 2, h * 0.8f - 100.0f);
  trevik_frame(kFrame);
  const glm::vec3 steered = pvp->Leader->transform().position();
  EXPECT_GT(steered.z, start.z + 0.5f);
  trevik_frame(kFrame);
  EXPECT_EQ(pvp->Leader->transform().position(), steered);

  // Wave 1 comes 5 s after the start; its monsters set off on their patrols.
  ASSERT_GE(Frames([&] { return !pvp->Enemys.empty(); }, 200), 0);
  EXPECT_EQ(GameMgr::Ins()->CurrentWave(), 1);
  std::map<Enemy*, glm::vec3> was;
  for (const auto& e : pvp->Enemys) was[e.get()] = e->transform().position();
  trevik_frame(kFrame);
  trevik_frame(kFrame);
  int walked = 0;
  for (const auto& e : pvp->Enemys) {
    if (was.count(e.get()) && e->transform().position() != was[e.get()]) ++walked;
  }
  EXPECT_EQ(walked, static_cast<int>(pvp->Enemys.size()));

  // The chicks shoot both waves down; the cleared stage makes the captain invincible, tells
  // the HUD once and asks for the portal.
  ASSERT_GE(Frames([this] { return log.Contains("无敌了"); }, 6000), 0);
  EXPECT_EQ(GameMgr::Ins()->CurrentWave(), 2);
  Frames([] { return false; }, 30);
  // The screens' HUD drew the special event and let the chain go on (with seed 5 the draw
  // misses; a hit would hold the battle at the event window).
  for (const auto& [name, window] : WindowMgr::Instance().mWindows) EXPECT_FALSE(window->isShowing()) << name;
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_FLOAT_EQ(GamePlayUIMgr::Instance()->CurSpecialEventRate(), 0.25f);
  EXPECT_EQ(std::count(events.begin(), events.end(), "all enemies die"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "special draw"), 1);
  EXPECT_EQ(log.CountContaining("无敌了"), 1u);
  EXPECT_TRUE(pvp->Enemys.empty());
  EXPECT_EQ(kills, 6);  // three monsters a wave
  // The squad's only weapons: the two chicks' projectiles.
  EXPECT_TRUE(log.Contains("load bullet Bullets/Role/1-1-0"));
  EXPECT_TRUE(log.Contains("load bullet Bullets/Role/2-1-0"));
  EXPECT_EQ(Transporter::Requests(), 1);
}

}  // namespace
}  // namespace XGame::testing
