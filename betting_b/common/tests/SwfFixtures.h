#pragma once
// The sprite-sheet animation fixtures of the family-B tests (tests/fixtures): their text, and
// the picture their sheet lies on.

#include <fstream>
#include <sstream>
#include <string>

namespace betting_b::test {

inline std::string SwfFixture(const std::string& name) {
  std::ifstream in(std::string(TREVIK_FAMB_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The header of a 256 x 128 PNG (the sheet's texture).
inline std::string Png256x128() {
  const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   1,   0,   0,    0,    0,    128,  8, 6, 0, 0,  0,   0,   0,   0};
  return std::string(reinterpret_cast<const char*>(png), sizeof(png));
}

}  // namespace betting_b::test
