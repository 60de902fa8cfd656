#pragma once
// Draws a sprite tinted by its colour (headless: only the colour is kept). The colour is RGBA in
// floats, 1 being full; the alpha is the sprite's opacity.

#include <glm/vec4.hpp>

#include "engine/render/Renderable.h"

namespace engine {

class SpriteRenderer : public Renderable {
 public:
  glm::vec4 color{1, 1, 1, 1};
};

}  // namespace engine
