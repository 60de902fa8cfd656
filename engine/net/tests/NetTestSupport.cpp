/*
 * Starts the Node test server as a child process and provides the waits that run main-thread work.
 * The NetPeer constructor hands the child one pipe as standard input and another as standard
 * output, then reads a line of JSON from it that names the ports. The input pipe stays open for
 * the object's lifetime, since its closing tells the child to exit.
 */
#include "engine/net/tests/NetTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/routine/MainThread.h"

extern char** environ;

namespace engine::test {
namespace {

int Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made on descriptors 0 and 1 stay open in the child, whereas the originals are
  // close-on-exec and vanish there.
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  std::vector<char*> args;
  // The pointers refer to the strings in `argv`, which outlives the call; posix_spawn does not
  // write through them.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument has to be a path to the program. It
  // returns the error code directly.
  int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

}  // namespace

NetPeer::NetPeer(const TestCertificate* tls) {
  int in[2], out[2];
  // Close-on-exec keeps the parent's ends out of the child. If the child held the write end of its
  // own input, it would never see that input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv = {TREVIK_NODE, std::string(TREVIK_PEERS_DIR) + "/net_server.js"};
  if (tls) {
    argv.insert(argv.end(), {"--tls", tls->certFile(), tls->keyFile()});
  }
  pid_ = Spawn(argv, in[0], out[1]);
  close(in[0]);
  // With this copy closed, read reports the end of the stream if the child exits early, instead of
  // waiting for the deadline.
  close(out[1]);
  stdin_ = in[1];

  std::string line;
  auto deadline = std::chrono::steady_clock::now() + engine::test::kEventDeadline;
  while (line.find('\n') == std::string::npos) {
    // Recomputed each round, so that output arriving in small pieces cannot stretch the total
    // wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (line.find('\n') == std::string::npos) {
    throw std::runtime_error("the test peer did not start (is tests/peers installed with npm ci?)");
  }
  auto ports = nlohmann::json::parse(line.substr(0, line.find('\n')));
  httpPort_ = ports.at("http").get<std::uint16_t>();
  tcpPort_ = ports.at("tcp").get<std::uint16_t>();
}

NetPeer::~NetPeer() {
  close(stdin_);  // the peer exits when its input ends
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child; without it a zombie process would remain for each peer.
  waitpid(pid_, &status, 0);
}

std::string NetPeer::Http(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::string NetPeer::Ws(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(httpPort_) + path;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        MainThread::Drain();
        return done();
      },
      {}, limit);
}

bool WaitForPosted(std::chrono::milliseconds limit) {
  return WaitUntil([] { return MainThread::Pending() > 0; }, {}, limit);
}

}  // namespace engine::test
