#pragma once
// Cameras, headless: a camera renders its background colour over its pixel rectangle (the
// screen, or its target texture). The main camera is the first enabled camera tagged
// "MainCamera".
//
// A camera looks along its transform's forward (+Z), with its right (+X) and up (+Y); the
// transform's scale plays no part. Projection is perspective (vertical field of view in
// degrees, aspect from the pixel size, near and far planes) or orthographic (half the
// vertical extent in world units). Coordinates:
//   viewport      (0, 0) bottom-left to (1, 1) top-right of the camera's pixels; z is the
//                 distance along the view (the point's depth in front of the camera)
//   screen        pixels of the camera's pixel rectangle, (0, 0) bottom-left
// Everything is computed from the camera's state when asked, so a change of the field of view,
// the size or the transform shows in the next call.
//
// Render() draws the camera into its target texture now (nothing is drawn headless: the
// target is filled with the background colour). The frame's own rendering (RenderPipeline)
// records passes and commands and leaves target pixels alone.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"

namespace engine {

class RenderTexture;

class Camera : public Component {
 public:
  static Camera* main();

  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the vertical extent (orthographic)
  // The layers (bit n: layer n) the camera shows; scene picks through it see the same ones.
  uint32_t cullingMask = 0xFFFFFFFFu;
  float depth = -1.0f;
  RenderTexture* targetTexture = nullptr;

  // Camera stacking: a base camera renders, then the overlay cameras of its stack over it, in
  // stack order. An overlay camera renders only through a base camera's stack.
  enum class RenderType { Base, Overlay };
  RenderType renderType = RenderType::Base;
  std::vector<Ref<Camera>> cameraStack;

  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the pixel rectangle (1 when it has no height).
  float aspect() const;
  bool ShowsLayer(int layer) const;

  // From world space to the camera's view space (right-handed, looking down -Z) and from view
  // space to clip space, as a graphics device takes them.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at viewport (x, y), `viewport.z` in front of the camera.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // The ray from the near plane through the viewport point: from the camera's position for a
  // perspective camera, along the forward for an orthographic one.
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

  // Renders into the target texture now (creating it when needed). Without a target the
  // camera renders onto the screen, which headless shows the main camera's background anyway.
  void Render();
};

}  // namespace engine
