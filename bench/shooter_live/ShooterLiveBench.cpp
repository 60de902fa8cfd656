// The live room's state frame, the streamer's most frequent message (ten a second): one frame
// of 100 enemies, 20 props, 3 gift buffs and 10 chicks (about 10 KB of JSON).
// - BM_FrameToJson: the record written as JSON text;
// - BM_PackAndFrame: the request packed (JSON, the level-9 compression attempt, the payload
//   choice) and framed, against BM_Zlib9Alone: zlib's compress2 at level 9 of the same JSON text;
// - BM_UnpackAndRead: the notice that carries the frame to viewers, unpacked from its frame body
//   and read into the frame record (the socket manager reads the envelope, the frame command the
//   whole text again), against BM_ParseAlone: nlohmann parsing the same text once.
// The table at the end gives the ratios from this run.

#include <zlib.h>

#include <algorithm>
#include <string>

#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "shooter/live/net/ReqSocketMsg.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/net/XNetSocket.h"
#include "shooter/live/records/SocketPayloads.h"

namespace {

using namespace XGame;
using namespace XGame::XServerData;

ReqFrameSync MakeFrame() {
  ReqFrameSync sync;
  sync.fidx = 51234;
  auto& scene = sync.s.s;
  scene.lv = 3;
  scene.w = 4;
  scene.wt = 12.5f;
  scene.t = 2;
  scene.pn = 17;
  scene.ql = 5;
  for (int i = 0; i < 100; ++i) {
    FrameState::SceneData::EnemyData e;
    e.id = i < 50 ? 1000 + i : 100000001 + i;
    e.cid = 10 + i % 13;
    e.pid = i < 50 ? 0 : 880000 + i;
    e.oid = i % 10 == 0 ? 1000 : 0;
    e.pa = i % 3;
    e.t = 1 + i % 3;
    e.SetPosition({i * 0.731f - 30.0f, 0.0f, 40.0f - i * 0.377f});
    e.SetLocalScale({1.0f, 1.0f, 1.0f});
    e.hp = 25000 + 731LL * i;
    scene.i.push_back(e);
  }
  for (int i = 0; i < 20; ++i) {
    FrameState::SceneData::PropData p;
    p.id = 200000001 + i;
    p.iid = 1 + i % 6;
    p.pid = 880100 + i;
    p.SetPosition({i * 1.5f - 12.0f, 0.0f, i * 0.25f});
    scene.p.push_back(p);
  }
  for (int i = 0; i < 3; ++i) scene.b.push_back({static_cast<std::uint8_t>(i + 1), 30.0f - i * 7.5f, 880200 + i});
  for (int i = 0; i < 40; ++i) scene.o.push_back(200000100 + i);
  sync.s.c.hp = 123456;
  sync.s.c.SetPosition({1.25f, 0.0f, -3.5f});
  for (int i = 0; i < 10; ++i) sync.s.c.r.push_back(1 + i);
  return sync;
}

const ReqFrameSync& Frame() {
  static const ReqFrameSync frame = MakeFrame();
  return frame;
}

// The viewers' notice "f" with the same frame, as a plain frame body.
const Bytes& NoticeBody() {
  static const Bytes body = [] {
    records::Json notice = {{"id", 0}, {"event", "f"}, {"payload", {{"idx", Frame().fidx}, {"f", {{"s", Frame().s.ToValue()}, {"f", records::Json::array()}}}}}};
    const std::string text = records::Dump(notice);
    Bytes b(SocketMsg::kHeaderBytes + text.size(), 0);
    b[0] = 0x80;
    std::copy(text.begin(), text.end(), b.begin() + SocketMsg::kHeaderBytes);
    return b;
  }();
  return body;
}

void BM_FrameToJson(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = Frame().ToJson();
    benchmark::DoNotOptimize(text);
  }
  state.counters["json_bytes"] = static_cast<double>(Frame().ToJson().size());
}
BENCHMARK(BM_FrameToJson);

void BM_PackAndFrame(benchmark::State& state) {
  ReqSocketMsg msg;
  msg.Set(50100, "f", &Frame());
  std::size_t wire = 0;
  for (auto _ : state) {
    const auto packed = msg.Pack();
    Bytes frame = XNetSocket::BuildFrame(*packed, 0);
    wire = frame.size();
    benchmark::DoNotOptimize(frame);
  }
  state.counters["wire_bytes"] = static_cast<double>(wire);
}
BENCHMARK(BM_PackAndFrame);

void BM_Zlib9Alone(benchmark::State& state) {
  const std::string text = Frame().ToJson();
  std::vector<Bytef> out(compressBound(static_cast<uLong>(text.size())));
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Zlib9Alone);

void BM_UnpackAndRead(benchmark::State& state) {
  const Bytes& body = NoticeBody();
  for (auto _ : state) {
    SocketMsg msg;
    const auto text = msg.Unpack(body);
    NotifyMsg<NotifyFrameSync> notice;
    notice.Unpack(*text);
    benchmark::DoNotOptimize(notice.payload.f.s.s.i.data());
  }
}
BENCHMARK(BM_UnpackAndRead);

void BM_ParseAlone(benchmark::State& state) {
  const Bytes& body = NoticeBody();
  const std::string text(body.begin() + 7, body.end());
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ParseAlone);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  return bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // Writing the JSON costs less than compressing it ...
        bench::Below("record to JSON / zlib level 9 alone", r.Ratio("BM_FrameToJson", "BM_Zlib9Alone"), 1.0),
        // ... so a packed, framed request costs less than two compressions.
        bench::Below("pack and frame / zlib level 9 alone", r.Ratio("BM_PackAndFrame", "BM_Zlib9Alone"), 2.0),
        // The text is parsed twice (the envelope, then the command's record) and read once.
        bench::Below("unpack and read / nlohmann parse alone", r.Ratio("BM_UnpackAndRead", "BM_ParseAlone"), 3.0),
    };
  });
}
