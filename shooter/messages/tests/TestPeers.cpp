/*
 * Turns hex into bytes and back, and lets the tests see the same data through outside tools,
 * protoc and a protobufjs script under Node. Every tool call goes through Run, which hands data
 * over in temporary files and turns a failed command into an exception that carries the tool's
 * error output.
 */
#include "TestPeers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace Msg::testing {
namespace {

// Makes the argument a single shell word. Between single quotes only the quote itself is special,
// so it's becomes 'it'\''s': close, escaped quote, open again.
std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A file in the temporary folder, removed when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& content) {
    std::string pattern = "/tmp/shooter_messages_XXXXXX";
    // mkstemp replaces the six X's in place and creates the file under that unique name. Only the
    // path is used afterwards, so the descriptor can be closed at once.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file");
    close(fd);
    path_ = pattern;
    // The unnamed stream closes at the end of this statement, so the content is in the file before
    // a tool reads it.
    std::ofstream(path_, std::ios::binary) << content;
  }
  TempFile() : TempFile(std::string()) {}
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// Runs a tool with `input` on its standard input; returns its standard output, throws with
// its error output when it fails.
std::string Run(const std::vector<std::string>& args, const std::string& input) {
  TempFile in(input), out, err;
  std::string command;
  for (const auto& arg : args) command += Quote(arg) + " ";
  command += "<" + Quote(in.path()) + " >" + Quote(out.path()) + " 2>" + Quote(err.path());
  // On POSIX this is a wait status and not the exit code: a tool that exits with 1 shows as 256 in
  // the message.
  const int status = std::system(command.c_str());
  if (status != 0) {
    throw std::runtime_error(args.front() + " failed (" + std::to_string(status) +
                             "): " + err.Read());
  }
  return out.Read();
}

}  // namespace

Bytes FromHex(std::string_view hex) {
  Bytes out;
  // Holds the first digit of a pair, or -1 when none is waiting: for "9A" it is 9 until the A
  // completes the byte 154.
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
      out.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex: " + std::string(hex));
  return out;
}

std::string ToHex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0xF];
  }
  return out;
}

Bytes ProtocEncode(const std::string& type, const std::string& text) {
  const std::string out = Run(
      {TREVIK_PROTOC, "--encode=Msg." + type, "-I", TREVIK_SCHEMA_DIR, "msg.proto"}, text);
  return Bytes(out.begin(), out.end());
}

std::string ProtocDecode(const std::string& type, const Bytes& body) {
  return Run({TREVIK_PROTOC, "--decode=Msg." + type, "-I", TREVIK_SCHEMA_DIR, "msg.proto"},
             std::string(body.begin(), body.end()));
}

// Sends all cases in one call, as a JSON array in the order given; the tests match results to
// cases by position.
nlohmann::json ProtobufjsDecode(const std::vector<std::pair<std::string, Bytes>>& cases) {
  nlohmann::json input = nlohmann::json::array();
  for (const auto& [type, body] : cases) {
    std::string hex = ToHex(body);
    std::erase(hex, ' ');
    input.push_back({{"type", type}, {"hex", hex}});
  }
  const std::string out =
      Run({TREVIK_NODE, std::string(TREVIK_SCHEMA_DIR) + "/tests/protobufjs_decode.js",
           TREVIK_PEERS_DIR, std::string(TREVIK_SCHEMA_DIR) + "/msg.proto"},
          input.dump());
  return nlohmann::json::parse(out);
}

}  // namespace Msg::testing
