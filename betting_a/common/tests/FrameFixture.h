#pragma once
// A fresh engine, UI toolkit, preferences folder and stand-in host per test, and one family-A
// game of the asked kind with debug logging on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "betting_a/common/Game.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Root.h"
#include "host/fakehost/FakeHost.h"
#include "host/fakehost/FakeHostCalls.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace fama_test {

namespace fa = qel::betting_a;

inline fa::Profile TestProfile(fa::GameKind kind) { return fa::Profile::For(kind); }

// A call the game made to the host.
struct HostCall {
  std::string method, callback, params;
};

inline std::vector<std::string> HostLog() {
  std::vector<std::string> out;
  std::vector<char> buf(1 << 16);
  for (int i = 0; i < FakeHost_LogSize(); ++i) {
    FakeHost_LogAt(i, buf.data(), static_cast<int>(buf.size()));
    out.emplace_back(buf.data());
  }
  return out;
}

inline std::vector<HostCall> HostCalls() {
  std::vector<HostCall> calls;
  const std::string prefix = "NativeProtocol(";
  for (const auto& e : HostLog()) {
    if (e.rfind(prefix, 0) != 0) continue;
    std::string body = e.substr(prefix.size(), e.size() - prefix.size() - 1);
    size_t a = body.find('|');
    size_t b = body.find('|', a + 1);
    // Under the name the game gave it (the host got it with the bridge's number).
    calls.push_back({body.substr(0, a), Norbrix::GameCenterBridge::OwnName(body.substr(a + 1, b - a - 1)),
                     body.substr(b + 1)});
  }
  return calls;
}

class FrameTest : public ::testing::Test {
 protected:
  explicit FrameTest(fa::GameKind kind = fa::GameKind::TeenPatti) : kind_(kind) {}

  void SetUp() override {
    engine::test::ResetEngine();
    engine::ui::Toolkit::Reset();
    dir = std::filesystem::temp_directory_path() /
          ("fama_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Settings::application().persistentDataPath = dir.string();
    engine::Prefs::Load(dir.string());
    FakeHost_Reset();
    Norbrix::GameCenterBridge::Initialize();
    FakeHost_Reset();
    game = std::make_unique<fa::Game>(TestProfile(kind_));
    game->log().setDeBug();
    log.lines.clear();
  }
  void TearDown() override {
    game.reset();
    engine::World::DestroyAll();
    engine::Scheduler::DestroyAllFrames();  // waits that nothing will end (a host that never answered)
    engine::ui::Toolkit::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The host answers under a callback name; the answer reaches the game in the next frame.
  void Answer(const std::string& callback, const std::string& json) {
    FakeGameCenter_FireNativeProtocolCallback(fakehost::WireNameOf(callback).c_str(), json.c_str());
    engine::test::RunFrames(1);
  }
  // Lines of the log that hold the fragment.
  size_t LogCount(const std::string& fragment) const {
    size_t n = 0;
    for (auto& l : log.lines) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  fa::GameKind kind_;
  std::filesystem::path dir;
  engine::test::LogCapture log;
  std::unique_ptr<fa::Game> game;
};

}  // namespace fama_test
