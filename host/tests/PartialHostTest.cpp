// A host whose "LuAvatarBridge" lacks TrevikInitializeComplete and OnCameraPan.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "engine/core/TestSupport.h"
#include "engine/host/HostExport.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/fakehost/FakeHost.h"
#include "module/trevik.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PartialHost : public ::testing::Test {
 protected:
  // Runs once for the suite, and the handle is never closed, so both tests share one loaded
  // library. RTLD_GLOBAL lets lookups made elsewhere in the process find its symbols.
  static void SetUpTestSuite() {
    // The host app has its library loaded before the module starts.
    lib = dlopen(PARTIAL_AVATAR_LIB, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(lib, nullptr) << dlerror();
  }
  static inline void* lib = nullptr;
};

TEST_F(PartialHost, StartUpCompletesWithoutTheReadyExportAndLogsTwoErrors) {
  test::LogCapture log;
  fs::path base = fs::temp_directory_path() / ("partial-" + std::to_string(::getpid()));
  ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);
  trevik_frame(1.0 / 30);
  trevik_frame(1.0 / 30);

  // Holds only what was logged after the completion line, so tail[0] is the very next message. If
  // that line never comes, tail stays empty and the size check ends the test before anything is
  // indexed.
  std::vector<std::pair<LogType, std::string>> tail;
  bool seen = false;
  for (auto& l : log.lines) {
    if (l.text == "Trevik initialization completed") seen = true;
    else if (seen) tail.emplace_back(l.type, l.text);
  }
  ASSERT_GE(tail.size(), 4u);
  EXPECT_EQ(tail[0], (std::pair<LogType, std::string>{LogType::Log, "[Initialization]  Exception:"}));
  EXPECT_EQ(tail[1].first, LogType::Error);
  EXPECT_NE(tail[1].second.find("TrevikInitializeComplete"), std::string::npos);
  EXPECT_EQ(tail[2], (std::pair<LogType, std::string>{LogType::Log, "[Initialization]  Exception:"}));
  EXPECT_EQ(tail[3], (std::pair<LogType, std::string>{LogType::Error, "Call TrevikInitializeComplete failed"}));
  // Counts over the whole log, so no error may come before completion either.
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  trevik_quit();
  fs::remove_all(base);
}

TEST_F(PartialHost, AMissingExportBreaksOnlyItsOwnCall) {
  FakeHost_Reset();
  EXPECT_THROW(Lumo::LuAvatarBridgeDelegate::OnCameraPan(), HostExportError);
  EXPECT_NO_THROW(Lumo::LuAvatarBridgeDelegate::OnCameraZoom());
  // Repeated after a call that worked: the missing export is reported again, not just at first
  // use.
  EXPECT_THROW(Lumo::LuAvatarBridgeDelegate::OnCameraPan(), HostExportError);
  EXPECT_EQ(FakeHost_CallCount("OnCameraZoom"), 1);
}

}  // namespace
