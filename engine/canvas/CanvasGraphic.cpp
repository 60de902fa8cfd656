/*
 * Holds what canvas elements show and builds their meshes when they are read. A graphic attaches
 * itself to its object's placement on waking, and later takes its rectangle from that placement.
 * The mesh is cached: mesh() calls OnPopulateMesh only while the dirty flag is set, so a change
 * that should show in the mesh, such as a new colour, must be followed by SetVerticesDirty.
 */
#include "engine/canvas/CanvasGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void CanvasGraphic::SetMaterialFloat(std::string_view name, float value) {
  auto it = materialFloats.find(name);
  // The map compares string views directly, so a std::string is made only when a new name is
  // added.
  if (it == materialFloats.end()) {
    materialFloats.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

float CanvasGraphic::GetMaterialFloat(std::string_view name, float fallback) const {
  auto it = materialFloats.find(name);
  return it == materialFloats.end() ? fallback : it->second;
}

CanvasPlacement* CanvasGraphic::placement() const { return gameObject()->GetComponent<CanvasPlacement>(); }

const CanvasMesh& CanvasGraphic::mesh() const {
  if (meshDirty_) {
    // Cleared before the build, so an OnPopulateMesh that marks the graphic dirty again causes
    // another build at the next read. The mesh is emptied as well, so an override can append to
    // it.
    meshDirty_ = false;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
  }
  return mesh_;
}

void CanvasGraphic::OnPopulateMesh(CanvasMesh& mesh) const {
  CanvasPlacement* p = placement();
  const CanvasRect r = p ? p->rect() : CanvasRect{};
  const glm::vec2 lo = r.min(), hi = r.max();
  // The corners run lo, upper left, hi, lower right; the two triangles share the diagonal between
  // corners 0 and 2. The colour is copied into each vertex.
  mesh.vertices = {{{lo.x, lo.y}, color, {0, 0}}, {{lo.x, hi.y}, color, {0, 1}}, {{hi.x, hi.y}, color, {1, 1}},
                   {{hi.x, lo.y}, color, {1, 0}}};
  mesh.triangles = {{0, 1, 2}, {2, 3, 0}};
}

void CanvasGraphic::Awake() {
  CanvasPlacement* p = placement();
  if (!p) p = gameObject()->AddComponent<CanvasPlacement>();
  // The first graphic to wake keeps the placement; a later one on the same object leaves it alone.
  if (!p->graphic_) p->graphic_ = this;
}

const std::string& CanvasImage::spriteName() const {
  // Static, so that the returned reference stays valid when there is no sprite.
  static const std::string kNone;
  return sprite ? sprite->name() : kNone;
}

void CanvasImage::SetFillAmount(float amount) {
  // Checked first because std::clamp would let NaN through: its comparisons are all false for it.
  if (std::isnan(amount)) {
    Log::Error("CanvasImage '" + objectName() + "': refused a fill amount that is not a number");
    return;
  }
  fill_ = std::clamp(amount, 0.0f, 1.0f);
}

TREVIK_REGISTER_COMPONENT(CanvasImage, "engine.CanvasImage",
                          .With(CanvasGraphic::Fields<CanvasImage>)
                          .Field("sprite", &CanvasImage::sprite)
                          .Field("fillAmount", [](CanvasImage& i, const nlohmann::json& j) { i.SetFillAmount(j.get<float>()); },
                                 [](const CanvasImage& i) { return nlohmann::json(i.fillAmount()); }));

TREVIK_REGISTER_COMPONENT(
    CanvasRawImage, "engine.CanvasRawImage",
    .With(CanvasGraphic::Fields<CanvasRawImage>)
    .Field("uvRect", &CanvasRawImage::uvRect)
    .Reference<std::shared_ptr<const Texture>>(
        "texture", [](CanvasRawImage& r, std::shared_ptr<const Texture> t) { r.texture = TextureBinding{std::move(t), nullptr, nullptr}; },
        [](const CanvasRawImage& r) { return r.texture.asset; }));

}  // namespace engine
