/*
 * Keeps one process-wide table of layer names, indexed by layer and built on first use; lookups by
 * name scan it from layer 0 up.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount> BuiltIn() {
  std::array<std::string, Layers::kCount> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = BuiltIn();
  return names;
}

}  // namespace

void Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    Log::Error("Layers: layer " + std::to_string(layer) + " is outside 0-31; '" + name + "' is not set");
    return;
  }
  auto& names = Names();
  // Clearing the old holder keeps a name on one layer: after SetName(8, "UI"), layer 5 is unnamed
  // and NameToLayer("UI") gives 8.
  if (!name.empty()) {
    for (auto& n : names) {
      if (n == name) n.clear();
    }
  }
  names[static_cast<size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this an empty name would match the first of
  // them, layer 3 at the start.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // The shift is unsigned so that layer 31 can use the top bit; "Default" and "UI" give 1 | 32 =
    // 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void Layers::Reset() { Names() = BuiltIn(); }

}  // namespace engine
