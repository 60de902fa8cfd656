// The debug log, the masking helper and the record mapping.
#include "betting_a/common/Log.h"
#include "betting_a/common/PlatformUserInfo.h"
#include "betting_a/common/Record.h"
#include "betting_a/common/Secrets.h"
#include "betting_a/common/tests/FrameFixture.h"

namespace fama_test {
namespace {

using fa::Json;

class LogTest : public FrameTest {};

TEST_F(LogTest, NothingIsWrittenBeforeDebugLoggingIsOn) {
  fa::Log quiet;
  quiet.log("a", 1);
  quiet.logWarning("b");
  EXPECT_TRUE(log.lines.empty());
  quiet.setDeBug();
  quiet.log("a");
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
  EXPECT_EQ(log.lines[0].text, "[Main]   x   roulette");
  EXPECT_EQ(log.lines[1].text, "roulette");
  EXPECT_EQ(log.lines[2].text, "w   ");
}

TEST_F(LogTest, CredentialsAreMaskedInEveryLine) {
  struct Case {
    std::string in, out;
  };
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
  game->log().log("[LuSdk]", "result", R"({"code":"S3CR3T"})");
  EXPECT_FALSE(log.Contains("S3CR3T"));
  EXPECT_TRUE(log.Contains(R"({"code":"***"})"));
}

// ----- records

struct Inner {
  int32_t n = 0;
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
  EXPECT_EQ(fa::ToJson(o).dump(),
            R"({"text":"t","big":0,"flag":false,"maybe":null,"list":[{"n":1},{"n":2}],"byKey":{"2":{"n":3}}})");
}

TEST(RecordTest, ReadsKeysExactlyOrWithoutCaseAndTakesValuesLeniently) {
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

  for (const char* bad : {R"({"big":"abc"})", R"({"big":1.5})", R"({"list":{}})", R"({"text":{}})",
                          R"({"list":[{"n":3000000000}]})", R"({"flag":"yes"})",
                          // Past the range of int64: once converted blindly (undefined for the float).
                          R"({"big":9223372036854775808.0})", R"({"big":18446744073709551615})", R"({"big":1e300})"}) {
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
  EXPECT_EQ(fa::ToJson(only).dump(),
            R"({"roomId":null,"LiveModelType":null,"code":null,"openId":"o","userName":null,"countryCode":null,)"
            R"("language":null,"env":null})");
}

}  // namespace
}  // namespace fama_test
