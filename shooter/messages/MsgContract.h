#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

namespace Msg {

// Equality of two messages: the same message type, every field equal and the same unknown
// fields. Floats compare by their bits (0 and -0 differ, a NaN equals the same NaN); nested
// messages are equal when both are absent or both equal; lists element by element.
bool MsgEquals(const google::protobuf::Message& a, const google::protobuf::Message& b);

// A hash that agrees with MsgEquals: 1, XOR the hash of every field that differs from its
// default, of every list (empty ones too) and of the unknown fields. Never stored or sent.
std::uint32_t MsgHash(const google::protobuf::Message& msg);

// The message as proto3 JSON for diagnostics: schema field names, fields at their default
// left out, enumerations by name (a number without a name as a number), 64-bit integers as
// quoted decimals, bytes in base64.
std::string MsgToJson(const google::protobuf::Message& msg);

// The name a schema enumerator has in the enumeration of the server's other clients, which
// their logs show: "_" dropped, a letter at the start or after "_" or a digit upper-cased, a
// letter right after an upper-case letter lower-cased ("TheBuyBPScoreR" -> "TheBuyBpscoreR",
// "Err_NotAllowed" -> "ErrNotAllowed", "LDR_Other" -> "LdrOther").
std::string CSharpEnumName(std::string_view schemaName);

}  // namespace Msg
