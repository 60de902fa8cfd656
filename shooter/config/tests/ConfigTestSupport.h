#pragma once
// Shared pieces of the configuration tests: fixture tables (encoded by protoc at build
// time), protoc as a decoder, a temporary persistent data folder on the real filesystem, and
// a fixture that builds the store over them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/TestSupport.h"
#include "shooter/config/CfgMgr.h"

namespace XGame::testing {

// The bytes of fixture "<name>.bytes" ("active.v7", "scratch/active_later").
std::string Fixture(const std::string& name);
// The bytes of the shipped built-in table `table`.
std::string Shipped(const std::string& table);
// `protoc --decode=Config.<table>` of `bytes`: the text format protoc prints.
std::string ProtocDecode(const std::string& table, const std::string& bytes);

std::optional<std::string> ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& data);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Builds the store over a temporary persistent data folder, the app version kAppVersion and
// the shipped tables, of which a test may replace some (`builtIn`) or leave some out
// (`missing`). The engine log is captured.
class StoreTest : public ::testing::Test {
 protected:
  static constexpr const char* kAppVersion = "2.4.0b";

  void SetUp() override;
  void TearDown() override;

  // Sets the dependencies and builds the store.
  void Start();
  // Drops the store so that the next Start() builds it again (a new process start).
  void Restart();

  std::filesystem::path CacheFolder() const { return data_.path() / "configs"; }
  // Number of log lines of `type` whose text is exactly `text`.
  std::size_t Lines(engine::LogType type, const std::string& text) const;

  std::map<std::string, std::string> builtIn;  // table name -> bytes of its built-in copy
  std::set<std::string> missing;               // tables without a built-in copy
  std::string appVersion = kAppVersion;
  std::unique_ptr<engine::test::LogCapture> log;

 private:
  TempDir data_;
};

}  // namespace XGame::testing
