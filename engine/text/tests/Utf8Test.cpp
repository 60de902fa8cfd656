/*
 * Checks the UTF-8 writer, the lenient reader and the percent codecs with small tables of input
 * and expected bytes. The strict reader is not called directly but is exercised through the
 * lenient one. Encoded texts are also decoded again, which ties the two percent functions
 * together.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8Test, EachCodePointTakesTheShortestFormAtItsBoundaries) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  // Neighbouring values sit on both sides of a change in length: 7FF takes two bytes, 800 three.
  // D800 shows that the writer does not refuse surrogates. The zero byte needs the counted
  // constructor, as a plain literal would give an empty string.
  const Case cases[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},          {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},      {0xD800, "\xED\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},   {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // Text already in the output must survive, since the function appends.
    std::string out = "a";
    engine::text::AppendUtf8(out, c.cp);
    EXPECT_EQ(out, "a" + c.bytes) << std::hex << static_cast<uint32_t>(c.cp);
  }
}

TEST(Utf8Test, LenientReadingKeepsGoodSequencesAndReplacesEachBadOne) {
  struct Case {
    std::string bytes, text;
  };
  // The literals are split before "b" because it is a hex digit and would otherwise join the
  // escape.
  const Case cases[] = {
      {"plain \xE4\xB8\xAD\xF0\x9F\x98\x80", "plain \xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},         // a byte that never starts a sequence
      {"\xC0\xAF", "\xEF\xBF\xBD"},                 // overlong: one replacement for the run
      {"\xE4\xB8", "\xEF\xBF\xBD"},                 // cut off at the end
      {"\xED\xA0\x80x", "\xEF\xBF\xBDx"},          // a surrogate
      {"\x80\x80", "\xEF\xBF\xBD"},                 // stray continuation bytes: one run
  };
  for (const Case& c : cases) {
    std::string out;
    engine::text::AppendUtf8Lenient(out, c.bytes);
    EXPECT_EQ(out, c.text);
  }
}

TEST(Utf8Test, PercentDecodingReadsEscapedRunsAsUtf8) {
  struct Case {
    std::string text, decoded, formDecoded;
  };
  // In "%4g%%41" the first two percent signs lack two hex digits after them and stay; only the
  // third starts an escape, giving "A".
  const Case cases[] = {
      {"https%3A%2F%2Fcdn.example.com%2Fa%20b.png", "https://cdn.example.com/a b.png", "https://cdn.example.com/a b.png"},
      {"%E4%B8%AD+1", "\xE4\xB8\xAD+1", "\xE4\xB8\xAD 1"},  // a run of escapes is one UTF-8 text
      {"%E4%B8", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},               // a cut-off sequence is replaced
      {"100%", "100%", "100%"},                                     // not an escape: kept
      {"%4g%%41", "%4g%A", "%4g%A"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::text::PercentDecode(c.text, false), c.decoded) << c.text;
    EXPECT_EQ(engine::text::PercentDecode(c.text, true), c.formDecoded) << c.text;
  }
}

TEST(Utf8Test, PercentEncodingKeepsOnlyUnreservedBytesAndDecodesBack) {
  struct Case {
    std::string text, encoded;
  };
  const Case cases[] = {
      {"ar-EG", "ar-EG"},
      {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
      {"\xE4\xB8\xAD~._", "%E4%B8%AD~._"},
      {"100%+", "100%25%2B"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::text::PercentEncode(c.text), c.encoded) << c.text;
    // Decoded without the form rule; "100%+" returns whole because its plus was written as %2B.
    EXPECT_EQ(engine::text::PercentDecode(c.encoded, false), c.text) << c.text;
  }
}

}  // namespace
