// The economy, progression, text and notice tables: layouts held against protoc and
// protobufjs, and the reader rules that live with them.

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>

#include <cmath>
#include <string>

#include "ConfigTestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/TableContract.h"
#include "shooter/config/economy/EquipmentTables.h"
#include "shooter/config/economy/MysteryBox.h"
#include "shooter/config/economy/NoticeTables.h"
#include "shooter/config/economy/RouletteTable.h"
#include "shooter/config/economy/TextTables.h"
#include "shooter/config/economy/UnlockRules.h"

namespace XGame {
namespace {

using engine::LogType;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using testing::Hex;
using testing::ProtocEncode;
using testing::Shared;
using testing::Text;
using testing::ToHex;

// Pins the index of a sample of tables in the file descriptor. A message inserted in the middle of
// the schema shifts those after it, so the failing names show where the order changed. The first
// nested type must be Record, which is the row type of a table.
TEST(EconomyTables, StandAtTheirSchemaPositions) {
  const auto* file = Config::ConfigReflection::Descriptor();
  const std::pair<const char*, int> positions[] = {
      {"active", 0},      {"ad_roulette", 1},  {"battle_pass", 2},         {"battle_pass_config", 3},
      {"dgchange", 29},   {"shop_gem", 30},    {"hangup", 38},             {"homegift", 39},
      {"iap_config", 40}, {"subscription", 41}, {"item", 42},              {"level_achievement", 52},
      {"quest", 107},     {"quest_final_reward", 108}, {"active_quest", 109}, {"shouyingli", 121},
      {"Sign", 122},      {"working", 129}};
  for (const auto& [name, index] : positions) {
    SCOPED_TRACE(name);
    EXPECT_EQ(file->message_type(index)->name(), name);
    EXPECT_EQ(file->message_type(index)->nested_type(0)->name(), "Record");
  }
}

// Every table, filled with a row of non-default columns, is written as protoc writes it.
TEST(EconomyTables, EveryTableIsWrittenAsProtocWritesIt) {
  for (std::string_view name : ConfigSchema::TableNames()) {
    SCOPED_TRACE(std::string(name));
    // The names from TableNames() are bare, while the type lookup wants the package prefix, so it
    // is put on here and left off again for ProtocEncode below.
    auto table = ConfigSchema::NewTable(ConfigSchema::FindTableType("Config." + std::string(name)));
    const auto* r = table->GetReflection();
    // The type is known at run time only, so the test works by reflection: field 1 takes the rows
    // and field 2, set after the loop, takes the version.
    Message* row = r->AddMessage(table.get(), table->GetDescriptor()->FindFieldByNumber(1));
    const auto* d = row->GetDescriptor();
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor* f = d->field(i);
      const auto* rr = row->GetReflection();
      // A list column gets two elements, so the length prefix of a packed list covers more than
      // one value.
      for (int k = 0; k < (f->is_repeated() ? 2 : 1); ++k) {
        // For field n and the first value this is 3n - 4: field 1 gets -1, field 2 gets 2, field 5
        // gets 11. No whole n makes it 0, so a singular column is not dropped from the bytes as a
        // default.
        const int v = f->number() * 3 + k - 4;  // negative for the first columns
        switch (f->cpp_type()) {
          case FieldDescriptor::CPPTYPE_INT32:
            f->is_repeated() ? rr->AddInt32(row, f, v) : rr->SetInt32(row, f, v);
            break;
          case FieldDescriptor::CPPTYPE_INT64:
            // List elements are scaled up so that they need long varints: field 3 gives 500000000
            // and 600000000, five bytes each. Singular columns keep the small value.
            f->is_repeated() ? rr->AddInt64(row, f, v * 100000000LL) : rr->SetInt64(row, f, v);
            break;
          case FieldDescriptor::CPPTYPE_FLOAT:
            // Steps of a quarter and a half are exact in binary, so the values survive the way
            // through text format and the bytes can be compared exactly.
            f->is_repeated() ? rr->AddFloat(row, f, v * 0.25f) : rr->SetFloat(row, f, v * 0.5f);
            break;
          case FieldDescriptor::CPPTYPE_DOUBLE:
            f->is_repeated() ? rr->AddDouble(row, f, v * 0.125) : rr->SetDouble(row, f, v * 0.125);
            break;
          case FieldDescriptor::CPPTYPE_STRING:
            // A singular string begins with a character of three UTF-8 bytes, so a length counted
            // in characters instead of bytes would show up as a wrong prefix.
            f->is_repeated() ? rr->AddString(row, f, "s" + std::to_string(v))
                             : rr->SetString(row, f, "文" + std::to_string(v));
            break;
          // A column of another type, such as bool or enum, would stay unset and so go untested; a
          // schema that gains one needs a case here.
          default:
            break;
        }
      }
    }
    r->SetInt64(table.get(), table->GetDescriptor()->FindFieldByNumber(2), 3);
    std::string text;
    ASSERT_TRUE(google::protobuf::TextFormat::PrintToString(*table, &text));
    // The same message goes two ways, straight through the contract's writer and as text through
    // protoc. Comparing hex instead of raw bytes keeps a failure readable.
    EXPECT_EQ(ToHex(TableContract::Write(*table)), ToHex(ProtocEncode(std::string(name), text)));
  }
}

// Checks fixed bytes in both directions: protoc must produce them from the text, and a table read
// from them must be written back unchanged.
TEST(EconomyTables, GoldenVectors) {
  struct Case {
    const char* table;
    const char* text;
    const char* hex;
  };
  // In the first vector 0A 07 opens a row of seven bytes: 08 01 is the id, 12 03 01 02 03 the
  // packed list, and 10 07 after the row is the version. In the second, D8 04 is 600, as 88 + 4 ×
  // 128. The active_quest vector has no bytes for rewards_type, because a singular 0 is not
  // written.
  const Case cases[] = {
      {"rolesboxfixed", "records { id: 1 roles_id: [1, 2, 3] } version: 7", "0A 07 08 01 12 03 01 02 03 10 07"},
      {"working",
       "records { id: 1 time: 600 probability: 0.5 parameter3: 1 working_tips_id: [3, 4] unlock_chapter: 2 }",
       "0A 15 08 01 30 D8 04 75 00 00 00 3F 80 01 01 C2 01 02 03 04 C8 01 02"},
      {"ad_roulette", "records { id: 1 reward: 1 parameter: 100 weight: 0.5 }", "0A 0B 08 01 10 01 18 64 25 00 00 00 3F"},
      {"quest", "records { id: 3 contition: [5, 10] }", "0A 06 08 03 1A 02 05 0A"},
      {"active_quest", "records { id: 1 rewards_type: 0 need_score: 7 }", "0A 04 08 01 28 07"},
      {"black_box", "records { id: 1 rate: 0.5 reward_num: [-1] }", "0A 0D 08 01 1D 00 00 00 3F 2A 04 00 00 80 BF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string bytes = ProtocEncode(c.table, c.text);
    EXPECT_EQ(ToHex(bytes), c.hex);
    auto table = ConfigSchema::NewTable(ConfigSchema::FindTableType(std::string("Config.") + c.table));
    // The merge goes into a newly made table, so what is written next comes from these bytes
    // alone. A failed read ends the test here, since the comparison after it would say nothing.
    ASSERT_TRUE(TableContract::MergeFrom(*table, bytes));
    EXPECT_EQ(Hex(*table), c.hex);
  }
  // protobufjs reads our bytes, and writes the chick list unpacked (tag 16 thrice) for us.
  const auto decoded = testing::JsDecode(
      "Config.working", ProtocEncode("working", cases[1].text));
  // 0.5 is exact as a float, so it equals the JSON double. A value such as 0.1 would come back
  // slightly off and fail this comparison.
  EXPECT_EQ(decoded["records"][0]["probability"], 0.5);
  EXPECT_EQ(decoded["records"][0]["working_tips_id"], nlohmann::json({3, 4}));
  EXPECT_EQ(decoded["records"][0]["unlock_chapter"], 2);
  // The last argument asks for unpacked lists. The row then takes eight bytes instead of seven,
  // since each element carries its own tag: 10 01 10 02 10 03. The closing 10 07 lies outside the
  // row and is the version, although its tag byte is the same.
  const std::string unpacked = testing::JsEncode(
      "Config.rolesboxfixed", {{"records", {{{"id", 1}, {"roles_id", {1, 2, 3}}}}}, {"version", 7}}, true);
  EXPECT_EQ(ToHex(unpacked), "0A 08 08 01 10 01 10 02 10 03 10 07");
  Config::rolesboxfixed boxes;
  ASSERT_TRUE(TableContract::MergeFrom(boxes, unpacked));
  // The reader accepts the unpacked form, but the writer puts out the packed one, so the result
  // equals the first golden vector and not the input.
  EXPECT_EQ(Hex(boxes), cases[0].hex);
}

// Covers values that look like defaults: negative zero, an explicit zero, an absent string and a
// refused null.
TEST(EconomyTables, FloatsAndStringsKeepTheContract) {
  auto job = Text<Config::working::Record>("id: 1");
  // Negative zero compares equal to 0, so the writer treats it as the default and puts out the id
  // alone.
  job.set_probability(-0.0f);
  EXPECT_EQ(Hex(job), "08 01");
  Config::working::Record back;
  ASSERT_TRUE(TableContract::MergeFrom(back, TableContract::Write(job)));
  EXPECT_FALSE(std::signbit(back.probability()));
  // Reading back gives +0, and Equals tells the two zeros apart. A row that holds -0 is therefore
  // not equal to its own round trip.
  EXPECT_FALSE(TableContract::Equals(back, job));
  // A zero given explicitly in the text leaves no trace in the bytes either; a reader can't tell
  // it from a column that was not set.
  auto price = Text<Config::iap_config::Record>("id: 8 price_usd: 0");
  EXPECT_EQ(Hex(price), "08 08");

  Config::iap_config::Record product;
  ASSERT_TRUE(TableContract::MergeFrom(product, ProtocEncode("iap_config.Record", "id: 8 iap_type: 2")));
  // A string column missing from the bytes reads as the empty string, so a caller can test it
  // without a null check.
  EXPECT_EQ(product.product_id_android(), "");
  // The column is named in its member form, ProductIdAndroid, and not as product_id_android. Null
  // is refused by an exception, while the empty string is an ordinary value.
  EXPECT_THROW(TableContract::SetString(product, "ProductIdAndroid", nullptr), ArgumentNullError);
  Config::Sign::Record day;
  EXPECT_THROW(TableContract::SetString(day, "Title", nullptr), ArgumentNullError);
  EXPECT_EQ(day.title(), "");
}

// Quality q picks a column by arithmetic on field numbers: q + 4 for the bonus, 2q for tokens and
// 2q + 1 for gold. The test fills the columns by descriptor and reads them through
// EquipmentTables, so a renumbered schema would fail here.
TEST(EquipmentTables, QualityColumnsByFieldNumber) {
  const auto* addValue = Config::equipment_add_value::Record::descriptor();
  const auto* cost = Config::equipment_cost::Record::descriptor();
  Config::equipment_add_value::Record bonus;
  Config::equipment_cost::Record costs;
  for (int q = 1; q <= 7; ++q) {
    // This fill goes by position q + 5, while the name check below goes by field number q + 4. The
    // two ways of counting differ by one and must not be swapped.
    bonus.GetReflection()->AddFloat(&bonus, ConfigSchema::FieldAtPosition(addValue, q + 5), static_cast<float>(q));
    // Tokens and gold get different values, so a mix-up of neighbouring columns can't pass. For
    // quality 3, field 6 holds 30 and field 7 holds 300.
    costs.GetReflection()->AddInt32(&costs, cost->FindFieldByNumber(2 * q), 10 * q);
    costs.GetReflection()->AddInt32(&costs, cost->FindFieldByNumber(2 * q + 1), 100 * q);
  }
  for (int q = 1; q <= 7; ++q) {
    SCOPED_TRACE(q);
    EXPECT_EQ(addValue->FindFieldByNumber(q + 4)->name(), "add_value" + std::to_string(q));
    EXPECT_EQ(EquipmentTables::AddValues(bonus, q)->Get(0), static_cast<float>(q));
    EXPECT_EQ(EquipmentTables::CostTokens(costs, q)->Get(0), 10 * q);
    EXPECT_EQ(EquipmentTables::CostGold(costs, q)->Get(0), 100 * q);
    EXPECT_EQ(ConfigSchema::MemberName(cost->FindFieldByNumber(2 * q + 1)->name()), "CostGold" + std::to_string(q));
  }
  // A quality below 1 or above 7 gives a null list and no exception, so a caller must test the
  // pointer before it reads an entry.
  EXPECT_EQ(EquipmentTables::AddValues(bonus, 0), nullptr);
  EXPECT_EQ(EquipmentTables::CostGold(costs, 8), nullptr);
}

// Runs the store's set-up and then empties the preferences, for the tests that need both tables
// and saved settings.
class EconomyInStore : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // ResetLanguage writes the language to the preferences. Clearing them here keeps a value saved
    // by one test out of the next.
    engine::Prefs::DeleteAll();
  }
};

// The shipped lists run to level 10; the gold of quality q is 100q × lv(lv + 1) / 2 and the
// tokens of part type p are q × p × lv(lv + 1) / 2.
TEST_F(EconomyInStore, EquipmentLevelsCostsAndRefunds) {
  Start();
  const auto kinds = CfgMgr::GetTable<Config::equipment_add_value>();
  const auto costs = CfgMgr::GetTable<Config::equipment_cost>();
  for (int q = 1; q <= 7; ++q) EXPECT_EQ(EquipmentTables::MaxLevel(kinds, q), 10);
  // Row 1 has a list for quality 1 but none for quality 3, and row 2 has a single entry for
  // quality 3. The first entry belongs to level 0, so there is no level to climb to and the answer
  // is 0.
  EXPECT_EQ(EquipmentTables::MaxLevel(Shared<Config::equipment_add_value>(
                                          "records { id: 1 add_value1: [0, 1] } records { id: 2 add_value3: [1] }"),
                                      3),
            0);

  using Cost = EquipmentTables::Cost;
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 1, 2, 0), (Cost{200, 2}));
  // The lists hold running totals, and a step costs the difference of two entries. From level 3 to
  // 4 at quality 2 the gold is 200 × (10 - 6) = 800, and the tokens of part type 3 are 6 × (10 -
  // 6) = 24.
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 3, 2, 3), (Cost{800, 24}));
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 1, 2, 9), (Cost{2000, 20}));   // the last step
  // At the end of the list and past it the last step is repeated: 11000 - 9000 = 2000 gold. A
  // price alone doesn't mean that a further level exists; that is for MaxLevel to say.
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 1, 2, 10), (Cost{2000, 20}));  // at the end
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 1, 2, 40), (Cost{2000, 20}));  // past it
  EXPECT_EQ(EquipmentTables::Refund(costs, 1, 2, 0), (Cost{0, 0}));
  // The refund is the running total at the level itself, here 200 × 6 = 1200 gold for three
  // levels. Past level 10 it stays at the last total, 200 × 55 = 11000.
  EXPECT_EQ(EquipmentTables::Refund(costs, 1, 2, 3), (Cost{1200, 12}));
  EXPECT_EQ(EquipmentTables::Refund(costs, 1, 2, 10), (Cost{11000, 110}));
  EXPECT_EQ(EquipmentTables::Refund(costs, 1, 2, 25), (Cost{11000, 110}));
  // A level from the server at the top of its range is past the end, not an overflow.
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 1, 2, INT32_MAX), (Cost{2000, 20}));
  EXPECT_EQ(EquipmentTables::Refund(costs, 1, 2, INT32_MAX), (Cost{11000, 110}));

  // The log is emptied so that the counts below cover just the calls that follow.
  log->lines.clear();
  const auto shortList = Shared<Config::equipment_cost>("records { part_type: 1 cost_token1: [0] cost_gold1: [0] }");
  // One entry makes no step, so there is no cost at all, which differs from a cost of zero. The
  // refund of the same list falls back to its last entry, 0.
  EXPECT_EQ(EquipmentTables::LevelUpCost(shortList, 1, 1, 0), std::nullopt);
  EXPECT_EQ(EquipmentTables::Refund(shortList, 1, 1, 4), (Cost{0, 0}));
  EXPECT_EQ(EquipmentTables::LevelUpCost(costs, 9, 1, 0), std::nullopt);  // no such part type
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 9 = null"), 1u);
  EXPECT_EQ(log->Count(LogType::Error), 2u);

  // Piece 1: main kind 1 and secondary kind 4; piece 2: main kind 2 only.
  const auto pieces = CfgMgr::GetTable<Config::equipment>();
  using Bonus = std::pair<std::int32_t, float>;
  // The expected numbers fit half of kind × quality × level: 1 × 2 × 3 / 2 = 3, 4 × 2 × 3 / 2 =
  // 12, and for the second piece 2 × 1 × 10 / 2 = 10. A piece without a secondary kind gives one
  // pair instead of two.
  EXPECT_EQ(EquipmentTables::AttributeBonuses(pieces, kinds, 1, 2, 3), (std::vector<Bonus>{{1, 3.0f}, {4, 12.0f}}));
  EXPECT_EQ(EquipmentTables::AttributeBonuses(pieces, kinds, 2, 1, 10), (std::vector<Bonus>{{2, 10.0f}}));
  // A level past the list gives no bonus at all. This differs from costs and refunds, which hold
  // on to the last entry.
  EXPECT_TRUE(EquipmentTables::AttributeBonuses(pieces, kinds, 1, 2, 11).empty());
}

TEST_F(EconomyInStore, TextLookup) {
  // The tables are put in place before Start(), so that the store serves these rows. They hold the
  // awkward cases on purpose: a duplicate key, two keys that differ in case, an empty text and
  // escaped braces.
  builtIn["languages_English"] = testing::ProtocEncode(
      "languages_English",
      "records { key: \"gold\" value: \"{0} gold\" } records { key: \"braces\" value: \"{{x}}\" }"
      "records { key: \"empty\" value: \"\" } records { key: \"dup\" value: \"first\" }"
      "records { key: \"dup\" value: \"second\" } records { key: \"Case\" value: \"upper\" }"
      "records { key: \"case\" value: \"lower\" } records { key: \"two\" value: \"{1}-{0,3}\" }");
  builtIn["languages_Indonesian"] = testing::ProtocEncode(
      "languages_Indonesian", "records { key: \"gold\" value: \"{0} emas\" }");
  Start();
  EXPECT_EQ(TextTables::GetString("English", "gold", {"5"}), "5 gold");
  EXPECT_EQ(TextTables::GetString("Indonesian", "gold", {"5"}), "5 emas");
  // French has no text table of its own, so the lookup goes to the English one. The choice is made
  // per table and not per key, as the missing-key case further down shows.
  EXPECT_EQ(TextTables::GetString("French", "gold", {"5"}), "5 gold");
  // An empty argument list still runs the formatter, which turns doubled braces into single ones.
  // Leaving the arguments out returns the raw text, so the two calls can't replace each other.
  EXPECT_EQ(TextTables::GetString("English", "braces", {}), "{x}");
  EXPECT_EQ(TextTables::GetString("English", "braces"), "{{x}}");  // no arguments, no formatting
  // Placeholders are taken by index and not in order, and a positive width pads on the left: \"a\"
  // in three places gives two spaces and the letter.
  EXPECT_EQ(TextTables::GetString("English", "two", {"a", "b"}), "b-  a");
  // The key exists with an empty text, so the result is empty; falling back to the key is for
  // missing rows.
  EXPECT_EQ(TextTables::GetString("English", "empty"), "");
  // When a key appears twice, the later row wins.
  EXPECT_EQ(TextTables::GetString("English", "dup"), "second");
  EXPECT_EQ(TextTables::GetString("English", "Case"), "upper");
  EXPECT_EQ(TextTables::GetString("English", "case"), "lower");
  EXPECT_EQ(log->lines.size(), 1u);  // the duplicate key, when the index was built

  // A missing key stands for itself; other languages are not asked.
  log->lines.clear();
  // English has this key, yet Indonesian answers with the key itself. The miss costs two log
  // lines, an error from the store and a warning from the text lookup.
  EXPECT_EQ(TextTables::GetString("Indonesian", "braces"), "braces");
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById braces = null"), 1u);
  EXPECT_EQ(Lines(LogType::Warning, "不存在的key:braces"), 1u);
  EXPECT_EQ(log->lines.size(), 2u);

  EXPECT_EQ(TextTables::TableFor("ChineseTraditional"), "languages_ChineseTraditional");
  EXPECT_EQ(TextTables::TableFor("ChineseSimplified"), "languages_ChineseSimplified");
  EXPECT_EQ(TextTables::TableFor("Indonesian"), "languages_Indonesian");
  // Language names must match exactly. A name in the wrong case is treated like an unknown one and
  // gets the English table.
  EXPECT_EQ(TextTables::TableFor("indonesian"), "languages_English");
  EXPECT_EQ(TextTables::TableFor(""), "languages_English");
}

TEST(TextTables, FormatPatterns) {
  engine::test::LogCapture log;
  EXPECT_EQ(TextTables::Format("{0} gold", {"5"}), "5 gold");
  EXPECT_EQ(TextTables::Format("{{}}", {}), "{}");
  // A negative width pads on the right, so \"b\" becomes three characters. The N0 after the colon
  // has no effect on a text argument, and an index may be used more than once.
  EXPECT_EQ(TextTables::Format("{0}{0}:{1,-3}|{2:N0}", {"a", "b", "c"}), "aa:b  |c");
  EXPECT_EQ(log.lines.size(), 0u);
  // With a single argument, {1} is malformed too, as its index is past the end. A bad pattern is
  // returned unchanged instead of throwing, so a broken text still reaches the screen, and each of
  // the seven logs one error.
  for (const char* bad : {"{", "}", "{0", "{1}", "{x}", "a } b", "{-1}"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TextTables::Format(bad, {"a"}), bad);
  }
  EXPECT_EQ(log.Count(LogType::Error), 7u);
}

// A text table from the server or the cache: a width may pad a placeholder to no more than
// the pattern's own length.
TEST_F(EconomyInStore, TextPatternWidthsAreBoundedByThePatternsLength) {
  Start();
  // The table is saved after Start(), so it takes the way of a downloaded copy and replaces the
  // one in the store.
  ASSERT_TRUE(CfgMgr::SaveTable("languages_English", testing::Fixture("languages_English.wide_widths")));
  log->lines.clear();
  for (const char* key : {"min", "max", "long"}) {
    // Without arguments the lookup returns the raw pattern, which is what a refused format must
    // return as well.
    const std::string pattern = TextTables::GetString("English", key);
    EXPECT_EQ(TextTables::GetString("English", key, {"a"}), pattern) << key;
  }
  EXPECT_EQ(log->Count(LogType::Error), 3u);
  // This width is the lowest 32-bit number and has no positive counterpart in 32 bits, so a plain
  // change of sign would overflow. The length check has to refuse it before it can be used as a
  // count.
  EXPECT_TRUE(log->Contains("a placeholder width past the pattern's length in \"{0,-2147483648}\""));
  // A width within the limit still works: \"a\" is filled up to six characters before the bar.
  EXPECT_EQ(TextTables::GetString("English", "fits", {"a"}), "a     |");
}

TEST_F(EconomyInStore, LanguageValidationHostCodesAndSync) {
  // The Indonesian row has no language text and the French one has a text that differs from its
  // id. Both are found by id, and the id is what comes back.
  builtIn["languages_setting"] = testing::ProtocEncode(
      "languages_setting", "records { id: \"English\" language: \"English\" } records { id: \"Indonesian\" }"
                           "records { id: \"French\" language: \"Français\" }");
  Start();
  EXPECT_EQ(TextTables::ValidLanguage("Indonesian"), "Indonesian");
  EXPECT_EQ(TextTables::ValidLanguage("French"), "French");
  // The language has a text table name of its own, but a language counts as valid only when
  // languages_setting lists it.
  EXPECT_EQ(TextTables::ValidLanguage("ChineseSimplified"), "English");  // not listed here
  EXPECT_EQ(TextTables::ValidLanguage("indonesian"), "English");
  EXPECT_EQ(TextTables::ValidLanguage(""), "English");

  TextTables::LanguageState state;
  EXPECT_EQ(state.languageName, "English");
  // One call sets the state's language, the name given to the SDK and the saved preference, so the
  // three agree afterwards.
  TextTables::ResetLanguage(state, "Indonesian");
  EXPECT_EQ(state.languageName, "Indonesian");
  EXPECT_EQ(state.sdkLanguage, "Indonesian");
  EXPECT_EQ(engine::Prefs::GetString("language"), "Indonesian");
  // The name is validated before it is saved. The preference therefore holds the fallback English
  // and not the unknown name, which would otherwise return at the next start.
  TextTables::ResetLanguage(state, "Klingon");
  EXPECT_EQ(state.languageName, "English");
  EXPECT_EQ(engine::Prefs::GetString("language"), "English");

  // Host codes are matched whole and with their case: zh-CN is known, zh-cn is not. An unknown or
  // empty code gives English, so the result can be used without a check.
  const std::pair<const char*, const char*> hosts[] = {
      {"zh-HK", "ChineseTraditional"}, {"zh-TW", "ChineseTraditional"}, {"zh-CN", "ChineseSimplified"},
      {"id-ID", "Indonesian"},         {"pt_PT", "English"},            {"", "English"},
      {"zh-cn", "English"}};
  for (const auto& [code, id] : hosts) EXPECT_EQ(TextTables::LanguageFromHostCode(code), id) << code;

  // The sync offers the current language's text table only.
  const auto english = TextTables::SyncOffer("English");
  // The offer for English has one table more than the one for French, 126 against 125, because
  // French has no text table to add. A general table added to the offer moves both counts.
  EXPECT_EQ(english.size(), 126u);
  EXPECT_NE(std::find(english.begin(), english.end(), "languages_English"), english.end());
  for (const char* never : {"languages_setting", "languages_Indonesian", "languages_ChineseSimplified"}) {
    EXPECT_EQ(std::find(english.begin(), english.end(), never), english.end()) << never;
  }
  EXPECT_EQ(english.front(), "active");
  EXPECT_EQ(english.back(), "working");
  EXPECT_EQ(TextTables::SyncOffer("French").size(), 125u);
  EXPECT_TRUE(TextTables::OfferedInSync("languages_ChineseTraditional", "ChineseTraditional"));
  // The settings table stays out of the sync even when the language name begins with \"setting\",
  // so a loose match on the start of the name would fail here. Tables without a language are
  // offered whatever the language is.
  EXPECT_FALSE(TextTables::OfferedInSync("languages_setting", "setting_x"));
  EXPECT_TRUE(TextTables::OfferedInSync("level_config", "French"));
}

TEST(NoticeTables, ExpiryPatterns) {
  struct Case {
    const char* text;
    bool popUp, window;
  };
  // The two patterns differ in the day: the pop-up wants two digits, the window takes one or two,
  // so 2031-5-7 fits the window alone. The date must also exist: 2032 is a leap year and has a 29
  // February, 2031 has none. A one-digit hour, hour 24 or a trailing space fails both.
  const Case cases[] = {
      {"2031-5-07 10:00:00", true, true},   {"2031-5-7 10:00:00", false, true},
      {"2031-05-07 10:00:00", true, true},  {"2031-12-31 23:59:59", true, true},
      {"2032-2-29 00:00:00", true, true},   {"2031-2-29 00:00:00", false, false},
      {"2031-13-07 10:00:00", false, false}, {"2031-5-07 9:00:00", false, false},
      {"2031-5-07 24:00:00", false, false},  {"2031/5/07 10:00:00", false, false},
      {"2031-5-07 10:00:00 ", false, false}, {"31-5-07 10:00:00", false, false},
      {"2031-5-107 10:00:00", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoticeTables::ParseDateTime(c.text, NoticeTables::kPopUpPattern).has_value(), c.popUp) << c.text;
    EXPECT_EQ(NoticeTables::ParseDateTime(c.text, NoticeTables::kWindowPattern).has_value(), c.window) << c.text;
  }
  // Checks the order of the parts as well as the match; the six different numbers would reveal a
  // swapped month and day or minute and second.
  EXPECT_EQ(NoticeTables::ParseDateTime("2031-5-07 10:20:30", NoticeTables::kPopUpPattern),
            (LocalDateTime{2031, 5, 7, 10, 20, 30}));
}

TEST(NoticeTables, Visibility) {
  engine::test::LogCapture log;
  using engine::RuntimePlatform;
  const LocalDateTime now{2031, 5, 7, 10, 0, 0};
  // The notice expires one second after now and asks for more than 2: with 3 it shows, with 2 it
  // does not, so equality is not enough.
  auto row = Text<Config::gonggao::Record>("id: 1 shixiaoriqi: \"2031-5-07 10:00:01\" show_condition: 2");
  EXPECT_TRUE(NoticeTables::IsVisible(row, NoticeTables::kPopUpPattern, now, 3, RuntimePlatform::Android));
  EXPECT_FALSE(NoticeTables::IsVisible(row, NoticeTables::kPopUpPattern, now, 2, RuntimePlatform::Android));
  row.set_shixiaoriqi("2031-5-07 10:00:00");  // expiry equal to now
  // Now must lie strictly before the expiry. At the very second of expiry the notice is gone.
  EXPECT_FALSE(NoticeTables::IsVisible(row, NoticeTables::kPopUpPattern, now, 3, RuntimePlatform::Android));
  row.set_shixiaoriqi("2031-5-7 12:00:00");  // the window's pattern only
  EXPECT_TRUE(NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, now, 3, RuntimePlatform::Android));
  EXPECT_FALSE(NoticeTables::IsVisible(row, NoticeTables::kPopUpPattern, now, 3, RuntimePlatform::Android));
  // The single error comes from the date that the pop-up's pattern can't read. An expired notice
  // and an unmet condition are normal and log nothing.
  EXPECT_EQ(log.Count(LogType::Error), 1u);

  row.set_shixiaoriqi("2099-1-01 00:00:00");
  // 0 shows the notice everywhere, 1 on iOS, 2 on Android and 3 on both. A platform that is
  // neither sees it for 0 alone, so 3 is not the same as 0. The expiry is set far ahead so that
  // the platform decides.
  const struct {
    int kejianxitong;
    bool ios, android, other;
  } platforms[] = {{0, true, true, true}, {1, true, false, false}, {2, false, true, false}, {3, true, true, false}};
  for (const auto& p : platforms) {
    SCOPED_TRACE(p.kejianxitong);
    row.set_kejianxitong(p.kejianxitong);
    EXPECT_EQ(NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, now, 3, RuntimePlatform::IPhonePlayer), p.ios);
    EXPECT_EQ(NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, now, 3, RuntimePlatform::Android), p.android);
    EXPECT_EQ(NoticeTables::IsVisible(row, NoticeTables::kWindowPattern, now, 3, RuntimePlatform::LinuxPlayer), p.other);
  }
}

TEST(NoticeTables, PopUpOnceAndTheWindowList) {
  engine::test::LogCapture log;
  // The list of notices already seen is kept in the preferences, so a value left from before would
  // turn the expected new flags to false.
  engine::Prefs::DeleteAll();
  const LocalDateTime now{2031, 5, 7, 10, 0, 0};
  const auto table = Shared<Config::gonggao>(
      "records { id: 1 is_pop: 5 shixiaoriqi: \"2040-1-01 00:00:00\" }"
      "records { id: 2 is_pop: 999 shixiaoriqi: \"2040-1-01 00:00:00\" }"
      "records { id: 3 is_pop: 1200 shixiaoriqi: \"2040-1-1 00:00:00\" }"  // no pop-up: one-digit day
      "records { id: 4 is_pop: 1000 shixiaoriqi: \"2040-1-01 00:00:00\" }"
      "records { id: 5 is_pop: 3000 shixiaoriqi: \"2020-1-01 00:00:00\" }");  // expired
  NoticeBoard board;
  const auto popUp = board.PopUpNotice(table, now, 1, engine::RuntimePlatform::Android);
  ASSERT_NE(popUp, nullptr);
  // Id 5 has the highest is_pop but is expired, and id 3 comes next but has a date the pop-up
  // can't read. Of the rest, id 4 has 1000 against 999 and 5.
  EXPECT_EQ(popUp->id(), 4);
  EXPECT_EQ(board.PopUpNotice(table, now, 1, engine::RuntimePlatform::Android), nullptr);  // once per run

  // Reduces the entries to pairs of id and new flag, so order and flags are compared together.
  const auto ids = [](const std::vector<NoticeBoard::Entry>& entries) {
    std::vector<std::pair<int, bool>> out;
    for (const auto& e : entries) out.emplace_back(e.row->id(), e.isNew);
    return out;
  };
  // The order is by falling is_pop: 1200, 1000, 999, 5. Id 3 is back, since the window's pattern
  // takes its one-digit day, and the expired id 5 is left out.
  EXPECT_EQ(ids(board.WindowList(table, now, 1, engine::RuntimePlatform::Android)),
            (std::vector<std::pair<int, bool>>{{3, true}, {4, true}, {2, true}, {1, true}}));
  EXPECT_EQ(engine::Prefs::GetString("has_looked_notice"), "3,4,2,1");
  // Listing the notices is what marks them as seen: the first call returned them as new and saved
  // their ids, the second finds them saved. The saved text must not grow when the same ids are
  // listed again.
  EXPECT_EQ(ids(board.WindowList(table, now, 1, engine::RuntimePlatform::Android)),
            (std::vector<std::pair<int, bool>>{{3, false}, {4, false}, {2, false}, {1, false}}));
  EXPECT_EQ(engine::Prefs::GetString("has_looked_notice"), "3,4,2,1");
  // The pop-up was asked for twice but the unreadable date was logged once, so the second call
  // adds no line.
  EXPECT_EQ(log.Count(LogType::Error), 1u);  // id 3 does not fit the pop-up's pattern

  NoticeBoard empty;
  EXPECT_EQ(empty.PopUpNotice(std::make_shared<const Config::gonggao>(), now, 1, engine::RuntimePlatform::Android),
            nullptr);
  EXPECT_TRUE(empty.WindowList(std::make_shared<const Config::gonggao>(), now, 1, engine::RuntimePlatform::Android)
                  .empty());
}

TEST(RouletteTable, SharesAndDraws) {
  engine::test::LogCapture log;
  const auto wheel = Text<Config::ad_roulette>(
      "records { id: 1 weight: 0.5 } records { id: 2 weight: 0.25 } records { id: 3 weight: 0.25 }");
  // A share is the weight times 1000 as a whole number, so the three weights make 500, 250 and
  // 250.
  EXPECT_EQ(RouletteTable::Shares(wheel), (std::vector<std::int32_t>{500, 250, 250}));
  // The shares lie end to end: 0 to 499 is position 0, 500 to 749 position 1, 750 to 999 position
  // 2. The total itself, 1000, is already outside and gives -1. The result is a position counted
  // from 0 and not an id.
  const std::pair<int, int> draws[] = {{0, 0}, {499, 0}, {500, 1}, {600, 1}, {750, 2}, {999, 2}, {1000, -1}};
  for (const auto& [r, position] : draws) EXPECT_EQ(RouletteTable::DrawPosition(wheel, r), position) << r;
  std::int64_t asked = 0;
  // The random source gets the exclusive upper bound, here the sum of the shares, and must return
  // a number below it.
  EXPECT_EQ(RouletteTable::Draw(wheel, [&](std::int64_t n) { asked = n; return std::int64_t{600}; }), 1);
  EXPECT_EQ(asked, 1000);

  // 0.0004 × 1000 is 0.4, which leaves a share of 0. The prize keeps its place on the wheel, and a
  // draw of 0 must step over it to position 1.
  const auto tiny = Text<Config::ad_roulette>("records { id: 1 weight: 0.0004 } records { id: 2 weight: 1 }");
  EXPECT_EQ(RouletteTable::Shares(tiny), (std::vector<std::int32_t>{0, 1000}));
  EXPECT_EQ(RouletteTable::DrawPosition(tiny, 0), 1);  // shown, never drawn

  // A row without a weight and a wheel without rows both leave a total of 0, so there is nothing
  // to draw. The caller gets -1 and has to check for it before using the position.
  EXPECT_EQ(RouletteTable::Draw(Text<Config::ad_roulette>("records { id: 1 }"), [](std::int64_t) { return std::int64_t{0}; }),
            -1);
  EXPECT_EQ(RouletteTable::Draw(Config::ad_roulette(), [](std::int64_t) { return std::int64_t{0}; }), -1);
  EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST(MysteryBox, AmountsAndCardOpening) {
  // A negative number for type 1 is a factor on the gold: 10 × 20 / 0.7 × 2 is about 571.4, cut to
  // 571. For type 10 it is a factor on the fragments, 0.5 × 30 = 15.
  EXPECT_EQ(MysteryBox::Amount(1, -2.0f, 10, 20, 0), 571);
  EXPECT_EQ(MysteryBox::Amount(10, -0.5f, 0, 0, 30), 15);
  EXPECT_EQ(MysteryBox::Amount(2, 2.9f, 0, 0, 0), 2);
  EXPECT_EQ(MysteryBox::Amount(2, 0.99f, 0, 0, 0), 0);
  // The fraction is cut toward zero, so -1.5 gives -1 where rounding down would give -2. For type
  // 2 a negative number is a plain amount and not a factor.
  EXPECT_EQ(MysteryBox::Amount(2, -1.5f, 0, 0, 0), -1);
  // A positive number is a fixed amount even for types 1 and 10; the gold and fragment arguments
  // are then ignored.
  EXPECT_EQ(MysteryBox::Amount(1, 3.7f, 10, 20, 0), 3);
  EXPECT_EQ(MysteryBox::Amount(10, 4.2f, 0, 0, 30), 4);

  // Opening by weight: with rates 1, 1, 0 the third card never comes while others remain.
  for (const float r : {0.0f, 0.5f, 0.99f, 1.0f, 1.5f, 1.99f, 2.0f}) {
    const auto opened = MysteryBox::Pick({1.0f, 1.0f, 0.0f}, r);
    EXPECT_NE(opened, std::optional<std::size_t>(2)) << r;
  }
  EXPECT_EQ(MysteryBox::Pick({1.0f, 1.0f, 0.0f}, 1.5f), 1u);
  // A draw equal to the total lies past the last card and gives no result instead of the last
  // index, so a random source that can return its upper bound has to be allowed for.
  EXPECT_EQ(MysteryBox::Pick({1.0f, 1.0f, 0.0f}, 2.0f), std::nullopt);
  int draws = 0;
  // The first function draws a number up to the given weight and the second picks an index. This
  // one counts its calls and returns the upper bound, the value Pick can't place.
  const MysteryBox::Random random{[&](float high) { ++draws; return high; }, [](int) { return 0; }};
  // The last card has weight 0 and could not be found by weight, so it is opened directly. Without
  // that rule the final card could stay shut.
  EXPECT_EQ(MysteryBox::OpenCard({0.0f}, random), 0u);  // the last card, without a draw
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(MysteryBox::OpenCard({}, random), std::nullopt);
}

// The shipped chapter 1: five stages, stage gold 20 per level, 30 fragments on the last.
TEST_F(EconomyInStore, MysteryBoxCards) {
  Start();
  const auto box = Text<Config::black_box>(
      "records { id: 1 lv: 2 rate: 0.5 rewards: [1, 2] reward_num: [-2.0, 5] reward_rate: [0.7, 0.3] }"
      "records { id: 2 lv: 1 rate: 0.25 rewards: [10] reward_num: [-0.5] reward_rate: [1] }"
      "records { id: 3 lv: 3 rate: 1 rewards: [2, 8] reward_num: [2.9, 1] reward_rate: [0, 0] }"
      "records { id: 4 lv: 1 rewards: [2] reward_num: [] reward_rate: [1] }");
  std::vector<float> asked;
  // The weight draw notes the bound it was given and returns 0, which takes the first option with
  // a weight. The index draw returns n - 1, so the last of the owned chicks is chosen.
  const MysteryBox::Random random{[&](float high) {
                                    asked.push_back(high);
                                    return 0.0f;
                                  },
                                  [](int n) { return n - 1; }};
  const auto cards = MysteryBox::MakeCards(box, 1, 2, {7, 9}, random);
  ASSERT_EQ(cards.size(), 4u);
  // At level 2 the stage gold is 20 × 2 = 40, so the chapter gives 200, and 200 / 0.7 × 2 is about
  // 571.4.
  EXPECT_EQ(cards[0], (BlackBoxRewardData{1, 571, 0, 2, 0.5f}));  // 40 gold × 5 stages / 0.7 × 2
  // Half of the 30 fragments is 15, and they go to chick 9, the last one in the list.
  EXPECT_EQ(cards[1], (BlackBoxRewardData{10, 15, 9, 1, 0.25f}));
  // The content is empty, but the card keeps its lv and rate, so it still takes a place in the
  // window and a weight when cards are opened.
  EXPECT_EQ(cards[2], (BlackBoxRewardData{0, 0, 0, 3, 1.0f}));  // weights of 0: no option
  EXPECT_EQ(cards[3], (BlackBoxRewardData{0, 0, 0, 1, 0.0f}));  // an option without an amount
  // One draw per card, in row order, with the sum of its option weights as the bound. The third
  // card asks with 0 and then finds no option.
  EXPECT_EQ(asked, (std::vector<float>{1.0f, 1.0f, 0.0f, 1.0f}));
  // Another level of the chapter: other gold, the same fragments.
  const auto level4 = MysteryBox::MakeCards(box, 1, 4, {7}, random);
  // Level 4 doubles the stage gold to 80: 400 / 0.7 × 2 is about 1142.9, cut to 1142. The
  // fragments don't depend on the level.
  EXPECT_EQ(level4[0].num, 1142);
  EXPECT_EQ(level4[1], (BlackBoxRewardData{10, 15, 7, 1, 0.25f}));
  // No chick owned: no chick-fragment card.
  EXPECT_EQ(MysteryBox::MakeCards(box, 1, 2, {}, random)[1].type, 0);
}

// Tables of more rows than a window deals or a wheel holds: the first rows up to the row
// limit are the box's cards and the wheel's prizes.
TEST_F(EconomyInStore, TheBoxAndTheWheelTakeTheRowLimitOfRows) {
  Start();
  constexpr int kRows = 5000;
  const auto limit = static_cast<std::int32_t>(engine::RowLimit::kListRows);
  Config::black_box box;
  Config::ad_roulette wheel;
  for (int id = 1; id <= kRows; ++id) {
    auto& row = *box.add_records();
    row.set_id(id);
    row.set_lv(1);
    row.add_rewards(2);
    // The amount equals the id, so the last card's number tells which row it was made from.
    row.add_reward_num(static_cast<float>(id));
    row.add_reward_rate(1);
    auto& prize = *wheel.add_records();
    prize.set_id(id);
    prize.set_weight(1);
  }
  const MysteryBox::Random random{[](float) { return 0.0f; }, [](int) { return 0; }};
  const auto cards = MysteryBox::MakeCards(box, 1, 2, {}, random);
  ASSERT_EQ(cards.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(cards.front().num, 1);
  EXPECT_EQ(cards.back().num, limit);

  // Shares are cut to the limit as well, with 1000 for each weight of 1. Shares, draw bound and
  // positions must stop at the same row, or a draw could land on a prize the wheel doesn't show.
  EXPECT_EQ(RouletteTable::Shares(wheel), std::vector<std::int32_t>(engine::RowLimit::kListRows, 1000));
  std::int64_t asked = 0;
  // The comma expression stores the bound and returns the highest number allowed, which must fall
  // on the last prize, position limit - 1.
  EXPECT_EQ(RouletteTable::Draw(wheel, [&](std::int64_t n) { return asked = n, n - 1; }), limit - 1);
  EXPECT_EQ(asked, std::int64_t{1000} * limit);
  EXPECT_EQ(RouletteTable::DrawPosition(wheel, std::int64_t{1000} * limit), -1);
}

TEST_F(EconomyInStore, UnlockRules) {
  Start();
  const auto systems = CfgMgr::GetTable<Config::unlock_sys>();  // shop unlocks after stage 3
  // The system opens after its stage has been passed: still shut at 3, open at 4.
  EXPECT_FALSE(UnlockRules::SysHasUnlock(systems, 3, 3, false));
  EXPECT_TRUE(UnlockRules::SysHasUnlock(systems, 3, 4, false));
  EXPECT_TRUE(UnlockRules::SysHasUnlock(systems, 16, 1, true));  // review mode
  // The last flag works both ways: it opened system 16 at stage 1 above and keeps system 15 shut
  // at stage 1000, though that one is open without it.
  EXPECT_FALSE(UnlockRules::SysHasUnlock(systems, 15, 1000, true));
  EXPECT_TRUE(UnlockRules::SysHasUnlock(systems, 15, 1000, false));
  EXPECT_FALSE(UnlockRules::SysHasUnlock(systems, 40, 1000, false));
  // Bonds open on reaching the number, the general rule only after it, so equal values give
  // different answers.
  EXPECT_TRUE(UnlockRules::BondsUnlockedAt(6, 6));
  EXPECT_FALSE(UnlockRules::UnlockedAt(6, 6));
  EXPECT_TRUE(UnlockRules::HardModeSwitchShown(20, 1, 20));
  EXPECT_FALSE(UnlockRules::HardModeSwitchShown(20, 1, 19));

  const auto only = [](std::initializer_list<SysId> list) {
    return [ids = std::vector<SysId>(list)](SysId sys) {
      return std::find(ids.begin(), ids.end(), sys) != ids.end();
    };
  };
  struct Case {
    int g;
    std::function<bool(SysId)> unlocked;
    bool starts;
  };
  // Steps up to 8 start without a system. After that a step needs its own segment's system or a
  // later one: 12 starts with Activities, while 13 no longer starts with ShopPage. At 34 even
  // Activities, the system of the last segment, is not enough.
  const Case cases[] = {
      {0, only({}), true},
      {8, only({}), true},
      {9, only({}), false},
      {9, only({SysId::ShopPage}), true},
      {12, only({SysId::Activities}), true},  // a later segment's system counts
      {13, only({SysId::ShopPage}), false},   // an earlier one does not
      {13, only({SysId::CaptainsPage}), true},
      {22, only({SysId::TalentsPage}), true},
      {23, only({SysId::TalentsPage}), false},
      {25, only({SysId::DailyQuests}), true},
      {31, only({SysId::Working}), true},
      {32, only({SysId::Working}), false},
      {33, only({SysId::Activities}), true},
      {34, only({SysId::Activities}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnlockRules::GuideStarts(c.g, 40, false, c.unlocked), c.starts) << c.g;
  }
  EXPECT_FALSE(UnlockRules::GuideStarts(0, 40, true, only({})));  // review mode
  // With as many steps done as there are, 5 of 5, nothing is left to start, even in the range that
  // needs no system.
  EXPECT_FALSE(UnlockRules::GuideStarts(5, 5, false, only({})));  // all steps done
  for (int step = 1; step <= 34; ++step) {
    // The guide stops where the cases above change to another segment's system, so the two rules
    // have to be changed together.
    const bool pause = step == 9 || step == 13 || step == 18 || step == 23 || step == 26 || step == 32;
    EXPECT_EQ(UnlockRules::GuidePausesAfter(step), pause) << step;
  }

  const auto guide = Shared<Config::guide>(
      "records { id: 1 active: 1 } records { id: 2 active: 0 } records { id: 3 active: 1 voice: \"null\" }");
  // The step returned is the next active row after the given one, so from 1 the inactive row 2 is
  // skipped and 3 comes back.
  EXPECT_EQ(UnlockRules::NextGuideStep(guide, 0), 1);
  EXPECT_EQ(UnlockRules::NextGuideStep(guide, 1), 3);
  EXPECT_EQ(UnlockRules::NextGuideStep(guide, 3), std::nullopt);
  EXPECT_EQ(UnlockRules::NextGuideStep(CfgMgr::GetTable<Config::guide>(), 33), 34);
  // A guide index from the server at the top of its range has no next step.
  EXPECT_EQ(UnlockRules::NextGuideStep(guide, INT32_MAX), std::nullopt);
  // The highest id can still be reached from the one below it, so the guard must not cut off the
  // last valid step.
  EXPECT_EQ(UnlockRules::NextGuideStep(Shared<Config::guide>("records { id: 2147483647 active: 1 }"), INT32_MAX - 1),
            INT32_MAX);
  // The table can hold the word null as text, and it means the same as an empty cell: no voice.
  EXPECT_FALSE(UnlockRules::VoicePlays("null"));
  EXPECT_FALSE(UnlockRules::VoicePlays(""));
  EXPECT_TRUE(UnlockRules::VoicePlays("guide_voice_1"));

  // Shipped hints: kind 1 at stages 2 and 4, kind 2 at 9, kind 3 at 7 and 11.
  const auto hints = CfgMgr::GetTable<Config::weak_guide>();
  EXPECT_EQ(UnlockRules::OfferedHint(hints, {true, true, true}, 4), 1);
  EXPECT_EQ(UnlockRules::OfferedHint(hints, {true, true, true}, 9), 2);
  EXPECT_EQ(UnlockRules::OfferedHint(hints, {true, true, true}, 5), std::nullopt);
  // The flags switch the kinds one by one. With kind 1 off, stage 4 has no hint, although it is in
  // that kind's list.
  EXPECT_EQ(UnlockRules::OfferedHint(hints, {false, true, true}, 4), std::nullopt);
  const auto both = Shared<Config::weak_guide>("records { id: 1 chapter: [5] } records { id: 2 chapter: [5] }");
  // When two kinds name the same stage, the first one whose flag is on is offered.
  EXPECT_EQ(UnlockRules::OfferedHint(both, {true, true, true}, 5), 1);
  EXPECT_EQ(UnlockRules::OfferedHint(both, {false, true, true}, 5), 2);
  // An empty list matches no stage, not even 0.
  EXPECT_EQ(UnlockRules::OfferedHint(Shared<Config::weak_guide>("records { id: 1 chapter: [] }"), {true, true, true}, 0),
            std::nullopt);
}

}  // namespace
}  // namespace XGame
