#pragma once
// Sprites: a named rectangle of a texture with a pivot, as canvas images, sprite renderers and
// sprite sheets show pictures. The texture is a content texture (an image asset) or a
// Texture2D made in code. The rectangle (x, y, width, height) is in the texture's pixels from
// its lower-left corner; the pivot is in pixels from the rectangle's lower-left corner (it may
// lie outside the rectangle), and reads also as a fraction of the rectangle's size. The uv
// bounds are the rectangle in parts of the texture's size. A sprite does not change once
// made; its users share it as std::shared_ptr<const Sprite>.
//
//   auto atlas = Assets::Load<const Texture>("ui/atlas.png");          // 256 x 128
//   auto coin = Sprite::Create("coin", atlas, {64, 32, 64, 32}, {32, 16});
//   coin->uvMin();             // (0.25, 0.25); uvMax() (0.5, 0.5)
//   coin->pivotFraction();     // (0.5, 0.5)
//   auto photo = Sprite::Whole("photo", picture, {0, 0});              // all of it, pivot lower left
//
// A sprite document (a template's inline sprite, or a sprite asset):
//   { "name": "coin", "texture": { "asset": "ui/atlas.png" }, "rect": [64, 32, 64, 32], "pivot": [32, 16] }
// "rect" defaults to the whole texture, "pivot" (pixels) to the rectangle's centre, "name" to
// the texture's name. A template field holding a sprite reads {"asset": key} of a sprite
// asset, or the document inline.
//
// A sprite sheet (a "spritesheet" asset) names one texture and the sprites cut from it:
//   { "texture": { "asset": "ui/atlas.png" },
//     "sprites": [ { "name": "coin", "rect": [64, 32, 64, 32], "pivot": [32, 16] }, ... ] }
// Each sprite reads as a sprite document over the sheet's texture ("name" required); it loads
// as the list of its sprites, in the document's order.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Sprite;
using SpriteSheet = std::vector<std::shared_ptr<const Sprite>>;

class Sprite {
 public:
  // What a sprite cuts from: a content texture or a texture made in code.
  using Source = std::variant<std::shared_ptr<const Texture>, std::shared_ptr<const Texture2D>>;

  // The sprite of `rect` with its pivot in pixels. Throws std::invalid_argument naming the
  // sprite when there is no texture, the texture's size is not known, the rectangle is empty
  // or leaves the texture, or a value is not finite.
  static std::shared_ptr<const Sprite> Create(std::string name, Source texture, glm::vec4 rect, glm::vec2 pivot);
  // The same with the pivot as a fraction of the rectangle ((0.5, 0.5) its centre).
  static std::shared_ptr<const Sprite> CreateWithPivotFraction(std::string name, Source texture, glm::vec4 rect,
                                                               glm::vec2 pivotFraction);
  // The sprite over the whole texture, its pivot a fraction of it.
  static std::shared_ptr<const Sprite> Whole(std::string name, Source texture,
                                             glm::vec2 pivotFraction = {0.5f, 0.5f});

  // A sprite document (see above); throws std::invalid_argument saying what is wrong.
  static std::shared_ptr<const Sprite> FromDocument(const nlohmann::json& document);

  // A sprite-sheet document (see above); throws std::invalid_argument saying what is wrong,
  // naming the sprite that is.
  static SpriteSheet SheetFromDocument(const nlohmann::json& document);

  const std::string& name() const { return name_; }
  const Source& source() const { return texture_; }
  // The texture as a material's texture property takes it ("_MainTex").
  TextureBinding texture() const;
  // The texture's size in pixels.
  glm::ivec2 textureSize() const { return textureSize_; }

  glm::vec4 rect() const { return rect_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 pivotFraction() const { return pivot_ / glm::vec2(rect_.z, rect_.w); }
  // The uv bounds: the rectangle's lower-left and upper-right corners in parts of the
  // texture's size.
  glm::vec2 uvMin() const { return glm::vec2(rect_.x, rect_.y) / glm::vec2(textureSize_); }
  glm::vec2 uvMax() const { return glm::vec2(rect_.x + rect_.z, rect_.y + rect_.w) / glm::vec2(textureSize_); }

 private:
  struct Key {
    explicit Key() = default;
  };

 public:
  Sprite(Key, std::string name, Source texture, glm::ivec2 textureSize, glm::vec4 rect, glm::vec2 pivot);

 private:
  std::string name_;
  Source texture_;
  glm::ivec2 textureSize_;
  glm::vec4 rect_;
  glm::vec2 pivot_;
};

}  // namespace engine
