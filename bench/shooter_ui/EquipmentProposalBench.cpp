// The quick composition's proposal over 2,000 pieces (20 kinds, qualities 1 to 7, levels 0
// to 10, a fixed seed) against a plain std::sort of the same pieces by level, in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "shooter/ui/roster/equipment/EquipmentCompositionWindows.h"

namespace {

using XGame::ExEquipment;

constexpr int kPieces = 2000;

// Built once, on the first call, and shared by both benchmarks, so the ratio compares work on
// identical pieces and the build falls outside the timed loops.
const std::map<std::int64_t, ExEquipment>& Pieces() {
  static const std::map<std::int64_t, ExEquipment> pieces = [] {
    std::map<std::int64_t, ExEquipment> made;
    std::mt19937 random(160);
    std::uniform_int_distribution<int> kind(1, 20), quality(1, 7), level(0, 10);
    for (int id = 1; id <= kPieces; ++id) {
      Msg::Equipment e;
      e.set_id(id);
      // The three draws share one generator, so reordering them or adding another changes every
      // later piece. Distribution results may also differ between standard libraries despite the
      // fixed seed.
      e.set_cfgid(kind(random));
      e.set_quality(quality(random));
      e.set_lv(level(random));
      made[id] = ExEquipment(e);
    }
    return made;
  }();
  return pieces;
}

void BM_Proposal(benchmark::State& state) {
  const auto& pieces = Pieces();
  // Ids run from 1 to kPieces, so these four always exist in the map.
  const std::vector<std::int64_t> worn{1, 2, 3, 4};
  for (auto _ : state) {
    auto sets = XGame::EquipmentQuickCompositionWindow::Proposal(pieces, worn);
    benchmark::DoNotOptimize(sets.data());
  }
}
BENCHMARK(BM_Proposal);

void BM_PlainSort(benchmark::State& state) {
  const auto& pieces = Pieces();
  for (auto _ : state) {
    // Copied afresh inside the timed loop: a vector kept across iterations would already be sorted
    // after the first. The copying therefore counts towards the baseline.
    std::vector<ExEquipment> sorted;
    sorted.reserve(pieces.size());
    for (const auto& [id, piece] : pieces) sorted.push_back(piece);
    // Highest level first. With 11 levels over 2,000 pieces, ties are common, about 180 a level,
    // and their order is unspecified.
    std::sort(sorted.begin(), sorted.end(),
              [](const ExEquipment& a, const ExEquipment& b) { return a.Lv.Value() > b.Lv.Value(); });
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_PlainSort);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{bench::Below("proposal / plain sort, 2,000 pieces", r.Ratio("BM_Proposal", "BM_PlainSort"), 3.0)};
  });
}
