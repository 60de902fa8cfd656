#pragma once
// Arabic shaping for texts drawn by renderers that do not join letters themselves: every
// Arabic letter becomes the presentation form its neighbours call for (isolated, initial,
// medial, final), lam followed by alef becomes their ligature, tashkeel (the vowel and other
// combining marks) is dropped, and everything else (digits, Latin letters, spaces,
// punctuation) stays as it is. The order of the characters is not changed.
//
//   engine::text::ShapeArabic("سلام 12");   // U+FEB3 U+FEE0 U+FE8E U+FEE1, " 12"
//
// Malformed UTF-8 is read as U+FFFD.

#include <string>
#include <string_view>

namespace engine::text {

std::string ShapeArabic(std::string_view utf8);

// The combining marks that shaping drops.
bool IsTashkeel(char32_t c);

}  // namespace engine::text
