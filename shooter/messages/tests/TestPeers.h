#pragma once

// Real peers that the tests hold our encodings against: protoc (--encode and --decode of
// the schema in this folder) and protobufjs (an independent decoder, run by node).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shooter/messages/Packer.h"

namespace Msg::testing {

// "0A 03 01 AC 02" (blanks optional, either case) -> bytes.
Bytes FromHex(std::string_view hex);
// bytes -> "0A 03 01 AC 02".
std::string ToHex(const Bytes& bytes);

// `protoc --encode=Msg.<type>` of a text-format message: its body bytes.
Bytes ProtocEncode(const std::string& type, const std::string& text);
// `protoc --decode=Msg.<type>` of body bytes: the text format protoc prints.
std::string ProtocDecode(const std::string& type, const Bytes& body);

// protobufjs decodes each (type, body); one JSON object per case (see protobufjs_decode.js).
nlohmann::json ProtobufjsDecode(const std::vector<std::pair<std::string, Bytes>>& cases);

}  // namespace Msg::testing
