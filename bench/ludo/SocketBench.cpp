// The game socket's handling of received frames: parsing and `doMessage` (server clock, ping
// count, the one-line log form through the masked log into an in-memory sink, the event
// cache) over 1,000 recorded frames, one in twenty a 30 KB full-state frame, against
// nlohmann-json's parse of the same texts alone, timed in the same run. The goal is the ratio.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/Ratios.h"
#include "engine/core/TestSupport.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/Logger.h"

namespace {

using namespace Tessaro::TrevikGame;

// A full match state: four seats with their tokens and props, padded to about 30 KB.
std::string FullState(int n) {
  nlohmann::ordered_json seats = nlohmann::ordered_json::array();
  for (int s = 1; s <= 4; ++s) {
    nlohmann::ordered_json tokens = nlohmann::ordered_json::array();
    for (int t = 0; t < 4; ++t) tokens.push_back({{"id", t}, {"grid", (s * 13 + t * 7 + n) % 92}, {"state", t % 3}});
    seats.push_back({{"idx", s}, {"uid", 100000 + s}, {"nick", "player " + std::to_string(s)}, {"tokens", tokens}});
  }
  nlohmann::ordered_json history = nlohmann::ordered_json::array();
  for (std::size_t bytes = 0; bytes < 28 * 1024; bytes = history.dump().size()) {
    history.push_back({{"eventcount", history.size()}, {"idx", history.size() % 4 + 1}, {"dice", history.size() % 6 + 1},
                       {"from", history.size() % 92}, {"to", (history.size() + 5) % 92}, {"text", "步骤 move"}});
  }
  nlohmann::ordered_json frame = {{"event", "audiopk.syncinfo"},
                                  {"id", 100 + n},
                                  {"payload", {{"eventcount", n}, {"seats", seats}, {"history", history},
                                               {"servertimestamp", 1800000000 + n}}}};
  return frame.dump();
}

std::vector<std::string> Recorded() {
  std::vector<std::string> frames;
  for (int i = 0; i < 1000; ++i) {
    if (i % 20 == 0) {
      frames.push_back(FullState(i));
    } else if (i % 5 == 0) {
      frames.push_back(R"({"event":"ping","id":)" + std::to_string(100 + i) +
                       R"(,"payload":{"pingtime":1800000000000,"servertimestamp":1800000000}})");
    } else {
      frames.push_back(R"({"event":"audiopk.move","id":0,"payload":{"eventcount":)" + std::to_string(i) +
                       R"(,"idx":2,"tokenid":1,"from":12,"to":17,"dice":5,"servertimestamp":1800000000}})");
    }
  }
  return frames;
}

const std::vector<std::string>& Frames() {
  static const std::vector<std::string> frames = Recorded();
  return frames;
}

void BM_ParseAndDoMessage(benchmark::State& state) {
  engine::test::LogCapture sink;
  Logger::_option = {true, true, "LogTrevikLudo"};
  MsgCache::getInstance()->openCache({"audiopk.move", "audiopk.syncinfo"});
  NetSocket* net = NetSocket::getInstance();
  Frames();  // recorded before the timing
  for (auto _ : state) {
    for (const std::string& text : Frames()) net->doMessage(JsonValue::parse(text));
    MsgCache::getInstance()->clearCache();
    sink.lines.clear();
  }
  NetSocket::delInstance();
  MsgCache::delInstance();
  Logger::_option = {};
}

void BM_NlohmannParse(benchmark::State& state) {
  Frames();
  for (auto _ : state) {
    for (const std::string& text : Frames()) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  }
}

BENCHMARK(BM_ParseAndDoMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        bench::Below("parse and doMessage / nlohmann parse", r.Ratio("BM_ParseAndDoMessage", "BM_NlohmannParse"), 2.0)};
  });
}
