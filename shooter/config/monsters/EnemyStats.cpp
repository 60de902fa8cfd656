/*
 * Reads enemy stats by table, row and list name through protobuf reflection, so no generated table
 * class is needed here. Table finds the chapter's table, Value takes one entry from it, and Scale
 * applies a percentage to such a number. Value checks each step before the next, because
 * reflection requires a field of the matching type and an index within range.
 */
#include "shooter/config/monsters/EnemyStats.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"

namespace XGame {
namespace {

// Logs before throwing, so the text reaches the log even when a caller catches the exception.
[[noreturn]] void Fail(const std::string& text) {
  engine::Log::Error(text);
  throw StatRangeError(text);
}

}  // namespace

std::shared_ptr<const google::protobuf::Message> EnemyStats::Table(std::string_view family,
                                                                   std::int32_t chapter) {
  return CfgMgr::GetTableByName(std::string(ConfigSchema::kPackagePrefix) + std::string(family) +
                                std::to_string(chapter));
}

std::int64_t EnemyStats::Value(const google::protobuf::Message& table, std::int32_t cfgId,
                               std::string_view member, std::int32_t level) {
  using google::protobuf::FieldDescriptor;
  const auto* type = table.GetDescriptor();
  const auto* records = ConfigSchema::FieldByMemberName(type, "Records");
  if (records == nullptr || records->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
    Fail(type->full_name() + " is not a table");
  }
  const auto* reflection = table.GetReflection();
  const int rows = reflection->FieldSize(table, records);
  if (cfgId < 1 || cfgId > rows) {
    Fail(type->full_name() + ": no row at position " + std::to_string(cfgId) + " (" +
         std::to_string(rows) + " rows)");
  }
  const auto& row = reflection->GetRepeatedMessage(table, records, cfgId - 1);
  const auto* list = ConfigSchema::FieldByMemberName(row.GetDescriptor(), member);
  if (list == nullptr || !list->is_repeated() || list->cpp_type() != FieldDescriptor::CPPTYPE_INT64) {
    Fail(type->full_name() + " has no list " + std::string(member));
  }
  const int entries = row.GetReflection()->FieldSize(row, list);
  // Entry 0 is readable too: a list of 3 entries accepts levels 0 to 2.
  if (level < 0 || level >= entries) {
    Fail(type->full_name() + " row " + std::to_string(cfgId) + ": " + std::string(member) +
         " has no level " + std::to_string(level) + " (" + std::to_string(entries) + " entries)");
  }
  return row.GetReflection()->GetRepeatedInt64(row, list, level);
}

std::int64_t EnemyStats::Scale(std::int64_t value, std::int32_t percent) {
  // The 128-bit product cannot overflow; only the quotient can leave the 64-bit range, and it is
  // then held at the nearer limit. Division drops the fraction: 7 at 50 percent gives 3.
  const __int128 scaled = static_cast<__int128>(value) * percent / 100;
  if (scaled > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (scaled < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

std::int64_t EnemyStats::HitPointsAfterSetUp(std::int64_t curHp, std::int64_t maxHp) {
  // With a maximum of 100, 40 stays 40, while 0 and 150 both become 100.
  return curHp < 1 || curHp > maxHp ? maxHp : curHp;
}

}  // namespace XGame
