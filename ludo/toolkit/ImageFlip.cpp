/*
 * Mirrors pixels four bytes at a time into a fresh buffer and puts a new sprite over them on the
 * image. The three public calls differ only in the two flags they pass to Flip, where the whole
 * path from source pixels to replaced sprite runs.
 */
#include "ludo/toolkit/ImageFlip.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <variant>

#include "engine/render/Image.h"

namespace Tessaro::TrevikGame {

ImageFlip& ImageFlip::Instance() {
  static ImageFlip instance;
  return instance;
}

void ImageFlip::StartHorizontalFlip(engine::CanvasImage& image) { Flip(image, true, false); }
void ImageFlip::StartVerticalFlip(engine::CanvasImage& image) { Flip(image, false, true); }
void ImageFlip::StartHandVFlip(engine::CanvasImage& image) { Flip(image, true, true); }

void ImageFlip::Flip(engine::CanvasImage& image, bool columns, bool rows) {
  if (!image.sprite) return;
  std::shared_ptr<const engine::Texture2D> source;
  // A sprite source is either ready pixels, used as they are, or an encoded asset that must be
  // decoded first; with neither, the image keeps its sprite.
  if (auto* pixels = std::get_if<std::shared_ptr<const engine::Texture2D>>(&image.sprite->source())) {
    source = *pixels;
  } else if (auto* asset = std::get_if<std::shared_ptr<const engine::Texture>>(&image.sprite->source()); asset && *asset) {
    source = engine::DecodeImage((*asset)->data);
  }
  if (!source) return;
  const int w = source->width(), h = source->height();
  const std::vector<std::uint8_t>& from = source->raw();
  std::vector<std::uint8_t> to(from.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // In a 3 by 2 picture flipped both ways, target (0,0) reads column 2 of row 1, byte
      // (1*3+2)*4 = 20.
      const auto src = (static_cast<std::size_t>(rows ? h - 1 - y : y) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(columns ? w - 1 - x : x)) * 4;
      const auto dst = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      for (std::size_t k = 0; k < 4; ++k) to[dst + k] = from[src + k];
    }
  }
  auto flipped = std::make_shared<engine::Texture2D>(w, h, std::move(to));
  flipped->Apply();
  image.sprite = engine::Sprite::Whole(image.sprite->name(), std::shared_ptr<const engine::Texture2D>(flipped), {0, 0});
  image.SetVerticesDirty();
}

}  // namespace Tessaro::TrevikGame
