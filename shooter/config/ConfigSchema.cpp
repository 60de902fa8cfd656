/*
 * Maps between table names, 1-based positions and protobuf descriptors, and creates or inspects
 * tables through reflection without knowing their C++ type. Names and positions come from the
 * XGAME_CONFIG_TABLES list, while types come from the generated file descriptor by index. The list
 * and the messages in that file must therefore keep the same order, with the tables ahead of other
 * messages.
 */
#include "shooter/config/ConfigSchema.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <stdexcept>
#include <unordered_map>

#include "shooter/config/config.pb.h"

namespace Config {

// Reaches the file descriptor through one of its messages; any other message of the same file
// would give the same result.
const google::protobuf::FileDescriptor* ConfigReflection::Descriptor() {
  static const google::protobuf::FileDescriptor* file = Config::active::descriptor()->file();
  return file;
}

}  // namespace Config

namespace XGame {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

constexpr std::array<std::string_view, ConfigSchema::kTableCount> kNames = {
#define XGAME_CONFIG_TABLE_NAME(position, table, member, column, key) #table,
    XGAME_CONFIG_TABLES(XGAME_CONFIG_TABLE_NAME)
#undef XGAME_CONFIG_TABLE_NAME
};

// The string_view keys stay valid because they point to string literals. The first name gets
// position 1, not 0.
const std::unordered_map<std::string_view, int>& Positions() {
  static const std::unordered_map<std::string_view, int> positions = [] {
    std::unordered_map<std::string_view, int> out;
    for (std::size_t i = 0; i < kNames.size(); ++i) out.emplace(kNames[i], static_cast<int>(i) + 1);
    return out;
  }();
  return positions;
}

}  // namespace

const std::array<std::string_view, ConfigSchema::kTableCount>& ConfigSchema::TableNames() {
  return kNames;
}

std::optional<int> ConfigSchema::PositionOf(std::string_view tableName) {
  const auto& positions = Positions();
  const auto it = positions.find(tableName);
  if (it == positions.end()) return std::nullopt;
  return it->second;
}

const Descriptor* ConfigSchema::TableType(int position) {
  if (position < 1 || position > static_cast<int>(kTableCount)) return nullptr;
  return Config::ConfigReflection::Descriptor()->message_type(position - 1);
}

// Returns null both for a name without the package prefix and for a name in the package that is
// not a table.
const Descriptor* ConfigSchema::FindTableType(std::string_view fullName) {
  if (!fullName.starts_with(kPackagePrefix)) return nullptr;
  const auto position = PositionOf(fullName.substr(kPackagePrefix.size()));
  return position ? TableType(*position) : nullptr;
}

// Drops underscores and raises the first letter of each piece: "play_type" becomes "PlayType".
// Only ASCII a to z are changed, so a piece that starts with a digit stays as it is.
std::string ConfigSchema::MemberName(std::string_view column) {
  std::string out;
  out.reserve(column.size());
  bool pieceStart = true;
  for (const char c : column) {
    if (c == '_') {
      pieceStart = true;
      continue;
    }
    out += pieceStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    pieceStart = false;
  }
  return out;
}

// Compares converted names, because the conversion cannot be reversed: "play_type" and "playType"
// both give "PlayType". The first match in declaration order is returned.
const FieldDescriptor* ConfigSchema::FieldByMemberName(const Descriptor* type,
                                                       std::string_view member) {
  if (type == nullptr) return nullptr;
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    if (MemberName(field->name()) == member) return field;
  }
  return nullptr;
}

// Positions run one ahead of field numbers: position 2 is field 1, and anything lower has no
// field.
const FieldDescriptor* ConfigSchema::FieldAtPosition(const Descriptor* type, int position) {
  if (type == nullptr || position < 2) return nullptr;
  return type->FindFieldByNumber(position - 1);
}

std::unique_ptr<google::protobuf::Message> ConfigSchema::NewTable(const Descriptor* tableType) {
  // The generated factory knows only compiled-in types and gives null for others, so a foreign
  // descriptor is refused before its prototype is used.
  if (tableType == nullptr || tableType->file() != Config::ConfigReflection::Descriptor()) {
    throw std::invalid_argument("not a configuration table type");
  }
  const google::protobuf::Message* prototype =
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(tableType);
  return std::unique_ptr<google::protobuf::Message>(prototype->New());
}

// Relies on every table keeping its version as a single int64 in field 2. The type is checked
// first because reflection aborts on a mismatched getter instead of throwing.
std::int64_t ConfigSchema::VersionOf(const google::protobuf::Message& table) {
  const FieldDescriptor* version = table.GetDescriptor()->FindFieldByNumber(2);
  if (version == nullptr || version->is_repeated() ||
      version->cpp_type() != FieldDescriptor::CPPTYPE_INT64) {
    throw std::invalid_argument(table.GetDescriptor()->full_name() + " is not a table");
  }
  return table.GetReflection()->GetInt64(table, version);
}

}  // namespace XGame
