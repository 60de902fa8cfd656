#pragma once
// What the avatar tests that drive the engine without the module share: a fresh engine, the
// stand-in host's call log emptied, and a content system of the test's own (with no catalog)
// that the avatars' start asks for the default configuration.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "avatar/scene/DefaultAvatarConfig.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/TestSupport.h"
#include "host/fakehost/FakeHostCalls.h"

namespace avatar_test {

class AvatarEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    engine::ContentSystem::Shutdown();
    cache = engine::test::FreshFolder("avatar-cache");
    engine::ContentSystem::settings() = engine::ContentSettings{};
    engine::ContentSystem::settings().cacheFolder = cache;
    FakeHost_Reset();
  }
  void TearDown() override {
    engine::World::DestroyAll();
    Lumo::DefaultAvatarConfig::Release();
    engine::ContentSystem::Shutdown();
    engine::ContentSystem::settings() = engine::ContentSettings{};
    std::filesystem::remove_all(cache);
  }

  // Runs frames until `done` holds, letting handed-over work arrive between them; false when it
  // does not hold within the tests' event deadline.
  static bool RunUntil(const std::function<bool()>& done) { return engine::test::FramesUntil(done); }

  std::filesystem::path cache;
  engine::test::LogCapture log;
};

}  // namespace avatar_test
