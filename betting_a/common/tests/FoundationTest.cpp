// The debug log, the masking helper and the record mapping.
#include "betting_a/common/Log.h"
#include "betting_a/common/PlatformUserInfo.h"
#include "betting_a/common/Record.h"
#include "betting_a/common/Records.h"
#include "betting_a/common/Secrets.h"
#include "betting_a/common/tests/FrameFixture.h"
#include "engine/core/TestSupport.h"

namespace fama_test {
namespace {

using fa::Json;

// The fixture's SetUp clears the captured lines after it has started the game, so the line indexes
// in these tests count only what the test itself writes.
class LogTest : public FrameTest {};

TEST_F(LogTest, NothingIsWrittenBeforeDebugLoggingIsOn) {
  // A log of its own is needed here, because SetUp has already switched debug logging on for the
  // game's log.
  fa::Log quiet;
  quiet.log("a", 1);
  quiet.logWarning("b");
  EXPECT_TRUE(log.lines.empty());
  quiet.setDeBug();
  quiet.log("a");
  // Exactly one line: the two messages given while logging was off, the warning included, are
  // dropped and not kept for later.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LogTest, EachValueIsFollowedByThreeBlanks) {
  fa::Log l;
  l.setDeBug();
  std::optional<std::string> none;
  l.log("[AddManager]", "LoadUiAsset");
  l.log("a", nullptr, "b");
  l.log("x", none, 7, int64_t{-12}, true, 0.5);
  l.log();
  l.logWarning("w", 1);
  ASSERT_EQ(log.lines.size(), 5u);
  EXPECT_EQ(log.lines[0].text, "[AddManager]   LoadUiAsset   ");
  EXPECT_EQ(log.lines[1].text, "a      b   ");  // a null stands six blanks apart
  // The empty optional is written like nullptr, as empty text with its own three blanks, which
  // makes six between x and 7.
  EXPECT_EQ(log.lines[2].text, "x      7   -12   True   0.5   ");
  EXPECT_EQ(log.lines[3].text, "");
  EXPECT_EQ(log.lines[3].type, engine::LogType::Log);
  EXPECT_EQ(log.lines[4].text, "w   1   ");
  EXPECT_EQ(log.lines[4].type, engine::LogType::Warning);
}

TEST_F(LogTest, RouletteEndsItsInformationLinesWithItsName) {
  fa::Log l("roulette");
  l.setDeBug();
  l.log("[Main]", "x");
  l.log();
  l.logWarning("w");
  // The name follows the three blanks of the last value directly. With no values it is the whole
  // line, and a warning goes without it.
  EXPECT_EQ(log.lines[0].text, "[Main]   x   roulette");
  EXPECT_EQ(log.lines[1].text, "roulette");
  EXPECT_EQ(log.lines[2].text, "w   ");
}

TEST_F(LogTest, CredentialsAreMaskedInEveryLine) {
  struct Case {
    std::string in, out;
  };
  // The pairs cover where a secret begins and ends. A key must match as a whole, so error_code and
  // codes keep their values; an escaped quote inside a value does not end it; a bare number
  // becomes a quoted mask; and JSON carried inside a string keeps its escaped quotes. Blanks after
  // the colon stay as they were.
  for (const Case& c : std::vector<Case>{
           {R"({"code":"S3CR3T","roomId":"r1"})", R"({"code":"***","roomId":"r1"})"},
           {R"({"authCode": "S3CR3T", "version":"1.1.13"})", R"({"authCode": "***", "version":"1.1.13"})"},
           {R"({"data":{"token":"tok\"en","userInfo":{}}})", R"({"data":{"token":"***","userInfo":{}}})"},
           {R"({"code":12345})", R"({"code":"***"})"},
           {R"(body "{\"code\":\"S3CR3T\"}")", R"(body "{\"code\":\"***\"}")"},
           {R"({"error_code":5,"codes":"keep","errorValue":"x"})", R"({"error_code":5,"codes":"keep","errorValue":"x"})"},
           {"no json here", "no json here"},
       }) {
    EXPECT_EQ(fa::MaskSecrets(c.in), c.out) << c.in;
  }
  // The log masks by itself, so a caller can pass a host's answer on without calling MaskSecrets
  // first.
  game->log().log("[LuSdk]", "result", R"({"code":"S3CR3T"})");
  EXPECT_FALSE(log.Contains("S3CR3T"));
  EXPECT_TRUE(log.Contains(R"({"code":"***"})"));
}

// ----- records

struct Inner {
  int32_t n = 0;
  // One member list serves reading, writing and the Filler below: each passes its own visitor,
  // which gets the key and a reference to the member. The order of the calls is the order of the
  // keys in the written text.
  template <class V>
  void Fields(V& v) {
    v("n", n);
  }
};
struct Outer {
  std::string text;
  int64_t big = 0;
  bool flag = false;
  std::optional<std::string> maybe;
  std::vector<Inner> list;
  std::map<std::string, Inner> byKey;
  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("big", big);
    v("flag", flag);
    v("maybe", maybe);
    v("list", list);
    v("byKey", byKey);
  }
};

TEST(RecordTest, WritesEveryFieldInOrderWithAbsentValuesAsNull) {
  Outer o;
  o.text = "t";
  o.list = {Inner{1}, Inner{2}};
  o.byKey["2"] = Inner{3};
  // Comparing the dumped text also checks the key order. Zero and false are written out like other
  // values; only the empty optional becomes null.
  EXPECT_EQ(fa::ToJson(o).dump(),
            R"({"text":"t","big":0,"flag":false,"maybe":null,"list":[{"n":1},{"n":2}],"byKey":{"2":{"n":3}}})");
}

TEST(RecordTest, ReadsKeysExactlyOrWithoutCaseAndTakesValuesLeniently) {
  // TEXT finds the member text and its number 12 is taken as "12"; 1 counts as true, 2.0 as the
  // whole number 2, and the unknown key extra is passed over. The quoted number is 2^53 + 1, which
  // a double cannot hold, so it would come out one lower if it were converted through one.
  auto o = fa::FromJson<Outer>(Json::parse(
      R"({"TEXT":12,"big":"9007199254740993","Flag":1,"maybe":null,"list":[{"n":2.0}],"extra":[1]})"));
  EXPECT_EQ(o.text, "12");
  EXPECT_EQ(o.big, 9007199254740993LL);
  EXPECT_TRUE(o.flag);
  EXPECT_FALSE(o.maybe);
  ASSERT_EQ(o.list.size(), 1u);
  EXPECT_EQ(o.list[0].n, 2);
  // The exact key wins over one that differs in case.
  EXPECT_EQ(fa::FromJson<Outer>(Json::parse(R"({"Text":"a","text":"b"})")).text, "b");

  // Lenient reading stops where a value would be lost or guessed: 1.5 has a fraction, 3000000000
  // is above the int32 maximum of 2147483647, and 9223372036854775808 is one above the int64
  // maximum. A container of the wrong kind fails too, also when the bad value sits inside a list
  // entry.
  for (const char* bad : {R"({"big":"abc"})", R"({"big":1.5})", R"({"list":{}})", R"({"text":{}})",
                          R"({"list":[{"n":3000000000}]})", R"({"flag":"yes"})",
                          // Past the range of int64: once converted blindly (undefined for the float).
                          R"({"big":9223372036854775808.0})", R"({"big":18446744073709551615})", R"({"big":1e300})"}) {
    // Declared inside the loop so that each bad text has to produce its own message; one left from
    // an earlier round would satisfy the check below.
    std::string error;
    EXPECT_FALSE(fa::TryFromJson<Outer>(Json::parse(bad), &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(fa::TryFromJson<Outer>(Json::parse("[1]")));
}

TEST(RecordTest, HostInformationFillsOnlyWhatTheAnswerCarries) {
  auto info = fa::FromJson<fa::PlatformUserInfo>(Json::parse(R"({"ROOMID":"x","other":1})"));
  EXPECT_EQ(info.roomId, "x");
  auto only = fa::FromJson<fa::PlatformUserInfo>(Json::parse(R"({"openId":"o"})"));
  EXPECT_EQ(only.openId, "o");
  EXPECT_FALSE(only.roomId || only.LiveModelType || only.code || only.userName || only.countryCode ||
               only.language || only.env);
  // Reading leaves the missing members empty, and writing brings each back as null under its key
  // instead of leaving it out.
  EXPECT_EQ(fa::ToJson(only).dump(),
            R"({"roomId":null,"LiveModelType":null,"code":null,"openId":"o","userName":null,"countryCode":null,)"
            R"("language":null,"env":null})");
}

// ----- every list of every answer keeps the row limit

// Fills a record with one entry in each of its lists, a value in each optional and a member in
// each map, at every depth, so that what it writes holds every list its type can carry.
struct Filler {
  template <class T>
  void operator()(const char*, T& field) {
    Fill(field);
  }
  template <class T>
  static void Fill(T& value) {
    // The type picks the branch at compile time, and plain values fall through with their
    // defaults. Containers are filled and then entered, so a list inside an optional inside a map
    // is reached as well. A record type that held a list of itself would recurse without end.
    if constexpr (fa::detail::IsOptional<T>::value) {
      value.emplace();
      Fill(*value);
    } else if constexpr (fa::detail::IsVector<T>::value) {
      value.resize(1);
      Fill(value.front());
    } else if constexpr (fa::detail::IsMap<T>::value) {
      Fill(value["1"]);
    } else if constexpr (std::is_same_v<T, fa::Positions>) {
      value.single = false;
      value.values = {1};
    } else if constexpr (std::is_same_v<T, fa::TopRewards>) {
      // Only the plain list form is filled here; the form keyed by bet area has its own check at
      // the end of the last test.
      Fill(value.list);
    } else if constexpr (fa::Record<T>) {
      Filler f;
      value.Fields(f);
    }
  }
};

// Every list in the document grown to `rows` entries by copies of its first entry as it was
// (lists inside are grown in the first entry only); the number of lists grown.
size_t Grow(Json& j, size_t rows) {
  size_t grown = 0;
  if (j.is_array() && !j.empty()) {
    // The copy is taken before the lists inside are grown, so sizes add up instead of multiplying.
    // With rows 3, {"a":[{"b":[1]}]} gets an inner list of three in the first entry and two more
    // entries that still hold [1], and the result is 2. With 5000 rows, copying the grown entry
    // would make 25 million inner values.
    const Json first = j.front();
    grown += Grow(j.front(), rows);
    while (j.size() < rows) j.push_back(first);
    return grown + 1;
  }
  if (j.is_object()) {
    for (auto& [key, member] : j.items()) grown += Grow(member, rows);
  }
  return grown;
}

// The longest list in the document, and how many lists it holds.
void Measure(const Json& j, size_t& longest, size_t& lists) {
  // Both results add up through the references over the whole recursion, so the caller has to
  // start them at zero.
  if (j.is_array()) {
    longest = std::max(longest, j.size());
    ++lists;
  }
  if (j.is_array() || j.is_object()) {
    for (const auto& e : j) Measure(e, longest, lists);
  }
}

template <class T>
void ExpectListsKeepTheRowLimit(const char* name) {
  SCOPED_TRACE(name);
  T sample;
  Filler::Fill(sample);
  Json document = fa::ToJson(sample);
  const size_t grown = Grow(document, 5000);
  // Without a list in the sample the checks below would say nothing about the limit, so a type
  // that writes none fails here.
  ASSERT_GT(grown, 0u) << "a record with no list";
  engine::test::LogCapture log;
  T read{};
  ASSERT_NO_THROW(fa::FromJson(document, read));
  size_t longest = 0, lists = 0;
  // The record is written back to JSON so that one walk reaches its lists at whatever depth they
  // sit.
  Measure(fa::ToJson(read), longest, lists);
  // Equality shows both that no list went over the limit and that a long one was cut down to it,
  // not dropped.
  EXPECT_EQ(longest, engine::RowLimit::kListRows);
  EXPECT_GE(log.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains("5000 entries, the first 100 shown"));
}

TEST(RecordTest, EveryListOfEveryAnswerKeepsTheRowLimit) {
  ExpectListsKeepTheRowLimit<fa::LoginData>("LoginData");
  ExpectListsKeepTheRowLimit<fa::PingResponse>("PingResponse");
  ExpectListsKeepTheRowLimit<fa::PhaseData>("PhaseData");
  ExpectListsKeepTheRowLimit<fa::UserBetResponse>("UserBetResponse");
  ExpectListsKeepTheRowLimit<fa::HistoryResponse>("HistoryResponse");
  ExpectListsKeepTheRowLimit<fa::DiceHistoryResponse>("DiceHistoryResponse");
  ExpectListsKeepTheRowLimit<fa::Top5Response>("Top5Response");
  // Roulette's rewards by bet area: a map of lists.
  Json byArea = Json::object();
  byArea["1"] = Json::array();
  for (int i = 0; i < 5000; ++i) byArea["1"].push_back(Json{{"uid", std::to_string(i)}});
  fa::TopRewards rewards;
  // The value is read directly, without a record around it, so the path that a surrounding answer
  // would supply is passed by hand.
  fa::FromJsonValue(byArea, rewards, "$.top5Rewards");
  EXPECT_EQ(rewards.byPos["1"].size(), engine::RowLimit::kListRows);
  // A list at the limit is read whole, with no warning.
  engine::test::LogCapture log;
  Json history = {{"history", Json::array()}};
  // Exactly 100 entries, the largest count that must pass uncut; a limit check that was off by one
  // would shorten the list or warn.
  for (int i = 0; i < 100; ++i) history["history"].push_back(i % 37);
  EXPECT_EQ(fa::FromJson<fa::HistoryResponse>(history).history.size(), 100u);
  EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

}  // namespace
}  // namespace fama_test
