#include "shooter/core/data/Masking.h"

namespace XGame {

std::string MaskId(std::string_view id) {
  return std::string(id.substr(0, 4)) + "***(" + std::to_string(id.size()) + ")";
}

}  // namespace XGame
