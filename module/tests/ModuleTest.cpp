#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/CanvasPointerTrigger.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Root.h"
#include "module/trevik.h"

using namespace engine;
namespace ui = engine::ui;
namespace fs = std::filesystem;

namespace {

struct Seen {
  size_t scenesAtHook = 99;
  int hookRuns = 0;
  int quitRuns = 0;
  std::vector<std::string> messages;
  int destroyed = 0;
} g_seen;

class Listener : public Component {
 public:
  void Awake() override {
    RegisterMessage("Hello", [](const std::string& a) { g_seen.messages.push_back(a); });
  }
  void OnDestroy() override { ++g_seen.destroyed; }
};

TREVIK_BEFORE_SCENE_LOAD(ModuleTestStartup, 0) {
  ++g_seen.hookRuns;
  g_seen.scenesAtHook = World::LoadedScenes().size();
  auto* go = GameObject::Create("Listener");
  go->AddComponent<Listener>();
  World::DontDestroyOnLoad(go);
}
TREVIK_ON_QUIT(ModuleTestQuit, 0) { ++g_seen.quitRuns; }

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    base = fs::temp_directory_path() / ("module-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    data = (base / "data").string();
    cache = (base / "cache").string();
  }
  void TearDown() override { fs::remove_all(base); }
  fs::path base;
  std::string data, cache;
  test::LogCapture log;
};

TEST_F(ModuleTest, CallsBeforeStartAndASecondStartAreLoggedErrors) {
  trevik_frame(0.1);
  trevik_send_message("Listener", "Hello", "x");
  trevik_set_paused(1);
  trevik_quit();
  EXPECT_EQ(log.Count(LogType::Error), 4u);
  EXPECT_NE(trevik_start(nullptr, cache.c_str()), 0);

  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  EXPECT_EQ(trevik_start(data.c_str(), cache.c_str()), 1);
  EXPECT_TRUE(log.Contains("already started"));
  trevik_quit();
}

TEST_F(ModuleTest, StartRunsHooksBeforeBootstrapAndMessagesArriveInTheNextFrame) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  EXPECT_EQ(g_seen.hookRuns, 1);
  EXPECT_EQ(g_seen.scenesAtHook, 0u);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_TRUE(fs::is_directory(cache));

  std::thread host([] {
    trevik_send_message("Listener", "Hello", "from host");
    trevik_send_message("Listener", "Hello", nullptr);
    trevik_send_message(nullptr, "Hello", "x");
  });
  host.join();
  EXPECT_TRUE(g_seen.messages.empty());
  trevik_frame(1.0 / 30);
  EXPECT_EQ(g_seen.messages, (std::vector<std::string>{"from host", ""}));

  std::thread wrong([] { trevik_frame(0.1); });  // not the main thread: refused
  wrong.join();
  EXPECT_TRUE(log.Contains("must be called on the thread that started the module"));
  trevik_quit();
}

TEST_F(ModuleTest, QuitDestroysEverythingSavesPreferencesAndAllowsARestart) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  Prefs::SetInt("runs", 1);
  trevik_frame(0.1);
  trevik_quit();
  EXPECT_EQ(g_seen.destroyed, 1);
  EXPECT_EQ(g_seen.quitRuns, 1);
  EXPECT_TRUE(World::AllRoots().empty());
  EXPECT_TRUE(fs::exists(fs::path(data) / Prefs::kFileName));

  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  EXPECT_EQ(Prefs::GetInt("runs"), 1);
  EXPECT_EQ(g_seen.hookRuns, 2);
  trevik_quit();
}

TEST_F(ModuleTest, TouchesReachTheUiAtScreenPointsAndAShortOneIsATap) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  auto* root = ui::Root::Instance();
  auto button = std::make_shared<ui::Component>();
  button->SetXY(100, 200);
  button->SetSize(80, 40);
  root->AddChild(button);
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  const glm::vec2 at = button->LocalToGlobal({40, 20});

  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_END, at.x + 1, at.y);
  EXPECT_EQ(clicks, 1);
  // A touch that travels is no tap; one beside the button reaches nothing.
  trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y);
  trevik_touch(TREVIK_TOUCH_MOVE, at.x, at.y + 60);
  trevik_touch(TREVIK_TOUCH_END, at.x, at.y + 60);
  const glm::vec2 beside = button->LocalToGlobal({200, 20});
  trevik_touch(TREVIK_TOUCH_BEGIN, beside.x, beside.y);
  trevik_touch(TREVIK_TOUCH_END, beside.x, beside.y);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui::Stage::Instance().touching());

  trevik_touch(7, at.x, at.y);
  EXPECT_TRUE(log.Contains("trevik_touch: unknown phase 7"));
  std::thread wrong([&] { trevik_touch(TREVIK_TOUCH_BEGIN, at.x, at.y); });
  wrong.join();
  EXPECT_EQ(clicks, 1);
  root->RemoveChildren();
  trevik_quit();
}

TEST_F(ModuleTest, SeveralTouchesByIdDriveAPinchAndBadOnesAreLogged) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  engine::input::PinchGestureRecognizer pinch;
  std::vector<float> multipliers;
  auto c = pinch.stateUpdated().Connect([&](engine::input::GestureRecognizer& g) {
    if (g.state() == engine::input::GestureState::Executing) multipliers.push_back(pinch.scaleMultiplier());
  });
  engine::input::GestureService::Register(pinch);
  trevik_touch_point(7, TREVIK_TOUCH_BEGIN, 100, 500);
  trevik_touch_point(9, TREVIK_TOUCH_BEGIN, 200, 500);
  trevik_frame(1.0 / 30);
  trevik_touch_point(9, TREVIK_TOUCH_MOVE, 250, 500);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(multipliers, (std::vector<float>{1.5f}));
  trevik_touch_point(9, TREVIK_TOUCH_END, 250, 500);
  trevik_touch_point(7, TREVIK_TOUCH_END, 100, 500);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(pinch.state(), engine::input::GestureState::Possible);
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);

  trevik_touch_point(1, 5, 0, 0);
  trevik_touch_point(3, TREVIK_TOUCH_MOVE, 0, 0);
  EXPECT_TRUE(log.Contains("trevik_touch_point: unknown phase 5"));
  EXPECT_TRUE(log.Contains("trevik_touch_point: touch 3 moves but is not down; dropped"));
  std::thread wrong([] { trevik_touch_point(1, TREVIK_TOUCH_BEGIN, 1, 1); });
  wrong.join();
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);
  // Quit forgets touches still down.
  trevik_touch_point(4, TREVIK_TOUCH_BEGIN, 1, 1);
  trevik_quit();
  EXPECT_EQ(engine::input::Input::activeTouchCount(), 0);
}

TEST_F(ModuleTest, TouchesReachTheCanvasAndItsDocumentBindings) {
  ASSERT_EQ(trevik_start(data.c_str(), cache.c_str()), 0);
  // On the 1080 x 1920 screen: the canvas's origin is the host point (540, 960), y down.
  GameObject* hud = Instantiate(nlohmann::json::parse(R"({
    "name": "Hud",
    "children": [
      { "name": "Input", "components": [ { "type": "engine.CanvasInput" } ] },
      { "name": "Canvas", "components": [ { "type": "engine.CanvasRoot" } ],
        "children": [
          { "name": "Badge", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [-300, 0], "sizeDelta": [100, 100] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasPointerTrigger", "fields": { "entries": [ { "event": 4 }, { "event": 2 }, { "event": 3 } ] } } ] },
          { "name": "Play", "components": [
              { "type": "engine.CanvasPlacement", "fields": { "anchoredPosition": [300, 0], "sizeDelta": [200, 80] } },
              { "type": "engine.CanvasImage" },
              { "type": "engine.CanvasButton",
                "fields": { "onClick": [ { "method": "Hello", "argument": "play pressed", "target": "Listener" } ] } } ] } ] } ]
  })"));
  trevik_frame(1.0 / 30);
  GameObject* badge = hud->transform().Find("Canvas/Badge")->gameObject();
  GameObject* play = hud->transform().Find("Canvas/Play")->gameObject();
  std::vector<int> entries;
  for (const auto& e : badge->GetComponent<CanvasPointerTrigger>()->entries()) {
    e->listeners.Connect([&entries](const PointerData& d) { entries.push_back(static_cast<int>(d.kind)); }).Release();
  }
  auto* button = play->GetComponent<CanvasButton>();
  int clicks = 0;
  Connection c = button->onClick.Connect([&] { ++clicks; });

  trevik_touch(TREVIK_TOUCH_BEGIN, 240, 970);
  trevik_touch(TREVIK_TOUCH_END, 242, 970);
  EXPECT_EQ(entries, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(CanvasInput::current()->selectedObject(), badge);

  trevik_touch(TREVIK_TOUCH_BEGIN, 840, 950);
  trevik_touch(TREVIK_TOUCH_END, 840, 950);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g_seen.messages, (std::vector<std::string>{"play pressed"}));  // sent at once
  EXPECT_EQ(CanvasInput::current()->selectedObject(), play);

  button->interactable = false;
  trevik_touch(TREVIK_TOUCH_BEGIN, 840, 950);
  trevik_touch(TREVIK_TOUCH_END, 840, 950);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g_seen.messages.size(), 1u);
  trevik_quit();
}

}  // namespace
