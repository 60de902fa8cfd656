/*
 * Runs SceneManager against a real world, loading scenes from JSON documents and from builder
 * functions, at once and over frames. Each test starts with an active "Bootstrap" scene and two
 * registered sources, "Level" and "Built". The fixture records active-scene changes and captures
 * the log, while Marker counts how many components woke. Asynchronous requests move on only when a
 * test runs frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/TestSupport.h"
#include "engine/routine/Task.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using nlohmann::json;

namespace {

// The counter is static and shared by all instances, so SetUp has to zero it for each test.
class Marker : public Component {
 public:
  int value = 0;
  static inline int awakened = 0;
  void Awake() override { ++awakened; }
};
// Registration under a type name is what lets a document create the component and set its `value`.
TREVIK_REGISTER_COMPONENT(Marker, "Test.Marker", .Field("value", &Marker::value));

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    SceneManager::Reset();
    SceneManager::LoadScene("Bootstrap");
    Marker::awakened = 0;
    SceneManager::RegisterSceneDocument("Level", json::parse(R"({
      "name": "Level",
      "objects": [
        { "name": "Spawn", "components": [ { "type": "Test.Marker", "fields": { "value": 7 } } ],
          "children": [ { "name": "Point" } ] },
        { "name": "Light" } ]
    })"));
    SceneManager::RegisterScene("Built", [](Scene s) {
      GameObject::CreateIn(s, "FromCode")->AddComponent<Marker>();
    });
    // Connected after "Bootstrap" has loaded, so `changes` starts without that switch.
    changed = SceneManager::activeSceneChanged().Connect([this](Scene from, Scene to) {
      changes.emplace_back(from.name(), to.name());
    });
  }
  void TearDown() override {
    World::DestroyAll();
    SceneManager::Reset();
    // Reset keeps registered sources, so the fixture removes its own by name.
    SceneManager::UnregisterScene("Level");
    SceneManager::UnregisterScene("Built");
  }
  std::vector<std::pair<std::string, std::string>> changes;
  Connection changed;
  test::LogCapture log;
};

TEST_F(SceneTest, ADocumentSceneIsBuiltByTypeNames) {
  Scene s = SceneManager::LoadScene("Level");
  ASSERT_TRUE(s.IsValid());
  EXPECT_EQ(s.name(), "Level");
  // The two roots are "Spawn" and "Light"; "Point" is a child and is found by its path below.
  EXPECT_EQ(s.rootCount(), 2u);
  auto* spawn = GameObject::Find("Spawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(spawn->GetComponent<Marker>()->value, 7);
  EXPECT_EQ(Marker::awakened, 1);
  EXPECT_NE(GameObject::Find("Spawn/Point"), nullptr);
  EXPECT_THROW(SceneManager::RegisterSceneDocument("Bad", json::parse(R"({"objects": 3})")),
               std::invalid_argument);
}

TEST_F(SceneTest, ASingleLoadKeepsSurvivorsAndChangesTheActiveSceneOnce) {
  auto* keeper = GameObject::Create("Keeper");
  World::DontDestroyOnLoad(keeper);
  auto* doomed = GameObject::Create("Doomed");
  Ref<GameObject> doomedRef(doomed);
  // A second loaded scene makes the single load close two, which must still give only one
  // active-scene change.
  SceneManager::LoadScene("Built", LoadSceneMode::Additive);
  changes.clear();

  SceneManager::LoadScene("Level");
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"Bootstrap", "Level"}}));
  // "Keeper" lives on, but the scene that holds survivors is not part of this count.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(GameObject::Find("FromCode"), nullptr);
  EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
  auto op = SceneManager::LoadSceneAsync("Level");
  ASSERT_TRUE(op);
  // Has to be set before the first frame, which would otherwise both ready and activate the load.
  op->allowSceneActivation = false;
  std::vector<float> progress;
  auto watcher = [](std::shared_ptr<SceneLoadOperation> o, std::vector<float>& p) -> Task<> {
    co_await std::static_pointer_cast<AsyncOperation>(o);
    // Records the progress seen on resumption, so one entry of 1.0 shows that the watcher resumed
    // once, after completion and not at 0.9.
    p.push_back(o->progress());
  }(op, progress);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  test::RunFrames(3);
  EXPECT_FALSE(op->isDone());  // held at 0.9 until activation is allowed
  EXPECT_EQ(GameObject::Find("Spawn"), nullptr);
  op->allowSceneActivation = true;
  // One frame is enough: the load is already ready and stands first in the queue.
  test::RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->scene().name(), "Level");
  EXPECT_EQ(progress, (std::vector<float>{1.0f}));
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SceneTest, AdditiveScenesUnloadButNotTheLastOne) {
  auto add = SceneManager::LoadSceneAsync("Built", LoadSceneMode::Additive);
  // A load that may activate becomes ready and activates within the same frame.
  test::RunFrames(1);
  ASSERT_TRUE(add->isDone());
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");  // additive keeps the active one

  std::vector<std::string> unloaded;
  Connection c = SceneManager::sceneUnloaded().Connect([&](Scene s) { unloaded.push_back(s.name()); });
  auto unload = SceneManager::UnloadSceneAsync(add->scene());
  // The request only queues the unload; the scene is closed by the frame that follows.
  EXPECT_FALSE(unload->isDone());
  test::RunFrames(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(unload->failed());
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Built"}));

  // With one scene left the request is refused on the spot, so the operation has failed before any
  // frame runs.
  auto last = SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene());
  EXPECT_TRUE(last->failed());
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, UnknownScenesAreLoggedNotThrown) {
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere").IsValid());
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  // One error for each of the two calls above.
  EXPECT_EQ(log.Count(LogType::Error), 2u);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
}

// A scene whose middle object is refused (a layer given by a name) loads nothing:
// the first object is gone before it woke, the last never built, the load fails with the
// reason and `sceneLoaded` is not raised; the scenes before an additive load stay as they
// were, and the next load goes on.
TEST_F(SceneTest, ASceneThatFailsHalfWayLeavesNothingAndFailsItsLoad) {
  const json broken = json::parse(R"({ "name": "Broken", "objects": [
      { "name": "First", "components": [ { "type": "Test.Marker" } ] },
      { "name": "Middle", "layer": "high" },
      { "name": "Last", "components": [ { "type": "Test.Marker" } ] } ] })");
  // Registration accepts this document because "objects" is an array; the bad layer is found only
  // when "Middle" is built.
  SceneManager::RegisterSceneDocument("Broken", broken);
  SceneManager::RegisterScene("Throws", [](Scene s) {
    GameObject::CreateIn(s, "First")->AddComponent<Marker>();
    throw std::runtime_error("the builder broke");
  });
  int loaded = 0;
  Connection c = SceneManager::sceneLoaded().Connect([&](Scene, LoadSceneMode) { ++loaded; });
  // Each load gives what it reports: the operation's error, or for a load at once the
  // invalid scene it gives, as "refused".
  struct Case {
    const char* name;
    std::function<std::string()> load;
    const char* reason;
  } cases[] = {
      {"a document, additive and asynchronous",
       [&] {
         // The document's own name, "Broken", replaces "Downloaded" in the operation.
         auto op = SceneManager::LoadSceneAsync("Downloaded", broken, LoadSceneMode::Additive);
         test::RunFrames(1);
         EXPECT_TRUE(op->isDone());
         EXPECT_FALSE(op->scene().IsValid());
         return op->failed() ? op->error() : std::string();
       },
       "\"layer\" is not an integer"},
      {"a registered document, additive and at once",
       [] { return SceneManager::LoadScene("Broken", LoadSceneMode::Additive).IsValid() ? "" : "refused"; },
       "\"layer\" is not an integer"},
      {"a builder that throws, asynchronous",
       [] {
         auto op = SceneManager::LoadSceneAsync("Throws", LoadSceneMode::Additive);
         test::RunFrames(1);
         return op->failed() ? op->error() : std::string();
       },
       "the builder broke"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const size_t errors = log.Count(LogType::Error);
    const std::string outcome = k.load();
    EXPECT_FALSE(outcome.empty());
    // An immediate load returns only a Scene, so "refused" carries no reason; for that case the
    // log check below confirms it.
    EXPECT_TRUE(outcome == "refused" || outcome.find(k.reason) != std::string::npos) << outcome;
    // The comparison with the count before the load shows that a failure is logged exactly once,
    // whichever way the load was started.
    EXPECT_EQ(log.Count(LogType::Error), errors + 1);
    EXPECT_TRUE(log.Contains(k.reason));
    EXPECT_EQ(GameObject::Find("First"), nullptr);
    EXPECT_EQ(GameObject::Find("Last"), nullptr);
    // "First" was built with a Marker, but waking starts only after the whole scene has been
    // built, so the counter stays at 0.
    EXPECT_EQ(Marker::awakened, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Bootstrap");
  }
  // A good load straight after the failures shows that they left construction ended and the queue
  // free.
  EXPECT_TRUE(SceneManager::LoadScene("Level", LoadSceneMode::Additive).IsValid());
  EXPECT_EQ(loaded, 1);
  // TearDown removes only the fixture's two sources, so the ones registered here are removed by
  // the test.
  SceneManager::UnregisterScene("Broken");
  SceneManager::UnregisterScene("Throws");
}

TEST_F(SceneTest, UnloadingUnusedAssetsNotifiesAndCompletes) {
  int notices = 0;
  Connection c = SceneManager::unloadingUnusedAssets().Connect([&] { ++notices; });
  auto op = SceneManager::UnloadUnusedAssets();
  // The event is raised by the frame step that finishes the operation, once per request.
  test::RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(notices, 1);
}

}  // namespace
