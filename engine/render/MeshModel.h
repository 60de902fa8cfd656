#pragma once
// Models that show a mesh. A MeshModel shows its mesh as modelled, where its object is.
// A SkinnedModel bends its mesh with bones (scene nodes, one per bind matrix of the mesh)
// and blend shapes (one weight per blend shape of the mesh), and can bake the result:
//
//   auto* head = go->AddComponent<SkinnedModel>();
//   head->SetMesh(Assets::Load<const MeshData>("avatar/head.mesh"));
//   head->bones = {...};                        // or a template's "bones" list
//   head->SetBlendShapeWeight(3, 80);
//   std::vector<glm::vec3> baked;
//   head->Bake(baked);                           // every vertex, in the model's own space
//
// Skinning: vertex v at the current pose is the sum over its influences (bone b, weight w)
// of w × (model's world-to-local × bone b's local-to-world × bind matrix b) applied to v's
// blended position. A bone entry that is empty (a bone that could not be bound, or one
// beyond the list) contributes w × the blended position itself, as in the bind pose. A
// mesh without a skin bakes to its blended positions.

#include <memory>
#include <span>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/Renderable.h"

namespace engine {

class MeshModel : public Renderable {
 public:
  std::shared_ptr<const MeshData> mesh;
};

class SkinnedModel : public Renderable {
 public:
  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  // The weights take the new mesh's blend-shape count: those set so far are kept, a longer
  // list is cut, new ones are 0.
  void SetMesh(std::shared_ptr<const MeshData> mesh);

  // The bones, by the mesh's bone index.
  std::vector<Ref<GameObject>> bones;
  Ref<GameObject> rootBone;
  // Keeps its pose up to date while no camera sees it.
  bool updateWhenOffscreen = false;

  // Blend-shape weights by index, 0 .. blendShapeCount() - 1; values are kept as set (not
  // limited to 0..100). std::out_of_range for another index, changing nothing.
  size_t blendShapeCount() const { return weights_.size(); }
  float GetBlendShapeWeight(size_t index) const {
    if (index >= weights_.size()) ThrowIndex(index);
    return weights_[index];
  }
  void SetBlendShapeWeight(size_t index, float weight) {
    if (index >= weights_.size()) ThrowIndex(index);
    weights_[index] = weight;
  }
  const std::vector<float>& blendShapeWeights() const { return weights_; }
  // Sets every weight (the list is fitted to the mesh's count as SetMesh does).
  void SetBlendShapeWeights(std::vector<float> weights);

  // Every vertex at the current pose and blend weights, in the model's own local space
  // (out[v] is vertex v). Empty without a mesh.
  void Bake(std::vector<glm::vec3>& out) const;
  // Only the listed vertices (out[i] is vertex indices[i]), with the same results as the
  // full bake. std::out_of_range for an index that is not a vertex, writing nothing.
  void Bake(std::span<const int> indices, std::vector<glm::vec3>& out) const;

 private:
  [[noreturn]] void ThrowIndex(size_t index) const;
  // Per bone of the mesh: from mesh space to the model's local space at the current pose;
  // with `vertices`, only for the bones that those vertices weigh.
  void SkinMatrices(std::span<const int> vertices, std::vector<glm::mat4>& out) const;
  void Skin(std::span<const int> vertices, const std::vector<glm::mat4>& skin, std::vector<glm::vec3>& points) const;

  std::shared_ptr<const MeshData> mesh_;
  std::vector<float> weights_;
};

}  // namespace engine
