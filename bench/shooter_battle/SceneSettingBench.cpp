// Reading a scene setting of 2,000 placed objects (its JSON parsed and its records built)
// against a plain parse of the same text into nlohmann's document, in the same run.

#include <string>

#include <nlohmann/json.hpp>

#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "shooter/battle/scene/SceneSetting.h"

namespace {

// 2,000 objects: obstacles, monsters, props, traps and waves of monsters, every one placed.
const std::string& Document() {
  static const std::string text = [] {
    using json = nlohmann::json;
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
      m.update({{"id", i}, {"name", "m"}, {"cfgId", 1000 + i % 20}, {"patrolRadios", 2.5}, {"trackPlayer", true}});
      monsters.push_back(m);
      json p = place(i);
      p.update({{"id", 5000 + i}, {"path", "Gem"}});
      props.push_back(p);
      json t = place(i);
      t.update({{"path", "saw"}, {"type", 1}, {"args", {1.5, 2, 90, 0.2, 3.1, 0.8}}});
      traps.push_back(t);
    }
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

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // Building the records costs little beside the parse itself.
        bench::Below("scene setting read / plain JSON parse, 2,000 objects", r.Ratio("BM_SceneSettingRead", "BM_PlainParse"),
                     2.0),
        // A document loads well inside the loading screen's frame of 33 ms.
        bench::Below("scene setting read of 2,000 objects, share of a 33 ms frame",
                     r.Seconds("BM_SceneSettingRead") ? std::optional<double>(*r.Seconds("BM_SceneSettingRead") / 0.033)
                                                      : std::nullopt,
                     1.0),
    };
  });
}
