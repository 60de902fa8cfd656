// The table contract, on the level and scene tables and the battle constants tables, held
// against protoc and protobufjs.

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConfigTestSupport.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/TableContract.h"
#include "shooter/config/config.pb.h"

namespace XGame {
namespace {

using testing::FromHex;
using testing::Hex;
using testing::ProtocEncode;
using testing::Text;
using testing::ToHex;

// protoc first confirms the expected hex, then the contract must reproduce it from the parsed
// table. A key is the field number times 8 plus the wire type: records is 1 * 8 + 2 = 10 (0A) and
// version is 2 * 8 + 0 = 16 (10).
TEST(Contract, TablesEncodeRowsUnderTag10AndTheVersionUnderTag16) {
  struct Case {
    const char* table;
    const char* text;
    const char* hex;
  };
  // In the first case 04 is the length of the row 08 01 10 05. An empty row still costs 0A 00, so
  // the number of rows survives. The id -1 is sign-extended to 64 bits and takes ten bytes, which
  // with its key makes a row of 11 (0B). The float 0.5 is stored little-endian as 00 00 00 3F.
  const Case cases[] = {
      {"level_config", "records { chapter: 1 max_level: 5 } version: 7", "0A 04 08 01 10 05 10 07"},
      {"level_config", "records { } version: 7", "0A 00 10 07"},
      {"level_config", "version: 7", "10 07"},
      {"level_config", "", ""},
      {"scenes_ver_unlock", "records { ver_key: \"1.0\" normal_max_Lv: 3 hard_max_lv: 2 }",
       "0A 09 0A 03 31 2E 30 10 03 18 02"},
      {"settings", "records { id: 1 touch_delta: 0.5 }", "0A 07 08 01 15 00 00 00 3F"},
      {"lua", "records { id: -1 }", "0A 0B 08 FF FF FF FF FF FF FF FF FF 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + ": " + c.text);
    const std::string bytes = ProtocEncode(c.table, c.text);
    EXPECT_EQ(ToHex(bytes), c.hex);
    auto table = ConfigSchema::NewTable(ConfigSchema::FindTableType(std::string("Config.") + c.table));
    ASSERT_TRUE(TableContract::MergeFrom(*table, bytes));
    EXPECT_EQ(Hex(*table), c.hex);
    // Size has to agree with the real output, since a length prefix that is off by one byte would
    // make the rest of a table unreadable.
    EXPECT_EQ(TableContract::Size(*table), bytes.size());
    // Reads the contract's own output into a second, empty table, so that reader and writer are
    // also checked against each other.
    auto again = ConfigSchema::NewTable(table->GetDescriptor());
    ASSERT_TRUE(TableContract::MergeFrom(*again, TableContract::Write(*table)));
    EXPECT_TRUE(TableContract::Equals(*again, *table));
  }
  // A bare row with no column set has no bytes at all; the 0A 00 seen above belongs to the table
  // around it.
  EXPECT_EQ(TableContract::Write(Config::lua::Record()), "");
  EXPECT_EQ(TableContract::Write(Config::scenes::Record()), "");
}

// A number of a 32-bit column past its width (2^32 + 2, which protobuf's reader keeps as 2)
// is not taken: the row holds no value there; the row's other columns and rows are read.
TEST(Contract, ANumberPastItsColumnsWidthIsNotTaken) {
  Config::battle_pass_config table;
  // The bytes 82 80 80 80 10 hold 2 in the lowest seven bits and 16 << 28 = 2^32 in the highest
  // group. They are well formed, so the merge succeeds and goes on to the second row.
  ASSERT_TRUE(TableContract::MergeFrom(table, FromHex("0A 08 08 01 10 82 80 80 80 10 0A 04 08 02 10 05")));
  ASSERT_EQ(table.records_size(), 2);
  EXPECT_EQ(table.records(0).id(), 1);
  EXPECT_EQ(table.records(0).bp_score_gem(), 0);
  EXPECT_EQ(table.records(1).bp_score_gem(), 5);
}

TEST(Contract, ListsAreWrittenPackedAndReadInBothForms) {
  const auto row = Text<Config::scenes_theme::Record>("key: \"1-1\" int_values: [1, 2, 300]");
  // Key 12 is field 2 with a length. The 04 counts bytes, not entries: 1 and 2 take one byte each
  // and 300 takes two, AC 02.
  EXPECT_EQ(Hex(row), "0A 03 31 2D 31 12 04 01 02 AC 02");
  // An empty list leaves no trace, not even a key with length 0.
  EXPECT_EQ(Hex(Text<Config::scenes_theme::Record>("key: \"1-1\"")), "0A 03 31 2D 31");
  // Repeated strings: one field per entry, empty entries included.
  EXPECT_EQ(Hex(Text<Config::random_monsters::Record>("id: 1 point1: [\"a\", \"\", \"bc\"]")),
            "08 01 22 01 61 22 00 22 02 62 63");

  // protobufjs writes the lists unpacked (one tag per entry); we read the same table.
  const nlohmann::json object = {
      {"records",
       {{{"chapter", 1}, {"clock_droprate", {0, 2, 50}}, {"event_question_id", {-1, 7}}},
        {{"chapter", 2}}}},
      {"version", 3}};
  const std::string unpacked = testing::JsEncode("Config.level_config", object, true);
  const std::string packed = testing::JsEncode("Config.level_config", object, false);
  EXPECT_NE(unpacked, packed);
  // The key of field 25 as a varint is 25 * 8 = 200, written C8 01, and it is repeated before each
  // of 0, 2 and 32 hex (50). The 0 entry is present: zeros are dropped for singular columns but
  // not inside lists, where that would shift the entries.
  EXPECT_NE(ToHex(unpacked).find("C8 01 00 C8 01 02 C8 01 32"), std::string::npos);  // field 25
  Config::level_config fromUnpacked, fromPacked;
  ASSERT_TRUE(TableContract::MergeFrom(fromUnpacked, unpacked));
  ASSERT_TRUE(TableContract::MergeFrom(fromPacked, packed));
  EXPECT_TRUE(TableContract::Equals(fromUnpacked, fromPacked));
  // The form that was read is not remembered. A table read unpacked is written packed, byte for
  // byte as protobufjs packs it.
  EXPECT_EQ(TableContract::Write(fromUnpacked), packed);
  ASSERT_EQ(fromUnpacked.records(0).event_question_id_size(), 2);
  EXPECT_EQ(fromUnpacked.records(0).event_question_id(0), -1);

  // Packed and unpacked pieces of one list append in input order.
  const std::string pieces = ProtocEncode("scenes_theme.Record", "int_values: [4, 5]") +
                             testing::JsEncode("Config.scenes_theme.Record", {{"int_values", {6}}}, true) +
                             ProtocEncode("scenes_theme.Record", "int_values: [7]");
  Config::scenes_theme::Record merged;
  // Encoded protobuf messages may be joined end to end and parsed as one, with repeated fields
  // appended, so the three separately encoded rows merge into a single row.
  ASSERT_TRUE(TableContract::MergeFrom(merged, pieces));
  EXPECT_EQ(std::vector<int>(merged.int_values().begin(), merged.int_values().end()),
            (std::vector<int>{4, 5, 6, 7}));

  // protobufjs reads what we write.
  const auto decoded = testing::JsDecode("Config.level_config", TableContract::Write(fromPacked));
  // The peer returns the 64-bit version as a string, while the 32-bit columns come back as JSON
  // numbers.
  EXPECT_EQ(decoded["version"], "3");
  EXPECT_EQ(decoded["records"][0]["clock_droprate"], nlohmann::json({0, 2, 50}));
  EXPECT_EQ(decoded["records"][0]["event_question_id"], nlohmann::json({-1, 7}));
  EXPECT_EQ(decoded["records"][1]["chapter"], 2);
}

// The contract leaves out a float that compares equal to zero, whatever its sign, which differs
// from the protobuf runtime. NaN is unequal to zero and so is written.
TEST(Contract, NegativeZeroIsNotWrittenAndNaNIs) {
  Config::scenes::Record row;
  row.set_id("1-1");
  row.set_special_event_rate(-0.0f);
  row.set_gold_cages_rate(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Hex(row), "0A 03 31 2D 31 F5 01 00 00 C0 7F");
  // Five bytes for the id, two for the key F5 01 and four for the NaN; a Size that counted the -0
  // would report six more.
  EXPECT_EQ(TableContract::Size(row), 11u);
  EXPECT_NE(row.SerializeAsString(), TableContract::Write(row)) << "the runtime writes -0";
  EXPECT_TRUE(std::signbit(row.special_event_rate())) << "the row itself keeps its -0";
  // protoc, on the C++ runtime, does write the -0.
  const std::string runtime =
      ProtocEncode("scenes.Record", "id: \"1-1\" special_event_rate: -0.0 gold_cages_rate: nan");
  EXPECT_EQ(ToHex(runtime), "0A 03 31 2D 31 E5 01 00 00 00 80 F5 01 00 00 C0 7F");
  Config::scenes::Record fromProtoc;
  ASSERT_TRUE(TableContract::MergeFrom(fromProtoc, runtime));
  // Bytes that carry a -0 are accepted, but writing the row again drops it, so reading and writing
  // need not return the input unchanged.
  EXPECT_EQ(Hex(fromProtoc), Hex(row));

  Config::scenes::Record back;
  ASSERT_TRUE(TableContract::MergeFrom(back, TableContract::Write(row)));
  // The column was absent from the bytes, so it reads as the default +0 and the sign is lost in
  // the round trip.
  EXPECT_FALSE(std::signbit(back.special_event_rate()));
  // Equals sees a sign that Write does not, so two rows with identical bytes can still be unequal.
  EXPECT_FALSE(TableContract::Equals(back, row));  // +0 against -0
  EXPECT_TRUE(std::isnan(back.gold_cages_rate()));
  // Ordinary float comparison would make a row holding NaN unequal even to itself; comparing the
  // bits avoids that.
  EXPECT_TRUE(TableContract::Equals(back, back));
  row.set_special_event_rate(0.0f);
  EXPECT_TRUE(TableContract::Equals(back, row));  // the same NaN bits on both sides

  // Inside a table.
  Config::scenes table;
  *table.add_records() = row;
  // The row's length prefix must leave out the -0 as well: it stays 0B, the 11 bytes counted
  // above.
  table.mutable_records(0)->set_teji_rate(-0.0f);
  EXPECT_EQ(Hex(table), "0A 0B " + Hex(row));
}

TEST(Contract, UnknownFieldsAreKeptAndWrittenAfterTheKnownOnes) {
  // The input carries the unknown column 40 before the known ones.
  const std::string known = ProtocEncode("level_config.Record", "chapter: 3 max_level: 5");
  const std::string later = testing::Fixture("scratch/level_config_row_later");
  Config::level_config::Record row;
  // The unknown column comes first in the input yet is written last, so output order follows the
  // schema and not the order of arrival.
  ASSERT_TRUE(TableContract::MergeFrom(row, later + known));
  EXPECT_EQ(row.chapter(), 3);
  EXPECT_EQ(row.GetReflection()->GetUnknownFields(row).field_count(), 1);
  EXPECT_EQ(TableContract::Write(row), known + later);
  // Unknown bytes count towards Size, which must cover everything Write emits.
  EXPECT_EQ(TableContract::Size(row), (known + later).size());
  Config::level_config::Record plain;
  ASSERT_TRUE(TableContract::MergeFrom(plain, known));
  // The known columns match; the unknown field alone makes the rows unequal.
  EXPECT_FALSE(TableContract::Equals(plain, row));

  // A known field number with another wire type: the float touch_delta sent as a varint.
  Config::settings::Record settings;
  // The row is 08 01 10 03. Key 10 is field 2 as a varint, while the float column expects key 15.
  // The mismatch is not an error: the column keeps its default, and the field is stored as unknown
  // and written back.
  ASSERT_TRUE(TableContract::MergeFrom(settings, testing::Fixture("scratch/settings_row_varint")));
  EXPECT_EQ(settings.id(), 1);
  EXPECT_EQ(settings.touch_delta(), 0.0f);
  EXPECT_EQ(settings.GetReflection()->GetUnknownFields(settings).field_count(), 1);
  EXPECT_EQ(Hex(settings), "08 01 10 03");

  // A singular column given twice keeps the last value.
  Config::settings::Record twice;
  ASSERT_TRUE(TableContract::MergeFrom(twice, FromHex("08 01 08 02")));
  EXPECT_EQ(twice.id(), 2);

  // Bytes cut short fail.
  Config::level_config::Record cut;
  // The known bytes are 08 03 10 05, so without the last one key 10 has no value after it.
  EXPECT_FALSE(TableContract::MergeFrom(cut, known.substr(0, known.size() - 1)));
}

TEST(Contract, EqualityAndHash) {
  const auto a = Text<Config::settings::Record>(
      "id: 1 touch_delta: 0.5 failed_count: [0, 3] damage_reduce: [80, 60] loading_tips: [\"t\"]");
  auto b = a;
  EXPECT_TRUE(TableContract::Equals(a, b));
  EXPECT_EQ(TableContract::Hash(a), TableContract::Hash(b));
  // One changed entry in a list of unchanged length must be noticed, and so must an added entry
  // below.
  b.set_damage_reduce(1, 61);
  EXPECT_FALSE(TableContract::Equals(a, b));
  b = a;
  b.add_loading_tips("u");
  EXPECT_FALSE(TableContract::Equals(a, b));
  b = a;
  b.set_touch_delta(-0.0f);
  auto zero = a;
  zero.set_touch_delta(0.0f);
  // Equal hashes do not imply equal rows. Equals tells -0 from +0, while Hash skips both as unset,
  // so a hash match still needs Equals to confirm it.
  EXPECT_FALSE(TableContract::Equals(b, zero));
  EXPECT_EQ(TableContract::Hash(b), TableContract::Hash(zero));  // both not counted
  // Both rows are empty and would write the same zero bytes; the differing message type is enough
  // to make them unequal.
  EXPECT_FALSE(TableContract::Equals(Config::settings::Record(), Config::lua::Record()));
  // An empty row hashes to 1: no column is set and its empty lists add nothing.
  EXPECT_EQ(TableContract::Hash(Config::settings::Record()), 1u);
  EXPECT_EQ(TableContract::Hash(Config::level_config()), 1u);
  // A set version enters the hash even when the table has no rows.
  EXPECT_NE(TableContract::Hash(Text<Config::level_config>("version: 2")), 1u);
}

// Names follow the proto3 JSON mapping: max_level becomes maxLevel, while CameraConfig has no
// underscore and stays as it is. Unset columns are left out, so an empty row prints as {}. The
// 64-bit version is quoted because JSON readers that use doubles could round large values.
TEST(Contract, ToStringIsProto3Json) {
  const auto table = Text<Config::level_config>(
      "records { chapter: 1 max_level: 5 name: \"c1\" clock_droprate: [0, 2, 50] CameraConfig: 2 }"
      "records { } version: 9000000000");
  EXPECT_EQ(TableContract::ToString(table),
            "{\"records\":[{\"chapter\":1,\"maxLevel\":5,\"name\":\"c1\",\"clockDroprate\":[0,2,50],"
            "\"CameraConfig\":2},{}],\"version\":\"9000000000\"}");
  Config::settings::Record withUnknown;
  ASSERT_TRUE(TableContract::MergeFrom(withUnknown, testing::Fixture("scratch/settings_row_varint")));
  // The varint kept as an unknown field does not appear, so this text can hide data that Write
  // would still emit.
  EXPECT_EQ(TableContract::ToString(withUnknown), "{\"id\":1}");
}

// SetString finds the column by its member name, so "PathEnv" reaches path_env.
TEST(Contract, StringColumnsRefuseNull) {
  Config::scenes::Record row;
  row.set_path("Scenes/a");
  try {
    TableContract::SetString(row, "Path", nullptr);
    ADD_FAILURE() << "null accepted";
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.paramName(), "value");
  }
  // The refusal comes before any change, so the row keeps its earlier value.
  EXPECT_EQ(row.path(), "Scenes/a");
  TableContract::SetString(row, "Path", "");
  EXPECT_EQ(row.path(), "");
  // An empty string is allowed, unlike null, but it is the proto3 default and therefore writes no
  // bytes.
  EXPECT_EQ(Hex(row), "");
  TableContract::SetString(row, "PathEnv", "Scenes/env");
  EXPECT_EQ(row.path_env(), "Scenes/env");
  // A name that does not lead to a string column is refused instead of being ignored.
  EXPECT_THROW(TableContract::SetString(row, "Gold", "1"), std::invalid_argument);
  EXPECT_THROW(TableContract::SetString(row, "Nothing", "1"), std::invalid_argument);
}

// Positions are zero-based indexes into the file's top-level messages. Inserting or moving a
// message in the schema shifts those after it, even though the encoded bytes of each table stay
// the same.
TEST(Contract, HeroTablesStandAtTheirSchemaPositions) {
  const auto* file = Config::ConfigReflection::Descriptor();
  const std::pair<const google::protobuf::Descriptor*, int> positions[] = {
      {Config::level_config::descriptor(), 53},      {Config::lua::descriptor(), 56},
      {Config::random_monsters::descriptor(), 110},  {Config::scenes::descriptor(), 117},
      {Config::scenes_theme::descriptor(), 118},     {Config::scenes_ver_unlock::descriptor(), 119},
      {Config::settings::descriptor(), 120},
  };
  for (const auto& [d, index] : positions) {
    SCOPED_TRACE(d->name());
    EXPECT_EQ(file->message_type(index), d);
    // Checks that Record is the first nested type of each of these tables, for code that takes the
    // row type by index.
    EXPECT_EQ(d->nested_type(0)->name(), "Record");
  }
  // Column counts and the members read by position or by name.
  EXPECT_EQ(Config::level_config::Record::descriptor()->field_count(), 33);
  EXPECT_EQ(Config::scenes::Record::descriptor()->field_count(), 35);
  EXPECT_EQ(Config::lua::Record::descriptor()->field_count(), 66);
  EXPECT_EQ(Config::settings::Record::descriptor()->field_count(), 25);
  const auto* lua = Config::lua::Record::descriptor();
  // Member names are matched exactly as spelled, including the irregular capitals here.
  EXPECT_EQ(ConfigSchema::FieldByMemberName(lua, "DelayDropGoldTIme")->number(), 32);
  EXPECT_EQ(ConfigSchema::FieldByMemberName(lua, "MeiZhangZuiDaDengji")->number(), 39);
  EXPECT_EQ(ConfigSchema::FieldByMemberName(lua, "Equipment10PreCost")->number(), 61);
  const auto* unlock = Config::scenes_ver_unlock::Record::descriptor();
  // The column is normal_max_Lv, with a capital L, and hard_max_lv is all lower case; both lead to
  // a member name ending in MaxLv. Numbers 2 and 3 agree with the keys 10 and 18 in the encoding
  // cases above.
  EXPECT_EQ(ConfigSchema::FieldByMemberName(unlock, "NormalMaxLv")->number(), 2);
  EXPECT_EQ(ConfigSchema::FieldByMemberName(unlock, "HardMaxLv")->number(), 3);
  EXPECT_EQ(ConfigSchema::FieldByMemberName(Config::level_config::Record::descriptor(), "CameraConfig")
                ->number(),
            33);
}

}  // namespace
}  // namespace XGame
