#pragma once
// Base64 of RFC 4648: the standard alphabet ("A-Z", "a-z", "0-9", "+", "/") with "=" padding.
//
//   std::string text = engine::text::Base64Encode(bytes);          // always padded
//   auto bytes = engine::text::Base64Decode(text);                   // nothing when not Base64
//   std::string raw = engine::text::DecodeBase64(" aGk=\n");       // "hi", or Base64Error
//
// Text that is not Base64: a character outside the alphabet, a length that is not a multiple of
// four, padding that is not one or two "=" at the very end. Base64Decode refuses white space
// as any other character; DecodeBase64 skips blanks, tabs and line breaks between characters.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Always padded to a multiple of four characters; empty bytes give empty text.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// The bytes of a padded text, or nothing when the text is not one. Empty text gives empty bytes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

// The decoded bytes of a text that may hold white space between its characters; raises
// Base64Error, saying where, when the text is not Base64.
std::string DecodeBase64(std::string_view text);

}  // namespace engine::text
