/*
 * Compares three descriptions of the config tables: the ordered name list in ConfigSchema, the
 * XGAME_CONFIG_TABLES macro and the descriptors protobuf generates from config.proto. The name
 * list is pinned first, because CheckTable uses a table's position in it as the index of its
 * message in the schema file. The macro then drives one CheckTable call per entry, along with
 * compile-time checks of the typed CfgMgr lookups. The remaining tests cover finding a type by
 * full name, turning a column into a member name and finding a field by position. Everything works
 * on descriptors, so no config data is loaded.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <string>
#include <type_traits>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

TEST(Catalogue, HoldsTheTablesInSchemaOrder) {
  const auto& names = ConfigSchema::TableNames();
  ASSERT_EQ(names.size(), 130u);
  // Positions count from 1, so at(1) reads names[0] and at(130) reads names[129].
  const auto at = [&](int position) { return std::string(names[position - 1]); };
  EXPECT_EQ(at(1), "active");
  EXPECT_EQ(at(130), "working");
  EXPECT_EQ(at(122), "shouyingli");
  // The order ignores case: "Sign" sits between "shouyingli" and "skinsbox", while a plain byte
  // sort would put the capital first.
  EXPECT_EQ(at(123), "Sign");
  EXPECT_EQ(at(124), "skinsbox");
  // The three enemy groups: behaviour, chapter 1, hard mode, then chapters 20000 to 20020.
  for (const auto& [group, first] : {std::pair{"bosses", 5}, {"mini_bosses", 58}, {"monsters", 82}}) {
    SCOPED_TRACE(group);
    const std::string g = group;
    EXPECT_EQ(at(first), g);
    EXPECT_EQ(at(first + 1), g + "1");
    EXPECT_EQ(at(first + 2), g + "_hard");
    // Each group takes 24 places in a row. For mini_bosses that is 58, 59 and 60, then 61 to 81
    // for the chapters, so monsters follows directly at 82.
    for (int c = 0; c <= 20; ++c) EXPECT_EQ(at(first + 3 + c), g + std::to_string(20000 + c));
  }
  EXPECT_EQ(at(44), "languages_ChineseSimplified");
  EXPECT_EQ(at(47), "languages_Indonesian");
  EXPECT_EQ(at(48), "languages_setting");
}

// One catalogue entry against the schema file: the table at position p is message p - 1, and
// the key column is field 1 of its Record. A function of its own, so that the checks of the 130
// tables are not one body of a few thousand checks (whose stack slots GCC's AddressSanitizer
// builds took over a minute to lay out).
void CheckTable(const google::protobuf::FileDescriptor* file, int position, const char* name,
                const Descriptor* table, const Descriptor* record, const char* column,
                const char* member, bool stringKey) {
  SCOPED_TRACE(name);
  // The descriptor file counts messages from 0, the catalogue from 1.
  const Descriptor* d = file->message_type(position - 1);
  // Comparing pointers is enough here, since a message type has a single descriptor in its pool.
  EXPECT_EQ(d, table);
  EXPECT_EQ(d->name(), ConfigSchema::TableNames()[position - 1]);
  // A failed ASSERT returns from this function only, so the caller still goes on to the next
  // table.
  ASSERT_EQ(d->field_count(), 2);
  EXPECT_EQ(d->FindFieldByNumber(1)->name(), "records");
  EXPECT_TRUE(d->FindFieldByNumber(1)->is_repeated());
  EXPECT_EQ(d->FindFieldByNumber(2)->name(), "version");
  EXPECT_EQ(d->FindFieldByNumber(2)->type(), FieldDescriptor::TYPE_INT64);
  // Must hold before nested_type(0) is read here and again for the key column.
  ASSERT_EQ(d->nested_type_count(), 1);
  EXPECT_EQ(d->nested_type(0), record);
  const FieldDescriptor* k = d->nested_type(0)->FindFieldByNumber(1);
  // Stops before the checks below dereference a null key field.
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->name(), column);
  EXPECT_FALSE(k->is_repeated());
  EXPECT_EQ(k->type(), stringKey ? FieldDescriptor::TYPE_STRING : FieldDescriptor::TYPE_INT32);
  // The macro pastes the member into a GetRecordBy call, so it has to be what MemberName makes of
  // the column: column "id" needs member "Id" for GetRecordById.
  EXPECT_EQ("GetRecordBy" + ConfigSchema::MemberName(column), std::string("GetRecordBy") + member);
}

// Every catalogue entry, with its lookup's key type, agrees with the schema file.
TEST(Catalogue, AgreesWithTheSchemaFile) {
  const google::protobuf::FileDescriptor* file = Config::ConfigReflection::Descriptor();
  EXPECT_EQ(file->name(), "config.proto");
  EXPECT_EQ(file->package(), "Config");
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
  // None of these counts can be negative, so a sum of 0 means that each one is 0.
  EXPECT_EQ(file->dependency_count() + file->enum_type_count() + file->service_count() +
                file->extension_count(),
            0);
  // Fatal, because CheckTable indexes messages up to position 130.
  ASSERT_EQ(file->message_type_count(), 130);
  // Counts the entries with a text key while the macro expands; the total is checked at the end,
  // and the other entries have an int32 key.
  int stringKeys = 0;
// Expands once per catalogue entry. The static_asserts use decltype, which never runs the call, so
// they check the lookup's name, parameters and return type without a built store. An entry whose
// member has no GetRecordBy function stops the build instead of failing the test.
#define CHECK_TABLE(position, table, member, column, key)                                      \
  {                                                                                            \
    CheckTable(file, position, #table, Config::table::descriptor(),                            \
               Config::table::Record::descriptor(), #column, #member,                          \
               std::is_same_v<key, std::string>);                                              \
    stringKeys += std::is_same_v<key, std::string> ? 1 : 0;                                    \
    static_assert(std::is_same_v<decltype(CfgMgr::GetRecordBy##member(                         \
                                     std::declval<std::shared_ptr<const Config::table>>(),     \
                                     std::declval<CfgMgr::KeyParam<key>>())),                   \
                                 std::shared_ptr<const Config::table::Record>>);               \
    static_assert(std::is_same_v<decltype(CfgMgr::GetTable<Config::table>()),                  \
                                 std::shared_ptr<const Config::table>>);                       \
  }
  XGAME_CONFIG_TABLES(CHECK_TABLE)
#undef CHECK_TABLE
  EXPECT_EQ(stringKeys, 8);
}

TEST(Catalogue, FindsTableTypesByFullNameOnly) {
  EXPECT_EQ(ConfigSchema::FindTableType("Config.Sign"), Config::Sign::descriptor());
  EXPECT_EQ(ConfigSchema::FindTableType("Config.bosses20020"), Config::bosses20020::descriptor());
  EXPECT_EQ(ConfigSchema::FindTableType("Config.active"), Config::active::descriptor());
  EXPECT_EQ(ConfigSchema::FindTableType("Config.working"), Config::working::descriptor());
  // Near misses that must give null: wrong case, a number without a table, a nested Record, an
  // empty or missing package part, another package and a trailing space.
  for (const char* name : {"Config.sign", "Config.bosses2", "Config.bosses20021", "Config.lua.Record",
                           "Config.", "Sign", "Msg.LoginR", "Scratch.active_later", "config.active",
                           "Config.active "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ConfigSchema::FindTableType(name), nullptr);
  }
  // Chapter numbers: normal chapter 1 and hard chapter 1 have stat tables.
  for (const char* group : {"Config.monsters", "Config.mini_bosses", "Config.bosses"}) {
    EXPECT_NE(ConfigSchema::FindTableType(std::string(group) + "1"), nullptr);
    EXPECT_NE(ConfigSchema::FindTableType(std::string(group) + "20000"), nullptr);
  }
}

// The rule raises the first letter and each letter after an underscore, drops the underscores and
// leaves other letters alone. So "normal_max_Lv" gives NormalMaxLv, and the odd capitals of
// "DelayDropGoldTIme" survive.
TEST(Schema, MemberNamesFollowTheColumnRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"normal_max_Lv", "NormalMaxLv"},
      {"hard_max_lv", "HardMaxLv"},
      {"unlock_playerLv", "UnlockPlayerLv"},
      {"DelayDropGoldTIme", "DelayDropGoldTIme"},
      {"CameraConfig", "CameraConfig"},
      {"parameter12", "Parameter12"},
      {"bp_final_reward_max_times", "BpFinalRewardMaxTimes"},
      {"equipment_q", "EquipmentQ"},
      {"add_value1", "AddValue1"},
      {"max_hp", "MaxHp"},
      {"records", "Records"},
      {"version", "Version"},
  };
  for (const auto& [column, member] : cases) {
    EXPECT_EQ(ConfigSchema::MemberName(column), member) << column;
  }
}

TEST(Schema, FieldsByMemberNameAndPosition) {
  for (const Descriptor* table : {Config::active::descriptor(), Config::scenes::descriptor(),
                                  Config::monsters20003::descriptor()}) {
    SCOPED_TRACE(table->name());
    EXPECT_EQ(ConfigSchema::FieldByMemberName(table, "Records"), table->FindFieldByNumber(1));
    EXPECT_EQ(ConfigSchema::FieldByMemberName(table, "Version"), table->FindFieldByNumber(2));
    // The lookup takes the member name, not the column name, and is case-sensitive.
    EXPECT_EQ(ConfigSchema::FieldByMemberName(table, "records"), nullptr);
    EXPECT_EQ(ConfigSchema::FieldAtPosition(table, 0), nullptr);  // Parser
    EXPECT_EQ(ConfigSchema::FieldAtPosition(table, 1), nullptr);  // Descriptor
    // Two static members come first, so field 1 is at position 2.
    EXPECT_EQ(ConfigSchema::FieldAtPosition(table, 2)->name(), "records");
    EXPECT_EQ(ConfigSchema::FieldAtPosition(table, 3)->name(), "version");
    EXPECT_EQ(ConfigSchema::FieldAtPosition(table, 4), nullptr);
  }
  // Rows: column n at position n + 1.
  const Descriptor* addValue = Config::equipment_add_value::Record::descriptor();
  const Descriptor* cost = Config::equipment_cost::Record::descriptor();
  // Returns "-" where no field exists, so a position past the end can be compared as text.
  const auto member = [](const Descriptor* d, int position) {
    const FieldDescriptor* f = ConfigSchema::FieldAtPosition(d, position);
    return f ? ConfigSchema::MemberName(f->name()) : std::string("-");
  };
  // For q = 1, AddValue1 is at position 6, CostToken1 at 3 and CostGold1 at 4. For q = 7 they are
  // at 12, 15 and 16, as the token and gold columns alternate.
  for (int q = 1; q <= 7; ++q) {
    SCOPED_TRACE(q);
    const std::string n = std::to_string(q);
    EXPECT_EQ(member(addValue, q + 5), "AddValue" + n);
    EXPECT_EQ(member(cost, 2 * q + 1), "CostToken" + n);
    EXPECT_EQ(member(cost, 2 * q + 2), "CostGold" + n);
    EXPECT_EQ(ConfigSchema::FieldByMemberName(cost, "CostGold" + n),
              ConfigSchema::FieldAtPosition(cost, 2 * q + 2));
  }
  EXPECT_EQ(member(addValue, 12), "AddValue7");
  EXPECT_EQ(member(addValue, 13), "-");
}

}  // namespace
}  // namespace XGame
