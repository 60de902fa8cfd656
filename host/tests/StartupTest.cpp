#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "host/Initialization.h"
#include "host/fakehost/FakeHost.h"
#include "module/trevik.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(StartupTest, StartUpRunsItsStepsInOrderAndTellsTheHostAtTheFirstUpdate) {
  FakeHost_Reset();
  test::LogCapture log;
  std::vector<std::string> steps;
  auto bridge = Lumo::Initialization::SetNativeBridgeInitialize([&] { steps.push_back("NativeBridge"); });
  auto loader = Lumo::Initialization::SetSceneLoaderManagerInitialize([&] { steps.push_back("SceneLoaderManager"); });
  fs::path base = fs::temp_directory_path() / ("startup-" + std::to_string(::getpid()));
  ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);

  EXPECT_EQ(steps, (std::vector<std::string>{"NativeBridge", "SceneLoaderManager"}));
  EXPECT_TRUE(log.Contains("[Initialization] Trevik start init**"));
  EXPECT_EQ(Settings::application().targetFrameRate, 30);
  EXPECT_FALSE(Settings::screen().fullScreen);
  auto* executer = GameObject::Find("MainThreadExecuter");
  ASSERT_NE(executer, nullptr);
  EXPECT_EQ(executer->scene(), World::DontDestroyOnLoadScene());
  EXPECT_FALSE(log.Contains("Trevik initialization completed"));
  EXPECT_EQ(FakeHost_CallCount("TrevikInitializeComplete"), 0);

  trevik_frame(1.0 / 30);
  bool plain = false;
  for (auto& l : log.lines) plain = plain || l.text == "Trevik initialization completed";
  EXPECT_TRUE(plain);
  EXPECT_EQ(FakeHost_CallCount("TrevikInitializeComplete"), 1);
  trevik_frame(1.0 / 30);
  EXPECT_EQ(FakeHost_CallCount("TrevikInitializeComplete"), 1);

  trevik_quit();
  Lumo::Initialization::SetNativeBridgeInitialize(bridge);
  Lumo::Initialization::SetSceneLoaderManagerInitialize(loader);
  fs::remove_all(base);
}

}  // namespace
