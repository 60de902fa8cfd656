#pragma once
// Pictures from outside (content texture assets, downloads): what kind and size a file's
// headers say, and decoding PNG (libpng) and JPEG (libjpeg-turbo) files into a Texture2D.
//
//   ImageInfo info = ReadImageInfo(bytes);          // {ImageKind::Jpeg, 640, 480}, nothing decoded
//   std::unique_ptr<Texture2D> picture = DecodeImage(bytes);       // RGBA8, row 0 at the bottom
//   auto avatar = DecodeImage(bytes, 256 * 256);    // a smaller pixel cap
//
// Every PNG colour type and bit depth decodes (palette and grey expanded, 16-bit channels
// scaled to 8, transparency as alpha, interlaced files too; no gamma is applied), and
// baseline and progressive JPEGs in grey or colour. DecodeImage throws ImageError, saying
// why, for a file of another kind, a damaged or truncated file, a CMYK JPEG, and a picture
// whose header claims more pixels than the cap: that is checked before any pixel memory is
// taken. Any thread; nothing is shared between calls.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class ImageKind { Unknown, Png, Jpeg };

// "PNG", "JPEG", "unknown".
const char* ImageKindName(ImageKind kind);

struct ImageInfo {
  ImageKind kind = ImageKind::Unknown;
  // From the header; 0 x 0 when the header is cut short or names no valid size.
  int width = 0;
  int height = 0;
};

// The kind from the file's signature and the size from its header (a PNG's IHDR, a JPEG's
// frame header) without decoding anything.
ImageInfo ReadImageInfo(std::span<const std::uint8_t> bytes);

// The default pixel cap: 4096 x 4096.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decoded picture, or ImageError (see above). `maxPixels` caps width x height.
std::unique_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, std::int64_t maxPixels = kMaxImagePixels);

// The texture asset of an image file's bytes, with the size its header gives (PNG or JPEG).
// Content texture assets are made by this.
Texture TextureFromFile(std::string name, Bytes bytes);

}  // namespace engine
