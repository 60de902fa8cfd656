// The phoenix reels against plain components, in one run: one tick of five turning reels
// (120 cells each; the strip containers move, the copies are kept joined) against moving ten
// plain components the same distance, and the set-up of the five reels (600 cells made from
// the package) against building 600 plain components.
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "betting_b/phoenix/Phoenix.h"
#include "engine/ui/Root.h"

namespace {

using namespace betting_b;
using namespace betting_b::phoenix;
namespace ui = engine::ui;

struct BenchGame {
  static constexpr GameProfile profile = PhoenixGame::profile;
};

std::vector<ISlotUnitConfig> Strip() {
  std::vector<ISlotUnitConfig> strip;
  for (int i = 0; i < 60; ++i) strip.push_back(ISlotUnitConfig::Of("unit00" + std::to_string(1 + i % 8)));
  return strip;
}

void Setup() {
  static bool done = [] {
    ui::Package::Add(BuildPhoenixPackage());
    static SwfPlayerCaches caches;
    BindPhoenixClasses(ContextOf<BenchGame>(), caches);
    return true;
  }();
  (void)done;
}

std::vector<ui::Ptr<SlotScroller>> Reels() {
  std::vector<ui::Ptr<SlotScroller>> reels;
  for (int i = 0; i < 5; ++i) {
    auto reel = CreateInstance<SlotScroller>("SlotScroller");
    reel->onAdded(Strip(), 125, 375, 3);
    reels.push_back(reel);
  }
  return reels;
}

void ReelTick(benchmark::State& state) {
  Setup();
  auto reels = Reels();
  for (auto& reel : reels) reel->onSlot();
  for (int i = 0; i < 10; ++i)
    for (auto& reel : reels) reel->tick(0);  // to full speed
  for (auto _ : state) {
    // No time handed in: the reels turn at full speed and never reach their 10 s self-stop.
    for (auto& reel : reels) reel->tick(0);
  }
}

void PlainMoves(benchmark::State& state) {
  std::vector<ui::Ptr<ui::Component>> plain;
  for (int i = 0; i < 10; ++i) {
    auto c = std::make_shared<ui::Component>();
    for (int k = 0; k < 60; ++k) c->AddChild(std::make_shared<ui::Component>());
    plain.push_back(c);
  }
  for (auto _ : state) {
    for (auto& c : plain) c->SetY(c->y() + 50);
    benchmark::DoNotOptimize(plain);
  }
}

void ReelSetUp(benchmark::State& state) {
  Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Reels());
}

void PlainBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto parent = std::make_shared<ui::Component>();
    for (int i = 0; i < 600; ++i) parent->AddChild(std::make_shared<ui::Component>());
    benchmark::DoNotOptimize(parent);
  }
}

BENCHMARK(ReelTick)->Name("Reels/tick")->Repetitions(5);
BENCHMARK(PlainMoves)->Name("Reels/plainMoves")->Repetitions(5);
BENCHMARK(ReelSetUp)->Name("Reels/setUp")->Repetitions(3);
BENCHMARK(PlainBuild)->Name("Reels/plainBuild")->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("tick of five reels / ten plain moves", r.Ratio("Reels/tick", "Reels/plainMoves"), 3.0),
        // Reported: the cells are whole package components (content, two loaders, a holder).
        bench::Below("set-up of 600 cells / 600 plain components", r.Ratio("Reels/setUp", "Reels/plainBuild"), 100.0),
    };
  });
}
