#pragma once
// The main server's message classes by type number, from the catalogue: "The" followed by a
// message name numbers that message.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <map>

#include "shooter/messages/msg.pb.h"
#include "shooter/messages/msg_type.pb.h"

namespace fuzz {

inline const std::map<std::uint16_t, const google::protobuf::Message*>& MessagePrototypes() {
  static const auto prototypes = [] {
    (void)Msg::Beat::descriptor();  // links the generated messages in, so that the pool has them
    std::map<std::uint16_t, const google::protobuf::Message*> out;
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    const auto* type = Msg::MsgType_descriptor();
    for (int i = 0; i < type->value_count(); ++i) {
      const auto* value = type->value(i);
      if (const auto* message = pool->FindMessageTypeByName("Msg." + value->name().substr(3))) {
        out.emplace(static_cast<std::uint16_t>(value->number()), factory->GetPrototype(message));
      }
    }
    return out;
  }();
  return prototypes;
}

}  // namespace fuzz
