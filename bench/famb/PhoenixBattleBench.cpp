// The phoenix battle controller's 16 ms tick against an empty timer callback, in one run: a
// tick with nothing queued, and the three ticks of one attack step (an own spin report worked
// out, its step played on the hero and the monster with the sample sheets, the queue found
// empty). Reported against a 33 ms frame: the idle tick must stay well under 1% of it.
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench/Ratios.h"
#include "betting_b/phoenix/Phoenix.h"
#include "betting_b/phoenix/battle/SlotGameControl.h"

namespace {

using namespace betting_b;
using namespace betting_b::phoenix;
namespace ui = engine::ui;

struct BenchGame {
  static constexpr GameProfile profile = PhoenixGame::profile;
};

SwfTicks& Ticks() {
  static SwfTicks ticks{BenchGame::profile.swf};
  return ticks;
}

Value Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return Value::parse(s.str(), nullptr, false);
}

SlotGameControl& Control() {
  static SlotGameControl& control = [] () -> SlotGameControl& {
    ui::Package::Add(BuildPhoenixPackage());
    SwfPlayerCaches& caches = SwfPlayerOf<BenchGame>::caches();
    caches.loadSheet = [](const std::string& name, int) -> std::shared_ptr<Swf> {
      const std::string base = std::string(TREVIK_PHOENIX_ASSETS) + "/swf/" + name + "/" + name;
      const Value data = Read(base + "_swf.json");
      if (!data.is_object()) return nullptr;
      return Swf::Create(data, Read(base + "_json.json"), std::make_shared<SwfAssetManager>(), Ticks(), 24, true);
    };
    BindPhoenixClasses(ContextOf<BenchGame>(), caches);
    static auto main = CreateInstance<ui::Component>("Main");
    UserModel& user = UserModelOf<BenchGame>::Ins();
    user.changeRoomId = 100;
    user.monsterInfo = MonsterInfo{3, 1000000, 1000000};
    user.roomConfig = std::vector<RoomInfo>{{"monster1", 100, 1000000, 1}};
    SlotGameControl& c = SlotGameControlOf<BenchGame>::Ins();
    c.init(main);
    return c;
  }();
  return control;
}

void IdleTick(benchmark::State& state) {
  SlotGameControl& control = Control();
  for (auto _ : state) control.timeoutFunc();
}

void AttackStep(benchmark::State& state) {
  SlotGameControl& control = Control();
  UserModel& user = UserModelOf<BenchGame>::Ins();
  GetSlotElementInfo answer;
  answer.monsterInfo = MonsterInfo{3, 999999, 1000000};
  for (auto _ : state) {
    control.enemy()->setHP(1000000);
    user.myAtk = 0;
    user.otherAtk = 1;
    user.slotResponse = answer;
    control.message();
    control.timeoutFunc();  // worked out
    control.timeoutFunc();  // the step played
    control.timeoutFunc();  // nothing left
  }
}

void EmptyCallback(benchmark::State& state) {
  std::function<void(double)> callback = [](double) {};
  for (auto _ : state) {
    callback(0.016);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(IdleTick)->Name("Battle/idleTick")->Repetitions(5);
// Each step leaves its (never ended) movies and completions behind: a bounded run.
BENCHMARK(AttackStep)->Name("Battle/attackStep")->Iterations(2000)->Repetitions(3);
BENCHMARK(EmptyCallback)->Name("Battle/emptyCallback")->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    constexpr double kFrame = 0.033;
    const auto share = [&](const char* name) -> std::optional<double> {
      auto s = r.Seconds(name);
      return s ? std::optional<double>(*s / kFrame * 100) : std::nullopt;
    };
    return std::vector<bench::Goal>{
        bench::Below("idle tick, % of a 33 ms frame", share("Battle/idleTick"), 0.1, "%"),
        bench::Below("attack step (three ticks), % of a 33 ms frame", share("Battle/attackStep"), 1.0, "%"),
        // Reported: the idle tick against calling an empty timer callback.
        bench::Below("idle tick / empty callback", r.Ratio("Battle/idleTick", "Battle/emptyCallback"), 100.0),
    };
  });
}
