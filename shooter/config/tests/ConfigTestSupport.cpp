/*
 * Supplies the configuration tests with byte-exact file access, hex conversion, outside encoders
 * and a store fixture. The protoc and protobufjs helpers go through Run, which starts a shell
 * command and exchanges data through files in a TempDir that lives for that one call. StoreTest
 * instead keeps one data folder for the whole test, so a Start, Restart, Start sequence finds the
 * files that the first run left behind. Helpers that return plain bytes throw when their source
 * cannot be read, so a failed setup cannot pass for an empty table.
 */
#include "ConfigTestSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "shooter/config/TableContract.h"

namespace XGame::testing {
namespace fs = std::filesystem;
namespace {

// Makes one POSIX shell word. Inside single quotes only the quote itself is special, so it closes
// the string, adds an escaped quote and reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

// An unopenable file gives nullopt while an empty one gives an empty string; callers rely on the
// difference, because zero bytes are a valid table.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& data) {
  // Lets a test write into a folder that does not exist yet, such as the cache folder before the
  // store has run.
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

// Reads the same path that loadAsset in Start falls back to, but ignores the test's builtIn and
// missing settings.
std::string Shipped(const std::string& table) {
  const auto bytes =
      ReadFile(fs::path(CfgMgr::ShippedAssetsFolder()) / "Configs" / (table + ".bytes"));
  if (!bytes) throw std::runtime_error("no shipped table " + table);
  return *bytes;
}

namespace {

// Runs `command` with `input` on its standard input; its standard output.
std::string Run(const std::string& command, const std::string& input) {
  // Must stay alive until the output or the error text has been read into a string, since its
  // destructor deletes all three files.
  TempDir dir;
  const fs::path in = dir.path() / "in", out = dir.path() / "out", err = dir.path() / "err";
  WriteFile(in, input);
  // The command is already shell text whose arguments the caller has quoted; only the redirection
  // paths are quoted here.
  const std::string line =
      command + " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err);
  if (std::system(line.c_str()) != 0) {
    throw std::runtime_error(command + " failed: " + ReadFile(err).value_or(""));
  }
  return ReadFile(out).value_or("");
}

// A type such as "scenes.Record" becomes Config.scenes.Record, so a single row can be coded as
// well as a whole table. The name config.proto is resolved against the -I folder.
std::string Protoc(const std::string& mode, const std::string& type) {
  return Quote(TREVIK_PROTOC) + " --" + mode + "=Config." + type + " -I " +
         Quote(TREVIK_CONFIG_SCHEMA_DIR) + " config.proto";
}

}  // namespace

std::string ProtocDecode(const std::string& table, const std::string& bytes) {
  return Run(Protoc("decode", table), bytes);
}

std::string ProtocEncode(const std::string& table, const std::string& text) {
  return Run(Protoc("encode", table), text);
}

std::string ConfigSchemaFile() { return std::string(TREVIK_CONFIG_SCHEMA_DIR) + "/config.proto"; }
std::string ScratchSchemaFile() {
  return std::string(TREVIK_CONFIG_SCHEMA_DIR) + "/tests/scratch.proto";
}

nlohmann::json Protobufjs(const nlohmann::json& ops) {
  const std::string command = Quote(TREVIK_NODE) + " " +
                              Quote(std::string(TREVIK_CONFIG_SCHEMA_DIR) + "/tests/protobufjs_peer.js") +
                              " " + Quote(TREVIK_PEERS_DIR);
  return nlohmann::json::parse(Run(command, ops.dump()));
}

nlohmann::json JsDecode(const std::string& type, const std::string& bytes, const std::string& schema) {
  std::string hex = ToHex(bytes);
  // ToHex puts a blank between bytes; the peer is sent digits only, "0A03" for "0A 03".
  std::erase(hex, ' ');
  return Protobufjs(nlohmann::json::array(
      {{{"schema", schema.empty() ? ConfigSchemaFile() : schema}, {"type", type}, {"decode", hex}}}))[0];
}

std::string JsEncode(const std::string& type, const nlohmann::json& object, bool unpacked,
                     const std::string& schema) {
  const auto result = Protobufjs(nlohmann::json::array(
      {{{"schema", schema.empty() ? ConfigSchemaFile() : schema}, {"type", type}, {"encode", object},
        {"unpacked", unpacked}}}))[0];
  // A reported error becomes an exception here, whereas JsDecode hands its result back unchanged
  // for the caller to inspect.
  if (result.contains("error")) throw std::runtime_error("protobufjs: " + result["error"].get<std::string>());
  return FromHex(result["hex"].get<std::string>());
}

std::string FromHex(std::string_view hex) {
  std::string out;
  // Holds the first digit of a pair, or -1 between bytes. For "AC" it becomes 10, then 10 << 4 |
  // 12 gives 0xAC.
  int high = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (digit < 0 || digit > 15) throw std::invalid_argument("not hex: " + std::string(hex));
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<char>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex: " + std::string(hex));
  return out;
}

std::string ToHex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, a byte of 0x80 or more would be negative and index before the start of
    // digits.
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i > 0) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

std::string Hex(const google::protobuf::Message& m) { return ToHex(TableContract::Write(m)); }

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place and creates the folder, so it needs a writable
  // string and the final name is read from it afterwards.
  std::string pattern = (fs::temp_directory_path() / "shooter_config_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void StoreTest::SetUp() {
  engine::test::ResetEngine();
  CfgMgr::ResetForTesting();
  log = std::make_unique<engine::test::LogCapture>();
}

void StoreTest::TearDown() {
  // The store is dropped while the log capture still exists.
  CfgMgr::ResetForTesting();
  log.reset();
}

void StoreTest::Start() {
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = data_.path().string();
  deps.appVersion = appVersion;
  // The lambda holds this and consults missing and builtIn at each load, while appVersion is
  // copied when Start runs. A table listed in both counts as missing.
  deps.loadAsset = [this](const std::string& asset) -> std::optional<std::string> {
    // "Configs/scenes" gives "scenes". Without a slash, npos + 1 wraps to 0 and the whole name is
    // used.
    const std::string table = asset.substr(asset.find('/') + 1);
    if (missing.contains(table)) return std::nullopt;
    if (const auto it = builtIn.find(table); it != builtIn.end()) return it->second;
    return ReadFile(fs::path(CfgMgr::ShippedAssetsFolder()) / (asset + ".bytes"));
  };
  CfgMgr::SetDependencies(std::move(deps));
  CfgMgr::Build();
}

// Leaves the data folder, the overrides and the captured log as they are; only the store's state
// goes.
void StoreTest::Restart() { CfgMgr::ResetForTesting(); }

std::size_t StoreTest::Lines(engine::LogType type, const std::string& text) const {
  std::size_t n = 0;
  for (const auto& line : log->lines) n += line.type == type && line.text == text ? 1 : 0;
  return n;
}

}  // namespace XGame::testing
