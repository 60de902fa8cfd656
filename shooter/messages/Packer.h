#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace google::protobuf {
class Message;
}

namespace Msg {

using Bytes = std::vector<std::uint8_t>;

// A plaintext that cannot be read: shorter than its two type bytes, or a body that is not a
// valid encoding of the target message (truncated, malformed, or text that is not UTF-8).
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The plaintext of one main-server message: its MsgType as two little-endian bytes, then
// the message's own encoding.
class Packer {
 public:
  // The number comes from the catalogue by "The" + the message's name; throws
  // std::out_of_range for a message outside the catalogue. A float field that holds -0 is
  // left out as 0 is (on a copy: `msg` keeps its -0).
  static Bytes PackMsg(const google::protobuf::Message& msg);
  static Bytes PackMsg(const google::protobuf::Message& msg, std::uint16_t t);

  // Skips the two type bytes without looking at them and merges the body into `msg`
  // (fields present overwrite, lists append, unknown fields are kept); a number of a 32-bit
  // field past its width is not taken (Msg::WidthGuard). Throws DecodeError; fields merged
  // before the fault stay in `msg`.
  static void UnpackMsg(std::span<const std::uint8_t> bytes, google::protobuf::Message& msg);

  // The number in the first two bytes; throws DecodeError when there are fewer than two.
  static std::uint16_t GetMsgType(std::span<const std::uint8_t> bmsg);
};

}  // namespace Msg
