/*
 * Checks the Base64 encoder and two decoders against Python's base64 module. Base64Encode and
 * Base64Decode are compared live: cases go to a Python process as JSON and its answers are matched
 * by index. DecodeBase64, which skips white space and throws Base64Error, is held to a table of
 * hex and Base64 pairs and to fixed texts.
 */
#include "engine/text/Base64.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Peers.h"

namespace {

using engine::text::Base64Decode;
using engine::text::Base64Encode;
using Bytes = std::vector<std::uint8_t>;

// Python's base64 module is the reference: b64encode for encoding, b64decode with
// validate=True for decoding (it refuses what is not the alphabet or not padded right).
constexpr const char* kReference = R"(
import base64, binascii, json, sys
cases = json.load(sys.stdin)
out = {"encoded": [base64.b64encode(bytes(b)).decode() for b in cases["encode"]], "decoded": []}
for t in cases["decode"]:
    try:
        out["decoded"].append(list(base64.b64decode(t, validate=True)))
    except (binascii.Error, ValueError):
        out["decoded"].append(None)
print(json.dumps(out))
)";

// The script reads both the "encode" and the "decode" key, so a caller passes an empty array for
// the one it does not need. Answers keep the order of the cases.
nlohmann::json Reference(const nlohmann::json& cases) {
  return nlohmann::json::parse(trevik::test::RunTool({TREVIK_PYTHON, "-c", kReference}, cases.dump()));
}

TEST(Base64Test, EncodesAndDecodesEveryTailLengthAsPythonDoes) {
  std::vector<Bytes> inputs;
  // Lengths 0 to 10 meet every remainder modulo 3, and so each padding, more than once.
  for (std::size_t n = 0; n <= 10; ++n) {
    Bytes b;
    // Gives F9, D4, AF and so on; at i = 7 the unsigned subtraction wraps and the cast keeps the
    // low byte, F6.
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(0xF9 - 37 * i));
    inputs.push_back(b);
  }
  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  inputs.push_back(all);

  const auto expected = Reference({{"encode", inputs}, {"decode", nlohmann::json::array()}});
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string text = Base64Encode(inputs[i]);
    EXPECT_EQ(text, expected["encoded"][i].get<std::string>()) << "length " << inputs[i].size();
    EXPECT_EQ(Base64Decode(text), inputs[i]) << text;
  }
}

TEST(Base64Test, RefusesWhatPythonRefusesAndReadsTheRestAlike) {
  const std::vector<std::string> texts = {
      "",         "AA==",      "AAA=",     "AAAA",      "+/+/",      "AB==",     // sound
      "A",        "AA",        "AAA",      "AA=",       "AAAAA",                 // length
      "A===",     "====",      "AA=A",     "AAA=AAAA",  "AA==AA==",  "A=AA",     // padding
      "AA*A",     "AA A",      "AAAA\n",   "AA-_",      "\xC3\xA9==",           // characters
  };
  const auto expected = Reference({{"encode", nlohmann::json::array()}, {"decode", texts}});
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto got = Base64Decode(texts[i]);
    // Null marks a refusal. The empty text decodes to an empty list, which is a success and must
    // give a value.
    if (expected["decoded"][i].is_null()) {
      EXPECT_FALSE(got.has_value()) << '"' << texts[i] << '"';
    } else {
      ASSERT_TRUE(got.has_value()) << '"' << texts[i] << '"';
      EXPECT_EQ(*got, expected["decoded"][i].get<Bytes>()) << '"' << texts[i] << '"';
    }
  }
}


// The lenient reader.
using engine::text::Base64Error;
using engine::text::DecodeBase64;

std::string FromHex(const std::string& hex) {
  std::string out;
  // Takes two digits at a time; a single digit left at the end is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

TEST(Base64Test, DecodesWhatPythonsEncoderWrites) {
  std::ifstream in(TREVIK_BASE64_CASES);
  ASSERT_TRUE(in) << TREVIK_BASE64_CASES;
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    // Each line holds the bytes in hex, a tab and their Base64 text.
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(DecodeBase64(line.substr(tab + 1)), FromHex(line.substr(0, tab))) << line;
    ++cases;
  }
  // Guards against a table that is empty or cut short, which the loop alone would accept.
  EXPECT_GT(cases, 60);
}

TEST(Base64Test, SkipsWhiteSpaceBetweenCharacters) {
  EXPECT_EQ(DecodeBase64(" Zm9v\r\nYmFy\t"), "foobar");
  EXPECT_EQ(DecodeBase64("Zm8=\n"), "fo");
}

TEST(Base64Test, RejectsTextThatIsNotBase64) {
  // Covers missing padding, a lone character after a full group, foreign characters, misplaced
  // padding, text after the padding and the URL-safe alphabet.
  for (const char* bad : {"Zm9", "Zm9vY", "Zm9v!", "Zg=a", "Z===", "=Zg=", "Zg==Zg==", "Zm-_"}) {
    EXPECT_THROW(DecodeBase64(bad), Base64Error) << bad;
  }
  // The explicit length keeps the zero byte in the text; without it the string would end at "Zg".
  EXPECT_THROW(DecodeBase64(std::string("Zg\0=", 4)), Base64Error);
}

}  // namespace
