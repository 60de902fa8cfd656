#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"
#include "host/Initialization.h"
#include "host/NativeBridge.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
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

// What a game hears under the callback name "getCode_1", in order.
Connection HearGetCode(std::vector<std::string>& heard) {
  return Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [&heard](const std::string& method, const std::string& params) {
        if (method == "getCode_1") heard.push_back(params);
      });
}

// One run's host answers reach only that run. A game numbers its callback names from 1 in each
// run; the host's answer to the first run's "getCode_1" comes after that run has quit: between
// the runs, in the next run before that run asks under the same name, or after it asked. The
// next run hears only its own answer; the old one is dropped with a line. What host threads
// hand to the main thread between the runs (a scene-bridge request, a host slot's update, any
// posted work) runs in no run either.
TEST(RunTest, AHostAnswerReachesOnlyTheRunThatAskedForIt) {
  enum class Arrives { BetweenRuns, BeforeTheNewRequest, AfterTheNewRequest };
  const fs::path base = fs::temp_directory_path() / ("runs-" + std::to_string(::getpid()));
  auto start = [&] { ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0); };
  auto onHostThread = [](const std::function<void()>& call) {
    std::thread host(call);
    host.join();
  };
  // The host answers under the name it was given.
  auto answer = [&](const std::string& callback, const char* code) {
    std::string params = std::string(R"({"code":")") + code + "\"}";
    onHostThread([callback, params] { FakeGameCenter_FireNativeProtocolCallback(callback.c_str(), params.c_str()); });
  };
  for (Arrives when : {Arrives::BetweenRuns, Arrives::BeforeTheNewRequest, Arrives::AfterTheNewRequest}) {
    SCOPED_TRACE(static_cast<int>(when));
    FakeHost_Reset();
    test::LogCapture log;
    std::vector<std::string> heard;
    Connection game = HearGetCode(heard);
    int slotUpdates = 0;
    bool strayRan = false;

    start();
    trevik_frame(1.0 / 30);
    Norbrix::GameCenterBridge::NativeProtocol("getCode", "getCode_1", "{}", "Bridge");
    const std::string old = fakehost::CallbacksOf("getCode").back();
    trevik_quit();
    if (when == Arrives::BetweenRuns) {
      answer(old, "old");
      onHostThread([] { FakeSceneBridge_FireUnloadScene(); });
      onHostThread([] { FakeAvatar_FireHostCustomizationDataUpdate(nullptr, 0, 2); });
      onHostThread([&] { MainThread::Post([&] { strayRan = true; }); });
    }
    start();
    Connection slots = Lumo::NativeBridge::HostCustomizationDataUpdateEvent().Connect(
        [&](Lumo::NativeBridge::CustomizationPtr, int) { ++slotUpdates; });
    if (when == Arrives::BeforeTheNewRequest) answer(old, "old");
    Norbrix::GameCenterBridge::NativeProtocol("getCode", "getCode_1", "{}", "Bridge");
    const std::string now = fakehost::CallbacksOf("getCode").back();
    EXPECT_NE(now, old);  // one name on the wire for each request of the process
    if (when == Arrives::AfterTheNewRequest) answer(old, "old");
    answer(now, "new");
    // The answers reach the main thread in the order they came, so the old one, were it
    // delivered, would come first.
    ASSERT_TRUE(test::WaitUntil([&] { return !heard.empty(); }, [] { trevik_frame(1.0 / 30); }));
    EXPECT_EQ(heard, std::vector<std::string>{R"({"code":"new"})"});
    EXPECT_TRUE(log.Contains("[GameCenterBridge] Dropped call back getCode_1 (" + old + "): its game session has ended"));
    if (when == Arrives::BetweenRuns) {
      EXPECT_TRUE(log.Contains("TrevikThread: 2 action(s) queued between runs dropped"));
      EXPECT_TRUE(log.Contains("main-thread action(s) of no run dropped"));
      EXPECT_FALSE(strayRan);
      EXPECT_EQ(slotUpdates, 0);
    }
    slots.Disconnect();
    game.Disconnect();
    trevik_quit();
  }
  fs::remove_all(base);
}

// A request the host never answers, or answers only after the next run's request of the same
// name was answered, takes none of that run's answers: the next run hears its own answer, and
// the late one is dropped.
TEST(RunTest, ARequestAnsweredNeverOrLateTakesNoLaterRunsAnswer) {
  const fs::path base = fs::temp_directory_path() / ("unanswered-" + std::to_string(::getpid()));
  for (const bool lateAnswer : {false, true}) {
    SCOPED_TRACE(lateAnswer);
    FakeHost_Reset();
    test::LogCapture log;
    std::vector<std::string> heard;
    Connection game = HearGetCode(heard);
    ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);
    Norbrix::GameCenterBridge::NativeProtocol("getCode", "getCode_1", "{}", "Bridge");
    const std::string old = fakehost::CallbacksOf("getCode").back();
    trevik_quit();
    ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);
    for (const char* code : {"new", "again"}) {
      Norbrix::GameCenterBridge::NativeProtocol("getCode", "getCode_1", "{}", "Bridge");
      const std::string now = fakehost::CallbacksOf("getCode").back();
      const std::string params = std::string(R"({"code":")") + code + "\"}";
      std::thread host([&] {
        FakeGameCenter_FireNativeProtocolCallback(now.c_str(), params.c_str());
        if (lateAnswer) FakeGameCenter_FireNativeProtocolCallback(old.c_str(), R"({"code":"old"})");
      });
      host.join();
      ASSERT_TRUE(test::WaitUntil([&] { return !heard.empty() && heard.back() == params; },
                                  [] { trevik_frame(1.0 / 30); }));
    }
    // Whatever came late went before the next answer, which came.
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"code":"new"})", R"({"code":"again"})"}));
    EXPECT_EQ(log.Contains("[GameCenterBridge] Dropped call back getCode_1 (" + old + "): its game session has ended"),
              lateAnswer);
    game.Disconnect();
    trevik_quit();
  }
  fs::remove_all(base);
}

}  // namespace
