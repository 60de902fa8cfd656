/*
 * Turns a preset's JSON document into a FacePresetConfig, throwing when CustomizationData is not
 * Base64 text, and registers the kind with DataAssets.
 */
#include "avatar/makeup/FacePresetConfig.h"

#include "engine/text/Base64.h"

namespace Lumo {

std::shared_ptr<FacePresetConfig> FacePresetConfig::FromDocument(const nlohmann::json& doc) {
  using namespace document;
  auto preset = std::make_shared<FacePresetConfig>();
  preset->Type = Enum<FacePresetType>(Member(doc, "Type"), kTypeNames, "Type");
  auto bytes = engine::text::Base64Decode(String(Member(doc, "CustomizationData"), "CustomizationData"));
  if (!bytes) throw DataAssetError("CustomizationData: expected Base64 text");
  preset->CustomizationData = std::move(*bytes);
  return preset;
}

}  // namespace Lumo

// The comma expression runs RegisterKind during static initialisation; the bool just gives the
// call a place to stand.
[[maybe_unused]] static const bool kFacePresetConfigKind =
    (Lumo::DataAssets::RegisterKind<Lumo::FacePresetConfig>(Lumo::FacePresetConfig::kKind), true);
