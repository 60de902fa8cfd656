// The screens' framework: the designed-text pass over a 1,000-node tree (30 % of the nodes
// carry text keys) against a plain walk of the same tree, and the first opening of a window of
// 300 nodes (build, pass, animation) against opening it again; the text lookup by key, plain
// and formatted, over the shipped English table (up to 5,000 keys) against a bare hash-map
// find of the same keys.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Ratios.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/WindowBase.h"

namespace {

namespace ui = engine::ui;
using XGame::CfgMgr;

// Keys of the shipped English texts, so that every lookup finds its text.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (const auto& r : CfgMgr::GetTable<Config::languages_English>()->records()) {
    keys.push_back(r.key());
    if (keys.size() == 50) break;
  }
  return keys;
}

void SetUpStore() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::StartTableStore("bench-shooter-ui");
}

// Ten branches of ten components of nine texts each: 1,000 nodes; every third text a key.
ui::Ptr<ui::Component> Tree(int branches, int perBranch, int texts) {
  const auto keys = Keys();
  auto top = std::make_shared<ui::Component>();
  int n = 0;
  for (int b = 0; b < branches; ++b) {
    auto branch = std::make_shared<ui::Component>();
    top->AddChild(branch);
    for (int c = 0; c < perBranch; ++c) {
      auto com = std::make_shared<ui::Component>();
      branch->AddChild(com);
      for (int t = 0; t < texts; ++t) {
        auto text = std::make_shared<ui::TextField>();
        text->SetName("t" + std::to_string(t));
        if (++n % 10 < 3) text->SetCustomData(keys[static_cast<std::size_t>(n) % keys.size()]);
        com->AddChild(text);
      }
    }
  }
  return top;
}

int Walk(ui::Component* root) {
  int seen = 0;
  for (const auto& child : root->children()) {
    seen += child->customData().empty() ? 0 : 1;
    if (auto* c = dynamic_cast<ui::Component*>(child.get())) seen += Walk(c);
  }
  return seen;
}

void BM_DesignedTexts(benchmark::State& state) {
  SetUpStore();
  auto tree = Tree(10, 10, 8);
  for (auto _ : state) XGame::UIHelper::RecursiveSetLanguage(tree.get(), false);
}
BENCHMARK(BM_DesignedTexts);

void BM_PlainWalk(benchmark::State& state) {
  SetUpStore();
  auto tree = Tree(10, 10, 8);
  for (auto _ : state) benchmark::DoNotOptimize(Walk(tree.get()));
}
BENCHMARK(BM_PlainWalk);

class BigWindow : public XGame::WindowBase {
 protected:
  void OnInit() override { SetContentPane(Tree(6, 5, 9)); }
};

// Between two openings a frame passes, as it does for a player: the tween engine's update
// drops the show animations that the hide or the clear killed. Without it they would pile
// up, and each show's kill of its window's tweens would walk all of them.
void NextFrame() { engine::Tweens::Update(0.0f, 0.0f); }

void BM_FirstOpen(benchmark::State& state) {
  SetUpStore();
  for (auto _ : state) {
    XGame::UIHelper::ShowWindow<BigWindow>();
    state.PauseTiming();
    XGame::WindowMgr::Instance().ClearAll();
    NextFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstOpen);

void BM_Reopen(benchmark::State& state) {
  SetUpStore();
  auto* window = XGame::UIHelper::ShowWindow<BigWindow>();
  for (auto _ : state) {
    state.PauseTiming();
    window->HideImmediately();
    NextFrame();
    state.ResumeTiming();
    XGame::UIHelper::ShowWindow<BigWindow>();
  }
  XGame::WindowMgr::Instance().ClearAll();
}
BENCHMARK(BM_Reopen);

// The keys and texts of the shipped English table, up to 5,000.
const std::vector<std::pair<std::string, std::string>>& Rows() {
  static const auto rows = [] {
    SetUpStore();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : CfgMgr::GetTable<Config::languages_English>()->records()) {
      out.emplace_back(r.key(), r.value());
      if (out.size() == 5000) break;
    }
    return out;
  }();
  return rows;
}

void BM_GetString(benchmark::State& state) {
  const auto& rows = Rows();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(XGame::LanguagesTool::GetString(rows[i].first));
    i = (i + 1) % rows.size();
  }
}
BENCHMARK(BM_GetString);

void BM_GetStringFormatted(benchmark::State& state) {
  const auto& rows = Rows();
  const std::vector<std::string> values{"a", "b"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(XGame::LanguagesTool::GetString(rows[i].first, values));
    i = (i + 1) % rows.size();
  }
}
BENCHMARK(BM_GetStringFormatted);

void BM_MapFind(benchmark::State& state) {
  const auto& rows = Rows();
  const std::unordered_map<std::string, std::string> map(rows.begin(), rows.end());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(rows[i].first));
    i = (i + 1) % rows.size();
  }
}
BENCHMARK(BM_MapFind);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("designed-text pass / plain walk", r.Ratio("BM_DesignedTexts", "BM_PlainWalk"), 200),
        bench::AtLeast("first open / reopen", r.Ratio("BM_FirstOpen", "BM_Reopen"), 2.0),
        bench::Below("text lookup / hash-map find", r.Ratio("BM_GetString", "BM_MapFind"), 50),
        bench::Below("formatted text lookup / hash-map find", r.Ratio("BM_GetStringFormatted", "BM_MapFind"), 100),
    };
  });
}
