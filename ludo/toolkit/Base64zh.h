#pragma once
// Base64 text (RFC 4648, standard alphabet, with padding) to UTF-8 text. A component type so
// that scenes may carry it; the operation needs no instance.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class Base64zh : public engine::Component {
 public:
  // The decoded bytes read as UTF-8 (each malformed sequence as U+FFFD). Text that is not
  // Base64 raises engine::text::Base64Error.
  static std::string decode(std::string_view str);
};

}  // namespace Tessaro::TrevikGame
