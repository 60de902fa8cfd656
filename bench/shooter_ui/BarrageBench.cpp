// The live-room battle under a bullet-comment flood: 50 comments a second for five minutes of
// engine time at 30 frames a second over the battle HUD with its gift head list, against the
// same HUD with no comments. Reports the mean frame cost of each, the peak comment items and
// nodes on the UI root and the peak running tweens, which what a lane takes bounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/ui/battle/XBarrageUI.h"
#include "shooter/ui/battle/XBuffHeadUI.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/UIHelper.h"

namespace {

namespace ui = engine::ui;
using XGame::XBarrageUI;

constexpr int kFps = 30;
constexpr int kFrames = 5 * 60 * kFps;
constexpr int kPerSecond = 50;
// Comment lengths from 10 to 30 narrow characters: 60 to 180 units at the default size.
constexpr int kMinChars = 10;
constexpr int kMaxChars = 30;

struct Peaks {
  std::size_t items = 0;
  std::size_t nodes = 0;
  std::size_t tweens = 0;
} g_peaks;

std::size_t Nodes(const ui::Component& c) {
  std::size_t n = 0;
  for (const auto& child : c.children()) {
    ++n;
    if (auto* com = dynamic_cast<ui::Component*>(child.get())) n += Nodes(*com);
  }
  return n;
}

// The battle HUD with its gift head list over a fresh engine and toolkit.
struct Hud {
  Hud() {
    engine::Log::SetStderrSink(false);
    engine::test::ResetEngine();
    ui::Toolkit::Reset();
    engine::Tweens::Reset();
    engine::Settings::screen().width = 750;
    engine::Settings::screen().height = 1104;
    XGame::UIHelper::InitUIConfig();
    XGame::PackageOutline::Add("Battle");
    hud = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject("Battle", "BattleMainUI"));
    ui::Root::Instance()->AddChild(hud);
    gifts.Init();
    for (int t = 1; t <= 3; ++t) {
      auto entry = std::make_shared<XGame::BuffHeadData>();
      entry->type = static_cast<XGame::EBuffType>(t);
      entry->time = 30.0f;
      entry->name = "sender";
      gifts.curBuffData.push_back(entry);
    }
    heads = std::make_unique<XGame::XBuffHeadUI>(hud.get());
    lanes = std::make_unique<XBarrageUI>(hud.get());
  }
  ~Hud() {
    lanes.reset();
    heads.reset();
    ui::Toolkit::Reset();
    engine::Tweens::Reset();
  }
  void Frame() {
    heads->UpdateBuffTime();
    engine::test::RunFrames(1, 1.0 / kFps);
  }
  ui::Ptr<ui::Component> hud;
  XBuffModel gifts;
  std::unique_ptr<XGame::XBuffHeadUI> heads;
  std::unique_ptr<XBarrageUI> lanes;
};

void BM_IdleHudFrame(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) hud.Frame();
}
BENCHMARK(BM_IdleHudFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_BarrageFloodFrame(benchmark::State& state) {
  Hud hud;
  g_peaks = {};
  int frame = 0, sent = 0;
  for (auto _ : state) {
    ++frame;
    // 50 a second, spread over the frames.
    for (const int due = frame * kPerSecond / kFps; sent < due; ++sent) {
      const int chars = kMinChars + sent % (kMaxChars - kMinChars + 1);
      hud.lanes->ShowBarrage(sent % 5, std::string(static_cast<std::size_t>(chars), 'c'));
    }
    hud.Frame();
    state.PauseTiming();
    std::size_t items = 0;
    for (const auto& child : ui::Root::Instance()->children()) {
      if (child->name() == "news1" || child->name() == "news4") ++items;
    }
    g_peaks.items = std::max(g_peaks.items, items);
    g_peaks.nodes = std::max(g_peaks.nodes, Nodes(*ui::Root::Instance()));
    g_peaks.tweens = std::max(g_peaks.tweens, engine::Tweens::ActiveCount());
    state.ResumeTiming();
  }
  state.counters["peak_items"] = static_cast<double>(g_peaks.items);
  state.counters["peak_root_nodes"] = static_cast<double>(g_peaks.nodes);
  state.counters["peak_tweens"] = static_cast<double>(g_peaks.tweens);
  state.counters["comments"] = static_cast<double>(sent);
}
BENCHMARK(BM_BarrageFloodFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Items a lane can hold: those waiting (they start within one crossing of the screen), the
// one starting and those still flying, at most one per shortest item's width across the
// screen and its own width.
double ItemBound() {
  const double shortest = kMinChars * 6.0;
  const double waiting = std::ceil(750.0 / shortest);
  const double flying = std::ceil((750.0 + shortest) / shortest);
  return static_cast<double>(XBarrageUI::kLanes) * (waiting + 1 + flying);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    const bool ran = r.Seconds("BM_BarrageFloodFrame").has_value();
    return std::vector<bench::Goal>{
        // A headless idle HUD frame costs about a microsecond, so the ratio mostly tells the
        // items' tweens and text layout; the budget is a share of the 33 ms frame.
        bench::Below("flood frame / idle HUD frame", r.Ratio("BM_BarrageFloodFrame", "BM_IdleHudFrame"), 50),
        bench::Below("flood frame (3 % of a 30 fps frame)",
                     ran ? std::optional<double>(*r.Seconds("BM_BarrageFloodFrame") * 1e6) : std::nullopt, 1000,
                     " us"),
        bench::Below("peak comment items on the root (cap bound)",
                     ran ? std::optional<double>(static_cast<double>(g_peaks.items)) : std::nullopt, ItemBound()),
        bench::Below("peak running tweens (cap bound)",
                     ran ? std::optional<double>(static_cast<double>(g_peaks.tweens)) : std::nullopt, ItemBound()),
    };
  });
}
