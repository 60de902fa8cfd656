// The greedy board's coin flights against a bare free list, in one run: `playBetAnim` of the
// viewer's own 10-coin bet record on the standard board (its 100 designed coins, and the
// layer grown by the board's own pool to its limit, `BetView::kMaxCoins`), against taking 10
// nodes from a plain free list and putting them back. Aim: a flight costs the same whatever
// the size of the coin layer. After each flight its coins are stopped and given back to the
// pool outside the timing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "betting_b/greedy/Greedy.h"
#include "betting_b/greedy/bet/Bet.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/UiTweens.h"

namespace {

using namespace betting_b;
using namespace betting_b::greedy;
namespace ui = engine::ui;

struct BenchGame {
  static constexpr GameProfile profile = GreedyGame::profile;
};

// 2 x 1,000,000, 2 x 100,000, 2 x 10,000, 2 x 1,000, 200 and 50: ten coins.
const DynValue& Record() {
  static const DynValue record = DynValue::Parse(R"({"uid":"me","unit":"3","bet":2222250})");
  return record;
}

struct Board {
  GameContext& ctx = ContextOf<BenchGame>();
  Data& data = DataOf<BenchGame>::Ins();
  std::unique_ptr<BetView> view;
  ui::NodePtr main;

  explicit Board(std::size_t coins) {
    static const bool bound = [] {
      engine::Log::SetStderrSink(false);
      ui::Package::AddFromFile(TREVIK_GREEDY_PACKAGE);
      GreedyBinderOf<BenchGame>::BindAll();
      RegisterWheel<BenchGame>(false);
      return true;
    }();
    (void)bound;
    ctx.setDataModel(&data);
    data.userProfile.emplace();
    data.userProfile->uid = "me";
    main = CreateInstance("Greedy", "Main");
    view = std::make_unique<BetView>(ctx, data);
    view->setView(main);
    // Past its free coins the pool makes new ones in the coin layer, up to its limit.
    while (view->pool().coins().size() < coins)
      if (!view->pool().take("grow", std::size_t{0})) break;
    view->initComSilverFormPool();
  }
  // Stops the flights and gives their coins back, the last taken first.
  void Return() {
    const auto flown = view->pool().tagged("bet");
    for (auto it = flown.rbegin(); it != flown.rend(); ++it) {
      ui::UiTweens::Kill(it->get());
      view->freeSilver(*it);
    }
    engine::Tweens::Update(0, 0);  // drops the killed tweens
  }
};

void Flight(benchmark::State& state) {
  Board board(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    board.view->playBetAnim(Record());
    state.PauseTiming();
    board.Return();
    state.ResumeTiming();
  }
  state.counters["coins"] = static_cast<double>(board.view->pool().coins().size());
}

void FreeList(benchmark::State& state) {
  std::vector<ui::NodePtr> nodes;
  std::vector<std::weak_ptr<ui::Node>> free;
  for (int i = 0; i < 100; ++i) {
    nodes.push_back(std::make_shared<ui::Component>());
    free.push_back(nodes.back());
  }
  std::vector<ui::NodePtr> taken;
  taken.reserve(10);
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      taken.push_back(free.back().lock());
      free.pop_back();
      taken.back()->SetCustomData("bet");
    }
    benchmark::DoNotOptimize(taken.data());
    for (auto& node : taken) {
      node->SetCustomData("");
      free.push_back(node);
    }
    taken.clear();
  }
}

constexpr auto kFullLayer = static_cast<std::int64_t>(BetView::kMaxCoins);

BENCHMARK(Flight)->Name("Coins/flight")->Arg(100)->Arg(kFullLayer)->Repetitions(10);
BENCHMARK(FreeList)->Name("Coins/freeList")->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("flight with " + std::to_string(kFullLayer) + " coins / with 100 coins",
                     r.Ratio("Coins/flight/" + std::to_string(kFullLayer), "Coins/flight/100"), 1.2),
        // Reported: a flight also splits the amount, places the coins and starts their tweens.
        bench::Below("flight with 100 coins / 10 coins from a free list", r.Ratio("Coins/flight/100", "Coins/freeList"),
                     1000.0),
    };
  });
}
