// The live room's state frames at 50 and 300 enemies:
// - BM_StreamerFrame/N: the streamer's frame built from N living enemies (their identities'
//   records, the captain, the counters) and written as its JSON text, in the steady state
//   where the frame's records and the text's string are reused; it counts the heap
//   allocations per frame and the bytes of the text;
// - BM_NlohmannDump/N: nlohmann's dump of an equal document built beforehand (the writing
//   alone, nothing to collect);
// - BM_ViewerApply/N: a viewer's application of a relayed frame of N enemies to its N local
//   copies (looked up by id, hit points set).
// The table at the end gives the ratios, allocations and bytes from this run.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/HeapAllocations.h"
#include "bench/Ratios.h"
#include "bench/shooter_battle/BaseMonster.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/live/FrameModels.h"

namespace {

std::map<std::int64_t, double> g_allocations;  // per streamer frame, by enemy count
std::map<std::int64_t, double> g_buildAllocations;  // per frame built (records only), by enemy count
std::map<std::int64_t, double> g_bytes;        // of the frame text, by enemy count

// A battle scene controller with `n` living enemies spread over the field.
XGame::PVPMgr* Stage(std::int64_t n) {
  engine::test::ResetEngine();
  auto* pvp = engine::GameObject::Create("PVPMgr")->AddComponent<XGame::PVPMgr>();
  for (std::int64_t i = 0; i < n; ++i) {
    auto* go = engine::GameObject::Create("enemy");
    go->transform().SetPosition(glm::vec3(static_cast<float>(i) * 0.731f, 0.0f, -static_cast<float>(i) * 1.37f));
    auto* sync = go->AddComponent<XGame::XEnemySync>();
    sync->id = static_cast<std::int32_t>(10000000 + i);
    sync->type = XGame::ESyncType::Monster;
    auto* m = go->AddComponent<bench::BaseMonster>();
    m->curHP = 1000 + i;
    m->MaxHP = 5000;
  }
  engine::test::RunFrames(1, 0.02);
  return pvp;
}

void BM_StreamerFrame(benchmark::State& state) {
  Stage(state.range(0));
  XGame::XAnchorFrameModel anchor;
  anchor.Init();
  std::string text;
  anchor.BuildFrame().ToJson(text);  // the records and the text take their room once
  const long before = bench::HeapAllocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    anchor.BuildFrame().ToJson(text);
    benchmark::DoNotOptimize(text.data());
    ++frames;
  }
  g_allocations[state.range(0)] = static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames);
  g_bytes[state.range(0)] = static_cast<double>(text.size());
  // The records alone, filled 100 times more.
  const long built = bench::HeapAllocations();
  for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(&anchor.BuildFrame());
  g_buildAllocations[state.range(0)] = static_cast<double>(bench::HeapAllocations() - built) / 100.0;
  engine::World::DestroyAll();
}
BENCHMARK(BM_StreamerFrame)->Arg(50)->Arg(300)->Repetitions(3);

void BM_NlohmannDump(benchmark::State& state) {
  Stage(state.range(0));
  XGame::XAnchorFrameModel anchor;
  anchor.Init();
  const nlohmann::ordered_json document = anchor.BuildFrame().ToValue();
  engine::World::DestroyAll();
  for (auto _ : state) {
    std::string text = document.dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_NlohmannDump)->Arg(50)->Arg(300)->Repetitions(3);

void BM_ViewerApply(benchmark::State& state) {
  XGame::PVPMgr* pvp = Stage(state.range(0));
  XGame::XAnchorFrameModel anchor;
  anchor.Init();
  const XGame::XServerData::FrameState frame = anchor.BuildFrame().s;
  XGame::XPlayerFrameModel viewer;
  viewer.Init();
  for (auto _ : state) viewer.SyncState(frame, false);
  benchmark::DoNotOptimize(pvp);
  engine::World::DestroyAll();
}
BENCHMARK(BM_ViewerApply)->Arg(50)->Arg(300)->Repetitions(3);

std::optional<double> Of(const std::map<std::int64_t, double>& values, std::int64_t n) {
  const auto it = values.find(n);
  return it == values.end() ? std::nullopt : std::optional<double>(it->second);
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // Building the frame and writing it stays within a small factor of writing alone.
        bench::Below("streamer frame of 300 / nlohmann dump of the same document",
                     r.Ratio("BM_StreamerFrame/300", "BM_NlohmannDump/300"), 4.0),
        // The frame's records are reused: filling them allocates nothing in the steady state.
        bench::Below("heap allocations per frame of 300 built (records)", Of(g_buildAllocations, 300), 0.5),
        // The record layer writes the frame straight into the reused text: no document, no
        // allocation in the steady state.
        bench::Below("heap allocations per streamer frame of 300 built and written", Of(g_allocations, 300), 0.5),
        // Ten frames a second leave room for the rest of a 33 ms frame.
        bench::Below("streamer frame of 300, share of a 33 ms frame",
                     r.Seconds("BM_StreamerFrame/300") ? std::optional<double>(*r.Seconds("BM_StreamerFrame/300") / 0.033)
                                                        : std::nullopt,
                     0.2),
        bench::Below("viewer apply of 300, share of a 33 ms frame",
                     r.Seconds("BM_ViewerApply/300") ? std::optional<double>(*r.Seconds("BM_ViewerApply/300") / 0.033)
                                                      : std::nullopt,
                     0.2),
        bench::AtLeast("bytes per frame, 50 enemies", Of(g_bytes, 50), 0.0, "bytes"),
        bench::AtLeast("bytes per frame, 300 enemies", Of(g_bytes, 300), 0.0, "bytes"),
    };
  });
}
