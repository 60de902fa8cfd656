#pragma once
// What the shooter's tests through the module API share: the demo content
// (tools/hostsim/demo/games/shooter) built by mkcontent and served on loopback, the module
// started over the stand-in host, the frames until an event, the taps where a finger would and
// the drag up the screen that steers the captain forward. Each test says what one of its
// frames does besides the module's (`Frame`): the peers it answers and reads.
//
//   class RoadModuleTest : public ModuleFixture {
//     void Frame() override { trevik_frame(0.033); ... }
//   };
//   ASSERT_TRUE(InScene("room"));
//   TapNode(menu->com()->GetChild("n3").get());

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
#include "engine/core/World.h"
#include "engine/ui/Root.h"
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

  // Frames until `done`, at most `limit`; false when it never held.
  bool Frames(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  bool InScene(const std::string& name, int limit = 1500) {
    return Frames([&] { return engine::World::ActiveScene().name() == name; }, limit);
  }
  void Tap(float x, float y) {
    trevik_touch(TREVIK_TOUCH_BEGIN, x, y);
    Frame();
    trevik_touch(TREVIK_TOUCH_END, x, y);
    Frame();
  }
  // A tap on the centre of a node of the toolkit (screen pixels from the top left).
  void TapNode(engine::ui::Node* node) {
    ASSERT_NE(node, nullptr);
    const glm::vec2 at = node->LocalToGlobal({node->width() / 2, node->height() / 2});
    Tap(at.x, at.y);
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
    Frames([] { return false; }, 15);
    trevik_touch(TREVIK_TOUCH_END, w / 2, h * 0.8f - 100.0f);
    Frame();
  }

  std::filesystem::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> content;
};

}  // namespace XGame::testing
