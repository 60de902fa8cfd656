// Arabic shaping against lines shaped by Python from the Unicode character names.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/text/ArabicShaper.h"

namespace {

TEST(ArabicShaperTest, LettersTakeTheFormsTheirNeighboursCallFor) {
  std::ifstream in(TREVIK_ARABIC_FORMS);
  ASSERT_TRUE(in) << TREVIK_ARABIC_FORMS;
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    // The text before the first tab is the input, the rest of the line the expected shape.
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(engine::text::ShapeArabic(line.substr(0, tab)), line.substr(tab + 1)) << line.substr(0, tab);
    ++cases;
  }
  // Without this an empty table would pass with nothing compared.
  EXPECT_GT(cases, 0);
}

TEST(ArabicShaperTest, OtherTextStaysAsItIs) {
  // None of these has a letter to join, so each must come back byte for byte, the empty text
  // included.
  for (const char* text : {"", "Ludo 123", "飞行棋", "a\nb", "١٢٣"}) EXPECT_EQ(engine::text::ShapeArabic(text), text);
  EXPECT_EQ(engine::text::ShapeArabic("\xff"), "\xEF\xBF\xBD");
  // Tashkeel goes, digits stay.
  EXPECT_EQ(engine::text::ShapeArabic("\xD9\x8E" "12"), "12");
}

}  // namespace
