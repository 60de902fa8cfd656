// One frame of the horse race in its run against the curve arithmetic it rests on, in one run:
// the race clock's ticker step (six horses and the scrolling layer moved on their curves, six
// position signals dispatched, the progress strip's six markers placed) against seven plain
// curve evaluations.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/Ratios.h"
#include "betting_b/horse/Horse.h"

namespace {

using namespace betting_b;
using namespace betting_b::horse;
namespace ui = engine::ui;

struct BenchGame {
  static constexpr GameProfile profile = HorseGame::profile;
};

// Lives for the process, like a game's ticker: the field unregisters from it when it goes.
SwfTicks& Ticks() {
  static SwfTicks& ticks = *std::make_unique<SwfTicks>(BenchGame::profile.swf).release();
  return ticks;
}

Value Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return Value::parse(s.str(), nullptr, false);
}

constexpr const char* kRace = R"({"startTime": 0, "raceResult": {"ranking": [
    {"index": 1, "time": 9000, "easing": "easing1"}, {"index": 2, "time": 8000, "easing": "easing2"},
    {"index": 3, "time": 9500, "easing": "easing3"}, {"index": 4, "time": 8000, "easing": "easing4"},
    {"index": 5, "time": 8500, "easing": "easing5"}, {"index": 6, "time": 12000, "easing": "easing6"}]}})";

// The field 3 s into the run, its view placing the strip's markers.
race::HorseField& Field() {
  static race::HorseField& field = []() -> race::HorseField& {
    ui::Package::AddFromFile(std::string(TREVIK_HORSE_ASSETS) + "/wheel.json");
    WheelBinder::BindAll();
    static ui::NodePtr main = CreateInstance(kWheelPackage, "UI_horse");
    GameContext& ctx = ContextOf<BenchGame>();
    ctx.uiLayer().setActualSize(750, 1624);
    Data& data = DataOf<BenchGame>::Ins();
    data.setPhaseEntry(2, DynValue::Parse(kRace));
    data.phase = 2;
    static RaceParts parts{ctx,
                           data,
                           HorseModelOf<BenchGame>::Ins(),
                           LocalConfigModelOf<BenchGame>::Ins(),
                           HorseEventOf<BenchGame>::Ins(),
                           Ticks(),
                           [](const std::string& name, int fps) -> std::shared_ptr<Swf> {
                             const std::string base = std::string(TREVIK_HORSE_ASSETS) + "/swf/" + name + "/" + name;
                             const Value swf = Read(base + "_swf.json");
                             if (!swf.is_object()) return nullptr;
                             return Swf::Create(swf, Read(base + "_json.json"), std::make_shared<SwfAssetManager>(), Ticks(), fps);
                           },
                           {}};
    static HorseFieldView view(parts);
    view.setView(main);
    race::HorseField& f = *view.horseField();
    f.initHorse();
    for (const auto& horse : f.horses()) horse->moveStart(0);
    f.startMoveHorse();
    f.update(3000);
    return f;
  }();
  return field;
}

void RaceFrame(benchmark::State& state) {
  race::HorseField& field = Field();
  for (auto _ : state) {
    field.update(0);
    benchmark::ClobberMemory();
  }
}

void PlainCurves(benchmark::State& state) {
  const std::optional<std::string> curves[] = {"easing1", "easing2", "easing3", "easing4", "easing5", "easing6",
                                               "heroLayerEasing"};
  const std::int64_t times[] = {9000, 8000, 9500, 8000, 8500, 12000, 8000};
  for (auto _ : state) {
    for (int i = 0; i < 7; ++i) benchmark::DoNotOptimize(Easing::getPosX(3000, times[i], 4500, curves[i]));
  }
}

BENCHMARK(RaceFrame)->Name("Horse/raceFrame")->Repetitions(5);
BENCHMARK(PlainCurves)->Name("Horse/sevenCurves")->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("race frame / seven plain curve evaluations", r.Ratio("Horse/raceFrame", "Horse/sevenCurves"), 20.0),
    };
  });
}
