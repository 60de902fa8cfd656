#include "ConfigTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace XGame::testing {
namespace fs = std::filesystem;
namespace {

std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& data) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << data;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string Fixture(const std::string& name) {
  const auto bytes = ReadFile(fs::path(TREVIK_CONFIG_FIXTURES) / (name + ".bytes"));
  if (!bytes) throw std::runtime_error("no fixture " + name);
  return *bytes;
}

std::string Shipped(const std::string& table) {
  const auto bytes =
      ReadFile(fs::path(CfgMgr::ShippedAssetsFolder()) / "Configs" / (table + ".bytes"));
  if (!bytes) throw std::runtime_error("no shipped table " + table);
  return *bytes;
}

std::string ProtocDecode(const std::string& table, const std::string& bytes) {
  TempDir dir;
  const fs::path in = dir.path() / "in", out = dir.path() / "out", err = dir.path() / "err";
  WriteFile(in, bytes);
  const std::string command = Quote(TREVIK_PROTOC) + " --decode=Config." + table + " -I " +
                              Quote(TREVIK_CONFIG_SCHEMA_DIR) + " config.proto <" +
                              Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("protoc --decode failed: " + ReadFile(err).value_or(""));
  }
  return ReadFile(out).value_or("");
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "shooter_config_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void StoreTest::SetUp() {
  engine::test::ResetEngine();
  CfgMgr::ResetForTesting();
  log = std::make_unique<engine::test::LogCapture>();
}

void StoreTest::TearDown() {
  CfgMgr::ResetForTesting();
  log.reset();
}

void StoreTest::Start() {
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = data_.path().string();
  deps.appVersion = appVersion;
  deps.loadAsset = [this](const std::string& asset) -> std::optional<std::string> {
    const std::string table = asset.substr(asset.find('/') + 1);
    if (missing.contains(table)) return std::nullopt;
    if (const auto it = builtIn.find(table); it != builtIn.end()) return it->second;
    return ReadFile(fs::path(CfgMgr::ShippedAssetsFolder()) / (asset + ".bytes"));
  };
  CfgMgr::SetDependencies(std::move(deps));
  CfgMgr::Build();
}

void StoreTest::Restart() { CfgMgr::ResetForTesting(); }

std::size_t StoreTest::Lines(engine::LogType type, const std::string& text) const {
  std::size_t n = 0;
  for (const auto& line : log->lines) n += line.type == type && line.text == text ? 1 : 0;
  return n;
}

}  // namespace XGame::testing
