#pragma once
// Shared pieces of the configuration tests: fixture tables (encoded by protoc at build
// time), protoc as a decoder, a temporary persistent data folder on the real filesystem, and
// a fixture that builds the store over them.

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/TestSupport.h"
#include "shooter/config/CfgMgr.h"

namespace XGame::testing {

// The bytes of fixture "<name>.bytes" ("active.v7", "scratch/active_later").
std::string Fixture(const std::string& name);
// The bytes of the shipped built-in table `table`.
std::string Shipped(const std::string& table);
// `protoc --decode=Config.<table>` of `bytes`: the text format protoc prints.
std::string ProtocDecode(const std::string& table, const std::string& bytes);
// `protoc --encode=Config.<table>` of a text-format table or row ("scenes.Record").
std::string ProtocEncode(const std::string& table, const std::string& text);

// protobufjs runs each operation of protobufjs_peer.js; one result per operation.
nlohmann::json Protobufjs(const nlohmann::json& ops);
// One protobufjs operation on config.proto (or `schema`).
nlohmann::json JsDecode(const std::string& type, const std::string& bytes,
                        const std::string& schema = {});
std::string JsEncode(const std::string& type, const nlohmann::json& object, bool unpacked,
                     const std::string& schema = {});
// The schema files, for protobufjs.
std::string ConfigSchemaFile();
std::string ScratchSchemaFile();

// "0A 03 01 AC 02" (blanks optional) <-> bytes.
std::string FromHex(std::string_view hex);
std::string ToHex(std::string_view bytes);

// A message parsed from protobuf text format (for rows that tests build).
template <class M>
M Text(const std::string& text) {
  M m;
  if (!google::protobuf::TextFormat::ParseFromString(text, &m)) {
    throw std::invalid_argument("bad text for " + m.GetDescriptor()->full_name() + ": " + text);
  }
  return m;
}
// The same as a shared table, as the store hands tables to the readers.
template <class T>
std::shared_ptr<const T> Shared(const std::string& text) {
  return std::make_shared<const T>(Text<T>(text));
}
// TableContract::Write of `m` as ToHex prints it.
std::string Hex(const google::protobuf::Message& m);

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
