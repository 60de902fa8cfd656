/*
 * Starts child processes with pipes as their standard input and output, and turns what they print
 * into text or JSON. RunTool feeds a child, drains it and judges its exit status; RunPeer wraps
 * that for a Node script. A PeerProcess instead keeps its child, and a reader thread moves each
 * output line into a queue that the test's thread empties through Poll, Next or CollectUntil.
 * EventPeer sorts those lines by kind. Live peers are also listed process-wide, so that EndProcess
 * can stop them before the process exits.
 */
#include "tests/support/Peers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/routine/MainThread.h"

extern char** environ;

namespace trevik::test {
namespace {

// The child gets the two descriptors as 0 and 1. dup2 leaves the copies without close-on-exec, so
// they survive the exec while the pipes' original ends close. posix_spawn does not search PATH, so
// argv[0] has to be a path.
int Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

std::vector<std::string> NodeArgs(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TREVIK_NODE, std::string(TREVIK_PEERS_DIR) + "/" + script};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// A pipe may take only part of the text, so this goes on from where the last write stopped.
void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("the peer stopped reading");
    done += static_cast<std::size_t>(n);
  }
}

// The peers alive in the process; never destroyed, since a process's end may still ask for
// them after the statics are gone.
std::mutex& LiveMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<PeerProcess*>& Live() {
  static auto* live = new std::vector<PeerProcess*>;
  return *live;
}

// Whether this process is a death test's own (the statement run in a fresh process).
bool InDeathTestProcess() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return line.find("--gtest_internal_run_death_test") != std::string::npos;
}

// At the end of a death test's process: a peer or a server still running is a test that ended
// its process past EndProcess; they are stopped, and the process ends with a status of its own.
void CheckNothingRunsAtTheEnd() {
  std::size_t peers = 0;
  {
    std::lock_guard lock(LiveMutex());
    for (PeerProcess* p : Live()) peers += p->Running() ? 1 : 0;
  }
  const std::size_t servers = engine::test::LoopbackHttpServer::StopEvery();
  if (peers == 0 && servers == 0) return;
  std::fprintf(stderr,
               "the process ends with %zu peer(s) and %zu loopback server(s) still running: a test ends its "
               "process through trevik::test::EndProcess\n",
               peers, servers);
  std::fflush(stderr);
  // Runs as an exit handler, where calling exit again is undefined; _Exit sets the status and
  // skips the remaining handlers.
  std::_Exit(97);
}

}  // namespace

// std::exit does not unwind the stack, so a PeerProcess local to the test would not be destroyed.
// The list is copied so that LiveMutex is not held while Stop waits for a child. Stopped peers
// stay listed but no longer count as running in the check at exit.
[[noreturn]] void EndProcess(int status) {
  std::vector<PeerProcess*> live;
  {
    std::lock_guard lock(LiveMutex());
    live = Live();
  }
  for (PeerProcess* p : live) p->Stop();
  engine::test::LoopbackHttpServer::StopEvery();
  std::exit(status);
}

std::string RunTool(const std::vector<std::string>& argv, const std::string& input) {
  signal(SIGPIPE, SIG_IGN);  // a peer that dies makes writes fail, not the test
  int in[2], out[2];
  // Close-on-exec keeps these ends out of other children; one that inherited a write end would
  // hold back the end of input for its reader.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const int pid = Spawn(argv, in[0], out[1]);
  // The child has its own copies. If this process kept out[1] open, the read loop below would
  // never see the end of the output.
  close(in[0]);
  close(out[1]);
  // The input goes in on its own thread, so a tool that writes before it has read all of its
  // input cannot block both sides.
  std::thread writer([fd = in[1], &input] {
    // An exception leaving a thread would end the process. A tool may exit without reading all its
    // input; its status decides whether that is a failure.
    try {
      WriteAll(fd, input);
    } catch (const std::exception&) {
    }
    // Gives the tool its end of input, also after a failed write.
    close(fd);
  });
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // This is the raw wait status: on Linux, exit code 1 shows as 256, and death by signal 15 as
    // 15.
    throw std::runtime_error(argv[0] + " failed (status " + std::to_string(status) + ")");
  }
  return text;
}

nlohmann::json RunPeer(const std::string& script, const nlohmann::json& input) {
  std::string text;
  try {
    text = RunTool(NodeArgs(script, {}), input.dump() + "\n");
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(script + ": " + e.what() + " (is tests/peers installed with npm ci?)");
  }
  // Outside the try, so output that is not JSON throws the parser's own exception, without the
  // hint about npm.
  return nlohmann::json::parse(text);
}

PeerProcess::PeerProcess(const std::string& script, const std::vector<std::string>& args) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = Spawn(NodeArgs(script, args), in[0], out[1]);
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  // Started once out_ is set, since Read uses it from its first step.
  reader_ = std::thread([this] { Read(); });
  // A static initialiser runs once, so the exit check is registered with the first peer only,
  // however many follow.
  static const bool guarded = [] {
    if (!InDeathTestProcess()) return false;
    std::atexit(CheckNothingRunsAtTheEnd);
    return true;
  }();
  (void)guarded;
  std::lock_guard lock(LiveMutex());
  Live().push_back(this);
}

PeerProcess::~PeerProcess() {
  {
    std::lock_guard lock(LiveMutex());
    std::erase(Live(), this);
  }
  Stop();
  // Closed only after Stop has joined the reader, which may be reading from it until then.
  close(out_);
}

// Later calls return at once, so the destructor may follow EndProcess. The order matters: the
// child's end closes the write side of its output, and that is what ends the reader's loop and
// lets the join return, so long as no other process holds that side open.
void PeerProcess::Stop() {
  if (stopped_) return;
  stopped_ = true;
  close(in_);  // the peer exits when its input ends
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  reader_.join();
}

// One read may bring several lines or part of one: after {"a":1}, a newline and {"b", the first
// object is queued and {"b" waits in pending for its rest. A last piece without a newline is
// dropped.
void PeerProcess::Read() {
  std::string pending;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = pending.find('\n')) != std::string::npos) {
      // With exceptions off, a line that is not JSON becomes a discarded value and is queued like
      // the others, instead of ending the thread.
      auto line = nlohmann::json::parse(pending.substr(0, eol), nullptr, false);
      pending.erase(0, eol + 1);
      {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
      }
      arrived_.notify_all();
      engine::MainThread::Post([] {});
    }
  }
}

// Writes on the caller's thread: it blocks while the pipe is full and throws once the peer has
// closed its input.
void PeerProcess::Send(const nlohmann::json& line) { WriteAll(in_, line.dump() + "\n"); }

std::optional<nlohmann::json> PeerProcess::Poll() {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return std::nullopt;
  auto line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

std::optional<nlohmann::json> PeerProcess::Next(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so a line already queued is returned even with a limit
  // of 0.
  if (!arrived_.wait_for(lock, limit, [&] { return !lines_.empty(); })) return std::nullopt;
  auto line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

// Everything queued is taken before each check, and `holds` is checked at least once, even with a
// limit of 0. Time left is cut to whole milliseconds, so 0.4 ms counts as none.
bool PeerProcess::CollectUntil(std::vector<nlohmann::json>& into, const std::function<bool()>& holds,
                               std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (auto line = Poll()) into.push_back(std::move(*line));
    if (holds()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (auto line = Next(left)) into.push_back(std::move(*line));
  }
}

EventPeer::EventPeer(const std::string& script, const std::vector<std::string>& args) : process_(script, args) {}

std::optional<nlohmann::json> EventPeer::Expect(const std::string& ev, std::chrono::milliseconds limit) {
  if (auto kept = kept_.find(ev); kept != kept_.end() && !kept->second.empty()) {
    nlohmann::json line = std::move(kept->second.front());
    kept->second.pop_front();
    return line;
  }
  // One deadline covers the whole call, so a stream of other events cannot prolong the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Lines already received are taken even once the time is up (a limit of 0 polls).
    auto line = left.count() > 0 ? process_.Next(left) : process_.Poll();
    if (!line) return std::nullopt;
    const auto kind = line->find("ev");
    // A line without a string "ev", or one that did not parse, is kept under the empty name.
    std::string name = kind != line->end() && kind->is_string() ? kind->get<std::string>() : std::string();
    if (name == ev) return line;
    kept_[std::move(name)].push_back(std::move(*line));
  }
}

// "done" is matched by kind alone, so commands go one at a time: one left over from an earlier
// command would be taken as this one's answer.
std::optional<nlohmann::json> EventPeer::Do(const nlohmann::json& command) {
  process_.Send(command);
  return Expect("done");
}

}  // namespace trevik::test
