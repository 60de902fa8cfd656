#pragma once
// Name resolution for the shooter's links: the first address of a host name, as numeric text.

#include <string>

namespace XGame {

// Throws std::runtime_error when `host` is empty or does not resolve. Blocks while the
// resolver works.
std::string FirstAddress(const std::string& host);

}  // namespace XGame
