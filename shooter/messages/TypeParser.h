#pragma once

#include <cstdint>
#include <string_view>

namespace Msg {

// The catalogue of message numbers: "The" followed by a message name gives the number that
// travels in front of that message. Built once, on first use, from the MsgType enumeration.
class TypeParser {
 public:
  // Throws std::out_of_range for a name that is not in the catalogue.
  static std::uint16_t GetMsgTypeShort(std::string_view msgType);
};

}  // namespace Msg
