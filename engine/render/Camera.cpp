/*
 * Turns a transform and a few lens settings into view and projection matrices, viewport and screen
 * conversions, and picking rays. Two helpers feed the rest: one reads the camera's world axes, the
 * other the half size of the view, so the matrices and the point conversions agree. Screen
 * conversions go through viewport space and differ from it only by the pixel size. Nothing is
 * cached, so calls need no order.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The camera's axes in the world.
struct Frame {
  glm::vec3 position, right, up, forward;
};

Frame FrameOf(const Camera& c) {
  const Transform& t = c.transform();
  const glm::quat q = t.rotation();
  // Only the rotation turns the unit axes, so they keep length 1 and the dot products below give
  // distances in world units.
  return {t.position(), q * glm::vec3(1, 0, 0), q * glm::vec3(0, 1, 0), q * glm::vec3(0, 0, 1)};
}

// Half the view's width and height at distance 1 (perspective) or in world units
// (orthographic).
glm::vec2 HalfExtent(const Camera& c) {
  const float a = c.aspect();
  if (c.orthographic) return {c.orthographicSize * a, c.orthographicSize};
  // The tangent takes half the vertical angle: 60 degrees gives 0.577 up and, at aspect 2, 1.155
  // sideways.
  const float t = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  return {t * a, t};
}

}  // namespace

Camera* Camera::main() {
  for (Camera* c : World::FindObjectsOfType<Camera>()) {
    // Scans on each call and gives null when no camera qualifies, so callers must check.
    if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : Settings::screen().width;
}
int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Settings::screen().height;
}

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

bool Camera::ShowsLayer(int layer) const {
  // The range test comes first because shifting a 32-bit mask by a negative count or by 32 and
  // more is undefined.
  return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Frame f = FrameOf(*this);
  // Rows: right, up, back (the view looks down -Z).
  const glm::vec3 back = -f.forward;
  glm::mat4 m(1.0f);
  for (int i = 0; i < 3; ++i) {
    m[i][0] = f.right[i];
    m[i][1] = f.up[i];
    m[i][2] = back[i];
  }
  // glm indexes column first, so column 3 is the translation: the position measured along each
  // axis, negated. A camera at (0, 0, -10) with no rotation puts the world origin at view z -10.
  m[3][0] = -glm::dot(f.right, f.position);
  m[3][1] = -glm::dot(f.up, f.position);
  m[3][2] = -glm::dot(back, f.position);
  return m;
}

glm::mat4 Camera::projectionMatrix() const {
  const glm::vec2 h = HalfExtent(*this);
  const float n = nearClipPlane, fa = farClipPlane;
  glm::mat4 m(0.0f);
  m[0][0] = 1.0f / h.x;
  m[1][1] = 1.0f / h.y;
  if (orthographic) {
    m[2][2] = -2.0f / (fa - n);
    m[3][2] = -(fa + n) / (fa - n);
    m[3][3] = 1.0f;
  } else {
    // These two terms map view z -n to depth -1 and -fa to +1 after the divide by w, which the -1
    // below sets to the distance ahead.
    m[2][2] = (fa + n) / (n - fa);
    m[3][2] = 2.0f * fa * n / (n - fa);
    m[2][3] = -1.0f;
  }
  return m;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Frame f = FrameOf(*this);
  const glm::vec3 d = world - f.position;
  const glm::vec3 view{glm::dot(d, f.right), glm::dot(d, f.up), glm::dot(d, f.forward)};
  const glm::vec2 h = HalfExtent(*this);
  glm::vec2 s = h;
  if (!orthographic) {
    // A point in the camera's own plane projects to infinity; keep it finite and on its side.
    const float z = std::abs(view.z) < 1e-6f ? std::copysign(1e-6f, view.z) : view.z;
    // The view widens with distance: with half extent 1, a point 10 ahead and 5 to the right gives
    // x = 0.5 + 0.5 * 5 / 10 = 0.75. Behind the camera z is negative and x and y come out
    // mirrored, so callers must check the returned z.
    s *= z;
  }
  return {0.5f + 0.5f * view.x / s.x, 0.5f + 0.5f * view.y / s.y, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Frame f = FrameOf(*this);
  glm::vec2 h = HalfExtent(*this);
  // Undoes the divide in WorldToViewportPoint. At z 0 a perspective camera gives its own position
  // for every x and y.
  if (!orthographic) h *= viewport.z;
  return f.position + f.forward * viewport.z + f.right * ((2.0f * viewport.x - 1.0f) * h.x) +
         f.up * ((2.0f * viewport.y - 1.0f) * h.y);
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 origin = ViewportToWorldPoint({viewport, nearClipPlane});
  if (orthographic) return Ray(origin, FrameOf(*this).forward);
  // Through the near-plane point from the eye, normalised.
  return Ray(origin, ViewportToWorldPoint({viewport, 1.0f}) - transform().position());
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
  return ViewportPointToRay({v.x, v.y});
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  // A side without pixels yields 0 instead of a division by zero.
  return {w > 0 ? screen.x / w : 0.0f, h > 0 ? screen.y / h : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

void Camera::Render() {
  if (targetTexture) targetTexture->Fill(backgroundColor);
}

// targetTexture, renderType and cameraStack are not registered here.
TREVIK_REGISTER_COMPONENT(Camera, "Camera",
                          .Field("backgroundColor", &Camera::backgroundColor)
                          .Field("fieldOfView", &Camera::fieldOfView)
                          .Field("nearClipPlane", &Camera::nearClipPlane)
                          .Field("farClipPlane", &Camera::farClipPlane)
                          .Field("orthographic", &Camera::orthographic)
                          .Field("orthographicSize", &Camera::orthographicSize)
                          .Field("cullingMask", &Camera::cullingMask)
                          .Field("depth", &Camera::depth));

}  // namespace engine
