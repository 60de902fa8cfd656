/*
 * Enters a body into the physics world while it is enabled and takes it out when it is disabled or
 * destroyed; each path does nothing where PhysicsWorld::Get finds no world.
 */
#include "engine/physics/KinematicBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::PhysicsWorld;

// After OnDisable this second BodyOff returns at once, as registered_ is false.
KinematicBody::~KinematicBody() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->BodyOff(*this);
}

void KinematicBody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->BodyOn(*this);
}

void KinematicBody::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Get()) world->BodyOff(*this);
}

}  // namespace engine

TREVIK_REGISTER_COMPONENT(engine::KinematicBody, "KinematicBody",
                          .Field("velocity", &engine::KinematicBody::velocity)
                          .Field("angularVelocity", &engine::KinematicBody::angularVelocity));
