#pragma once

// The avatar messages and the operations the module needs on top of the generated classes:
// the bytes sent to the host, parsing with clear errors, value equality and hashing, and the
// JSON forms used by host string messages and log lines.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/avatar_messages/LuAvatar.pb.h"

namespace Norbrix {

// The generated classes live in the schema's package `norbrix`; these are their names here.
using Vector2f = norbrix::Vector2f;
using Vector3f = norbrix::Vector3f;
using Vector4f = norbrix::Vector4f;
using AvatarLiveInfo = norbrix::AvatarLiveInfo;
using UnionAvatarLiveInfo = norbrix::UnionAvatarLiveInfo;
using WearableInfo = norbrix::WearableInfo;
using FaceMakeupInfo = norbrix::FaceMakeupInfo;
using SceneItemConfig = norbrix::SceneItemConfig;
using AvatarCustomizationData = norbrix::AvatarCustomizationData;
using FaceMakeupColor = norbrix::FaceMakeupColor;
using ItemInfo = norbrix::ItemInfo;
using STGirlHairInfo = norbrix::STGirlHairInfo;
using STBoyHairInfo = norbrix::STBoyHairInfo;
using STFaceMustacheInfo = norbrix::STFaceMustacheInfo;
using STFaceGlassesInfo = norbrix::STFaceGlassesInfo;
using STSkinInfo = norbrix::STSkinInfo;
using HumanFaceInfo = norbrix::HumanFaceInfo;
using WearableType = norbrix::WearableType;
using FaceMakeupType = norbrix::FaceMakeupType;
using Gender = norbrix::Gender;
using FaceKeypointLayout = norbrix::FaceKeypointLayout;

using Bytes = std::vector<std::uint8_t>;

// Bytes that are not a well-formed encoding of the message, or a JSON text that does not map
// onto it. The text says what failed.
class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes sent to the host. Like the message's own serialisation, except that a -0 in a
// singular float field (at any depth) is left out as 0 is, which is what the host's readers
// expect; that happens on a copy, `msg` keeps its -0. Repeated floats keep their bits. Throws
// std::length_error for a message of 2 GiB or more.
Bytes SerializeForWire(const google::protobuf::Message& msg);

// Every number read from outside is finite: a float that is not (NaN, an infinity) counts as
// missing. A singular one is cleared (its reader's default applies: a height of 0 becomes the
// default height), one in a list becomes 0 in its place, and a nested message that held one
// (a vector, a pose) is cleared as a whole. True when something was dropped. ParseBytesInto
// applies it to every message it reads (the host's customisation and live data, the presets of
// the content). The JSON texts are left to their readers: the one with numbers, a face scan,
// is refused whole by the generator when a point is not finite, as a point cannot be defaulted.
bool DropNonFinite(google::protobuf::Message& msg);

// Reads a whole buffer into `out`, which is cleared first. Unknown fields are kept. A number
// past its field's width (2^32 + 2 in a 32-bit field, which the runtime would cut to 2) is left
// out, as a field that is not there; a map entry whose key or value is past its width, or whose
// value came only in another wire type (kept by the runtime with a value of 0 the host never
// gave), is left out whole, and an earlier entry of its key stands. On failure throws ParseError
// and leaves `out` cleared.
void ParseBytesInto(std::span<const std::uint8_t> bytes, google::protobuf::Message& out);

// A new message read from a whole buffer; throws ParseError.
template <class M>
M Parse(std::span<const std::uint8_t> bytes) {
  M msg;
  ParseBytesInto(bytes, msg);
  return msg;
}

// Checked reads of the generated containers. Their own accessors abort the process on a
// missing map key and are undefined past the end of a list; every value that comes from the
// host (or from stored data) is read through these instead. Each gives the element, or null
// when there is none. The element stays owned by its message.
//
//   if (const WearableInfo* hair = Find(data.wearableitems(), norbrix::Hair)) Wear(*hair);
//   const AvatarLiveInfo* slot = At(live.hostavatarliveinfos(), 2);
template <class Map>
auto Find(Map& map, const typename std::remove_const_t<Map>::key_type& key) -> decltype(&map.begin()->second) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}
template <class List>
auto At(List& list, int index) -> decltype(&list[0]) {
  return index >= 0 && index < list.size() ? &list[index] : nullptr;
}

// Value equality: the same message type and the same fields, floats by their bits (0 and -0
// differ, a NaN equals the same NaN), maps whatever their order, sub-messages by presence
// and value, and the same unknown fields in the same order.
bool Equal(const google::protobuf::Message& a, const google::protobuf::Message& b);

// A hash that agrees with Equal. Not stable across builds; never store or send it.
std::size_t Hash(const google::protobuf::Message& msg);

// Reads a proto3 JSON text into `out` (cleared first) with the runtime's default options:
// member names in JSON or schema spelling, enums by exact name or number, 64-bit integers as
// numbers or decimal text, null leaves a field at its default; an unknown member, an unknown
// enum name or a value of the wrong kind fails. Throws ParseError and leaves `out` cleared.
// Ill-formed text inside a string is read as U+FFFD, as engine::ParseJson reads it.
void ParseJsonInto(std::string_view json, google::protobuf::Message& out);

// A new message from a proto3 JSON text; throws ParseError.
template <class M>
M ParseJson(std::string_view json) {
  M msg;
  ParseJsonInto(json, msg);
  return msg;
}

// The text form used in log lines: proto3 JSON on one line, fields at their default left
// out, JSON names, enums by name (a number without a name as the number), 64-bit integers
// as quoted decimals, maps as objects, present sub-messages (even empty ones) as objects.
std::string ToText(const google::protobuf::Message& msg);

}  // namespace Norbrix
