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

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "host/fakehost/FakeHost.h"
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
