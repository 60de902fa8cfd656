/*
 * Puts 3D models into UI graphs through a holder that wraps one model at a time, with DestroyHeld
 * as the common way to get rid of the previous one.
 */
#include "shooter/ui/roster/RosterModels.h"

#include <string>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace XGame {

engine::GameObject* ShowInGraph(std::shared_ptr<engine::ui::ObjectWrapper>& holder, engine::ui::Graph* graph,
                                engine::Transform* model, const glm::vec3& euler, float scale,
                                const glm::vec3& position) {
  // Has to come before the new target is set, or the old model would stay in the world with
  // nothing to destroy it. For the same reason `model` must not be the one already wrapped.
  DestroyHeld(holder);
  engine::GameObject* object = model ? model->gameObject() : nullptr;
  if (model) {
    model->SetLocalPosition(position);
    model->SetLocalScale(glm::vec3(scale));
    model->SetLocalEulerAngles(euler);
  }
  // The holder is made even for a null model. Later calls only swap its target and ignore `graph`,
  // so a holder stays with its first graph.
  if (!holder) {
    holder = std::make_shared<engine::ui::ObjectWrapper>(object);
    if (graph) graph->SetNativeObject(holder);
  } else {
    holder->SetTarget(object);
  }
  return object;
}

void DestroyHeld(const std::shared_ptr<engine::ui::ObjectWrapper>& holder) {
  if (!holder) return;
  if (engine::GameObject* old = holder->target()) engine::World::Destroy(old);
  // Cleared so that a second call does not destroy the same object again.
  holder->SetTarget(nullptr);
}

void SetAnimatorSpeed(engine::GameObject* model, float speed) {
  if (!model) return;
  if (auto* machine = model->GetComponentInChildren<engine::AnimationMachine>(true)) machine->SetFloat("speed", speed);
}

engine::Transform* CaptainModel(std::int32_t id) {
  const std::string path = "3DModels/captain/captain" + std::to_string(id);
  engine::GameObject* model = engine::BuiltinResources::Instantiate(path);
  if (!model) engine::Log::Warning("no captain model " + path);
  return model ? &model->transform() : nullptr;
}

}  // namespace XGame
