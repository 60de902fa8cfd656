#pragma once
// Draws its sprite tinted by its colour (headless: the sprite and the colour are kept). The
// colour is RGBA in floats, 1 being full; the alpha is the sprite's opacity.

#include <memory>

#include <glm/vec4.hpp>

#include "engine/render/Renderable.h"

namespace engine {

class Sprite;

class SpriteRenderer : public Renderable {
 public:
  glm::vec4 color{1, 1, 1, 1};
  // The sprite drawn; none draws nothing.
  std::shared_ptr<const Sprite> sprite;
};

}  // namespace engine
