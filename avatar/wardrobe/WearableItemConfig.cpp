/*
 * Builds a wearable item's configuration from its JSON document, one member at a time, and
 * registers the type with DataAssets under its kind.
 */
#include "avatar/wardrobe/WearableItemConfig.h"

namespace Lumo {

std::shared_ptr<WearableItemConfig> WearableItemConfig::FromDocument(const nlohmann::json& doc) {
  using namespace document;
  auto config = std::make_shared<WearableItemConfig>();
  config->Type = Enum<WearableItemType>(Member(doc, "Type"), kTypeNames, "Type");
  config->Template = engine::AssetReference(String(Member(doc, "Template"), "Template"));
  config->Gender = Enum<Lumo::Gender>(Member(doc, "Gender"), kGenderNames, "Gender");
  // The flags arrive as one integer: 16777221 is 16777216 + 4 + 1, which sets bits 24, 2 and 0.
  config->BodyOcclusionMask = static_cast<BodyMask>(Int(Member(doc, "BodyOcclusionMask"), "BodyOcclusionMask"));
  config->isHighHeel = Bool(Member(doc, "isHighHeel"), "isHighHeel");
  config->highHeelBlendShapeValue = Float(Member(doc, "highHeelBlendShapeValue"), "highHeelBlendShapeValue");
  return config;
}

}  // namespace Lumo

// The comma expression turns the call into a bool initializer, so registration runs during static
// initialization.
[[maybe_unused]] static const bool kWearableItemConfigKind =
    (Lumo::DataAssets::RegisterKind<Lumo::WearableItemConfig>(Lumo::WearableItemConfig::kKind), true);
