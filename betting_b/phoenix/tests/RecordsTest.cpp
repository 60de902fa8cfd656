// The wire records read by member name with their defaults and bad members, the signal
// catalogue and the small view records: line offsets, unit configs and dates (against
// Python's calendar).
#include "betting_b/phoenix/model/Records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "betting_b/common/tests/FreshGame.h"
#include "betting_b/phoenix/model/SlotRecords.h"
#include "engine/core/TestSupport.h"

namespace betting_b::phoenix {
namespace {

TEST(PhoenixRecords, MissingMembersKeepDefaultsAndMissingRecordsReadAsDefaultRecords) {
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold: read through one it
  // would come back as 9007199254740992, and the check on diamond below would fail.
  auto login = ParseRecord<LoginInfo>(R"({"user":{"uid":"u1","diamond":9007199254740993},"taskCount":3})", nullptr);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->user.uid, "u1");
  EXPECT_EQ(login->user.diamond, 9007199254740993);  // 64-bit, not through a double
  EXPECT_EQ(login->user.token, "");
  EXPECT_EQ(login->taskCount, 3);
  EXPECT_EQ(login->error, 0);
  EXPECT_EQ(login->roomInfo.roomId, 0);  // a default record, never none
  EXPECT_TRUE(login->unitConfig.empty());

  // The second reward entry is an empty object. It has to stay in the list as a default record, so
  // that the positions of the entries still match those of the answer.
  auto spin = ParseRecord<GetSlotElementInfo>(
      R"({"error":-2002,"slotResult":{"rowIndex":[10,17,1,26,15],"rewardDetails":[{"line":3,"reward":50},{}],
          "isBigWin":true,"line":[["unit001","unit002"]]}})",
      nullptr);
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->error, -2002);
  EXPECT_EQ(spin->slotResult.rowIndex, (std::vector<std::int32_t>{10, 17, 1, 26, 15}));
  ASSERT_EQ(spin->slotResult.rewardDetails.size(), 2u);
  EXPECT_EQ(spin->slotResult.rewardDetails[0].reward, 50);
  EXPECT_EQ(spin->slotResult.rewardDetails[1].sameUnitCount, 0);
  EXPECT_TRUE(spin->slotResult.isBigWin);
  EXPECT_EQ(spin->slotResult.line.at(0).at(1), "unit002");
  EXPECT_EQ(spin->user.diamond, 0);

  // The numbered members fill a list of fixed length: unit1 goes to index 0 and unit60 to index
  // 59. A missing one, such as unit2 here, leaves an empty string at its index and does not shift
  // the later ones.
  auto strip = ParseRecord<LoginInfo>(R"({"unitConfig":[{"unit1":"unit003","unit60":"unit008"}]})", nullptr);
  ASSERT_EQ(strip->unitConfig.size(), 1u);
  EXPECT_EQ(strip->unitConfig[0].units.size(), 60u);
  EXPECT_EQ(strip->unitConfig[0].units.front(), "unit003");
  EXPECT_EQ(strip->unitConfig[0].units[1], "");
  EXPECT_EQ(strip->unitConfig[0].units.back(), "unit008");
}

// Every list of every answer keeps the row limit: grown to 5000 entries, each reads its
// first 100 with one warning naming the list.
TEST(PhoenixRecords, EveryListOfEveryAnswerKeepsTheRowLimit) {
  // Builds the JSON text of a list of 5000 equal entries, with a comma before each entry but the
  // first.
  auto grown = [](const char* entry) {
    std::string list = "[";
    for (int i = 0; i < 5000; ++i) list += std::string(i ? "," : "") + entry;
    return list + "]";
  };
  struct Case {
    std::string answer;
    // Parses the answer itself and returns the sizes of its lists, so the parsing happens while
    // the loop's log capture is alive.
    std::function<std::vector<std::size_t>(const std::string&)> read;
  };
  // For texts, substr(1) drops the second list's opening bracket, so its entries and its closing
  // bracket continue the outer list. The result is one list of 5001 entries: first the 5000 names,
  // then 5000 empty lists. Outer and inner list can thus both be checked against the limit.
  const std::string rows = grown("1"), records = grown("{}"), texts = "[" + grown("\"unit001\"") + "," + grown("[]").substr(1);
  const Case cases[] = {
      {R"({"lineConfig":)" + records + R"(,"unitConfig":)" + records + R"(,"roomConfig":)" + records + "}",
       [](const std::string& a) {
         auto r = ParseRecord<LoginInfo>(a, nullptr);
         return std::vector<std::size_t>{r->lineConfig.size(), r->unitConfig.size(), r->roomConfig.size()};
       }},
      {R"({"slotResult":{"rewardDetails":)" + records + R"(,"rowIndex":)" + rows + R"(,"multis":)" + rows +
           R"(,"line":)" + texts + "}}",
       [](const std::string& a) {
         auto r = ParseRecord<GetSlotElementInfo>(a, nullptr);
         const SlotResponseInfo& s = r->slotResult;
         return std::vector<std::size_t>{s.rewardDetails.size(), s.rowIndex.size(), s.multis.size(), s.line.size(),
                                         s.line.at(0).size()};
       }},
      // The first history entry holds a grown settlement list, the others are empty.
      {R"({"history":[{"history":{"settlement":)" + records + "}}," + records.substr(1) + "}",
       [](const std::string& a) {
         auto r = ParseRecord<QueryHistoryInfo>(a, nullptr);
         return std::vector<std::size_t>{r->history.size(), r->history.at(0).history.settlement.size()};
       }},
  };
  for (const Case& c : cases) {
    // The answers run to many thousands of characters, so the trace shows just enough to tell the
    // cases apart.
    SCOPED_TRACE(c.answer.substr(0, 40));
    // A new capture for each case, so that a warning from an earlier answer cannot satisfy the
    // check.
    engine::test::LogCapture log;
    for (std::size_t size : c.read(c.answer)) EXPECT_EQ(size, engine::RowLimit::kListRows);
    // The message spells out 100, so a change of RowLimit::kListRows has to be carried over to
    // this text.
    EXPECT_TRUE(log.Contains("5000 entries, the first 100 shown"));
  }
}

TEST(PhoenixRecords, BadMembersKeepTheirDefaultsWithOneLogLine) {
  using G = test::Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = ContextOf<G>();
  engine::test::LogCapture log;
  struct Bad {
    const char* body;
    const char* line;  // the log line's start
  };
  // The first two bodies lie one past either end of the 32-bit range, and 18446744073709551615 is
  // 2^64 - 1, beyond signed 64 bits. The expected line names the record that directly holds the
  // member, hence UserRoomInfo.roomId but LoginInfo.user.
  for (const Bad& bad : std::vector<Bad>{
           {R"({"roomInfo":{"roomId":2147483648}})", "UserRoomInfo.roomId does not fit"},
           {R"({"roomInfo":{"roomId":-2147483649}})", "UserRoomInfo.roomId does not fit"},
           {R"({"roomInfo":{"roomId":1.5}})", "UserRoomInfo.roomId is of another kind"},
           {R"({"roomInfo":{"roomId":"7"}})", "UserRoomInfo.roomId is of another kind"},
           {R"({"user":{"diamond":1e300}})", "UserProfile.diamond does not fit"},
           {R"({"user":{"diamond":18446744073709551615}})", "UserProfile.diamond does not fit"},
           {R"({"user":[1]})", "LoginInfo.user is of another kind"},
           {R"({"taskStatus":1})", "LoginInfo.taskStatus is of another kind"},
           {R"({"lineConfig":{"line":1}})", "LoginInfo.lineConfig is of another kind"},
       }) {
    SCOPED_TRACE(bad.body);
    log.lines.clear();
    auto login = ParseRecord<LoginInfo>(bad.body, &ctx);
    ASSERT_TRUE(login);
    // Each body spoils a single member and leaves the others out, so the same defaults are
    // expected whichever body was read.
    EXPECT_EQ(login->roomInfo.roomId, 0);
    EXPECT_EQ(login->user.diamond, 0);
    EXPECT_FALSE(login->taskStatus);
    EXPECT_TRUE(login->lineConfig.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find(bad.line), std::string::npos) << log.lines[0].text;
  }
  // A number written with a fraction part is accepted when its value is whole: 7.0 reads as 7,
  // while 1.5 above is refused.
  EXPECT_EQ(ParseRecord<LoginInfo>(R"({"roomInfo":{"roomId":7.0}})", &ctx)->roomInfo.roomId, 7);
  const std::string deep = R"({"error":0,"x":)" + std::string(600, '[') + std::string(600, ']') + "}";
  // Unlike a bad member, a text that is no JSON object gives no record at all. The deep text must
  // stay last: the log is cleared on each round, and the check after the loop reads what the last
  // round left.
  for (const std::string notRecord : {"<html>", "", "[]", "\"text\"", "{\"a\":", deep.c_str()}) {
    log.lines.clear();
    EXPECT_FALSE(ParseRecord<HttpRespInfo>(notRecord, &ctx)) << notRecord;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.find("<html"), std::string::npos) << "the text is not quoted";
  }
  EXPECT_TRUE(log.Contains("cannot read the answer as HttpRespInfo: nested deeper than 512 levels"));
}

TEST(PhoenixSlotRecords, SignalsUnitNamesAndLineOffsets) {
  using G = test::Fresh<__COUNTER__, PhoenixGame>;
  UIEvents& events = UIEventOf<G>::Ins();
  EXPECT_EQ(&events, &UIEventOf<G>::Ins());
  std::vector<std::string> heard;
  events.UPDATE_MONSTER_HP.add(SignalListener::Keyed(&heard, [&](std::int32_t hp, std::int32_t max) {
    heard.push_back(std::to_string(hp) + "/" + std::to_string(max));
  }));
  events.SLOT.add(SignalListener::Keyed(&heard, [&] { heard.push_back("slot"); }));
  events.UPDATE_MONSTER_HP.dispatch(700, 1000);
  events.SLOT.dispatch();
  EXPECT_EQ(heard, (std::vector<std::string>{"700/1000", "slot"}));
  // Adding or removing a signal in the catalogue means changing this count.
  EXPECT_EQ(events.all().size(), 17u);

  const ISlotUnitConfig phoenix = ISlotUnitConfig::Of("unit001");
  EXPECT_EQ(phoenix.name, "凤凰羽");
  EXPECT_EQ(phoenix.bitmap, "unit001");
  EXPECT_EQ(phoenix.bitmap_blur, "unit001_blur");
  EXPECT_EQ(ISlotUnitConfig::Of("unit007").name, "WILD");
  EXPECT_EQ(ISlotUnitConfig::Of("unit009").name, "");
  EXPECT_STREQ(LiveType::voiceRoom, "0");

  // Slots of zero or less give 0. From 1 on, odd slots go negative and even ones positive, 5
  // further with each pair: 3 gives -10 and 4 gives 10.
  const std::vector<std::pair<std::int32_t, std::int32_t>> offsets = {{-3, 0}, {0, 0}, {1, -5}, {2, 5}, {3, -10}, {4, 10}};
  for (const auto& [slot, y] : offsets) EXPECT_EQ(SlotLineInfo::calcPosY(slot), y) << slot;

  SlotLineInfo flat;
  flat.line = {1, 1, 1, 1, 1};
  flat.setLineWayIndex(0, 2);
  // Five points make four segments, 0 to 3, so the last entry stays -1. Starting at segment 0, the
  // index spreads over the flat segments that follow.
  EXPECT_EQ(flat.listLineWayIndex, (std::array<std::int32_t, 5>{2, 2, 2, 2, -1}));
  SlotLineInfo vee;
  vee.line = {0, 1, 2, 1, 0};
  vee.setLineWayIndex(1, 3);
  // Segment 1 runs from row 1 to row 2 and the next one turns back, so the index stops after its
  // own entry.
  EXPECT_EQ(vee.listLineWayIndex, (std::array<std::int32_t, 5>{-1, 3, -1, -1, -1}));
  SlotLineInfo step;
  step.line = {0, 0, 1, 1, 1};
  step.setLineWayIndex(2, 1);  // 1-1 then 1-1: both
  step.setLineWayIndex(0, 4);  // 0-0 then 0-1: the first only
  // The calls add up: the second leaves entries 2 and 3 of the first in place. Entry 1, the step
  // from row 0 to row 1, was reached by neither.
  EXPECT_EQ(step.listLineWayIndex, (std::array<std::int32_t, 5>{4, -1, 1, 1, -1}));
  step.setLineWayIndex(4, 9);  // not a segment
  EXPECT_EQ(step.listLineWayIndex[4], -1);
}

TEST(PhoenixSlotRecords, DatesAsPythonGivesThem) {
  std::ifstream in(std::string(TREVIK_PHOENIX_TEST_DATA) + "/time_to_date.txt");
  ASSERT_TRUE(in) << "run data/make_time_to_date.py";
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::int64_t ms = 0;
    std::string date;
    fields >> ms >> date;
    EXPECT_EQ(TimeUtil::timeToDate(ms), date) << ms;
    ++checked;
  }
  // An empty data file would run no comparison and pass unnoticed without this.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace betting_b::phoenix
