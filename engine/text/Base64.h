#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding).
//
//   std::string bytes = engine::text::DecodeBase64("aGk=");   // "hi"
//
// White space (blank, tab, line feed, carriage return) between the characters is skipped.
// Text that is not Base64 (a character outside the alphabet, a length that is not a multiple
// of four, padding anywhere but at the end) raises Base64Error.

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::text {

class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decoded bytes.
std::string DecodeBase64(std::string_view text);

}  // namespace engine::text
