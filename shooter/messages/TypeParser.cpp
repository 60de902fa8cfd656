/*
 * Turns the generated MsgType enumeration into a map from name to number, shared by all lookups
 * and not changed once filled.
 */
#include "shooter/messages/TypeParser.h"

#include <map>
#include <stdexcept>
#include <string>

#include "shooter/messages/msg_type.pb.h"

namespace Msg {
namespace {

using Catalogue = std::map<std::string, std::uint16_t, std::less<>>;

const Catalogue& Parser() {
  static const Catalogue parser = [] {
    Catalogue entries;
    const google::protobuf::EnumDescriptor* type = MsgType_descriptor();
    for (int i = 0; i < type->value_count(); ++i) {
      const google::protobuf::EnumValueDescriptor* value = type->value(i);
      entries.emplace(value->name(), static_cast<std::uint16_t>(value->number()));
    }
    return entries;
  }();
  return parser;
}

}  // namespace

std::uint16_t TypeParser::GetMsgTypeShort(std::string_view msgType) {
  const Catalogue& parser = Parser();
  // std::less<> lets the map compare its keys with the string_view directly, so a successful
  // lookup builds no temporary std::string.
  auto it = parser.find(msgType);
  if (it == parser.end()) {
    throw std::out_of_range("no MsgType named \"" + std::string(msgType) + "\"");
  }
  return it->second;
}

}  // namespace Msg
