#include "engine/text/Base64.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using engine::text::Base64Error;
using engine::text::DecodeBase64;

std::string FromHex(const std::string& hex) {
  std::string out;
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
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(DecodeBase64(line.substr(tab + 1)), FromHex(line.substr(0, tab))) << line;
    ++cases;
  }
  EXPECT_GT(cases, 60);
}

TEST(Base64Test, SkipsWhiteSpaceBetweenCharacters) {
  EXPECT_EQ(DecodeBase64(" Zm9v\r\nYmFy\t"), "foobar");
  EXPECT_EQ(DecodeBase64("Zm8=\n"), "fo");
}

TEST(Base64Test, RejectsTextThatIsNotBase64) {
  for (const char* bad : {"Zm9", "Zm9vY", "Zm9v!", "Zg=a", "Z===", "=Zg=", "Zg==Zg==", "Zm-_"}) {
    EXPECT_THROW(DecodeBase64(bad), Base64Error) << bad;
  }
  EXPECT_THROW(DecodeBase64(std::string("Zg\0=", 4)), Base64Error);
}

}  // namespace
