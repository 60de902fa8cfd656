// Pictures as a download or a content bundle delivers them: the kind and size read from the
// headers, then decoded under a caller's limits (1024 x 1024 pixels, 1024 on a side). A
// picture that decodes has the size its headers gave.
#include <cstdio>
#include <cstdlib>

#include "engine/render/Image.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  engine::ImageInfo info = engine::ReadImageInfo(bytes);
  try {
    std::unique_ptr<engine::Texture2D> picture = engine::DecodeImage(bytes, {.maxPixels = 1024 * 1024, .maxSide = 1024});
    if (picture->width() != info.width || picture->height() != info.height) {
      std::fprintf(stderr, "header %d x %d, decoded %d x %d\n", info.width, info.height, picture->width(),
                   picture->height());
      std::abort();
    }
  } catch (const engine::ImageError&) {
  }
  return 0;
}
