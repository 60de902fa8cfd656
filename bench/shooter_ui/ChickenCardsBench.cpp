// The chick page's cards: drawing the grid of 64 cards (56 chicks and the 8 empty cards after
// them) against drawing 64 bare items of a list of the same outline whose renderer writes one
// text; and the time per chick of 64 cards (56 chicks) against that of 16 (8 chicks), which
// stays flat when each card's work does not grow with the roster. Per chick, not per card: the
// 8 empty cards after the chicks cost next to nothing, and they are half of the 16.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/Ratios.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/roster/ChickenPage.h"

namespace {

namespace ui = engine::ui;
using namespace XGame;

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::StartTableStore("bench-shooter-chicken-cards");
  bench::StartScreens({"Common", "ChooseRole"});
  MainContainer::Instance().Register(std::make_unique<UserDataModel>()).gold = 1000;
}

// A page over `chicks` owned chicks at level 1 of quality 1 with a few cards each.
UIFormChooseChicken* Page(int chicks) {
  SetUp();
  auto& members = GameData::AllMember();
  members.clear();
  for (int c = 1; c <= chicks; ++c) {
    Msg::Member m;
    m.set_cfgid(c);
    m.set_lv(1);
    m.set_owned(true);
    m.set_quality(1);
    m.set_picecnt(c % 5);
    members[c] = ExMember(m);
  }
  return UIFormMgr::Instance().AddUIForm<UIFormChooseChicken>("ChooseRole", "ChooseChickenUI", ui::Root::Instance(), false);
}

void BM_Cards(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  UIFormChooseChicken* page = Page(cards - 8);
  for (auto _ : state) page->RefreshList();
  state.SetItemsProcessed(state.iterations() * cards);
  UIFormMgr::ResetForTesting();
}
BENCHMARK(BM_Cards)->Arg(16)->Arg(64);

void BM_BareItems(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  UIFormChooseChicken* page = Page(8);
  auto list = page->com()->GetChild<ui::List>("List");
  list->itemRenderer = [](int index, ui::Node* item) {
    UIHelper::SetText(static_cast<ui::Component*>(item), "ProgressText", index < 0 ? "" : "0/0");
  };
  list->SetNumItems(items);
  for (auto _ : state) list->SetNumItems(items);
  state.SetItemsProcessed(state.iterations() * items);
  UIFormMgr::ResetForTesting();
}
BENCHMARK(BM_BareItems)->Arg(64);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    const auto flat = [&]() -> std::optional<double> {
      const auto many = r.Seconds("BM_Cards/64"), few = r.Seconds("BM_Cards/16");
      if (!many || !few || *few <= 0) return std::nullopt;
      return (*many / 56) / (*few / 8);
    }();
    return std::vector<bench::Goal>{bench::Below("64 cards / 64 bare list items", r.Ratio("BM_Cards/64", "BM_BareItems/64"), 100),
                                    bench::Below("time per chick, 56 chicks / 8 chicks", flat, 1.5)};
  });
}
