#pragma once
// The table schema: the catalogue of the 130 configuration tables (schema order), their
// message types found by full type name, and the member names and member positions under
// which tables, rows and columns are read by reflection.
//
// A table is a message `Config.<table>` with `records` (field 1, repeated `Record`) and
// `version` (field 2, int64); `Record` is its row type, whose field 1 is the key column.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shooter/config/ConfigTables.h"
#include "shooter/config/ConfigTypes.h"

namespace google::protobuf {
class Descriptor;
class FieldDescriptor;
class FileDescriptor;
class Message;
}  // namespace google::protobuf

namespace Config {

// Holder of the schema file's descriptor, built once from the compiled schema.
struct ConfigReflection {
  static const google::protobuf::FileDescriptor* Descriptor();
};

}  // namespace Config

namespace XGame {

class ConfigSchema {
 public:
  static constexpr std::size_t kTableCount = 130;
  static constexpr std::string_view kPackagePrefix = "Config.";

  // The table names in schema order; entry p - 1 is the table at catalogue position p.
  static const std::array<std::string_view, kTableCount>& TableNames();

  // Catalogue position (1 to 130) of a table name, compared with case; nothing when the
  // name is not a table's.
  static std::optional<int> PositionOf(std::string_view tableName);

  // The table message type whose full name ("Config." followed by a table name) is
  // `fullName`, or null. Only the 130 tables are found: a row type ("Config.lua.Record"),
  // a message of another schema and names that differ in case give null.
  static const google::protobuf::Descriptor* FindTableType(std::string_view fullName);
  // The table type at catalogue position 1 to 130 (message position - 1 of the file).
  static const google::protobuf::Descriptor* TableType(int position);

  // The member name of a column: each underscore-separated piece with its first character
  // made a capital when it is a lower-case letter, the pieces joined ("max_hp" -> "MaxHp",
  // "normal_max_Lv" -> "NormalMaxLv", "DelayDropGoldTIme" unchanged).
  static std::string MemberName(std::string_view column);

  // The field of `type` (a table or a row type) whose member name is `member` ("Records",
  // "Version", "MaxHp"), or null.
  static const google::protobuf::FieldDescriptor* FieldByMemberName(
      const google::protobuf::Descriptor* type, std::string_view member);

  // The field at member position `position`. Positions 0 and 1 are the type's parser and
  // descriptor, not fields, and give null; position n + 1 is the field numbered n, so in a
  // table type `Records` stands at 2 and `Version` at 3. Null past the last field.
  static const google::protobuf::FieldDescriptor* FieldAtPosition(
      const google::protobuf::Descriptor* type, int position);

  // An empty table of `tableType` (no rows, version 0).
  static std::unique_ptr<google::protobuf::Message> NewTable(
      const google::protobuf::Descriptor* tableType);

  // The `version` of a table message.
  static std::int64_t VersionOf(const google::protobuf::Message& table);
};

// Compile-time facts of each table type, from the catalogue. KeyOf is a template so that the
// row type need only be declared here.
template <class Table>
struct TableTraits;

#define XGAME_CONFIG_TABLE_TRAITS(position_, table_, member_, column_, key_)          \
  template <>                                                                       \
  struct TableTraits<Config::table_> {                                              \
    static constexpr int position = position_;                                      \
    static constexpr std::string_view name = #table_;                               \
    using Key = key_;                                                               \
    static decltype(auto) KeyOf(const std::same_as<Config::table_##_Record> auto& row) { \
      return row.column_();                                                         \
    }                                                                               \
  };
XGAME_CONFIG_TABLES(XGAME_CONFIG_TABLE_TRAITS)
#undef XGAME_CONFIG_TABLE_TRAITS

template <class T>
concept ConfigTable = requires { TableTraits<T>::position; };

}  // namespace XGame
