/*
 * Pins down how DynValue converts, parses, shares and edits its data, and how AmountValue and
 * FirstRows read it. Conversions are strict: a wrong kind or a number out of range throws
 * DynValueError, while reading an absent member gives null. Objects and arrays are shared by their
 * copies, so several tests change a container through one handle and look at it through another.
 * Results are mostly compared by their written JSON, which also shows member order and tells a
 * real from an integer.
 */
#include "betting_b/common/DynValue.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace betting_b {
namespace {

// What a conversion gives: a value, or the text of its DynValueError.
template <class T>
std::variant<T, std::string> Try(const std::function<T()>& convert) {
  // Only DynValueError becomes a result; any other exception leaves the helper and fails the test.
  try {
    return convert();
  } catch (const DynValueError& e) {
    // A DynValue can be made from text too, so the explicit std::string is what selects the error
    // alternative.
    return std::string(e.what());
  }
}

TEST(DynValueConversions, FollowTheGamesRules) {
  struct Case {
    const char* what;
    DynValue value;
    const char* to;  // "int32", "int64", "text" or "bool"
    std::optional<DynValue> expected;  // none: the conversion fails
  };
  // 4294967296 + 5 = 4294967301, the number the text and real cases below expect.
  const DynValue big = std::int64_t{(std::int64_t{1} << 32) + 5};
  // The limits are tried on both sides: -2147483648 fits 32 bits and -2147483649 does not, and the
  // text "2147483648" is one above the maximum. Reals truncate on the way to int32 but are refused
  // as int64 and as an amount, even 1.0. Decimal text converts to int32 only.
  const Case cases[] = {
      {"7", 7, "int32", 7},
      {"2^32+5 is past 32 bits", big, "int32", std::nullopt},
      {"-2^31-1 as a 64-bit int is past 32 bits", std::int64_t{-2147483649LL}, "int32", std::nullopt},
      {"-2^31 as a 64-bit int fits", std::int64_t{-2147483648LL}, "int32", std::numeric_limits<std::int32_t>::min()},
      {"-2.9 truncates toward zero", -2.9, "int32", -2},
      {"2.9 truncates toward zero", 2.9, "int32", 2},
      {"a real beyond 32 bits", 3e9, "int32", std::nullopt},
      {"decimal text", "42", "int32", 42},
      {"signed decimal text", "-42", "int32", -42},
      {"text with a letter", "4x", "int32", std::nullopt},
      {"text with blanks", " 42", "int32", std::nullopt},
      {"text beyond 32 bits", "2147483648", "int32", std::nullopt},
      {"empty text", "", "int32", std::nullopt},
      {"null as int32", nullptr, "int32", std::nullopt},
      {"bool as int32", true, "int32", std::nullopt},
      {"an array as int32", DynValue::Array(), "int32", std::nullopt},
      {"int32 as int64", 7, "int64", std::int64_t{7}},
      {"0 as amount", 0, "amount", std::int64_t{0}},
      {"a 64-bit int as amount", big, "amount", big},
      {"-1 as amount", -1, "amount", std::nullopt},
      {"the int64 minimum as amount", std::numeric_limits<std::int64_t>::min(), "amount", std::nullopt},
      {"1.0 as amount", 1.0, "amount", std::nullopt},
      {"text as amount", "12", "amount", std::nullopt},
      {"null as amount", nullptr, "amount", std::nullopt},
      {"int64 as int64", big, "int64", big},
      {"1.5 as int64", 1.5, "int64", std::nullopt},
      {"text as int64", "12", "int64", std::nullopt},
      {"null as int64", nullptr, "int64", std::nullopt},
      {"12 as text", 12, "text", "12"},
      {"a 64-bit int as text", big, "text", "4294967301"},
      {"text as text", "abc", "text", "abc"},
      {"a real as text", 1.5, "text", std::nullopt},
      {"true as text", true, "text", std::nullopt},
      {"null as text", nullptr, "text", std::nullopt},
      {"7 as real", 7, "real", 7.0},
      {"a 64-bit int as real", big, "real", 4294967301.0},
      {"1.5 as real", 1.5, "real", 1.5},
      {"decimal text as real", "1.5", "real", std::nullopt},
      {"null as real", nullptr, "real", std::nullopt},
      {"true as bool", true, "bool", true},
      {"1 as bool", 1, "bool", std::nullopt},
      {"\"true\" as bool", "true", "bool", std::nullopt},
      {"null as bool", nullptr, "bool", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string to = c.to;
    // Wrapping each result in a DynValue lets conversions of different C++ types share one
    // comparison. A target not named in the chain falls through to AsBool.
    std::variant<DynValue, std::string> got = Try<DynValue>([&]() -> DynValue {
      if (to == "int32") return c.value.AsInt32();
      if (to == "int64") return c.value.AsInt64();
      if (to == "amount") return c.value.AsAmount();
      if (to == "text") return c.value.AsText();
      if (to == "real") return c.value.AsReal();
      return c.value.AsBool();
    });
    if (c.expected) {
      // The streamed std::get runs only when the assertion fails, when the variant does hold the
      // text; evaluated earlier it would throw.
      ASSERT_TRUE(std::holds_alternative<DynValue>(got)) << std::get<std::string>(got);
      // The written form tells 7.0 from 7 but not a 32-bit 7 from a 64-bit one.
      EXPECT_EQ(std::get<DynValue>(got).Write(), c.expected->Write());
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(got)) << std::get<DynValue>(got).Write();
      // The message names the kind wanted and the kind found.
      const std::string& message = std::get<std::string>(got);
      // For "4x" as int32 the message has to contain "int32 wanted", followed by a check for the
      // name of the text kind and "found".
      EXPECT_NE(message.find(to + " wanted"), std::string::npos) << message;
      EXPECT_NE(message.find(std::string(DynKindName(c.value.Kind())) + " found"), std::string::npos) << message;
    }
  }
}

TEST(DynValueConversions, ErrorsNeverShowTheValue) {
  try {
    // Searching for a part of the text also catches a message that quotes it shortened.
    DynValue("s3cret-code").AsInt32();
    FAIL() << "converted";
  } catch (const DynValueError& e) {
    EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
  }
}

// Null shows as nothing and the booleans with a capital letter, unlike JSON. The sum 0.1 + 0.2 is
// 0.30000000000000004 as a double, so the expected "0.3" shows that display text is rounded.
// Containers appear as their JSON.
TEST(DynValueConversions, DisplayTextWritesEveryKind) {
  const std::pair<DynValue, std::string> cases[] = {
      {nullptr, ""},         {true, "True"},    {false, "False"},
      {-12, "-12"},          {std::int64_t{4294967301}, "4294967301"},
      {2.5, "2.5"},          {0.1 + 0.2, "0.3"},
      {"a b", "a b"},        {DynValue::Parse(R"([1,"a",{"k":null}])"), R"([1,"a",{"k":null}])"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(DisplayText(value), text) << value.Write();
}

// The integer kind depends on the number alone: 2147483647 is still Int32, 2147483648 is Int64,
// and 18446744073709551615 is past 64 signed bits and becomes a Real, which is why it is written
// back as 1.8446744073709552e+19. A 3.0 stays a Real although it is whole. The key "z" stands
// before "a" to show that keys are not sorted.
TEST(DynValueParse, ChoosesIntegerKindsByRangeAndKeepsOrder) {
  DynValue v = DynValue::Parse(
      R"({"small":2147483647,"neg":-2147483648,"big":2147483648,"huge":18446744073709551615,)"
      R"("real":3.0,"text":"x","flag":false,"none":null,"list":[1,"a"],"z":{},"a":{}})");
  struct Expect {
    const char* key;
    DynKind kind;
  } kinds[] = {{"small", DynKind::Int32}, {"neg", DynKind::Int32}, {"big", DynKind::Int64},
               {"huge", DynKind::Real},   {"real", DynKind::Real}, {"text", DynKind::Text},
               {"flag", DynKind::Bool},   {"none", DynKind::Null}, {"list", DynKind::Array},
               {"z", DynKind::Object},    {"a", DynKind::Object}};
  // Stops the test on a wrong count, so the loop by position compares like with like.
  ASSERT_EQ(v.Size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i].key);
    EXPECT_EQ(v.KeyAt(i), kinds[i].key);  // insertion order, reachable by position
    EXPECT_EQ(v.Get(kinds[i].key).Kind(), kinds[i].kind);
    // For the list and the objects this means the very same container, not just equal content.
    EXPECT_TRUE(v.At(i).SameAs(v.Get(kinds[i].key)));
  }
  EXPECT_EQ(v.Write(),
            R"({"small":2147483647,"neg":-2147483648,"big":2147483648,"huge":1.8446744073709552e+19,)"
            R"("real":3.0,"text":"x","flag":false,"none":null,"list":[1,"a"],"z":{},"a":{}})");
  // The trip through Value must lose neither the kinds visible in the text nor the order of the
  // keys.
  EXPECT_EQ(DynValue::FromValue(v.ToValue()).Write(), v.Write());
}

TEST(DynValueParse, RefusesTextThatIsNotJsonAndNestingTooDeep) {
  EXPECT_THROW(DynValue::Parse("{broken"), DynValueError);
  EXPECT_THROW(DynValue::Parse(""), DynValueError);

  const int limit = DynValue::kMaxDepth;
  // nested(2) is "[[]]". The limit itself is accepted, one level more is refused.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_NO_THROW(DynValue::Parse(nested(limit)));
  EXPECT_THROW(DynValue::Parse(nested(limit + 1)), DynValueError);

  // A container that holds itself cannot be written or copied deep, and says so.
  DynValue loop = DynValue::Array();
  // Possible because the pushed copy shares its container with `loop`. The depth of such a value
  // has no end, so Write and Clone must give up with an error rather than recurse forever.
  loop.Push(loop);
  EXPECT_THROW(loop.Write(), DynValueError);
  EXPECT_THROW(loop.Clone(), DynValueError);
  loop.Truncate(0);  // breaks the cycle, so the test leaks nothing
}

TEST(DynValueObjects, AbsentReadsGiveNullAndAddNothing) {
  DynValue o = DynValue::Parse(R"({"a":1})");
  EXPECT_TRUE(o.Get("x").IsNull());
  // Reading on from an absent member is allowed, because a null answers reads with null again.
  EXPECT_TRUE(o["x"]["y"].IsNull());
  EXPECT_TRUE(o.At(5).IsNull());
  EXPECT_EQ(o.KeyAt(5), "");
  EXPECT_FALSE(o.Has("x"));
  // Still one member: operator[] inserts nothing here, unlike that of std::map.
  EXPECT_EQ(o.Size(), 1u);
  // Reads on scalars and null are absent too; writes are errors.
  EXPECT_TRUE(DynValue(5).Get("a").IsNull());
  EXPECT_TRUE(DynValue().At(0).IsNull());
  // Writing is strict where reading is lenient: a scalar takes no members and an object takes no
  // Push.
  EXPECT_THROW(DynValue(5).Set("a", 1), DynValueError);
  EXPECT_THROW(DynValue::Object().Push(1), DynValueError);
}

TEST(DynValueObjects, SetReplacesInPlaceRemoveAndEraseShift) {
  DynValue o = DynValue::Object();
  o.Set("a", 1);
  o.Set("b", 2);
  o.Set("c", 3);
  o.Set("a", "one");  // stays first
  EXPECT_EQ(o.Write(), R"({"a":"one","b":2,"c":3})");
  EXPECT_TRUE(o.Remove("b"));
  // Remove reports whether the key was there, so a second removal is no error.
  EXPECT_FALSE(o.Remove("b"));
  // "c" moves from position 2 to 1; positions are not stable across removals.
  EXPECT_EQ(o.KeyAt(1), "c");
  o.Erase(0);
  EXPECT_EQ(o.Write(), R"({"c":3})");
  // One member is left, so index 1 is past the end. Unlike Remove, Erase throws for something that
  // is not there.
  EXPECT_THROW(o.Erase(1), DynValueError);
}

TEST(DynValueShared, CopiesShareNodesAndCloneDoesNot) {
  DynValue b = DynValue::Object();
  // Copied while `b` is still empty; the member set afterwards shows up in `a`, so both name one
  // object.
  DynValue a = b;
  b.Set("x", 1);
  EXPECT_TRUE(a.Has("x"));
  EXPECT_TRUE(a.SameAs(b));

  // Taken when only "x" is set; the "y" added later must not reach the clone.
  DynValue c = b.Clone();
  b.Set("y", 2);
  EXPECT_FALSE(c.Has("y"));
  EXPECT_FALSE(c.SameAs(b));
  EXPECT_EQ(c.Write(), R"({"x":1})");

  // A record stored in another is the same record, as a model keeps the last bets.
  DynValue model = DynValue::Object();
  model.Set("bets", b);
  model.Set("lastGameBet", model.Get("bets"));
  // Written through "bets" and read through "lastGameBet": both members hold one record, so the
  // 100 appears in each. Keeping an independent record would need a Clone.
  model.Get("bets").Set("1", 100);
  EXPECT_EQ(model.Get("lastGameBet").Get("1").AsInt32(), 100);
  EXPECT_TRUE(model.Get("lastGameBet").SameAs(b));

  // A shallow copy is a new container of the same element values.
  DynValue list = DynValue::Parse(R"([{"t":1},{"t":2}])");
  DynValue copy = list.ShallowCopy();
  // The push reaches only the copy, so `list` keeps two elements, while the write to element 0
  // further down reaches both.
  copy.Push(3);
  EXPECT_EQ(list.Size(), 2u);
  EXPECT_TRUE(copy.At(0).SameAs(list.At(0)));
  copy.At(0).Set("t", 9);
  EXPECT_EQ(list.At(0).Get("t").AsInt32(), 9);

  // Scalars are values: equal ones are the same, a different kind is not.
  EXPECT_TRUE(DynValue(5).SameAs(DynValue(5)));
  EXPECT_FALSE(DynValue(5).SameAs(DynValue(std::int64_t{5})));
  // Containers are compared by identity: two separate empty objects are not the same.
  EXPECT_FALSE(DynValue::Object().SameAs(DynValue::Object()));
}

TEST(DynValueArrays, EditInPlaceAndSortStably) {
  DynValue ranking = DynValue::Parse(
      R"({"raceResult":{"ranking":[{"i":0,"time":30},{"i":1,"time":10},{"i":2,"time":30},{"i":3,"time":10}]}})");
  // A handle on the array inside `ranking`, not a copy of it; sorting through it reorders the
  // round data.
  DynValue list = ranking["raceResult"]["ranking"];
  // Elements 1 and 3 have time 10 and elements 0 and 2 have 30, so a stable sort must give 1, 3,
  // 0, 2.
  list.Sort([](const DynValue& a, const DynValue& b) { return a["time"].AsInt32() - b["time"].AsInt32() < 0; });
  // In place in the round data itself; equal times keep their order.
  EXPECT_EQ(ranking["raceResult"]["ranking"].Write(),
            R"([{"i":1,"time":10},{"i":3,"time":10},{"i":0,"time":30},{"i":2,"time":30}])");

  // A comparison that fails leaves the array as it was.
  list.At(2).Set("time", nullptr);
  const std::string before = list.Write();
  EXPECT_THROW(list.Sort([](const DynValue& a, const DynValue& b) { return a["time"].AsInt32() < b["time"].AsInt32(); }),
               DynValueError);
  EXPECT_EQ(list.Write(), before);

  DynValue a = DynValue::Array();
  a.Push(1);
  a.Push(3);
  a.Insert(1, 2);
  // Position 3 equals the size at this point, so inserting at the end is allowed.
  a.Insert(3, 4);
  EXPECT_EQ(a.Write(), "[1,2,3,4]");
  a.Erase(0);
  // Erasing the first element left [2,3,4]; cutting to two gives [2,3].
  a.Truncate(2);
  a.Truncate(5);  // a shorter array stays as it is
  EXPECT_EQ(a.Write(), "[2,3]");
  // With two elements the last valid place to insert is 2, and the last to erase is 1.
  EXPECT_THROW(a.Insert(3, 0), DynValueError);
  EXPECT_THROW(a.Erase(2), DynValueError);
  EXPECT_THROW(DynValue(1).Sort([](const DynValue&, const DynValue&) { return false; }), DynValueError);
}

TEST(DynValueKinds, BuiltFromCppValuesByWidth) {
  EXPECT_EQ(DynValue(std::int32_t{5}).Kind(), DynKind::Int32);
  EXPECT_EQ(DynValue(std::int64_t{5}).Kind(), DynKind::Int64);
  // 4000000000 is above the 32-bit signed maximum, so an unsigned 32-bit value goes to the 64-bit
  // kind.
  EXPECT_EQ(DynValue(std::uint32_t{4000000000u}).Kind(), DynKind::Int64);
  // The largest unsigned 64-bit number has no signed counterpart and becomes a Real, at the price
  // of exactness.
  EXPECT_EQ(DynValue(std::uint64_t{UINT64_MAX}).Kind(), DynKind::Real);
  EXPECT_EQ(DynValue("t").Kind(), DynKind::Text);
  EXPECT_EQ(DynValue(false).Kind(), DynKind::Bool);
  EXPECT_EQ(DynValue(0.5).Kind(), DynKind::Real);
  // Kinds survive the trip to Value and back.
  DynValue record = DynValue::Object();
  record.Set("i", 1);
  record.Set("l", std::int64_t{1} << 40);
  record.Set("r", 2.0);
  EXPECT_EQ(record.Write(), R"({"i":1,"l":1099511627776,"r":2.0})");
  // Here the kinds themselves are compared after the trip, not only the text: the whole number 2.0
  // must come back as a Real and not as an integer.
  DynValue back = DynValue::FromValue(record.ToValue());
  EXPECT_EQ(back["l"].Kind(), DynKind::Int64);
  EXPECT_EQ(back["r"].Kind(), DynKind::Real);
  // Text that is not UTF-8 is written, with a replacement character.
  EXPECT_EQ(DynValue(std::string("a\xff")).Write(), "\"a\xEF\xBF\xBD\"");
  // Moving leaves null behind.
  DynValue moved = std::move(record);
  EXPECT_TRUE(record.IsNull());  // NOLINT(bugprone-use-after-move)
  // The three members went along with the move, and the source no longer shares them.
  EXPECT_EQ(moved.Size(), 3u);
}

}  // namespace
}  // namespace betting_b

namespace betting_b {
namespace {

TEST(DynValueAmounts, AnAmountIsAWholeNumberFromZeroAndAListIsKeptToTheRowLimit) {
  EXPECT_EQ(AmountValue(DynValue(5)), std::optional<std::int64_t>(5));
  EXPECT_EQ(AmountValue(DynValue(std::int64_t{1} << 40)), std::optional<std::int64_t>(std::int64_t{1} << 40));
  // Negative numbers, fractions, numeric text, null and containers give no amount. The result is
  // empty instead of an exception, in contrast to AsAmount.
  for (const DynValue& none : {DynValue(-1), DynValue(std::numeric_limits<std::int64_t>::min()), DynValue(2.5), DynValue("5"),
                               DynValue(nullptr), DynValue::Object()})
    EXPECT_FALSE(AmountValue(none).has_value()) << none.Write();

  DynValue list = DynValue::Array();
  // Each element equals its index, so the value 99 at position 99 shows that the first rows are
  // kept, in order.
  for (int i = 0; i < 150; ++i) list.Push(i);
  const DynValue kept = FirstRows(list, "rows");
  EXPECT_EQ(kept.Size(), 100u);
  EXPECT_EQ(kept.At(99).AsInt32(), 99);
  EXPECT_EQ(list.Size(), 150u);  // the message's own list is left as it is
  const DynValue few = FirstRows(DynValue::Parse("[1,2]"), "rows");
  EXPECT_EQ(few.Size(), 2u);
  // Something other than a list still gives an array, so a caller can go through the rows without
  // checking the kind.
  EXPECT_TRUE(FirstRows(DynValue::Object(), "rows").IsArray());
  // A limit passed explicitly replaces the default of 100.
  EXPECT_EQ(FirstRows(list, "rows", 5).Size(), 5u);
}

}  // namespace
}  // namespace betting_b
