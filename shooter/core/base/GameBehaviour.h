#pragma once
// The shooter's component base. Every battle entity and manager of the shooter, and the
// client core's own components, derive from it. It adds one process-wide object pool keyed
// by template, through which short-lived battle objects (bullets, effects, drops, labels) are
// taken and given back, and a delayed destroy:
//
//   GameBehaviour::PoolInit(bulletTemplate, 100);            // pool the template's instances
//   engine::GameObject* shot = GameBehaviour::Instantiate(bulletTemplate);
//   ...
//   GameBehaviour::Destroy(shot);                            // back to the pool, or destroyed
//   owner->Destroy(flash, 0.5f);                             // destroyed 0.5 s later, never pooled
//
// A template is pooled from its PoolInit on. Reuse is first in, first out, up to the
// template's capacity; a reused instance gets the template's rotation and scale back, and
// its children as the template has them (their active flags, rotations and scales; a child
// added since is destroyed), then it is activated again: its position, parent and component
// state stay as they were given back, and the caller places it. Instances of a
// template that is not pooled are plain engine copies, destroyed when given back. Templates
// and instances are told apart by object identity; an instance keeps its link to its
// template until Clear, also after it is destroyed. Clear empties every table (the app
// calls it after each scene load); instances left in a scene are not destroyed by it.
// Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace XGame {

class GameBehaviour : public engine::Component {
 public:
  // Makes `templ` a pooled template with an empty list (replacing the list it had, whose
  // instances are no longer reused) keeping at most `capacity` instances.
  static void PoolInit(const engine::Ref<engine::GameObject>& templ, std::int32_t capacity);

  // An instance of `templ`: the earliest one given back when its pool holds one, reset to
  // the template (none when that one was destroyed while it waited; it leaves the pool),
  // else a fresh engine copy.
  // A null or destroyed template logs the error "传入的obj为空" and gives null.
  static engine::GameObject* Instantiate(const engine::Ref<engine::GameObject>& templ);

  // Gives `obj` back: an instance of a pooled template is deactivated and joins its
  // template's list while the list holds fewer than the capacity; anything else is destroyed
  // through the engine (an instance of a full pool after it is deactivated). Null is ignored.
  static void Destroy(const engine::Ref<engine::GameObject>& obj);

  // With `t` 0 as the static form; otherwise destroys `obj` through the engine `t` seconds of
  // frame time later, never giving it to a pool. The wait runs on this component: it ends
  // without destroying anything when the component is destroyed or its object deactivated
  // first.
  void Destroy(const engine::Ref<engine::GameObject>& obj, float t);

  // Empties the pools, the links and the capacities.
  static void Clear();

  // What the tables hold.
  static bool IsPooled(const engine::GameObject* templ);
  // The instances waiting in the template's list; 0 for a template that is not pooled.
  static std::size_t WaitingCount(const engine::GameObject* templ);
  static std::int32_t Capacity(const engine::GameObject* templ);
  // The instances linked to a template (those in the pools, in use and destroyed).
  static std::size_t LinkCount();

 private:
  static engine::Routine idd(engine::Ref<engine::GameObject> obj, float t);
};

}  // namespace XGame
