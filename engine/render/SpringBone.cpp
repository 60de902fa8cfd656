/*
 * Registers the two spring-bone components with their fields.
 */
#include "engine/render/SpringBone.h"

#include "engine/core/ComponentRegistry.h"

// These destructors are defined out of line beside the registrations, so code that needs a
// destructor links this object file and its static registrations with it.
engine::SpringBoneCollider::~SpringBoneCollider() = default;
engine::SpringBoneChain::~SpringBoneChain() = default;

TREVIK_REGISTER_COMPONENT(engine::SpringBoneCollider, "SpringBoneCollider",
                          .Field("radius", &engine::SpringBoneCollider::radius)
                          .Field("offset", &engine::SpringBoneCollider::offset));

TREVIK_REGISTER_COMPONENT(engine::SpringBoneChain, "SpringBoneChain",
                          .Field("root", &engine::SpringBoneChain::root)
                          .Field("colliders", &engine::SpringBoneChain::colliders)
                          .Field("exclusions", &engine::SpringBoneChain::exclusions));
