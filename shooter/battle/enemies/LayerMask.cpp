/*
 * Looks layer numbers up by scanning one constant table, which name lookups, mask building and the
 * engine's layer naming all share.
 */
#include "shooter/battle/enemies/LayerMask.h"

#include <array>
#include <utility>

#include "engine/core/Layers.h"

namespace XGame {
namespace {

constexpr std::array<std::pair<std::string_view, std::int32_t>, 15> kLayers{{
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
    {"Role", 8}, {"Bullet", 9}, {"Obt", 10}, {"Prop", 11}, {"Leader", 12},
    {"Enemy", 13}, {"Wall", 14}, {"Shield", 15}, {"XianJing", 16}, {"", -1},
}};

}  // namespace

std::int32_t LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (const auto& [n, layer] : kLayers) {
    if (n == name) return layer;
  }
  return -1;
}

std::int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::int32_t mask = 0;
  for (const auto name : names) {
    // An unknown name gives -1, which must not reach the shift, since shifting by a negative count
    // is undefined. {"Wall", "Shield"} gives 16384 | 32768 = 49152.
    if (const std::int32_t layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

void LayerMask::Install() {
  for (const auto& [name, layer] : kLayers) {
    if (layer >= 0) engine::Layers::SetName(layer, std::string(name));
  }
}

}  // namespace XGame
