/*
 * Decodes Base64 to bytes, then appends them leniently to an empty string, so malformed UTF-8 is
 * replaced while invalid Base64 throws.
 */
#include "ludo/toolkit/Base64zh.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/text/Base64.h"
#include "engine/text/Utf8.h"

namespace Tessaro::TrevikGame {

std::string Base64zh::decode(std::string_view str) {
  std::string text;
  engine::text::AppendUtf8Lenient(text, engine::text::DecodeBase64(str));
  return text;
}

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Base64zh, "Tessaro.TrevikGame.Base64zh");

}  // namespace Tessaro::TrevikGame
