// Scene settings of 2,000 placed objects, in the same run:
// - BM_SceneSettingRead: the JSON parsed and the records built, against BM_PlainParse, a plain
//   parse of the same text into nlohmann's document;
// - BM_StageBuild: the stage built from the records (containers, templates copied through
//   the battle resources, each placed and set up), against BM_PlainInstantiate, copies of the
//   same templates through the battle resources without the builder. The templates come
//   from test content served on loopback and are loaded once before the timing.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/Ratios.h"
#include "engine/content/ContentSystem.h"
#include "engine/content/tests/LoopbackHttpServer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/scene/SceneSetting.h"

namespace {

// 2,000 objects: obstacles, monsters, props, traps and waves of monsters, every one placed.
const std::string& Document() {
  // Built by a lambda on the first call and then kept, so both parse benchmarks read the very same
  // string. The count comes from 4 kinds × 400 objects plus 8 waves × 50 monsters.
  static const std::string text = [] {
    using json = nlohmann::json;
    // Returns a fresh transform object that the loops extend with their own keys. For i = 370 it
    // gives x = 185, z = -92.5 and a y rotation of 10, since the angle wraps at 360.
    auto place = [](int i) {
      return json{{"position", {{"x", i * 0.5}, {"y", 0}, {"z", -i * 0.25}}},
                  {"rotation", {{"x", 0}, {"y", i % 360}, {"z", 0}}},
                  {"scale", {{"x", 1}, {"y", 1}, {"z", 1}}}};
    };
    json doc = {{"FilePath", "bench"}, {"ScenePath", "Bench/Scene"},
                {"Leader", {{"leaderPos", {{"x", 1}, {"y", 0}, {"z", 2}}}, {"leaderRotationY", 90}}}};
    json obts = json::array(), monsters = json::array(), props = json::array(), traps = json::array();
    json waves = json::array();
    for (int i = 0; i < 400; ++i) {
      json o = place(i);
      o["path"] = "rock" + std::to_string(i % 7);
      obts.push_back(o);
      json m = place(i);
      // update() merges these keys into the placed object, so position, rotation and scale stay
      // beside them. Assigning the list instead would drop the transform.
      m.update({{"id", i}, {"name", "m"}, {"cfgId", 1000 + i % 20}, {"patrolRadios", 2.5}, {"trackPlayer", true}});
      monsters.push_back(m);
      json p = place(i);
      p.update({{"id", 5000 + i}, {"path", "Gem"}});
      props.push_back(p);
      json t = place(i);
      t.update({{"path", "saw"}, {"type", 1}, {"args", {1.5, 2, 90, 0.2, 3.1, 0.8}}});
      traps.push_back(t);
    }
    // The stride of 100 is wider than the 50 monsters of a wave, so ids never repeat between
    // waves: wave 0 ends at 10049, wave 1 starts at 10100. They also stay clear of the single
    // monsters (0 to 399) and the props (5000 to 5399).
    for (int w = 0; w < 8; ++w) {
      json wave = {{"name", std::to_string(w + 1)}, {"Monsters", json::array()}};
      for (int i = 0; i < 50; ++i) {
        json m = place(i);
        m.update({{"id", 10000 + w * 100 + i}, {"cfgId", 1001}, {"tag", i % 3}});
        wave["Monsters"].push_back(m);
      }
      waves.push_back(wave);
    }
    doc.update({{"Obts", obts}, {"Monsters", monsters}, {"Props", props}, {"XianJing", traps}, {"Waves", waves}});
    return doc.dump();
  }();
  return text;
}

void BM_SceneSettingRead(benchmark::State& state) {
  for (auto _ : state) {
    auto setting = XGame::SceneSetting::Parse(Document());
    // Keeps the otherwise unused result alive for the optimizer. The records are also freed inside
    // the timed loop, as the plain document is in the baseline.
    benchmark::DoNotOptimize(setting);
  }
}
BENCHMARK(BM_SceneSettingRead)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state) {
  for (auto _ : state) {
    auto document = nlohmann::json::parse(Document());
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// The obstacle, monster and pickup templates, built with mkcontent and served on loopback.
struct StageContent {
  StageContent() {
    // The process id keeps runs that overlap in separate folders; remove_all then clears what an
    // earlier process with the same id may have left.
    root = fs::temp_directory_path() / ("trevik-scene-bench-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "battle");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before mkcontent reads them. The names in the addresses (rock0, 1001, Gem)
    // must match the paths and cfgId that Stage() uses.
    std::ofstream(root / "assets" / "content.json")
        << R"({"id":"bench","bundles":[{"name":"battle","assets":[)"
        << R"({"address":"Assets/DynamicAssets/Obts/rock0.vorm","file":"rock.json","type":"template"},)"
        << R"({"address":"Assets/DynamicAssets/Monsters/1001.vorm","file":"monster.json","type":"template"},)"
        << R"({"address":"Assets/DynamicAssets/Props/Gem.vorm","file":"gem.json","type":"template"}]}]})";
    std::ofstream(root / "assets" / "battle" / "rock.json") << R"({"name":"rock"})";
    std::ofstream(root / "assets" / "battle" / "monster.json")
        << R"({"name":"m","children":[{"name":"body","components":[{"type":"XGame.Monster"}]}]})";
    std::ofstream(root / "assets" / "battle" / "gem.json") << R"({"name":"gem"})";
    const std::string command = std::string(MKCONTENT_EXE) + " " + (root / "assets").string() + " " +
                                (root / "site").string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    server = std::make_unique<engine::test::LoopbackHttpServer>(root / "site");
    // Set before the catalog is requested, and placed under root so that the cache goes away with
    // the folder.
    engine::ContentSystem::settings().cacheFolder = root / "cache";
    auto catalog = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/catalog.json"));
    if (!catalog.WaitForCompletion() || catalog.Status() != engine::AsyncOperationStatus::Succeeded) std::abort();
  }
  ~StageContent() {
    // The order matters: the content system shuts down while its server still exists, the server
    // stops next, and only then is the folder holding the site and the cache deleted.
    engine::ContentSystem::Shutdown();
    server.reset();
    fs::remove_all(root);
  }
  fs::path root;
  std::unique_ptr<engine::test::LoopbackHttpServer> server;
};

// 2,000 objects of the three templates.
std::unique_ptr<XGame::SceneSetting> Stage() {
  // 700 pairs of an obstacle and a monster at the same position, plus 600 props, make the 2,000.
  // Only names that StageContent provides are used, unlike in Document(), whose text is parsed but
  // never built.
  auto setting = std::make_unique<XGame::SceneSetting>();
  for (int i = 0; i < 700; ++i) {
    XGame::ObtInfo o;
    o.path = "rock0";
    o.position = glm::vec3(static_cast<float>(i), 0.0f, 1.0f);
    o.scale = glm::vec3(1.0f);
    setting->Obts.push_back(o);
    XGame::MonsterInfo m;
    m.id = i;
    m.cfgId = 1001;
    m.position = o.position;
    m.scale = o.scale;
    setting->Monsters.push_back(m);
  }
  for (int i = 0; i < 600; ++i) {
    XGame::PropInfo p;
    p.id = 5000 + i;
    p.path = "Gem";
    p.scale = glm::vec3(1.0f);
    setting->Props.push_back(p);
  }
  return setting;
}

void DestroyStage() {
  // Names absent from the current benchmark simply yield null and are passed over. The loop relies
  // on the object being gone at once: with a deferred destruction Find would keep returning the
  // same one.
  for (const char* name : {"Obts", "Monsters", "Props", "Copies"}) {
    while (engine::GameObject* go = engine::GameObject::Find(name)) engine::World::DestroyImmediate(go);
  }
}

template <class Build>
void StageBench(benchmark::State& state, Build build) {
  engine::test::ResetEngine();
  XGame::GameBehaviour::Clear();
  // Lives until the function returns, so the catalog stays available for every build and is shut
  // down only after the pools and the world have been emptied below.
  const StageContent content;
  auto* resources = engine::GameObject::Create("Battle")->AddComponent<XGame::BattleResources>();
  const auto setting = Stage();
  build(*resources, *setting);  // templates loaded once
  DestroyStage();
  for (auto _ : state) {
    build(*resources, *setting);
    // Teardown is kept off the clock, and each iteration starts without the previous stage, so the
    // number of live objects doesn't grow with the iteration count.
    state.PauseTiming();
    DestroyStage();
    state.ResumeTiming();
  }
  XGame::GameBehaviour::Clear();
  engine::World::DestroyAll();
}

void BM_StageBuild(benchmark::State& state) {
  StageBench(state, [](XGame::BattleResources&, const XGame::SceneSetting& setting) {
    XGame::SceneMgr::GenerateSceneObjects(&setting);
  });
}
BENCHMARK(BM_StageBuild)->Unit(benchmark::kMillisecond);

void BM_PlainInstantiate(benchmark::State& state) {
  StageBench(state, [](XGame::BattleResources& res, const XGame::SceneSetting& setting) {
    // The name must be in DestroyStage()'s list, or the copies would pile up from one iteration to
    // the next. Position, scale and ids from the records are left unused here, which leaves that
    // work to show up in the ratio.
    engine::GameObject* copies = engine::GameObject::Create("Copies");
    for (const auto& o : setting.Obts) res.ObtIns(o.path)->SetParent(copies);
    for (const auto& m : setting.Monsters) res.MonsterIns(m.cfgId)->SetParent(copies);
    for (const auto& p : setting.Props) res.PropIns(p.path)->SetParent(copies);
  });
}
BENCHMARK(BM_PlainInstantiate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  // Seconds gives an empty optional when a benchmark has no result, for instance when filtered
  // out, so it is tested before being dereferenced. A read of 16.5 ms would give a share of 0.5,
  // under the limit of 1.0.
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // Building the records costs little beside the parse itself.
        bench::Below("scene setting read / plain JSON parse, 2,000 objects", r.Ratio("BM_SceneSettingRead", "BM_PlainParse"),
                     2.0),
        // A document loads well inside the loading screen's frame of 33 ms.
        // Placing and setting up each object costs little beside copying its template.
        bench::Below("stage build / plain template copies, 2,000 objects", r.Ratio("BM_StageBuild", "BM_PlainInstantiate"),
                     1.5),
        bench::Below("scene setting read of 2,000 objects, share of a 33 ms frame",
                     r.Seconds("BM_SceneSettingRead") ? std::optional<double>(*r.Seconds("BM_SceneSettingRead") / 0.033)
                                                      : std::nullopt,
                     1.0),
    };
  });
}
