#pragma once
// A scene component that binds a skinned mesh to a skeleton elsewhere in the scene when it
// starts, copying in the bones that the skeleton lacks. Its operations are those of
// Lumo::Utils, with a flag in place of the list of copies (which it does not record).

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshModel.h"

namespace Lumo {

class CombineSkinMesh : public engine::Component {
 public:
  engine::Ref<engine::SkinnedModel> SourceSkinMesh;
  engine::Ref<engine::GameObject> TargetBoneRoot;

  static engine::GameObject* FindChildRecursion(const engine::GameObject* t, std::string_view name);
  static void ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target,
                                        bool copyNonExistBone = true);
  static engine::GameObject* CopyTransformRecursive(engine::GameObject* transform, engine::GameObject* target);

  void Start() override;
};

}  // namespace Lumo
