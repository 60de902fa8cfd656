#pragma once
// A face preset: a whole customisation, or one region of the face shape, to put on an avatar.
//
//   { "kind": "FacePresetConfig", "name": "preset_nose_02", "Type": "Nose",
//     "CustomizationData": "CgQAAIA/..." }
//
// "CustomizationData" is the Base64 text of a serialised AvatarCustomizationData; the bytes
// are read when the preset is applied, so a preset whose bytes are not such a message loads
// and is refused then.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "avatar/component/DataAssets.h"

namespace Lumo {

class FacePresetConfig : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "FacePresetConfig";

  enum class FacePresetType : int32_t { Face = 0, Eye = 1, Nose = 2, Mouth = 3, Eyebrow = 4, All = 5, DNA = 6 };
  static constexpr std::string_view kTypeNames[] = {"Face", "Eye", "Nose", "Mouth", "Eyebrow", "All", "DNA"};

  FacePresetType Type = FacePresetType::Face;
  std::vector<uint8_t> CustomizationData;

  static std::shared_ptr<FacePresetConfig> FromDocument(const nlohmann::json& document);
};

}  // namespace Lumo
