// The monster, mini-boss and boss tables: layouts and encodings held against protoc and
// protobufjs, the name-based stat access, the scaling and the behaviour-row choice.

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/TableContract.h"
#include "shooter/config/bosses/BossTables.h"
#include "shooter/config/monsters/EnemyStats.h"
#include "shooter/config/monsters/MonsterTables.h"

namespace XGame {
namespace {

using engine::LogType;
using testing::Fixture;
using testing::FromHex;
using testing::Hex;
using testing::JsEncode;
using testing::ProtocEncode;
using testing::Text;
using testing::ToHex;

TEST(EnemyTables, StandAtTheirSchemaPositions) {
  const auto* file = Config::ConfigReflection::Descriptor();
  // The ASSERT inside this helper leaves the helper and not the test, so a missing table is
  // reported and the remaining names are still checked.
  const auto expect = [&](const std::string& name, int index) {
    SCOPED_TRACE(name);
    const auto* d = ConfigSchema::FindTableType("Config." + name);
    ASSERT_NE(d, nullptr);
    // Descriptors are compared by address, which works because a type has one descriptor in its
    // pool.
    EXPECT_EQ(file->message_type(index), d);
    EXPECT_EQ(d->nested_type(0)->full_name(), "Config." + name + ".Record");
  };
  // A family fills 24 places in a row: the base table, the one ending in 1, the hard one, then
  // 20000 to 20020. Mini-bosses thus run from 57 to 80, and monsters follow at 81.
  for (const auto& [family, first] : {std::pair{"bosses", 4}, {"mini_bosses", 57}, {"monsters", 81}}) {
    const std::string f = family;
    expect(f, first);
    expect(f + "1", first + 1);
    expect(f + "_hard", first + 2);
    for (int k = 0; k <= 20; ++k) expect(f + std::to_string(20000 + k), first + 3 + k);
  }
  // Every stat table of a family has the same columns, and the behaviour twins too.
  const auto columns = [](const google::protobuf::Descriptor* table) {
    // Writes a row layout as one string of number, name, type and a star for lists, so two tables
    // can be compared at once and a difference can be read from the failure.
    std::string out;
    for (int i = 0; i < table->nested_type(0)->field_count(); ++i) {
      const auto* f = table->nested_type(0)->field(i);
      out += std::to_string(f->number()) + f->name() + f->type_name() + (f->is_repeated() ? "*" : "") + " ";
    }
    return out;
  };
  EXPECT_EQ(columns(Config::monsters1::descriptor()),
            "1idint32 2namestring 3max_hpint64* 4damageint64* 5touch_damageint64* ");
  EXPECT_EQ(columns(Config::bosses1::descriptor()),
            "1idint32 2namestring 3max_hpint64* 4damage1int64* 5damage2int64* 6touch_damageint64* ");
  // Stats are looked up by column name in a table chosen at run time, so the chapter tables of a
  // family must not drift apart. Mini-bosses share the monsters' layout; bosses have two damage
  // columns, which moves touch_damage to field 6.
  for (int k = 0; k <= 20; ++k) {
    const std::string n = std::to_string(20000 + k);
    EXPECT_EQ(columns(ConfigSchema::FindTableType("Config.monsters" + n)), columns(Config::monsters1::descriptor()));
    EXPECT_EQ(columns(ConfigSchema::FindTableType("Config.mini_bosses" + n)), columns(Config::monsters1::descriptor()));
    EXPECT_EQ(columns(ConfigSchema::FindTableType("Config.bosses" + n)), columns(Config::bosses1::descriptor()));
  }
  EXPECT_EQ(columns(Config::mini_bosses1::descriptor()), columns(Config::monsters1::descriptor()));
  for (const auto* d : {Config::monsters_hard::descriptor(), Config::mini_bosses::descriptor(),
                        Config::mini_bosses_hard::descriptor()}) {
    EXPECT_EQ(columns(d), columns(Config::monsters::descriptor()));
  }
  EXPECT_EQ(columns(Config::bosses_hard::descriptor()), columns(Config::bosses::descriptor()));
  // A column added to these rows changes the count, so the hard twins have to gain it as well for
  // the comparisons above to hold.
  EXPECT_EQ(Config::monsters::Record::descriptor()->field_count(), 42);
  EXPECT_EQ(Config::bosses::Record::descriptor()->field_count(), 58);
}

TEST(EnemyTables, BehaviourRowsUseTheirTags) {
  struct Case {
    const char* type;
    const char* text;
    const char* hex;
  };
  // A tag is the field number times 8 plus the wire type: 1D is 29, field 3 as a four-byte float.
  // The -2 takes ten bytes, since a negative int32 is extended to 64 bits before it is written. D5
  // 03 is 469, which is field 58, the highest column of the bosses.
  const Case cases[] = {
      {"monsters.Record", "move_speed: 1.5", "1D 00 00 C0 3F"},
      {"monsters.Record", "bullet_cnt: -2", "68 FE FF FF FF FF FF FF FF FF 01"},
      {"monsters.Record", "split_num: 1 split_size: 2 split_hp: 3 split_damage: 4 split_move_speed: 5 "
                          "split_patrol_radius: 6",
       "B2 01 01 01 BA 01 01 02 C2 01 01 03 CA 01 01 04 D2 01 01 05 DA 01 01 06"},
      {"monsters.Record", "bullet_spacing: 2", "D5 02 00 00 00 40"},
      {"bosses.Record", "id: 1 move_speed: 2", "08 01 1D 00 00 00 40"},
      {"bosses.Record", "split_num1: 1 split_size1: 2 split_hp1: 3 split_damage1: 4 split_bullet_num1: 5",
       "AA 01 01 01 B2 01 01 02 BA 01 01 03 C2 01 01 04 CA 01 01 05"},
      {"bosses.Record", "split_bullet_interval1: 0.5 split_bullet_angle1: 2",
       "D2 01 04 00 00 00 3F DA 01 04 00 00 00 40"},
      {"bosses.Record", "cast_dur2: 1", "D5 03 00 00 80 3F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.text);
    const std::string bytes = ProtocEncode(c.type, c.text);
    EXPECT_EQ(ToHex(bytes), c.hex);
    // The row types are separate C++ classes, so the text has to be parsed into the one the case
    // names.
    if (std::string(c.type) == "monsters.Record") {
      EXPECT_EQ(Hex(Text<Config::monsters::Record>(c.text)), c.hex);
    } else {
      EXPECT_EQ(Hex(Text<Config::bosses::Record>(c.text)), c.hex);
    }
  }

  // Lists sent unpacked (monsters 176 ... 216; bosses 168 ... 200 as varints, 213 and 221 as
  // floats) read as the packed form does.
  const nlohmann::json monster = {{"id", 3},           {"split_num", {0, 3, 2}},  {"split_size", {100, 50, 25}},
                                  {"split_hp", {1, 2}}, {"split_damage", {-1}},    {"split_move_speed", {4}},
                                  {"split_patrol_radius", {7, 8}}};
  const std::string unpacked = JsEncode("Config.monsters.Record", monster, true);
  // The 0 in the list is written as B0 01 00. Leaving out zeros holds for singular columns;
  // dropping one from a list would shift the entries after it.
  EXPECT_NE(ToHex(unpacked).find("B0 01 00 B0 01 03 B0 01 02"), std::string::npos);
  EXPECT_NE(ToHex(unpacked).find("D8 01 07 D8 01 08"), std::string::npos);
  Config::monsters::Record fromUnpacked;
  ASSERT_TRUE(TableContract::MergeFrom(fromUnpacked, unpacked));
  // Read unpacked and written packed, the row must match what protobufjs packs from the same
  // object, so both sides agree on the normal form.
  EXPECT_EQ(TableContract::Write(fromUnpacked), JsEncode("Config.monsters.Record", monster, false));

  const nlohmann::json boss = {{"id", 5},
                               {"split_num1", {0, 3}},
                               {"split_bullet_num1", {1, 2, 3}},
                               {"split_bullet_interval1", {0.5, 0.25}},
                               {"split_bullet_angle1", {15}}};
  const std::string bossUnpacked = JsEncode("Config.bosses.Record", boss, true);
  EXPECT_NE(ToHex(bossUnpacked).find("A8 01 00 A8 01 03"), std::string::npos);
  // Floats keep their four bytes when unpacked and carry the tag D5 01 each; 0.5 and 0.25 are
  // exact, so the bytes can be given in full.
  EXPECT_NE(ToHex(bossUnpacked).find("D5 01 00 00 00 3F D5 01 00 00 80 3E"), std::string::npos);
  EXPECT_NE(ToHex(bossUnpacked).find("DD 01 00 00 70 41"), std::string::npos);
  Config::bosses::Record bossRow;
  Config::bosses_hard::Record hardRow;
  ASSERT_TRUE(TableContract::MergeFrom(bossRow, bossUnpacked));
  // The hard row is read from bytes made for the normal one. This works because field numbers and
  // types are the same in both.
  ASSERT_TRUE(TableContract::MergeFrom(hardRow, bossUnpacked));
  const std::string packed = JsEncode("Config.bosses.Record", boss, false);
  EXPECT_EQ(TableContract::Write(bossRow), packed);
  EXPECT_EQ(TableContract::Write(hardRow), packed);  // the same bytes read as either table
  EXPECT_EQ(hardRow.split_bullet_interval1(1), 0.25f);
}

// The byte vectors of the stat layouts, from our writer, protoc and protobufjs alike.
TEST(EnemyTables, StatTablesEncodeTheirRowsPacked) {
  struct Case {
    const char* type;
    const char* text;
    nlohmann::json object;
    const char* hex;
  };
  // The text feeds protoc and the object feeds protobufjs, and both must describe the same
  // message. FA 01 is 250, as 122 + 128. An empty row is still written, as 0A 00, while an empty
  // table gives no bytes. The -1 takes ten bytes.
  const Case cases[] = {
      {"monsters20003.Record", "id: 3 max_hp: [0, 120, 250] touch_damage: [5]",
       {{"id", 3}, {"max_hp", {0, 120, 250}}, {"touch_damage", {5}}},
       "08 03 1A 04 00 78 FA 01 2A 01 05"},
      {"monsters20003", "records { id: 3 max_hp: [0, 120, 250] touch_damage: [5] } version: 7",
       {{"records", {{{"id", 3}, {"max_hp", {0, 120, 250}}, {"touch_damage", {5}}}}}, {"version", 7}},
       "0A 0B 08 03 1A 04 00 78 FA 01 2A 01 05 10 07"},
      {"mini_bosses1", "version: 7", {{"version", 7}}, "10 07"},
      {"monsters1", "records { }", {{"records", {nlohmann::json::object()}}}, "0A 00"},
      {"bosses20020", "", nlohmann::json::object(), ""},
      {"monsters20000.Record", "max_hp: -1", {{"max_hp", {-1}}}, "1A 0A FF FF FF FF FF FF FF FF FF 01"},
      {"bosses1.Record", "id: 1 name: \"b\" max_hp: 1 damage1: 2 damage2: 3 touch_damage: 4",
       {{"id", 1}, {"name", "b"}, {"max_hp", {1}}, {"damage1", {2}}, {"damage2", {3}}, {"touch_damage", {4}}},
       "08 01 12 01 62 1A 01 01 22 01 02 2A 01 03 32 01 04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.text);
    const std::string protoc = ProtocEncode(c.type, c.text);
    EXPECT_EQ(ToHex(protoc), c.hex);
    EXPECT_EQ(ToHex(JsEncode(std::string("Config.") + c.type, c.object, false)), c.hex);
    // The lookup goes to the generated pool by full name, because the cases name tables as well as
    // their nested Record types.
    const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
        std::string("Config.") + c.type);
    ASSERT_NE(type, nullptr);
    // New() without an arena hands the message to the caller, so the unique_ptr has to own it.
    std::unique_ptr<google::protobuf::Message> m(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
    ASSERT_TRUE(TableContract::MergeFrom(*m, protoc));
    EXPECT_EQ(Hex(*m), c.hex);
  }
  // Unpacked lists (tags 24, 32, 40, 48) of a boss stat row read as the packed form.
  const nlohmann::json row = {{"id", 2}, {"max_hp", {0, 5}}, {"damage1", {0, 6}}, {"damage2", {7}}, {"touch_damage", {8, 9}}};
  const std::string unpacked = JsEncode("Config.bosses20001.Record", row, true);
  // Tag 18 is max_hp, 20 damage1, 28 damage2 and 30 touch_damage, one tag for each element, zeros
  // included.
  EXPECT_EQ(ToHex(unpacked), "08 02 18 00 18 05 20 00 20 06 28 07 30 08 30 09");
  Config::bosses20001::Record read;
  ASSERT_TRUE(TableContract::MergeFrom(read, unpacked));
  EXPECT_EQ(TableContract::Write(read), JsEncode("Config.bosses20001.Record", row, false));
}

TEST(EnemyTables, ContractEdgeCases) {
  // -0 is not written and reads back as +0; NaN is written and equals itself.
  Config::monsters::Record row;
  row.set_id(1);
  row.set_move_speed(-0.0f);
  row.set_max_cd(std::numeric_limits<float>::quiet_NaN());
  // Field 3 with -0 is missing, and 25 is field 4 with the bits of the quiet NaN. NaN is not equal
  // to 0, so it isn't taken for a default.
  EXPECT_EQ(Hex(row), "08 01 25 00 00 C0 7F");
  Config::monsters::Record back;
  ASSERT_TRUE(TableContract::MergeFrom(back, TableContract::Write(row)));
  EXPECT_FALSE(std::signbit(back.move_speed()));
  // The row read back has +0 where the original has -0, and that alone makes them differ, for the
  // NaN on both sides counts as equal. A plain float comparison would give the opposite in both
  // points.
  EXPECT_FALSE(TableContract::Equals(back, row));
  EXPECT_TRUE(TableContract::Equals(back, back));

  // move_speed sent with wire type 0 (tag 24, written by protobufjs from a twin schema):
  // kept in the unknown fields, the column stays 0.
  const std::string wrongWire = JsEncode("Scratch.monsters_row_varint", {{"id", 1}, {"move_speed", 7}}, false,
                                         testing::ScratchSchemaFile());
  // 18 is field 3 as a varint, where move_speed needs the wire type for four bytes.
  EXPECT_EQ(ToHex(wrongWire), "08 01 18 07");
  Config::monsters::Record wire;
  ASSERT_TRUE(TableContract::MergeFrom(wire, wrongWire));
  EXPECT_EQ(wire.move_speed(), 0.0f);
  EXPECT_EQ(wire.GetReflection()->GetUnknownFields(wire).field(0).number(), 3);
  // The reader keeps what it can't place and the writer puts it out again, so a pass through an
  // older schema loses no bytes. The text form leaves unknown fields out.
  EXPECT_EQ(TableContract::Write(wire), wrongWire);
  EXPECT_EQ(TableContract::ToString(wire), "{\"id\":1}");

  // A singular column given twice keeps the last value; unknown fields come out last.
  Config::monsters::Record twice;
  // F0 03 is 496, field 62 as a varint, which the row doesn't define. It comes first in the input
  // and last in the output, after the known columns.
  ASSERT_TRUE(TableContract::MergeFrom(twice, FromHex("F0 03 01 08 05 08 06")));  // field 62 first
  EXPECT_EQ(twice.id(), 6);
  EXPECT_EQ(Hex(twice), "08 06 F0 03 01");

  // Packed and unpacked pieces of one list append in input order.
  Config::monsters20010::Record pieces;
  // Two packed pieces, 1 2 and 4, alternate with the single elements 3 and 5. A reader that
  // replaced the list at each packed piece would lose the first three.
  ASSERT_TRUE(TableContract::MergeFrom(pieces, FromHex("1A 02 01 02 18 03 1A 01 04 18 05")));
  EXPECT_EQ(std::vector<std::int64_t>(pieces.max_hp().begin(), pieces.max_hp().end()),
            (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Hex(pieces), "1A 05 01 02 03 04 05");

  // Name: null refused naming "value", the empty name accepted and not written.
  Config::bosses20000::Record named;
  named.set_name("boss");
  try {
    TableContract::SetString(named, "Name", nullptr);
    // Without an exception the catch is skipped and the test would pass unnoticed, so this line
    // reports it. The try block is used instead of EXPECT_THROW because the parameter name is
    // checked too.
    ADD_FAILURE() << "null accepted";
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.paramName(), "value");
  }
  // The refusal comes before the column is touched, so the old name is still there.
  EXPECT_EQ(named.name(), "boss");
  TableContract::SetString(named, "Name", "");
  EXPECT_EQ(Hex(named), "");
}

TEST(EnemyTables, ToStringNamesColumnsInLowerCamelCase) {
  const auto monster = Text<Config::monsters>("records { id: 2 move_speed: 1.5 split_num: [0, 2] } version: 3");
  // 64-bit numbers are written as quoted text, so the version is \"3\", while int32 and float stay
  // bare numbers.
  EXPECT_EQ(TableContract::ToString(monster),
            "{\"records\":[{\"id\":2,\"moveSpeed\":1.5,\"splitNum\":[0,2]}],\"version\":\"3\"}");
  const auto boss = Text<Config::bosses20001>(
      "records { id: 1 name: \"\" max_hp: [0, 9000000000] damage1: [1] damage2: [] touch_damage: [2] }");
  // The empty name and the empty damage2 list are left out, but the 0 at the start of max_hp
  // stays, because the place in the list is the level.
  EXPECT_EQ(TableContract::ToString(boss),
            "{\"records\":[{\"id\":1,\"maxHp\":[\"0\",\"9000000000\"],\"damage1\":[\"1\"],"
            "\"touchDamage\":[\"2\"]}]}");
}

TEST(EnemyStats, Scaling) {
  struct Case {
    std::int64_t value;
    std::int32_t percent;
    std::int64_t scaled;
  };
  // The result is value × percent / 100, cut toward zero: 999 at 50 is 499.5 and gives 499, -7 at
  // 150 is -10.5 and gives -10. The large values show that the product needs more than 32 bits.
  const Case cases[] = {{999, 50, 499},   {-999, 50, -499}, {-7, 150, -10},
                        {10, 150, 15},    {7, 100, 7},      {9000000000, 100, 9000000000},
                        {-9000000000, 100, -9000000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(EnemyStats::Scale(c.value, c.percent), c.scaled) << c.value << " at " << c.percent;
  }
  // Hit points of 0 or less, or above the maximum of 50, are set to the maximum. A value from 1 to
  // 50 is kept, so a wounded enemy stays wounded.
  const std::pair<std::int64_t, std::int64_t> hp[] = {{0, 50}, {-3, 50}, {51, 50}, {1, 1}, {50, 50}, {20, 20}};
  for (const auto& [current, kept] : hp) EXPECT_EQ(EnemyStats::HitPointsAfterSetUp(current, 50), kept) << current;
}

class EnemyStatsInStore : public testing::StoreTest {};

TEST_F(EnemyStatsInStore, LookUpByNamePositionAndLevel) {
  builtIn["monsters20005"] = Fixture("monsters20005.shuffled");
  builtIn["mini_bosses20005"] = Fixture("mini_bosses20005.scaling");
  Start();
  // Row at position CfgID - 1 whatever its id; entry at the level itself.
  auto stats = MonsterTables::StatsFor(false, 20005, 1, 1);
  // The arguments after the mini-boss flag are the chapter, the row counted from 1 and the level.
  // Without percentages the stats come back unscaled.
  EXPECT_EQ(stats.maxHp, 91);
  EXPECT_EQ(stats.damage, 11);
  EXPECT_EQ(stats.touchDamage, 1);
  stats = MonsterTables::StatsFor(false, 20005, 2, 2);
  EXPECT_EQ(stats.maxHp, 82);
  EXPECT_EQ(stats.touchDamage, 4);
  stats = MonsterTables::StatsFor(false, 20005, 3, 1);  // the last row
  EXPECT_EQ(stats.damage, 31);
  // A mini-boss of the same chapter reads mini_bosses20005, scaled: HP by the HP percentage,
  // damage and contact damage by the damage percentage.
  stats = MonsterTables::StatsFor(true, 20005, 1, 1, 50, 150);
  // HP goes by the first percentage and both damages by the second: 499 fits 999 at 50, and 15
  // fits 10 at 150.
  EXPECT_EQ(stats.maxHp, 499);
  EXPECT_EQ(stats.damage, 15);
  EXPECT_EQ(stats.touchDamage, 15);
  stats = MonsterTables::StatsFor(true, 20005, 1, 2, 100, 150);
  // The HP is past the 32-bit range and has to come through whole. The negative entries show the
  // cut toward zero again: -7 at 150 gives -10, and -999 at 150 gives -1498.
  EXPECT_EQ(stats.maxHp, 9000000000);
  EXPECT_EQ(stats.damage, -10);
  EXPECT_EQ(stats.touchDamage, -1498);
  // Shipped chapter 1 and the generic access by name.
  EXPECT_EQ(MonsterTables::StatsFor(false, 1, 1, 1).maxHp, 120);
  EXPECT_EQ(EnemyStats::Value(*EnemyStats::Table("bosses", 20000), 2, "Damage2", 3), 172);
  // The lookup by name returns the store's own table and not a copy, so both ways see the same
  // rows.
  EXPECT_EQ(EnemyStats::Table("monsters", 20005), CfgMgr::GetTable<Config::monsters20005>());
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

TEST_F(EnemyStatsInStore, OutOfRangeAndMissingTablesFail) {
  builtIn["monsters20005"] = Fixture("monsters20005.shuffled");
  builtIn["bosses20003"] = Fixture("bosses20003.short_damage2");
  Start();
  // Turns a call into the text of its exception, so the whole message can be compared. A call that
  // doesn't throw gives a text no exception uses, which then fails with a clear difference.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  // Chapters without stat tables: normal chapter 2, hard chapter 22.
  EXPECT_EQ(message([] { MonsterTables::StatsFor(false, 2, 1, 1); }), "no static config table:monsters2");
  EXPECT_EQ(message([] { MonsterTables::StatsFor(true, 20021, 1, 1); }), "no static config table:mini_bosses20021");
  EXPECT_EQ(message([] { BossTables::StatsFor(20021, 1, 1); }), "no static config table:bosses20021");
  EXPECT_THROW(BossTables::StatsFor(2, 1, 1), NoConfigTableError);

  // Row positions 0 and rows + 1; a level equal to the list's length.
  EXPECT_EQ(message([] { MonsterTables::StatsFor(false, 20005, 0, 1); }),
            "Config.monsters20005: no row at position 0 (3 rows)");
  EXPECT_THROW(MonsterTables::StatsFor(false, 20005, 4, 1), StatRangeError);
  // Levels count from 0, so a list of two entries has levels 0 and 1, and 2 is already outside.
  // Rows count from 1, so three rows have positions 1 to 3.
  EXPECT_EQ(message([] { MonsterTables::StatsFor(false, 20005, 3, 2); }),
            "Config.monsters20005 row 3: MaxHp has no level 2 (2 entries)");
  EXPECT_THROW(MonsterTables::StatsFor(false, 20005, 1, -1), StatRangeError);
  // Four range failures, four lines: the missing tables further up throw as well but log no error.
  EXPECT_EQ(log->Count(LogType::Error), 4u);  // each range failure is logged

  // A boss with a short damage2 list gets no stats at all; the other row serves.
  EXPECT_EQ(message([] { BossTables::StatsFor(20003, 1, 1); }),
            "Config.bosses20003 row 1: Damage2 has no level 1 (1 entries)");
  // Row 2 is complete, so the fault in row 1 doesn't block the table. At 50 percent the HP is
  // still past 32 bits, which would show a narrowing on the way.
  const auto boss = BossTables::StatsFor(20003, 2, 2, 50, 150);
  EXPECT_EQ(boss.maxHp, 4500000000);
  EXPECT_EQ(boss.damage1, -10);
  EXPECT_EQ(boss.damage2, 45);
  EXPECT_EQ(boss.touchDamage, 10);
  // Boss rows have Damage1 and Damage2 but no Damage. A name the row lacks fails like a bad level
  // instead of giving 0.
  EXPECT_THROW(EnemyStats::Value(*CfgMgr::GetTable<Config::bosses20003>(), 1, "Damage", 1), StatRangeError);
}

TEST_F(EnemyStatsInStore, BehaviourRowChoice) {
  builtIn["monsters_hard"] = Fixture("monsters_hard.one");
  builtIn["bosses_hard"] = Fixture("bosses_hard.five");
  Start();
  // Normal mode, monster: the store's own row, the same object for two enemies.
  const auto monsters = CfgMgr::GetTable<Config::monsters>();
  const auto first = MonsterTables::BehaviourRow(2, false, false);
  // Id 2 stands at index 1, and the pointer leads into the store's table itself. Nothing is copied
  // in this case, so two enemies hold one object.
  EXPECT_EQ(first.get(), &monsters->records(1));
  EXPECT_EQ(MonsterTables::BehaviourRow(2, false, false), first);

  // Mini-boss: a fresh monsters row with the mini_bosses row's columns and its own lists.
  const auto mini = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::mini_bosses>(), 3);
  const auto copy = MonsterTables::BehaviourRow(3, true, false);
  ASSERT_NE(copy, nullptr);
  // The mini-boss row is copied column by column into a monsters row, and its id is left at 0.
  // Code that needs the id has to keep the one it asked with.
  EXPECT_EQ(copy->id(), 0);  // every column but the id
  Config::mini_bosses::Record miniWithoutId = *mini;
  miniWithoutId.set_id(0);
  // The bytes are compared because the two rows are of different C++ types; with the same layout,
  // equal bytes mean equal columns.
  EXPECT_EQ(TableContract::Write(*copy), TableContract::Write(miniWithoutId));
  EXPECT_EQ(copy->split_num_size(), 3);
  // The copy owns its lists, and a second call makes another copy, so a change for one mini-boss
  // reaches neither the store nor another enemy.
  EXPECT_NE(&copy->split_num(), &mini->split_num());
  EXPECT_NE(MonsterTables::BehaviourRow(3, true, false), copy);  // one per enemy

  // Hard mode: the _hard table alone.
  const auto hard = MonsterTables::BehaviourRow(1, false, true);
  ASSERT_NE(hard, nullptr);
  EXPECT_EQ(hard->name(), "hard one");
  EXPECT_EQ(hard->move_speed(), 4.5f);
  log->lines.clear();
  // The normal table has a row 2, yet the answer is null: hard mode doesn't fall back. The caller
  // must handle null, and the store's error is the one line logged.
  EXPECT_EQ(MonsterTables::BehaviourRow(2, false, true), nullptr);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 2 = null"), 1u);
  EXPECT_EQ(log->lines.size(), 1u);

  // A missing monsters row: the store's line and the monster's own.
  log->lines.clear();
  EXPECT_EQ(MonsterTables::BehaviourRow(77, false, false), nullptr);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 77 = null"), 1u);
  EXPECT_EQ(Lines(LogType::Error, "Config.monsters = null by 77"), 1u);

  // Bosses: the shared row in normal mode, a copy of the hard row in hard mode.
  const auto bosses = CfgMgr::GetTable<Config::bosses>();
  // Id 3 stands at index 2, again the store's own row.
  EXPECT_EQ(BossTables::BehaviourRow(3, false).get(), &bosses->records(2));
  const auto hardBoss = BossTables::BehaviourRow(5, true);
  ASSERT_NE(hardBoss, nullptr);
  const auto hardRow = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::bosses_hard>(), 5);
  // The hard row is copied into a normal bosses row without its id, so callers work with one row
  // type in both modes.
  EXPECT_EQ(hardBoss->id(), 0);
  Config::bosses_hard::Record hardWithoutId = *hardRow;
  hardWithoutId.set_id(0);
  EXPECT_EQ(TableContract::Write(*hardBoss), TableContract::Write(hardWithoutId));
  EXPECT_EQ(hardBoss->split_bullet_angle1(1), 15.5f);
  EXPECT_EQ(hardBoss->cast_dur2(), 1.0f);
  EXPECT_EQ(BossTables::BehaviourRow(5, false), nullptr);  // no bosses row 5
  EXPECT_EQ(BossTables::BehaviourRow(1, true), nullptr);   // no hard row 1, no fall-back
}

TEST_F(EnemyStatsInStore, DuplicateIdsAndZeroDivisors) {
  builtIn["monsters"] = Fixture("monsters.duplicates");
  builtIn["bosses"] = Fixture("bosses.zero_divisor");
  Start();
  // Of two rows with the same id the later one is found, as with duplicate text keys.
  EXPECT_EQ(MonsterTables::BehaviourRow(1, false, false)->move_speed(), 9.0f);  // the later row
  const std::string warning =
      "Config.bosses row 4: charge_speed1 = 0; what is divided by it is not used";
  EXPECT_EQ(Lines(LogType::Warning, warning), 1u);
  // The result names the columns that are 0 and are used as divisors, so a caller can tell which
  // values must not be divided by.
  EXPECT_EQ(BossTables::ZeroDivisors(*BossTables::BehaviourRow(4, false)),
            std::vector<std::string>{"charge_speed1"});
  EXPECT_TRUE(BossTables::ZeroDivisors(*BossTables::BehaviourRow(5, false)).empty());
  // A default row has 0 in each column, so the result shows how many are checked: four. The
  // function takes hard rows as well as normal ones.
  EXPECT_EQ(BossTables::ZeroDivisors(Config::bosses_hard::Record()).size(), 4u);
  // Checked again for a copy from the server; the shipped hard table is clean.
  ASSERT_TRUE(CfgMgr::SaveTable("bosses", Fixture("bosses.zero_divisor")));
  // The count went from one to two, so saving a table runs the check again and not just loading
  // the built-in one.
  EXPECT_EQ(Lines(LogType::Warning, warning), 2u);
  // One line for the duplicate id and two for the zero divisor, at the start and at the save.
  EXPECT_EQ(log->Count(LogType::Warning), 3u);  // the duplicate id of monsters once
}

}  // namespace
}  // namespace XGame
