// Main-server messages as they come out of a frame: two type bytes and the body, read into
// the message class of that type number, then written again as the client would send it.
#include <memory>

#include "fuzz/FuzzInput.h"
#include "fuzz/MessageCatalogue.h"
#include "shooter/messages/Packer.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::uint16_t type = 0;
  try {
    type = Msg::Packer::GetMsgType(bytes);
  } catch (const Msg::DecodeError&) {
    return 0;
  }
  auto it = fuzz::MessagePrototypes().find(type);
  if (it == fuzz::MessagePrototypes().end()) return 0;  // a number outside the catalogue: dropped
  std::unique_ptr<google::protobuf::Message> message(it->second->New());
  try {
    Msg::Packer::UnpackMsg(bytes, *message);
  } catch (const Msg::DecodeError&) {
    return 0;
  }
  Msg::Packer::PackMsg(*message, type);
  return 0;
}
