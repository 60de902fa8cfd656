#pragma once
// Where the face shape puts the eyes and how large it makes them, shared by the avatar's own
// adjustment and the customisation scene's eyes: the weights of eight head blend shapes move
// the eyes up or down, in or out, forward or back by offsets given at full weight, and shrink
// or widen them. The height of a body is kept inside MinHeight..MaxHeight.

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"

namespace Lumo {

inline constexpr float kMinHeight = 0.7f;
inline constexpr float kMaxHeight = 1.2f;

// Head blend-shape indices; a shape the mesh lacks weighs 0.
struct EyeShapes {
  int shrink = 0, wide = 0, up = 0, down = 0, in = 0, out = 0, forward = 0, backward = 0;
};

// The left eye's offsets at full weight (the right eye mirrors the horizontal one), and the
// eyes' scale at full shrink and at full width.
struct EyeOffsets {
  glm::vec3 up{0.0f}, down{0.0f}, left{0.0f}, right{0.0f}, forward{0.0f}, backward{0.0f};
  float scaleMin = 0, scaleMax = 0;
};

// Of each pair (up/down, in/out, forward/backward) the first shape with weight moves the eyes
// by its offset × weight / 100 (not limited); the shrink shape, else the wide one, scales them
// from 1 towards its scale by weight / 100 (limited to 0..1).
void PlaceEyes(const engine::SkinnedModel* head, const EyeShapes& shapes, const EyeOffsets& offsets,
               engine::GameObject* leftEye, engine::GameObject* rightEye, const glm::vec3& leftStart,
               const glm::vec3& rightStart);

}  // namespace Lumo
