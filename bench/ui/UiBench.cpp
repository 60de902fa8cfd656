// Creating and disposing a designed component of 200 objects; adding 10,000 children to one
// panel on the stage, one at a time, as a list of server rewards fills its panel.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"

namespace ui = engine::ui;

namespace {

void AddPackage() {
  ui::ItemBuilder row("r", "Row");
  row.Size(400, 40)
      .Controller("c1", {"a", "b"})
      .Child(ui::ChildBuilder(ui::Kind::Image, "bg").Size(400, 40))
      .Child(ui::ChildBuilder(ui::Kind::Text, "label").Position(10, 5).Text("Row label").Font("", 20))
      .Child(ui::ChildBuilder(ui::Kind::Loader, "icon").Rect(360, 0, 40, 40).Gear("c1", {1}));
  ui::ItemBuilder main("m", "Main");
  main.Size(750, 1334);
  // The main component, 49 rows of 4 objects each and 3 more children: 200 objects in all.
  for (int i = 0; i < 49; ++i) {
    main.Child(ui::ChildBuilder(ui::Kind::Component, "row" + std::to_string(i)).Url("r").Position(0, i * 40.0f));
  }
  main.Child(ui::ChildBuilder(ui::Kind::Text, "title").Text("Title"))
      .Child(ui::ChildBuilder(ui::Kind::Button, "close").Size(60, 60))
      .Child(ui::ChildBuilder(ui::Kind::Graph, "frame").Size(750, 1334).Rectangle(1, ui::Color::Black(), ui::Color::White()));
  ui::Package::Add(ui::PackageBuilder("bench01", "Bench").Item(row).Item(main).Build());
}

void BM_CreateAndDispose200(benchmark::State& state) {
  engine::test::ResetEngine();
  ui::Toolkit::Reset();
  AddPackage();
  for (auto _ : state) {
    auto obj = ui::Package::CreateObject("Bench", "Main");
    ui::Root::Instance()->AddChild(obj);
    obj->Dispose();
    benchmark::DoNotOptimize(obj);
  }
  ui::Toolkit::Reset();
}
BENCHMARK(BM_CreateAndDispose200)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// 10,000 plain children added one after another to a panel on the stage, then one read of the
// panel's order; the panel and its children are disposed outside the timing. Each new child
// goes on top (range 0), or lies below the sorting order of the one before (range 1), so that
// every addition moves it among the others.
void BM_AddChildren10000(benchmark::State& state) {
  engine::test::ResetEngine();
  ui::Toolkit::Reset();
  constexpr int kChildren = 10000;
  const bool below = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto panel = std::make_shared<ui::Component>();
    ui::Root::Instance()->AddChild(panel);
    std::vector<ui::NodePtr> children;
    children.reserve(kChildren);
    for (int i = 0; i < kChildren; ++i) {
      children.push_back(std::make_shared<ui::Image>());
      if (below) children.back()->SetSortingOrder(kChildren - i);
    }
    state.ResumeTiming();
    for (const auto& child : children) panel->AddChild(child);
    benchmark::DoNotOptimize(panel->GetChildAt(kChildren - 1));
    state.PauseTiming();
    panel->Dispose();
    state.ResumeTiming();
  }
  ui::Toolkit::Reset();
}
BENCHMARK(BM_AddChildren10000)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
