// The live room's launcher against the stand-in host bridge library, with the world, game
// model and screens as recording stand-ins and no content catalog (nothing loads from it);
// the text-field and texture helpers the live-room screens share.

#include "shooter/live/XGameLauncher.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Root.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Widgets.h"
#include "engine/content/tests/ContentFixture.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/room/XRoomCmds.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XRoomWait.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/XVersion.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;

// Fixture for starting the launcher the way the entry scene does. The world and room hooks decide
// which path it takes (first start, relaunch, test room, release), and the captured log and
// counters show how far its sequence got.
class LauncherTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    // No world yet makes the launch a first start; the relaunch test sets this to true.
    hooks.world.hasWorld = false;
    hooks.room.ready = true;  // as a previous start left it
    // The UI framework's packages, as it would ship them.
    CoreHooks::addUiPackage = [this](const std::string& path, const std::string& prefix) {
      packages.push_back(path + ":" + prefix);
      return true;
    };
  }
  void TearDown() override {
    // The hook is static and its lambda captures this fixture, so leaving it set would let a later
    // test write into a destroyed object.
    CoreHooks::addUiPackage = nullptr;
    LiveSessionTest::TearDown();
  }
  // The entry scene: the world object and the launcher beside it.
  XGameLauncher* Launch() {
    world = engine::GameObject::Create("World");
    // The launcher's wake-up runs inside AddComponent, before m_world is set below; the tests see
    // its effects right after Launch() without running a frame. Only steps in later frames can
    // rely on m_world.
    auto* launcher = engine::GameObject::Create("Launcher")->AddComponent<XGameLauncher>();
    launcher->m_world = world;
    return launcher;
  }
  // The lines holding each fragment appear in this order.
  void ExpectInOrder(const std::vector<std::string>& fragments) const {
    // One cursor moves forward through the log. Other lines may lie between the matches, but a
    // matched line is used up, so two fragments cannot be satisfied by the same line.
    std::size_t at = 0;
    for (const auto& f : fragments) {
      while (at < log.lines.size() && log.lines[at].text.find(f) == std::string::npos) ++at;
      ASSERT_LT(at, log.lines.size()) << "missing, or out of order: " << f;
      ++at;
    }
  }
  // Counts lines, not occurrences: a line holding the fragment twice adds 1.
  int Count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : log.lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Calls(const std::string& method) {
    // Sent() hands out its messages once, so a call found here is gone for the next check, along
    // with the others that were waiting. The bar after the name keeps a method from matching a
    // longer one that starts the same way.
    for (const auto& c : Sent()) {
      if (c.starts_with(method + "|")) return true;
    }
    return false;
  }

  engine::GameObject* world = nullptr;
  std::vector<std::string> packages;
};

// Walks through a whole first start: packages, version, managers, mask, the wait for the host, and
// then the connection.
TEST_F(LauncherTest, TheFirstStartAddsTheManagersAndConnectsOnceReady) {
  // A recognisable value, to tell a version left alone from one that was overwritten or cleared.
  XVersion::resVersion = "stale";
  Launch();
  EXPECT_TRUE(GameCenterWrapper::m_callbackMap().contains("onSendGameBarrageResponse"));
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.masks == 1; }));
  EXPECT_TRUE(Calls("getGameConfigs"));
  // SetUp left this at true. The launcher has to reset it, or a leftover from an earlier start
  // would let it connect before the host has answered.
  EXPECT_FALSE(hooks.room.ready);
  ASSERT_EQ(hooks.world.added, (std::vector<engine::GameObject*>{world}));
  EXPECT_NE(world->GetComponent<XNetSocketMgr>(), nullptr);
  EXPECT_NE(world->GetComponent<MockMgr>(), nullptr);
  // A missing "ResVersion" is logged and leaves the version empty.
  EXPECT_EQ(XVersion::resVersion, "stale");
  EXPECT_TRUE(log.Contains("ResVersion is missing"));
  EXPECT_EQ(packages, (std::vector<std::string>{"UI/Common:Common", "UI/Menu:Menu", "UI/Main:Main",
                                                "UI/ChooseRole:ChooseRole"}));
  // Checks the order of the steps, which the separate checks above cannot show.
  ExpectInOrder({"[Korvant] ScriptVersion 20220802221155", "game launcher  load package--------",
                 "[Korvant] ResVersion stale", "add mgr --------"});

  engine::test::RunFrames(5);
  EXPECT_EQ(hooks.world.connects, 0);  // waits for the host chain
  hooks.room.ready = true;
  ASSERT_TRUE(FramesUntil([&] { return hooks.world.connects == 1; }));
  EXPECT_TRUE(log.Contains("Game is Ready"));
  EXPECT_EQ(Count("[Korvant] world destroy."), 0);
}

// Two launches in one test: environment 0 goes to the test room without connecting, and
// environment 1 with a world that does not come returns to the launcher screen.
TEST_F(LauncherTest, AfterReadyTheTestEnvironmentOpensTheTestRoomAndAMissingWorldGoesBack) {
  hooks.room.env = 0;
  Launch();
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.masks == 1; }));
  hooks.room.ready = true;
  // There is no catalog in this fixture, so the scene cannot open; its name in the log is the
  // evidence.
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("Scenes/test_room"); }));
  EXPECT_EQ(hooks.world.connects, 0);

  engine::World::DestroyAll();
  // Lets the destruction finish before the next launcher is created.
  engine::test::RunFrames(1);
  // Back to a first start, since a world still in place would turn the second launch into a
  // relaunch.
  hooks.world.hasWorld = false;
  hooks.world.worldComes = false;
  hooks.room.env = 1;
  hooks.room.ready = false;
  Launch();
  // The ready flag may only be set after this point. The launcher clears it during its start, so a
  // value set earlier would be lost and the wait would not end.
  ASSERT_TRUE(FramesUntil([&] { return Calls("getGameConfigs"); }));
  hooks.room.ready = true;
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.backToLauncher == 1; }));
  EXPECT_TRUE(log.Contains("the worldMgr.Ins = null"));
  EXPECT_EQ(hooks.world.connects, 0);
}

// The release event marks the launcher and releases the world at once, while the running sequence
// notices it in a later frame and ends there.
TEST_F(LauncherTest, AReleaseDuringTheHostChainStopsTheSequenceAtOnce) {
  XGameLauncher* launcher = Launch();
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.masks == 1; }));
  // The first call returns the event, the second pair of brackets raises it.
  Norbrix::GameCenterBridge::OnGameReleaseEvent()();
  EXPECT_TRUE(launcher->WorldDestory);
  EXPECT_EQ(hooks.world.releases, 1);
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("[Korvant] world destroy."); }));
  // The very condition the sequence was waiting for now comes true, and it must not wake up again.
  hooks.room.ready = true;
  engine::test::RunFrames(5);
  EXPECT_EQ(hooks.world.connects, 0);
  EXPECT_FALSE(log.Contains("Game is Ready"));
  EXPECT_EQ(Count("[Korvant] world destroy."), 1);
}

TEST_F(LauncherTest, AReleaseBeforeAnyWorldDestroysOnlyTheLauncher) {
  // Keeps the object instead of the launcher, because the component is destroyed below and a
  // pointer to it would dangle.
  engine::GameObject* object = Launch()->gameObject();
  // No frame has run since the launch, so no managers have been added and there is no world to
  // release.
  GameCenterWrapper::UnInit();
  engine::test::RunFrames(2);
  EXPECT_EQ(hooks.world.releases, 0);
  EXPECT_EQ(object->GetComponent<XGameLauncher>(), nullptr);
  EXPECT_TRUE(hooks.world.added.empty());
}

TEST_F(LauncherTest, WithTheCannedSdkTheSequenceStopsWithManagersAndMaskInPlace) {
  // The application identifier selects the canned SDK, so it has to be set before the launch.
  engine::Settings::application().identifier = "com.example.korvant3d";
  Launch();
  // The same log line as after a release, but here the mask and the managers stay.
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("[Korvant] world destroy."); }));
  EXPECT_EQ(hooks.ui.masks, 1);
  EXPECT_NE(world->GetComponent<XNetSocketMgr>(), nullptr);
  EXPECT_NE(world->GetComponent<MockMgr>(), nullptr);
  EXPECT_TRUE(hooks.room.ready);  // never cleared: the host is not asked
  EXPECT_FALSE(Calls("getGameConfigs"));
}

// An existing world makes this a relaunch: the old world, the UI children and the roles are
// cleared away during Launch() itself, and the managers follow in later frames.
TEST_F(LauncherTest, ARelaunchDestroysTheOldWorldAndSkipsThePackages) {
  hooks.world.hasWorld = true;
  // Stands for a screen left over from the previous run; it is hidden, not removed.
  auto label = std::make_shared<engine::ui::TextField>();
  engine::ui::Root::Instance()->AddChild(label);
  GameData::AddRole(1, 1);
  XGameLauncher* launcher = Launch();
  EXPECT_FALSE(launcher->isFirst);
  EXPECT_EQ(hooks.world.destroyed, 1);
  EXPECT_FALSE(label->visible());
  EXPECT_TRUE(GameData::Roles().empty());
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("add mgr --------"); }));
  EXPECT_FALSE(log.Contains("load package"));
  EXPECT_TRUE(packages.empty());
  engine::World::Destroy(launcher->gameObject());
  // Destruction takes effect with the next frame, and the mask count drops only then.
  engine::test::RunFrames(1);
  EXPECT_EQ(hooks.ui.masks, 0);  // the mask goes with the launcher
}

// A content catalog served on loopback with the resource version and the room's scenes.
class LauncherContentTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    root = engine::test::FreshFolder("live-content");
    // The content system is global, so it is shut down and its settings are replaced before this
    // test's catalog is loaded.
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    // A cache inside the fresh folder, so the content has to come from the server and not from an
    // earlier run.
    engine::ContentSystem::settings().cacheFolder = root / "cache";
    const auto assets = root / "assets";
    nlohmann::json scenes = nlohmann::json::array();
    for (const char* name : {"test_room", "room", "boot_up"}) {
      // Built with the same function as the game's addresses, so that the launcher's own lookups
      // find these entries.
      scenes.push_back({{"address", XResources::Address(XResources::Kind::Scene, std::string("Scenes/") + name)},
                        {"file", std::string(name) + ".json"},
                        {"type", "scene"}});
      engine::test::WriteText(assets / "scenes" / (std::string(name) + ".json"),
                              nlohmann::json{{"name", name}, {"objects", {{{"name", "Floor"}}}}}.dump());
    }
    // File names are relative to a folder named after the bundle: "ResVersion.txt" in bundle "res"
    // is assets/res/ResVersion.txt.
    const nlohmann::json content = {
        {"id", "korvant"},
        {"bundles",
         {{{"name", "res"},
           {"assets", {{{"address", XResources::Address(XResources::Kind::Text, "ResVersion")}, {"file", "ResVersion.txt"}}}}},
          {{"name", "scenes"}, {"assets", scenes}}}}};
    engine::test::WriteText(assets / "content.json", content.dump());
    engine::test::WriteText(assets / "res" / "ResVersion.txt", "7.1");
    std::string output;
    // Turns the asset folder into the site folder that is served below; the tool's output is shown
    // if it fails.
    ASSERT_EQ(engine::test::RunMkcontent(assets.string() + " " + (root / "site" / "korvant").string(), &output), 0)
        << output;
    server = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    auto catalog = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/korvant/catalog.json"), "korvant");
    ASSERT_TRUE(FramesUntil([&] { return catalog.IsDone(); }));
    ASSERT_EQ(catalog.Status(), engine::AsyncOperationStatus::Succeeded);
    // Only the handle is given up, after its status has been read; the catalog itself stays
    // available to the tests.
    engine::ContentSystem::Release(catalog);
  }
  // Goes from the users to what they use: the launcher's objects, the content system, the server,
  // and last the files.
  void TearDown() override {
    LauncherTest::TearDown();
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    // A failed assertion in SetUp can leave this null, and TearDown still runs then.
    if (server) server->Stop();
    server.reset();
    std::filesystem::remove_all(root);
  }
  bool ActiveScene(const std::string& name) {
    return FramesUntil([&] { return engine::World::ActiveScene().name() == name; });
  }

  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> server;
};

TEST_F(LauncherContentTest, EveryLaunchReadsTheResourceVersionAndTheTestRoomOpensAfterReady) {
  XVersion::resVersion.clear();
  hooks.room.env = 0;
  Launch();
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.masks == 1; }));
  // The version is already there when the mask appears, so it is read earlier in the sequence than
  // the mask is shown.
  EXPECT_EQ(XVersion::resVersion, "7.1");
  EXPECT_TRUE(log.Contains("[Korvant] ResVersion 7.1"));
  hooks.room.ready = true;
  EXPECT_TRUE(ActiveScene("test_room"));
  EXPECT_EQ(hooks.world.connects, 0);
  // The step into the battle loads its scene.
  XEnterGameCmd::New()->Send({});
  EXPECT_TRUE(ActiveScene("boot_up"));
}

// User 42 in a room created by 42 is the streamer and sees m_anchor; in a room created by 9 the
// same user is a viewer and sees m_player. Exactly one of the two objects is active.
TEST_F(LauncherTest, TheWaitingRoomShowsTheStreamersOrTheViewersView) {
  XUserModel user;
  user.Init();
  user.UserId = 42;
  for (const std::int32_t creator : {42, 9}) {
    hooks.room.creator = creator;
    auto* anchor = engine::GameObject::Create("Anchor");
    auto* player = engine::GameObject::Create("Player");
    auto* room = engine::GameObject::Create("Room")->AddComponent<XRoomWait>();
    room->m_anchor = anchor;
    room->m_player = player;
    // The fields are assigned after AddComponent, so the choice can only be made in a frame that
    // follows.
    engine::test::RunFrames(1);
    EXPECT_EQ(anchor->activeSelf(), creator == 42);
    EXPECT_EQ(player->activeSelf(), creator != 42);
  }
}

// Only the two Chinese codes have a language of their own here; an unknown code such as "id" and
// an empty one both fall back to English.
TEST(LiveConfigHelpers, TheHostLanguageIsKeptAsTheStartingLanguage) {
  engine::test::LogCapture log;
  const struct {
    const char* code;
    const char* language;
  } cases[] = {{"zh-CN", "ChineseSimplified"}, {"zh-TW", "ChineseTraditional"}, {"id", "English"}, {"", "English"}};
  for (const auto& c : cases) {
    XGameLauncher::configResult({{"language", c.code}, {"env", 1}});
    EXPECT_EQ(XGameLauncher::startLanguage, c.language) << c.code;
  }
  EXPECT_TRUE(log.Contains("sdk 返回语言：zh-TW"));
  // A null configuration has to be accepted as well, without an exception from reading its keys.
  XGameLauncher::configResult(nullptr);
  EXPECT_EQ(XGameLauncher::startLanguage, "English");
}

// The whole text is 100 units wide and the three dots take 30. In these rows the number of letters
// kept is (width - 30) / 10, rounded to the nearest and at least 1: 80 gives 5, 77 gives 4.7 and
// so 5, 73 gives 4.3 and so 4, and 20 gives -1 and so 1. Rounding up can make the result wider
// than asked: 80 units for 77.
TEST(LiveConfigHelpers, ATextTooWideIsCutWithAnEllipsis) {
  engine::test::LogCapture log;
  engine::ui::TextMetrics::Reset();
  engine::ui::TextField field;
  engine::ui::TextFormat format;
  format.size = 20;  // every narrow character 10 units wide
  field.SetTextFormat(format);
  const struct {
    float width;
    // At 101 the text fits, at exactly 100 it is already cut: it has to be narrower than the
    // limit.
    const char* shown;
  } cases[] = {{150, "abcdefghij"}, {101, "abcdefghij"}, {80, "abcde..."}, {77, "abcde..."}, {100, "abcdefg..."}, {73, "abcd..."}, {20, "a..."}};
  for (const auto& c : cases) {
    XConfig::SetGTextFiled_Ellipsis(&field, "abcdefghij", c.width);
    EXPECT_EQ(field.text(), c.shown) << c.width;
  }
  // An empty text leaves the field alone, so it still shows the result of the last row.
  XConfig::SetGTextFiled_Ellipsis(&field, "", 10);
  EXPECT_EQ(field.text(), "a...");
  // Passes if the call returns: a null field must not be dereferenced.
  XConfig::SetGTextFiled_Ellipsis(nullptr, "abc", 10);
}

// Pixel x of the target samples the source at x / 4 * 2 - 0.5, held at the edges. x = 0 gives
// -0.5, held at 0, so black; x = 1 gives 0, black; x = 2 gives 0.5, which is 127.5 and rounds to
// 128; x = 3 gives 1, white.
TEST(LiveConfigHelpers, ScaledTexturesSampleBilinearly) {
  engine::test::LogCapture log;
  // 2 x 1: black, white.
  auto source = std::make_shared<engine::Texture2D>(2, 1, std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255});
  const auto scaled = XConfig::ScaleTexture(source, 4, 1);
  ASSERT_NE(scaled, nullptr);
  ASSERT_EQ(scaled->width(), 4);
  // Samples at u = 0, 0.25, 0.5, 0.75: the edge holds, then halfway, then white.
  const int expected[] = {0, 0, 128, 255};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(scaled->GetPixel32(x, 0).r, expected[x]) << x;
  // A missing source and a zero width both give null instead of an empty texture.
  EXPECT_EQ(XConfig::ScaleTexture(nullptr, 70, 70), nullptr);
  EXPECT_EQ(XConfig::ScaleTexture(source, 0, 65), nullptr);
  EXPECT_TRUE(log.Contains("ScaleTexture"));
}

}  // namespace
}  // namespace XGame
