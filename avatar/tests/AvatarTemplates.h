#pragma once
// Template documents the avatar tests build, and finding their nodes: meshes skinned to named bones, a small avatar
// with its skeleton, eyes, meshes, materials and state machine, and the default configuration.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace avatar_test {

using nlohmann::json;

// The node at a path of child names below `root`, or null.
inline engine::GameObject* At(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// A mesh of one vertex per bone, each weighing on its own bone, with `blendShapes` shapes and
// `materialSlots` material slots.
inline json MeshDocument(size_t bones, size_t blendShapes = 0, int materialSlots = 1) {
  json positions = json::array(), indices = json::array(), weights = json::array(), binds = json::array();
  for (size_t b = 0; b < bones; ++b) {
    positions.insert(positions.end(), {static_cast<double>(b), 0.0, 0.0});
    indices.push_back(b);
    weights.push_back(1.0);
    for (int i = 0; i < 16; ++i) binds.push_back(i % 5 == 0 ? 1.0 : 0.0);
  }
  json shapes = json::array();
  for (size_t s = 0; s < blendShapes; ++s) {
    shapes.push_back({{"name", "shape" + std::to_string(s)}, {"deltas", json::array({json::array({0, 0, 1, 0})})}});
  }
  return {{"positions", positions}, {"bonesPerVertex", 1},     {"boneIndices", indices},
          {"boneWeights", weights}, {"bindPoses", binds},      {"materialSlots", materialSlots},
          {"blendShapes", shapes}};
}

// A skinned model on the given bone paths (from the template's root).
inline json SkinnedModel(const std::vector<std::string>& bonePaths, int materialSlots = 1, size_t blendShapes = 0) {
  json bones = json::array();
  for (const auto& path : bonePaths) bones.push_back({{"node", path}});
  json materials = json::array();
  for (int m = 0; m < materialSlots; ++m) materials.push_back({{"name", "slot" + std::to_string(m)}, {"shader", "Lit"}});
  return {{"type", "SkinnedModel"},
          {"fields",
           {{"mesh", MeshDocument(bonePaths.size(), blendShapes, materialSlots)},
            {"bones", bones},
            {"materials", materials}}}};
}

inline json Node(const std::string& name, json children = json::array(), json components = json::array()) {
  return {{"name", name}, {"children", std::move(children)}, {"components", std::move(components)}};
}

inline json Collider(double radius) { return {{"type", "SpringBoneCollider"}, {"fields", {{"radius", radius}}}}; }

constexpr const char* kHead = "Armature/Hips/Spine/Neck/Head";

// An avatar: the skeleton under "Armature" (the bone root) with colliders on Hips, Neck and an
// inactive NeckGuard, the head bone turned by (350, 30, 200) degrees, both eyes, the head and
// oval meshes modelled on a rig of their own ("HeadRig", with a "Jaw" the avatar lacks), a
// body of three material slots, and a state machine with a "HotAnimation" slot.
inline json AvatarDocument() {
  json neckGuard = Node("NeckGuard", json::array(), json::array({Collider(0.05)}));
  neckGuard["active"] = false;
  json head = Node("Head", json::array({Node("LeftEye"), Node("RightEye")}));
  head["euler"] = {350, 30, 200};
  head["children"][0]["position"] = {0.03, 0.05, 0.08};
  head["children"][1]["position"] = {-0.03, 0.05, 0.08};
  json skeleton = Node(
      "Armature",
      json::array({Node("Hips",
                        json::array({Node("Spine", json::array({Node("Neck", json::array({head, neckGuard}),
                                                                     json::array({Collider(0.1)}))})),
                                     Node("LeftHand"), Node("RightHand")}),
                        json::array({Collider(0.2)}))}));
  json rig = Node("HeadRig", json::array({Node("Neck", json::array({Node("Head", json::array({Node("Jaw")}))}))}));

  json graph = {
      {"name", "AvatarGraph"},
      {"parameters", json::array({{{"name", "IsLiving"}, {"type", "bool"}}, {{"name", "HotAnimStart"}, {"type", "trigger"}}})},
      {"layers", json::array({{{"name", "Base"},
                               {"defaultState", "Idle"},
                               {"states", json::array({{{"name", "Idle"}}, {{"name", "Hot"}, {"slot", "HotAnimation"}}})},
                               {"transitions", json::array({{{"any", true},
                                                             {"to", "Hot"},
                                                             {"conditions", json::array({{{"parameter", "HotAnimStart"}}})}}})}}})}};

  json fields = {
      {"ImplementationTypeName", "LuAvatarHotfix.LuAvatarImplementation"},
      {"BodyHeight", 1.6},
      {"WearableItemRoot", {{"node", "Items"}}},
      {"BoneRoot", {{"node", "Armature"}}},
      {"Gender", "Female"},
      {"headRenderer", {{"node", "HeadMesh"}, {"component", "SkinnedModel"}}},
      {"bodyRenderer", {{"node", "Body"}, {"component", "SkinnedModel"}}},
      {"ovalRenderer", {{"node", "Oval"}, {"component", "SkinnedModel"}}},
      {"FaceMakeupMaterial", {{"name", "FaceMakeup"}, {"shader", "FaceMakeup"}}},
      {"leftEye", {{"node", std::string(kHead) + "/LeftEye"}}},
      {"rightEye", {{"node", std::string(kHead) + "/RightEye"}}},
      {"leftHandBone", {{"node", "Armature/Hips/LeftHand"}}},
      {"rightHandBone", {{"node", "Armature/Hips/RightHand"}}},
      {"BoneHead", {{"node", kHead}}},
      {"eyeShrinkIndex", 1},
      {"eyeWideIndex", 2},
      {"eyeUpIndex", 3},
      {"eyeDownIndex", 4},
      {"eyeInIndex", 5},
      {"eyeOutIndex", 6},
      {"eyeForawardIndex", 7},
      {"eyeBackwardIndex", 8},
      {"HeadScale", 1.25},
      {"customizationSource", "Host2"},
      {"InvisibleMaterial", {{"name", "Invisible"}, {"shader", "Invisible"}}},
      {"BodyMaterial", {{"name", "Skin"}, {"shader", "Lit"}, {"colors", {{"BaseColor", {1, 0.8, 0.7, 1}}}}}}};

  return {{"name", "Avatar"},
          {"components", json::array({{{"type", "AnimationMachine"}, {"fields", {{"graph", graph}}}},
                                      {{"type", "Lumo.LuAvatar"}, {"fields", fields}}})},
          {"children",
           json::array({Node("Body", json::array(), json::array({SkinnedModel({"Armature/Hips"}, 3)})),
                        Node("HeadMesh", json::array(),
                             json::array({SkinnedModel({"HeadRig/Neck", "HeadRig/Neck/Head", "HeadRig/Neck/Head/Jaw"}, 2, 4)})),
                        Node("Oval", json::array(), json::array({SkinnedModel({"HeadRig/Neck/Head"}, 1, 2)})),
                        Node("Items"), skeleton, rig})}};
}

// One gender's defaults of the configuration.
inline json AvatarConfigDocument(const std::string& prefix) {
  return {{"DefaultWearables", json::array({json::array({"Hair", prefix + "_hair"}), json::array({1, prefix + "_top"})})},
          {"DefaultFaceMakeups", json::array({json::array({"Eyebrow", prefix + "_brow"})})},
          {"DefaultSkinColor", {1, 0.8, 0.7, 1}},
          {"DefaultHairColor", {0.2, 0.1, 0.05, 1}},
          {"DefaultFaceMakeupColor", json::array({json::array({"Liploss", {0.8, 0.2, 0.3, 1}})})}};
}

inline json DefaultConfigDocument() {
  return {{"kind", "DefaultAvatarConfig"},
          {"name", "DefaultAvatarConfig"},
          {"FemaleConfig", AvatarConfigDocument("f")},
          {"MaleConfig", AvatarConfigDocument("m")},
          {"DefaultAvatarSceneItems", json::array({json::array({"AvatarScene", "scene_default"})})},
          {"DefaultLiveScene", "live_default"}};
}

}  // namespace avatar_test
