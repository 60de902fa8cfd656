/*
 * Turns a JSON document into a makeup layer and registers that kind during static initialisation.
 */
#include "avatar/makeup/FaceMakeup.h"

#include <exception>

namespace Lumo {

std::shared_ptr<FaceMakeup> FaceMakeup::FromDocument(const nlohmann::json& doc) {
  using namespace document;
  auto makeup = std::make_shared<FaceMakeup>();
  // kTypeNames keeps the enumerators' order: "Eyebrow" is entry 1, as Eyebrow = 1.
  makeup->Type = Enum<FaceMakeupType>(Member(doc, "Type"), kTypeNames, "Type");
  const nlohmann::json& texture = Member(doc, "Texture");
  try {
    makeup->Texture = engine::Assets::FromField<const engine::Texture>(texture);
  } catch (const std::exception& e) {
    // Any standard exception becomes a DataAssetError that names the field.
    throw DataAssetError(std::string("Texture: ") + e.what());
  }
  return makeup;
}

}  // namespace Lumo

[[maybe_unused]] static const bool kFaceMakeupKind =
    (Lumo::DataAssets::RegisterKind<Lumo::FaceMakeup>(Lumo::FaceMakeup::kKind), true);
