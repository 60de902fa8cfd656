/*
 * Checks the JSON value type from the outside: text goes in through parse, is examined or changed
 * through the accessors, and comes back out through toJson. Two ideas run through the cases. A
 * JsonValue is a reference, so copies and stored values share one underlying value, and an empty
 * reference stands for JSON null. Misuse is reported by exception type: wrong kind, null
 * reference, malformed text. The last case feeds damaged text to the reader and accepts only a
 * clean parse or JsonParseError.
 */
#include "ludo/toolkit/JsonValue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ludo/toolkit/JSON.h"

namespace Tessaro::TrevikGame {
namespace {

// The spelling decides the kind, not the numeric value: a whole number takes the narrowest of Int
// and Long that holds it, while a fraction or exponent makes a Double. So 2147483648, one past the
// 32-bit maximum, is Long, and 5.0 stays Double although it is whole.
TEST(JsonValueTest, ReadingChoosesTheKindOfEachNumberByItsText) {
  struct Case {
    const char* text;
    JsonKind kind;
  };
  const Case cases[] = {
      {"7", JsonKind::Int},           {"-2147483648", JsonKind::Int}, {"2147483648", JsonKind::Long},
      {"5000000000", JsonKind::Long}, {"-9223372036854775808", JsonKind::Long},
      {"9223372036854775808", JsonKind::Double},  // beyond 64 bits
      {"1.5", JsonKind::Double},      {"1e3", JsonKind::Double},      {"5.0", JsonKind::Double},
      {"\"7\"", JsonKind::String},    {"true", JsonKind::Boolean},    {"{}", JsonKind::Object},
      {"[]", JsonKind::Array},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonValue::parse(c.text).kind(), c.kind) << c.text;
  }
  EXPECT_EQ(JsonValue::parse("7").asInt(), 7);
  EXPECT_EQ(JsonValue::parse("5000000000").asLong(), 5000000000);
  EXPECT_EQ(JsonValue::parse("1e3").asDouble(), 1000.0);
  EXPECT_EQ(JsonValue::parse("7").asLong(), 7);  // widening reads
  // Reads may widen but not narrow: a value beyond 32 bits, or one with a fraction, throws instead
  // of being cut down.
  EXPECT_THROW(JsonValue::parse("5000000000").asInt(), JsonKindError);
  EXPECT_THROW(JsonValue::parse("1.5").asInt(), JsonKindError);
}

// get gives the same empty reference for a null member and for an absent one, so has is the call
// that tells them apart. The count of 2 after the failed lookup shows that reading "missing" added
// no member.
TEST(JsonValueTest, NullAndAbsentKeysAreTheEmptyReferenceAndReadsNeverInsert) {
  JsonValue v = JsonValue::parse(R"({"a": null, "b": 1})");
  EXPECT_TRUE(v.get("a").isEmpty());
  EXPECT_TRUE(v["missing"].isEmpty());
  EXPECT_TRUE(v.has("a"));  // present, holding null
  EXPECT_FALSE(v.has("missing"));
  EXPECT_EQ(v.count(), 2u);
  EXPECT_EQ(v.toJson(), R"({"a":null,"b":1})");
  EXPECT_TRUE(JsonValue::parse("null").isEmpty());
  EXPECT_TRUE(JsonValue::parse(" \n").isEmpty());
  // An empty reference has nothing to look in, so get and kind throw here, unlike a lookup of an
  // absent key on a real object.
  EXPECT_THROW(JsonValue().get("a"), JsonNullReference);
  EXPECT_THROW(JsonValue().kind(), JsonNullReference);
}

TEST(JsonValueTest, ObjectsKeepTheirMemberOrder) {
  JsonValue v = JsonValue::parse(R"({"z": 1, "a": 2, "m": 3})");
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "m"}));
  v.set("a", 9);   // replaced in its place
  v.set("b", 4);   // appended
  EXPECT_TRUE(v.remove("z"));
  EXPECT_EQ(v.toJson(), R"({"a":9,"m":3,"b":4})");
  // The same with enough members for the hashed lookup.
  JsonValue big = JsonValue::object();
  // Inserts k40 down to k1, so insertion order differs from sorted order. Removing k20 leaves 39
  // members, and the lookups that follow must still find the right ones after that removal.
  for (int i = 40; i > 0; --i) big.set("k" + std::to_string(i), i);
  big.remove("k20");
  big.set("k7", -7);
  EXPECT_EQ(big.count(), 39u);
  EXPECT_EQ(big.keys().front(), "k40");
  EXPECT_EQ(big.get("k7").asInt(), -7);
  EXPECT_EQ(big.get("k1").asInt(), 1);
  EXPECT_TRUE(big.get("k20").isEmpty());
  EXPECT_EQ(JsonValue::parse(big.toJson()).keys(), big.keys());
}

TEST(JsonValueTest, AValueStoredTwiceIsOneValue) {
  JsonValue root = JsonValue::object();
  JsonValue list = JsonValue::array();
  root.set("x", list);
  root.set("y", list);
  root.get("x").add(1);
  EXPECT_EQ(root.get("y").count(), 1u);
  EXPECT_TRUE(root.get("x").isSame(root.get("y")));
  EXPECT_EQ(root.toJson(), R"({"x":[1],"y":[1]})");
  JsonValue copy = root;  // copies refer to the same value too
  copy.set("z", true);
  EXPECT_TRUE(root.has("z"));
}

// The first operation that needs a kind fixes it: get turns a into an object, add turns b into an
// array. Once a kind is set, calls belonging to another kind throw JsonKindError.
TEST(JsonValueTest, UninitialisedValuesTakeTheirKindFromFirstUse) {
  JsonValue a = JsonValue::uninitialised();
  EXPECT_EQ(a.toJson(), "");
  EXPECT_EQ(a.count(), 0u);
  EXPECT_TRUE(a.get("k").isEmpty());
  EXPECT_TRUE(a.isObject());
  JsonValue b = JsonValue::uninitialised();
  b.add("x");
  EXPECT_TRUE(b.isArray());
  JsonValue holder = JsonValue::object();
  holder.set("u", JsonValue::uninitialised());
  // At the top level an uninitialised value writes as empty text, but inside an object that would
  // be invalid JSON, so it is written as null.
  EXPECT_EQ(holder.toJson(), R"({"u":null})");
  EXPECT_THROW(JsonValue(3).get("k"), JsonKindError);
  EXPECT_THROW(JsonValue::array().get("k"), JsonKindError);
  EXPECT_THROW(JsonValue::object().add(1), JsonKindError);
  EXPECT_THROW(JsonValue::array().at(0), JsonError);
}

TEST(JsonValueTest, WritingIsCompactAndKeepsEveryKindOnTheWayBack) {
  JsonValue v = JsonValue::object();
  v.set("int", 7);
  v.set("long", std::int64_t{5000000000});
  v.set("small long", std::int64_t{3});
  v.set("whole double", 5.0);
  v.set("double", 0.1);
  v.set("huge", 1e300);
  v.set("text", "q\"\\\n\t\x01 语");
  v.set("bool", false);
  v.set("null", JsonValue());
  JsonValue list = JsonValue::array();
  list.add(1.5);
  list.add(JsonValue::object());
  v.set("list", list);
  const std::string text = v.toJson();
  EXPECT_EQ(text,
            R"({"int":7,"long":5000000000,"small long":3,"whole double":5.0,"double":0.1,"huge":1e+300,)"
            R"("text":"q\"\\\n\t\u0001 语","bool":false,"null":null,"list":[1.5,{}]})");
  JsonValue back = JsonValue::parse(text);
  EXPECT_EQ(back.toJson(), text);
  EXPECT_EQ(back.get("whole double").kind(), JsonKind::Double);
  EXPECT_EQ(back.get("long").kind(), JsonKind::Long);
  EXPECT_EQ(back.get("double").asDouble(), 0.1);
  EXPECT_EQ(back.get("text").asString(), "q\"\\\n\t\x01 语");
  // Written by kind, read by range: a small 64-bit value comes back as a 32-bit one.
  EXPECT_EQ(back.get("small long").kind(), JsonKind::Int);
}

TEST(JsonValueTest, WritingNeverFailsOnBadTextOrNumbers) {
  JsonValue v = JsonValue::array();
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  v.add(std::string("a\xFF" "b"));
  v.add(std::numeric_limits<double>::infinity());
  // The invalid byte FF becomes the three-byte UTF-8 form of U+FFFD, and infinity, which JSON
  // cannot express, becomes null.
  EXPECT_EQ(v.toJson(), "[\"a\xEF\xBF\xBD" "b\",null]");
  EXPECT_EQ(JsonValue("plain").toText(), "plain");
  EXPECT_EQ(JsonValue(2.0).toText(), "2.0");
  EXPECT_EQ(JsonValue().toText(), "");
}

TEST(JsonValueTest, AValueThatHoldsItselfIsRefusedWhenWritten) {
  JsonValue v = JsonValue::array();
  v.add(v);
  EXPECT_THROW(v.toJson(), JsonError);
  v.setAt(0, JsonValue());  // breaks the cycle, so nothing leaks
  EXPECT_EQ(v.toJson(), "[null]");
}

TEST(JsonValueTest, MalformedTextRaisesTheReadersError) {
  // Besides broken structure, the list covers trailing content ("1 2"), single quotes, a raw
  // control character in a string, a leading zero and nan.
  for (const char* bad : {"{", "[1,]", "{\"a\" 1}", "tru", "1 2", "'a'", "{\"a\":1}}", "\"a\x01\"", "01", "nan"}) {
    EXPECT_THROW(JsonValue::parse(bad), JsonParseError) << bad;
  }
  EXPECT_THROW(JSON::parse("[1"), JsonParseError);
  // The depth limit is inclusive: kMaxDepth nested arrays are read, one more is refused. The count
  // is 1 because the outermost array holds just the next one.
  std::string deep(JsonValue::kMaxDepth + 1, '[');
  EXPECT_THROW(JsonValue::parse(deep + std::string(JsonValue::kMaxDepth + 1, ']')), JsonParseError);
  std::string ok(JsonValue::kMaxDepth, '[');
  EXPECT_EQ(JsonValue::parse(ok + std::string(JsonValue::kMaxDepth, ']')).count(), 1u);
}

TEST(JsonValueTest, RandomAndTruncatedTextsNeverCrashTheReader) {
  const std::string sample =
      R"({"event":"audiopk.sitdown","id":101,"payload":{"pos":[1,2,3],"name":"\u8bed\u97f3","big":5000000000,)"
      R"("f":-1.25e-3,"ok":true,"none":null,"deep":[[[{"a":[{}]}]]]}})";
  // The fixed seed makes each run produce the same texts, so a failure can be repeated.
  std::mt19937 rng(20240601);
  const std::string alphabet = "{}[]\":,.-+eE0123456789truefalsn \\u\t\n";
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    switch (round % 3) {
      case 0: text = sample.substr(0, rng() % (sample.size() + 1)); break;  // truncated
      case 1: {
        text = sample;  // one byte changed
        text[rng() % text.size()] = static_cast<char>(rng() % 256);
        break;
      }
      default:
        // Builds up to 39 characters drawn from JSON's own symbols, which gets further into the
        // reader than arbitrary bytes would.
        for (std::size_t n = rng() % 40; n > 0; --n) text.push_back(alphabet[rng() % alphabet.size()]);
    }
    try {
      JsonValue v = JsonValue::parse(text);
      JsonValue again = JsonValue::parse(v.toJson());  // what was read writes and reads back
      EXPECT_EQ(again.toJson(), v.toJson());
      ++read;
    } catch (const JsonParseError&) {
    }
  }
  // Without this, a reader that rejected every text would pass, since parse errors are swallowed
  // in the loop.
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
