/*
 * Keeps the avatar content settings in one static state and builds the catalog and hash URLs from
 * it at each call, so a changed base, platform or version shows in the next URL. The accessors
 * return references into that state, and callers change it through them.
 */
#include "host/LuAvatarResources.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "host/AddressableFunction.h"

namespace Lumo {
namespace {
struct State {
  // Takes the first entry of the resource list, which must therefore not be empty.
  std::string domain = AddressableFunction::ResourcesList().front();
  uint32_t version = LuAvatarResources::MinimunResourcesVersionCode;
  bool update = false;
  std::string platform = "android";
};
State& s() {
  static State st;
  return st;
}

std::string Url(const char* extension) {
  char hex[16];
  // At least six upper-case hex digits: version 167 gives "0000A7", hence
  // "catalog_android_0000A7.json". Eight digits, the longest case, still fit the buffer.
  std::snprintf(hex, sizeof hex, "%06X", s().version);
  return s().domain + "/avatar/catalog/" + s().platform + "/catalog_" + s().platform + "_" + hex + extension;
}
}  // namespace

std::string& LuAvatarResources::ResoucesDomain() { return s().domain; }
uint32_t& LuAvatarResources::ResourcesVersionCode() { return s().version; }
bool& LuAvatarResources::update() { return s().update; }
std::string& LuAvatarResources::BuildPlatform() { return s().platform; }

std::string LuAvatarResources::ContentCatalogUrl() { return Url(".json"); }
std::string LuAvatarResources::ContentCatalogHashUrl() { return Url(".hash"); }

void LuAvatarResources::ResetResourceVersionCode() {
  engine::Log::Info("Reset ResourcesVersionCode to " + std::to_string(MinimunResourcesVersionCode));
  s().version = MinimunResourcesVersionCode;
}

std::optional<uint32_t> LuAvatarResources::ParseVersionCode(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (e - b >= 2 && text[b] == '0' && (text[b + 1] == 'x' || text[b + 1] == 'X')) b += 2;
  // Refuses blank text and a bare "0x"; nine digits or more could overflow 32 bits.
  if (e == b || e - b > 8) return std::nullopt;
  uint32_t value = 0;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    // "1F" gives 1, then 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// Assigns in place, so references handed out earlier stay valid.
void LuAvatarResources::Reset() { s() = State{}; }

}  // namespace Lumo

TREVIK_ON_QUIT(LumoAvatarResourcesReset, 0) { Lumo::LuAvatarResources::Reset(); }
