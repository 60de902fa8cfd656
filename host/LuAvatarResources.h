#pragma once
// The avatar resource version in use, the content-delivery base it is read from, and the URLs
// of that version's avatar catalog and hash file. The version only grows, except by reset.

#include <cstdint>
#include <optional>
#include <string>

namespace Lumo {

class LuAvatarResources {
 public:
  static constexpr uint32_t MinimunResourcesVersionCode = 167;

  static std::string& ResoucesDomain();
  static uint32_t& ResourcesVersionCode();
  static bool& update();
  static std::string& BuildPlatform();

  static std::string ContentCatalogUrl();
  static std::string ContentCatalogHashUrl();
  static void ResetResourceVersionCode();

  // Reads an announced version: 1 to 8 hexadecimal digits, optionally with "0x" and
  // surrounding blanks. Anything else gives nothing.
  static std::optional<uint32_t> ParseVersionCode(const std::string& text);
  // Back to the start values (module quit).
  static void Reset();
};

}  // namespace Lumo
