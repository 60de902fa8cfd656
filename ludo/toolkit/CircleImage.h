#pragma once
// An image drawn as a filled disc, or a sector of one: `segements` points round the circle
// inscribed in the element's rectangle, of which the first `fillPercent` × `segements` are
// used (a full disc closes its last triangle). Texture coordinates map the sprite's uv
// rectangle onto the element's rectangle. Main thread only.

#include <cstdint>

#include "engine/canvas/CanvasGraphic.h"

namespace Tessaro::TrevikGame {

class CircleImage : public engine::CanvasImage {
 public:
  std::int32_t segements = 40;
  float fillPercent = 1;

  void OnPopulateMesh(engine::CanvasMesh& mesh) const override;
};

}  // namespace Tessaro::TrevikGame
