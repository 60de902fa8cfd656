/*
 * Binds a skinned mesh to another skeleton once, as the component starts: Start hands its two
 * scene references to the shared routine in Utils::detail, which finds bones by name and replaces
 * the mesh's bone list. The static functions forward to the same routines with a null record.
 */
#include "avatar/wardrobe/CombineSkinMesh.h"

#include "avatar/wardrobe/Utils.h"
#include "engine/core/ComponentRegistry.h"

namespace Lumo {

engine::GameObject* CombineSkinMesh::FindChildRecursion(const engine::GameObject* t, std::string_view name) {
  return Utils::FindChildRecursion(t, name);
}

void CombineSkinMesh::ShareSkeletonInstanceWith(engine::SkinnedModel* selfSkin, engine::GameObject* target,
                                                bool copyNonExistBone) {
  Utils::detail::ShareSkeleton(selfSkin, target, copyNonExistBone, nullptr);
}

engine::GameObject* CombineSkinMesh::CopyTransformRecursive(engine::GameObject* transform,
                                                            engine::GameObject* target) {
  return Utils::detail::CopyBranch(transform, target, nullptr);
}

// If either reference yields null, ShareSkeleton throws std::invalid_argument out of Start.
void CombineSkinMesh::Start() { ShareSkeletonInstanceWith(SourceSkinMesh.get(), TargetBoneRoot.get(), true); }

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::CombineSkinMesh, "Lumo.CombineSkinMesh",
                          .Field("SourceSkinMesh", &Lumo::CombineSkinMesh::SourceSkinMesh)
                          .Field("TargetBoneRoot", &Lumo::CombineSkinMesh::TargetBoneRoot));
