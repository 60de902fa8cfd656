#include "shooter/messages/Packer.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <limits>
#include <string>

#include "shooter/messages/TypeParser.h"

namespace Msg {

Bytes Packer::PackMsg(const google::protobuf::Message& msg) {
  return PackMsg(msg, TypeParser::GetMsgTypeShort("The" + msg.GetDescriptor()->name()));
}

Bytes Packer::PackMsg(const google::protobuf::Message& msg, std::uint16_t t) {
  const std::size_t size = msg.ByteSizeLong();
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()) - 2) {
    throw std::length_error("message " + msg.GetDescriptor()->name() + " is too large to send");
  }
  Bytes out(2 + size);
  out[0] = static_cast<std::uint8_t>(t & 0xFF);
  out[1] = static_cast<std::uint8_t>(t >> 8);
  if (size > 0 && !msg.SerializeToArray(out.data() + 2, static_cast<int>(size))) {
    throw std::runtime_error("cannot encode message " + msg.GetDescriptor()->name());
  }
  return out;
}

void Packer::UnpackMsg(std::span<const std::uint8_t> bytes, google::protobuf::Message& msg) {
  if (bytes.size() < 2) {
    throw DecodeError("plaintext of " + std::to_string(bytes.size()) +
                      " bytes has no message type");
  }
  if (bytes.size() - 2 > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw DecodeError("plaintext too large");
  }
  const int size = static_cast<int>(bytes.size() - 2);
  google::protobuf::io::ArrayInputStream input(bytes.data() + 2, size);
  if (!msg.MergeFromBoundedZeroCopyStream(&input, size)) {
    throw DecodeError("cannot decode message of type " + std::to_string(GetMsgType(bytes)) +
                      " as " + msg.GetDescriptor()->name());
  }
}

std::uint16_t Packer::GetMsgType(std::span<const std::uint8_t> bmsg) {
  if (bmsg.size() < 2) {
    throw DecodeError("plaintext of " + std::to_string(bmsg.size()) +
                      " bytes has no message type");
  }
  return static_cast<std::uint16_t>(bmsg[0] | (bmsg[1] << 8));
}

}  // namespace Msg
