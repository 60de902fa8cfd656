/*
 * Pins the exact text that Logger and console write, the masking of credentials in it, and the
 * helpers for JSON text, dates and Base64. Logger depends on the static Logger::_option, while
 * console::log writes even when those options are unset, so the fixture sets them before each test
 * and resets them afterwards. Written lines are collected by the LogCapture member and compared as
 * text or by log type. Time comes from the engine's replaceable clock, which the tests move by
 * hand.
 */
#include "ludo/toolkit/Logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "engine/core/TestSupport.h"
#include "engine/core/Time.h"
#include "engine/text/Base64.h"
#include "ludo/toolkit/Base64zh.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/Secrets.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::LogType;

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { Logger::_option = {true, true, "LogTrevikLudo"}; }
  void TearDown() override {
    Logger::_option = {};
    // The clocks set by the tests capture a local variable by reference, and that variable is gone
    // once the test body ends. Without this reset a later reading of the time would use it.
    engine::Time::SetUtcClock({});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (auto& l : log.lines) out.push_back(l.text);
    return out;
  }
  engine::test::LogCapture log;
};

TEST_F(LoggerTest, NothingIsWrittenBeforeStartUpSetsTheOptions) {
  // Default options silence the plain, debug, format and list forms alike, so just the console
  // line remains.
  Logger::_option = {};
  Logger::info("a");
  Logger::debug("b");
  Logger::info("c {0}", "d");
  Logger::info("e", {1});
  console::log("console writes at once");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"console writes at once"}));
}

TEST_F(LoggerTest, LinesCarryTheTagAndEachFormItsText) {
  // The list form numbers its items from 0 and ends each one, the last included, with a carriage
  // return and line feed.
  Logger::info("list", {7, 9});
  Logger::info("room {0} ready", "r8");
  // An empty value becomes empty text, which leaves the tag and its blank.
  Logger::info(Boxed());
  Logger::info(JsonValue::parse(R"({"a":[1,2.5]})"));
  Logger::debug(true);
  // Mixed items show the text form of each kind: a JSON string loses its quotes, and an empty item
  // keeps its index with nothing after the equals sign.
  Logger::info("mixed", {"x", 2.5, std::int64_t{5000000000}, 0.5f, JsonValue::parse("\"s\""), Boxed()});
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "LogTrevikLudo list [0]=7\r\n[1]=9\r\n",
                         "LogTrevikLudo room r8 ready",
                         "LogTrevikLudo ",
                         "LogTrevikLudo {\"a\":[1,2.5]}",
                         "LogTrevikLudo True",
                         "LogTrevikLudo mixed [0]=x\r\n[1]=2.5\r\n[2]=5000000000\r\n[3]=0.5\r\n[4]=s\r\n[5]=\r\n",
                     }));
  for (auto& l : log.lines) EXPECT_EQ(l.type, LogType::Log);
}

TEST_F(LoggerTest, WithoutDebugLogOnlyTheFormatAndListFormsWrite) {
  // With debugLog off the single-value forms fall silent, but a call with format arguments or a
  // list still writes.
  Logger::_option.debugLog = false;
  Logger::info("one");
  Logger::debug("two");
  Logger::info("three {0}", "3");
  Logger::info("four", {4});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"LogTrevikLudo three 3", "LogTrevikLudo four [0]=4\r\n"}));
}

TEST_F(LoggerTest, ConsoleLevelsListsAndStopwatches) {
  auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000));
  // The clock reads t by reference, so adding to t moves the time the stopwatches see.
  engine::Time::SetUtcClock([&] { return t; });
  console::log({"x", 2});
  console::log("head", {1});
  console::warn("w");
  console::error("e");
  console::time("load");
  t += std::chrono::milliseconds(120);
  console::timeEnd("load");
  t += std::chrono::milliseconds(30);
  // timeEnd leaves the start in place, so a second call measures from the beginning again: 120 +
  // 30 = 150 ms.
  console::timeEnd("load");  // from the same start
  // A label that was not started gives a warning instead of a time; it is the seventh line checked
  // below.
  console::timeEnd("never");
  ASSERT_EQ(log.lines.size(), 7u);
  EXPECT_EQ(log.lines[0].text, "[0]=x\r\n[1]=2\r\n");
  EXPECT_EQ(log.lines[1].text, "head [0]=1\r\n");
  EXPECT_EQ(log.lines[2].type, LogType::Warning);
  EXPECT_EQ(log.lines[3].type, LogType::Error);
  EXPECT_EQ(log.lines[4].text, "load: 120 ms");
  EXPECT_EQ(log.lines[5].text, "load: 150 ms");
  EXPECT_EQ(log.lines[6].type, LogType::Warning);
}

TEST_F(LoggerTest, DateCountsWholeMillisecondsOfTheEngineClock) {
  using namespace std::chrono;
  // The last 999 microseconds are cut off and not rounded up, so the result ends in 123.
  auto t = system_clock::time_point(microseconds(1'700'000'000'123'999));
  engine::Time::SetUtcClock([&] { return t; });
  EXPECT_EQ(cc::Date::getTime(), 1'700'000'000'123);
  EXPECT_EQ(cc::Date::now(), cc::Date::getTime());
  // -1500 microseconds are -1.5 ms. Cutting toward zero gives -1, where rounding down would give
  // -2.
  t = system_clock::time_point(microseconds(-1'500));  // before 1970: toward zero
  EXPECT_EQ(cc::Date::now(), -1);
}

TEST_F(LoggerTest, CredentialsNeverReachTheLog) {
  const std::string token = "tk-9f8e7d6c5b4a", code = "LC-31337-XYZ";
  JsonValue answer = JsonValue::object();
  answer.set("code", code);
  answer.set("token", token);
  JsonValue nested = JsonValue::object();
  nested.set("userToken", token);
  nested.set("inner", answer.toJson());  // JSON text inside a JSON string
  // The inner text was taken before "data" is added, so answer does not end up containing itself.
  // The credentials now occur at three depths: as members, in a nested object and inside escaped
  // text.
  answer.set("data", nested);
  Logger::info(answer);
  Logger::info("Sdk_Trelk getCode infos:{0}", JSON::formatLine(answer).value());
  Logger::info("args", {answer});
  // A token is masked even as a number, and the code because its value is a string.
  console::log(R"({"usertoken": 123456789, "code": "abc", "x": 1})");
  // Turning JSON text into a JSON string escapes its quotes, so the key arrives as \"token\" and
  // has to be recognised in that form too.
  console::error(JsonValue(R"({"token":")" + token + R"("})").toJson());
  Logger::info(R"({"code": 1007, "message": "dating_pub_tip_3"})");
  // The captured lines cover Logger and console alike, so a form that bypassed the masking would
  // fail here.
  for (auto& l : log.lines) {
    EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find(code), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("123456789"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("\"abc\""), std::string::npos) << l.text;
  }
  EXPECT_TRUE(log.Contains(R"("code":"***")"));
  EXPECT_TRUE(log.Contains(R"(\"token\":\"***\")"));
  EXPECT_TRUE(log.Contains(R"("code": 1007)"));  // a result code stays
}

TEST(SecretsTest, MasksOnlyTheValuesOfTheCredentialKeys) {
  struct Case {
    const char *in, *out;
  };
  // The cases fix where a value ends and what counts as a key. An escaped quote does not end a
  // value, "token" as a value is left alone, "errcode" is not "code", and "Token" differs by case.
  // A numeric code stays but a numeric token goes, and a value cut off before its closing quote is
  // masked to the end.
  const Case cases[] = {
      {R"({"token":"a\"b","x":"token"})", R"({"token":"***","x":"token"})"},
      {R"({"code":"c0de","errcode":"7"})", R"({"code":"***","errcode":"7"})"},
      {R"({"code":12,"token":12})", R"({"code":12,"token":"***"})"},
      {R"(s="{\"token\": \"a\\\"b\", \"k\":1}")", R"(s="{\"token\": \"***\", \"k\":1}")"},
      {R"({"userToken" : "u", "usertoken":"v", "Token":"w"})", R"({"userToken" : "***", "usertoken":"***", "Token":"w"})"},
      {R"({"token":"cut off)", R"({"token":"***)"},
      {"no keys at all", "no keys at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
}

TEST(JsonHelpersTest, FormatLineDropsLineBreaksTabsAndRunsOfFourBlanks) {
  JsonValue v = JsonValue::object();
  v.set("four", "a    b");
  // Five blanks lose one run of four and keep one blank; the eight below are two runs and vanish.
  // Blanks inside string values are affected too, so the line is for reading and not for getting
  // the data back.
  v.set("five", "a     b");
  v.set("eight", "a        b");
  EXPECT_EQ(JSON::formatLine(v).value(), R"({"four":"ab","five":"a b","eight":"ab"})");
  // An absent value gives no text at all, whereas an uninitialised one gives an empty string.
  EXPECT_FALSE(JSON::formatLine(JsonValue()));
  EXPECT_FALSE(JSON::stringify(JsonValue()));
  EXPECT_EQ(JSON::stringify(JsonValue::uninitialised()).value(), "");
}

TEST(JsonHelpersTest, ToHashtableHoldsTheMembersValuesUnconverted) {
  JsonValue v = JSON::toJsonData(R"({"n":5000000000,"o":{"k":1}})");
  Hashtable t = JSON::toHashtable(v);
  ASSERT_EQ(t.size(), 2u);
  ASSERT_TRUE(t["o"].is<JsonValue>());
  // The table refers to the same JSON value as the source object, so a change through one is seen
  // through the other.
  EXPECT_TRUE(t["o"].getIf<JsonValue>()->isSame(v.get("o")));
  // 5000000000 does not fit in 32 bits, and the member keeps its long kind.
  EXPECT_TRUE(t["n"].getIf<JsonValue>()->isLong());
  EXPECT_THROW(JSON::toHashtable(JsonValue(1)), JsonKindError);
}

TEST(Base64zhTest, DecodesPythonsBase64AsUtf8Text) {
  std::ifstream in(TREVIK_BASE64_TEXTS);
  ASSERT_TRUE(in) << TREVIK_BASE64_TEXTS;
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    // A line holds the encoded text, a tab and the expected text. Base64 contains no tab, so the
    // first one is the separator.
    auto tab = line.find('\t');
    EXPECT_EQ(Base64zh::decode(line.substr(0, tab)), line.substr(tab + 1));
    ++cases;
  }
  // The count keeps an empty or shortened data file from passing with too few comparisons.
  EXPECT_EQ(cases, 6);
  // A table file: Base64 of the JSON text of the table.
  JsonValue table = JSON::parse(Base64zh::decode("eyJEQVRBIjogW1siaWQiXV19"));
  EXPECT_EQ(table.get("DATA").at(0).at(0).asString(), "id");
}

TEST(Base64zhTest, MalformedInputRaisesAndBadBytesBecomeReplacements) {
  // Six characters are not a whole number of four-character groups, and the next input has a
  // character outside the Base64 alphabet; both raise.
  EXPECT_THROW(Base64zh::decode("5L+h5L"), engine::text::Base64Error);
  EXPECT_THROW(Base64zh::decode("5L+h#Q=="), engine::text::Base64Error);
  // Valid Base64 with invalid UTF-8 inside does not raise; the bad byte becomes U+FFFD, written
  // here as its three UTF-8 bytes.
  EXPECT_EQ(Base64zh::decode("/w=="), "\xEF\xBF\xBD");  // the byte FF is no UTF-8
}

}  // namespace
}  // namespace Tessaro::TrevikGame
