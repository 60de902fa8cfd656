// The user data model filled from player records over the real table store (level_config,
// tianfu and constellation encoded by protoc) and the real preference file.
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <limits>
#include <string>

#include "engine/core/Numbers.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/tests/DataTestSupport.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using engine::LogType;
using std::chrono::seconds;

// Normal chapters 1 to 3, hard chapters 20000 and 20001, each with its own last level.
constexpr const char* kChapters =
    "records { chapter: 1 max_level: 5 } records { chapter: 2 max_level: 6 } "
    "records { chapter: 3 max_level: 7 show_ad: 1 } records { chapter: 20000 max_level: 8 } "
    "records { chapter: 20001 max_level: 9 }";
// Talent 1: values 0, 10, 20, 30; talent 2: 0, 1.5, 3.
constexpr const char* kTalents = "records { id: 1 add_value: [0, 10, 20, 30] } records { id: 2 add_value: [0, 1.5, 3] }";
// A node's lv picks the entry of its talent's add_value, counted from 0: node 1 gives talent 1 the
// value 10, node 2 gives talent 2 the value 3, and node 3 gives talent 1 the value 30.
constexpr const char* kChart =
    "records { id: 1 talent_id: 1 lv: 1 } records { id: 2 talent_id: 2 lv: 2 } records { id: 3 talent_id: 1 lv: 3 }";

// Fields left out of the text keep their protobuf defaults, 0 or empty. Text that does not parse
// throws with the text itself, so a mistyped record ends the test instead of passing on half
// filled.
Msg::Player Record(const std::string& text) {
  Msg::Player record;
  if (!google::protobuf::TextFormat::ParseFromString(text, &record)) throw std::invalid_argument(text);
  return record;
}

class UserDataModelTest : public testing::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Tables(kChapters);
  }
  // Builds the store again with `chapters` as level_config.
  void Tables(const std::string& chapters, const std::string& talents = kTalents, const std::string& chart = kChart) {
    // The old store goes first, then the three tables are written, then the store starts; a test
    // may call this again in the middle to change the tables under the same model.
    CfgMgr::ResetForTesting();
    Table<Config::level_config>(chapters);
    Table<Config::tianfu>(talents);
    Table<Config::constellation>(chart);
    StartStore();
  }
  // Copies the protected values into a plain ordered map, so a test can compare the whole set at
  // once and an entry too many fails as well as one missing.
  std::map<int, double> TalentValues() const {
    std::map<int, double> values;
    for (const auto& [id, value] : GameData::AllTalentValues()) values[id] = value;
    return values;
  }

  // New for each test but kept across the Parse calls within one, which is what lets a test see
  // which fields a later record replaces and which keep their value.
  UserDataModel model;
};

TEST_F(UserDataModelTest, ChaptersAreBroughtIntoTheTablesRange) {
  // The same chapters with a chapter 0 in front, which turns index 0 from a value to be raised to
  // 1 into a valid chapter.
  const std::string withGuide = std::string("records { chapter: 0 max_level: 4 } ") + kChapters;
  struct Case {
    std::string table;
    const char* record;
    int index;
    // True when the record's chapter lies past the last one of its range. The chapter is then the
    // last one and the progress its max_level, whatever level the record gave: chapter 5 level 2
    // becomes chapter 3 level 7.
    bool beyond;
    // Within a known chapter the level is held between 1 and that chapter's max_level: for chapter
    // 2, level 0 gives 1 and 99 gives 6.
    int progress;
    // A record without hard fields starts at chapter 20000 with progress 1.
    int hardIndex;
    bool hardBeyond;
    int hardProgress;
  };
  const Case cases[] = {
      {kChapters, "ChapterIndex: 5 ChapterLevel: 2", 3, true, 7, 20000, false, 1},
      {kChapters, "ChapterIndex: 2 ChapterLevel: 0", 2, false, 1, 20000, false, 1},
      {kChapters, "ChapterIndex: 2 ChapterLevel: 99", 2, false, 6, 20000, false, 1},
      {kChapters, "ChapterIndex: 1 HardChapterIndex: 20005 HardChapterLevel: 2", 1, false, 1, 20001, true, 9},
      {kChapters, "ChapterIndex: 3 ChapterLevel: 4 HardChapterIndex: 20001 HardChapterLevel: 3", 3, false, 4, 20001,
       false, 3},
      // Chapter 0 is the guide chapter only when the table has it.
      {kChapters, "ChapterIndex: 0 ChapterLevel: 3", 1, false, 3, 20000, false, 1},
      {withGuide, "ChapterIndex: 0 ChapterLevel: 3", 0, false, 3, 20000, false, 1},
      {withGuide, "ChapterIndex: 0 ChapterLevel: 9", 0, false, 4, 20000, false, 1},
      {withGuide, "ChapterIndex: 4 ChapterLevel: 1", 3, true, 7, 20000, false, 1},
      // Without hard chapters the last hard chapter is the last normal one.
      {"records { chapter: 1 max_level: 5 } records { chapter: 2 max_level: 6 }",
       "ChapterIndex: 1 HardChapterIndex: 20003 HardChapterLevel: 1", 1, false, 1, 2, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Parse reads level_config from the store, so the row's tables have to be in place before it
    // runs.
    Tables(c.table);
    model.Parse(Record(c.record));
    EXPECT_EQ(model.curLevelIndex, c.index);
    EXPECT_EQ(model.hasMaxLv, c.beyond);
    EXPECT_EQ(model.curLevelProgress, c.progress);
    EXPECT_EQ(model.curHardLevelIndex, c.hardIndex);
    EXPECT_EQ(model.hasHardMaxLv, c.hardBeyond);
    EXPECT_EQ(model.curHardLevelProgress, c.hardProgress);
  }
  // Bringing a chapter or level into range is silent; only a chapter without a row, as below, is
  // worth a line.
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);

  // Without any row a chapter has progress 1, with a warning each.
  Tables("");
  // With no rows the normal chapter falls back to 1 and the hard one to 20000. Both levels of 3
  // are given up for 1, since there is no max_level to hold them against.
  model.Parse(Record("ChapterIndex: 2 ChapterLevel: 3 HardChapterLevel: 3"));
  EXPECT_EQ(model.curLevelIndex, 1);
  EXPECT_TRUE(model.hasMaxLv);
  EXPECT_EQ(model.curLevelProgress, 1);
  EXPECT_EQ(model.curHardLevelIndex, 20000);
  EXPECT_EQ(model.curHardLevelProgress, 1);
  EXPECT_EQ(log.CountContaining("UserDataModel: level_config has no chapter 1; its progress is 1"), 1u);
  EXPECT_EQ(log.CountContaining("UserDataModel: level_config has no chapter 20000; its progress is 1"), 1u);
  EXPECT_EQ(log.Count(LogType::Warning), 2u);
}

TEST_F(UserDataModelTest, FieldsOfTheRecord) {
  // Both fields are filled beforehand to tell them apart: the parse empties the chick list and
  // leaves the ad card alone.
  model.chickenIds = {3, 4};
  model.adCard = 2;
  model.Parse(Record(
      "ID: 700123 Name: \"Mira\" Gem: 40 Gold: 5000000000 Power: 25 Energy: 77 Exp: 910 Lv: 6 "
      "ChapterIndex: 2 ChapterLevel: 3 CurLeader: 0 NewSignIndex: 2 NewSignRefreshTime: 60 "
      "NextHomeGiftTime: -9223372036 OrdinaryChickBoxKey: 1 SeniorChickBoxKey: 2 OrdinaryResBoxKey: 3 "
      "SeniorResBoxKey: 4 SkinBoxKey: 5 NextFreeSkinBoxTime: -30 FinishedGuideStep: 7 "
      "qualityUpRewardState: [1, 0, 1] fbMail: \"mira@example.com\" accountId: \"other\" "
      "EquipmentToken1: 11 EquipmentToken2: 12 EquipmentToken3: 13 EquipmentToken4: 14 "
      "CurEquipment: \"11,0,35,0\" UnlockedFight: \"3,5\" HasReceiveBpReward: true"));
  EXPECT_EQ(model.playerId, 700123);
  EXPECT_EQ(model.playerName, "Mira");
  // The amount does not fit in 32 bits, so a narrowing anywhere on the way from record to field
  // would show here.
  EXPECT_EQ(model.gold, 5000000000);
  EXPECT_EQ(model.energy, 25);  // the record's Power
  EXPECT_EQ(model.power, 77);   // the record's Energy
  EXPECT_EQ(model.accountId, "mira@example.com");  // from fbMail
  // A CurLeader of 0 becomes captain 1; a real one, such as the 4 in the second record, is taken
  // as it is.
  EXPECT_EQ(model.curCaptainId, 1);
  // The finished step 7 of the record does not show here: after the parse the index is 100.
  EXPECT_EQ(model.guideIndex, 100);
  EXPECT_TRUE(model.chickenIds.empty());
  EXPECT_EQ(model.adCard, 2);  // not the parse's
  EXPECT_EQ(model.skinPackKey, 5);
  EXPECT_TRUE(model.hasReceiveBpReward);
  // The record counts these times in seconds from now, and below zero they lie in the past. With
  // the clock still, the exact moment can be compared.
  EXPECT_EQ(model.nextNewSignTime, ServerTime::Now() + seconds(60));
  EXPECT_EQ(model.nextFreeSkinPackTime, ServerTime::Now() - seconds(30));
  // This far below zero the number stands for no moment at all, unlike the -30 above, which gives
  // a moment just past.
  EXPECT_FALSE(model.nextGiftTime.has_value());  // never set
  EXPECT_EQ(model.qualityUpRewardStates, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(model.equipmentToken, (std::vector<int>{11, 12, 13, 14}));
  // The text is split at its commas and the position is the slot, so the zeros for empty slots
  // must stay.
  EXPECT_EQ(model.curEquipment, (std::vector<std::int64_t>{11, 0, 35, 0}));
  EXPECT_EQ(model.hasUnlockSys, (std::vector<int>{3, 5}));

  // A second record rebuilds the lists; review mode opens systems 1 to 4.
  GameData::IsIosAudit() = true;
  model.Parse(Record("CurLeader: 4 EquipmentToken3: 2 UnlockedFight: \"7\""));
  EXPECT_EQ(model.curCaptainId, 4);
  // The four tokens are set anew by each record: the 11, 12 and 14 of the first are gone because
  // the second does not name them.
  EXPECT_EQ(model.equipmentToken, (std::vector<int>{0, 0, 2, 0}));
  // The record's own system 7 is not in the list, so review mode replaces the record's list rather
  // than adding to it.
  EXPECT_EQ(model.hasUnlockSys, (std::vector<int>{1, 2, 3, 4}));
  // A record without CurEquipment still gives four slots, all empty, and no warning.
  EXPECT_EQ(model.curEquipment, (std::vector<std::int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
}

// The record's totals pass the check every total passes: one below 0 (or a count of it) is
// not taken and the field keeps what it held; one at its type's top is.
TEST_F(UserDataModelTest, ATotalOrCountBelowZeroInTheRecordKeepsWhatTheFieldHeld) {
  model.Parse(Record("Gold: 300 Gem: 40 Power: 20 Energy: 7 Exp: 10 Lv: 2 OrdinaryChickBoxKey: 1 SkinBoxKey: 2 "
                     "EquipmentToken1: 3 LvUpNum: 1 ReceivedAchProcess: 4 HomeGiftProcess: 1 NewSignIndex: 2"));
  // Cleared so that the counts further down cover the second record alone.
  log.lines.clear();
  // Thirteen fields are below zero, some at the lowest value of their type; EquipmentToken2 is the
  // one good value among them.
  model.Parse(Record("Gold: -9223372036854775808 Gem: -1 Power: -2147483648 Energy: -7 Exp: -1 Lv: -3 "
                     "OrdinaryChickBoxKey: -1 SkinBoxKey: -2147483648 EquipmentToken1: -4 EquipmentToken2: 5 "
                     "LvUpNum: -1 ReceivedAchProcess: -2147483648 HomeGiftProcess: -1 NewSignIndex: -5"));
  EXPECT_EQ(model.gold, 300);
  EXPECT_EQ(model.gem, 40);
  // The 20 came in as the record's Power, and the 7 in the next check as its Energy, so the
  // crossed names hold for kept values too.
  EXPECT_EQ(model.energy, 20);
  EXPECT_EQ(model.power, 7);
  EXPECT_EQ(model.playerExp, 10);
  EXPECT_EQ(model.playerLv, 2);
  EXPECT_EQ(model.chickenPackKey, 1);
  EXPECT_EQ(model.skinPackKey, 2);
  // Three cases in one list: the first slot keeps its 3 because -4 is refused, the second takes
  // the new 5, and the last two are 0 because no record named them.
  EXPECT_EQ(model.equipmentToken, (std::vector<int>{3, 5, 0, 0}));
  EXPECT_EQ(model.lvUpNum, 1);
  EXPECT_EQ(model.curRewardLvIndex, 4);
  EXPECT_EQ(model.curGiftIndex, 1);
  EXPECT_EQ(model.newSignIndex, 2);
  EXPECT_EQ(log.CountContaining("UserDataModel: the record's Gold came as -9223372036854775808, outside 0 to "
                                "9223372036854775807; it is not applied"),
            1u);
  EXPECT_EQ(log.CountContaining("; it is not applied"), 13u);

  // The upper bound belongs to the range, so the largest value of each type is stored unchanged.
  model.Parse(Record("Gold: 9223372036854775807 Power: 2147483647 SkinBoxKey: 2147483647"));
  EXPECT_EQ(model.gold, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(model.energy, std::numeric_limits<int>::max());
  EXPECT_EQ(model.skinPackKey, std::numeric_limits<int>::max());
}

TEST_F(UserDataModelTest, ListsThatDoNotParseAreTakenPartByPart) {
  struct Case {
    const char* equipment;
    // An entry that cannot be read leaves 0 in its own slot, so the pieces after it keep their
    // places. Missing slots are 0 and a fifth entry is dropped.
    std::vector<std::int64_t> slots;
    const char* unlocked;
    // Position means nothing in this list, so an unreadable entry is left out instead of becoming
    // a 0.
    std::vector<int> systems;
    // Both lists are counted together: "a,b" gives two and "1,,x" two more, for the empty entry
    // and the x. In the last row one is for the fifth slot and one for a number too large for an
    // int. An empty text or a short slot list gives none.
    std::size_t warnings;
  };
  const Case cases[] = {
      {"11", {11, 0, 0, 0}, "", {}, 0},
      {"a,b", {0, 0, 0, 0}, "1,,x", {1}, 4},
      {"11,x,35,4", {11, 0, 35, 4}, "2", {2}, 1},
      {"1,2,3,4,5", {1, 2, 3, 4}, "9999999999", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equipment);
    // The log runs on through all cases, so each is judged by the difference.
    const std::size_t before = log.Count(LogType::Warning);
    Msg::Player record = Record("Gold: 8 ChapterIndex: 2 EquipmentToken2: 6");
    record.set_curequipment(c.equipment);
    record.set_unlockedfight(c.unlocked);
    model.Parse(record);
    EXPECT_EQ(model.curEquipment, c.slots);
    EXPECT_EQ(model.hasUnlockSys, c.systems);
    EXPECT_EQ(log.Count(LogType::Warning) - before, c.warnings);
    // The rest of the record is taken.
    EXPECT_EQ(model.gold, 8);
    EXPECT_EQ(model.curLevelIndex, 2);
    EXPECT_EQ(model.equipmentToken[1], 6);
  }
  EXPECT_TRUE(log.Contains("UserDataModel: UnlockedFight holds \"x\", which is not a number; it is skipped"));
}

// The record's lists of numbers take the row limit, and a quality-reward count below 0 (which
// would read as a reward not taken) keeps the count that chick held.
TEST_F(UserDataModelTest, TheRecordsListsTakeTheRowLimitAndNoCountBelowZero) {
  model.Parse(Record("qualityUpRewardState: [1, 0, 2]"));
  log.lines.clear();
  model.Parse(Record("qualityUpRewardState: [-7, 3, -2147483648, -1]"));
  // The refused -7 and -2147483648 leave the 1 and 2 held at their places, the 3 is taken, and the
  // fourth chick held nothing yet, so its -1 leaves 0.
  EXPECT_EQ(model.qualityUpRewardStates, (std::vector<int>{1, 3, 2, 0}));
  // The message counts chicks from 1, while the list is indexed from 0.
  EXPECT_EQ(log.CountContaining("UserDataModel: the record's qualityUpRewardState of chick 1 came as -7, outside 0 to "
                                "2147483647; it is not applied"),
            1u);
  EXPECT_EQ(log.CountContaining("; it is not applied"), 3u);

  const std::size_t many = 5000;
  Msg::Player record = Record("Gold: 8");
  std::string systems;
  // The systems are numbered 1 to 5000 in order, so an entry's value tells its place, and the
  // checks on front and back prove that the first entries are kept.
  for (std::size_t i = 1; i <= many; ++i) {
    record.add_qualityuprewardstate(1);
    systems += (i > 1 ? "," : "") + std::to_string(i);
  }
  record.set_unlockedfight(systems);
  log.lines.clear();
  model.Parse(record);
  EXPECT_EQ(model.qualityUpRewardStates.size(), engine::RowLimit::kListRows);
  // Stops the test when the size is wrong, since front and back must not be called on an empty
  // list.
  ASSERT_EQ(model.hasUnlockSys.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(model.hasUnlockSys.front(), 1);
  EXPECT_EQ(model.hasUnlockSys.back(), static_cast<int>(engine::RowLimit::kListRows));
  EXPECT_TRUE(log.Contains("UserDataModel: the record's qualityUpRewardState: 5000 entries, the first 100 shown"));
  EXPECT_TRUE(log.Contains("UserDataModel: the record's UnlockedFight: 5000 entries, the first 100 shown"));
  EXPECT_EQ(model.gold, 8);
}

TEST_F(UserDataModelTest, WornEquipmentQualityAndLevel) {
  Msg::Equipment piece;
  piece.set_id(11);
  piece.set_quality(3);
  piece.set_lv(7);
  // The map is keyed by the piece's id, the same number that CurEquipment holds; `piece` is then
  // filled again for the second entry.
  GameData::AllEquipment()[11] = piece;
  piece.set_id(35);
  piece.set_quality(5);
  piece.set_lv(2);
  GameData::AllEquipment()[35] = piece;
  // Slot two is empty and 99 names a piece the player does not own; both read as quality 0 and
  // level 0.
  model.Parse(Record("CurEquipment: \"11,0,35,99\""));
  EXPECT_EQ(model.CurEquipmentQuality(), (std::array<int, 4>{3, 0, 5, 0}));
  EXPECT_EQ(model.CurEquipmentLv(), (std::array<int, 4>{7, 0, 2, 0}));
  // A model never parsed has no slots to read.
  EXPECT_EQ(UserDataModel().CurEquipmentQuality(), (std::array<int, 4>{}));
}

TEST_F(UserDataModelTest, TalentValuesOfTheUnlockedNodes) {
  // Talent 7 appears in no table here, so it can only vanish if the parse clears the map before
  // filling it.
  GameData::AllTalentValues()[7] = 1.0;  // from an earlier record
  // talentLv is the number of the last unlocked node: 3 unlocks nodes 1 to 3, 1 unlocks only the
  // first, and 0 none.
  model.Parse(Record("talentLv: 3"));
  EXPECT_EQ(TalentValues(), (std::map<int, double>{{1, 30.0}, {2, 3.0}}));  // node 3 replaces node 1
  model.Parse(Record("talentLv: 1"));
  EXPECT_EQ(TalentValues(), (std::map<int, double>{{1, 10.0}}));
  model.Parse(Record("talentLv: 0"));
  EXPECT_TRUE(GameData::AllTalentValues().empty());
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);

  // A node naming a talent without a row, and a level past the talent's values, are skipped
  // with a line each; the talent keeps its earlier node's value.
  Tables(kChapters, kTalents,
         "records { id: 1 talent_id: 1 lv: 1 } records { id: 2 talent_id: 9 lv: 1 } "
         "records { id: 3 talent_id: 1 lv: 4 } records { id: 4 talent_id: 2 lv: 1 }");
  // Node 2 has no talent row and node 3 asks for entry 4 of a list ending at entry 3. Node 1's
  // value of 10 stays, and node 4 still gives talent 2 its 1.5, so a skipped node does not end the
  // walk.
  model.Parse(Record("talentLv: 4 Gold: 3"));
  EXPECT_EQ(TalentValues(), (std::map<int, double>{{1, 10.0}, {2, 1.5}}));
  EXPECT_EQ(model.gold, 3);
  EXPECT_EQ(log.CountContaining("GetRecordById 9 = null"), 1u);
  EXPECT_EQ(log.CountContaining("tianfu 1: add_value has no entry 4 (4 entries)"), 1u);
  // Protected in memory.
  EXPECT_FALSE(GameData::AllTalentValues().at(2).data().empty());
}

TEST_F(UserDataModelTest, TheHighestChapterReachedIsRecorded) {
  struct Case {
    int chapter, level;           // recorded before
    const char* record;           // parsed
    int expectChapter, expectLv;  // recorded after
  };
  // The chapter is compared first and the level only within the same chapter: 3 with level 1
  // stands against 2 with level 6, while 2 with level 5 replaces 2 with level 3.
  const Case cases[] = {
      {0, 1, "ChapterIndex: 2 ChapterLevel: 3", 2, 3},
      {2, 3, "ChapterIndex: 2 ChapterLevel: 5", 2, 5},
      {2, 5, "ChapterIndex: 2 ChapterLevel: 3", 2, 5},
      {3, 1, "ChapterIndex: 2 ChapterLevel: 6", 3, 1},
      {1, 5, "ChapterIndex: 9 ChapterLevel: 1", 3, 7},  // beyond the last chapter: its last level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // Given a value these store it, and without one, as below, they read it; so each case begins
    // from its own recorded pair.
    StatisticalHelper::StaMaxChapter(c.chapter);
    StatisticalHelper::StaMaxChapterLv(c.level);
    model.Parse(Record(c.record));
    StatisticalHelper::ResetForTesting();  // read back from the preferences
    EXPECT_EQ(StatisticalHelper::StaMaxChapter(), c.expectChapter);
    EXPECT_EQ(StatisticalHelper::StaMaxChapterLv(), c.expectLv);
  }
}

}  // namespace
}  // namespace XGame
