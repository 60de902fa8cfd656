#pragma once
// Object layers 0 to 31 (GameObject::layer) and their names. The table starts with the
// built-in names ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5);
// the game names the rest. Names compare exactly (case-sensitive). Physics, cameras and
// anything else that filters by layer use one mask bit per layer (bit N: layer N).

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;

  // Names a layer; an empty name unnames it. A layer outside 0-31 is logged and ignored.
  // A name another layer carries moves to this one.
  static void SetName(int layer, std::string name);
  // The layer of that name; -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // The name of a layer; empty for an unnamed layer or one outside 0-31.
  static std::string LayerToName(int layer);
  // The mask of the named layers (1 << layer each); unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);

  // Back to the built-in names only.
  static void Reset();
};

}  // namespace engine
