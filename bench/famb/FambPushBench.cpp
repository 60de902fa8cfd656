// A family-B push on its way through the frame, against parsing its body alone, in one run:
// a 2 KB "onPhaseChange" push goes from the bytes of its WebSocket frame through the Pomelo
// client's decoding, the socket facade (one DynValue, the code check, its log lines) and the
// route service (data model, then 7 receipts). `Parse` is the same body text parsed by the
// JSON reader alone. `Ratio` runs both and reports path / parse (aim: below 2.5).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/Protocol.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Socket.h"
#include "bench/famb/PushFrame.h"
#include "engine/core/Log.h"

namespace {

using namespace betting_b;
using Package = Protocol::Package;
using Message = Protocol::Message;

struct BenchGame {
  static constexpr GameProfile profile{"bench.famb", TimerFailures::Contained, false, true};
};

const std::string& Body() {
  static const std::string body = [] {
    std::string b = R"({"code":200,"serverTime":1700000000123,"phase":2,"phaseNextTS":1700000012000,)"
                    R"("roomId":"room-8","banker":{"name":"\u7cfb\u7edf\u838a\u5bb6","bet":100000},"history":[)";
    for (int i = 0; i < 20; ++i) {
      if (i) b += ',';
      b += std::to_string(i % 8 + 1);
    }
    b += R"(],"bets":{)";
    for (int cell = 1; cell <= 8; ++cell) {
      if (cell > 1) b += ',';
      b += '"';
      b += std::to_string(cell);
      b += R"(":{"my":)";
      b += std::to_string(cell * 100);
      b += R"(,"total":)";
      b += std::to_string(cell * 123456789LL);
      b += '}';
    }
    b += R"(},"topRewardPlayers":[)";
    for (int i = 0; b.size() < 1950; ++i) {
      const std::string n = std::to_string(i);
      if (i) b += ',';
      b += R"({"uid":"10)";
      b += n;
      b += R"(","name":"player )";
      b += n;
      b += R"(","avatar":"https://cdn.example.com/a/)";
      b += n;
      b += R"(.png","reward":)";
      b += std::to_string(1000 * i + 7);
      b += '}';
    }
    b += R"(],"pad":"x"})";
    return b;
  }();
  return body;
}

struct CountingModel final : DataModel {
  std::int64_t handled = 0;
  void handle(const DynValue&, const DynValue&, const std::string&) override { ++handled; }
  void updateUserProfile(const DynValue&) override {}
  DynValue uid() const override { return nullptr; }
  void setUid(const std::string&) override {}
};

struct Receiver {
  std::int64_t last = 0;
  void receipt(const DynValue&, const DynValue& data, const std::string&) { benchmark::DoNotOptimize(data); }
  void lastReceipt(const DynValue&, const DynValue&, const std::string&) { ++last; }
};

// The frame, the context and the service with its receipts, set up once.
struct Path {
  Bytes frame;
  CountingModel model;
  Receiver receivers[7];
  Lifetime life;
  GameContext& ctx = ContextOf<BenchGame>();

  Path() {
    engine::Log::SetStderrSink(false);
    frame = bench::PushFrame("onPhaseChange", Body());
    ctx.setDataModel(&model);
    auto phase = ModServiceBase::getService(ctx, ServiceDef::PHASE);
    for (int i = 0; i < 6; ++i) phase->receive(DataHandler(&receivers[i], &Receiver::receipt), life.token());
    phase->receive(DataHandler(&receivers[6], &Receiver::lastReceipt), life.token());
  }

  // One push, as the client's frame handler takes it.
  void Run() { bench::DeliverFrame(ctx, frame); }
};

Path& Shared() {
  static Path path;
  return path;
}

void PathBench(benchmark::State& state) {
  Path& path = Shared();
  const std::int64_t before = path.receivers[6].last;
  for (auto _ : state) path.Run();
  if (path.receivers[6].last - before != state.iterations()) state.SkipWithError("a push did not arrive");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Body().size()));
}

void ParseBench(benchmark::State& state) {
  for (auto _ : state) {
    Value v = Value::parse(Body());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Body().size()));
}

// Both in turns of a few hundred runs; each side's fastest turn counts, so that other work on
// the machine weighs on neither.
void RatioBench(benchmark::State& state) {
  Path& path = Shared();
  constexpr int kTurns = 40;
  constexpr int kRuns = 200;
  using Clock = std::chrono::steady_clock;
  double pathBest = 1e9, parseBest = 1e9;
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      auto t0 = Clock::now();
      for (int i = 0; i < kRuns; ++i) path.Run();
      auto t1 = Clock::now();
      for (int i = 0; i < kRuns; ++i) {
        Value v = Value::parse(Body());
        benchmark::DoNotOptimize(v);
      }
      auto t2 = Clock::now();
      pathBest = std::min(pathBest, std::chrono::duration<double>(t1 - t0).count() / kRuns);
      parseBest = std::min(parseBest, std::chrono::duration<double>(t2 - t1).count() / kRuns);
    }
  }
  state.counters["path_us"] = pathBest * 1e6;
  state.counters["parse_us"] = parseBest * 1e6;
  state.counters["ratio"] = pathBest / parseBest;
}

BENCHMARK(PathBench)->Name("FambPush/path")->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseBench)->Name("FambPush/parse")->Unit(benchmark::kMicrosecond);
BENCHMARK(RatioBench)->Name("FambPush/ratio")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
