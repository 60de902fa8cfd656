#pragma once
// Face makeup layers: the kinds of layer, as the avatar data and the default configuration
// key them (the numbers of the message enumeration FaceMakeupType, whose 5 is spelled
// Lipgloss), and the asset of one layer:
//
//   { "kind": "FaceMakeup", "name": "brow_f_003", "Type": "Eyebrow",
//     "Texture": { "asset": "makeup/brow_f_003.png" } }
//
// "Texture" is the layer's image, drawn over the bare face into the avatar's face texture.

#include <cstdint>
#include <memory>
#include <string_view>

#include "avatar/component/DataAssets.h"
#include "engine/core/Assets.h"

namespace Lumo {

class FaceMakeup : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "FaceMakeup";

  enum class FaceMakeupType : int32_t {
    Beard = 0,
    Eyebrow = 1,
    Eyelash = 2,
    Eyeliner = 3,
    Eyeshadow = 4,
    Liploss = 5,
    Cheek = 6,
  };
  static constexpr int kTypeCount = 7;
  static constexpr std::string_view kTypeNames[] = {"Beard",     "Eyebrow", "Eyelash", "Eyeliner",
                                                    "Eyeshadow", "Liploss", "Cheek"};

  FaceMakeupType Type = FaceMakeupType::Beard;
  std::shared_ptr<const engine::Texture> Texture;

  static std::shared_ptr<FaceMakeup> FromDocument(const nlohmann::json& document);
};

}  // namespace Lumo
