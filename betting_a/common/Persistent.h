#pragma once
// The image file cache of the family-A games: one file per image address under the
// persistent data folder + "/persistent/", named by the MD5 of the address (HashUtils), with
// the time it was first stored in the preferences under the file's full path. A file lives
// seven days from its first download; a new download within them keeps the first stamp; the
// first lookup after them deletes the file. The three games share the folder. Main thread
// only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Types.h"

namespace qel::betting_a {

class HashUtils {
 public:
  // The MD5 digest of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
  static std::string GetHash32(std::string_view text);
  static std::string GetHashString(const std::vector<uint8_t>& bytes);
};

class Persistent {
 public:
  static constexpr int64_t DefaultTTLInMS = 604800000;

  // The cache folder, ending in "/"; made when missing. Its first use logs the path.
  static std::string folder();

  // Answers with the cached image (one frame later) or with none (at once) when it is not
  // cached or too old. A file that does not decode still answers as a 2 x 2 texture.
  static void LoadTexture(const std::string& url, std::function<void(engine::ui::TexturePtr)> callback);
  // Stores a downloaded image file.
  static void SaveTexture(const std::vector<uint8_t>& bytes, const std::string& url);

  // The texture of an image file: PNG files get their size, anything else stays 2 x 2.
  static engine::ui::TexturePtr Decode(const std::vector<uint8_t>& bytes, std::string name);
};

}  // namespace qel::betting_a
