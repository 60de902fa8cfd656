#pragma once
// Cameras, headless: a camera renders its background colour over its pixel rectangle (the
// screen, or its target texture). The main camera is the first enabled camera tagged
// "MainCamera".

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderTexture;

class Camera : public Component {
 public:
  static Camera* main();

  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = -1.0f;
  RenderTexture* targetTexture = nullptr;

  int pixelWidth() const;
  int pixelHeight() const;
};

}  // namespace engine
