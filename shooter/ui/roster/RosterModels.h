#pragma once
// The 3D chick models the roster windows show inside their UI graphs: a model placed in a
// graph's holder (made on first use, the previous model destroyed), and the removal of the
// model a holder still wraps. Main thread only.
//
//   ShowInGraph(mWrapper, graph, UIHelper::GetChickenModel(id, skin), {0, 210, 0}, 250);

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/ui/Widgets.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace XGame {

// Places `model` at `position` (by default (0, 0, 500)) at `scale` on all axes turned by
// `euler` (degrees), makes the holder (creating it in `graph` when there is none) wrap it
// and gives it back.
engine::GameObject* ShowInGraph(std::shared_ptr<engine::ui::ObjectWrapper>& holder, engine::ui::Graph* graph,
                                engine::Transform* model, const glm::vec3& euler, float scale,
                                const glm::vec3& position = {0, 0, 500});
// Destroys the model the holder wraps, if any; the holder then wraps nothing.
void DestroyHeld(const std::shared_ptr<engine::ui::ObjectWrapper>& holder);

// The chick models' animator float "speed" set on the object's first machine (at or below it).
void SetAnimatorSpeed(engine::GameObject* model, float speed);

// A new model of the captain from "3DModels/captain/captain{id}"; none (logged) when there is
// none. The caller places and destroys it.
engine::Transform* CaptainModel(std::int32_t id);

}  // namespace XGame
