// The hero, roster, buff, special-skill, talent and constellation tables: layouts held
// against protoc and protobufjs, the shipped sample rows, and the roster reader rules.

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ConfigSchema.h"
#include "shooter/config/TableContract.h"
#include "shooter/config/hero/BuffTables.h"
#include "shooter/config/hero/RosterTables.h"
#include "shooter/config/hero/TalentTables.h"

namespace XGame {
namespace {

using engine::LogType;
using engine::ui::Color;
using google::protobuf::Descriptor;
using testing::Hex;
using testing::JsDecode;
using testing::JsEncode;
using testing::ProtocEncode;
using testing::Shared;
using testing::Text;
using testing::ToHex;
using Chick = RosterTables::Chick;

// "number name type" for every column of a table's row, "repeated" lists marked with "*".
std::string Columns(const Descriptor* table) {
  std::string out;
  // The row type is the table's first nested message; the caller asserts that there is exactly
  // one.
  const Descriptor* row = table->nested_type(0);
  for (int i = 0; i < row->field_count(); ++i) {
    const auto* f = row->field(i);
    if (!out.empty()) out += ' ';
    out += std::to_string(f->number()) + ':' + f->name() + ':' + f->type_name() + (f->is_repeated() ? "*" : "");
    // String lists have no packed form, so they are exempt. Other lists must be packed, because
    // the golden bytes below hold one block per list.
    if (f->is_repeated() && f->type() != google::protobuf::FieldDescriptor::TYPE_STRING) {
      EXPECT_TRUE(f->is_packed()) << f->full_name();
    }
  }
  return out;
}

// Field number, name and type are compared as one string in declaration order, so a renumbered,
// renamed, retyped or added column shows up. The numbers matter most: they identify a column in
// the encoded bytes.
TEST(RosterSchema, ColumnsStandAtTheirFieldNumbers) {
  struct Case {
    const Descriptor* table;
    int position;  // index among the schema's message types
    const char* columns;
  };
  const Case cases[] = {
      {Config::roles::descriptor(), 112,
       "1:id:int32 2:name_note:string 3:max_hp:int64* 4:max_cd:float* 5:damage:int64* 6:attack_range:float* "
       "7:bullet_speed:float* 8:bomb_range:float* 9:spray_range:float* 10:spray_dur:float* 11:jump_dis:float* "
       "12:bullet_cnt:int32* 13:bullet_angle:float* 14:bullet_interval:float* 15:need_exp:int32* 16:desc:string "
       "17:gongsu:int32 18:con_cnt:int32* 19:bre_cnt:int32* 20:attack_per_self:float* 21:add_range:float* "
       "22:red_cd:float* 23:add_crit:int32* 24:dizzy_dur:float* 25:burn_dur:float* 26:burn_per:int32* "
       "27:slow_per:float* 28:slow_dur:float* 29:jump_times:int32* 30:damage_dur:float* 31:attack_per:float* "
       "32:bullet_dur:float* 33:special:string"},
      {Config::roles_quality::descriptor(), 113,
       "1:quality:int32 2:max_level:int32 3:quality_color:string 4:quality_name_color:string "
       "5:need_card:int32* 6:need_gold:int32* 7:qulity_up_reward:int32"},
      {Config::skin::descriptor(), 114,
       "1:id:int32 2:chicken_id:int32 3:skin_index:int32 4:add_act:float 5:need:int32 6:from:int32 7:gem:int32"},
      {Config::leaders::descriptor(), 48,
       "1:id:int32 2:name:string 3:move_speed:float 4:max_hp:int64* 5:levelup_exp:int32* 6:levelup_gold:int32* "
       "7:team_interval:float 8:leader_skill:int32 9:active_quest_id:int32 10:cost_gem:int32"},
      {Config::player::descriptor(), 106,
       "1:id:int32 2:need_exp:int32 3:power:int32 4:gem:int32 5:gold:int32 6:talent_gold:int32 "
       "7:unlock_buff:int32*"},
      {Config::level_exp::descriptor(), 55, "1:id:int32 2:exp:int32 3:total_exp:int32"},
      {Config::buffs::descriptor(), 28,
       "1:id:int32 2:name:string 3:type:int32 4:stackable:int32 5:quality:int32 6:fx:string 7:args:int32* "
       "8:skill_des:string 9:buff_des:string 10:buff_recommend:int32 11:recommend_recove:int32 12:icon_id:int32 "
       "13:unlock_playerLv:int32"},
      {Config::teji::descriptor(), 125,
       "1:id:int32 2:name:string 3:description:string 4:ui_des:string 5:add_value:int32* 6:effect_count:int32 "
       "7:effect_ad_count:int32 8:effect_second:int32 9:effect_ad_second:int32 10:icon:int32 11:art_value:int32*"},
      {Config::tianfu::descriptor(), 127,
       "1:id:int32 2:name:string 3:description:string 4:ui_des:string 5:add_value:double* 6:max_lv:int32 "
       "7:icon:int32 8:ui_des_tag:string 9:ui_des_value:string"},
      {Config::constellation::descriptor(), 128,
       "1:id:int32 2:talent_id:int32 3:lv:int32 4:constellation_id:int32 5:size:int32 6:posx:float 7:posy:float "
       "8:need_gold:int32"},
  };
  const auto* file = Config::ConfigReflection::Descriptor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table->name());
    // Descriptors are unique objects, so comparing pointers proves both the table and its place in
    // the file.
    EXPECT_EQ(file->message_type(c.position), c.table);
    ASSERT_EQ(c.table->nested_type_count(), 1);
    EXPECT_EQ(c.table->nested_type(0)->full_name(), c.table->full_name() + ".Record");
    EXPECT_EQ(Columns(c.table), c.columns);
  }
  EXPECT_EQ(Config::roles::Record::descriptor(), Config::roles::descriptor()->nested_type(0));
  // The underscore goes and the next letter is raised, while capitals already inside the name
  // stay: playerLv becomes PlayerLv.
  EXPECT_EQ(ConfigSchema::MemberName("unlock_playerLv"), "UnlockPlayerLv");
}

// Holds protoc's bytes and this code's rewritten bytes against one expected string, then feeds in
// protobufjs output and expects the same string after a rewrite.
TEST(RosterSchema, GoldenVectorsAndUnpackedLists) {
  struct Case {
    const char* table;
    const char* text;
    const char* hex;
  };
  // A zero inside a list keeps its place: tianfu's [0, 1.5] takes 16 bytes (hex 10), two doubles
  // of 8. Dropping it would move later entries to the wrong index.
  const Case cases[] = {
      {"leaders", "records { id: 3 move_speed: 5 max_hp: [100, 200] team_interval: 1.5 leader_skill: 27 } version: 2",
       "0A 13 08 03 1D 00 00 A0 40 22 03 64 C8 01 3D 00 00 C0 3F 40 1B 10 02"},
      {"roles", "records { id: 1 max_hp: [10, 20] max_cd: [0.5, 1] damage: [7] }",
       "0A 13 08 01 1A 02 0A 14 22 08 00 00 00 3F 00 00 80 3F 2A 01 07"},
      {"tianfu", "records { id: 2 add_value: [0, 1.5] max_lv: 1 }",
       "0A 16 08 02 2A 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F 30 01"},
      {"skin", "records { id: 4 chicken_id: 2 add_act: 2.5 from: 1 }", "0A 0B 08 04 10 02 25 00 00 20 40 30 01"},
      {"buffs", "records { id: 1003 type: 5 stackable: 1 args: [20] unlock_playerLv: 3 }",
       "0A 0C 08 EB 07 18 05 20 01 3A 01 14 68 03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string bytes = ProtocEncode(c.table, c.text);
    // protoc is checked first: a failure here points at the expected string or the layout, not at
    // the reading and writing tested next.
    EXPECT_EQ(ToHex(bytes), c.hex);
    auto table = ConfigSchema::NewTable(ConfigSchema::FindTableType(std::string("Config.") + c.table));
    ASSERT_TRUE(TableContract::MergeFrom(*table, bytes));
    EXPECT_EQ(Hex(*table), c.hex);
  }

  // protobufjs writes the lists unpacked (one tag per entry); they read as the packed form.
  const nlohmann::json captain = {
      {"records", {{{"id", 3}, {"move_speed", 5}, {"max_hp", {100, 200}}, {"team_interval", 1.5}, {"leader_skill", 27}}}},
      {"version", 2}};
  const std::string unpackedCaptain = JsEncode("Config.leaders", captain, true);
  // Tag 20 is field 4 as a single varint, where the packed form has tag 22 and a length: 100 and
  // 200 arrive as 20 64 20 C8 01 rather than 22 03 64 C8 01. Finding them proves that the input
  // really is unpacked.
  EXPECT_NE(ToHex(unpackedCaptain).find("20 64 20 C8 01"), std::string::npos);
  Config::leaders leaders;
  ASSERT_TRUE(TableContract::MergeFrom(leaders, unpackedCaptain));
  EXPECT_EQ(Hex(leaders), cases[0].hex);
  const nlohmann::json chick = {{"records", {{{"id", 1}, {"max_hp", {10, 20}}, {"max_cd", {0.5, 1}}, {"damage", {7}}}}}};
  const std::string unpackedChick = JsEncode("Config.roles", chick, true);
  // The same for floats: tag 25 stands before each 4-byte value of max_cd.
  EXPECT_NE(ToHex(unpackedChick).find("25 00 00 00 3F 25 00 00 80 3F"), std::string::npos);
  Config::roles roles;
  ASSERT_TRUE(TableContract::MergeFrom(roles, unpackedChick));
  EXPECT_EQ(Hex(roles), cases[1].hex);
  Config::tianfu talents;
  ASSERT_TRUE(TableContract::MergeFrom(
      talents, JsEncode("Config.tianfu", {{"records", {{{"id", 2}, {"add_value", {0, 1.5}}, {"max_lv", 1}}}}}, true)));
  EXPECT_EQ(Hex(talents), cases[2].hex);

  // protobufjs reads what we write.
  const auto decoded = JsDecode("Config.leaders", TableContract::Write(leaders));
  // 64-bit values come back as strings, because a JavaScript number holds whole numbers exactly
  // only up to 2^53; the int32 27 and the floats stay numbers.
  EXPECT_EQ(decoded["version"], "2");
  EXPECT_EQ(decoded["records"][0]["max_hp"], nlohmann::json({"100", "200"}));
  EXPECT_EQ(decoded["records"][0]["team_interval"], 1.5);
  EXPECT_EQ(decoded["records"][0]["leader_skill"], 27);
  const auto decodedChick = JsDecode("Config.roles", TableContract::Write(roles));
  EXPECT_EQ(decodedChick["records"][0]["max_cd"], nlohmann::json({0.5, 1}));
  EXPECT_EQ(decodedChick["records"][0]["damage"], nlohmann::json({"7"}));
}

// Captains 1 to 4, chicks 1 to 10 with qualities 1 to 5, buffs of every type, both special
// skills, 8 talents and a 20-node chart, consistent with each other and with the other
// shipped tables that name them.
class ShippedHeroTables : public testing::StoreTest {};

TEST_F(ShippedHeroTables, DecodeAsProtocDecodesThem) {
  Start();
  for (const char* name : {"roles", "roles_quality", "skin", "leaders", "player", "level_exp", "buffs", "teji",
                           "tianfu", "constellation"}) {
    SCOPED_TRACE(name);
    const auto table = CfgMgr::GetTableByName(std::string("Config.") + name);
    // The expected table is filled from protoc's text output, so this code's own reader of encoded
    // bytes has no part in it.
    auto fromProtoc = ConfigSchema::NewTable(table->GetDescriptor());
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
        testing::ProtocDecode(name, testing::Shipped(name)), fromProtoc.get()));
    EXPECT_TRUE(TableContract::Equals(*fromProtoc, *table));
    // Byte equality asks more than equal content: field order and list packing of the shipped
    // bytes must match what Write produces.
    EXPECT_EQ(TableContract::Write(*table), testing::Shipped(name));
    // Field 1 is the list of rows. An empty table would pass the comparisons above without showing
    // anything.
    EXPECT_GT(table->GetReflection()->FieldSize(*table, table->GetDescriptor()->FindFieldByNumber(1)), 0);
  }
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

// Tables name each other's rows by bare number or text key, which the encoding does not check.
// This test follows those references and holds list lengths against the way the rules index them,
// so that a sample row neither points nowhere nor is read past its end.
TEST_F(ShippedHeroTables, HoldConsistentSamples) {
  Start();
  const auto grades = CfgMgr::GetTable<Config::roles_quality>();
  const auto roles = CfgMgr::GetTable<Config::roles>();
  const auto skins = CfgMgr::GetTable<Config::skin>();
  const auto leaders = CfgMgr::GetTable<Config::leaders>();
  const auto player = CfgMgr::GetTable<Config::player>();
  const auto teamLevels = CfgMgr::GetTable<Config::level_exp>();
  const auto buffs = CfgMgr::GetTable<Config::buffs>();
  const auto skills = CfgMgr::GetTable<Config::teji>();
  const auto talents = CfgMgr::GetTable<Config::tianfu>();
  const auto chart = CfgMgr::GetTable<Config::constellation>();
  const auto english = CfgMgr::GetTable<Config::languages_English>();
  // Requires a text under the key; the key is printed on failure, as many calls come from loops.
  const auto text = [&](const std::string& key) {
    EXPECT_NE(CfgMgr::GetRecordByKey(english, key), nullptr) << key;
  };

  ASSERT_EQ(grades->records_size(), 5);
  int topLevel = 0;
  for (int q = 1; q <= 5; ++q) {
    const auto grade = CfgMgr::GetRecordByQuality(grades, q);
    ASSERT_NE(grade, nullptr);
    // Maximum levels must rise with quality. After the loop topLevel holds the maximum of quality
    // 5, which sizes the level lists of roles below.
    EXPECT_GT(grade->max_level(), topLevel);
    topLevel = grade->max_level();
    // Costs are indexed by the level being reached, so entry 0 is filler and the last entry is
    // max_level. At max_level the next index is past the end, which NextLevelCards answers with
    // -1.
    EXPECT_EQ(grade->need_card_size(), grade->max_level() + 1);
    EXPECT_EQ(grade->need_gold_size(), grade->need_card_size());
    EXPECT_EQ(RosterTables::NextLevelCards(*grade, grade->max_level()), -1);
    EXPECT_TRUE(RosterTables::ChickQualityColor(grades, q));
    EXPECT_TRUE(RosterTables::ChickNameColor(grades, q));
  }
  ASSERT_EQ(roles->records_size(), 10);
  for (int c = 1; c <= 10; ++c) {
    SCOPED_TRACE(c);
    const auto role = CfgMgr::GetRecordById(roles, c);
    ASSERT_NE(role, nullptr);
    // Lists by level use the level itself as index, hence one entry more than the top level; lists
    // by quality start at quality 1 and need exactly five.
    for (const auto* byLevel : {&role->max_hp(), &role->damage()}) EXPECT_EQ(byLevel->size(), topLevel + 1);
    for (const auto* byQuality : {&role->max_cd(), &role->attack_range(), &role->bullet_speed(), &role->bomb_range(),
                                  &role->spray_range(), &role->spray_dur(), &role->jump_dis(), &role->bullet_angle(),
                                  &role->bullet_interval()}) {
      EXPECT_EQ(byQuality->size(), 5);
    }
    // Checked apart from the loop because its elements are int32, while the lists there hold
    // floats.
    EXPECT_EQ(role->bullet_cnt_size(), 5);
    // One entry per copy count; CopiesIndex caps larger counts at the last entry.
    for (const auto* byCopies : {&role->attack_per_self(), &role->add_range(), &role->red_cd(), &role->dizzy_dur(),
                                 &role->burn_dur(), &role->slow_per(), &role->slow_dur(), &role->damage_dur(),
                                 &role->attack_per(), &role->bullet_dur()}) {
      EXPECT_EQ(byCopies->size(), RosterTables::kMaxCopies);
    }
    for (const auto* byCopies : {&role->con_cnt(), &role->bre_cnt(), &role->add_crit(), &role->burn_per(),
                                 &role->jump_times()}) {
      EXPECT_EQ(byCopies->size(), RosterTables::kMaxCopies);
    }
    for (int q = 1; q <= 5; ++q) {
      // The interval is max_cd less red_cd. Four copies read the last red_cd entry, and even then
      // something must remain.
      EXPECT_GT(RosterTables::AttackInterval(*role, Chick{1, q, 4, false}), 0.0f);
    }
    text("chicken_name" + std::to_string(c) + "_1");
    text(role->desc());
    text(role->special());
    int qualityUpSkins = 0;
    // The comparison is a bool and adds 1 for a match; a chick must have exactly one skin with
    // index 1.
    for (const auto& skin : skins->records()) qualityUpSkins += skin.chicken_id() == c && skin.skin_index() == 1;
    EXPECT_EQ(qualityUpSkins, 1);
  }
  bool drops = false;
  // Goes on after drops is set, because the chicken_id of the remaining skins has to be checked
  // too.
  for (const auto& skin : skins->records()) {
    EXPECT_NE(CfgMgr::GetRecordById(roles, skin.chicken_id()), nullptr);
    drops = drops || skin.from() == 1;
  }
  EXPECT_TRUE(drops);

  ASSERT_EQ(leaders->records_size(), 4);
  std::set<int> skillsUsed;
  for (int i = 1; i <= 4; ++i) {
    const auto captain = CfgMgr::GetRecordById(leaders, i);
    ASSERT_NE(captain, nullptr);
    // A captain's level indexes this list: with N player rows, entries 0 to N are needed.
    EXPECT_EQ(captain->max_hp_size(), player->records_size() + 1);  // never above the player level
    EXPECT_EQ(captain->levelup_gold_size(), captain->max_hp_size());
    EXPECT_NE(CfgMgr::GetRecordById(buffs, captain->leader_skill()), nullptr);
    skillsUsed.insert(captain->leader_skill());
    text(captain->name());
  }
  EXPECT_TRUE(skillsUsed.contains(BuffTables::kAttackSkill) && skillsUsed.contains(BuffTables::kHpSkill) &&
              skillsUsed.contains(BuffTables::kActiveSkill));
  EXPECT_GE(CfgMgr::GetRecordById(buffs, BuffTables::kActiveSkill)->args_size(), 3);

  // Row i must hold id i + 1 without gaps, so that position and level agree.
  for (int i = 0; i < player->records_size(); ++i) EXPECT_EQ(player->records(i).id(), i + 1);
  const auto lua = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
  // The largest entry of the lua list sets the range: if it were 12, rows 1 to 12 of level_exp
  // would have to exist.
  for (int level = 1; level <= *std::max_element(lua->meizhangzuidadengji().begin(), lua->meizhangzuidadengji().end());
       ++level) {
    EXPECT_NE(CfgMgr::GetRecordById(teamLevels, level), nullptr) << level;
  }

  // Every buff type, with the arguments its type reads; the numbered rows; the pairs.
  std::set<int> types;
  for (const auto& buff : buffs->records()) {
    SCOPED_TRACE(buff.id());
    types.insert(buff.type());
    const int t = buff.type();
    // The least number of arguments by type: 2 for 8 and 18, 3 for 12 to 16, none for 0, 10 and
    // 11, otherwise 1. A type 5 buff falls through to 1. More arguments than that are allowed.
    const int reads = t == 8 || t == 18 ? 2 : t >= 12 && t <= 16 ? 3 : t == 0 || t == 10 || t == 11 ? 0 : 1;
    EXPECT_GE(buff.args_size(), reads);
    // Here quality is the id of another buff, not a grade; 0 or less means no link to follow.
    if (buff.quality() > 0) {
      EXPECT_NE(CfgMgr::GetRecordById(buffs, buff.quality()), nullptr);
    }
    text(buff.name());
    text(buff.buff_des());
  }
  for (int t = 0; t <= 18; ++t) EXPECT_TRUE(types.contains(t)) << t;
  // These ids are fixed points: in the rule tests below, row 2 raises shot damage and row 4
  // captain hit points, told apart by id.
  for (int id : {2, 4, 27, 1003, 1004}) EXPECT_NE(CfgMgr::GetRecordById(buffs, id), nullptr) << id;
  EXPECT_FALSE(BuffTables::QuestionPairs(buffs, {}, 1).empty());
  // The buffs that the other shipped tables name.
  for (const auto& stage : CfgMgr::GetTable<Config::scenes>()->records()) {
    for (const auto* slot : {&stage.shangren1(), &stage.shangren2(), &stage.shangren3(), &stage.shangren4(),
                             &stage.shangren5(), &stage.shangren6()}) {
      // A slot with 3 in entry 1 lists buff ids from entry 2 on: for [0, 3, 27, 1003], rows 27 and
      // 1003 are looked up. Other slots are passed over, and the size test comes first because
      // Get(1) must lie within the list.
      if (slot->size() >= 3 && slot->Get(1) == 3) {
        for (int i = 2; i < slot->size(); ++i) EXPECT_NE(CfgMgr::GetRecordById(buffs, slot->Get(i)), nullptr);
      }
    }
    EXPECT_NE(CfgMgr::GetRecordById(buffs, stage.tianshi_guding()), nullptr);
    for (int id : stage.tianshi()) EXPECT_NE(CfgMgr::GetRecordById(buffs, id), nullptr);
    for (int id : stage.tianshi2()) EXPECT_NE(CfgMgr::GetRecordById(buffs, id), nullptr);
  }
  for (const auto& offer : CfgMgr::GetTable<Config::subscription>()->records()) {
    EXPECT_NE(CfgMgr::GetRecordById(buffs, offer.buff_id()), nullptr);
  }
  for (const auto& item : CfgMgr::GetTable<Config::item>()->records()) {
    // table_id is an id in whichever table table_name gives, so items of other tables are skipped.
    if (item.table_name() == "buffs") {
      EXPECT_NE(CfgMgr::GetRecordById(buffs, item.table_id()), nullptr);
    }
  }

  const auto blessing = CfgMgr::GetRecordById(skills, 1);
  const auto curse = CfgMgr::GetRecordById(skills, 2);
  ASSERT_TRUE(blessing && curse);
  EXPECT_GE(blessing->add_value_size(), 3);
  EXPECT_GE(curse->add_value_size(), 1);
  EXPECT_GE(curse->art_value_size(), 1);
  for (const auto& skill : skills->records()) {
    text(skill.name());
    text(skill.ui_des());
  }
  // Text keys count from 1 while the values count from 0: three values need keys ending in 1, 2
  // and 3.
  for (int i = 1; i <= blessing->add_value_size(); ++i) text("special_skill_add_des" + std::to_string(i));

  ASSERT_EQ(talents->records_size(), 8);
  for (int i = 0; i < 8; ++i) {
    const auto& talent = talents->records(i);
    EXPECT_EQ(talent.id(), i + 1);
    // One value per level from 0 to max_lv, so a max_lv of 1 needs two.
    EXPECT_EQ(talent.add_value_size(), talent.max_lv() + 1);
    text(talent.ui_des());
    text(talent.ui_des_tag());
  }
  ASSERT_EQ(chart->records_size(), 20);
  EXPECT_GT(chart->records(0).need_gold(), 0);
  for (int i = 0; i < 20; ++i) {
    const auto& node = chart->records(i);
    EXPECT_EQ(node.id(), i + 1);
    const auto talent = CfgMgr::GetRecordById(talents, node.talent_id());
    ASSERT_NE(talent, nullptr);
    // With max_lv + 1 values per talent this allows an lv up to max_lv; a higher one would index
    // past the list.
    EXPECT_LT(node.lv(), talent->add_value_size());
    text("constellation" + std::to_string(node.constellation_id()));
  }
  EXPECT_EQ(log->Count(LogType::Error), 0u);
}

// Starts the store for each rule test. The rows come mostly from text in the tests, so that the
// numbers can be followed on the spot and do not depend on shipped samples.
class RosterRules : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Start();
  }
};

TEST(RosterTables, IndexRules) {
  // Chick levels below 1 count as 1, whereas a captain's 0 is kept and an absent captain level
  // becomes 1.
  EXPECT_EQ(RosterTables::ChickLevel(0), 1);
  EXPECT_EQ(RosterTables::ChickLevel(-3), 1);
  EXPECT_EQ(RosterTables::ChickLevel(7), 7);
  EXPECT_EQ(RosterTables::CaptainLevel(std::nullopt), 1);
  EXPECT_EQ(RosterTables::CaptainLevel(0), 0);
  EXPECT_EQ(RosterTables::QualityIndex(1), 0);
  EXPECT_EQ(RosterTables::QualityIndex(5), 4);
  // A locked chick reads entry 0 whether it has 1, 4 or 6 copies; otherwise the index is copies -
  // 1, capped at 3. With 0 copies the result is -1, which is no valid index.
  const struct {
    int copies;
    bool locked;
    std::int64_t index;
  } copies[] = {{1, false, 0}, {4, false, 3}, {6, false, 3}, {1, true, 0}, {4, true, 0}, {6, true, 0}, {0, false, -1}};
  for (const auto& c : copies) {
    EXPECT_EQ(RosterTables::CopiesIndex(c.copies, c.locked), c.index) << c.copies << " " << c.locked;
  }
}

TEST_F(RosterRules, ShotDamage) {
  const auto role = Text<Config::roles::Record>(
      "id: 8 damage: [0, 100, 200] max_cd: [0.5, 0.8] attack_per_self: [0, 5, 10, 15]");
  const auto skill2 = Text<Config::buffs::Record>("id: 2 args: [10]");
  const auto skill4 = Text<Config::buffs::Record>("id: 4 args: [10]");
  const auto blessing = Text<Config::teji::Record>("id: 1 add_value: [30, 20, 15]");
  const auto skin = Text<Config::skin::Record>("id: 3 add_act: 2.5");
  // In the order of the sum below: 10 flat, scaled by max_cd 0.5 to 5; 20 percent; the skill's 10
  // percent; 5 percent; then 15 percent for four copies, the blessing's 30 and the skin's 2.5. The
  // percentages are of the base 100, and the sum 187.5 is cut to 187.
  RosterTables::ShotBonuses all{10, 20, &skill2, 5, &blessing, &skin};
  const Chick chick{1, 1, 4, false};
  EXPECT_EQ(RosterTables::ShotDamage(role, chick, all), 187);  // 100 + 5 + 20 + 10 + 5 + 15 + 30 + 2.5
  auto noBlessing = all;
  noBlessing.blessing = nullptr;
  EXPECT_EQ(RosterTables::ShotDamage(role, chick, noBlessing), 157);
  auto noSkin = all;
  // Id 0 finds no skin, and the null takes out the 2.5: 187.5 becomes 185.
  noSkin.skin = RosterTables::WornSkin(CfgMgr::GetTable<Config::skin>(), 0).get();
  EXPECT_EQ(noSkin.skin, nullptr);
  EXPECT_EQ(RosterTables::ShotDamage(role, chick, noSkin), 185);
  auto otherSkill = all;
  otherSkill.captainSkill = &skill4;  // row 4 acts on the captain's hit points only
  EXPECT_EQ(RosterTables::ShotDamage(role, chick, otherSkill), 177);
  EXPECT_EQ(RosterTables::ShotDamage(role, Chick{0, 1, 4, false}, all), 187);  // level 0 reads level 1
  // Nine copies would read entry 3 and give 230, but the lock holds the chick at entry 0, which
  // adds nothing to 200.
  EXPECT_EQ(RosterTables::ShotDamage(role, Chick{2, 2, 9, true}, RosterTables::ShotBonuses{}), 200);
  // Whole-number terms divide before they add: 7 × 10 / 100 is 0.
  const auto small = Text<Config::roles::Record>("id: 1 damage: [0, 7] max_cd: [1] attack_per_self: [0]");
  // The two 10 percent terms in whole numbers vanish, while the fourth member keeps its fraction:
  // 7.7 is cut to 7. Fractions throughout would give 9.1 and so 9.
  EXPECT_EQ(RosterTables::ShotDamage(small, Chick{}, RosterTables::ShotBonuses{0, 10, &skill2, 10, nullptr, nullptr}),
            7);  // 7 + 0 + 0 + 0.7
  EXPECT_EQ(log->Count(LogType::Error), 0u);

  // Short lists: no base, no damage; a missing term counts 0. One line each.
  EXPECT_EQ(RosterTables::ShotDamage(role, Chick{3, 1, 1, false}, all), 0);
  EXPECT_EQ(Lines(LogType::Error, "roles 8: damage has no entry 3 (3 entries)"), 1u);
  // Quality 3 reads index 2 of max_cd, which is missing, so the flat bonus is lost; one copy reads
  // entry 0 and adds nothing. The index is not forced into the list here, unlike in
  // AttackInterval.
  EXPECT_EQ(RosterTables::ShotDamage(role, Chick{1, 3, 1, false}, noBlessing), 137);  // 100 + 20 + 10 + 5 + 2.5
  EXPECT_EQ(Lines(LogType::Error, "roles 8: max_cd has no entry 2 (2 entries)"), 1u);
  const auto bare = Text<Config::buffs::Record>("id: 2");
  const auto shortBlessing = Text<Config::teji::Record>("id: 1");
  // What is left is the base 100 and 15 for the copies. The two rows exist but their lists are
  // empty, which is logged, while a null row is passed over silently.
  EXPECT_EQ(RosterTables::ShotDamage(role, chick, RosterTables::ShotBonuses{0, 0, &bare, 0, &shortBlessing, nullptr}),
            115);
  EXPECT_EQ(Lines(LogType::Error, "buffs 2: args has no entry 0 (0 entries)"), 1u);
  EXPECT_EQ(Lines(LogType::Error, "teji 1: add_value has no entry 0 (0 entries)"), 1u);
  EXPECT_EQ(log->Count(LogType::Error), 4u);
}

TEST_F(RosterRules, CaptainMaxHp) {
  const auto captain = Text<Config::leaders::Record>("id: 1 max_hp: [0, 1000, 1200]");
  const auto skill4 = Text<Config::buffs::Record>("id: 4 args: [20]");
  const auto skill2 = Text<Config::buffs::Record>("id: 2 args: [20]");
  // Both percentages are of the base alone and the 50 is added unscaled: 1000 + 50 + 100 + 200.
  // Applied to 1050 they would give 1365.
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, 1, 50, 10, &skill4), 1350);
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, std::nullopt, 50, 10, &skill4), 1350);  // no roster entry
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, 2, 50, 10, &skill4), 1610);
  // Row 2 is the damage skill and adds nothing here; the fraction of 50.9 is cut.
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, 1, 50.9, 0, &skill2), 1050);
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, 1, 0, 0, nullptr), 1000);
  EXPECT_EQ(RosterTables::CaptainBaseMaxHp(captain, std::nullopt, 50.5), 1050);
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // Without a base the result is 0, not the flat 50 on its own.
  EXPECT_EQ(RosterTables::CaptainMaxHp(captain, 3, 50, 10, &skill4), 0);
  EXPECT_EQ(RosterTables::CaptainBaseMaxHp(captain, 3, 50), 0);
  EXPECT_EQ(Lines(LogType::Error, "leaders 1: max_hp has no entry 3 (3 entries)"), 2u);
}

TEST_F(RosterRules, AttackIntervalIsForcedIntoItsLists) {
  const auto role = Text<Config::roles::Record>("id: 2 max_cd: [1, 0.9] red_cd: [0, 0.1, 0.2, 0.3]");
  // Entry 1 of max_cd less entry 3 of red_cd: 0.9 - 0.3.
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(role, Chick{1, 2, 4, false}), 0.6f);
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(role, Chick{1, 2, 6, false}), 0.6f);
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(role, Chick{1, 2, 4, true}), 0.9f);
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // Index 2 is forced down to 1, giving 0.9 less the 0 of a single copy.
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(role, Chick{1, 3, 1, false}), 0.9f);
  EXPECT_EQ(Lines(LogType::Error, "<Role>.range [0-1] v 2"), 1u);
  // Index -1 is forced up to 0, giving 1 less 0.1 for two copies: the same 0.9 by another route.
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(role, Chick{1, 0, 2, false}), 0.9f);
  EXPECT_EQ(Lines(LogType::Error, "<Role>.range [0-1] v -1"), 1u);
  // An empty list has no range to force an index into, so red_cd counts as 0 and the missing entry
  // is logged instead.
  EXPECT_FLOAT_EQ(RosterTables::AttackInterval(Text<Config::roles::Record>("id: 2 max_cd: [1]"), Chick{}), 1.0f);
  EXPECT_EQ(Lines(LogType::Error, "roles 2: red_cd has no entry 0 (0 entries)"), 1u);
  EXPECT_EQ(log->Count(LogType::Error), 3u);
}

TEST_F(RosterRules, LevelUpCostsExperienceAndTalentPrices) {
  const auto grade = Text<Config::roles_quality::Record>("quality: 2 need_card: [0, 10, 5, 10] need_gold: [0, 0, 100, 200]");
  // The level reached picks the entry: going from 1 to 2 costs need_card[2] = 5 and need_gold[2] =
  // 100. From level 3 on there is no entry, and -1 without an error line marks the top.
  const std::pair<int, std::pair<int, int>> steps[] = {{0, {10, 0}}, {1, {5, 100}}, {2, {10, 200}}, {3, {-1, -1}}, {9, {-1, -1}}};
  for (const auto& [level, cost] : steps) {
    EXPECT_EQ(RosterTables::NextLevelCards(grade, level), cost.first) << level;
    EXPECT_EQ(RosterTables::NextLevelGold(grade, level), cost.second) << level;
  }
  EXPECT_EQ(RosterTables::NextLevelCards(Text<Config::roles_quality::Record>("quality: 1"), 0), -1);
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // need_card decides where the top is. It has an entry 2, so level 1 can still rise, and the
  // short need_gold is an error, unlike the silent -1 at the top.
  const auto shortGold = Text<Config::roles_quality::Record>("quality: 3 need_card: [0, 10, 5] need_gold: [0]");
  EXPECT_EQ(RosterTables::NextLevelCards(shortGold, 1), 5);
  EXPECT_EQ(RosterTables::NextLevelGold(shortGold, 1), -1);
  EXPECT_EQ(Lines(LogType::Error, "roles_quality 3: need_gold has no entry 2 (1 entries)"), 1u);
  // A negative level gives -1 with an error line, though entry 0 exists.
  EXPECT_EQ(RosterTables::NextLevelCards(grade, -1), -1);
  EXPECT_EQ(log->Count(LogType::Error), 2u);

  log->lines.clear();
  const auto levels = Text<Config::player>(
      "records { id: 1 need_exp: 100 talent_gold: 10 } records { id: 2 need_exp: 200 talent_gold: 20 }"
      "records { id: 3 need_exp: 300 talent_gold: 30 }");
  using Progress = RosterTables::ExpProgress;
  EXPECT_EQ(RosterTables::PlayerExpProgress(levels, 0, 40), (Progress{40, 100}));
  // Total experience less the rows already passed: 150 - 100 leaves 50 of the 200 that row 2 asks.
  // At level 3 all 600 are passed, and the remaining 100 is set against the last row's 300.
  EXPECT_EQ(RosterTables::PlayerExpProgress(levels, 1, 150), (Progress{50, 200}));
  EXPECT_DOUBLE_EQ(RosterTables::PlayerExpProgress(levels, 1, 150).Fraction(), 0.25);
  EXPECT_EQ(RosterTables::PlayerExpProgress(levels, 2, 450), (Progress{150, 300}));
  EXPECT_EQ(RosterTables::PlayerExpProgress(levels, 3, 700), (Progress{100, 300}));  // the top level: the last row
  EXPECT_EQ(Progress{}.Fraction(), 0.0);
  // The number bought picks the row, counted from 0, and stays at the last one: 2, 3 and 500 all
  // cost 30.
  const std::pair<std::int64_t, int> prices[] = {{0, 10}, {1, 20}, {2, 30}, {3, 30}, {500, 30}};
  for (const auto& [bought, gold] : prices) EXPECT_EQ(RosterTables::TalentLevelUpGold(levels, bought), gold) << bought;
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  // Past the top level the last row answers as before, but with an error line, which the top level
  // itself does not log.
  EXPECT_EQ(RosterTables::PlayerExpProgress(levels, 5, 700), (Progress{100, 300}));
  EXPECT_EQ(RosterTables::PlayerExpProgress(Config::player(), 1, 700), Progress{});
  EXPECT_EQ(RosterTables::TalentLevelUpGold(Config::player(), 0), 0);
  EXPECT_EQ(log->Count(LogType::Error), 3u);
}

TEST_F(RosterRules, QualityColours) {
  const std::pair<const char*, std::optional<Color>> texts[] = {
      {"150;227;68", Color(150, 227, 68)}, {"0;0;255", Color(0, 0, 255)}, {"1;2", std::nullopt},
      {"1;2;3;4", std::nullopt}, {"256;0;0", std::nullopt}, {"-1;0;0", std::nullopt}, {" 1;2;3", std::nullopt},
      {"a;b;c", std::nullopt}, {"1;;3", std::nullopt}, {"", std::nullopt}};
  // A colour is exactly three whole numbers from 0 to 255 between semicolons: a missing, extra or
  // empty part, a leading space, letters or a number out of range give none.
  for (const auto& [text, colour] : texts) EXPECT_EQ(RosterTables::ParseColor(text), colour) << text;

  const auto grades = Shared<Config::roles_quality>(
      "records { quality: 1 quality_color: \"1;1;1\" quality_name_color: \"9;9;9\" }"
      "records { quality: 2 quality_color: \"2;2;2\" } records { quality: 3 quality_color: \"3;3;3\" }"
      "records { quality: 4 quality_color: \"4;4;4\" } records { quality: 5 quality_color: \"bad\" }");
  // From 3 to 5 equipment reads the chick row one below its quality, while 2 and the values from 6
  // up have fixed colours. Row 5 with its unreadable text is thus not reached, and the log stays
  // empty.
  const std::pair<int, Color> equipment[] = {{1, {1, 1, 1}},   {2, {150, 227, 68}}, {3, {2, 2, 2}},    {4, {3, 3, 3}},
                                             {5, {4, 4, 4}},   {6, {255, 61, 61}},  {99, {255, 61, 61}}};
  for (const auto& [q, colour] : equipment) EXPECT_EQ(RosterTables::EquipmentQualityColor(grades, q), colour) << q;
  EXPECT_EQ(RosterTables::ChickNameColor(grades, 1), Color(9, 9, 9));
  // Chicks read the row of their own quality: 4 gives row 4, where equipment of quality 4 gives
  // row 3.
  EXPECT_EQ(RosterTables::ChickQualityColor(grades, 4), Color(4, 4, 4));
  EXPECT_EQ(log->Count(LogType::Error), 0u);
  EXPECT_EQ(RosterTables::EquipmentQualityColor(grades, 0), std::nullopt);
  EXPECT_EQ(RosterTables::ChickQualityColor(grades, 5), std::nullopt);
  EXPECT_EQ(Lines(LogType::Error, "roles_quality 5: quality_color \"bad\" is not \"red;green;blue\""), 1u);
  EXPECT_EQ(RosterTables::ChickQualityColor(grades, 6), std::nullopt);
  EXPECT_EQ(Lines(LogType::Error, "GetRecordById 6 = null"), 1u);
  // Equipment quality 0, the unreadable colour and the missing row account for the three.
  EXPECT_EQ(log->Count(LogType::Error), 3u);
}

}  // namespace
}  // namespace XGame
