/*
 * Checks scene loading from the single task up to host requests, with fake tasks that end when a
 * test tells them to. The task test drives fakes through their endings, the scheduler tests feed
 * fakes to a scheduler of their own, and the manager tests start the module with a factory that
 * builds fakes, then call SceneLoaderManager or fire host calls and run a frame. Results are read
 * from g_started (start order), g_made (created tasks), the captured log and the recorded host
 * calls. The two globals and the factory outlive a test, so the fixtures clear or restore them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/scene/SceneManager.h"
#include "host/DevicePerformanceUtil.h"
#include "host/SceneLoadTaskBase.h"
#include "host/SceneLoaderManager.h"
#include "host/SceneLoaderTaskScheduler.h"
#include "host/fakehost/FakeHostCalls.h"
#include "module/trevik.h"

using namespace engine;
using namespace Lumo;
namespace fs = std::filesystem;

namespace {

// Start order across all fakes, one "context#sequence" entry per Start, for example
// "GameSceneTaskImpl#0". It is global because tasks outlive the calls that make them and have no
// link to the fixture; a test that compares the whole list relies on SetUp having cleared it.
std::vector<std::string> g_started;

// Loader tasks that end when the test says so.
class FakeTask : public SceneLoadTaskBase {
 public:
  // The context is set in the body, after the base is built, and shows up in the log prefix, in
  // the scheduler's "Task added" lines and in g_started.
  FakeTask(int32_t seq, std::string context, SceneTaskKind kind, bool forced = false)
      : SceneLoadTaskBase(seq, forced), kind_(kind) {
    SetContext(std::move(context));
  }
  SceneTaskKind Kind() const override { return kind_; }
  // The base Start runs first, so the task is already loading when it is recorded. With endInStart
  // the task completes inside its own Start, which makes the scheduler handle a completion while
  // it is still in the middle of starting that task.
  void Start() override {
    SceneLoadTaskBase::Start();
    g_started.push_back(Context() + "#" + std::to_string(Sequence()));
    if (endInStart) Done();
  }
  using SceneLoadTaskBase::Done;
  using SceneLoadTaskBase::DoneAborted;
  using SceneLoadTaskBase::Fail;
  using SceneLoadTaskBase::SetState;
  // Lets a test read the prefix of the logger, which the base class keeps to itself and its
  // subclasses.
  const Logger& logger() const { return logger_; }
  // Has to be set before the scheduler reaches the task, since Start reads it once.
  bool endInStart = false;
  // The factory arguments joined with "|", written by the lambdas in ManagerTest so that one
  // string comparison covers them all.
  std::string detail;

 private:
  SceneTaskKind kind_;
};

// Each kind has its own class because AbortTask selects by typeid: two kinds sharing a class would
// be aborted together. The expected log lines and g_started entries repeat these context strings
// letter by letter.
struct FakeGameTask : FakeTask {
  FakeGameTask(int32_t s) : FakeTask(s, "GameSceneTaskImpl", SceneTaskKind::GameScene) {}
};
struct FakeAvatarTask : FakeTask {
  FakeAvatarTask(int32_t s) : FakeTask(s, "AvatarLoaderTaskImpl", SceneTaskKind::AvatarScene) {}
};
struct FakeCatalogTask : FakeTask {
  FakeCatalogTask(int32_t s) : FakeTask(s, "AvatarCatalogTaskImpl", SceneTaskKind::AvatarCatalog) {}
};
// The one fake that can be forced, which lets it pass ahead of waiting tasks and survive a queue
// that is being stopped.
struct FakeUnloadTask : FakeTask {
  FakeUnloadTask(int32_t s, bool forced) : FakeTask(s, "UnloadSceneTaskImpl", SceneTaskKind::Unload, forced) {}
};
// Adds nothing but a typeid of its own. It is still a FakeGameTask to a dynamic_cast, which is
// what lets a test tell an exact class match from an "is a" match.
struct DerivedGameTask : FakeGameTask {
  using FakeGameTask::FakeGameTask;
};

std::vector<std::string> HostLog() { return fakehost::Calls(); }

// Keeps the text and drops the log type, so that a whole run of lines can be compared in order.
std::vector<std::string> Lines(const test::LogCapture& log) {
  std::vector<std::string> out;
  for (auto& l : log.lines) out.push_back(l.text);
  return out;
}

// Matches the complete line, where log.Contains is satisfied by a fragment. Use it when an extra
// prefix or suffix should make the test fail.
bool HasLine(const test::LogCapture& log, const std::string& line) {
  for (auto& l : log.lines) {
    if (l.text == line) return true;
  }
  return false;
}

// ---- task contract -------------------------------------------------------------------------

TEST(TaskBaseTest, EndingsLogDisposeFirstAndRaiseTheirOwnEvent) {
  // No module is started here, so the test itself has to name the current thread as the main
  // thread.
  MainThread::SetMainThread(std::this_thread::get_id());
  test::LogCapture log;
  auto t = std::make_shared<FakeGameTask>(3);
  EXPECT_EQ(t->logger().prefix(), "[SceneLoadTaskBase] seq:3 GameSceneTaskImpl ");
  std::vector<std::string> seen;
  Connection c = t->OnCompleted().Connect([&](ISceneLoaderTask& x) {
    // IsDisposed is read inside the handler, at the moment of the event. Read after Done it would
    // be true in either order and prove nothing about which came first.
    seen.push_back(std::string("completed disposed=") + (static_cast<FakeTask&>(x).IsDisposed() ? "1" : "0"));
  });
  Connection a = t->OnAborted().Connect([&](ISceneLoaderTask&) { seen.push_back("aborted"); });
  Connection f = t->OnFailed().Connect([&](ISceneLoaderTask&) { seen.push_back("failed"); });
  t->Start();
  t->Done();
  // One entry also means that the aborted and failed handlers stayed silent.
  EXPECT_EQ(seen, (std::vector<std::string>{"completed disposed=1"}));
  EXPECT_EQ(t->State(), SceneLoadingState::Completed);
  const std::string p = "[SceneLoadTaskBase] seq:3 GameSceneTaskImpl ";
  // Comparing the whole log pins both the order, completed before dispose, and that no further
  // line is written.
  EXPECT_EQ(Lines(log), (std::vector<std::string>{p + "Task started", p + "Task completed", p + "Task dispose"}));

  auto u = std::make_shared<FakeAvatarTask>(-1000);
  EXPECT_EQ(u->logger().prefix(), "[SceneLoadTaskBase] seq:-1000 AvatarLoaderTaskImpl ");
  // StandBy marks "handler not called yet": the aborted handler overwrites it with the state it
  // finds, which is Aborted at the end.
  SceneLoadingState stateSeen = SceneLoadingState::StandBy;
  Connection ua = u->OnAborted().Connect([&](ISceneLoaderTask& x) { stateSeen = x.State(); });
  Connection uf = u->OnFailed().Connect([&](ISceneLoaderTask&) { seen.push_back("u failed"); });
  u->Start();
  // Abort is a request and leaves the task alive. The task ends when it calls DoneAborted, which
  // gives a running load the chance to stop at a point of its own choosing.
  u->Abort();
  EXPECT_FALSE(u->IsDisposed());
  EXPECT_EQ(stateSeen, SceneLoadingState::StandBy);  // Abort alone raises nothing
  // Walking the state by hand through Loading to Aborted shows that a state change by itself
  // disposes nothing either.
  u->SetState(SceneLoadingState::Loading);
  u->SetState(SceneLoadingState::Aborted);
  EXPECT_FALSE(u->IsDisposed());
  u->DoneAborted();
  EXPECT_TRUE(u->IsDisposed());
  EXPECT_EQ(stateSeen, SceneLoadingState::Aborted);
  EXPECT_TRUE(log.Contains("seq:-1000 AvatarLoaderTaskImpl Task completed with abortion"));

  auto v = std::make_shared<FakeGameTask>(4);
  bool failedDisposed = false;
  // As with Done, the flag is captured inside the handler, so it proves that Fail disposes the
  // task before its event goes out.
  Connection vf = v->OnFailed().Connect([&](ISceneLoaderTask&) { failedDisposed = v->IsDisposed(); });
  v->Start();
  v->Fail();
  EXPECT_TRUE(failedDisposed);
  EXPECT_TRUE(log.Contains("seq:4 GameSceneTaskImpl Task failed"));
}

// ---- scheduler -----------------------------------------------------------------------------

class SchedulerTest : public ::testing::Test {
 protected:
  // The scheduler and the log are fresh for every test because gtest builds a new fixture each
  // time. The start list and the recorded host calls are shared by the process and have to be
  // emptied by hand.
  void SetUp() override {
    MainThread::SetMainThread(std::this_thread::get_id());
    g_started.clear();
    FakeHost_Reset();
  }
  SceneLoaderTaskScheduler q;
  test::LogCapture log;
};

// While task 0 runs, the waiting queue grows as [7], [2, 7], [2, 5, 7], and then the forced unload
// takes the front: [1500, 2, 5, 7]. By number alone 1500 would come last, so its place shows that
// the flag decides.
TEST_F(SchedulerTest, RunsOneAtATimeInSequenceOrderWithForcedTasksFirst) {
  auto running = std::make_shared<FakeGameTask>(0);
  q.AddTask(running);
  q.Start();
  auto t7 = std::make_shared<FakeGameTask>(7), t2 = std::make_shared<FakeGameTask>(2),
       t5 = std::make_shared<FakeGameTask>(5);
  q.AddTask(t7);
  q.AddTask(t2);
  q.AddTask(t2);  // the same object is queued once
  q.AddTask(t5);
  auto forced = std::make_shared<FakeUnloadTask>(1500, true);  // forced, whatever its number
  q.AddTask(forced);
  // A second Start during a running task must not start another one; it logs the skip and returns.
  q.Start();
  EXPECT_TRUE(log.Contains("Task executing, skip"));
  // Each Done starts the next waiting task, so these calls have to follow the expected run order:
  // a task must be current when it ends.
  running->Done();
  forced->Done();
  t2->Done();
  t5->Done();
  t7->Done();
  EXPECT_EQ(g_started, (std::vector<std::string>{"GameSceneTaskImpl#0", "UnloadSceneTaskImpl#1500", "GameSceneTaskImpl#2",
                                                 "GameSceneTaskImpl#5", "GameSceneTaskImpl#7"}));
  // The comparison yields 0 or 1 per line. Four lines match: tasks 0, 7, 2 and 5. The second
  // AddTask of t2 writes none, and the forced task carries a different context.
  size_t added = 0;
  for (auto& l : log.lines) added += l.text.find("Task added: GameSceneTaskImpl") != std::string::npos;
  EXPECT_EQ(added, 4u);
}

// The catalog has the higher number, yet has to run before the avatar scene: [scene 1, catalog 2]
// becomes [catalog 2, scene 1]. Both fakes end in Start, so one q.Start() drains the queue and
// g_started shows the final order.
TEST_F(SchedulerTest, AnAvatarCatalogTaskMovesOnePlaceAheadOfAnAvatarScene) {
  auto scene = std::make_shared<FakeAvatarTask>(1);
  auto catalog = std::make_shared<FakeCatalogTask>(2);
  scene->endInStart = catalog->endInStart = true;
  q.AddTask(scene);
  q.AddTask(catalog);
  q.Start();
  EXPECT_EQ(g_started, (std::vector<std::string>{"AvatarCatalogTaskImpl#2", "AvatarLoaderTaskImpl#1"}));
  size_t sorts = 0;
  for (auto& l : log.lines) sorts += l.text.find("sort AvatarCatalogTaskImpl and AvatarSceneTaskImpl") != std::string::npos;
  // A single line means the pair was swapped once and not looked at again as out of order when the
  // scene's turn came.
  EXPECT_EQ(sorts, 1u);

  // [scene, scene, catalog]: one pass moves the catalog one place only.
  g_started.clear();
  // Here [1, 2, catalog 3] becomes [1, catalog 3, 2]. Were the pass repeated until nothing moved,
  // the catalog would run first and the list would begin with 3. The same scheduler is used again,
  // so this also covers a restart after the queue has run empty.
  auto sceneA = std::make_shared<FakeAvatarTask>(1), sceneB = std::make_shared<FakeAvatarTask>(2);
  auto later = std::make_shared<FakeCatalogTask>(3);
  for (auto& t : std::vector<std::shared_ptr<FakeTask>>{sceneA, sceneB, later}) t->endInStart = true;
  q.AddTask(sceneA);
  q.AddTask(sceneB);
  q.AddTask(later);
  q.Start();
  EXPECT_EQ(g_started, (std::vector<std::string>{"AvatarLoaderTaskImpl#1", "AvatarCatalogTaskImpl#3",
                                                 "AvatarLoaderTaskImpl#2"}));
}

TEST_F(SchedulerTest, AFailureStopsTheQueueReportsDroppedLoadsAndKeepsForcedUnloads) {
  int allStopped = 0;
  Connection c = q.OnTasksAllStopped().Connect([&] { ++allStopped; });
  // The task that fails is a plain unload, so the one game report and the one avatar report
  // counted below can be put down to the two tasks still waiting.
  auto failing = std::make_shared<FakeUnloadTask>(0, false);
  auto game = std::make_shared<FakeGameTask>(1);
  auto avatar = std::make_shared<FakeAvatarTask>(2);
  q.AddTask(failing);
  q.AddTask(game);
  q.AddTask(avatar);
  q.Start();
  auto forced = std::make_shared<FakeUnloadTask>(-1000, true);
  // Inserted at index 0 while the failing task is current, so it waits in front of game 1 and
  // avatar 2 when the failure arrives.
  q.AddTaskAt(forced, 0);
  // Within this one call the scheduler drops the two loads, reports them to the host, announces
  // the stop and starts the forced unload; no further Start is needed.
  failing->Fail();
  EXPECT_EQ(allStopped, 1);
  for (const char* line : {"Handle task fail, continue", "Scheduler stopping", "All tasks stopped"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  // The host hears, once each, that the queued game and avatar loads will not happen.
  EXPECT_EQ(FakeHost_CallCount("GameLoadFailed"), 1);
  EXPECT_EQ(FakeHost_CallCount("SceneLoadFailed"), 1);
  // The forced unload survives and runs.
  EXPECT_EQ(g_started, (std::vector<std::string>{"UnloadSceneTaskImpl#0", "UnloadSceneTaskImpl#-1000"}));
  forced->Done();
  EXPECT_EQ(q.Tasks().size(), 0u);
  // A dropped task is neither started nor moved to Aborted. Whoever waits for it learns of the
  // drop from the host report, not from its state.
  EXPECT_EQ(game->State(), SceneLoadingState::StandBy);  // never started
}

// An empty queue counts as finished: the completed event is still raised, so a listener waiting
// for it is not left hanging, and the scheduler goes back to None.
TEST_F(SchedulerTest, StartOnAnEmptyQueueCompletesOnce) {
  int completed = 0;
  Connection c = q.OnTasksAllCompleted().Connect([&] { ++completed; });
  q.Start();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(q.State(), SceneLoaderTaskScheduler::SchedulerState::None);
  EXPECT_TRUE(log.Contains("No task available to execute, skip"));
}

// One call treats its matches by their stage. The waiting task 1 is taken out at once, the running
// task 0 is marked Aborted and stays current, and task 2 is left alone because its typeid is
// DerivedGameTask.
TEST_F(SchedulerTest, AbortTaskMatchesTheExactClassOnly) {
  auto running = std::make_shared<FakeGameTask>(0);
  q.AddTask(running);
  q.Start();
  auto waiting = std::make_shared<FakeGameTask>(1);
  auto derived = std::make_shared<DerivedGameTask>(2);
  q.AddTask(waiting);
  q.AddTask(derived);
  q.AbortTask(typeid(FakeGameTask));
  EXPECT_TRUE(log.Contains("Task not loading, removed"));
  EXPECT_EQ(q.Tasks().size(), 1u);  // the derived task stays
  EXPECT_EQ(running->State(), SceneLoadingState::Aborted);
  EXPECT_EQ(q.CurrentTask(), running);  // current until it ends itself
  // The slot becomes free here, and the derived task that survived the abort starts.
  running->DoneAborted();
  EXPECT_EQ(q.CurrentTask(), derived);
  waiting->Start();  // a removed task can no longer move the queue
  waiting->Fail();
  EXPECT_EQ(q.CurrentTask(), derived);
}

// ---- manager and listeners over the module -------------------------------------------------

struct MadeTasks {
  // In order of creation, which is not the order of sequence numbers: a forced unload can sit at
  // index 5 with sequence -1000. The shared pointers keep tasks alive after the scheduler has
  // dropped them, so a test can still inspect them.
  std::vector<std::shared_ptr<FakeTask>> tasks;
};
MadeTasks g_made;

class ManagerTest : public ::testing::Test {
 protected:
  // The order matters. The factory is copied before it is overwritten, the fakes are in place
  // before the module starts, and the host log is cleared before trevik_start, so the
  // registrations made at start-up stay in it for the listener test.
  void SetUp() override {
    g_started.clear();
    g_made = MadeTasks{};
    FakeHost_Reset();
    auto& f = SceneLoaderManager::factory();
    saved = f;
    f.unload = [](int32_t seq, bool forced) {
      auto t = std::make_shared<FakeUnloadTask>(seq, forced);
      g_made.tasks.push_back(t);
      return t;
    };
    f.gameScene = [](int32_t seq, const std::string& n, const std::string& c, const std::string& e,
                     const std::optional<std::string>& v) {
      auto t = std::make_shared<FakeGameTask>(seq);
      // A missing version becomes "-", so an unversioned load ends in "|-" and a versioned one in,
      // say, "|1.2.3".
      t->detail = n + "|" + c + "|" + e + "|" + v.value_or("-");
      g_made.tasks.push_back(t);
      return t;
    };
    f.avatarScene = [](int32_t seq, const std::string& scene, LoadSceneMode mode) {
      auto t = std::make_shared<FakeAvatarTask>(seq);
      t->detail = scene + "|" + (mode == LoadSceneMode::Additive ? "Additive" : "Single");
      g_made.tasks.push_back(t);
      return t;
    };
    f.avatarCatalog = [](int32_t seq, const std::string& text) {
      auto t = std::make_shared<FakeCatalogTask>(seq);
      t->detail = text;
      g_made.tasks.push_back(t);
      return t;
    };
    // Aborting compares exact classes, so these have to name the very classes that the lambdas
    // above create. With other types a waiting game load would not be found and removed.
    f.gameSceneType = typeid(FakeGameTask);
    f.avatarSceneType = typeid(FakeAvatarTask);
    // The process id keeps test processes that run side by side out of each other's directories.
    base = fs::temp_directory_path() / ("loader-" + std::to_string(::getpid()));
    ASSERT_EQ(trevik_start((base / "d").c_str(), (base / "c").c_str()), 0);
  }
  // The module quits first, while the fakes' factory and its directories still exist; then the
  // shared factory is put back for the tests that follow.
  void TearDown() override {
    trevik_quit();
    SceneLoaderManager::factory() = saved;
    fs::remove_all(base);
  }
  // at() throws for an index that was not created, so a missing task fails the test instead of
  // reading past the end.
  FakeTask& Task(size_t i) { return *g_made.tasks.at(i); }
  SceneTaskFactory saved;
  fs::path base;
  test::LogCapture log;
};

// A load request makes two tasks, the unload (0) and the game (1). The later unload request takes
// number 2 and the catalogs 3 and 4. The forced unload gets the fixed number -1000 and goes to
// index 0, so it runs next after task 0, ahead of 2, 3 and 4.
TEST_F(ManagerTest, RequestsAreNumberedInOrderAndForcedUnloadsJumpTheQueue) {
  SceneLoaderManager::LoadGameScene("ludo", "http://127.0.0.1/cat.json", "LudoEntry");
  ASSERT_EQ(g_made.tasks.size(), 2u);
  EXPECT_EQ(Task(0).Sequence(), 0);  // unload
  EXPECT_EQ(Task(1).Sequence(), 1);  // game
  EXPECT_EQ(Task(1).detail, "ludo|http://127.0.0.1/cat.json|LudoEntry|-");
  SceneLoaderManager::UnloadCurrentScene();
  EXPECT_EQ(Task(2).Sequence(), 2);
  EXPECT_TRUE(HasLine(log, "[SceneLoaderManager] Request load game: name=ludo, catalog=http://127.0.0.1/cat.json, scene=LudoEntry"));

  // The unload of the load request runs; the game task (1) was removed by the unload request.
  SceneLoaderManager::UpdateAvatarCatalog("a8");  // 3
  SceneLoaderManager::UpdateAvatarCatalog("a9");  // 4
  SceneLoaderManager::ForceUnloadCurrentScene();
  EXPECT_TRUE(log.Contains("Task inserting: UnloadSceneTaskImpl, index: 0, total: "));
  auto& forced = Task(5);
  EXPECT_EQ(forced.Sequence(), -1000);
  Task(0).Done();  // the running unload ends
  EXPECT_EQ(g_started.back(), "UnloadSceneTaskImpl#-1000");

  SceneLoaderManager::UpdateAvatarCatalog("");
  EXPECT_TRUE(log.Contains("Provided catalog empty, skip"));
  // Still the six tasks from before: an empty catalog is refused ahead of the factory call.
  EXPECT_EQ(g_made.tasks.size(), 6u);
}

TEST_F(ManagerTest, AnAdditiveAvatarLoadKeepsTheScenesItJoinsUnlessAGameIsLoading) {
  // Plain pointers are enough for comparing with &Task(i), since g_made keeps the tasks alive.
  auto current = [] { return SceneLoaderManager::scheduler()->CurrentTask().get(); };
  SceneLoaderManager::LoadAvatarScene("AvatarCustomize", LoadSceneMode::Single);
  Task(0).Done();  // its unload
  ASSERT_EQ(current(), &Task(1));

  // Asked for while an avatar scene loads, and with nothing running: the additive task alone,
  // the running one not aborted and nothing unloaded.
  SceneLoaderManager::LoadAvatarScene("AvatarCustomize_v2", LoadSceneMode::Additive);
  EXPECT_TRUE(HasLine(log, "[SceneLoaderManager] Request load avatar: scene=AvatarCustomize_v2, mode=Additive"));
  EXPECT_EQ(Task(1).State(), SceneLoadingState::Loading);
  ASSERT_EQ(g_made.tasks.size(), 3u);
  EXPECT_EQ(Task(2).detail, "AvatarCustomize_v2|Additive");
  Task(1).Done();
  ASSERT_EQ(current(), &Task(2));
  Task(2).Done();
  // Nothing is running now, so the additive task starts straight away and without an unload before
  // it.
  SceneLoaderManager::LoadAvatarScene("AvatarItems", LoadSceneMode::Additive);
  ASSERT_EQ(g_made.tasks.size(), 4u);
  ASSERT_EQ(current(), &Task(3));
  EXPECT_EQ(Task(3).detail, "AvatarItems|Additive");
  Task(3).Done();

  // Over a game still loading it is a scene change as for Single.
  SceneLoaderManager::LoadGameScene("g", "c", "e");
  Task(4).Done();
  ASSERT_EQ(current(), &Task(5));
  SceneLoaderManager::LoadAvatarScene("AvatarItems", LoadSceneMode::Additive);
  // The game is marked Aborted but has not ended. The unload (6) and the avatar load (7) are
  // created behind it, which brings the count from six to eight.
  EXPECT_EQ(Task(5).State(), SceneLoadingState::Aborted);
  ASSERT_EQ(g_made.tasks.size(), 8u);
  EXPECT_NE(dynamic_cast<FakeUnloadTask*>(&Task(6)), nullptr);
  EXPECT_EQ(Task(7).detail, "AvatarItems|Additive");
}

TEST_F(ManagerTest, QualityFollowsTheSceneAndTheDevice) {
  auto& q = Settings::quality();
  SceneManager::RegisterScene("Elsewhere", [](Scene) {});
  SceneManager::LoadScene("Elsewhere");
  log.lines.clear();
  // A value the quality code does not set itself in this test: finding 7 again afterwards proves
  // that the skipped call changed nothing.
  q.globalShaderLOD = 7;
  SceneLoaderManager::AdjustGameQuality("ludo");
  EXPECT_EQ(Lines(log),
            (std::vector<std::string>{"[SceneLoaderManager] Try setting game quality for ludo in scene $Elsewhere, skip"}));
  EXPECT_EQ(q.globalShaderLOD, 7);
  SceneManager::LoadScene("Bootstrap");
  Settings::application().platform = RuntimePlatform::Android;
  Settings::device() = DeviceInfo{};
  // With 8 cores, 3000 and 8000 this Android device falls into the High class, which gives a game
  // level 2 and 60 frames per second.
  Settings::device().processorCount = 8;
  Settings::device().graphicsMemorySize = 3000;
  Settings::device().systemMemorySize = 8000;
  SceneLoaderManager::AdjustGameQuality("ludo");
  EXPECT_TRUE(log.Contains("Updating game quality for ludo"));
  EXPECT_EQ(q.globalShaderLOD, 1000);
  EXPECT_EQ(q.level, 2);
  EXPECT_EQ(Settings::application().targetFrameRate, 60);
  // The scene name outweighs the device here: the multi-host show goes down to level 0 on the same
  // High device, while the plain live show returns to level 2. Both run at 20 frames per second.
  SceneLoaderManager::AdjustAvatarQuality("AvatarMultiHostLiveShow");
  EXPECT_EQ(q.level, 0);
  EXPECT_EQ(Settings::application().targetFrameRate, 20);
  SceneLoaderManager::AdjustAvatarQuality("AvatarLiveShow");
  EXPECT_EQ(q.level, 2);
  EXPECT_EQ(Settings::application().targetFrameRate, 20);
  SceneManager::UnregisterScene("Elsewhere");
}

TEST_F(ManagerTest, ListenersRegisterInOrderAndHandHostCallsToTheMainThread) {
  // Registered at start-up, in this order.
  std::vector<std::string> regs;
  // The filter leaves out RegisterLoadGameListener, which the native bridge registers.
  // "RegisterLoadGameSceneListener" does not contain "LoadGameListener" and so passes.
  for (auto& e : HostLog()) {
    if (e.rfind("Register", 0) == 0 && e.find("Listener") != std::string::npos && e.find("LoadGameListener") == std::string::npos) regs.push_back(e);
  }
  EXPECT_EQ(regs, (std::vector<std::string>{"RegisterLoadGameSceneListener(1)", "RegisterLoadVersionedGameSceneListener(1)",
                                            "RegisterLoadAvatarSceneListener(1)", "RegisterUnloadSceneListener(1)",
                                            "RegisterInitGameConfigsListener(1)", "RegisterLoadConfigedGameListener(1)"}));
  std::thread host([] {
    FakeSceneBridge_FireLoadGameScene("ludo", "http://127.0.0.1/c.json", "Entry");
    FakeSceneBridge_FireLoadVersionedGameScene("shooter", "http://127.0.0.1/s.json", "Main", "1.2.3", "9.9", 2, 7);
  });
  // After the join both requests are logged but no task exists yet: the callback logs on the
  // host's thread and leaves the work to the next frame.
  host.join();
  EXPECT_TRUE(HasLine(log, "[SceneBridgeDelegate] Request load game scene: ludo, Entry, http://127.0.0.1/c.json"));
  EXPECT_TRUE(HasLine(log, "[SceneBridgeDelegate] Request load versioned game scene: shooter, Main, "
                           "http://127.0.0.1/s.json, gameVersion: 1.2.3, appVersion: 9.9, device: 2, feature: 7"));
  EXPECT_TRUE(g_made.tasks.empty());  // nothing before the next update
  trevik_frame(1.0 / 30);
  // Two requests make two pairs of unload and game. The indices 1 and 3 are the games, and the
  // version that reaches the factory is the game's 1.2.3, not the app's 9.9.
  ASSERT_EQ(g_made.tasks.size(), 4u);
  EXPECT_EQ(Task(1).detail, "ludo|http://127.0.0.1/c.json|Entry|-");
  EXPECT_EQ(Task(3).detail, "shooter|http://127.0.0.1/s.json|Main|1.2.3");
}

TEST_F(ManagerTest, AnActiveSceneChangeIsLoggedAndClearsTheLiveInfo) {
  // Drops what start-up recorded, so the count below belongs to this one scene change.
  FakeHost_Reset();
  SceneManager::RegisterScene("Other", [](Scene) {});
  SceneManager::LoadScene("Other");
  EXPECT_TRUE(HasLine(log, "[SceneLoaderManager] Active scene changed to Other"));
  // Both the loader front and the native bridge clear it on every change.
  EXPECT_EQ(FakeHost_CallCount("ClearAvatarLiveInfo"), 2);
  SceneManager::UnregisterScene("Other");
}

// ---- device classes ------------------------------------------------------------------------

TEST(DeviceTest, ClassesFollowThePlatformThresholds) {
  MainThread::SetMainThread(std::this_thread::get_id());
  test::LogCapture log;
  struct Case {
    RuntimePlatform platform;
    int cpu, gpu, mem, vendor;
    DevicePerformanceLevel level;
  };
  using L = DevicePerformanceLevel;
  // Rows sit on the edges of the classes. Android 4/1000/4000 is Mid and 4/999/4000 is Low; Linux
  // needs 2000 for High and drops to Low at 1999. Android 2/9000/9000 is Low because of its cores
  // alone. The last row is Low for its vendor id in spite of its large numbers.
  const Case cases[] = {
      {RuntimePlatform::Android, 4, 1000, 4000, 0, L::Mid},   {RuntimePlatform::Android, 4, 2000, 6000, 0, L::High},
      {RuntimePlatform::Android, 8, 1500, 8000, 0, L::Mid},   {RuntimePlatform::Android, 2, 9000, 9000, 0, L::Low},
      {RuntimePlatform::Android, 4, 999, 4000, 0, L::Low},    {RuntimePlatform::IPhonePlayer, 2, 500, 3000, 0, L::Mid},
      {RuntimePlatform::IPhonePlayer, 2, 1024, 4096, 0, L::High}, {RuntimePlatform::OSXPlayer, 2, 2000, 4000, 0, L::Mid},
      {RuntimePlatform::WindowsPlayer, 2, 2000, 8000, 0, L::High}, {RuntimePlatform::LinuxPlayer, 2, 2000, 8000, 0, L::High},
      {RuntimePlatform::LinuxPlayer, 2, 1999, 8000, 0, L::Low}, {RuntimePlatform::Android, 8, 8000, 16000, 0x8086, L::Low},
  };
  for (const Case& c : cases) {
    // Every field is written for every row, so no row inherits a value from the one before it.
    Settings::application().platform = c.platform;
    Settings::device().processorCount = c.cpu;
    Settings::device().graphicsMemorySize = c.gpu;
    Settings::device().systemMemorySize = c.mem;
    Settings::device().graphicsDeviceVendorID = c.vendor;
    log.lines.clear();
    EXPECT_EQ(DevicePerformanceUtil::GetDevicePerformanceLevelByPerformanceConfigForGames(), c.level)
        << c.cpu << "/" << c.gpu << "/" << c.mem;
    // The vendor check answers without the deviceType line; the cleared log makes sure the line,
    // when found, was written for this row.
    EXPECT_EQ(log.Contains("GetDevicePerformanceLevel deviceType"), c.vendor != 0x8086);
  }
  // The last row left its vendor id behind, which would force Low. With 0 and 4/1000/4000 the
  // device is Mid: level 1 and 30 frames per second for games, 20 for avatars.
  Settings::device().graphicsDeviceVendorID = 0;
  Settings::application().platform = RuntimePlatform::Android;
  Settings::device().processorCount = 4;
  Settings::device().graphicsMemorySize = 1000;
  Settings::device().systemMemorySize = 4000;
  DevicePerformanceUtil::AdjustQualityLevelForGame();
  EXPECT_EQ(Settings::application().targetFrameRate, 30);
  EXPECT_EQ(Settings::quality().level, 1);
  EXPECT_TRUE(log.Contains("DevicePerformanceLevel = Mid"));
  DevicePerformanceUtil::AdjustQualityLevelForAvatar();
  EXPECT_EQ(Settings::application().targetFrameRate, 20);
  EXPECT_TRUE(log.Contains("GetDevicePerformanceLevel = 1"));
  // Settings are shared by the whole process, so the device described here must not reach later
  // tests.
  Settings::Reset();
}

}  // namespace
