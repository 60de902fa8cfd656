// The host's face scan for the avatar generator ("GenerateAvatarWithFaceInfo"): the input is
// the scan's JSON text, read into its message as the generation reads it, measured, compared
// with the face presets of its gender and the three closest dressed from it, each then written
// as the host is handed it. The generator comes from a document as a scene gives it: three
// presets of each gender (faces at -50, 0 and 50) and one hair of each; the errors it throws
// are those the generation catches and logs. The face editor's showing and the preview
// pictures that follow in the generation are left out: they take nothing more from the scan.
#include <exception>
#include <memory>
#include <string>

#include "avatar/generator/AvatarGenerator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/text/Base64.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "host/avatar_messages/messages.h"

namespace {

nlohmann::json Preset(const std::string& name, Norbrix::Gender gender, float value) {
  Norbrix::AvatarCustomizationData data;
  data.set_gender(gender);
  for (int i = 0; i < 63; ++i) data.add_facecustomization(value * static_cast<float>(i % 3 - 1));
  const std::string bytes = data.SerializeAsString();
  return {{"kind", "FacePresetConfig"},
          {"name", name},
          {"Type", "All"},
          {"CustomizationData", engine::text::Base64Encode(std::span(
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))}};
}

nlohmann::json Hair(const std::string& name) {
  return {{"kind", "WearableItemConfig"}, {"name", name}, {"Type", "Hair"}, {"Template", "hair"}, {"Gender", "Female"},
          {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
}

Lumo::AvatarGenerator* Generator() {
  static Lumo::AvatarGenerator* generator = [] {
    nlohmann::json female = nlohmann::json::array(), male = nlohmann::json::array();
    for (float value : {-50.0f, 0.0f, 50.0f}) {
      const std::string suffix = std::to_string(static_cast<int>(value));
      female.push_back(Preset("f" + suffix, Norbrix::Gender::Female, value));
      male.push_back(Preset("m" + suffix, Norbrix::Gender::Male, value));
    }
    const nlohmann::json fields = {{"FemalePresets", female},
                                   {"MalePresets", male},
                                   {"FemaleHairs", {Hair("f_hair")}},
                                   {"MaleHairs", {Hair("m_hair")}}};
    engine::GameObject* object = engine::Instantiate(
        {{"name", "Generator"}, {"components", {{{"type", "Lumo.AvatarGenerator"}, {"fields", fields}}}}});
    auto* g = object->GetComponent<Lumo::AvatarGenerator>();
    if (!g || !g->implementation) std::abort();
    return g;
  }();
  return generator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  Lumo::AvatarGenerator* generator = Generator();
  try {
    const auto scan = Norbrix::ParseJson<Norbrix::HumanFaceInfo>(fuzz::Text(data, size));
    for (const auto& result : generator->GetAvatarCustomizationDatas(scan)) Norbrix::SerializeForWire(*result);
  } catch (const std::exception&) {
    // Logged by the generation ("GenerateAvatarWithFaceInfo failed: ..."), which then ends.
  }
  return 0;
}
