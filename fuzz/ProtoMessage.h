#pragma once
// fuzz::Message of a protobuf message: the names of the fields it carries, at any depth, read
// by reflection. A field with presence (a message, a oneof member, an optional) is carried when
// it is set, a list when it has entries (each entry read on); a plain proto3 scalar of a
// carried message is always carried, since the wire does not tell its 0 from its absence.
//
//   Msg::PlayerInfoA answer = ...;
//   fuzz::Message message = fuzz::ProtoMessage(text, answer);
//   gold.Check(message);  // a change of gold only when the answer carries "Gold"

#include <set>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "fuzz/Invariants.h"

namespace fuzz {

namespace detail {

inline void ProtoKeys(const google::protobuf::Message& message, std::set<std::string>& keys, int depth) {
  // Far deeper than any message of the game; a nesting past it is what the decoder refuses.
  constexpr int kDepth = 100;
  if (depth > kDepth) return;
  const google::protobuf::Descriptor* descriptor = message.GetDescriptor();
  const google::protobuf::Reflection* reflection = message.GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const google::protobuf::FieldDescriptor* field = descriptor->field(i);
    const bool isMessage = field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE;
    if (field->is_repeated()) {
      const int n = reflection->FieldSize(message, field);
      if (n == 0) continue;
      keys.insert(field->name());
      if (isMessage) {
        for (int j = 0; j < n; ++j) ProtoKeys(reflection->GetRepeatedMessage(message, field, j), keys, depth + 1);
      }
    } else if (field->has_presence()) {
      if (!reflection->HasField(message, field)) continue;
      keys.insert(field->name());
      if (isMessage) ProtoKeys(reflection->GetMessage(message, field), keys, depth + 1);
    } else {
      keys.insert(field->name());
    }
  }
}

}  // namespace detail

inline Message ProtoMessage(std::string_view text, const google::protobuf::Message& body) {
  std::set<std::string> keys;
  detail::ProtoKeys(body, keys, 0);
  return Message(text, std::move(keys));
}

}  // namespace fuzz
