#pragma once
// Building objects from documents and copying live objects.
//
// An object document is JSON:
//   { "name": "Player", "active": true, "layer": 0, "tag": "Untagged",
//     "position": [0,0,0], "rotation": [0,0,0,1] | "euler": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "Lumo.Spinner", "enabled": true, "fields": { "speed": 2 } } ],
//     "children": [ ...object documents... ] }
// Every member is optional. The whole tree is built, with field values set, before any of
// its components wakes (Awake, OnEnable). An unknown component type or field is logged and
// skipped; a document that is not an object, or that nests deeper than the engine's JSON
// limit (kMaxJsonDepth, Json.h), is an error (std::invalid_argument).
// Reference fields (References.h) name nodes and components of the same template by path
// from its root, and shared assets by content key:
//     "fields": { "rootBone": { "node": "Armature/Hips" },
//                 "colliders": [ { "node": "Armature/Head", "component": "SpringBoneCollider" } ],
//                 "mesh": { "asset": "avatar/body.mesh" } }
// They are resolved once the tree is built, so an Awake sees them. One that names nothing
// (or a component of another type, or an asset that cannot be had) is logged and leaves the
// field empty; the rest of the template is built.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"

namespace engine {

// Instantiates a template under `parent` (nullptr: a root of the active scene). The
// placement in the document is local to the parent, or world placement with worldSpace.
// The root's name gets "(Clone)" appended, as with every instantiated template.
GameObject* Instantiate(const nlohmann::json& document, GameObject* parent = nullptr,
                        bool worldSpace = false);

// Copies a live object and its subtree (registered component types with their registered
// fields) under `parent`. Reference fields that point into the subtree point to the copies;
// the others keep pointing where they did. With worldPositionStays the copy keeps the original's world
// placement, otherwise it takes the original's local placement under the new parent.
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr,
                        bool worldPositionStays = false);

// Builds a document's object as a root of `scene`, name unchanged (scene loading).
GameObject* BuildInScene(const nlohmann::json& document, Scene scene);

}  // namespace engine
