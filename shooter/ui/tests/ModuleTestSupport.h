#pragma once
// What the shooter's tests through the module API share: the demo content
// (tools/hostsim/demo/games/shooter) built by mkcontent and served on loopback, the module
// started over the stand-in host, the frames until an event (within the tests' event deadline,
// or a longer one for a whole battle's course), the taps where a finger would (checked to land
// on the control meant, through the root's hit test) and the drag up the screen that steers
// the captain forward. Each test says what one of its frames does besides the module's
// (`Frame`): the peers it answers and reads.
//
//   class RoadModuleTest : public ModuleFixture {
//     void Frame() override { trevik_frame(0.033); ... }
//   };
//   ASSERT_TRUE(InScene("room"));
//   ASSERT_NO_FATAL_FAILURE(TapNode(menu->com()->GetChild("n3").get()));

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"
#include "engine/ui/TestSupport.h"
#include "host/fakehost/FakeHost.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "module/trevik.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace XGame::testing {

// The first window of the toolkit's root that is a T, or null.
template <class T>
T* OnRoot() {
  if (!engine::ui::Root::Exists()) return nullptr;
  for (const auto& child : engine::ui::Root::Instance()->children()) {
    if (auto* found = dynamic_cast<T*>(child.get())) return found;
  }
  return nullptr;
}

// Whether a page is up: showing, its view built and on the stage.
inline bool Shown(const UIFormBase* page) {
  return page && page->isShowing() && page->com() && !page->com()->isDisposed() && page->com()->onStage();
}

// What the world and the module hold besides the scenes that are loaded: the objects kept across
// scene loads, the suspended routine frames, the running tweens and toolkit timers, the UI
// root's children and the UI packages, and the handlers of the host boundary's notices (the
// engine's own, installed once a process at a facility's first use, aside). A game's release
// leaves them as they were before the game was loaded; whatever is more is something of the
// released game that survived it.
struct Leftovers {
  std::vector<std::string> kept, ui, packages;
  std::size_t frames = 0, tweens = 0, timers = 0;
  std::size_t hostHandlers = 0;

  static Leftovers Now() {
    Leftovers now;
    for (engine::GameObject* root : engine::World::SceneRoots(engine::World::DontDestroyOnLoadScene().handle())) {
      now.kept.push_back(root->name());
    }
    if (engine::ui::Root::Exists()) {
      for (const auto& child : engine::ui::Root::Instance()->children()) {
        const engine::ui::Node& node = *child;
        now.ui.push_back(child->name() + " (" + typeid(node).name() + ")");
      }
    }
    for (const engine::ui::Package* package : engine::ui::Package::All()) now.packages.push_back(package->name());
    now.frames = engine::Scheduler::TrackedFrames();
    now.tweens = engine::Tweens::ActiveCount();
    now.timers = engine::ui::Timers::Instance().count();
    now.hostHandlers = Norbrix::GameCenterBridge::OnGameReleaseEvent().HandlerCount() +
                       Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().HandlerCount();
    return now;
  }
  // One line for each thing `now` holds beyond `before`; empty when nothing.
  static std::string Beyond(const Leftovers& before, const Leftovers& now) {
    std::string lines;
    const auto more = [&lines](const char* what, std::vector<std::string> was, const std::vector<std::string>& is) {
      for (const std::string& name : is) {
        if (const auto it = std::find(was.begin(), was.end(), name); it != was.end()) {
          was.erase(it);
        } else {
          lines += std::string(what) + " " + name + "\n";
        }
      }
    };
    more("object kept across loads:", before.kept, now.kept);
    more("UI root child:", before.ui, now.ui);
    more("UI package:", before.packages, now.packages);
    const auto count = [&lines](const char* what, std::size_t was, std::size_t is) {
      if (is > was) lines += std::string(what) + " " + std::to_string(was) + " -> " + std::to_string(is) + "\n";
    };
    count("routine frames:", before.frames, now.frames);
    count("tweens:", before.tweens, now.tweens);
    count("toolkit timers:", before.timers, now.timers);
    count("host notice handlers:", before.hostHandlers, now.hostHandlers);
    return lines;
  }
};

class ModuleFixture : public ::testing::Test {
 protected:
  // One frame of the module with what the test answers and reads around it.
  virtual void Frame() = 0;

  // The demo content built into a fresh `root` named `folder` and served from its "site".
  void ServeDemoContent(const std::string& folder) {
    root = engine::test::FreshFolder(folder);
    std::string output;
    ASSERT_EQ(engine::test::RunMkcontent(std::string(TREVIK_DEMO_STAGE) + " " + (root / "site/games/shooter").string(),
                                         &output),
              0)
        << output;
    content = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
  }
  // The module started over a reset stand-in host, its data and cache under `root`.
  void StartModule() {
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    engine::ContentSystem::settings().cacheFolder = root / "cache/content";
  }

  // The wait for a battle's whole course, frame by frame.
  static constexpr std::chrono::seconds kBattleDeadline = engine::test::kCourseDeadline;

  // Frames until `done` (the content server, the peers and the game take real time); false
  // when it did not hold within `limit` of real time.
  bool Frames(const std::function<bool()>& done, std::chrono::milliseconds limit = engine::test::kEventDeadline) {
    return engine::test::WaitUntil(done, [this] { Frame(); }, limit);
  }
  // `n` frames: game time for an animation or a scroll to play out.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // What is left beyond `before` (Leftovers::Beyond) once the content loads under way have
  // ended: a load that a released game began still ends on its own.
  std::string LeftBeyond(const Leftovers& before) {
    Frames([] { return engine::ContentSystem::PendingOperations() == 0; });
    return Leftovers::Beyond(before, Leftovers::Now());
  }
  bool InScene(const std::string& name) {
    return Frames([&] { return engine::World::ActiveScene().name() == name; });
  }
  void Tap(float x, float y) {
    trevik_touch(TREVIK_TOUCH_BEGIN, x, y);
    Frame();
    trevik_touch(TREVIK_TOUCH_END, x, y);
    Frame();
  }
  // A finger on the centre of a node of the toolkit (screen pixels from the top left): it must
  // land on the node or inside it through the root's hit test (else the test fails, naming
  // what it lands on, and nothing is touched).
  void TapNode(engine::ui::Node* node) {
    ASSERT_NE(node, nullptr);
    TapNodeAt(node, {node->width() / 2, node->height() / 2});
  }
  // The same at the node's point `at` (its own coordinates): a backdrop where nothing lies
  // over it.
  void TapNodeAt(engine::ui::Node* node, glm::vec2 at) {
    ASSERT_NE(node, nullptr);
    const glm::vec2 screen = node->LocalToGlobal(at);
    ASSERT_TRUE(engine::test::LandsOn(node, screen));
    Tap(screen.x, screen.y);
  }
  // Whether a finger on the node's centre would land on it (or inside it); nothing is touched.
  static bool Reaches(engine::ui::Node* node) {
    return node && engine::test::LandsOn(node, engine::test::Centre(*node));
  }
  // A drag up the screen, as a player steers the captain forward: down at the middle of the
  // width, 80 % down the height, 10 pixels up a frame for 10 frames, held there for 15, and up.
  void DragUp() {
    const float w = static_cast<float>(engine::Settings::screen().width);
    const float h = static_cast<float>(engine::Settings::screen().height);
    trevik_touch(TREVIK_TOUCH_BEGIN, w / 2, h * 0.8f);
    Frame();
    for (int i = 1; i <= 10; ++i) {
      trevik_touch(TREVIK_TOUCH_MOVE, w / 2, h * 0.8f - 10.0f * i);
      Frame();
    }
    RunFrames(15);
    trevik_touch(TREVIK_TOUCH_END, w / 2, h * 0.8f - 100.0f);
    Frame();
  }

  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
};

}  // namespace XGame::testing
