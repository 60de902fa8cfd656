// The greedy wheel's data path against parsing alone, in one run each:
// - `Push`: a 1.5 KB "onPhaseChange" push from its WebSocket frame through the Pomelo client,
//   the socket facade, the route service and 7 feature modules (model `handle` and `update`,
//   then `allDone` and the view's redraw), against DynValue::Parse of the same body
//   (aim: below 3);
// - `Login`: a 30 KB login reply parsed and applied by the round data's `handle`, against the
//   parse alone (aim: below 2).
// Both sides run in turns of a few hundred; each side's fastest turn counts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Socket.h"
#include "betting_b/greedy/model/Data.h"
#include "bench/famb/PushFrame.h"
#include "engine/core/Log.h"

namespace {

using namespace betting_b;

// Measures how much the greedy game adds on top of parsing, for a push and for a login reply.
// PushPath prepares one frame and seven modules, and each Run() delivers that frame again; the
// login side calls the round data's handle directly, without a socket. Both pass a path and a bare
// parse to Ratio(), which publishes counters and checks no goal. BenchGreedy is the key to the
// context and the data, so both benchmarks work on DataOf<BenchGreedy>::Ins().
struct BenchGreedy {
  static constexpr GameProfile profile{"qel.greedy", TimerFailures::Contained, false, true};
};

// Adds whole entries until the text has at least `size` bytes, so it can overshoot by part of one:
// Players(1300) stops after 14 entries, at 1,313 bytes. The caller supplies the array brackets.
std::string Players(std::size_t size) {
  std::string b;
  for (int i = 0; b.size() < size; ++i) {
    const std::string n = std::to_string(i);
    if (i) b += ',';
    b += R"({"uid":"10)" + n + R"(","username":"player )" + n + R"(","avatar":"https://cdn.example.com/a/)" + n +
         R"(.png","reward":)" + std::to_string(1000 + i) + "}";
  }
  return b;
}

const std::string& PushBody() {
  static const std::string body = R"({"code":200,"status":3,"nextts":1700000012000,"phaseData":{"pos":5,"otherReward":40,)"
                                  R"("bet":{"1":{"my":100,"total":12345},"5":{"my":300,"total":99999}},"topRewardPlayers":[)" +
                                  Players(1300) + "]}}";
  return body;
}

const std::string& LoginBody() {
  static const std::string body =
      R"({"code":200,"user":{"uid":"u-1","diamond":5000,"username":"viewer"},"roomInfo":{"status":3,"nextts":1700000012000,)"
      R"("phaseData":{"pos":5,"otherReward":40,"topRewardPlayers":[)" +
      Players(29000) +
      R"(]},"historyUnit":[1,2,3,4,5,6,7,8,1,2,3,4],"sysBanker":{"name":"banker","bet":100000},"bet":{"1":{"my":1,"total":2}}},)"
      R"("rewardDiamond":0,"minForceUpdateVersion":"1.0.0","betMax":100000,"multis":[5,5,5,5,10,15,25,45],)"
      R"("taskUrl":"t","ruleUrl":"r","rankingUrl":"k","exchangeShopUrl":"s","taskCount":1,"taskStatus":false})";
  return body;
}

struct CountingView final : ModViewBase {
  // Borrowed, and shared by the views of all seven modules; it must outlive them.
  std::int64_t* count;
  explicit CountingView(std::int64_t* c) : count(c) {}
  void update(const std::string& action) override { *count += static_cast<std::int64_t>(action.size() > 0); }
};
struct ReadingModel final : ModModelBase {
  using ModModelBase::ModModelBase;
  // Ties the model to the phase service, the route by which the push is meant to reach update().
  void init() override { registerService(ServiceDef::PHASE); }
  void update(const DynValue& data, const std::string&, const DynValue&) override {
    benchmark::DoNotOptimize(data.Get("phaseData").Get("pos"));
  }
};
struct BenchMod final : ModBase {
  BenchMod(GameContext& ctx, std::int64_t* count) {
    setModel(std::make_unique<ReadingModel>(ctx));
    setView(std::make_unique<CountingView>(count));
  }
};

struct PushPath {
  Bytes frame;
  // Declared before mods, so it is destroyed after the views that point to it.
  std::int64_t redraws = 0;
  GameContext& ctx = ContextOf<BenchGreedy>();
  std::vector<std::unique_ptr<BenchMod>> mods;

  PushPath() {
    engine::Log::SetStderrSink(false);
    frame = bench::PushFrame("onPhaseChange", PushBody());
    ctx.setDataModel(&greedy::DataOf<BenchGreedy>::Ins());
    for (int i = 0; i < 7; ++i) {
      // The views keep the address of redraws, so a PushPath must stay where it was built;
      // SharedPush() holds it as a static.
      mods.push_back(std::make_unique<BenchMod>(ctx, &redraws));
      mods.back()->init();
    }
  }
  void Run() { bench::DeliverFrame(ctx, frame); }
};

PushPath& SharedPush() {
  static PushPath path;
  return path;
}

// Returns the mean seconds per call over one turn; `runs` must be above zero. Picking the fastest
// turn is left to Ratio().
double Best(const std::function<void()>& run, int runs) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(Clock::now() - t0).count() / runs;
}

void Ratio(benchmark::State& state, const std::function<void()>& path, const std::function<void()>& parse, int runs) {
  double pathBest = 1e9, parseBest = 1e9;
  for (auto _ : state) {
    // Path and parse alternate, so a slow spell on the machine tends to hit both. With 200 runs a
    // turn, each side runs 30 * 200 = 6,000 times.
    for (int turn = 0; turn < 30; ++turn) {
      pathBest = std::min(pathBest, Best(path, runs));
      parseBest = std::min(parseBest, Best(parse, runs));
    }
  }
  state.counters["path_us"] = pathBest * 1e6;
  state.counters["parse_us"] = parseBest * 1e6;
  state.counters["ratio"] = pathBest / parseBest;
}

void PushRatio(benchmark::State& state) {
  PushPath& path = SharedPush();
  // The path is static and its count carries on, so only the difference shows that this run
  // redrew.
  const std::int64_t before = path.redraws;
  Ratio(state, [&] { path.Run(); }, [] { benchmark::DoNotOptimize(DynValue::Parse(PushBody())); }, 200);
  if (path.redraws == before) state.SkipWithError("no view redrew");
  state.counters["bytes"] = static_cast<double>(PushBody().size());
}

void LoginRatio(benchmark::State& state) {
  engine::Log::SetStderrSink(false);
  greedy::Data& data = greedy::DataOf<BenchGreedy>::Ins();
  // The path includes the parse, so the ratio starts near 1 and the rest is the cost of applying:
  // 1.5 means handle takes half as long as parsing. The first turn also builds the login text,
  // which the fastest turn leaves out.
  Ratio(
      state,
      [&] { data.handle(nullptr, DynValue::Parse(LoginBody()), greedy::Data::kLoginRoute); },
      [] { benchmark::DoNotOptimize(DynValue::Parse(LoginBody())); }, 20);
  // The 3 is the "status" in LoginBody()'s roomInfo; change both together.
  if (data.phase != 3) state.SkipWithError("the reply was not applied");
  state.counters["bytes"] = static_cast<double>(LoginBody().size());
}

// One iteration is enough because Ratio() repeats inside it. The time shown covers all turns, so
// read the counters instead.
BENCHMARK(PushRatio)->Name("Greedy/push_ratio")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LoginRatio)->Name("Greedy/login_ratio")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
