// The simulator as a program: run on scripts against the module and against the probe
// build of it (ProbeModule.cpp), with content that mkcontent builds and the simulator serves;
// the tests read its output and exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "tests/support/Loopback.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that hostsim runs
// with the environment of the test.
extern char** environ;

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

// What one run left behind. Besides hostsim's own errors, err receives the module's own log, which
// some tests search for lines that are not forwarded to out.
struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // of out
};

// Runs hostsim with `args`. `watch` sees the output so far and may signal the process.
Outcome RunHostSim(const std::vector<std::string>& args, const std::function<void(const std::string&, pid_t)>& watch = {},
                   const char* folder = nullptr) {
  int out[2], err[2];
  // O_CLOEXEC keeps the original pipe ends out of the child. The copies that adddup2 makes below
  // do not carry the flag, so they stay open there as its standard output and error.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Changes the folder in the child alone, so relative paths within the run are looked up from
  // there while the test keeps its own folder.
  if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
  std::vector<std::string> all{HOSTSIM};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of all, so that vector must stay unchanged until the
  // process has been started. The null at the end is how posix_spawn finds the end of the list.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns its error number directly, so the result is kept and looked at after the
  // cleanup, not read from errno.
  int spawned = posix_spawn(&pid, HOSTSIM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own write ends: while one is open, read would not report the end
  // of the output and the loop below would go on after hostsim had ended.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " HOSTSIM);

  Outcome run;
  auto limit = std::chrono::steady_clock::now() + engine::test::kCourseDeadline;  // the program's whole run
  // Both pipes are read in one loop. Reading one to its end first could leave hostsim stuck
  // writing to the other once that pipe was full.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "hostsim did not end within 90 s";
      // Reports and kills once. The loop then goes on until both pipes are closed, so the output
      // up to the kill is still collected.
      limit = std::chrono::steady_clock::time_point::max();
    }
    // Wakes up at least once a second, so the deadline is noticed even when hostsim prints
    // nothing.
    if (poll(fds, 2, 1000) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe has fd -1, which poll skips. A hangup counts like input, since the end of
      // the output may come as a hangup alone, and the read that follows then returns 0.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[8192];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, static_cast<size_t>(n));
        // Hands over everything printed so far, not just the new piece, so a text split over two
        // reads is still found. The same text is therefore seen again and again, and a watcher
        // must remember what it has already done.
        if (i == 0 && watch) watch(run.out, pid);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Follows the shell's convention: a process ended by SIGKILL, signal 9, gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  size_t start = 0;
  // A last line without a newline is kept, and a newline at the very end does not add an empty
  // line.
  while (start < run.out.size()) {
    size_t eol = run.out.find('\n', start);
    if (eol == std::string::npos) eol = run.out.size();
    run.lines.push_back(run.out.substr(start, eol - start));
    start = eol + 1;
  }
  return run;
}

// Each text appears in a line after the line of the one before it.
void ExpectInOrder(const Outcome& run, const std::vector<std::string>& texts) {
  // The search goes on from the last hit, so other lines may lie in between. Stepping past each
  // hit keeps one line from satisfying two texts.
  size_t at = 0;
  for (const auto& text : texts) {
    while (at < run.lines.size() && run.lines[at].find(text) == std::string::npos) ++at;
    if (at == run.lines.size()) {
      ADD_FAILURE() << "missing, or out of order: " << text << "\n--- output:\n" << run.out;
      return;
    }
    ++at;
  }
}

// A game load that the host saw through: progress rising to 100 %, completed, then unloaded,
// and nothing failed on the way.
void ExpectLoadRoundTrip(const Outcome& run) {
  // Captures the percentage for a game of any name. Lines about a load's outcome carry no
  // percentage and do not match.
  static const std::regex progress(R"(^load: game "[^"]*" ([0-9]+)%)");
  std::vector<int> values;
  size_t completed = 0, unloaded = 0;
  for (size_t i = 0; i < run.lines.size(); ++i) {
    const auto& line = run.lines[i];
    std::smatch m;
    // Progress counts until the load is completed, so a later load in the same run would not
    // disturb the rising order.
    if (std::regex_search(line, m, progress) && !completed) values.push_back(std::stoi(m[1]));
    // Stores the index plus one, so that 0 can mean "not seen" even if the match were the first
    // line.
    if (line == "host: GameLoadCompleted()" && !completed) completed = i + 1;
    // An unload before the completion is passed over; the round trip needs one that follows it.
    if (line == "host: SceneUnloaded()" && completed && !unloaded) unloaded = i + 1;
    EXPECT_THAT(line, Not(HasSubstr("LoadFailed")));
    EXPECT_THAT(line, Not(::testing::ContainsRegex("^load: .*(failed|superseded|did not finish)")));
  }
  // Must end the check here, because back() on an empty vector is undefined.
  ASSERT_FALSE(values.empty()) << run.out;
  // Equal neighbours are allowed, so 0, 40, 40, 100 passes and 0, 40, 30 does not.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << run.out;
  EXPECT_EQ(values.back(), 100);
  EXPECT_NE(completed, 0u) << run.out;
  EXPECT_NE(unloaded, 0u) << run.out;
}

// The folder the run said the module's data was in.
fs::path DataFolder(const Outcome& run) {
  // Gives an empty path when the line is not in the output. Callers have to check for that before
  // they ask whether the folder exists, since an empty path does not exist either.
  std::smatch m;
  static const std::regex data("starting the module, data in (\\S+)");
  return std::regex_search(run.out, m, data) ? fs::path(m[1].str()) : fs::path();
}

// Gives each test a folder of its own, named after the process and the test, so that test programs
// running at the same time do not share files. Scripts, feeds, content and logs go in there and
// are removed with it.
class HostSimRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hostsim-test-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an earlier process with the same number may have left behind, for example after
    // a crash before TearDown.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The game "probe" (entry scene "ProbeScene") built into site/probe; returns the site.
  std::string Site() {
    fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "probe_scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before mkcontent reads it.
    std::ofstream(assets / "content.json") << R"({ "id": "probe", "bundles": [ { "name": "probe_scenes",
        "assets": [ { "address": "ProbeScene", "file": "ProbeScene.json", "type": "scene" },
                    { "address": "CanvasScene", "file": "CanvasScene.json", "type": "scene" } ] } ] })";
    std::ofstream(assets / "probe_scenes" / "ProbeScene.json")
        << R"({ "name": "ProbeScene", "objects": [ { "name": "Board" }, { "name": "Dice" } ] })";
    // A button in the middle of the screen whose click asks the host through the probe.
    std::ofstream(assets / "probe_scenes" / "CanvasScene.json") << R"({ "name": "CanvasScene", "objects": [
        { "name": "Input", "components": [ { "type": "engine.CanvasInput" } ] },
        { "name": "Canvas", "components": [ { "type": "engine.CanvasRoot" } ], "children": [
            { "name": "Ask", "components": [
                { "type": "engine.CanvasPlacement", "fields": { "sizeDelta": [300, 120] } },
                { "type": "engine.CanvasImage" },
                { "type": "engine.CanvasButton",
                  "fields": { "onClick": [ { "method": "Ask", "argument": "canvasTapped", "target": "HostSimProbe" } ] } } ] } ] } ] })";
    // The site has one folder per game, which is why the tests ask for
    // {content}/probe/catalog.json.
    Build(assets, dir_ / "site" / "probe");
    return (dir_ / "site").string();
  }
  // ASSERT_EQ returns from the function it stands in, which must therefore return void. A failed
  // build is recorded as a failure, but the calling test goes on.
  static void Build(const fs::path& assets, const fs::path& out) {
    std::string cmd = std::string(MKCONTENT) + " " + assets.string() + " " + out.string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Returns the full path, ready to be used as an option's value.
  std::string File(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
};

// Covers a whole session: start, load, two questions from the module, one answer and the unload.
// The script file brings the first commands and the arguments the last two, which shows that the
// two are joined in that order.
TEST_F(HostSimRun, ASessionOfRequestsCallbacksAndAnswers) {
  std::string script = File("session.hostsim", R"(# requests of the host, in order
wait-for TrevikInitializeComplete
send NativeBridge SetTargetFrameRate 45
load-game probe {content}/probe/catalog.json ProbeScene
wait-for GameLoadCompleted 30
send HostSimProbe Ask getCode
send HostSimProbe Ask openWallet   # no answer for this one
wait 0.2
)");
  // Answers one of the two questions on purpose, so the run shows both the callback and the
  // "unanswered: " line.
  std::string answers = File("answers.json", R"({"getCode": {"code": "abc"}})");
  Outcome run = RunHostSim({"--module", PROBE_MODULE, "--fast", "--serve", Site(), "--script", script, "--answers",
                            answers, "unload", "wait-for SceneUnloaded 30"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The texts stop before anything that differs from run to run, such as the port, the byte counts
  // and the time a load took.
  ExpectInOrder(run, {"host: RegisterLoadGameSceneListener(1)",
                      "> wait-for TrevikInitializeComplete",
                      "host: TrevikInitializeComplete()",
                      "> send NativeBridge SetTargetFrameRate 45",
                      "> load-game probe http://127.0.0.1:",
                      "load: game \"probe\" 0%, 0 bytes",
                      "log: [",  // forwarded lines carry the time: "log: [yyyy/MM/dd HH:mm:ss.fff]..."
                      "content: GET /probe/catalog.json -> 200",
                      "load: game \"probe\" 100%, ",
                      "host: GameLoadCompleted()",
                      "load: game \"probe\" completed in ",
                      "> send HostSimProbe Ask openWallet   # no answer for this one",
                      "host: NativeProtocol(getCode|probe_1#1|{})",
                      "host: NativeProtocol(openWallet|probe_2#2|{})",
                      "unanswered: openWallet (callback probe_2#2)",
                      "answer: getCode -> NativeProtocolCallback(probe_1#1|{\"code\":\"abc\"})",
                      "[GameCenterBridge] Received call back probe_1 running in main thread",
                      "]probe received probe_1 {\"code\":\"abc\"}",
                      "> unload",
                      "> wait-for SceneUnloaded 30",
                      "host: SceneUnloaded()",
                      "hostsim: quitting the module",
                      "hostsim: 1 load(s) asked: 1 completed, 0 failed, 0 superseded, 0 did not finish",
                      "hostsim: OK: 1 load completed"});
  // ExpectInOrder accepts further lines after its last text, so the verdict is checked separately
  // as the very last line.
  EXPECT_EQ(run.lines.back(), "hostsim: OK: 1 load completed");
  ExpectLoadRoundTrip(run);
  EXPECT_THAT(run.out, HasSubstr("]SetTargetFrameRate frameRate = 45\n"));
  // The space matters: a received callback would be printed as "probe_2 " with its text, while the
  // question and the unanswered line have "probe_2#2" and do not match.
  EXPECT_THAT(run.out, Not(HasSubstr("probe_2 ")));
  // The scene bridge's listener ran on the host thread: its line is in the module's own log
  // only, since the module forwards only the lines of its main thread.
  EXPECT_THAT(run.err, HasSubstr("[SceneBridgeDelegate] Request load game scene: probe, ProbeScene, http://127.0.0.1:"));
  EXPECT_THAT(run.out, Not(HasSubstr("Request load game scene")));
}

// wait-log takes each forwarded line once, so a second wait for the same text waits for a
// new line; a line that never comes fails the run.
TEST_F(HostSimRun, WaitLogAndWaitCallFollowTheModule) {
  std::string answers = File("answers.json", R"({"getCode": {"code": "abc"}})");
  // There is one question and so one "received" line. The first wait-log uses it up, and the
  // second has to run out after its 0.5 s, which makes the run fail.
  Outcome run = RunHostSim({"--module", PROBE_MODULE, "--fast", "--serve", Site(), "--answers", answers,
                            "wait-call TrevikInitializeComplete", "load-game probe {content}/probe/catalog.json ProbeScene",
                            "wait-call GameLoadCompleted 30", "send HostSimProbe Ask getCode",
                            "wait-log received 10", "wait-log received 0.5"});
  EXPECT_NE(run.status, 0) << run.out << run.err;
  ExpectInOrder(run, {"> wait-call TrevikInitializeComplete", "host: TrevikInitializeComplete()",
                      "> wait-call GameLoadCompleted 30", "host: GameLoadCompleted()",
                      "> wait-log received 10", "]probe received probe_1 {\"code\":\"abc\"}",
                      "> wait-log received 0.5",
                      "hostsim: gave up waiting for the log line \"received\" after 0.5 s"});
}

TEST_F(HostSimRun, TheClipboardCommandPutsItsTextWhereTheGamePastesFrom) {
  // No shell is involved, so the single quotes reach hostsim and are handled by its command
  // parser: the echoed command still shows them, the pasted text does not.
  Outcome run = RunHostSim({"--module", PROBE_MODULE, "--fast", "wait-for TrevikInitializeComplete",
                            R"(clipboard '[{"time":0.5}]')", "send HostSimProbe ShowClipboard",
                            "wait-log \"probe clipboard\" 10"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  ExpectInOrder(run, {R"(> clipboard '[{"time":0.5}]')", R"(]probe clipboard [{"time":0.5}])"});
}

TEST_F(HostSimRun, TouchCommandsPlayTheirStepsOneFrameApartAndDriveTheGestures) {
  // With one step, a gesture takes three frames: begin, one move and end. That keeps the expected
  // lines few enough to be listed in full.
  Outcome run = RunHostSim({"--module", PROBE_MODULE, "--fast", "wait-for TrevikInitializeComplete",
                            "pinch 540 960 100 150 1", "drag 100 300 50 0 1", "drag 500 500 0 -30 1 2",
                            "touch 5 0 10 10", "touch 5 2 10 10", "wait 0.1"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The pinch begins at 540 - 50 and 540 + 50, and each finger moves (150 - 100) / 2 = 25
  // outwards, to 465 and 615. The scale reported is 150 / 100 = 1.5. The drag with two fingers
  // places them 40 apart around 500, at 480 and 520.
  ExpectInOrder(run, {"> pinch 540 960 100 150 1",
                      "]probe touches 0 began 490,960 1 began 590,960",
                      "]probe pinch executing 1.5",
                      "]probe touches 0 moved 465,960 1 moved 615,960",
                      "]probe pinch ended",
                      "]probe touches 0 ended 465,960 1 ended 615,960",
                      "> drag 100 300 50 0 1",
                      "]probe touches 0 began 100,300",
                      "]probe pan executing 50,0",
                      "]probe touches 0 moved 150,300",
                      "]probe pan ended",
                      "]probe touches 0 ended 150,300",
                      "> drag 500 500 0 -30 1 2",
                      "]probe touches 0 began 480,500 1 began 520,500",
                      "]probe two-finger pan executing 0,30",  // up the screen
                      "]probe touches 0 moved 480,470 1 moved 520,470",
                      "]probe two-finger pan ended",
                      "]probe touches 0 ended 480,470 1 ended 520,470",
                      "> touch 5 2 10 10",
                      "]probe touches 5 began 10,10",
                      "]probe touches 5 ended 10,10"});
  // Each finger's steps, and nothing else: one line per frame with touches.
  size_t frames = 0;
  // Adds 1 for each line that matches. The pinch and the two drags give three lines each and the
  // two touch commands one each: 3 * 3 + 2 = 11.
  for (const auto& line : run.lines) frames += line.find("]probe touches") != std::string::npos;
  EXPECT_EQ(frames, 11u) << run.out;
}

TEST_F(HostSimRun, ATapReachesAButtonOnTheCanvasOfTheLoadedScene) {
  // The button is 300 by 120 around (540, 960). The tap at (600, 1000) is 60 across and 40 down
  // from there, within the half size of 150 by 60, while (10, 10) is far outside.
  Outcome run = RunHostSim({"--module", PROBE_MODULE, "--fast", "--serve", Site(),
                            "load-game probe {content}/probe/catalog.json CanvasScene", "wait-for GameLoadCompleted 30",
                            "tap 540 960", "tap 10 10", "tap 600 1000", "wait 0.2"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The second question must come from the third tap, since the one at (10, 10) hits nothing.
  ExpectInOrder(run, {"host: GameLoadCompleted()", "> tap 540 960", "host: NativeProtocol(canvasTapped|probe_1#1|{})",
                      "host: NativeProtocol(canvasTapped|probe_2#2|{})"});
  EXPECT_THAT(run.out, Not(HasSubstr("probe_3")));  // the tap beside the button asked nothing
}

TEST_F(HostSimRun, AFailedLoadEndsTheWaitsUntilTheNextLoadAndFailsTheRun) {
  // The waits have no time limit in their commands. The first two must end because of the failed
  // load, the third is met by the new load, and the last must end at once because no load is under
  // way any more.
  Outcome run = RunHostSim({"--fast", "--serve", Site(), "wait-for TrevikInitializeComplete",
                            "load-game probe {content}/probe/catalog.json NoSuchScene", "wait-for GameLoadCompleted",
                            "unload", "wait-for SceneUnloaded", "load-game probe {content}/probe/catalog.json ProbeScene",
                            "wait-for GameLoadCompleted", "wait-for GameLoadCompleted"});
  EXPECT_EQ(run.status, 1);
  // After the failure the unload is still carried out; just the waiting for it is cut short. The
  // next load request makes waiting possible again, which "ProbeScene" and the completion after it
  // show.
  ExpectInOrder(run, {"host: GameLoadFailed()", "load: game \"probe\" failed",
                      "hostsim: stopped waiting for GameLoadCompleted: a load failed",
                      "hostsim: stopped waiting for SceneUnloaded: a load failed",
                      "ProbeScene", "host: GameLoadCompleted()", "load: game \"probe\" completed",
                      "hostsim: stopped waiting for GameLoadCompleted: no load is waiting",
                      "hostsim: 2 load(s) asked: 1 completed, 1 failed"});
  // One failed load decides the verdict, even though a later one completed.
  EXPECT_EQ(run.lines.back(), "hostsim: FAILED: probe: the load failed");
  EXPECT_THAT(run.out, Not(HasSubstr("gave up")));
}

TEST_F(HostSimRun, ALoadThatIsNotAwaitedIsSupersededByTheNextRequest) {
  // Sends the load as a plain message with its JSON in single quotes, which also shows that
  // {content} is replaced inside a longer argument. The unload follows without a wait, so the load
  // has no time to end.
  Outcome run = RunHostSim({"--fast", "--serve", Site(), "wait-for TrevikInitializeComplete",
                            R"(send NativeBridge LoadGame '{"gameName": "first", "gameContentCatalog": )"
                            R"("{content}/probe/catalog.json", "gameEntryScene": "ProbeScene"}')",
                            "unload", "wait 0.5"});
  EXPECT_EQ(run.status, 1);
  // The superseded load counts as asked for but neither as completed nor as failed, and it alone
  // is enough to fail the run.
  ExpectInOrder(run, {"> unload", "load: game \"first\" superseded",
                      "hostsim: 1 load(s) asked: 0 completed, 0 failed, 1 superseded, 0 did not finish",
                      "hostsim: FAILED: first: the load was superseded"});
  // The half second of waiting at the end gives a late outcome the chance to appear, so these two
  // checks mean that the host was told nothing about the load.
  EXPECT_THAT(run.out, Not(HasSubstr("GameLoadCompleted")));
  EXPECT_THAT(run.out, Not(HasSubstr("GameLoadFailed")));
}

TEST_F(HostSimRun, ALoadThatFailsMidWayGivesAFailedVerdict) {
  std::string site = Site();
  // With the catalog in place the load gets past its first request and then fails on the bundle,
  // unlike a load whose scene is unknown or whose server is down.
  for (const auto& file : fs::directory_iterator(fs::path(site) / "probe")) {
    if (file.path().extension() == ".bundle") fs::remove(file.path());  // the catalog stays, its bundle goes
  }
  Outcome run = RunHostSim({"--fast", "--serve", site, "wait-for TrevikInitializeComplete",
                            "load-game probe {content}/probe/catalog.json ProbeScene", "wait-for GameLoadCompleted",
                            "unload", "wait-for SceneUnloaded"});
  EXPECT_EQ(run.status, 1) << run.out;
  // The bundle's request is matched by the beginning of its name, as the rest is chosen by
  // mkcontent.
  ExpectInOrder(run, {"load: game \"probe\" 0%, 0 bytes", "content: GET /probe/catalog.json -> 200",
                      "content: GET /probe/probe_scenes_", "host: GameLoadFailed()", "load: game \"probe\" failed in ",
                      "hostsim: stopped waiting for SceneUnloaded: a load failed",
                      "hostsim: 1 load(s) asked: 0 completed, 1 failed"});
  EXPECT_EQ(run.lines.back(), "hostsim: FAILED: probe: the load failed");
}

// Round events as a game server appends them to its feed while the simulator runs.
std::string RoundEvent(int round, const std::string& event, const std::string& fields = "") {
  // The fields are given as bare JSON members, without braces, and are added after a comma when
  // there are any. The newline at the end is needed, because the feed holds back a line until it
  // is complete.
  return R"({"game": "teenpatti", "title": "teen patti", "round": )" + std::to_string(round) + R"(, "event": ")" +
         event + "\"" + (fields.empty() ? "" : ", " + fields) + "}\n";
}

TEST_F(HostSimRun, TheRoundsOfAGameServerAreFollowedAndCounted) {
  // The first line has no event, so it must be passed over without being shown; the last check of
  // the test looks for its number in the output.
  std::string feed = File("rounds", "{\"http\": 40000}\n" + RoundEvent(0, "betting", R"("seconds": 3)"));
  // Pairs the output to wait for with the event to append then. An event is thus written once the
  // simulator has begun to wait for it, which shows that the file is followed while it grows and
  // not just read at the start.
  std::vector<std::pair<std::string, std::string>> later = {
      {"> wait-for-round bet 20", RoundEvent(0, "bet", R"("accepted": true, "bets": "100 on area 1", "balance": 99900)")},
      {"> wait-for-round reveal 20", RoundEvent(0, "reveal", R"("result": "winning areas 1")")},
      {"> wait-for-round payout 20", RoundEvent(0, "payout", R"("staked": 100, "paid": 300, "balance": 100200)")},
  };
  size_t told = 0;
  Outcome run = RunHostSim({"--fast", "--rounds", feed, "wait-for TrevikInitializeComplete", "wait-for-round betting 20",
                            "wait-for-round bet 20", "wait-for-round reveal 20", "wait-for-round payout 20"},
                           [&](const std::string& out, pid_t) {
                             // The watcher sees the whole output each time, so told keeps an event
                             // from being appended twice. The loop also copes with several
                             // commands arriving in one piece of output.
                             while (told < later.size() && out.find(later[told].first) != std::string::npos) {
                               // The temporary stream closes at once, which puts the whole line
                               // into the file before hostsim is awaited again.
                               std::ofstream(feed, std::ios::app) << later[told++].second;
                             }
                           });
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  ExpectInOrder(run, {"round: teen patti round 0: bet phase (3.0 s left)", "> wait-for-round bet 20",
                      "round: teen patti round 0: bet placed: 100 on area 1 (balance 99900)",
                      "round: teen patti round 0: reveal: winning areas 1",
                      "round: teen patti round 0: payout: staked 100, paid 300 (balance 100200)"});
  // The round counts as played because an accepted bet and a payout were told for it. No load is
  // needed for an OK verdict.
  EXPECT_EQ(run.lines.back(), "hostsim: OK: 0 loads completed, 1 round played (teen patti)");
  EXPECT_THAT(run.out, Not(HasSubstr("40000")));
}

TEST_F(HostSimRun, ARefusedBetFailsTheRunAndItsRoundIsNotPlayed) {
  // The whole round stands in the feed from the start, so nothing depends on timing. The bet is
  // refused, yet the server still tells the reveal and a payout of 0.
  std::string feed = File("rounds", RoundEvent(0, "betting") + RoundEvent(0, "bet", R"("accepted": false, "reason": "betting is closed")") +
                                        RoundEvent(0, "reveal") + RoundEvent(0, "payout", R"("staked": 0, "paid": 0)"));
  Outcome run = RunHostSim({"--fast", "--rounds", feed, "wait-for TrevikInitializeComplete", "wait-for-round bet 20",
                            "wait-for-round payout 20"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  // The refusal also ends the later wait for the payout, and its reason is carried into that
  // message and into the verdict.
  ExpectInOrder(run, {"round: teen patti round 0: bet refused: betting is closed",
                      "hostsim: waiting for the bet answer: the bet was refused (betting is closed)",
                      "hostsim: stopped waiting for the payout: the bet was refused (betting is closed)"});
  EXPECT_THAT(run.out, HasSubstr("round: teen patti round 0: payout: staked 0, paid 0 (no bet of the viewer: not a round played)"));
  EXPECT_EQ(run.lines.back(), "hostsim: FAILED: the bet was refused (betting is closed)");
}

TEST_F(HostSimRun, ARoundStepThatDoesNotComeFailsTheRunInTheNameOfTheGame) {
  // The feed ends with the bet phase, so the wait for the reveal can only run out of time.
  std::string feed = File("rounds", RoundEvent(0, "betting"));
  // The unload and its wait come after the failed wait and must still be carried out: running out
  // of time fails the run but does not stop the script.
  Outcome run = RunHostSim({"--fast", "--serve", Site(), "--rounds", feed, "wait-for TrevikInitializeComplete",
                            "load-game probe {content}/probe/catalog.json ProbeScene", "wait-for GameLoadCompleted",
                            "wait-for-round reveal 0.5", "unload", "wait-for SceneUnloaded"});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  ExpectInOrder(run, {"load: game \"probe\" completed", "hostsim: gave up waiting for the reveal after 0.5 s",
                      "host: SceneUnloaded()"});
  // The verdict starts with the name of the loaded game, taken from the load-game command and not
  // from the title in the feed, which is "teen patti".
  EXPECT_EQ(run.lines.back(), "hostsim: FAILED: probe: no reveal within 0.5 s");
}

TEST_F(HostSimRun, TheModuleStartsAndTakesMessages) {
  // Runs without --module, so this is the default module and not the probe. The listeners it
  // registers and the frame rate message show that the calls work in both directions.
  Outcome run = RunHostSim({"--fast", "wait-for TrevikInitializeComplete", "send NativeBridge SetTargetFrameRate 45",
                        "wait 0.1"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  ExpectInOrder(run, {"hostsim: module " TREVIK_MODULE ", 30 frames per second, as fast as possible",
                      "host: RegisterNativeProtocolCallback(1)", "host: RegisterLoadGameListener(1)",
                      "host: RegisterLoadConfigedGameListener(1)", "host: TrevikInitializeComplete()",
                      "]SetTargetFrameRate frameRate = 45", "hostsim: 0 load(s) asked", "hostsim: OK: 0 loads completed"});
  fs::path data = DataFolder(run);
  // Has to stop the test here: an empty path does not exist, so the next check would pass without
  // having looked at a folder.
  ASSERT_FALSE(data.empty());
  EXPECT_FALSE(fs::exists(data));  // the temporary folder is gone
}

TEST_F(HostSimRun, ALoadFromAServerThatIsDownFailsWithinTheLoadersRetries) {
  const trevik::test::RefusingPort down;
  std::string catalog = "http://127.0.0.1:" + std::to_string(down.port()) + "/demo/catalog.json";
  // The waits carry no time limit of their own, so the run has to end through the load's failure;
  // the check that nothing "gave up" confirms it.
  Outcome run = RunHostSim({"--fast", "--data", (dir_ / "data").string(), "wait-for TrevikInitializeComplete",
                            "load-game demo " + catalog + " DemoScene", "wait-for GameLoadCompleted", "unload",
                            "wait-for SceneUnloaded"});
  EXPECT_EQ(run.status, 1);
  ExpectInOrder(run, {"host: GameLoadFailed()", "load: game \"demo\" failed",
                      "hostsim: stopped waiting for GameLoadCompleted: a load failed",
                      "hostsim: stopped waiting for SceneUnloaded: a load failed",
                      "hostsim: 1 load(s) asked: 0 completed, 1 failed", "hostsim: FAILED: demo: the load failed"});
  EXPECT_THAT(run.out, Not(HasSubstr("gave up")));
  EXPECT_THAT(run.out, Not(HasSubstr("bytes")));  // nothing served: the bytes are not known
  EXPECT_THAT(run.err, HasSubstr("[SceneBridgeDelegate] Request load game scene: demo, DemoScene, " + catalog));
  // The module's data goes into a folder named data below the one given, hence the name twice.
  EXPECT_TRUE(fs::is_directory(dir_ / "data" / "data"));  // a folder given is kept
}

TEST_F(HostSimRun, BadInputStopsBeforeTheModuleStarts) {
  // The mistake is on the second line, so the message can be checked for the right line number.
  std::string badScript = File("bad.hostsim", "wait 1\nwait-for\n");
  std::string badAnswers = File("bad.json", "[1, 2]");
  // Status 2 stands for a mistake in the options, the script or the answers, and 3 for a module or
  // content folder that cannot be used. Most cases end with a harmless command such as quit, so
  // that the option before it is the one thing wrong.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"frobnicate"}, 2, "argument 1: unknown command \"frobnicate\""},
      {{"wait 1", "wait-for GameLoadComplete"}, 2, "argument 2: wait-for: \"GameLoadComplete\" is no export"},
      {{"--script", badScript}, 2, badScript + ":2: wait-for: 0 argument(s) given"},
      {{"--script", (dir_ / "missing").string()}, 2, "cannot read the script"},
      {{"--answers", badAnswers, "quit"}, 2, "answers file: " + badAnswers + ": not a JSON object"},
      {{"--rate", "0", "quit"}, 2, "--rate: \"0\" is not a number of frames per second"},
      {{"--bogus", "quit"}, 2, "unknown option --bogus"},
      {{"load-game demo {content}/demo/catalog.json DemoScene"}, 2,
       "argument 1: {content} stands for the served content, but nothing is served (--serve)"},
      {{"wait-for-round bet"}, 2, "argument 1: wait-for-round follows the rounds of a game server, but none are followed"},
      {{"--rounds"}, 2, "--rounds needs a file"},
      {{"--module", (dir_ / "libnone.so").string(), "quit"}, 3, "cannot load the module"},
      {{"--serve", (dir_ / "none").string(), "quit"}, 3, "no content folder"},
  };
  for (const auto& c : cases) {
    Outcome run = RunHostSim(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // In the last case the library has already been loaded when the content folder turns out to be
    // absent, but the module must not have been started.
    EXPECT_THAT(run.out, Not(HasSubstr("starting the module")));
  }
}

TEST_F(HostSimRun, ASignalStopsTheRunCleanly) {
  bool sent = false;
  // Runs without --fast and waits for an hour, so the test can end in time only if the signal cuts
  // the wait short.
  Outcome run = RunHostSim({"wait-for TrevikInitializeComplete", "wait 3600"}, [&](const std::string& out, pid_t pid) {
    // Waits for the complete line, which shows that the command has begun. The flag matters:
    // hostsim's handler is reset after the first signal, so a second SIGTERM would kill it before
    // it could quit the module.
    if (!sent && out.find("> wait 3600\n") != std::string::npos) {
      kill(pid, SIGTERM);
      sent = true;
    }
  });
  ASSERT_TRUE(sent) << run.out;
  // A process killed by SIGTERM would give the same 143, so the status alone proves little. The
  // lines checked next show that hostsim stopped by itself and quit the module.
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.out << run.err;
  ExpectInOrder(run, {"> wait 3600", "hostsim: stopped by signal 15", "hostsim: quitting the module",
                      "hostsim: 0 load(s) asked", "hostsim: FAILED: stopped by signal 15"});
  fs::path data = DataFolder(run);
  ASSERT_FALSE(data.empty());
  // The temporary folder must be removed after a stop by signal just as after a normal end.
  EXPECT_FALSE(fs::exists(data));
}

// The README's main job: scripts/demo builds the content of every demo game with mkcontent
// and runs each game's script on the module with that content served; the demo game's needs
// no game server.
TEST_F(HostSimRun, TheDemoLoadsItsGameAndUnloadsIt) {
  fs::path site = dir_ / "site";
  // Each game goes into a folder named after its source folder, so the demo's catalog is served as
  // /demo/catalog.json.
  for (const auto& game : fs::directory_iterator(DEMO_DIR "/games")) Build(game.path(), site / game.path().filename());
  Outcome run = RunHostSim({"--fast", "--serve", site.string(), "--script", DEMO_DIR "/games/demo/demo.hostsim",
                            "--answers", DEMO_DIR "/answers.json"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The bundle is matched by the beginning of its name, and the address of the server without its
  // port, as both change.
  ExpectInOrder(run, {"host: TrevikInitializeComplete()", "> load-game demo http://127.0.0.1:",
                      "content: GET /demo/catalog.json -> 200", "content: GET /demo/demo_scenes_",
                      "host: GameLoadCompleted()", "load: game \"demo\" completed", "> unload",
                      "host: SceneUnloaded()", "hostsim: 1 load(s) asked: 1 completed, 0 failed",
                      "hostsim: OK: 1 load completed"});
  ExpectLoadRoundTrip(run);
  EXPECT_THAT(run.out, Not(HasSubstr("gave up")));
}

// The avatar live show of the demo, run from the repository's root as scripts/demo runs it:
// its catalog where the module finds the avatar catalog under its base, the three shows and
// the way back to "Bootstrap".
TEST_F(HostSimRun, TheAvatarDemoPlaysItsThreeShows) {
  fs::path site = dir_ / "site";
  // Unlike Build, this names the catalog file and the folder to match the address from which the
  // module asks for it, which the first expected line below checks.
  std::string cmd = std::string(MKCONTENT) + " --catalog catalog_android_0000A7 " DEMO_DIR "/games/avatar " +
                    (site / "avatar/catalog/android").string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const fs::path record = dir_ / "run.log";
  // The empty braces stand for no watcher, so that the folder can be given: the run starts at the
  // root of the repository.
  Outcome run = RunHostSim({"--fast", "--serve", site.string(), "--script", DEMO_DIR "/games/avatar/demo.hostsim",
                            "--answers", DEMO_DIR "/answers.json", "--log", record.string()},
                           {}, DEMO_DIR "/../../..");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // A load completes once per show, so the three loads of the verdict are the three shows; the
  // unload at the end adds none.
  ExpectInOrder(run, {"content: GET /avatar/catalog/android/catalog_android_0000A7.json -> 200",
                      "host: OnAvatarLoaded(1|0)", "host: SetLocalAvatarLiveInfo {",
                      "host: OnAvatarCustomizationDataUpdate(1)", "host: OnCameraZoom()",
                      "host: OnAvatarRotate()", "host: OnAvatarItemUsed(scene_beach|1)",
                      "> load-avatar-scene AvatarLiveAudience",
                      "host: SceneLoadCompleted()", "host: OnAvatarClicked(0)",
                      "> load-avatar-scene AvatarMultiHostLiveShow", "host: SceneLoadCompleted()",
                      "> send MultiHost JoinLive", "host: SetLocalAvatarLiveInfoToSend {", "> unload",
                      "host: SceneUnloaded()", "hostsim: OK: 3 loads completed"});

  // The live info pulled every frame: shown in the first frame of each show, told with its
  // count at the end, and every call of it in the record.
  std::ifstream in(record);
  // Splits the record into lines, to be counted in the same way as those of the output.
  std::vector<std::string> recorded;
  for (std::string line; std::getline(in, line);) recorded.push_back(line);
  // The lines of a call (the summary line is not one).
  auto calls = [](const std::vector<std::string>& lines, const std::string& name) {
    // A call is printed as the name followed by a bracket or by a space and a brace. The match is
    // tied to the start of the line and to that next character, so a longer export name or the
    // summary line is not counted.
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind("host: " + name + "(", 0) == 0 || l.rfind("host: " + name + " {", 0) == 0;
    });
  };
  // Captures the export, the number of its calls and the number shown. A call line cannot match,
  // since the text after the name differs.
  static const std::regex summary("^host: (\\w+) repeated frame after frame: ([0-9]+) calls, ([0-9]+) shown$");
  for (const char* name : {"GetHostAvatarLiveInfo", "SetLocalAvatarLiveInfo", "GetLocalAvatarLiveInfo"}) {
    // Adds the export's name to any failure message from this turn of the loop.
    SCOPED_TRACE(name);
    // Stays at -1 when the export has no summary line, so the check for more than 0 fails then.
    long total = -1, shown = -1;
    for (const auto& line : run.lines) {
      std::smatch m;
      if (std::regex_match(line, m, summary) && m[1] == name) {
        total = std::stol(m[2]);
        shown = std::stol(m[3]);
      }
    }
    ASSERT_GT(total, 0) << run.out;
    // Fewer than a tenth of the calls may be shown: with 3 shown, there must be more than 30
    // calls.
    EXPECT_LT(shown * 10, total);
    // Ties the printed counts to the lines themselves: the output holds as many as were shown, and
    // the record holds every call.
    EXPECT_EQ(calls(run.lines, name), shown);
    EXPECT_EQ(calls(recorded, name), total);
  }
  // The record ends like the output, so the verdict is written there as well.
  EXPECT_EQ(recorded.back(), run.lines.back());  // the verdict
}

}  // namespace
