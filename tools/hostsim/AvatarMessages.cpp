/*
 * Converts avatar messages between JSON and protobuf's binary form without generated classes. Both
 * directions go through one Schema, built on first use, whose resolver finds a message's fields by
 * type URL. Reading a JSON file throws AvatarMessageError when the file or its content is wrong,
 * while turning a hex buffer into text reports a bad buffer within the text itself.
 */
#include "tools/hostsim/AvatarMessages.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver.h>
#include <google/protobuf/util/type_resolver_util.h>

namespace hostsim {
namespace {

namespace pb = google::protobuf;

// The avatar schema, read from the descriptor set protoc wrote of it at build time into a pool
// of the simulator's own: the module it loads carries the generated classes of the same file,
// which a second copy in this program would collide with.
class Schema {
 public:
  Schema() {
    std::ifstream in(HOSTSIM_AVATAR_DESCRIPTORS, std::ios::binary);
    pb::FileDescriptorSet set;
    if (!in || !set.ParseFromIstream(&in)) throw AvatarMessageError("the avatar schema's descriptors do not read");
    // BuildFile needs a file's imports in the pool already, so the set has to list each file after
    // those it imports.
    for (const auto& file : set.file()) {
      if (!pool_.BuildFile(file)) throw AvatarMessageError("the avatar schema does not build: " + file.name());
    }
    resolver_.reset(pb::util::NewTypeResolverForDescriptorPool("type.googleapis.com", &pool_));
  }
  pb::util::TypeResolver* resolver() const { return resolver_.get(); }

 private:
  // Declared before resolver_, which keeps a pointer to it: members are destroyed in reverse
  // order, so the pool outlives the resolver.
  pb::DescriptorPool pool_;
  std::unique_ptr<pb::util::TypeResolver> resolver_;
};

// If the constructor throws, the static stays unset and the next call tries again.
const Schema& AvatarSchema() {
  static const Schema schema;
  return schema;
}

// The part before the slash has to equal the prefix the resolver was made with, and the rest is
// the message's full name in the schema.
std::string TypeUrl(AvatarMessageKind kind) {
  return std::string("type.googleapis.com/norbrix.") +
         (kind == AvatarMessageKind::LiveInfo ? "AvatarLiveInfo" : "AvatarCustomizationData");
}

// Two digits make a byte, in either case: "4a" gives 4 * 16 + 10 = 74. An odd length or any other
// character gives nothing, while an empty string gives zero bytes, which is a valid result.
std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

}  // namespace

std::vector<unsigned char> AvatarMessageFromJsonFile(const std::string& path, AvatarMessageKind kind) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AvatarMessageError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  std::string binary;
  // By default the parser rejects fields the schema does not have, so a misspelt name in the file
  // ends in the exception below.
  auto status = pb::util::JsonToBinaryString(AvatarSchema().resolver(), TypeUrl(kind), text.str(), &binary);
  if (!status.ok()) throw AvatarMessageError(path + ": " + std::string(status.message()));
  return {binary.begin(), binary.end()};
}

// Nothing means that the export carries no avatar message. For the three names known here there is
// text in each case: JSON, or a note in parentheses saying why the buffer does not decode. An
// empty buffer is a message with no fields set and gives {}.
std::optional<std::string> AvatarMessageText(const std::string& exportName, const std::string& hexBuffer) {
  const bool live = exportName == "SetLocalAvatarLiveInfo" || exportName == "SetLocalAvatarLiveInfoToSend";
  if (!live && exportName != "SetUserAvatarCustomizationData") return std::nullopt;
  auto bytes = FromHex(hexBuffer);
  if (!bytes) return "(not a buffer: " + hexBuffer + ")";
  std::string json;
  auto status = pb::util::BinaryToJsonString(AvatarSchema().resolver(),
                                             TypeUrl(live ? AvatarMessageKind::LiveInfo : AvatarMessageKind::CustomizationData),
                                             *bytes, &json);
  if (!status.ok()) return "(not an avatar message: " + std::string(status.message()) + ")";
  return json;
}

}  // namespace hostsim
