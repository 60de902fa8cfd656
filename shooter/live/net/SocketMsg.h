#pragma once
// One incoming live-room message. A frame body is
//
//   [flag u8][sequence, 4 bytes][2 bytes][payload]
//
// where the payload is the message's JSON text in UTF-8, or its zlib stream when the flag is 2
// (0x80, 0x82 and every other flag mean plain text). The JSON holds "id" (the request answered,
// 0 for a notice), "event", "payload" (the answer or notice record, with an "error") and an
// "error" of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shooter/live/records/Data.h"

namespace XGame::XServerData {

struct SocketMsg : Data {
  static constexpr std::uint8_t kCompressed = 2;
  static constexpr std::size_t kHeaderBytes = 7;

  struct Payload : Data {
    struct Error : Data {
      std::int32_t code = 0;
      std::string message;
      XGAME_RECORD(Error, Data, code, message)
    };
    Error error;
    XGAME_RECORD(Payload, Data, error)
  };

  std::int32_t id = 0;
  std::string event;
  Payload payload;
  Payload::Error error;

  using Data::Unpack;
  // Fills the message from a frame body over its current values and gives its JSON text.
  // Nothing, after one error line, when the body is shorter than its header, its payload does
  // not inflate whole (or inflates past XNetHelper::kMaxInflatedBytes), or its text is not a
  // JSON object ("json parse err {0}"; the fields stay as they were). Text that is not valid
  // UTF-8 is read with the bad bytes replaced, after an error line.
  std::optional<std::string> Unpack(std::span<const std::uint8_t> body);

  // The error that decides the outcome: the payload's error when its code is not 0, otherwise
  // the top-level error when the message carried one.
  std::optional<Payload::Error> Error() const;

  // False for the keep-alive, state-frame and spawn-query events ("ping", "f", "q"), whose
  // traffic is never logged.
  bool CanDebug() const { return CanDebug(event); }
  static bool CanDebug(std::string_view eventName);

  XGAME_RECORD(SocketMsg, Data, id, event, payload, error)
};

}  // namespace XGame::XServerData
