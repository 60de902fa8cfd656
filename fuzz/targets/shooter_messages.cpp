// Main-server messages as they come out of a frame: two type bytes and the body, read into
// the message class of that type number, then written again as the client would send it.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <map>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/messages/msg_type.pb.h"

namespace {

// The message class of every type number, from the catalogue ("The" + message name).
const std::map<std::uint16_t, const google::protobuf::Message*>& Prototypes() {
  static const auto prototypes = [] {
    std::map<std::uint16_t, const google::protobuf::Message*> out;
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    const auto* type = Msg::MsgType_descriptor();
    for (int i = 0; i < type->value_count(); ++i) {
      const auto* value = type->value(i);
      const auto* message = pool->FindMessageTypeByName("Msg." + value->name().substr(3));
      if (message) out.emplace(static_cast<std::uint16_t>(value->number()), factory->GetPrototype(message));
    }
    return out;
  }();
  return prototypes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::uint16_t type = 0;
  try {
    type = Msg::Packer::GetMsgType(bytes);
  } catch (const Msg::DecodeError&) {
    return 0;
  }
  auto it = Prototypes().find(type);
  if (it == Prototypes().end()) return 0;  // a number outside the catalogue: dropped
  std::unique_ptr<google::protobuf::Message> message(it->second->New());
  try {
    Msg::Packer::UnpackMsg(bytes, *message);
  } catch (const Msg::DecodeError&) {
    return 0;
  }
  Msg::Packer::PackMsg(*message, type);
  return 0;
}
