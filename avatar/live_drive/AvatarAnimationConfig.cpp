/*
 * Builds an item animation from its JSON document and registers the type's kind with DataAssets
 * during static initialisation.
 */
#include "avatar/live_drive/AvatarAnimationConfig.h"

#include <exception>

#include "engine/core/Assets.h"

namespace Lumo {

std::shared_ptr<AvatarAnimationConfig> AvatarAnimationConfig::FromDocument(const nlohmann::json& doc) {
  using namespace document;
  auto config = std::make_shared<AvatarAnimationConfig>();
  const nlohmann::json& clip = Member(doc, "AnimClip");
  try {
    config->AnimClip = engine::Assets::FromField<const engine::Clip>(clip);
  } catch (const std::exception& e) {
    // A standard exception from the clip field becomes a DataAssetError that begins with
    // "AnimClip: ", so the message names the field.
    throw DataAssetError(std::string("AnimClip: ") + e.what());
  }
  if (doc.contains("Speed")) config->Speed = Float(doc["Speed"], "Speed");
  return config;
}

}  // namespace Lumo

[[maybe_unused]] static const bool kAvatarAnimationConfigKind =
    (Lumo::DataAssets::RegisterKind<Lumo::AvatarAnimationConfig>(Lumo::AvatarAnimationConfig::kKind), true);
