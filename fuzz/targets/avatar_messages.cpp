// The avatar messages as the host's buffers carry them (customisation data, live data and
// the rest of the schema), read from bytes and from their JSON form, then compared, hashed,
// shown and written back as the module does with what it keeps.
#include <functional>
#include <memory>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "host/avatar_messages/messages.h"

namespace {

using Factory = std::function<std::unique_ptr<google::protobuf::Message>()>;

template <class M>
Factory Make() {
  return [] { return std::make_unique<M>(); };
}

void Exercise(const google::protobuf::Message& message) {
  std::unique_ptr<google::protobuf::Message> copy(message.New());
  copy->CopyFrom(message);
  if (!Norbrix::Equal(message, *copy) || Norbrix::Hash(message) != Norbrix::Hash(*copy)) std::abort();
  Norbrix::SerializeForWire(message);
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
  try {
    if (choice % 2 == 0) {
      Norbrix::ParseBytesInto(fuzz::Bytes(in.Rest()), *message);
    } else {
      Norbrix::ParseJsonInto(in.Rest(), *message);
    }
  } catch (const Norbrix::ParseError&) {
    return 0;
  }
  Exercise(*message);
  return 0;
}
