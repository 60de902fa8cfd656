#pragma once
// An avatar with its real implementation over content that mkcontent builds and the loopback
// server serves: makeup layers, worn items that hide body parts, face presets, item
// animations, and the default configuration. The head has 212 blend shapes (live expressions
// on 1 to 56, the face values on 57 to 211), the oval 20, the body 25 material slots (body
// part i on slot i, the neck on none), the avatar a box collider; the state machine carries the parameters and slots of the live drive.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/tests/AvatarTemplates.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/text/Base64.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHostCalls.h"

namespace avatar_test {

using nlohmann::json;

inline constexpr int64_t kNow = 1'800'000'000'000;  // the test's clock, in Unix milliseconds

inline json MakeupDocument(const std::string& name, const char* type) {
  return {{"kind", "FaceMakeup"}, {"name", name}, {"Type", type}, {"Texture", {{"asset", "tex_" + name}}}};
}

inline json WearableDocument(const std::string& name, const char* type, int mask) {
  return {{"kind", "WearableItemConfig"}, {"name", name}, {"Type", type}, {"Template", "tmpl_static"},
          {"Gender", "Female"}, {"BodyOcclusionMask", mask}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
}

inline json PresetDocument(const std::string& name, const char* type, const Norbrix::AvatarCustomizationData& data) {
  std::string bytes = data.SerializeAsString();
  return {{"kind", "FacePresetConfig"},
          {"name", name},
          {"Type", type},
          {"CustomizationData", engine::text::Base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))}};
}

// Customisation data of the female body.
inline std::shared_ptr<Norbrix::AvatarCustomizationData> FemaleData() {
  auto data = std::make_shared<Norbrix::AvatarCustomizationData>();
  data->set_gender(Norbrix::Gender::Female);
  data->set_height(1.0f);
  return data;
}

class LiveAvatarTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    engine::Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNow)); });
    FakeHost_Reset();
    Lumo::NativeBridge::UserCustomizationData() = nullptr;
  }
  void TearDown() override {
    engine::World::DestroyAll();
    engine::test::RunFrames(1);
    Lumo::DefaultAvatarConfig::Release();
    Lumo::NativeBridge::UserCustomizationData() = nullptr;
    Lumo::NativeBridge::OthersCustomizationData() = nullptr;
    // What the module took from the host goes with the test, as the host's side does.
    for (int slot = 0; slot < Lumo::NativeBridge::kHostSlots; ++slot) {
      Lumo::NativeBridge::SetHostCustomizationData(slot, nullptr);
      Lumo::NativeBridge::SetHostAvatarLiveInfo(slot, nullptr);
    }
    Lumo::NativeBridge::LocalAvatarLiveInfo() = nullptr;
    engine::Time::SetUtcClock(nullptr);
    ContentFixture::TearDown();
  }

  // The content: each asset in a bundle of its own, so that a released load unloads its bundle.
  // `extra` adds or replaces assets.
  // `scenes` are scene documents by key.
  void Publish(const std::map<std::string, json>& extra = {}, const std::map<std::string, json>& scenes = {}) {
    std::map<std::string, json> docs = {
        {"brow_a", MakeupDocument("brow_a", "Eyebrow")},
        {"brow_b", MakeupDocument("brow_b", "Eyebrow")},
        {"lip_a", MakeupDocument("lip_a", "Liploss")},
        {"lash_a", MakeupDocument("lash_a", "Eyelash")},
        {"beard_m", MakeupDocument("beard_m", "Beard")},
        {"cheek_a", MakeupDocument("cheek_a", "Cheek")},
        {"top_chest", WearableDocument("top_chest", "UpperCloth", 8)},
        {"bottom_belly", WearableDocument("bottom_belly", "LowerCloth", 256)},
        {"beard_w", WearableDocument("beard_w", "Beard", 0)},
    };
    json config = DefaultConfigDocument();
    config["FemaleConfig"]["DefaultWearables"] = json::array();
    config["FemaleConfig"]["DefaultFaceMakeups"] = json::array();
    docs["DefaultAvatarConfig"] = config;
    for (const auto& [key, doc] : extra) docs[key] = doc;

    json bundles = json::array();
    json textures = json::array();
    for (const auto& [key, doc] : docs) {
      // A document without a kind is an object template.
      const std::string file = key + (doc.contains("kind") ? ".json" : ".prefab.json");
      bundles.push_back({{"name", "b_" + key},
                         {"dependencies", json::array({"textures"})},
                         {"assets", json::array({{{"address", key}, {"file", file}}})}});
      engine::test::WriteText(assets / ("b_" + key) / file, doc.dump());
      if (doc.value("kind", "") == "FaceMakeup") {
        textures.push_back({{"address", "tex_" + key}, {"file", key + ".png"}});
        engine::test::WriteText(assets / "textures" / (key + ".png"), "image of " + key);
      }
    }
    bundles.push_back({{"name", "textures"}, {"assets", textures}});
    json sceneAssets = json::array();
    for (const auto& [key, doc] : scenes) {
      sceneAssets.push_back({{"address", key}, {"file", key + ".json"}, {"type", "scene"}});
      engine::test::WriteText(assets / "scenes" / (key + ".json"), doc.dump());
    }
    if (!scenes.empty()) bundles.push_back({{"name", "scenes"}, {"assets", sceneAssets}});
    bundles.push_back({{"name", "templates"}, {"assets", json::array({{{"address", "tmpl_static"}, {"file", "static.prefab.json"}}})}});
    engine::test::WriteText(assets / "templates" / "static.prefab.json",
                            Node("Static", json::array(), json::array({{{"type", "Lumo.StaticItem"}}})).dump());
    engine::test::WriteText(assets / "content.json", json{{"id", "avatar"}, {"bundles", bundles}}.dump());
    Build("avatar");
    Serve();
    auto handle = engine::ContentSystem::LoadContentCatalogAsync(server->Url("/avatar/catalog.json"));
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), engine::AsyncOperationStatus::Succeeded) << engine::test::Why(handle);
    engine::ContentSystem::Release(handle);
  }

  // The avatar template of these tests, before `spoil`.
  static json Template(Lumo::CustomizationSource source) {
    json doc = AvatarDocument();
    auto& fields = doc["components"][1]["fields"];
    fields["customizationSource"] = static_cast<int>(source);
    json factors = json::array();
    for (int k = 0; k < 56; ++k) factors.push_back(1.0 + k / 100.0);
    fields["ExpressionFactors"] = factors;
    // Body part i on slot i; the neck (11) leaves its slot alone.
    json mask = json::array();
    for (int part = 0; part < 25; ++part) mask.push_back(part);
    mask[11] = -1;
    fields["BodyMaskIndices"] = mask;
    fields["FaceMaterialIndex"] = 0;
    fields["EyelashMaterialIndex"] = 1;
    fields["OvalBSIndices"] = json::array({1, 2, 3});
    fields["OvalFaceCustomizationIndices"] = json::array({4, 5});
    fields["LeftEyeUpPosition"] = {0, 0.01, 0};
    fields["LeftEyeDownPosition"] = {0, -0.02, 0};
    fields["LeftEyeLeftPosition"] = {0.01, 0, 0};
    fields["LeftEyeRightPosition"] = {-0.03, 0, 0};
    fields["LeftEyeForwardPosition"] = {0, 0, 0.01};
    fields["LeftEyeBackwordPosition"] = {0, 0, -0.04};
    fields["eyeScaleMin"] = 0.5;
    fields["eyeScaleMax"] = 1.5;
    fields["HighHeelOffset"] = 0.05;
    doc["children"][0]["components"][0] = SkinnedModel({"Armature/Hips"}, 25);
    doc["children"][1]["components"][0] = SkinnedModel({"HeadRig/Neck", "HeadRig/Neck/Head", "HeadRig/Neck/Head/Jaw"}, 2, 212);
    doc["children"][2]["components"][0] = SkinnedModel({"HeadRig/Neck/Head"}, 1, 20);
    doc["components"].push_back({{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 2, 0.4}}, {"center", {0.1, 1, 0.2}}}}});
    auto& graph = doc["components"][0]["fields"]["graph"];
    for (auto [name, type] : {std::pair{"HeartStart", "trigger"}, {"HotAnimationSpeed", "float"}, {"RandomIdle", "int"}}) {
      graph["parameters"].push_back({{"name", name}, {"type", type}});
    }
    graph["layers"][0]["states"].push_back({{"name", "Heart"}, {"slot", "Heart"}});
    graph["layers"][0]["transitions"].push_back(
        {{"any", true}, {"to", "Heart"}, {"conditions", json::array({{{"parameter", "HeartStart"}}})}});
    return doc;
  }

  // Instantiates the avatar, starts it and waits until it shows its data and has its
  // configuration; nothing reported or logged after that.
  // A source without data gets female data of height 1.
  void MakeAvatar(Lumo::CustomizationSource source, const std::function<void(json&)>& spoil = {}) {
    using Lumo::CustomizationSource;
    using Lumo::NativeBridge;
    if (source == CustomizationSource::LocalUser && !NativeBridge::UserCustomizationData()) {
      NativeBridge::UserCustomizationData() = FemaleData();
    } else if (source == CustomizationSource::Others && !NativeBridge::OthersCustomizationData()) {
      NativeBridge::OthersCustomizationData() = FemaleData();
    } else if (source != CustomizationSource::LocalUser && source != CustomizationSource::Others) {
      const int slot = source == CustomizationSource::Host ? 0 : static_cast<int>(source) - 2;
      if (!NativeBridge::HostCustomizationData(slot)) NativeBridge::SetHostCustomizationData(slot, FemaleData());
    }
    json doc = Template(source);
    if (spoil) spoil(doc);
    object = engine::Instantiate(doc);
    avatar = object->GetComponent<Lumo::LuAvatar>();
    avatar->faceDefaultTexture = std::make_shared<const engine::Texture>(engine::Texture{"bare face", 1, 1, {}});
    ASSERT_TRUE(avatar->isInited);
    impl = std::dynamic_pointer_cast<Lumo::LuAvatarImplementation>(avatar->implementation);
    ASSERT_TRUE(RunUntil([&] { return impl->defaultAvatarConfig && impl->currentAvatarCustomizationData; }));
    Settle();
    FakeHost_Reset();
    log.lines.clear();
  }

  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    Settle();
    return task.Result();
  }
  // Until the work the last steps started has settled: no load of the content system pending
  // and nothing handed over to the main thread, checked after each frame (what runs on by
  // itself, a strip or a dressing, takes its steps in frames).
  static void Settle() {
    bool framed = false;
    EXPECT_TRUE(engine::test::FramesUntil([&] {
      if (!framed) return !(framed = true);
      return engine::ContentSystem::PendingOperations() == 0 && engine::MainThread::Pending() == 0;
    })) << "the loads did not settle";
  }
  static bool RunUntil(const std::function<bool()>& done) { return engine::test::FramesUntil(done); }
  static bool BundleLoaded(const std::string& key) {
    for (const auto& name : engine::ContentSystem::LoadedBundleNames()) {
      if (name.find("b_" + key) != std::string::npos) return true;
    }
    return false;
  }

  engine::GameObject* object = nullptr;
  Lumo::LuAvatar* avatar = nullptr;
  std::shared_ptr<Lumo::LuAvatarImplementation> impl;
};

}  // namespace avatar_test
