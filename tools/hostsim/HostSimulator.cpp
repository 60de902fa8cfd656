/*
 * Drives one run of the module: Run installs the sink, starts the module, executes the script's
 * commands in order, quits the module and sums up. Commands and frames run on the calling thread,
 * and most requests to the module go through host_, which blocks until they return. Calls that the
 * module makes come back through Sink to OnHostCall, which leaves counts, log lines, load outcomes
 * and queued answers under mutex_ for the waits and FireAnswers to pick up. mutex_ is not
 * recursive, so it must not be held while calling the module or host_.Run: either can lead back to
 * OnHostCall.
 */
#include "tools/hostsim/HostSimulator.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/fakehost/FakeHost.h"
#include "tools/hostsim/AvatarMessages.h"

namespace hostsim {
namespace {

std::atomic<int> g_stopSignal{0};

constexpr const char* kHostLibraries[] = {"SceneBridge", "GameCenterBridge", "LuAvatarBridge"};

Load GameLoad(const std::string& kind, const std::string& name, const std::string& suffix = "") {
  return Load{LoadKind::Game, kind + " \"" + name + "\"" + suffix, name};
}

Load SceneLoad(const std::string& scene) {
  return Load{LoadKind::AvatarScene, "avatar scene \"" + scene + "\"", "avatar scene " + scene};
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

bool IsLoadOutcome(const std::string& call) {
  return call == "GameLoadCompleted" || call == "GameLoadFailed" || call == "SceneLoadCompleted" ||
         call == "SceneLoadFailed";
}

}  // namespace

std::optional<std::string> HostLibraryOf(const std::string& exportName) {
  if (exportName.empty() || exportName.rfind("Fake", 0) == 0) return std::nullopt;  // the stand-ins' own controls
  for (const char* library : kHostLibraries) {
    std::string file = std::string("lib") + library + ".so";
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so looking up a
    // name never loads one. The handle still counts as a reference, which the dlclose below gives
    // back on both outcomes.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) continue;
    void* symbol = dlsym(handle, exportName.c_str());
    Dl_info info{};
    // dlsym on a handle also searches the library's dependencies, so it can find a name that
    // another library defines. dladdr tells which file holds the address, and only a match with
    // this library's file name counts.
    bool own = symbol && dladdr(symbol, &info) && info.dli_fname &&
               std::filesystem::path(info.dli_fname).filename() == file;
    dlclose(handle);
    if (own) return std::string(library);
  }
  return std::nullopt;
}

std::string FormatHostCall(const char* exportName, int argc, const char* const* argv) {
  std::string line = exportName;
  line += '(';
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += '|';
    line += EscapeText(argv[i] ? argv[i] : "(null)");
  }
  line += ')';
  return line;
}

// Any failure decides the verdict, whatever completed. A null `played` leaves the rounds out,
// while an empty list still prints ", 0 rounds played". Titles played as A, B, A give ", 3 rounds
// played (A, B)": each round counts, and each game is named once, in order of first play.
std::string Verdict(const std::vector<std::string>& failures, int loadsCompleted,
                    const std::vector<std::string>* played) {
  if (!failures.empty()) {
    std::string line = "FAILED: ";
    for (size_t i = 0; i < failures.size(); ++i) line += (i ? "; " : "") + failures[i];
    return line;
  }
  std::string line = "OK: " + Plural(loadsCompleted, "load completed", "loads completed");
  if (played) {
    line += ", " + Plural(static_cast<int>(played->size()), "round played", "rounds played");
    std::vector<std::string> games;
    for (const auto& game : *played) {
      if (std::find(games.begin(), games.end(), game) == games.end()) games.push_back(game);
    }
    for (size_t i = 0; i < games.size(); ++i) line += (i ? ", " : " (") + games[i];
    if (!games.empty()) line += ")";
  }
  return line;
}

HostSimulator::HostSimulator(const ModuleApi& module, Console& console, GameCenterAnswers answers,
                             SimulatorOptions options)
    : module_(module), console_(console), answers_(std::move(answers)), options_(std::move(options)) {}

HostSimulator::~HostSimulator() { FakeHost_SetSink(nullptr, nullptr); }

void HostSimulator::RequestStop(int signal) { g_stopSignal.store(signal); }

bool HostSimulator::Stopping() { return g_stopSignal.load() != 0; }

void HostSimulator::Sink(void* user, const char* exportName, int argc, const char* const* argv) {
  try {
    static_cast<HostSimulator*>(user)->OnHostCall(exportName, argc, argv);
  } catch (...) {
    // Nothing may cross back into the module; a failed print loses that line only.
  }
}

// Any thread: the module calls most exports on its main thread, a few on the host's thread
// inside a host callback.
void HostSimulator::OnHostCall(const char* exportName, int argc, const char* const* argv) {
  std::string call = exportName;
  // A missing or null argument reads as an empty string, so the branches below need no checks of
  // argc.
  auto arg = [&](int i) -> std::string { return i < argc && argv[i] ? argv[i] : ""; };
  std::lock_guard lock(mutex_);
  ++seen_[call];

  if (call == "OnLogPrint") {
    console_.Line("log: ", arg(0));
    logLines_.push_back(arg(0));
    return;
  }
  if (call == "GameLoadProgress" || call == "SceneLoadProgress") {
    const auto& waiting = tracker_.waiting();
    std::optional<uint64_t> bytes;
    if (options_.bytesServed && waiting) bytes = options_.bytesServed() - loadBytesFrom_;
    console_.ShowProgress(waiting ? waiting->label : (call == "GameLoadProgress" ? "game" : "avatar scene"),
                          std::strtod(arg(0).c_str(), nullptr), bytes);
    return;
  }
  {
    const auto message = AvatarMessageText(call, arg(0));
    const std::string shown = message ? call + " " + *message : FormatHostCall(exportName, argc, argv);
    // A call that repeats frame after frame goes to the record only; its count comes at the end.
    if (IsLoadOutcome(call) || repeated_.Show(call, shown, frame_.load())) {
      console_.Line("host: ", shown);
    } else {
      console_.RecordOnly("host: ", shown);
    }
  }

  if (IsLoadOutcome(call)) {
    LoadKind kind = call.rfind("Game", 0) == 0 ? LoadKind::Game : LoadKind::AvatarScene;
    bool completed = call.find("Completed") != std::string::npos;
    if (auto load = tracker_.Outcome(kind, completed)) {
      std::chrono::duration<double> took = std::chrono::steady_clock::now() - loadStarted_;
      char time[32];
      std::snprintf(time, sizeof time, " in %.1f s", took.count());
      std::string outcome = std::string(completed ? "completed" : "failed") + time;
      if (options_.bytesServed) outcome += ", " + Console::Bytes(options_.bytesServed() - loadBytesFrom_);
      console_.EndLoad(load->label, outcome);
      if (!completed) {
        // loadFailed_ cuts waits short until AskLoad starts another load, while the entry in
        // failures_ stays and makes the verdict FAILED.
        loadFailed_ = true;
        failures_.push_back(load->name + ": the load failed");
      }
    } else {
      console_.Line("hostsim: ", "(the end of a load that the host simulator did not ask for)");
    }
  } else if (call == "NativeProtocol") {
    std::string method = arg(0), callback = arg(1);
    if (auto answer = answers_.Find(method)) {
      // The answer is only queued, because the module is still inside its call and mutex_ is held;
      // FireAnswers sends it after the module's frame.
      pendingAnswers_.push_back({method, callback, *answer});
    } else {
      console_.Line("unanswered: ", EscapeText(method) + " (callback " + EscapeText(callback) + ")");
    }
  }
}

int HostSimulator::Run(const std::vector<Command>& script) {
  namespace fs = std::filesystem;
  std::string data = (fs::path(options_.dataDir) / "data").string();
  std::string cache = (fs::path(options_.dataDir) / "cache").string();

  FakeHost_SetSink(&HostSimulator::Sink, this);
  console_.Line("hostsim: ", "starting the module, data in " + options_.dataDir);
  int started = module_.start(data.c_str(), cache.c_str());
  if (started != 0) {
    FakeHost_SetSink(nullptr, nullptr);
    console_.Line("hostsim: ", "the module did not start (trevik_start returned " + std::to_string(started) + ")");
    return kExitModule;
  }

  if (!options_.roundsPath.empty()) roundFeed_ = std::make_unique<LineFeed>(options_.roundsPath);
  nextFrame_ = std::chrono::steady_clock::now();
  for (const Command& command : script) {
    if (Stopping() || !Execute(command)) break;
  }
  // Read once, so that the messages and the exit status below agree even if another signal arrives
  // while the module quits.
  int signal = g_stopSignal.load();
  if (signal != 0) console_.Line("hostsim: ", "stopped by signal " + std::to_string(signal));

  {
    std::lock_guard lock(mutex_);
    // A load still open when the script ends counts as a failure. The lock is released again
    // before module_.quit(), because calls that the module makes while quitting need mutex_ too.
    if (const auto& waiting = tracker_.waiting()) {
      console_.EndLoad(waiting->label, "did not finish");
      failures_.push_back(waiting->name + ": the load did not finish");
    }
  }
  console_.Line("hostsim: ", "quitting the module");
  module_.quit();
  FakeHost_SetSink(nullptr, nullptr);
  PollRounds();

  std::lock_guard lock(mutex_);
  for (const std::string& line : repeated_.Summary()) console_.Line("host: ", line);
  int asked = tracker_.asked();
  // What the other three counts leave over: 4 asked, 2 completed, 1 failed and 0 superseded give 1
  // that did not finish.
  int unfinished = asked - tracker_.completed() - tracker_.failed() - tracker_.superseded();
  console_.Line("hostsim: ", std::to_string(asked) + " load(s) asked: " + std::to_string(tracker_.completed()) +
                                 " completed, " + std::to_string(tracker_.failed()) + " failed, " +
                                 std::to_string(tracker_.superseded()) + " superseded, " +
                                 std::to_string(unfinished) + " did not finish");
  if (signal != 0) failures_.push_back("stopped by signal " + std::to_string(signal));
  console_.Line("hostsim: ", Verdict(failures_, tracker_.completed(), roundFeed_ ? &rounds_.playedTitles() : nullptr));
  if (signal != 0) return kExitSignalBase + signal;
  return failures_.empty() ? kExitCompleted : kExitNotCompleted;
}

// A bad file becomes an entry in failures_ and Execute goes on to the next command, so the run
// continues but ends as FAILED.
bool HostSimulator::ReadAvatarMessage(const Command& c, AvatarMessageKind kind, std::vector<unsigned char>& bytes) {
  try {
    bytes = AvatarMessageFromJsonFile(c.file, kind);
    return true;
  } catch (const AvatarMessageError& e) {
    console_.Line("hostsim: ", std::string(e.what()) + " (" + c.where + ")");
    std::lock_guard lock(mutex_);
    failures_.push_back(e.what());
    return false;
  }
}

// Returns false for quit only; after a failed load or wait the script carries on. The load
// commands call AskLoad before they fire the request, because the module may report progress or an
// outcome before host_.Run returns, and OnHostCall then needs the load in the tracker. The lambdas
// can capture locals by reference because host_.Run blocks until they have run.
bool HostSimulator::Execute(const Command& c) {
  console_.Line("> ", c.text);
  const auto& a = c.args;
  switch (c.kind) {
    case CommandKind::LoadGame:
      AskLoad(GameLoad("game", a[0]));
      host_.Run([&] { FakeSceneBridge_FireLoadGameScene(a[0].c_str(), a[1].c_str(), a[2].c_str()); });
      break;
    case CommandKind::LoadVersionedGame: {
      AskLoad(GameLoad("game", a[0], " version " + a[3]));
      std::string appVersion = a.size() > 4 ? a[4] : "";
      host_.Run([&] {
        FakeSceneBridge_FireLoadVersionedGameScene(a[0].c_str(), a[1].c_str(), a[2].c_str(), a[3].c_str(),
                                                   appVersion.c_str(), c.device, c.feature);
      });
      break;
    }
    case CommandKind::LoadAvatarScene:
      AskLoad(SceneLoad(a[0]));
      host_.Run([&] { FakeSceneBridge_FireLoadAvatarScene(a[0].c_str()); });
      break;
    case CommandKind::Unload:
      // An empty request: AskLoad starts no timing and leaves loadFailed_ as it is, but a load
      // that the tracker drops for it is still recorded as superseded.
      AskLoad(std::nullopt);
      host_.Run([] { FakeSceneBridge_FireUnloadScene(); });
      break;
    case CommandKind::Send: {
      const std::string* argument = a.size() > 2 ? &a[2] : nullptr;
      AskFromMessage(a[0], a[1], argument);
      host_.Run([&] { module_.sendMessage(a[0].c_str(), a[1].c_str(), argument ? argument->c_str() : nullptr); });
      break;
    }
    case CommandKind::SetGameConfigs:
      host_.Run([&] { FakeSceneBridge_FireInitGameConfigs(a[0].c_str()); });
      break;
    case CommandKind::LoadConfiguredGame:
      AskLoad(GameLoad("configured game", a[0]));
      host_.Run([&] { FakeSceneBridge_FireLoadConfigedGame(a[0].c_str()); });
      break;
    case CommandKind::Wait:
      RunFor(c.seconds);
      break;
    case CommandKind::WaitFor:
      WaitFor(a[0], c.seconds);
      break;
    case CommandKind::WaitLog:
      WaitLog(a[0], c.seconds);
      break;
    case CommandKind::WaitForRound:
      WaitForRound(c.step, c.seconds);
      break;
    case CommandKind::Clipboard:
      module_.setClipboard(a[0].c_str());
      break;
    case CommandKind::Tap:
      // A touch that begins and ends on one point between two frames, on the main thread.
      module_.touch(0, c.x, c.y);
      module_.touch(2, c.x, c.y);
      break;
    case CommandKind::Touch:
    case CommandKind::Pinch:
    case CommandKind::Drag:
      for (size_t i = 0; i < c.touches.size() && !Stopping(); ++i) {
        for (const TouchPoint& p : c.touches[i]) module_.touchPoint(p.id, p.phase, p.x, p.y);
        // Drag and pinch run a frame after each step, so the module gets the movement spread over
        // frames. A plain touch runs none, so several touch commands in a row can fall between the
        // same two frames.
        if (c.kind != CommandKind::Touch) RunFrame();
      }
      break;
    case CommandKind::AvatarData: {
      // The data the host holds from now on; a host slot's also fires the host's update.
      std::vector<unsigned char> bytes;
      if (!ReadAvatarMessage(c, AvatarMessageKind::CustomizationData, bytes)) break;
      const int length = static_cast<int>(bytes.size());
      if (a[0] == "user") {
        FakeAvatar_SetUserData(bytes.data(), length);
      } else if (a[0] == "others") {
        FakeAvatar_SetOthersData(bytes.data(), length);
      } else {
        // Stored before the update is fired, so the host already holds the new bytes when the
        // module hears of them.
        FakeAvatar_SetHostData(c.slot, bytes.data(), length);
        host_.Run([&] { FakeAvatar_FireHostCustomizationDataUpdate(bytes.data(), length, c.slot); });
      }
      break;
    }
    case CommandKind::LiveInfo: {
      // The live info the host returns from now on; a host slot's also tells of its new live
      // data, on the host's thread.
      std::vector<unsigned char> bytes;
      if (!ReadAvatarMessage(c, AvatarMessageKind::LiveInfo, bytes)) break;
      if (c.slot < 0) {
        FakeAvatar_SetLocalLiveInfo(bytes.data(), static_cast<int>(bytes.size()));
      } else {
        FakeAvatar_SetHostLiveInfo(c.slot, bytes.data(), static_cast<int>(bytes.size()));
        host_.Run([&] { FakeAvatar_FireSetHostLiveInfo(c.slot); });
      }
      break;
    }
    case CommandKind::Quit:
      return false;
  }
  return true;
}

void HostSimulator::AskLoad(std::optional<Load> load) {
  std::lock_guard lock(mutex_);
  bool starts = load.has_value();
  std::string label = starts ? load->label : "";
  if (starts) subject_ = load->name;
  if (auto dropped = tracker_.Ask(std::move(load))) {
    console_.EndLoad(dropped->label, "superseded");
    // Superseding counts as a failure, so a script that asks for B while A is still loading ends
    // as FAILED even if B completes.
    failures_.push_back(dropped->name + ": the load was superseded");
  }
  if (starts) {
    // A new load clears the marks that cut waits short and sets the starting points for its own
    // time and bytes: with 5000 bytes served before it and 5800 now, 800 are shown for this load.
    loadFailed_ = false;
    roundFailed_.clear();
    loadStarted_ = std::chrono::steady_clock::now();
    loadBytesFrom_ = options_.bytesServed ? options_.bytesServed() : 0;
    console_.ShowProgress(label, 0, options_.bytesServed ? std::optional<uint64_t>(0) : std::nullopt);
  }
}

// The caller must hold mutex_. With subject_ "demo", the reason "no GameLoadCompleted within 60 s"
// is stored as "demo: no GameLoadCompleted within 60 s"; before the first load it stands alone.
void HostSimulator::FailLocked(const std::string& why) {
  failures_.push_back(subject_.empty() ? why : subject_ + ": " + why);
}

// The "NativeBridge" messages that start or end a load count as load requests too.
void HostSimulator::AskFromMessage(const std::string& object, const std::string& method, const std::string* argument) {
  if (object != "NativeBridge") return;
  if (method == "LoadGame" && argument) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value and no
    // load is expected for it.
    auto doc = nlohmann::json::parse(*argument, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return;  // the module refuses it
    auto name = doc.value("gameName", nlohmann::json());
    AskLoad(GameLoad("game", name.is_string() ? name.get<std::string>() : ""));
  } else if (method == "LoadScene") {
    AskLoad(SceneLoad(argument ? *argument : ""));
  } else if (method == "UnloadCurrentScene") {
    AskLoad(std::nullopt);
  }
}

// Answers go out only after frame() returns, so a request made during frame 10 is answered before
// frame 11 starts. frame_ is raised first, which gives the calls made in a frame that frame's
// number.
void HostSimulator::RunFrame() {
  ++frame_;
  module_.frame(1.0 / options_.framesPerSecond);
  FireAnswers();
  PollRounds();
  if (!options_.fast) Pace();
}

void HostSimulator::PollRounds() {
  if (!roundFeed_) return;
  for (const std::string& line : roundFeed_->Poll()) {
    if (auto shown = rounds_.Take(line)) console_.Line("round: ", *shown);
  }
}

void HostSimulator::RunFor(double seconds) {
  long long frames = std::llround(seconds * options_.framesPerSecond);
  // Whole frames, rounded to the nearest: 1.5 s at 30 frames a second is 45 frames, and 0.01 s is
  // none.
  for (long long i = 0; i < frames && !Stopping(); ++i) RunFrame();
}

// Each success uses up one call of that name, and calls that came before the wait count: with 2
// seen and 1 consumed it returns at once, and the next wait needs a third. A call already there
// wins over a failed load, and the time limit is tested last, so a limit of 0 still takes a call
// that has come. Only running out of time adds a failure here.
void HostSimulator::WaitFor(const std::string& exportName, double limitSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  bool awaitsFailure = exportName == "GameLoadFailed" || exportName == "SceneLoadFailed";
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (seen_[exportName] > consumed_[exportName]) {
        ++consumed_[exportName];
        return;
      }
      // A script may wait for a failure on purpose, so the two failure calls are not cut short by
      // loadFailed_.
      if (!awaitsFailure && loadFailed_) {
        console_.Line("hostsim: ", "stopped waiting for " + exportName + ": a load failed");
        return;
      }
      if (IsLoadOutcome(exportName) && !tracker_.waiting()) {
        console_.Line("hostsim: ", "stopped waiting for " + exportName + ": no load is waiting");
        return;
      }
    }
    if (Stopping()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::lock_guard lock(mutex_);
      console_.Line("hostsim: ", "gave up waiting for " + exportName + " after " + Seconds(limitSeconds) + " s");
      FailLocked("no " + exportName + " within " + Seconds(limitSeconds) + " s");
      return;
    }
    RunFrame();
  }
}

void HostSimulator::WaitLog(const std::string& text, double limitSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      for (size_t i = logConsumed_; i < logLines_.size(); ++i) {
        if (logLines_[i].find(text) != std::string::npos) {
          // The line found and those before it are used up: a match at index 2 sets logConsumed_
          // to 3, so a second wait for the same text needs a later line.
          logConsumed_ = i + 1;
          return;
        }
      }
      // Nothing matched, so the next pass looks at new lines only. A later wait for a different
      // text does not see these lines either.
      logConsumed_ = logLines_.size();
      if (loadFailed_) {
        console_.Line("hostsim: ", "stopped waiting for the log line \"" + text + "\": a load failed");
        return;
      }
    }
    if (Stopping()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::lock_guard lock(mutex_);
      console_.Line("hostsim: ", "gave up waiting for the log line \"" + text + "\" after " + Seconds(limitSeconds) + " s");
      FailLocked("no log line \"" + text + "\" within " + Seconds(limitSeconds) + " s");
      return;
    }
    RunFrame();
  }
}

void HostSimulator::WaitForRound(RoundStep step, double limitSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  std::string what = RoundStepName(step);
  for (;;) {
    PollRounds();
    {
      std::lock_guard lock(mutex_);
      if (loadFailed_) {
        console_.Line("hostsim: ", "stopped waiting for the " + what + ": a load failed");
        return;
      }
      if (!roundFailed_.empty()) {
        console_.Line("hostsim: ", "stopped waiting for the " + what + ": " + roundFailed_);
        return;
      }
    }
    RoundCheck check = rounds_.Check(step);
    if (check.state == RoundCheck::Done) return;
    if (check.state == RoundCheck::Failed) {
      std::lock_guard lock(mutex_);
      // Remembered so that later round waits end at once without adding the same failure again;
      // the next load request clears it.
      roundFailed_ = check.why;
      console_.Line("hostsim: ", "waiting for the " + what + ": " + check.why);
      FailLocked(check.why);
      return;
    }
    if (Stopping()) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      std::lock_guard lock(mutex_);
      console_.Line("hostsim: ", "gave up waiting for the " + what + " after " + Seconds(limitSeconds) + " s");
      FailLocked("no " + what + " within " + Seconds(limitSeconds) + " s");
      return;
    }
    RunFrame();
  }
}

void HostSimulator::FireAnswers() {
  std::vector<PendingAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and sent without it: the callback can make the module ask again,
    // and OnHostCall then adds to pendingAnswers_ for the next frame.
    answers.swap(pendingAnswers_);
  }
  for (const PendingAnswer& answer : answers) {
    console_.Line("answer: ", EscapeText(answer.method) + " -> NativeProtocolCallback(" + EscapeText(answer.callback) +
                                  "|" + EscapeText(answer.text) + ")");
    host_.Run([&] { FakeGameCenter_FireNativeProtocolCallback(answer.callback.c_str(), answer.text.c_str()); });
  }
}

void HostSimulator::Pace() {
  using clock = std::chrono::steady_clock;
  auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / options_.framesPerSecond));
  // The period is added to the schedule, not to the current time, so a short delay is made up. At
  // 30 frames a second a period is about 33 ms: being 20 ms late keeps the schedule, 50 ms late
  // restarts it from now.
  nextFrame_ += period;
  auto now = clock::now();
  if (nextFrame_ + period < now) nextFrame_ = now;  // fell behind: carry on from now, no burst of frames
  while (!Stopping()) {
    now = clock::now();
    if (now >= nextFrame_) break;
    // Sleeps at most 50 ms at a time, so that a stop request is noticed soon even at a low frame
    // rate.
    std::this_thread::sleep_for(std::min<clock::duration>(nextFrame_ - now, std::chrono::milliseconds(50)));
  }
}

}  // namespace hostsim
