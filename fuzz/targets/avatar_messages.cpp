// The avatar messages as the host's buffers carry them (customisation data, live data and
// the rest of the schema), read from bytes and from their JSON form, then compared, hashed,
// shown and written back as the module does with what it keeps.
//
// What must hold for every input (Invariants.h): a message read from bytes holds only finite
// numbers, at any depth (a NaN or an infinity counts as missing); what it is written as for the
// host reads back as the same message (a number past its field's width would read back as
// another); and it is read and written within the frame bound.
#include <functional>
#include <memory>
#include <vector>

#include <cmath>
#include <set>
#include <string>

#include <google/protobuf/descriptor.h>

#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "host/avatar_messages/messages.h"

namespace {

using Factory = std::function<std::unique_ptr<google::protobuf::Message>()>;

template <class M>
Factory Make() {
  return [] { return std::make_unique<M>(); };
}

// Every float and double of the message, at any depth, is finite.
void CheckFinite(const google::protobuf::Message& message, const fuzz::Message& input) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Descriptor* type = message.GetDescriptor();
  const google::protobuf::Reflection* reflection = message.GetReflection();
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    const int n = field->is_repeated() ? reflection->FieldSize(message, field) : 1;
    for (int j = 0; j < n; ++j) {
      double value = 0;
      switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_FLOAT:
          value = field->is_repeated() ? reflection->GetRepeatedFloat(message, field, j) : reflection->GetFloat(message, field);
          break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
          value = field->is_repeated() ? reflection->GetRepeatedDouble(message, field, j) : reflection->GetDouble(message, field);
          break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
          if (field->is_repeated()) {
            CheckFinite(reflection->GetRepeatedMessage(message, field, j), input);
          } else if (reflection->HasField(message, field)) {
            CheckFinite(reflection->GetMessage(message, field), input);
          }
          continue;
        default:
          continue;
      }
      if (!std::isfinite(value)) fuzz::Broken(field->full_name() + " holds " + std::to_string(value), input);
    }
  }
}

void Exercise(const google::protobuf::Message& message, const fuzz::Message& input) {
  std::unique_ptr<google::protobuf::Message> copy(message.New());
  copy->CopyFrom(message);
  if (!Norbrix::Equal(message, *copy) || Norbrix::Hash(message) != Norbrix::Hash(*copy)) std::abort();
  // Written for the host and read back: the same message, but for a -0 written as 0. Read back
  // once more, that message is the one it was written from.
  const Norbrix::Bytes wire = Norbrix::SerializeForWire(message);
  std::unique_ptr<google::protobuf::Message> back(message.New());
  Norbrix::ParseBytesInto(wire, *back);
  std::unique_ptr<google::protobuf::Message> again(message.New());
  Norbrix::ParseBytesInto(Norbrix::SerializeForWire(*back), *again);
  if (!Norbrix::Equal(*back, *again)) {
    fuzz::Broken("what is written for the host reads back as " + Norbrix::ToText(*again) + ", not " + Norbrix::ToText(*back),
                 input);
  }
  Norbrix::ToText(message);
}

}  // namespace

// Input: one byte choosing the message type and whether the rest is bytes (even) or JSON
// (odd), then the buffer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Factory> types = {
      Make<Norbrix::AvatarCustomizationData>(), Make<Norbrix::AvatarLiveInfo>(),
      Make<Norbrix::UnionAvatarLiveInfo>(),     Make<Norbrix::SceneItemConfig>(),
      Make<Norbrix::WearableInfo>(),            Make<Norbrix::FaceMakeupInfo>(),
      Make<Norbrix::HumanFaceInfo>(),           Make<Norbrix::ItemInfo>()};
  fuzz::Reader in(data, size);
  const std::uint8_t choice = in.Byte();
  std::unique_ptr<google::protobuf::Message> message = types[(choice / 2) % types.size()]();
  const std::string_view rest = in.Rest();
  const fuzz::Message input(rest, std::set<std::string>{});
  try {
    if (choice % 2 == 0) {
      Norbrix::ParseBytesInto(fuzz::Bytes(rest), *message);
      CheckFinite(*message, input);
    } else {
      Norbrix::ParseJsonInto(rest, *message);
    }
  } catch (const Norbrix::ParseError&) {
    input.End();
    return 0;
  }
  Exercise(*message, input);
  input.End();
  return 0;
}
