// The family-B Pomelo codec against the reference codec (npm pomelo-protocol, run by Node in
// the same run) on the same messages: a million requests, responses and pushes with a 200-byte
// JSON body, each encoded to a data package and decoded back to its body text. Compare the
// items_per_second of Ours/* and Node/* of the same kind.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "betting_b/common/Protocol.h"

namespace {

using betting_b::Bytes;
using betting_b::Protocol;
using Package = Protocol::Package;
using Message = Protocol::Message;

// Messages in one benchmark iteration. The same number goes to the Node script in its JSON input,
// so both codecs do equal work, and the item counts are scaled by it.
constexpr int kCount = 1'000'000;

// One message shape to measure. The name ends the benchmark's name and is also the key looked up
// in the Node results; a null route means the message carries none.
struct Kind {
  const char* name;
  std::uint64_t id;
  int type;
  const char* route;
};
const Kind kKinds[] = {
    {"request", 300, Message::TYPE_REQUEST, "connector.entryHandler.enter"},
    {"response", 300, Message::TYPE_RESPONSE, nullptr},
    {"push", 0, Message::TYPE_PUSH, "onPhaseChange"},
};

const std::string& Body() {
  static const std::string body = [] {
    std::string b = R"({"code":200,"id":"10086","roomId":"room-8","name":"\u7cfb\u7edf","phase":2,)"
                    R"("bets":[{"pos":1,"amount":100},{"pos":3,"amount":500}],"serverTime":1700000000123,)"
                    R"("pad":")";
    while (b.size() < 198) b += 'x';
    return b + "\"}";
  }();
  return body;
}

betting_b::Route RouteOf(const Kind& k) {
  // The null test must come first, since a std::string cannot be built from a null pointer.
  return k.route ? betting_b::Route(std::string(k.route)) : betting_b::Route();
}

void OursEncode(benchmark::State& state, const Kind& k) {
  const auto route = RouteOf(k);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      // The timed work covers all three layers: text to bytes, message, then package. The route is
      // built once outside the loop and is not part of it.
      Bytes p = Package::encode(Package::TYPE_DATA, Message::encode(k.id, k.type, false, route, Protocol::strencode(Body())));
      benchmark::DoNotOptimize(p.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

void OursDecode(benchmark::State& state, const Kind& k) {
  // Encoded once before timing starts, so the loop measures decoding alone.
  const Bytes p = Package::encode(Package::TYPE_DATA, Message::encode(k.id, k.type, false, RouteOf(k), Protocol::strencode(Body())));
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      auto decoded = Package::decode(p);
      // The decoder returns a variant. std::get expects the single-record alternative and throws
      // if it holds another.
      auto m = Message::decode(*std::get<betting_b::PackageRecord>(decoded).body);
      std::string text = Protocol::strdecode(m.body);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The reference codec's timings, from one Node run over every kind.
const nlohmann::json& NodeTimes() {
  // The static runs Node once, on the first call; later calls for other kinds or directions read
  // the same result.
  static const nlohmann::json times = [] {
    auto file = std::filesystem::temp_directory_path() / "trevik-pomelo-bench.json";
    nlohmann::json run = {{"count", kCount}, {"body", Body()}, {"kinds", nlohmann::json::array()}};
    for (const auto& k : kKinds) {
      run["kinds"].push_back({{"name", k.name}, {"id", k.id}, {"type", k.type},
                               {"route", k.route ? nlohmann::json(k.route) : nlohmann::json(nullptr)}});
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Node is started to read it.
    std::ofstream(file) << run.dump();
    std::string command = std::string(TREVIK_NODE) + " " + TREVIK_PEERS_DIR + "/pomelo_bench.js " + file.string();
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buf[4096];
      std::size_t n;
      while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
      // Waits for Node to exit, so the input file is removed only after the script is done with
      // it.
      pclose(pipe);
    }
    std::filesystem::remove(file);
    // With exceptions off, empty or malformed output becomes a discarded value, which the caller
    // checks for.
    return nlohmann::json::parse(out, nullptr, false);
  }();
  return times;
}

void Node(benchmark::State& state, const Kind& k, const char* what) {
  const auto& times = NodeTimes();
  if (times.is_discarded() || !times.contains(k.name)) {
    state.SkipWithError("the Node peer did not run (is tests/peers installed with npm ci?)");
    return;
  }
  // Nothing is timed here: the stored figure is reported as the iteration's time in seconds. A
  // value of 0.5 for the million messages shows as 2 million items per second.
  for (auto _ : state) state.SetIterationTime(times[k.name][what].get<double>());
  state.SetItemsProcessed(state.iterations() * kCount);
}

int Register() {
  for (const auto& k : kKinds) {
    std::string n = k.name;
    // One iteration is enough because the function itself loops a million times.
    benchmark::RegisterBenchmark(("Ours/encode/" + n).c_str(), OursEncode, k)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Node/encode/" + n).c_str(), Node, k, "encode")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Ours/decode/" + n).c_str(), OursDecode, k)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Node/decode/" + n).c_str(), Node, k, "decode")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  return 0;
}
// Initialising this constant performs the registration before main starts.
const int registered = Register();

}  // namespace
