/*
 * Checks JSON reading against deep nesting, ill-formed text inside strings and numbers that do not
 * fit the type asked for. The 512-level limit is tried on parsed text, on values built in code, on
 * asset bytes and on built-in templates; Nested and BuiltNested make the same shape as text and as
 * a value. The last tests cover arithmetic and casts that stop at the ends of a type, and a row
 * limit that logs its first cut.
 */
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/TestSupport.h"

using namespace engine;

namespace {

// Depth counts repeats of the opener, not levels: Nested(2) gives [[0]], while an opener that
// holds both a brace and a bracket adds two levels per repeat.
std::string Nested(int depth, const char* open = "[", const char* close = "]") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += "0";
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(Json, ParsesAsNlohmannDoesWithinTheLimit) {
  auto doc = ParseJson(R"({"a":[1,2.5,"x",null,true],"b":{"c":-3}})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(*doc, nlohmann::json::parse(R"({"a":[1,2.5,"x",null,true],"b":{"c":-3}})"));
  // Member order kept for the ordered form.
  auto ordered = ParseJson<nlohmann::ordered_json>(R"({"z":1,"a":2})");
  ASSERT_TRUE(ordered);
  EXPECT_EQ(ordered->begin().key(), "z");
  // Exactly at the limit must still parse. The next line reaches the same 512 levels with 256
  // object-and-array pairs, so both kinds of container count.
  EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth)));
  EXPECT_TRUE(ParseJson(Nested(kMaxJsonDepth / 2, "{\"k\":[", "]}")));
}

TEST(Json, RefusesTooDeepAndBrokenDocumentsWithTheReason) {
  // The first three texts break only the depth rule: 513 levels, 200000 levels, and 257 pairs
  // making 514. The others are shallow, so their reason must be a parse error instead.
  struct Case {
    std::string text;
    std::string why;
  } cases[] = {
      {Nested(kMaxJsonDepth + 1), "nested deeper than 512 levels"},
      {Nested(200000), "nested deeper than 512 levels"},
      {Nested(kMaxJsonDepth / 2 + 1, "{\"k\":[", "]}"), "nested deeper than 512 levels"},
      {"{\"a\":", "parse error"},
      {"[1] 2", "parse error"},
      {"", "parse error"},
      {"\"a\x01b\"", "parse error"},    // a control character in a string
      {"[\"a\"\xff]", "parse error"},    // a bad byte outside a string is not JSON
      {"\"\\ud83\"", "parse error"},    // an escape cut short
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseJson(c.text, &why)) << c.text.substr(0, 40);
    // Looks for a part of the reason only, since the text around it may differ from case to case.
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_FALSE(ParseJson<nlohmann::ordered_json>(c.text));
    EXPECT_THROW(ParseJsonOrThrow(c.text), JsonError);
  }
}

// Ill-formed text inside a string: the forms a server sends when it cuts a name inside an
// emoji (or passes on bytes that are not UTF-8), each read as U+FFFD per maximal ill-formed
// part, the same in a name, in a member name and in a nested list; the rest of the document is
// kept.
TEST(Json, IllFormedTextInAStringBecomesTheReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600
  // A doubled backslash puts a JSON escape into the document, while \x puts in a raw byte.
  // Literals such as "\xFF" "b" are split because a following b would be read as another hex
  // digit.
  struct Case {
    const char* form;
    std::string in;    // as it stands between the quotes of the document
    // The number of replacements follows from the maximal parts. F0 9F 98 is a valid start of a
    // four-byte sequence, so the cut gives one. ED may not be followed by A0, so ED A0 BD gives
    // three, one per byte.
    std::string want;  // the string read
  } cases[] = {
      {"lone high half, escaped", "a\\ud83d", "a" + r},
      {"lone low half, escaped", "a\\ude00b", "a" + r + "b"},
      {"reversed pair, escaped", "\\ude00\\ud83d", r + r},
      {"high half before another high half", "\\ud83d\\ud83d\\ude00", r + grin},
      {"high half before a character", "\\ud83dx", r + "x"},
      {"a half as bytes", "a\xED\xA0\xBD", "a" + r + r + r},
      {"a pair as two three-byte halves", "\xED\xA0\xBD\xED\xB8\x80", r + r + r + r + r + r},
      {"0xFF", "a\xFF" "b", "a" + r + "b"},
      {"a lone continuation byte", "\x80\x80", r + r},
      {"a sequence cut at the end", "a\xF0\x9F\x98", "a" + r},
      {"a sequence cut in the middle", "a\xF0\x9F\x98" "b", "a" + r + "b"},
      {"a cut sequence before an escape", "\xE2\x82\\n", r + "\n"},
      {"an overlong form", "\xC0\xAF", r + r},
      {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      // Kept as they are.
      {"a whole pair, escaped", "a\\ud83d\\ude00", "a" + grin},
      {"a whole pair as its bytes", "a" + grin, "a" + grin},
      {"an escaped backslash before u", "\\\\ud83d", "\\ud83d"},
      {"the replacement character itself", "\\ufffd" + r, r + r},
  };
  for (const auto& c : cases) {
    const std::string in = "\"" + c.in + "\"";
    // The same string stands as a value, as a member name and inside nested lists. The gold member
    // comes after it, so reading it back as 5 shows that parsing went on past the bad text.
    for (const std::string& text : {"{\"name\":" + in + ",\"gold\":5}", "{" + in + ":5,\"gold\":5}",
                                    "{\"top\":[[" + in + "],{\"list\":[1," + in + "]}],\"gold\":5}"}) {
      std::string why;
      const std::optional<nlohmann::json> doc = ParseJson(text, &why);
      ASSERT_TRUE(doc) << c.form << ": " << why;
      EXPECT_EQ((*doc)["gold"], 5) << c.form;
      if (doc->contains("name")) {
        EXPECT_EQ((*doc)["name"], c.want) << c.form;
      } else if (doc->contains("top")) {
        EXPECT_EQ((*doc)["top"][0][0], c.want) << c.form;
        EXPECT_EQ((*doc)["top"][1]["list"][1], c.want) << c.form;
      } else {
        EXPECT_TRUE(doc->contains(c.want)) << c.form;
      }
      // The ordered form reads the same, and what is read writes out as it was read.
      const auto ordered = ParseJson<nlohmann::ordered_json>(text);
      ASSERT_TRUE(ordered) << c.form;
      // dump() throws on invalid UTF-8 by default, so this also shows that the stored strings are
      // well formed. Both sides are compared as plain json, where member order does not matter.
      EXPECT_EQ(ParseJson(ordered->dump()), doc) << c.form;
    }
  }
}

TEST(Json, WritingNeverThrowsOnIllFormedText) {
  nlohmann::ordered_json doc = {{"name", "a\xF0\x9F"}, {"half", "\xED\xA0\xBD"}, {"gold", 5}};
  // Shows that nlohmann's default writer does refuse this document, so the WriteJson call below is
  // really put to the test. The cast discards the result, which is never used.
  EXPECT_THROW(static_cast<void>(doc.dump()), nlohmann::json::type_error);
  const std::string text = WriteJson(doc);
  const auto back = ParseJson<nlohmann::ordered_json>(text);
  ASSERT_TRUE(back) << text;
  EXPECT_EQ((*back)["gold"], 5);
  // Only the intact first letter is compared; what stands in for the broken bytes is left open
  // here.
  EXPECT_EQ((*back)["name"].get<std::string>().substr(0, 1), "a");
  EXPECT_EQ(WriteJson(nlohmann::json{{"a", 1}}), R"({"a":1})");
  // The second argument is the indent width; without it the output is compact, as in the line
  // above.
  EXPECT_EQ(WriteJson(nlohmann::json{{"a", 1}}, 1), "{\n \"a\": 1\n}");
}

// Arrays nested `depth` deep around 0, built in code without copying.
nlohmann::json BuiltNested(int depth) {
  nlohmann::json value = 0;
  for (int i = 0; i < depth; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    // Moving keeps each level cheap. A copy would duplicate everything built so far at each step,
    // far too slow for 200000 levels. Depth 2 goes from 0 to [0] to [[0]].
    outer.push_back(std::move(value));
    value = std::move(outer);
  }
  return value;
}

TEST(Json, EveryDocumentTheEngineReadsHasTheDepthLimit) {
  // Documents built in code are measured as the parser measures text.
  EXPECT_TRUE(WithinJsonDepth(BuiltNested(kMaxJsonDepth)));
  // A plain value has no nesting at all, so it passes too.
  EXPECT_TRUE(WithinJsonDepth(nlohmann::json("flat")));
  EXPECT_FALSE(WithinJsonDepth(BuiltNested(kMaxJsonDepth + 1)));
  EXPECT_FALSE(WithinJsonDepth(BuiltNested(200000)));

  // Asset documents in stored bytes.
  const std::string deep = Nested(200000);
  // Caught by hand because the exact message matters; ADD_FAILURE reports the case where nothing
  // is thrown.
  try {
    Assets::ParseDocument(Bytes(deep.begin(), deep.end()));
    ADD_FAILURE() << "parsed";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "not a JSON document: nested deeper than 512 levels");
  }
  const std::string fine = Nested(3);
  EXPECT_EQ(Assets::ParseDocument(Bytes(fine.begin(), fine.end())), BuiltNested(3));

  // Built-in template files.
  test::LogCapture log;
  // Registration takes the file name, but lookup uses the name without .json. A refused file must
  // leave nothing behind under that name.
  EXPECT_FALSE(BuiltinResources::RegisterFile("deep.json", deep));
  EXPECT_EQ(BuiltinResources::Template("deep"), nullptr);
  EXPECT_TRUE(log.Contains("BuiltinResources: deep.json is not a JSON document (nested deeper than 512 levels)"));
  // The templates are reached through static calls, so they are cleared to keep later tests
  // independent of this one.
  BuiltinResources::Clear();
}

TEST(Json, IntegersAreReadOnlyWhenTheyFit) {
  using nlohmann::json;
  EXPECT_EQ(JsonInteger<int>(json(7)), 7);
  EXPECT_EQ(JsonInteger<int>(json(-7)), -7);
  EXPECT_EQ(JsonInteger<int>(json(2.9)), 2);  // toward zero, as nlohmann's own reading
  EXPECT_EQ(JsonInteger<int>(json(-2.9)), -2);
  EXPECT_EQ(JsonInteger<std::int64_t>(json(std::numeric_limits<std::int64_t>::min())),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(JsonInteger<std::uint64_t>(json(std::numeric_limits<std::uint64_t>::max())),
            std::numeric_limits<std::uint64_t>::max());
  // 2147483648 is one past the largest int. Strings, booleans, null and arrays are refused as
  // well, even "12", which looks like a number.
  for (const json& refused : {json(1e300), json(-1e300), json(9.3e18), json(2147483648),
                              json(std::numeric_limits<std::uint64_t>::max()), json(std::nan("")),
                              json("12"), json(true), json(nullptr), json::array()}) {
    EXPECT_FALSE(JsonInteger<int>(refused)) << refused.dump();
  }
  // 9.3e18 lies just past the largest 64-bit signed value, about 9.22e18.
  EXPECT_FALSE(JsonInteger<std::int64_t>(json(9.3e18)));
  EXPECT_FALSE(JsonInteger<std::int64_t>(json(std::numeric_limits<std::uint64_t>::max())));
  EXPECT_FALSE(JsonInteger<std::uint32_t>(json(-1)));
  // -1.5 truncates to -1, which is still below zero, so an unsigned type refuses it.
  EXPECT_FALSE(JsonInteger<std::uint32_t>(json(-0.5 - 1)));

  // JsonAs reads as nlohmann does, but an integer must fit.
  EXPECT_EQ(JsonAs<int>(json(3.9)), 3);
  EXPECT_EQ(JsonAs<std::string>(json("x")), "x");
  EXPECT_FLOAT_EQ(JsonAs<float>(json(2.5)), 2.5f);
  EXPECT_TRUE(JsonAs<bool>(json(true)));
  // A number that does not fit throws std::out_of_range, while a value of the wrong kind throws
  // nlohmann's type_error. Callers that catch only one of them miss the other.
  EXPECT_THROW(JsonAs<int>(json(1e300)), std::out_of_range);
  EXPECT_THROW(JsonAs<std::int16_t>(json(40000)), std::out_of_range);
  EXPECT_THROW(JsonAs<int>(json("7")), nlohmann::json::type_error);

  // The same for every element of a list, at any depth.
  EXPECT_EQ(JsonAs<std::vector<int>>(json::parse("[1, -2, 3.9]")), (std::vector<int>{1, -2, 3}));
  EXPECT_EQ(JsonAs<std::vector<std::vector<std::uint8_t>>>(json::parse("[[1, 255], []]")),
            (std::vector<std::vector<std::uint8_t>>{{1, 255}, {}}));
  // A fixed-size array takes the first two entries and ignores the 9. A list that is too short
  // throws instead, as checked below.
  EXPECT_EQ((JsonAs<std::array<std::int16_t, 2>>(json::parse("[7, 8, 9]"))), (std::array<std::int16_t, 2>{7, 8}));
  EXPECT_EQ(JsonAs<std::vector<bool>>(json::parse("[true, false]")), (std::vector<bool>{true, false}));
  EXPECT_EQ(JsonAs<std::vector<std::string>>(json::parse(R"(["a", "b"])")), (std::vector<std::string>{"a", "b"}));
  for (const char* refused : {"[1e40]", "[1, -1e300]", "[2147483648]"}) {
    EXPECT_THROW(JsonAs<std::vector<int>>(json::parse(refused)), std::out_of_range) << refused;
  }
  EXPECT_THROW(JsonAs<std::vector<std::vector<std::uint8_t>>>(json::parse("[[256]]")), std::out_of_range);
  EXPECT_THROW((JsonAs<std::array<int, 2>>(json::parse("[1, 1e40]"))), std::out_of_range);
  // nlohmann's out_of_range is not derived from std::out_of_range, so this is a different
  // exception from the one for numbers that do not fit.
  EXPECT_THROW((JsonAs<std::array<int, 2>>(json::parse("[1]"))), nlohmann::json::out_of_range);  // too short, as nlohmann
  EXPECT_THROW(JsonAs<std::vector<int>>(json(3)), nlohmann::json::type_error);
  EXPECT_THROW(JsonAs<std::vector<int>>(json::parse(R"(["7"])")), nlohmann::json::type_error);
}

TEST(Numbers, SaturateAtTheEndsOfTheType) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // The true difference is about twice the largest value, so the result stops at the end it ran
  // past.
  EXPECT_EQ(SaturatingSub(kMax, kMin), kMax);
  EXPECT_EQ(SaturatingSub(kMin, kMax), kMin);
  EXPECT_EQ(SaturatingSub<std::int64_t>(5, 7), -2);
  EXPECT_EQ(SaturatingAdd(kMax, std::int64_t{1}), kMax);
  EXPECT_EQ(SaturatingAdd(kMin, std::int64_t{-1}), kMin);
  EXPECT_EQ(SaturatingAdd(std::int32_t{2147483647}, 1), 2147483647);
  // 2^40 times 2^40 is 2^80, far beyond 64 bits; with one factor negative the result stops at the
  // lower end.
  EXPECT_EQ(SaturatingMul(std::int64_t{1} << 40, std::int64_t{1} << 40), kMax);
  EXPECT_EQ(SaturatingMul(std::int64_t{-1} << 40, std::int64_t{1} << 40), kMin);
  EXPECT_EQ(SaturatingMul<std::int64_t>(-3, 4), -12);
  // Plain unsigned subtraction would wrap round to 4294967295.
  EXPECT_EQ(SaturatingSub(0u, 1u), 0u);
  EXPECT_EQ(CheckedCast<std::int32_t>(std::int64_t{1} << 31), std::nullopt);
  // -2^31 is exactly the smallest 32-bit value, so it fits, while +2^31 in the line above is one
  // too many and gives nullopt.
  EXPECT_EQ(CheckedCast<std::int32_t>(-(std::int64_t{1} << 31)), std::numeric_limits<std::int32_t>::min());
  // Floating-point values held at the ends: the first float past INT_MAX, infinities and NaN.
  EXPECT_EQ(SaturatingCast<int>(2147483648.0f), std::numeric_limits<int>::max());
  EXPECT_EQ(SaturatingCast<int>(-1e30f), std::numeric_limits<int>::min());
  EXPECT_EQ(SaturatingCast<int>(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
  // NaN has no nearest end, so it reads as 0.
  EXPECT_EQ(SaturatingCast<int>(std::nanf("")), 0);
  EXPECT_EQ(SaturatingCast<int>(-2.9), -2);
  EXPECT_EQ(SaturatingCast<unsigned>(-0.5f), 0u);
  EXPECT_EQ(SaturatingCast<unsigned>(-7.0f), 0u);
}

TEST(Numbers, AListFromOutsideShowsAtMostItsLimitAndTheFirstCutIsLogged) {
  test::LogCapture log;
  // With no second argument the limit is 100, as the expected values below show.
  RowLimit rows{"rewards"};
  RowLimit three{"cards", 3};
  struct Case {
    std::int64_t count;
    std::size_t shown, cards;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {3, 3, 3},
                                         {100, 100, 3},
                                         {100000, 100, 3},
                                         {std::numeric_limits<std::int64_t>::max(), 100, 3},
                                         {-1, 0, 0},
                                         {std::numeric_limits<std::int64_t>::min(), 0, 0}}) {
    // Negative counts show nothing. The cases run in order on the same two limits, which matters
    // for the log checks below.
    EXPECT_EQ(rows.of(c.count), c.shown) << c.count;
    EXPECT_EQ(three.of(c.count), c.cards) << c.count;
  }
  EXPECT_EQ(rows.of(std::size_t{1} << 40), 100u);
  EXPECT_EQ(log.CountContaining("rewards: 100000 entries, the first 100 shown"), 1u);
  // The two larger counts that follow 100000 are cut as well but add no line.
  EXPECT_EQ(log.CountContaining("rewards:"), 1u);  // once per limit
  // This limit first cuts at the case of 100 entries, so its one line names 100 and not 100000.
  EXPECT_EQ(log.CountContaining("cards: 100 entries, the first 3 shown"), 1u);
  EXPECT_EQ(log.CountContaining("cards:"), 1u);
  // A caller's tag starts the line.
  RowLimit tagged{"rank list", 5};
  EXPECT_EQ(tagged.of(7, "[game] "), 5u);
  EXPECT_EQ(log.CountContaining("[game] rank list: 7 entries, the first 5 shown"), 1u);
  // A list cut in place keeps its first entries.
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
  RowLimit("kept", 5).cut(list, "[game] ");
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(log.CountContaining("[game] kept: 7 entries, the first 5 shown"), 1u);
  // The list now holds exactly five entries, which is at the limit and not over it, so nothing is
  // cut or logged.
  RowLimit("short", 5).cut(list);
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(log.CountContaining("short:"), 0u);
}

}  // namespace
