#pragma once
// What a canvas element shows. Nothing is drawn: a graphic is state that code and tests read.
//
// Every graphic has a colour (RGBA floats, 1 full; the alpha is its opacity), whether it is a
// raycast target (only targets are found by the canvas's hit test, CanvasInput.h), and
// named float values for its material. It lies in its object's placement, which it adds when
// the object has none. An object has one graphic: the first that woke is the one its
// placement shows and hits.
//
//   CanvasImage     a sprite (Sprite.h) and how much of it is filled (0..1)
//   CanvasRawImage  a texture (an asset or a render texture) and the part of it shown
//   CanvasText      CanvasText.h

#include <map>
#include <string>
#include <vector>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ComponentBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

class CanvasPlacement;

// What a graphic draws: vertices in the element's own space (the pivot at the origin) with
// their colour and texture coordinates, and triangles of vertex indices.
struct CanvasVertex {
  glm::vec2 position{0.0f};
  glm::vec4 color{1.0f};
  glm::vec2 uv{0.0f};
  bool operator==(const CanvasVertex&) const = default;
};
struct CanvasMesh {
  std::vector<CanvasVertex> vertices;
  std::vector<glm::ivec3> triangles;
  void Clear() {
    vertices.clear();
    triangles.clear();
  }
};

class CanvasGraphic : public Component {
 public:
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  std::map<std::string, float, std::less<>> materialFloats;

  void SetMaterialFloat(std::string_view name, float value);
  // The value, or `fallback` when the material has none of that name.
  float GetMaterialFloat(std::string_view name, float fallback = 0.0f) const;
  bool HasMaterialFloat(std::string_view name) const { return materialFloats.find(name) != materialFloats.end(); }

  CanvasPlacement* placement() const;

  // The graphic's mesh, built by OnPopulateMesh on the first read after SetVerticesDirty (and
  // on the first read at all).
  const CanvasMesh& mesh() const;
  void SetVerticesDirty() { meshDirty_ = true; }
  // Builds the mesh: by default the element's rectangle as two triangles in the graphic's
  // colour, texture coordinates 0..1.
  virtual void OnPopulateMesh(CanvasMesh& mesh) const;

  void Awake() override;

  // The fields every graphic registers: "color", "raycastTarget", "materialFloats".
  template <class T>
  static void Fields(ComponentBuilder<T>& builder) {
    builder.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget).Field("materialFloats", &T::materialFloats);
  }

 protected:
  CanvasGraphic() = default;

 private:
  mutable CanvasMesh mesh_;
  mutable bool meshDirty_ = true;
};

class CanvasImage : public CanvasGraphic {
 public:
  // The sprite shown, or none. In a document: {"asset": key} of a sprite asset, or the sprite
  // document inline; a copy of the image shows the same sprite.
  std::shared_ptr<const Sprite> sprite;
  // The name of the sprite shown; empty without one.
  const std::string& spriteName() const;

  float fillAmount() const { return fill_; }
  // Clamped to 0..1; a value that is not a number is refused (logged).
  void SetFillAmount(float amount);

 private:
  float fill_ = 1.0f;
};

class CanvasRawImage : public CanvasGraphic {
 public:
  TextureBinding texture;
  // The part of the texture shown: x, y, width, height in parts of its size.
  glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
