#pragma once
// The live-room request envelope: event name, request id and payload record, packed as
//
//   [K u8][event, K bytes][id i32 BE][P u16 BE][payload, P bytes][flag u8]
//
// where the payload is the record's JSON text in UTF-8 (flag 0x80) or, when strictly shorter,
// its zlib stream (flag 0x82). The socket frames a packed request (XNetSocket::BuildFrame).

#include <cstdint>
#include <optional>
#include <string>

#include "shooter/core/data/XXTEA.h"  // Bytes
#include "shooter/live/records/Data.h"

namespace XGame::XServerData {

class ReqSocketMsg {
 public:
  static constexpr std::uint8_t kPlain = 0x80;
  static constexpr std::uint8_t kCompressed = 0x82;
  static constexpr std::size_t kMaxEventBytes = 255;
  static constexpr std::size_t kMaxPayloadBytes = 65535;
  static constexpr std::size_t kMaxPackedBytes = 65531;  // its frame's length field is this + 4

  std::int32_t id = 0;
  std::string event;
  // The command's request record, which the command owns; none packs "{}".
  const Req* m_payload = nullptr;

  void Set(std::int32_t requestId, std::string eventName, const Req* payload);
  void Reset();

  // The packed request. A request that does not fit the format (an event name over 255 bytes,
  // a payload over 65,535 bytes after compression, a packed form over 65,531 bytes) is refused
  // whole with an error line: nothing.
  std::optional<Bytes> Pack() const;
};

}  // namespace XGame::XServerData
