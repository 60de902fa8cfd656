// What the live-room game server sends, as the live room's connection receives it: the byte
// stream cut into frame bodies (16-bit big-endian lengths) as the connection cuts it, each
// body unpacked as the socket manager unpacks it (its header, the payload inflated when its
// flag says it is compressed, up to the inflation limit, the JSON envelope), and a state-frame
// notice "f" read on into the frame record that the viewers' model replays. The stream is fed
// in two pieces cut where its first byte says.
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "shooter/live/cmd/XNotifyCmd.h"
#include "shooter/live/net/FrameReader.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/records/SocketPayloads.h"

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
    if (XGame::ReadNotice(msg.event, *text, notice, notice.payload)) (void)notice.payload.Frame().Cmds().size();
  };
  const std::size_t first = std::min(cut, bytes.size());
  reader.Feed(bytes.first(first), handle);
  reader.Feed(bytes.subspan(first), handle);
  return 0;
}
