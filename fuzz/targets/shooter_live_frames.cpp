// What the live-room game server sends, as the live room's connection receives it: the byte
// stream cut into frame bodies (16-bit big-endian lengths) as the connection cuts it, each
// body unpacked as the socket manager unpacks it (its header, the payload inflated when its
// flag says it is compressed, up to the inflation limit, the JSON envelope), and a state-frame
// notice "f" read on into the frame record that the viewers' model replays. The stream is fed
// in two pieces cut where its first byte says. Each notice is kept by a viewer's frame model
// and its counters applied: the process aborts when a list the model keeps is longer than the
// row limit or the wave leaves its range.
#include "engine/core/Numbers.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/net/FrameReader.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/records/SocketPayloads.h"

namespace {

// A viewer's model whose counters can be applied on their own (no battle to apply the rest to).
struct Viewer : XGame::XPlayerFrameModel {
  using XGame::XFrameModel::ApplyCounters;
};

// What the viewer keeps of one notice holds the rules of its lists and counters.
void CheckKept(const XGame::NotifyFrameSync& notice) {
  Viewer viewer;
  viewer.OnResp(notice);
  const auto& kept = viewer.m_frame->f;
  const auto& scene = kept.s.s;
  constexpr std::size_t limit = engine::RowLimit::kListRows;
  for (const std::size_t n : {scene.i.size(), scene.p.size(), scene.o.size(), scene.b.size(), kept.s.c.r.size(), kept.f.size()}) {
    if (n > limit) std::abort();
  }
  Viewer::ApplyCounters(scene);
  if (XGame::XFrameModel::Wave < -1 || XGame::XFrameModel::Wave > XGame::XFrameModel::kLastWave) std::abort();
  if (XGame::XFrameModel::PMonsterNum < 0 || XGame::XFrameModel::QueueLength < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader input(data, size);
  const std::size_t cut = input.Byte();
  const auto bytes = fuzz::Bytes(input.Rest());
  XGame::FrameReader reader;
  const auto handle = [](XGame::Bytes body) {
    XGame::XServerData::SocketMsg msg;
    const auto text = msg.Unpack(body);
    if (!text || msg.id != 0 || msg.event != "f") return;
    XGame::XServerData::NotifyMsg<XGame::NotifyFrameSync> notice;
    if (XGame::ReadNotice(msg.event, *text, notice, notice.payload)) CheckKept(notice.payload);
  };
  const std::size_t first = std::min(cut, bytes.size());
  reader.Feed(bytes.first(first), handle);
  reader.Feed(bytes.subspan(first), handle);
  return 0;
}
