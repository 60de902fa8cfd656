#include "engine/render/Camera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"

namespace engine {

Camera* Camera::main() {
  for (Camera* c : World::FindObjectsOfType<Camera>()) {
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

TREVIK_REGISTER_COMPONENT(Camera, "Camera",
                          .Field("backgroundColor", &Camera::backgroundColor)
                          .Field("fieldOfView", &Camera::fieldOfView)
                          .Field("depth", &Camera::depth));

}  // namespace engine
