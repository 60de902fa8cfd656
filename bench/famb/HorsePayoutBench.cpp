// The horse payout's banker fan-in against plain value tweens, in one run: 150 coins set up to
// fly from the banker into the winning cell (each an eased, delayed move of the coin layer)
// and one frame of the tween engine with them running, against 300 plain float tweens (a
// move's two coordinates) set up and advanced one frame.
#include <memory>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "betting_b/horse/Horse.h"
#include "engine/tween/Tween.h"

namespace {

using namespace betting_b;
using namespace betting_b::horse;
namespace ui = engine::ui;

struct BenchGame {
  static constexpr GameProfile profile = HorseGame::profile;
};

BetView& Board() {
  static BetView& board = []() -> BetView& {
    ui::Package::AddFromFile(std::string(TREVIK_HORSE_ASSETS) + "/wheel.json");
    WheelBinder::BindAll();
    static ui::NodePtr main = CreateInstance(kWheelPackage, "UI_horse");
    static auto root = std::make_shared<ui::Component>();
    root->AddChild(main);
    GameContext& ctx = ContextOf<BenchGame>();
    ctx.uiLayer().setActualSize(750, 1624);
    static BetView view(ctx, DataOf<BenchGame>::Ins(), LocalConfigModelOf<BenchGame>::Ins());
    view.setView(main);
    view.reward_com_bet = FieldPath<ui::List>(main.get(), {"n80", "n73"})->GetChildAt(1).get();
    return view;
  }();
  return board;
}

void BankerFanIn(benchmark::State& state) {
  BetView& board = Board();
  for (auto _ : state) {
    state.PauseTiming();
    // The last fan-in's moves end here, as the plain tweens' do after their frame: each
    // iteration's frame advances its own 150 coins only.
    engine::Tweens::KillAll();
    board.initComSilverFormPool();
    for (int i = 0; i < 150; ++i) board.getComSilverListFormPoolByTarget(BetView::POS_BANKER, 50).front()->SetName("pos_my");
    state.ResumeTiming();
    board.showBankerToRewardBet(1500);
    engine::Tweens::Update(0.016f, 0.016f);
  }
  engine::Tweens::KillAll();
}

void PlainTweens(benchmark::State& state) {
  std::vector<float> values(300, 0.0f);
  for (auto _ : state) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      float* v = &values[i];
      engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 0.75f)->SetEase(engine::Ease::OutQuart);
    }
    engine::Tweens::Update(0.016f, 0.016f);
    state.PauseTiming();
    engine::Tweens::KillAll();
    state.ResumeTiming();
  }
}

BENCHMARK(BankerFanIn)->Name("HorsePayout/bankerFanIn150")->Repetitions(5);
BENCHMARK(PlainTweens)->Name("HorsePayout/plainTweens300")->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("banker fan-in of 150 coins / 300 plain tweens",
                     r.Ratio("HorsePayout/bankerFanIn150", "HorsePayout/plainTweens300"), 10.0),
    };
  });
}
