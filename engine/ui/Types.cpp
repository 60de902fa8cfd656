/*
 * Converts colours to and from hex strings, looks up object kinds and resource kinds by name, and
 * wraps decoded pixels as a texture. Both kind lookups walk one table, so a kind added there
 * becomes known in both directions. Unknown input text gives an empty optional, while the
 * functions that name an enum value fall back to a fixed string.
 */
#include "engine/ui/Types.h"

#include <cstdio>

#include "engine/render/Texture2D.h"
#include "engine/text/Utf8.h"

namespace engine::ui {
namespace {
using engine::text::HexDigit;

// KindName returns typeName and KindFromName matches designName. They can differ by more than
// case: Kind::Text is "TextField" in one and "text" in the other.
struct KindEntry {
  Kind kind;
  const char* typeName;
  const char* designName;
};
constexpr KindEntry kKinds[] = {
    {Kind::Node, "Node", "node"},
    {Kind::Component, "Component", "component"},
    {Kind::Button, "Button", "button"},
    {Kind::ProgressBar, "ProgressBar", "progressbar"},
    {Kind::Window, "Window", "window"},
    {Kind::Root, "Root", "root"},
    {Kind::Text, "TextField", "text"},
    {Kind::RichText, "RichTextField", "richtext"},
    {Kind::InputText, "InputTextField", "input"},
    {Kind::Image, "Image", "image"},
    {Kind::Loader, "Loader", "loader"},
    {Kind::Graph, "Graph", "graph"},
    {Kind::Group, "Group", "group"},
    {Kind::MovieClip, "MovieClip", "movieclip"},
    {Kind::List, "List", "list"},
};
}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  uint8_t bytes[4];
  for (size_t i = 0; i < text.size() / 2; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  if (text.size() == 6) return Color(bytes[0], bytes[1], bytes[2]);
  // Eight digits carry alpha first: "80FF0000" gives bytes 128, 255, 0, 0 and so r 255, g 0, b 0,
  // a 128.
  return Color(bytes[1], bytes[2], bytes[3], bytes[0]);
}

std::string Color::ToHex() const {
  char buf[16];
  // An opaque colour can drop its alpha because FromHex fills in 255 for six digits.
  if (a == 255) {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
  } else {
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", a, r, g, b);
  }
  return buf;
}

const char* KindName(Kind kind) {
  for (auto& e : kKinds) {
    if (e.kind == kind) return e.typeName;
  }
  return "Node";
}

std::optional<Kind> KindFromName(std::string_view name) {
  for (auto& e : kKinds) {
    // The match is exact and case-sensitive: "button" is found, "Button" is not.
    if (name == e.designName) return e.kind;
  }
  return std::nullopt;
}

const char* ResourceKindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Text: return "text";
    case ResourceKind::Texture: return "texture";
    case ResourceKind::Sound: return "sound";
  }
  return "text";
}

TexturePtr Texture::FromPixels(std::shared_ptr<const Texture2D> pixels, std::string name) {
  if (!pixels) return nullptr;
  auto texture = std::make_shared<Texture>();
  texture->name = std::move(name);
  // The size is read before the move below, which leaves the parameter null.
  texture->width = pixels->width();
  texture->height = pixels->height();
  texture->pixels = std::move(pixels);
  return texture;
}

}  // namespace engine::ui
