// The captain page's bag list over 500 unworn pieces (the shipped pieces 1 to 8, qualities 1
// to 7, levels 0 to 10, a fixed seed): the list rebuilt on ChangeEquipmentEvent (with the
// worn slots, tokens and attributes the event also redraws) against as many bare items taken
// from the same list's pool, in one run.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Ratios.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/roster/UIFormChooseCaptain.h"

namespace {

using namespace XGame;

constexpr int kPieces = 500;

UIFormChooseCaptain* Page() {
  static UIFormChooseCaptain* page = [] {
    bench::StartTableStore("bench-shooter-captain-page");
    bench::StartScreens({"Common", "ChooseRole"});
    auto& user = bench::WearFourAndHold(kPieces, 162);
    user.equipmentToken = {1, 2, 3, 4};
    user.guideIndex = 18;
    GameData::EquipmentChanged();
    return UIFormMgr::Instance().AddUIForm<UIFormChooseCaptain>(UIFormChooseCaptain::kPackage,
                                                                UIFormChooseCaptain::kComponent,
                                                                engine::ui::Root::Instance(), false);
  }();
  return page;
}

engine::ui::List* List1(UIFormChooseCaptain* page) { return page->mMain->GetChild<engine::ui::List>("List1").get(); }

void BM_RebuildOnEquipmentChange(benchmark::State& state) {
  UIFormChooseCaptain* page = Page();
  for (auto _ : state) MainContainer::Instance().Bus().Publish(ChangeEquipmentEvent{});
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(page->mEquipments.size()));
}
BENCHMARK(BM_RebuildOnEquipmentChange)->Unit(benchmark::kMicrosecond);

void BM_BarePooledItems(benchmark::State& state) {
  UIFormChooseCaptain* page = Page();
  engine::ui::List* list = List1(page);
  const std::size_t n = page->mEquipments.size();
  for (auto _ : state) {
    list->RemoveChildrenToPool();
    for (std::size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(list->AddItemFromPool().get());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_BarePooledItems)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{bench::Below("List1 rebuilt on ChangeEquipmentEvent / bare pooled items, 500 pieces",
                                                 r.Ratio("BM_RebuildOnEquipmentChange", "BM_BarePooledItems"), 4)};
  });
}
