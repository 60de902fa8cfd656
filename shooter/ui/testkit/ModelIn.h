#pragma once
// The screen test kit's look at a 3D model shown inside a UI graph (test-only): the object
// that the graph's holder wraps, the built-in template it was made from, its local placement
// and active flag, its animation machine's parameters, set triggers and speed, and the main
// textures of its first renderer's materials by slot; ModelOf gives the same of a model that
// no graph holds.
//
//   const ModelView card = ModelIn(graph);
//   EXPECT_EQ(card.templatePath, "3DModels/Card");
//   EXPECT_TRUE(card.Turned({0, 180, 0}));
//   EXPECT_EQ(card.speed, 1.5f);
//   EXPECT_EQ(card.mainTextures.at(2), "3DModels/card_res/chicken3_1");

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Widgets.h"

namespace XGame::testing {

struct ModelView {
  // None when the graph holds no model (no graph, no holder, no target or a gone one).
  engine::GameObject* object = nullptr;
  // Empty for an object not made from a built-in template.
  std::string templatePath;
  glm::vec3 position{0}, scale{0};
  glm::quat rotation{1, 0, 0, 0};
  bool active = false;  // its own flag
  // The first machine on it or below it (inactive ones too); none without one.
  engine::AnimationMachine* animator = nullptr;
  float speed = 0;
  std::map<std::string, float> floats;
  std::map<std::string, int> ints;
  std::map<std::string, bool> bools;
  std::vector<std::string> triggers;  // those set now, in the graph's order
  // What each slot of the first renderer on it or below it draws as its main texture: the
  // texture's name, "(pixels)" for one made in code, "(render texture)", or "" for none.
  std::vector<std::string> mainTextures;

  // Whether the local rotation is the one of these Euler angles (degrees).
  bool Turned(const glm::vec3& degrees) const {
    return std::abs(glm::dot(rotation, engine::QuaternionFromEuler(degrees))) > 1 - 1e-5f;
  }
};

inline ModelView ModelOf(engine::GameObject* object) {
  ModelView view;
  if (!object) return view;
  view.object = object;
  view.templatePath = engine::BuiltinResources::TemplateOf(object).value_or("");
  const engine::Transform& t = object->transform();
  view.position = t.localPosition();
  view.scale = t.localScale();
  view.rotation = t.localRotation();
  view.active = object->activeSelf();
  if (auto* machine = object->GetComponentInChildren<engine::AnimationMachine>(true)) {
    view.animator = machine;
    view.speed = machine->speed;
    if (const auto& graphOfMachine = machine->graph()) {
      for (const engine::GraphParameter& p : graphOfMachine->parameters()) {
        switch (p.type) {
          case engine::ParameterType::Float: view.floats[p.name] = machine->GetFloat(p.name); break;
          case engine::ParameterType::Int: view.ints[p.name] = machine->GetInteger(p.name); break;
          case engine::ParameterType::Bool: view.bools[p.name] = machine->GetBool(p.name); break;
          case engine::ParameterType::Trigger:
            if (machine->GetBool(p.name)) view.triggers.push_back(p.name);
            break;
        }
      }
    }
  }
  if (const auto* renderer = object->GetComponentInChildren<engine::Renderable>(true)) {
    for (std::size_t slot = 0; slot < renderer->materialCount(); ++slot) {
      const engine::Material* material = renderer->DrawnMaterial(slot);
      const engine::TextureBinding texture = material ? material->mainTexture() : engine::TextureBinding{};
      view.mainTextures.push_back(texture.asset          ? texture.asset->name
                                  : texture.pixels       ? "(pixels)"
                                  : texture.renderTexture ? "(render texture)"
                                                          : "");
    }
  }
  return view;
}

inline ModelView ModelIn(const engine::ui::Graph* graph) {
  const auto wrapper = graph ? graph->nativeObject() : nullptr;
  return ModelOf(wrapper ? wrapper->target() : nullptr);
}

}  // namespace XGame::testing
