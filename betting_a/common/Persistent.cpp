/*
 * Keeps downloaded images as files and their first storage times as preferences, both keyed by the
 * path that folder and the hash of the address give. SaveTexture writes the pair; LoadTexture
 * checks the time, deletes an expired file and otherwise has a routine read and decode it.
 */
#include "betting_a/common/Persistent.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <openssl/evp.h>

#include "betting_a/common/Cache.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"

namespace qel::betting_a {
namespace fs = std::filesystem;

namespace {

// A stamp that is missing reads as none; one that is not a number counts as expired.
enum class Stamp { None, Fresh, Expired };

Stamp ReadStamp(const std::string& path, int64_t limit) {
  std::string text = engine::Prefs::GetString(path);
  if (text.empty()) return Stamp::None;
  int64_t stamp = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), stamp);
  // The whole text has to be a number: "123x" stops at the x and counts as expired.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return Stamp::Expired;
  // An age of exactly the limit is still fresh, one more is expired. A stamp ahead of the clock
  // gives a negative age and is fresh.
  return getTime() - stamp > limit ? Stamp::Expired : Stamp::Fresh;
}

// The parameters are taken by value because the routine outlives the call that starts it.
engine::Routine ReadLater(std::string path, std::string url, std::function<void(engine::ui::TexturePtr)> callback) {
  engine::ui::TexturePtr texture;
  {
    // The block closes the file and frees its bytes before the wait for the next frame. A file
    // that cannot be opened is answered with none straight away.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      if (callback) callback(nullptr);
      co_return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    texture = Persistent::Decode(bytes, url);
  }
  co_await engine::NextFrame{};
  if (callback) callback(texture);
}

}  // namespace

std::string HashUtils::GetHashString(const std::vector<uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // The high half of the byte comes first: 0xAF gives 10 and 15, so "AF".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string HashUtils::GetHash32(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
  return GetHashString(std::vector<uint8_t>(digest, digest + size));
}

std::string Persistent::folder() {
  // Computed again when the persistent data folder changes (a new start of the engine).
  static std::string base;
  static std::string path;
  const std::string& data = engine::Settings::application().persistentDataPath;
  if (path.empty() || base != data) {
    base = data;
    path = data + "/persistent/";
    engine::Log::Info("[Persistent] Path: " + path);
  }
  // Run at each call, so a folder deleted meanwhile is made again; an error is not thrown and
  // shows up later as a file that cannot be opened.
  std::error_code ec;
  fs::create_directories(path, ec);
  return path;
}

engine::ui::TexturePtr Persistent::Decode(const std::vector<uint8_t>& bytes, std::string name) {
  auto texture = std::make_shared<engine::ui::Texture>();
  texture->name = std::move(name);
  texture->width = 2;
  texture->height = 2;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  // A PNG file has its width at byte 16 and its height at byte 20, both big-endian, so 24 bytes
  // are enough. The bytes 00 00 01 2C give 300.
  if (bytes.size() >= 24 && std::equal(kPng, kPng + 8, bytes.begin())) {
    auto be32 = [&](size_t at) {
      return static_cast<int>((uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                              (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]});
    };
    texture->width = be32(16);
    texture->height = be32(20);
  }
  return texture;
}

void Persistent::LoadTexture(const std::string& url, std::function<void(engine::ui::TexturePtr)> callback) {
  std::string path = folder() + HashUtils::GetHash32(url);
  std::error_code ec;
  // Only an expired stamp deletes the file; a file without a stamp is still served. The old stamp
  // stays until SaveTexture replaces it.
  if (ReadStamp(path, DefaultTTLInMS) == Stamp::Expired) fs::remove(path, ec);
  if (fs::exists(path, ec)) {
    engine::StartRoutine(ReadLater(path, url, std::move(callback)));
    return;
  }
  if (callback) callback(nullptr);
}

void Persistent::SaveTexture(const std::vector<uint8_t>& bytes, const std::string& url) {
  std::string path = folder() + HashUtils::GetHash32(url);
  // The stamp is written before the file. If the file then cannot be created, LoadTexture finds
  // none and answers with none.
  if (ReadStamp(path, DefaultTTLInMS) != Stamp::Fresh) {
    engine::Prefs::SetString(path, std::to_string(getTime()));
    engine::Prefs::Save();
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) engine::Log::Warning("[Persistent] cannot write " + path);
}

}  // namespace qel::betting_a
