#pragma once
// Mirrors the picture of an image: a new texture of the whole texture of the image's sprite,
// flipped by columns (horizontal), by rows (vertical) or both (a half turn), shown through a
// new sprite over the whole new texture with its pivot at the lower-left corner. A content
// texture is decoded first (engine/render/Image.h). The sprite's own rectangle inside a
// shared texture is not kept: the whole texture is used. An image without a sprite is left
// alone; a texture that does not decode raises engine::ImageError. Main thread only.

#include "engine/canvas/CanvasGraphic.h"

namespace Tessaro::TrevikGame {

class ImageFlip {
 public:
  static ImageFlip& Instance();

  void StartHorizontalFlip(engine::CanvasImage& image);
  void StartVerticalFlip(engine::CanvasImage& image);
  void StartHandVFlip(engine::CanvasImage& image);

 private:
  void Flip(engine::CanvasImage& image, bool columns, bool rows);
};

}  // namespace Tessaro::TrevikGame
