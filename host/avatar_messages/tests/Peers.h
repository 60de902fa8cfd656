#pragma once

// The independent codecs the avatar message tests hold our bytes against: protoc (text format
// to bytes and back, and the schema-less raw view) and protobufjs run by node.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/avatar_messages/messages.h"

namespace Norbrix::testing {

// "0A 08 00 00" (blanks optional, either case) -> bytes, and back (upper case, one blank).
Bytes FromHex(std::string_view hex);
std::string ToHex(const Bytes& bytes);

// `protoc --encode=norbrix.<type>` of a text-format message.
Bytes ProtocEncode(const std::string& type, const std::string& text);
// `protoc --decode=norbrix.<type>` and `protoc --decode_raw`: the text protoc prints. Both
// throw std::runtime_error when protoc rejects the bytes.
std::string ProtocDecode(const std::string& type, const Bytes& bytes);
std::string ProtocDecodeRaw(const Bytes& bytes);

// Runs a batch of protobufjs operations in one node process and returns one result per
// operation (see protobufjs_peer.js):
//   {"op": "encode", "type": "AvatarLiveInfo", "value": {...}}  -> {"hex": "..."}
//   {"op": "decode", "type": "AvatarLiveInfo", "hex": "..."}    -> {"value": {...}}
// or {"error": "..."} for a failed operation.
nlohmann::json Protobufjs(const nlohmann::json& operations);

}  // namespace Norbrix::testing
