#pragma once
// Small value types of the UI toolkit: colours, object kinds, the invalid-cast error, the
// headless texture and the package resources.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  constexpr Color() = default;
  constexpr Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // "#RRGGBB" or "#AARRGGBB" (the leading '#' optional); nothing for anything else.
  static std::optional<Color> FromHex(std::string_view text);
  // "#RRGGBB", or "#AARRGGBB" when alpha is not 255.
  std::string ToHex() const;
  float alpha() const { return a / 255.0f; }
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {255, 255, 255}; }
  static constexpr Color Black() { return {0, 0, 0}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// What an object is. Game classes derive from one of the kinds and keep its kind.
enum class Kind {
  Node,
  Component,
  Button,
  ProgressBar,
  Window,
  Root,
  Text,
  RichText,
  InputText,
  Image,
  Loader,
  Graph,
  Group,
  MovieClip,
  List,
};

const char* KindName(Kind kind);
// The kind of a name used in package descriptions ("component", "text", ...).
std::optional<Kind> KindFromName(std::string_view name);

// A checked cast to the wrong kind.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A headless texture: a name and a size, and the readable pixels when it was made from a
// picture (FromPixels). Loaders and images hold them shared. The texture of a package image
// names the atlas it lies on, when its package has one.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::shared_ptr<Texture> atlas{};
  // The readable pixels of a texture made from a decoded picture (a download); none for
  // package images.
  std::shared_ptr<const Texture2D> pixels{};
  // A region of a sheet: its rectangle (x, y, width, height) in the pixels of `atlas`; all 0
  // for a whole texture.
  glm::vec4 region{0, 0, 0, 0};
  // Where the region is drawn from, in pixels: its point that an image places at the image's
  // origin.
  glm::vec2 offset{0, 0};

  // A texture over the pixels, as large as they are; none without pixels.
  static std::shared_ptr<Texture> FromPixels(std::shared_ptr<const Texture2D> pixels, std::string name = {});
};
using TexturePtr = std::shared_ptr<Texture>;

// How an object's pixels combine with what lies under it.
// Space kept free along a component's four edges.
struct Margin {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Margin&) const = default;
};

enum class BlendMode { Normal, Add };

// What the toolkit asks a package's resolver for: the package description (a text), an atlas
// of its images (a texture) or one of its sounds (a sound clip).
enum class ResourceKind { Text, Texture, Sound };
const char* ResourceKindName(ResourceKind kind);
// What a resolver gives: nothing, a text, a texture or a sound clip.
using Resource = std::variant<std::monostate, std::string, TexturePtr, AudioClipPtr>;

}  // namespace engine::ui
