// Background preloading of configured games and their launch, against real content: mkcontent
// builds three games, a loopback HTTP server serves them (its access log tells downloads from
// cache hits), the stand-in host libraries hear the reports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"
#include "host/AddressableFunction.h"
#include "host/AssetPreloadingManager.h"
#include "host/GamePreloadingTaskImpl.h"
#include "host/SceneLoaderUtils.h"
#include "host/SceneLoaderManager.h"
#include "host/fakehost/FakeHost.h"
#include "module/trevik.h"

using namespace engine;
using namespace Lumo;
using engine::test::LoopbackHttpServer;
using nlohmann::json;
using Status = AssetPreloadingTask::AssetPreloadingTaskStatus;
namespace fs = std::filesystem;

namespace {

// The folders are made first because an ofstream does not create them; binary mode keeps the bytes
// of generated data as they are.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Needs a non-empty name, as it writes name[0]. The cast to unsigned char is there because toupper
// is undefined for negative values.
std::string Capitalized(std::string name) {
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// Copies the host's call log, leaving out the OnLogPrint entries so that tests see only the other
// calls. One 64 KiB buffer is reused for all entries.
std::vector<std::string> HostCalls() {
  std::vector<std::string> out;
  std::vector<char> buf(1 << 16);
  for (int i = 0; i < FakeHost_LogSize(); ++i) {
    FakeHost_LogAt(i, buf.data(), static_cast<int>(buf.size()));
    std::string e(buf.data());
    if (e.rfind("OnLogPrint", 0) != 0) out.push_back(e);
  }
  return out;
}

// Gives each test its own content, server and started module. The log capture is a member, so it
// is in place before SetUp runs and also holds the lines of trevik_start.
class PreloadTest : public ::testing::Test {
 protected:
  // The order matters: the games are built before the server that serves them, and the server must
  // exist before its address can go into the resource settings. The host log is emptied before the
  // start, so calls made during start-up stay in it unless a test resets it again.
  void SetUp() override {
    root = fs::temp_directory_path() / ("preload-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would otherwise mix old bundles with
    // the new ones.
    fs::remove_all(root);
    for (const char* game : {"alpha", "beta", "gamma"}) MakeGame(game);
    server = std::make_unique<LoopbackHttpServer>(root / "site");
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    ContentSystem::settings().cacheFolder = root / "cache/content";
    AddressableFunction::ResourcesList() = {server->Url(), server->Url(), server->Url()};
    AddressableFunction::SetResourcesDomain(server->Url());
  }
  // A test that stops at a failed assertion may leave a response held, so the server is let go
  // first. The module quits while the server is still up, and the files go last, when neither uses
  // them.
  void TearDown() override {
    server->Resume();
    trevik_quit();
    server->Stop();
    fs::remove_all(root);
  }

  // A game whose entry scene "<Game>Main" needs four bundles: its own and three more. A broken
  // scene is refused as it is built (an object's layer given by a name).
  void MakeGame(const std::string& game, bool brokenScene = false) {
    fs::path in = root / "assets" / game;
    json bundles = json::array();
    // The scene bundle names the other three as dependencies, which gives the four bundles per
    // game that the request counts and progress values below rely on. The scene's address must
    // match gameEntryScene in Entry: "alpha" gives "AlphaMain" in both.
    bundles.push_back({{"name", game + "_scenes"},
                       {"dependencies", {game + "_a", game + "_b", game + "_c"}},
                       {"assets", {{{"address", Capitalized(game) + "Main"}, {"file", "Main.json"}, {"type", "scene"}}}}});
    // The outer braces make this an array with one object in it, so a second object can be
    // appended for the broken scene.
    json objects = {{{"name", "Board"}}};
    if (brokenScene) objects.push_back({{"name", "Stand"}, {"layer", "high"}});
    Write(in / (game + "_scenes") / "Main.json", json({{"name", Capitalized(game) + "Main"}, {"objects", objects}}).dump());
    for (const char* part : {"a", "b", "c"}) {
      std::string name = game + "_" + part;
      bundles.push_back({{"name", name}, {"assets", {{{"address", name + "_data"}, {"file", "data.bin"}}}}});
      std::string data(48 * 1024, '\0');
      size_t seed = std::hash<std::string>{}(name);  // every bundle its own bytes (the cache goes by hash)
      // Unsigned arithmetic wraps, so a large seed is harmless here; the shift and the cast then
      // keep eight bits of the product for each of the 49152 bytes.
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13);
      Write(in / name / "data.bin", data);
    }
    Write(in / "content.json", json({{"id", game}, {"bundles", bundles}}).dump());
    std::string cmd = std::string(MKCONTENT_EXE) + " " + in.string() + " " + (root / "site/games" / game).string() +
                      " > /dev/null 2>&1";
    // The tool's output is discarded, so its exit status is the only sign of failure. A failed
    // ASSERT leaves just this helper, not the test that called it.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Catalog(const std::string& game) const { return server->Url("/games/" + game + "/catalog.json"); }
  // Describes a game as MakeGame built it. Tests copy an entry and change one field to get a
  // broken or renamed game.
  json Entry(const std::string& game) const {
    return {{"gameName", game}, {"gameContentCatalog", Catalog(game)}, {"gameEntryScene", Capitalized(game) + "Main"},
            {"appVersion", "5.1"}, {"device", 1}, {"feature", 2}};
  }
  std::string Config(std::initializer_list<std::string> games) const {
    json list = json::array();
    for (const auto& g : games) list.push_back(Entry(g));
    return json({{"configs", list}}).dump();
  }
  // The request path of one of a game's bundles.
  std::string BundlePath(const std::string& game, const std::string& bundle) const {
    // Built file names carry more after the bundle's name, so the file is found by prefix. The
    // added underscore ends the name: "alpha_a" looks for "alpha_a_" and cannot match a bundle
    // whose name merely starts the same. With no match the test is marked failed and gets an empty
    // path.
    for (const auto& f : fs::directory_iterator(root / "site/games" / game)) {
      std::string name = f.path().filename().string();
      if (name.rfind(bundle + "_", 0) == 0 && f.path().extension() == ".bundle") return "/games/" + game + "/" + name;
    }
    ADD_FAILURE() << "no bundle " << bundle;
    return {};
  }
  // Call it before SetupConfigs, which may start the first preload at once; otherwise the request
  // could pass before the hold is set.
  void Hold(const std::string& path) {
    server->HoldAfter(path, 8);
  }
  // Frames of the module until `done` holds (the content server and the loads take real time).
  static bool RunUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil(done, [] { trevik_frame(1.0 / 30); });
  }
  // The zero wait makes this a mere look at the server. Blocking here would stop the frames that
  // drive the module towards the very request being waited for.
  bool RunUntilHeld() {
    return RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(0)); });
  }
  // A missing scheduler counts as not idle. Both the current task and the queue are checked, since
  // a running task with nothing behind it leaves the queue empty.
  bool QueueIdle() const {
    auto* q = SceneLoaderManager::scheduler();
    return q && !q->CurrentTask() && q->Tasks().empty();
  }
  // Returns a pointer into the manager's own list, so look it up again after each SetupConfigs and
  // don't keep it. Unknown games give null, which Loaded takes as not loaded.
  static const AssetPreloadingManager::CachedGameConfig* Cached(const std::string& game) {
    for (const auto& c : AssetPreloadingManager::AllConfigs()) {
      if (c.config->gameName == game) return &c;
    }
    return nullptr;
  }
  static bool Loaded(const std::string& game) {
    auto* c = Cached(game);
    return c && c->isLoaded;
  }
  // Gives null once the manager has dropped the task. A test that wants to watch a task to its end
  // must take the pointer while it is still listed.
  static AssetPreloadingManager::TaskPtr TaskOf(const std::string& game) {
    for (const auto& t : AssetPreloadingManager::Tasks()) {
      if (t->Config()->gameName == game) return t;
    }
    return nullptr;
  }
  size_t BundleRequests() const {
    size_t n = 0;
    // Adds 1 for each matching request, repeats included, so the total stays the same only if
    // nothing is downloaded again.
    for (const auto& target : server->AccessLog()) n += target.ends_with(".bundle");
    return n;
  }
  // Lines of the log from `from` on whose text contains `fragment`, as the text after it.
  std::vector<std::string> After(const std::string& fragment, size_t from = 0) const {
    // `from` is an index into the log, usually its size noted before a step. A fragment ending in
    // "Loading Dependency " turns "... Loading Dependency 1: alpha_scenes" into "1: alpha_scenes".
    // A line that ends with the fragment yields an empty string, so the size of the result still
    // counts matches.
    std::vector<std::string> out;
    for (size_t i = from; i < log.lines.size(); ++i) {
      auto at = log.lines[i].text.find(fragment);
      if (at != std::string::npos) out.push_back(log.lines[i].text.substr(at + fragment.size()));
    }
    return out;
  }
  // Parses the values back from the log text, which is why they are compared with a tolerance.
  std::vector<float> Reported(size_t from = 0) const {
    std::vector<float> out;
    for (auto& v : After("[AssetsPreloadingManager] Reporting progress: ", from)) out.push_back(std::stof(v));
    return out;
  }
  std::vector<float> HostProgress() const {
    std::vector<float> out;
    for (auto& c : HostCalls()) {
      // The prefix is 17 characters long, so "GameLoadProgress(0.4)" leaves "0.4)", and stof stops
      // at the bracket.
      if (c.rfind("GameLoadProgress(", 0) == 0) out.push_back(std::stof(c.substr(17)));
    }
    return out;
  }
  // Compares whole entries, so the brackets belong to the name: "GameLoadCompleted()". Calls since
  // the last FakeHost_Reset are counted.
  int HostCount(const std::string& call) const {
    auto calls = HostCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : log.lines) {
      if (l.type == LogType::Error) out.push_back(l.text);
    }
    return out;
  }

  fs::path root;
  std::unique_ptr<LoopbackHttpServer> server;
  test::LogCapture log;
};

void ExpectProgress(const std::vector<float>& got, const std::vector<float>& want) {
  // A difference in length ends this helper before got is indexed past its end; the calling test
  // goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "report " << i;
}

// ---- configuration ---------------------------------------------------------------------------

TEST_F(PreloadTest, ConfigurationsThatCannotBeUsedAreReportedAndChangeNothing) {
  AssetPreloadingManager::MarkGameLoading("arcade");  // keeps the entries below from preloading
  // Keys that are not known are ignored, and fields left out keep their defaults: feature is 0,
  // and the catalog and appVersion are empty strings.
  AssetPreloadingManager::SetupConfigs(
      R"({"configs":[{"gameName":"kept","gameVersion":"2.0","device":3,"unknown":[1,2],"gameEntryScene":"KeptMain"}],
          "other":true})");
  ASSERT_EQ(AssetPreloadingManager::AllConfigs().size(), 1u);
  const auto& kept = *AssetPreloadingManager::AllConfigs()[0].config;
  EXPECT_EQ(kept.gameVersion, "2.0");
  EXPECT_EQ(kept.gameEntryScene, "KeptMain");
  EXPECT_EQ(kept.device, 3);
  EXPECT_EQ(kept.feature, 0);
  EXPECT_EQ(kept.gameContentCatalog, "");
  EXPECT_EQ(kept.appVersion, "");
  EXPECT_TRUE(log.Contains("Try start preloading"));
  EXPECT_TRUE(log.Contains("[AssetsPreloadingManager] Other process loading: arcade which will prevent preloading, exit"));

  const std::string corrupted = "Preloading config is corrupted, can not parse into json object";
  const std::string noDocument = "Preloading config can not be parse into json object";
  // `errors` is the complete list in order. Text that breaks while being read, by syntax or by a
  // wrong type, gives two errors; "null" is valid JSON without an object in it and gives only the
  // second.
  struct Case {
    std::string text;
    std::vector<std::string> errors;
  } cases[] = {
      {"", {"Preloading config is empty"}},
      {R"({"configs":[]})", {"Preloading config is empty"}},
      {"{}", {"Preloading config format error, requires 'configs'"}},
      {"not json {", {corrupted, noDocument}},
      {R"({"configs":{"gameName":"x"}})", {corrupted, noDocument}},
      {R"({"configs":[{"gameName":7}]})", {corrupted, noDocument}},
      {"null", {noDocument}},
  };
  for (const auto& c : cases) {
    // Errors() reads the whole log, so lines of the previous case have to go first.
    log.lines.clear();
    AssetPreloadingManager::SetupConfigs(c.text);
    EXPECT_EQ(Errors(), c.errors) << c.text;
    EXPECT_FALSE(log.Contains("Try start preloading")) << c.text;
    // The entry set up at the start survives each bad text: a refused configuration neither clears
    // the list nor adds to it.
    ASSERT_EQ(AssetPreloadingManager::AllConfigs().size(), 1u);
    EXPECT_EQ(AssetPreloadingManager::AllConfigs()[0].config->gameName, "kept");
  }
}

TEST_F(PreloadTest, StatusGuardsOfAPreloadingTask) {
  TrevikGameConfig config;
  config.gameName = "x";
  auto task = std::make_shared<AssetPreloadingTask>(std::make_shared<const TrevikGameConfig>(config));
  // A task that never ran cannot be aborted, and its status stays None, not Abort.
  task->Abort();
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] x Task not running (None), can not be aborted, exit"));
  EXPECT_EQ(task->Status(), Status::None);
  task->SetStatus(Status::Complete);
  // Only an aborted task can be resumed. The refusal must leave Complete as it was, or a finished
  // preload could run again.
  EXPECT_FALSE(task->Resume());
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] x Try resume non-aborted task (Complete), exit"));
  EXPECT_EQ(task->Status(), Status::Complete);
}

// ---- background preloading -------------------------------------------------------------------

TEST_F(PreloadTest, GamesPreloadInOrderAndAgainFromTheCacheWhenConfiguredAgain) {
  AssetPreloadingManager::SetupConfigs(Config({"alpha", "beta", "gamma"}));
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha") && Loaded("beta") && Loaded("gamma"); }));
  EXPECT_EQ(After("[AssetsPreloadingManager] Start preloading game: "),
            std::vector<std::string>({"alpha", "beta", "gamma"}));
  // Three games of four bundles each: 3 * 4 = 12 requests.
  EXPECT_EQ(BundleRequests(), 12u);
  EXPECT_TRUE(AssetPreloadingManager::Tasks().empty());
  // After 0.1 and 0.2, each of the four bundles adds 0.2, up to 1.0. One game thus makes six
  // reports, and the three games together eighteen.
  std::vector<float> each = {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  std::vector<float> all;
  for (int i = 0; i < 3; ++i) all.insert(all.end(), each.begin(), each.end());
  ExpectProgress(Reported(), all);
  // The numeric check cannot see how a value is written, so the texts are compared too: the last
  // one is "1", not "1.0".
  auto texts = After("[AssetsPreloadingManager] Reporting progress: ");
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
            std::vector<std::string>({"0.1", "0.2", "0.4", "0.6", "0.8", "1"}));
  EXPECT_EQ(After("[AssetPreloadingTask] alpha Loading Dependency ").size(), 4u);
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] alpha Loading Dependency 1: alpha_scenes"));

  // Configured again: dirty again (the first has started already), finished over the cache.
  size_t from = log.lines.size();
  AssetPreloadingManager::SetupConfigs(Config({"gamma", "alpha", "beta"}));
  // No frame has run since SetupConfigs, yet alpha has already lost its dirty mark: the first
  // preload starts inside that call. The other two keep theirs until their turn comes.
  EXPECT_FALSE(Cached("alpha")->isLoaded);
  EXPECT_FALSE(Cached("alpha")->isDirty);
  EXPECT_TRUE(Cached("beta")->isDirty);
  EXPECT_TRUE(Cached("gamma")->isDirty);
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha") && Loaded("beta") && Loaded("gamma"); }));
  // Still the 12 of the first round, so the second round downloaded no bundle.
  EXPECT_EQ(BundleRequests(), 12u);
  EXPECT_EQ(After("[AssetsPreloadingManager] Start preloading game: ", from),
            std::vector<std::string>({"alpha", "beta", "gamma"}));  // the order of first appearance
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] beta Asset BetaMain already in cache, no need to download, exit"));
  EXPECT_EQ(After("Asset already downloaded, exit", from).size(), 3u);
  // A cached game stops after its first report, so there is one 0.1 for each of the three games.
  ExpectProgress(Reported(from), {0.1f, 0.1f, 0.1f});

  // Names match exactly: another spelling is another game.
  json other = Entry("alpha");
  other["gameName"] = "Alpha";
  AssetPreloadingManager::SetupConfigs(json({{"configs", {other}}}).dump());
  EXPECT_EQ(AssetPreloadingManager::AllConfigs().size(), 4u);
  ASSERT_TRUE(RunUntil([] { return Loaded("Alpha"); }));
  EXPECT_TRUE(Loaded("alpha"));
}

TEST_F(PreloadTest, AFailingDependencyIsSkippedAndAnUnreachableCatalogFailsThePreload) {
  // substr(1) drops the leading slash of the request path. Joined with an absolute path, operator/
  // would discard the left side and point outside the site folder.
  fs::remove(root / "site" / BundlePath("alpha", "alpha_b").substr(1));
  json broken = Entry("beta");
  broken["gameContentCatalog"] = server->Url("/games/missing/catalog.json");
  AssetPreloadingManager::SetupConfigs(json({{"configs", {Entry("alpha"), broken}}}).dump());
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha") && AssetPreloadingManager::Tasks().empty(); }));

  // One failure and three successes make up the four bundles. The missing one does not end the
  // run, and alpha still counts as loaded.
  EXPECT_EQ(After("[AssetPreloadingTask] alpha Dependency load failed, continue").size(), 1u);
  EXPECT_EQ(After("[AssetPreloadingTask] alpha Dependency loaded, continue").size(), 3u);
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] alpha Task complete"));

  // The catalog of the second never loaded: nothing was preloaded, so it is not marked loaded.
  ASSERT_TRUE(RunUntil([] { return !AssetPreloadingManager::IsLoading(); }));
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] beta Load catalog failed"));
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] beta Load dependencies failed, exit"));
  EXPECT_TRUE(log.Contains("[AssetsPreloadingManager] Task failed, try next"));
  EXPECT_FALSE(Cached("beta")->isLoaded);
  // Not loaded and not dirty either: the failed game was tried once and is no longer waiting, so
  // the manager finds nothing more to start.
  EXPECT_FALSE(Cached("beta")->isDirty);
  EXPECT_TRUE(log.Contains("[AssetsPreloadingManager] No task available, exit"));
}

TEST_F(PreloadTest, AGameLoadBlocksPreloadingAndAbortsTheRunningPreloadUntilItsSceneHasLoaded) {
  // alpha_b is loaded third of four, so one dependency is still to come when the abort is noticed.
  Hold(BundlePath("alpha", "alpha_b"));
  AssetPreloadingManager::SetupConfigs(Config({"alpha"}));
  ASSERT_TRUE(RunUntilHeld());
  AssetPreloadingManager::MarkGameLoading("arcade");
  auto alpha = TaskOf("alpha");
  ASSERT_TRUE(alpha);
  // The status changes at once, while the run itself goes on until the held download returns.
  // IsRunning, not Status, tells when it has really ended.
  EXPECT_EQ(alpha->Status(), Status::Abort);
  AssetPreloadingManager::Next();
  EXPECT_TRUE(log.Contains("Other process loading: arcade which will prevent preloading, exit"));

  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return !alpha->IsRunning(); }));
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] alpha Aborting, exit"));
  EXPECT_TRUE(log.Contains("[AssetsPreloadingManager] Task aborted, try next"));
  // Noticed at the check before the last dependency: the run ends aborted, not complete.
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] alpha Loading Dependency 3: alpha_b"));
  EXPECT_FALSE(log.Contains("[AssetPreloadingTask] alpha Loading Dependency 4"));
  EXPECT_FALSE(log.Contains("[AssetPreloadingTask] alpha Task complete"));
  EXPECT_EQ(alpha->Status(), Status::Abort);
  // An aborted task stays in the manager's list, and MarkGameLoaded can resume the same one later.
  EXPECT_EQ(TaskOf("alpha"), alpha);
  EXPECT_FALSE(Loaded("alpha"));

  size_t from = log.lines.size();
  // Lifts the block set by MarkGameLoading for the same name and resumes the aborted preload
  // without a call to Next.
  AssetPreloadingManager::MarkGameLoaded("arcade");
  EXPECT_TRUE(log.Contains("Resuming aborted preloading task"));
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha"); }));
  // The resumed run starts from 0 and reports to the manager again.
  ExpectProgress(Reported(from), {0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
  EXPECT_TRUE(AssetPreloadingManager::Tasks().empty());
}

TEST_F(PreloadTest, LoadGameHandsOutTheRunningPreloadOrQueuesANewOneBehindTheAbortedOne) {
  // Nothing is configured yet, so the result is empty in all three fields.
  AssetPreloadingManager::LoadGameResult none = AssetPreloadingManager::LoadGame("alpha");
  EXPECT_TRUE(log.Contains("No valid game config, loading for alpha can not proceed, exit"));
  EXPECT_FALSE(none.isLoaded || none.task || none.config);

  Hold(BundlePath("alpha", "alpha_scenes"));
  AssetPreloadingManager::SetupConfigs(Config({"alpha", "beta"}));
  ASSERT_TRUE(RunUntilHeld());
  auto alpha = TaskOf("alpha");
  AssetPreloadingManager::LoadGameResult same = AssetPreloadingManager::LoadGame("alpha");
  // The running preload is shared, not restarted: the caller gets the same task, and its status
  // stays Loading.
  EXPECT_EQ(same.task, alpha);
  EXPECT_FALSE(same.isLoaded);
  EXPECT_EQ(alpha->Status(), Status::Loading);

  AssetPreloadingManager::LoadGameResult beta = AssetPreloadingManager::LoadGame("beta");
  EXPECT_TRUE(log.Contains("Waiting for current tasks 1 to complete"));
  ASSERT_TRUE(beta.task);
  EXPECT_EQ(beta.config->gameName, "beta");
  // The requested game goes to the front of the list, ahead of the aborted alpha. It stays at None
  // because alpha's run has not ended, so two preloads never overlap here.
  EXPECT_EQ(AssetPreloadingManager::Tasks().front(), beta.task);
  EXPECT_EQ(beta.task->Status(), Status::None);
  EXPECT_EQ(alpha->Status(), Status::Abort);
  AssetPreloadingManager::Next();  // alpha still winds down: nothing else starts
  EXPECT_EQ(beta.task->Status(), Status::None);

  server->Resume();
  // Beta starts as soon as alpha has wound down; alpha is then taken up again and also finishes,
  // so the abort only delayed it.
  ASSERT_TRUE(RunUntil([] { return Loaded("beta"); }));
  EXPECT_TRUE(log.Contains("Starting standby task"));
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha"); }));

  AssetPreloadingManager::LoadGameResult done = AssetPreloadingManager::LoadGame("alpha");
  // A loaded game needs no task, so callers must look at isLoaded before they use the task
  // pointer, which is null here.
  EXPECT_TRUE(done.isLoaded);
  EXPECT_FALSE(done.task);
  EXPECT_EQ(done.config, Cached("alpha")->config);
  AssetPreloadingManager::LoadGameResult unknown = AssetPreloadingManager::LoadGame("omega");
  EXPECT_TRUE(log.Contains("Can not find game config for omega, exit"));
  EXPECT_FALSE(unknown.isLoaded || unknown.task || unknown.config);
}

// ---- configured launch ------------------------------------------------------------------------

TEST_F(PreloadTest, ALaunchOfAPreloadedGameLoadsItsSceneAtOnce) {
  AssetPreloadingManager::SetupConfigs(Config({"alpha"}));
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha"); }));
  // Taken after the preload, as the baseline for showing that the launch downloads no bundle.
  size_t bundles = BundleRequests();
  FakeHost_Reset();
  FakeSceneBridge_FireLoadConfigedGame("alpha");
  // Gives the launch fired at the bridge a frame to reach the queue. A queue that is idle because
  // nothing has arrived yet would end the wait below at once.
  trevik_frame(1.0 / 30);
  ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));

  EXPECT_TRUE(log.Contains("[SceneLoadTaskBase] seq:1 GamePreloadingTaskImpl Already cached dependencies, load game scene"));
  EXPECT_TRUE(log.Contains("Load preloading scene started for game: alpha, scene: AlphaMain"));
  EXPECT_TRUE(log.Contains("Load preloading scene result loadSuccess: True, activated: True, current scene: AlphaMain"));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AlphaMain");
  EXPECT_EQ(HostCount("GameLoadCompleted()"), 1);
  EXPECT_EQ(HostCount("GameLoadFailed()"), 0);
  EXPECT_EQ(BundleRequests(), bundles);
}

TEST_F(PreloadTest, ALaunchWaitsForARunningPreloadAndTheHostSeesItsProgressThenTheScenes) {
  // Held at the first of the four bundles, so 0.1 and 0.2 are reported before the launch begins.
  // The host therefore first hears 0.4, when that bundle is done.
  Hold(BundlePath("alpha", "alpha_scenes"));
  AssetPreloadingManager::SetupConfigs(Config({"alpha"}));
  ASSERT_TRUE(RunUntilHeld());
  FakeHost_Reset();
  SceneLoaderManager::LoadConfigedGameScene("alpha");
  EXPECT_TRUE(log.Contains("GamePreloadingTaskImpl Task status: Loading, wait for complete"));
  // A plain pointer into a task held by the scheduler: use it only before the frames below run, as
  // the task may be gone once the queue is idle.
  auto* waiting = dynamic_cast<GamePreloadingTaskImpl*>(SceneLoaderManager::scheduler()->CurrentTask().get());
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(waiting->IsWaitingForPreload());

  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "AlphaMain");
  EXPECT_EQ(HostCount("GameLoadCompleted()"), 1);
  auto progress = HostProgress();
  // Four values come from the preload and at least one from the scene load, which also keeps the
  // iterator range below within bounds.
  ASSERT_GE(progress.size(), 5u);
  ExpectProgress({progress.begin(), progress.begin() + 4}, {0.4f, 0.6f, 0.8f, 1.0f});  // the preload's
  for (size_t i = 4; i < progress.size(); ++i) EXPECT_LE(progress[i], 1.0f);      // then the scene's
  EXPECT_TRUE(Loaded("alpha"));
}

TEST_F(PreloadTest, ALaunchOfAnUnknownGameIsReportedFailedAndLetsTheQueueGoOn) {
  // While "arcade" is marked as loading, alpha is configured but not preloaded, so the queue holds
  // nothing but the two tasks added here.
  AssetPreloadingManager::MarkGameLoading("arcade");
  AssetPreloadingManager::SetupConfigs(Config({"alpha"}));
  SceneLoaderManager::LoadConfigedGameScene("omega");
  SceneLoaderManager::UnloadCurrentScene();  // queued behind: still runs
  ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));
  EXPECT_TRUE(log.Contains("GamePreloadingTaskImpl No available task created by preloading, exit"));
  EXPECT_TRUE(log.Contains("GamePreloadingTaskImpl Task aborted, exit"));
  EXPECT_TRUE(log.Contains("Task completed with abortion"));
  // The host is told of this failure, unlike a launch aborted from outside, which stays silent in
  // the later tests.
  EXPECT_EQ(HostCount("GameLoadFailed()"), 1);
  EXPECT_EQ(HostCount("GameLoadCompleted()"), 0);
  EXPECT_EQ(After("Already in bootstrap scene, complete and exit").size(), 2u);
  EXPECT_FALSE(log.Contains("Scheduler stopping"));
}

TEST_F(PreloadTest, AFailedPreloadIsFollowedByTheSceneLoadWhichReportsTheFailure) {
  json broken = Entry("alpha");
  broken["gameContentCatalog"] = server->Url("/games/missing/catalog.json");
  AssetPreloadingManager::SetupConfigs(json({{"configs", {broken}}}).dump());
  SceneLoaderManager::LoadConfigedGameScene("alpha");  // the preload is still loading its catalog
  EXPECT_TRUE(log.Contains("Task status: Loading, wait for complete"));
  ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));
  EXPECT_TRUE(log.Contains("[AssetPreloadingTask] alpha Load dependencies failed, exit"));
  // A failed preload does not end the launch. The scene load is still tried, and its failure is
  // the one the host hears, so GameLoadFailed comes once and not twice.
  EXPECT_TRUE(log.Contains("Load preloading scene result loadSuccess: False, activated: True, current scene: Bootstrap"));
  EXPECT_TRUE(log.Contains("GamePreloadingTaskImpl Load scene failed"));
  EXPECT_EQ(HostCount("GameLoadFailed()"), 1);
  EXPECT_EQ(HostCount("GameLoadCompleted()"), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
}

TEST_F(PreloadTest, AnAbortWhileWaitingEndsTheLaunchAndTheManagerStillHearsThePreload) {
  Hold(BundlePath("alpha", "alpha_scenes"));
  AssetPreloadingManager::SetupConfigs(Config({"alpha"}));
  ASSERT_TRUE(RunUntilHeld());
  FakeHost_Reset();
  SceneLoaderManager::LoadConfigedGameScene("alpha");
  auto current = SceneLoaderManager::scheduler()->CurrentTask();
  ASSERT_TRUE(current);
  // Aborts the launch, not the preload it waits for. The two are separate tasks, and the preload
  // belongs to the manager.
  current->Abort();
  ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));  // while the preload is still held
  EXPECT_TRUE(log.Contains("GamePreloadingTaskImpl Task aborted, exit"));
  EXPECT_EQ(HostCount("GameLoadCompleted()"), 0);
  EXPECT_EQ(HostCount("GameLoadFailed()"), 0);
  // The launch has left the queue while the download is still held, so the preload must go on as
  // if nobody had waited for it.
  EXPECT_EQ(TaskOf("alpha")->Status(), Status::Loading);

  server->Resume();
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha"); }));
  // The manager still receives the end of the preload after the waiting launch is gone; without
  // that, alpha would stay listed and never be marked loaded.
  EXPECT_TRUE(AssetPreloadingManager::Tasks().empty());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
}

// The host hears of each launch once: a launch aborted while its scene loads tells the host
// nothing however that load then ends, here with the activation that throws the cancelled scene
// away breaking (the scene is refused as it is built, or its handles are released as the routine
// announces it), and the launch queued behind it runs.
TEST_F(PreloadTest, AnAbortedLaunchWhoseSceneLoadThenFailsTellsTheHostNothing) {
  // Added after the server has started, which works because it serves the files from the folder.
  // It has to come before SetupConfigs asks for the catalog.
  MakeGame("delta", true);
  AssetPreloadingManager::SetupConfigs(Config({"alpha", "gamma", "delta"}));
  // Delta preloads like the others, since its broken scene shows only when the scene is built.
  ASSERT_TRUE(RunUntil([] { return Loaded("alpha") && Loaded("gamma") && Loaded("delta"); }));
  struct Case {
    const char* name;
    std::string game;
    const char* breakOn;  // the line on which the scene handles are released, if any
    const char* logged;
  } cases[] = {
      {"its scene is refused", "delta", nullptr, "scene 'DeltaMain' failed to build"},
      {"its cancelled activation breaks", "alpha", "GamePreloadScene Scene activation cancelled, releasing",
       "GamePreloadingTaskImpl  Exception:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the counts below cover this case's two launches alone.
    FakeHost_Reset();
    log.lines.clear();
    bool aborted = false;
    // The hook runs inside the log call itself, which puts the abort at the exact point where the
    // scene load has just started. `aborted` is set before Abort, because lines logged by Abort
    // may come back into this hook.
    Connection hook = Log::messageReceived().Connect([&](const std::string& text, const std::string&, LogType) {
      if (!aborted && text.find("Load preloading scene started for game: " + c.game) != std::string::npos) {
        aborted = true;
        SceneLoaderManager::scheduler()->CurrentTask()->Abort();
      }
      // For alpha this releases the handles in the middle of the cancelled activation. Delta has
      // no such line, as its scene breaks on its own.
      if (c.breakOn && text.find(c.breakOn) != std::string::npos) SceneLoaderUtils::ReleaseSceneHandles();
    });
    SceneLoaderManager::LoadConfigedGameScene(c.game);
    SceneLoaderManager::LoadConfigedGameScene("gamma");  // queued behind: a launch does not abort a launch
    ASSERT_TRUE(RunUntil([&] { return QueueIdle(); }));
    // The hook refers to locals of this pass, so it must be cut off before they go out of scope.
    hook.Disconnect();
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_EQ(After("GamePreloadingTaskImpl Task completed with abortion").size(), 1u);
    EXPECT_FALSE(log.Contains("Scheduler stopping"));
    EXPECT_EQ(HostCount("GameLoadFailed()"), 0);
    // The single completion is gamma's, which shows both that the aborted launch reported nothing
    // and that the one behind it ran.
    EXPECT_EQ(HostCount("GameLoadCompleted()"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GammaMain");
  }
}

}  // namespace
