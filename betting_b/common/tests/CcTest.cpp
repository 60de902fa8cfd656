// The `cc` holder: truth of values and records, reads and writes, list logging, calls by name.
#include "betting_b/common/Cc.h"

#include <gtest/gtest.h>

#include "betting_b/common/GameProfile.h"
#include "engine/core/TestSupport.h"

namespace betting_b {
namespace {

// Each case reads one member by key. Lists and objects are true even when empty, while an empty
// text is false.
TEST(Cc, TruthFollowsTheKindOfTheValue) {
  DynValue record = DynValue::Parse(
      R"({"long0": 0, "int0": 0, "list": [], "obj": {}, "neg": -1, "real": 0.5, "text": "", "t": "x", "no": false})");
  // Parsing makes 0 a 32-bit integer, so the 64-bit one has to be set by hand. The two differ in
  // truth: "long0" is true and "int0" false.
  record.Set("long0", DynValue(std::int64_t{0}));  // a 64-bit 0
  struct Case {
    const char* key;
    bool truth;
  } cases[] = {{"long0", true}, {"int0", false}, {"list", true}, {"obj", true}, {"neg", false},
               {"real", true},  {"text", false}, {"t", true},    {"no", false}, {"absent", false}};
  for (const auto& c : cases) EXPECT_EQ(Cc::check(record, c.key), c.truth) << c.key;
  // With -1 as the third argument the member that was false above is true; an absent member stays
  // false even against 0.
  EXPECT_TRUE(Cc::check(record, "neg", -1));
  EXPECT_FALSE(Cc::check(record, "absent", 0));

  // The object rule: a float 0 is true (not among the tested kinds), a double 0 false.
  EXPECT_TRUE(Cc::check(std::any(0.0f)));
  EXPECT_FALSE(Cc::check(std::any(0.0)));
  EXPECT_FALSE(Cc::check(std::any()));
  EXPECT_FALSE(Cc::check(std::any(std::string())));
  EXPECT_TRUE(Cc::check(std::any(DynValue::Array())));
  // Passed directly, a float 0 is false, unlike the same value inside std::any above.
  EXPECT_FALSE(Cc::check(0.0f));
  EXPECT_FALSE(Cc::check(std::int32_t{0}));
  std::map<std::string, std::any> table{{"a", std::any(std::int32_t{2})}};
  EXPECT_TRUE(Cc::check(table, "a"));
  EXPECT_FALSE(Cc::check(table, "b"));
}

TEST(Cc, ValueGivesTheDefaultForFalsyMembersAndSetKeepsKinds) {
  DynValue record = DynValue::Parse(R"({"n": 7, "zero": 0, "no": false, "empty": "", "name": "bay"})");
  EXPECT_EQ(Cc::value<std::int32_t>(record, "n", 1), 7);
  // Absent, 0, false and empty text all give the default, so a caller cannot tell a stored 0 from
  // a missing member.
  for (const char* key : {"absent", "zero", "no", "empty"}) EXPECT_EQ(Cc::value<std::int32_t>(record, key, 9), 9) << key;
  EXPECT_EQ(Cc::value<std::string>(record, "name", "-"), "bay");
  // "bay" is true, so the default does not step in, and the conversion of text to bool fails.
  EXPECT_THROW(Cc::value<bool>(record, "name", false), DynValueError);

  Cc::set(record, "i", std::any(std::int32_t{3}));
  // 2^40 does not fit 32 bits; the stored kind follows the C++ type in the std::any.
  Cc::set(record, "l", std::any(std::int64_t{1} << 40));
  Cc::set(record, "b", std::any(true));
  Cc::set(record, "s", std::any(std::string("x")));
  EXPECT_EQ(record.Get("i").Kind(), DynKind::Int32);
  EXPECT_EQ(record.Get("l").Kind(), DynKind::Int64);
  EXPECT_EQ(record.Get("b").Kind(), DynKind::Bool);
  EXPECT_EQ(record.Get("s").AsText(), "x");
  // Caught by hand because the message is checked too; FAIL covers the case that nothing is
  // thrown.
  try {
    Cc::set(record, "d", std::any(1.5));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "set type=Double");
  }
  EXPECT_THROW(Cc::set(record, "none", std::any()), std::invalid_argument);
}

struct Horse {
  int speed = 3;
};

TEST(Cc, ListsLogAsIndexedLinesAndMethodsAreCalledByName) {
  // Has to exist before the first log call, since the line count below includes all three.
  engine::test::LogCapture log;
  CcOf<GreedyGame>::log(std::vector<std::string>{"a", "b"});
  // An empty list still logs one line, without any index.
  CcOf<GreedyGame>::log(std::vector<std::string>{});
  CcOf<GreedyGame>::log("picked {0}!", "red");
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].text.find("[0]=a\r\n[1]=b\r\n"), std::string::npos);
  EXPECT_EQ(log.lines[1].text.find("[0]"), std::string::npos);
  EXPECT_NE(log.lines[2].text.find("picked red!"), std::string::npos);

  Cc::RegisterMethod<Horse>("faster", [](Horse& h, const std::vector<std::any>& params) {
    // The std::any must hold exactly an int, as std::any(2) does; another number type would make
    // any_cast throw.
    h.speed += std::any_cast<int>(params.at(0));
    return std::any(h.speed);
  });
  Horse horse;
  EXPECT_NE(Cc::GetMethod(&horse, "faster"), nullptr);
  EXPECT_EQ(Cc::GetMethod(&horse, "slower"), nullptr);
  EXPECT_EQ(Cc::GetMethod<Horse>(nullptr, "faster"), nullptr);
  // The method changes the object itself: speed 3 plus 2 gives 5.
  EXPECT_EQ(std::any_cast<int>(Cc::CallMethod(&horse, "faster", {std::any(2)})), 5);
  // Calling an unknown name does not throw; it gives an empty std::any.
  EXPECT_FALSE(Cc::CallMethod(&horse, "slower", {}).has_value());
  EXPECT_EQ(Cc::sys::platform(), Cc::sys::ANDROID);
  EXPECT_EQ(Cc::sys::os(), "android");
  EXPECT_GT(Cc::Date::now(), 0);
}

}  // namespace
}  // namespace betting_b
