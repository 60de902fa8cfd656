#pragma once
// Pictures from outside (content texture assets, downloads): what kind and size a file's
// headers say, and decoding PNG (libpng) and JPEG (libjpeg-turbo) files into a Texture2D.
//
//   ImageInfo info = ReadImageInfo(bytes);          // {ImageKind::Jpeg, 640, 480}, nothing decoded
//   std::unique_ptr<Texture2D> picture = DecodeImage(bytes);       // RGBA8, row 0 at the bottom
//   auto avatar = DecodeImage(bytes, {.maxPixels = 256 * 256});    // a caller's own limits
//
//   // In a routine or task: decoded on the picture thread, handed back at the start of a frame.
//   Task<DecodedImage> decode = DecodeImageAsync(std::move(bytes), {.maxSide = 4096});
//   DecodedImage decoded = co_await decode;         // decoded.picture, or decoded.error
//
// Every PNG colour type and bit depth decodes (palette and grey expanded, 16-bit channels
// scaled to 8, transparency as alpha, interlaced files too; no gamma is applied), and
// baseline and progressive JPEGs in grey or colour. The size is the one libpng and libjpeg
// read from the headers, the same for ReadImageInfo and the decoder. DecodeImage throws
// ImageError, saying why, for a file of another kind, a damaged or truncated file (a JPEG
// with data libjpeg calls corrupt included, though libjpeg would decode around it), a JPEG
// of more than kMaxJpegScans scans, a CMYK JPEG, and a picture over the caller's limits:
// those are checked before any pixel memory is taken. DecodeImage and ReadImageInfo run on
// any thread; nothing is shared between calls.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Task.h"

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

// The kind from the file's signature and the size as libpng or libjpeg reads it from the
// headers (up to a PNG's image data, up to a JPEG's first scan), without decoding anything.
ImageInfo ReadImageInfo(std::span<const std::uint8_t> bytes);

// The default pixel cap: 4096 x 4096.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

// A JPEG may send its picture in this many scans at most (a progressive one uses about ten;
// each scan costs a pass over the whole picture).
inline constexpr int kMaxJpegScans = 200;

// What a caller takes: a picture past either is refused before it is decoded.
struct ImageLimits {
  std::int64_t maxPixels = kMaxImagePixels;       // width x height
  int maxSide = std::numeric_limits<int>::max();  // width, and height
};

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decoded picture, or ImageError (see above).
std::unique_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, ImageLimits limits = {});

// What a decode off the main thread gave: the picture, or why there is none (ImageError's
// text).
struct DecodedImage {
  std::shared_ptr<Texture2D> picture;
  std::string error;
};

// Decodes `bytes` as DecodeImage does, on the engine's picture thread (one picture at a time,
// in call order); the task completes on the main thread at the start of a later frame, never
// inside the call. Main thread. At quit the picture thread stops, and decodes not finished
// by then never complete.
Task<DecodedImage> DecodeImageAsync(Bytes bytes, ImageLimits limits = {});

// The texture asset of an image file's bytes, with the size its header gives (PNG or JPEG).
// Content texture assets are made by this.
Texture TextureFromFile(std::string name, Bytes bytes);

// Registers the "texture" asset kind (made by TextureFromFile); true. It runs at start-up; the
// files that read texture assets call it too, so that linking them links the kind.
bool RegisterTextureKind();

}  // namespace engine
