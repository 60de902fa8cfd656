#include "shooter/core/data/Masking.h"

#include <algorithm>

namespace XGame {

std::string MaskId(std::string_view id) {
  // Never a part of a character: the cut moves back to the start of a UTF-8 sequence.
  std::size_t cut = std::min<std::size_t>(4, id.size());
  while (cut > 0 && cut < id.size() && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) --cut;
  return std::string(id.substr(0, cut)) + "***(" + std::to_string(id.size()) + ")";
}

}  // namespace XGame
