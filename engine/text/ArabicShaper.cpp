/*
 * Decodes UTF-8 into code points without tashkeel, lets FriBidi choose the joined forms, and
 * encodes the result again. Text with no character from U+0600 to U+06FF skips FriBidi. Embedding
 * levels are computed only as input for joining and shaping; nothing is reordered.
 */
#include "engine/text/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace engine::text {

// The gaps between the ranges are deliberate parts of the test: U+06DD, U+06DE, U+06E5, U+06E6 and
// U+06E9 are not marks here and stay in the text.
bool IsTashkeel(char32_t c) {
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
         (c >= 0x06EA && c <= 0x06ED);
}

std::string ShapeArabic(std::string_view utf8) {
  std::string lenient;
  AppendUtf8Lenient(lenient, utf8);
  std::vector<FriBidiChar> chars;
  chars.reserve(lenient.size());
  bool anyArabic = false;
  for (std::size_t pos = 0; pos < lenient.size();) {
    char32_t c = 0;
    if (!NextUtf8(lenient, pos, c, false)) {
      c = 0xFFFD;
      ++pos;
    }
    // Dropped before joining, so the letters on both sides of a mark become direct neighbours and
    // lam, mark, alef still forms the ligature.
    if (IsTashkeel(c)) continue;
    if (c >= 0x0600 && c <= 0x06FF) anyArabic = true;
    chars.push_back(static_cast<FriBidiChar>(c));
  }
  if (anyArabic && !chars.empty()) {
    const auto len = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    std::vector<FriBidiArabicProp> props(chars.size());
    fribidi_get_bidi_types(chars.data(), len, types.data());
    fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // Zero means failure; the letters are then written out unshaped.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction, levels.data()) != 0) {
      fribidi_get_joining_types(chars.data(), len, props.data());
      fribidi_join_arabic(types.data(), len, levels.data(), props.data());
      // The copy tells a filler left by shaping from the same character already present in the
      // input, which is kept.
      const std::vector<FriBidiChar> before = chars;
      fribidi_shape_arabic(FRIBIDI_FLAGS_ARABIC, levels.data(), len, props.data(), chars.data());
      // A ligature takes the place of its first letter and leaves a filler in the second's.
      std::vector<FriBidiChar> kept;
      kept.reserve(chars.size());
      for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == FRIBIDI_CHAR_FILL && before[i] != FRIBIDI_CHAR_FILL) continue;
        kept.push_back(chars[i]);
      }
      chars = std::move(kept);
    }
  }
  std::string out;
  out.reserve(chars.size() * 3);
  for (FriBidiChar c : chars) AppendUtf8(out, static_cast<char32_t>(c));
  return out;
}

}  // namespace engine::text
