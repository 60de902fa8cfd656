// The equipment bag's list over 2,000 unworn pieces (the shipped pieces 1 to 8, qualities 1 to
// 7, levels 0 to 10, a fixed seed), salvage mode so that every piece is listed: RefreshList
// (composition groups, sort keys and sort, 2,000 items from the pool, each drawn) against a
// plain std::sort of the same pieces by quality plus as many bare items taken from the same
// list's pool, in one run. And the summed equipment bonus read while nothing changed against
// a read right after an equipment change, which shows that reads between changes hit the
// cache.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/Ratios.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/ui/List.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/roster/equipment/EquipmentWindow.h"

namespace {

using namespace XGame;

constexpr int kPieces = 2000;

EquipmentWindow* Bag() {
  static EquipmentWindow* bag = [] {
    bench::StartTableStore("bench-shooter-equipment-bag");
    bench::StartScreens({"Common", "ChooseRole"});
    bench::WearFourAndHold(kPieces, 161);
    GameData::EquipmentChanged();
    EquipmentWindow* w = UIHelper::ShowWindow<EquipmentWindow>();
    w->mShowState->SetSelectedIndex(1);
    w->RefreshList();
    return w;
  }();
  return bag;
}

void BM_RefreshList(benchmark::State& state) {
  EquipmentWindow* w = Bag();
  for (auto _ : state) w->RefreshList();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w->mEquipments.size()));
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMicrosecond);

void BM_PlainSortAndBareItems(benchmark::State& state) {
  EquipmentWindow* w = Bag();
  const std::vector<ExEquipment> listed = w->mEquipments;
  for (auto _ : state) {
    std::vector<ExEquipment> sorted = listed;
    std::sort(sorted.begin(), sorted.end(),
              [](const ExEquipment& a, const ExEquipment& b) { return a.Quality.Value() > b.Quality.Value(); });
    w->mList->RemoveChildrenToPool();
    for (std::size_t i = 0; i < sorted.size(); ++i) benchmark::DoNotOptimize(w->mList->AddItemFromPool().get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(listed.size()));
}
BENCHMARK(BM_PlainSortAndBareItems)->Unit(benchmark::kMicrosecond);

void BM_BonusCached(benchmark::State& state) {
  Bag();
  ModelHelper::GetEquipAddValue(ETotalAdd::AddAct);
  for (auto _ : state) benchmark::DoNotOptimize(ModelHelper::GetEquipAddValue(ETotalAdd::AddAct));
}
BENCHMARK(BM_BonusCached);

void BM_BonusAfterChange(benchmark::State& state) {
  Bag();
  for (auto _ : state) {
    GameData::EquipmentChanged();
    benchmark::DoNotOptimize(ModelHelper::GetEquipAddValue(ETotalAdd::AddAct));
  }
}
BENCHMARK(BM_BonusAfterChange);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("RefreshList / plain sort and bare items, 2,000 pieces", r.Ratio("BM_RefreshList", "BM_PlainSortAndBareItems"), 3),
        bench::Below("bonus read between changes / right after a change", r.Ratio("BM_BonusCached", "BM_BonusAfterChange"), 0.1)};
  });
}
