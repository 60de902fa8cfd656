#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/TestSupport.h"
#include "engine/host/HostExport.h"
#include "host/GameUtils.h"
#include "host/Logger.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"
#include "host/SceneBridgeDelegate.h"
#include "host/TrevikThread.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

using namespace engine;

namespace {

std::string LastHostCall() {
  auto calls = fakehost::Calls();
  return calls.empty() ? std::string() : calls.back();
}

// ---- main-thread queue -------------------------------------------------------------------

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    TrevikThread::ClearPending();
    Settings::application().isPlaying = true;
  }
  void TearDown() override {
    World::DestroyAll();
    TrevikThread::ClearPending();
  }
  test::LogCapture log;
};

TEST_F(QueueTest, ActionsQueuedBeforeTheComponentExistsRunOnceItDoes) {
  std::vector<std::string> ran;
  std::mutex m;
  std::vector<std::thread> hosts;
  std::vector<std::string> lockOrder;
  for (std::string name : {"A", "B", "C"}) {
    hosts.emplace_back([&, name] {
      std::lock_guard lock(m);  // fixes the order in which the appends take the queue's lock
      lockOrder.push_back(name);
      TrevikThread::executeInUpdate([&ran, name] { ran.push_back(name); });
    });
  }
  for (auto& t : hosts) t.join();
  test::RunFrames(2);
  EXPECT_TRUE(ran.empty());  // no queue component yet

  TrevikThread::initTrevikThread(false);
  test::RunFrames(1);
  EXPECT_EQ(ran, lockOrder);

  auto* go = GameObject::Find("MainThreadExecuter");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->hideFlags, static_cast<unsigned>(HideAndDontSave));
  EXPECT_EQ(go->scene(), World::DontDestroyOnLoadScene());
}

TEST_F(QueueTest, AnActionQueuedByARunningActionWaitsForTheNextFrame) {
  TrevikThread::initTrevikThread(false);
  test::RunFrames(1);
  std::vector<int64_t> frames;
  TrevikThread::executeInUpdate([&] {
    frames.push_back(Time::frameCount());
    TrevikThread::executeInUpdate([&] { frames.push_back(Time::frameCount()); });
  });
  test::RunFrames(2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(QueueTest, NullActionsAreRefusedAndAFailingActionDoesNotStopItsBatch) {
  try {
    TrevikThread::executeInUpdate(nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("action"), std::string::npos);
  }
  TrevikThread::initTrevikThread(false);
  int after = 0;
  TrevikThread::executeInUpdate([] { throw std::runtime_error("action failed"); });
  TrevikThread::executeInUpdate([&] { ++after; });
  TrevikThread::executeInLateUpdate([&] { after += 10; });
  test::RunFrames(1);
  EXPECT_EQ(after, 11);
  EXPECT_TRUE(log.Contains("action failed"));
}

TEST_F(QueueTest, ManyProducersLoseNothing) {
  TrevikThread::initTrevikThread(false);
  std::atomic<int> sum{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t) {
    producers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) TrevikThread::executeInUpdate([&] { sum.fetch_add(1); });
    });
  }
  for (int f = 0; f < 5; ++f) test::RunFrames(1);
  for (auto& p : producers) p.join();
  test::RunFrames(1);
  EXPECT_EQ(sum.load(), 8000);
}

// The doors a host's threads call (the main-thread queue, the host's callbacks of each bridge)
// stay whole while the process ends with such a thread still calling, as a host's thread
// does; what comes in then is dropped, and the end stays clean.
TEST(HostProcessEndTest, HostThreadsThatCallWhileTheProcessEndsLeaveItClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the doors first used here
  struct Row {
    const char* door;
    void (*call)();
  };
  const Row rows[] = {
      {"TrevikThread::executeInUpdate",
       [] {
         TrevikThread::executeInUpdate([text = std::string(64, 'q')] { (void)text; });
         TrevikThread::executeInLateUpdate([text = std::string(64, 'l')] { (void)text; });
         static std::atomic<int> n{0};
         if (++n % 4096 == 0) TrevikThread::ClearPending();
       }},
      {"the scene bridge's requests",
       [] {
         Log::SetStderrSink(false);
         Lumo::SceneBridgeDelegate::OnUnloadScene();
         static std::atomic<int> n{0};
         if (++n % 4096 == 0) TrevikThread::ClearPending();
       }},
      {"the avatar bridge's host data",
       [] {
         Log::SetStderrSink(false);
         Lumo::NativeBridge::OnNativeSetHostLiveData(0);
         Lumo::NativeBridge::OnHostCustomizationDataUpdate(nullptr, 0, 0);
         static std::atomic<int> n{0};
         if (++n % 4096 == 0) TrevikThread::ClearPending();
       }},
      {"the game center's answers",
       [] {
         Log::SetStderrSink(false);
         Norbrix::GameCenterBridge::OnNativeProtocolCallback("Callback_1", "{}");
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.door);
    EXPECT_EXIT(test::ExitWhileAThreadCalls(row.call), ::testing::ExitedWithCode(0), "");
  }
}

// ---- logger and conversions --------------------------------------------------------------

TEST(LoggerTest, PrefixFollowsTheContexts) {
  Lumo::Logger log("X");
  EXPECT_EQ(log.prefix(), "[X] ");
  log.AddContext("a");
  log.AddContext("a");
  EXPECT_EQ(log.prefix(), "[X] a ");
  log.RemoveContext("a");
  EXPECT_EQ(log.prefix(), "[X] ");
  Lumo::Logger plain("Y");
  plain.RemoveContext("zzz");
  EXPECT_EQ(plain.prefix(), "[Y] ");
  log.AddContext("a");
  log.AddContext("c");
  log.ModifyContext("b");
  EXPECT_EQ(log.prefix(), "[X] b ");
  Lumo::Logger two = Lumo::Logger::From("X");
  two.AddContext("alpha");
  two.AddContext("beta");
  EXPECT_EQ(two.prefix(), "[X] alpha beta ");
}

TEST(LoggerTest, LinesCarryThePrefixAndErrorsComeInTwoLines) {
  MainThread::SetMainThread(std::this_thread::get_id());
  test::LogCapture capture;
  Lumo::Logger log("SceneBridgeDelegate");
  log.Log("hello");
  log.Warning("careful");
  log.Error(std::runtime_error("broken"));
  ASSERT_EQ(capture.lines.size(), 4u);
  EXPECT_EQ(capture.lines[0].text, "[SceneBridgeDelegate] hello");
  EXPECT_EQ(capture.lines[1].type, LogType::Warning);
  EXPECT_EQ(capture.lines[2].text, "[SceneBridgeDelegate]  Exception:");
  EXPECT_EQ(capture.lines[2].type, LogType::Log);
  EXPECT_EQ(capture.lines[3].text, "broken");
  EXPECT_EQ(capture.lines[3].type, LogType::Error);
}

TEST(GameUtilsTest, ColoursPackAsArgbWithTruncation) {
  EXPECT_EQ(GameUtils::ColorToUint({1.0f, 0.5f, 0.0f, 1.0f}), 0xFFFF7F00u);
  glm::vec4 c = GameUtils::ParseColor(0x80FF0000u);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
  EXPECT_EQ(GameUtils::ColorToUint(GameUtils::ParseColor(0x12345678u)), 0x12345678u);
  // Out-of-range channels stay within their byte instead of spilling into the next one.
  EXPECT_EQ(GameUtils::ColorToUint({1.5f, -0.2f, 0.0f, 1.0f}), 0xFFFF0000u);
  const uint8_t bytes[] = {10, 27};
  EXPECT_EQ(GameUtils::ByteArrayToString(bytes), "0a1b");
}

// ---- the avatar bridge over the stand-in host ------------------------------------------

TEST(AvatarBridgeTest, ExportsResolveOnceAndPassTheirArgumentsAsTheHostExpects) {
  FakeHost_Reset();
  Lumo::LuAvatarBridgeDelegate::OnAvatarItemUsed("帽子_01", false);
  EXPECT_EQ(LastHostCall(), "OnAvatarItemUsed(帽子_01|0)");
  Lumo::LuAvatarBridgeDelegate::OnAnimationPlayed("wave", true, 2);
  EXPECT_EQ(LastHostCall(), "OnAnimationPlayed(wave|1|2)");
  Lumo::LuAvatarBridgeDelegate::loadfailed();
  EXPECT_EQ(LastHostCall(), "OnLogPrint(__warning:DownloadDefaultResourcesError)");
  const unsigned char data[] = {0x0a, 0xff};
  Lumo::LuAvatarBridgeDelegate::SetHostAvatarLiveInfo(data, 2, 3);
  EXPECT_EQ(LastHostCall(), "SetHostAvatarLiveInfo(0aff|2|3)");

  int length = -1;
  FakeAvatar_SetHostLiveInfo(1, data, 2);
  unsigned char* copy = Lumo::LuAvatarBridgeDelegate::GetHostAvatarLiveInfo(length, 1);
  ASSERT_EQ(length, 2);
  EXPECT_EQ(copy[1], 0xff);
  free(copy);  // this one buffer is the module's to free
  EXPECT_EQ(Lumo::LuAvatarBridgeDelegate::GetUserAvatarCustomizationData(length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(FakeHost_CallCount("OnAvatarItemUsed"), 1);
}

TEST(AvatarBridgeTest, TheStandInsExportEveryHostFunctionUnderItsName) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"SceneBridge",
       {"RegisterLoadGameSceneListener", "RegisterLoadVersionedGameSceneListener", "RegisterLoadAvatarSceneListener",
        "RegisterUnloadSceneListener", "RegisterInitGameConfigsListener", "RegisterLoadConfigedGameListener"}},
      {"GameCenterBridge",
       {"RegisterNativeProtocolCallback", "SetDebugFunction", "NativeProtocol", "RegisterLoadGameListener",
        "GameLoadCompleted", "GameLoadFailed", "GameLoadProgress"}},
      {"LuAvatarBridge",
       {"SetHostCustomizationDataUpdateCallback", "TrevikRegisterSetHostLiveInfoListener",
        "TrevikRegisterGeneralRecieveMessageCallback", "TrevikRegisterGeneralMessageSendCallback",
        "GetUserAvatarCustomizationData", "SetUserAvatarCustomizationData", "GetOthersAvatarCustomizationData",
        "LockHostCustomizationData", "GetHostAvatarCustomizationData", "UnlockHostCustomizationData",
        "GetHostAvatarLiveInfo", "SetHostAvatarLiveInfo", "GetLocalAvatarLiveInfo", "SetLocalAvatarLiveInfo",
        "SetLocalAvatarLiveInfoToSend", "ClearAvatarLiveInfo", "GetLocalHostIndex", "TrevikInitializeComplete",
        "OnLogPrint", "SceneLoadProgress", "SceneLoadCompleted", "SceneLoadFailed", "SceneUnloaded",
        "ScreenCaptureSaved", "UserAvatarCustomizationSaved", "OnAvatarLoaded", "OnAvatarCustomizationDataUpdate",
        "OnAvatarItemUsed", "OnAvatarItemStripped", "OnAnimationPlayed", "OnAvatarClicked", "OnAvatarLiveInfoUpdate",
        "OnAnyHostLiveInfoUpdate", "OnAvatarRotate", "OnCameraZoom", "OnCameraPan", "UndoCountUpdate",
        "RedoCountUpdate", "OnAvatarGenerated", "OnMainCameraFrameRender"}}};
  std::string all = FAKE_LIBS;
  std::stringstream paths(all);
  std::string path;
  int checked = 0;
  while (std::getline(paths, path, ',')) {
    std::string cmd = "nm -D --defined-only '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> names;
    std::array<char, 512> line;
    while (fgets(line.data(), line.size(), p)) {
      std::string l(line.data());
      auto sp = l.find_last_of(' ');
      names.insert(l.substr(sp + 1, l.find_last_not_of("\n") - sp));
    }
    ASSERT_EQ(pclose(p), 0) << cmd;
    for (auto& [lib, exports] : expected) {
      if (path.find("lib" + lib + ".so") == std::string::npos) continue;
      for (auto& name : exports) EXPECT_TRUE(names.count(name)) << lib << " lacks " << name;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3);
}

}  // namespace
