#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/TestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SecureStore.h"
#include "engine/text/Base64.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SecureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("secure-store-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Prefs::Load(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string FileText() const {
    std::stringstream text;
    text << std::ifstream(dir / Prefs::kFileName).rdbuf();
    return text.str();
  }
  fs::path dir;
  test::LogCapture log;
};

TEST_F(SecureStoreTest, ValuesAreSealedOnDiskAndOpenAgainAfterARestart) {
  SecureStore::Set("token", "S3CR3T-tøken");
  // Saved at once, sealed: neither the file nor the log holds the value.
  const std::string text = FileText();
  EXPECT_EQ(text.find("S3CR3T"), std::string::npos);
  EXPECT_FALSE(log.Contains("S3CR3T"));
  const std::string stored = Prefs::GetString("token");
  ASSERT_EQ(stored.rfind(SecureStore::kPrefix, 0), 0u);
  const auto sealed = text::Base64Decode(stored.substr(std::string_view(SecureStore::kPrefix).size()));
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->size(), 12u + std::string("S3CR3T-tøken").size() + 16u);  // nonce, text, tag

  // The key file is the user's alone.
  struct stat st {};
  ASSERT_EQ(::stat((dir / SecureStore::kKeyFile).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  Prefs::Load(dir.string());  // the app starts again
  EXPECT_EQ(SecureStore::Get("token"), "S3CR3T-tøken");

  // A fresh nonce each time: the same value seals differently.
  SecureStore::Set("again", "S3CR3T-tøken");
  EXPECT_NE(Prefs::GetString("again"), Prefs::GetString("token"));
  EXPECT_EQ(SecureStore::Get("again"), "S3CR3T-tøken");

  // An empty value removes the entry, on disk too.
  SecureStore::Set("token", "");
  EXPECT_FALSE(Prefs::HasKey("token"));
  Prefs::Load(dir.string());
  EXPECT_FALSE(Prefs::HasKey("token"));
  EXPECT_EQ(SecureStore::Get("token"), "");
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(SecureStoreTest, WhatDoesNotOpenReadsAsEmptyText) {
  SecureStore::Set("token", "value-1");
  const std::string sealed = Prefs::GetString("token");
  std::string flipped = sealed;
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"a plain text", "value-1"},
      {"the prefix alone", SecureStore::kPrefix},
      {"not base64", std::string(SecureStore::kPrefix) + "%%%"},
      {"shorter than nonce and tag", std::string(SecureStore::kPrefix) + text::Base64Encode(std::vector<uint8_t>(20, 1))},
      {"a changed byte", flipped},
  };
  for (const Case& c : cases) {
    Prefs::SetString("entry", c.stored);
    EXPECT_EQ(SecureStore::Get("entry"), "") << c.name;
  }
  Prefs::SetInt("number", 5);
  EXPECT_EQ(SecureStore::Get("number"), "");
  EXPECT_EQ(SecureStore::Get("missing"), "");

  // The name is bound into the seal: moved to another entry it does not open.
  Prefs::SetString("moved", sealed);
  EXPECT_EQ(SecureStore::Get("moved"), "");
  EXPECT_EQ(SecureStore::Get("token"), "value-1");

  // Another install's key does not open it; a new key is made for the next value.
  fs::remove(dir / SecureStore::kKeyFile);
  EXPECT_EQ(SecureStore::Get("token"), "");
  SecureStore::Set("token", "value-2");
  EXPECT_EQ(SecureStore::Get("token"), "value-2");

  // A damaged key file opens nothing and is reported.
  std::ofstream(dir / SecureStore::kKeyFile, std::ios::trunc) << "short";
  EXPECT_EQ(SecureStore::Get("token"), "");
  EXPECT_TRUE(log.Contains("the key file is damaged"));
}

TEST(SecureStoreWithoutFolder, StoresNothingAndSaysSo) {
  test::LogCapture log;
  Prefs::Load("");
  SecureStore::Set("token", "value");
  EXPECT_FALSE(Prefs::HasKey("token"));
  EXPECT_EQ(SecureStore::Get("token"), "");
  EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace
