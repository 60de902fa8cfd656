/*
 * Checks where the device and application settings get their values and which of them
 * Settings::Reset replaces. Device values survive a reset, while the application identifier is
 * worked out again from the environment or the process name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Settings.h"

namespace engine {
namespace {

TEST(SettingsTest, TheDeviceIdentifierIsStableHexThatHidesTheMachineId) {
  const std::string id = DeviceInfo{}.deviceUniqueIdentifier;
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(DeviceInfo{}.deviceUniqueIdentifier, id);  // the same at every start
  std::string machine;
  // Where the file cannot be read or is empty, this comparison is skipped and the test rests on
  // the format and stability checks.
  if (std::ifstream in("/etc/machine-id"); in && std::getline(in, machine) && !machine.empty()) {
    EXPECT_NE(id, machine.substr(0, 32));
  }
}

TEST(SettingsTest, DeviceIdentifierAndSystemLanguageAreSettableAndSurviveAReset) {
  const DeviceInfo saved = Settings::device();
  EXPECT_EQ(DeviceInfo{}.systemLanguage, "English");
  Settings::device().deviceUniqueIdentifier = "host-given-id";
  Settings::device().systemLanguage = "ChineseSimplified";
  Settings::Reset();  // device facts are the machine's, not the session's
  EXPECT_EQ(Settings::device().deviceUniqueIdentifier, "host-given-id");
  EXPECT_EQ(Settings::device().systemLanguage, "ChineseSimplified");
  // Reset does not undo changes to the device, so the saved copy is put back by hand for later
  // tests.
  Settings::device() = saved;
}

TEST(SettingsTest, TheApplicationIdentifierComesFromTheEnvironmentElseTheProcessName) {
  ::setenv("TREVIK_APP_IDENTIFIER", "com.example.live", 1);
  Settings::Reset();
  EXPECT_EQ(Settings::application().identifier, "com.example.live");
  ::unsetenv("TREVIK_APP_IDENTIFIER");
  Settings::Reset();
  std::string name;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  // Arguments in this file are separated by NUL bytes, so reading up to the first one yields the
  // program's name alone.
  std::getline(in, name, '\0');
  EXPECT_EQ(Settings::application().identifier, name);
  EXPECT_NE(name.find("engine_core_tests"), std::string::npos);
}

}  // namespace
}  // namespace engine
