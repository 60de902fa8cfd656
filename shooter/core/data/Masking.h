#pragma once
// The shooter's one masking function for ids used to sign in (the bound account id, the
// device id): a log line shows their first 4 characters and their length, never the rest.

#include <string>
#include <string_view>

namespace XGame {

// "DV-1***(43)" for a 43-character id that begins "DV-1"; a character is never cut in two.
std::string MaskId(std::string_view id);

}  // namespace XGame
