/*
 * Hands messages to protoc and to a node script as child processes and returns what they print, so
 * that tests can compare bytes with other codecs. Each codec call ends in Run, which ties the
 * child's three standard streams to temporary files and throws when the child cannot start or
 * fails. FromHex and ToHex work in process and turn readable text into byte vectors and back.
 */
#include "Peers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace Norbrix::testing {
namespace {

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& content = {}) {
    std::string name = "/tmp/avatar_messages_XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("cannot create a scratch file");
    // Only the unique name is kept; the stream below and later the child open the file again by
    // its path.
    close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  // A copy would hold the same path, and whichever was destroyed first would remove the file under
  // the other.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const char* path() const { return path_.c_str(); }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string path_;
};

// Runs a program (no shell) with `input` on its standard input and returns what it printed;
// throws with its error output when it exits with a failure.
std::string Run(std::vector<std::string> args, const std::string& input) {
  // With files instead of pipes the child can print any amount while the parent just waits. The
  // destructors remove all three on the throwing paths too.
  ScratchFile in(input), out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.path(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path(), O_WRONLY | O_TRUNC, 0);
  // These pointers refer into the strings of args, which must stay unchanged until the spawn.
  // posix_spawn does not search PATH, so args[0] has to be a path.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(args[0] + " failed: " + err.Contents());
  }
  return out.Contents();
}

std::string ProtocRun(const std::string& mode, const std::string& input) {
  return Run({AVATAR_PROTOC, mode, "-I", AVATAR_SCHEMA_DIR, "LuAvatar.proto"}, input);
}

}  // namespace

// Collects two digits per byte: high is -1 between bytes and holds the first digit inside one. For
// "3F" high becomes 3, then 3 << 4 | 15 gives 63. Blanks are skipped even between the two digits,
// and a digit left over at the end throws.
Bytes FromHex(std::string_view hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      throw std::invalid_argument("not hex: " + std::string(hex));
    }
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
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
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
  }
  return out;
}

Bytes ProtocEncode(const std::string& type, const std::string& text) {
  const std::string out = ProtocRun("--encode=norbrix." + type, text);
  return Bytes(out.begin(), out.end());
}

std::string ProtocDecode(const std::string& type, const Bytes& bytes) {
  return ProtocRun("--decode=norbrix." + type, std::string(bytes.begin(), bytes.end()));
}

std::string ProtocDecodeRaw(const Bytes& bytes) {
  return Run({AVATAR_PROTOC, "--decode_raw"}, std::string(bytes.begin(), bytes.end()));
}

nlohmann::json Protobufjs(const nlohmann::json& operations) {
  const std::string out = Run({AVATAR_NODE, AVATAR_PEER_SCRIPT, AVATAR_PEERS_DIR,
                               std::string(AVATAR_SCHEMA_DIR) + "/LuAvatar.proto"},
                              operations.dump());
  return nlohmann::json::parse(out);
}

}  // namespace Norbrix::testing
