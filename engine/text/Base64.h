#pragma once
// The standard base64 alphabet ("A-Z", "a-z", "0-9", "+", "/") with "=" padding.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Always padded to a multiple of four characters; empty bytes give empty text.
std::string Base64Encode(std::span<const std::uint8_t> bytes);

// The bytes of a padded text, or nothing when the text is not one: a length that is not a
// multiple of four, a character outside the alphabet (blanks and line breaks included), or
// padding that is not one or two "=" at the very end. Empty text gives empty bytes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::text
