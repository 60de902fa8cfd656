#pragma once
// UTF-8 reading and writing shared by the text layers, and the percent-decoding of URL texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// Appends the UTF-8 form of `codePoint`. A surrogate is written as its three-byte form, as the
// code point it is; callers that must not produce one check before.
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads one UTF-8 sequence of `text` at `pos` into `codePoint` and moves `pos` past it.
// False (and `pos` unchanged) for a malformed, overlong or cut-off sequence. Three-byte forms
// of surrogates (ED A0..BF xx) are accepted when `allowSurrogates` is set.
bool NextUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint, bool allowSurrogates);

// Appends raw bytes read as UTF-8: every well-formed sequence as it is, each malformed one
// (a bad lead byte with the continuation bytes after it) as U+FFFD.
void AppendUtf8Lenient(std::string& out, std::string_view bytes);

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigit(char c);

// Percent-decoding: every "%" followed by two hexadecimal digits is a byte, and each run of such
// bytes is read as UTF-8 (leniently, as above); with `plusIsSpace` (form encoding) "+" becomes a
// space. Everything else stays as it is.
std::string PercentDecode(std::string_view text, bool plusIsSpace);
// Percent-encoding of a URL component: every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") becomes "%" and two upper-case hexadecimal digits.
std::string PercentEncode(std::string_view text);

}  // namespace engine::text
