/*
 * Bakes a mesh to posed vertex positions on the CPU and registers the two mesh components with
 * their fields. Both bakes take the same path: the mesh blends its shapes into the output, one
 * matrix per bone is built from the scene nodes, and the points are then skinned in place. The
 * weight list ties the setters to the mesh and is refitted when either is set.
 */
#include "engine/render/MeshModel.h"

#include <stdexcept>
#include <string>

#include "engine/core/ComponentRegistry.h"

namespace engine {
namespace {

// The skinned position of one vertex: the same for the full and the partial bake.
inline glm::vec3 SkinVertex(const glm::vec3& p, const VertexInfluences& influences, const std::vector<glm::mat4>& skin) {
  glm::vec3 out(0.0f);
  for (const BoneInfluence& i : influences) {
    // Skips the same influences as SkinMatrices: a partial bake computes no matrix for a bone
    // without weight, so the two tests have to stay alike.
    if (i.weight == 0.0f) continue;
    // Weights are used as they come, not normalised: (2, 0, 0) held half by an unmoved bone and
    // half by one shifted by (0, 4, 0) lands at (2, 2, 0).
    out += i.weight * glm::vec3(skin[static_cast<size_t>(i.bone)] * glm::vec4(p, 1.0f));
  }
  return out;
}

}  // namespace

void SkinnedModel::SetMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  weights_.resize(mesh_ ? mesh_->blendShapeCount() : 0, 0.0f);
}

void SkinnedModel::SetBlendShapeWeights(std::vector<float> weights) {
  weights_ = std::move(weights);
  // Without a mesh the list keeps its own length, so weights can arrive first: three of them
  // followed by a mesh with five shapes become those three and two zeros.
  weights_.resize(mesh_ ? mesh_->blendShapeCount() : weights_.size(), 0.0f);
}

void SkinnedModel::ThrowIndex(size_t index) const {
  throw std::out_of_range("blend shape " + std::to_string(index) + " of '" + objectName() + "' does not exist (" +
                          std::to_string(weights_.size()) + " blend shapes)");
}

void SkinnedModel::SkinMatrices(std::span<const int> vertices, std::vector<glm::mat4>& out) const {
  const auto& bind = mesh_->bindPoses();
  // An empty list stands for every vertex, so every bone is needed. Listed vertices are used
  // unchecked below and have to be valid by then.
  std::vector<char> needed(bind.size(), vertices.empty() ? 1 : 0);
  for (int v : vertices) {
    for (const BoneInfluence& i : mesh_->influences()[static_cast<size_t>(v)]) {
      if (i.weight != 0.0f) needed[static_cast<size_t>(i.bone)] = 1;
    }
  }
  // World matrices of the bones and their ancestors, each computed once.
  std::vector<std::pair<const GameObject*, glm::mat4>> world;
  world.reserve(2 * bind.size() + 8);
  auto worldOf = [&](auto& self, const GameObject* go) -> glm::mat4 {
    if (!go) return glm::mat4(1.0f);
    for (auto it = world.rbegin(); it != world.rend(); ++it) {
      if (it->first == go) return it->second;
    }
    // The parent comes first, and a null parent ends the recursion with the identity. For two
    // fingers under one hand, the hand's matrix is computed once and then found in the list.
    glm::mat4 m = self(self, go->parent()) * go->transform().localMatrix();
    world.emplace_back(go, m);
    return m;
  };
  const glm::mat4 toLocal = glm::inverse(worldOf(worldOf, gameObject()));
  out.resize(bind.size());
  for (size_t b = 0; b < bind.size(); ++b) {
    if (!needed[b]) continue;
    GameObject* bone = b < bones.size() ? bones[b].get() : nullptr;
    // An unbound bone keeps its vertices where the mesh has them.
    out[b] = bone ? toLocal * worldOf(worldOf, bone) * bind[b] : glm::mat4(1.0f);
  }
}

void SkinnedModel::Skin(std::span<const int> vertices, const std::vector<glm::mat4>& skin,
                        std::vector<glm::vec3>& points) const {
  const auto& influences = mesh_->influences();
  for (size_t i = 0; i < points.size(); ++i) {
    const size_t v = vertices.empty() ? i : static_cast<size_t>(vertices[i]);
    points[i] = SkinVertex(points[i], influences[v], skin);
  }
}

void SkinnedModel::Bake(std::vector<glm::vec3>& out) const {
  if (!mesh_) {
    out.clear();
    return;
  }
  mesh_->Blend(weights_, out);
  if (!mesh_->skinned()) return;
  std::vector<glm::mat4> skin;
  SkinMatrices({}, skin);
  Skin({}, skin, out);
}

void SkinnedModel::Bake(std::span<const int> indices, std::vector<glm::vec3>& out) const {
  if (!mesh_) {
    if (!indices.empty()) throw std::out_of_range("'" + objectName() + "' has no mesh to bake");
    out.clear();
    return;
  }
  mesh_->Blend(weights_, indices, out);
  // An empty list has to stop here: SkinMatrices and Skin would read it as every vertex.
  if (!mesh_->skinned() || indices.empty()) return;
  std::vector<glm::mat4> skin;
  SkinMatrices(indices, skin);
  Skin(indices, skin, out);
}

}  // namespace engine

TREVIK_REGISTER_COMPONENT(engine::MeshModel, "MeshModel",
                          .With(engine::Renderable::Fields<engine::MeshModel>)
                          .Field("mesh", &engine::MeshModel::mesh));

// The mesh and the weights go through their setters, so the weight list is fitted whichever of the
// two is read first.
TREVIK_REGISTER_COMPONENT(
    engine::SkinnedModel, "SkinnedModel",
    .With(engine::Renderable::Fields<engine::SkinnedModel>)
    .Reference<std::shared_ptr<const engine::MeshData>>(
        "mesh", [](engine::SkinnedModel& m, std::shared_ptr<const engine::MeshData> mesh) { m.SetMesh(std::move(mesh)); },
        [](const engine::SkinnedModel& m) { return m.mesh(); })
    .Field("bones", &engine::SkinnedModel::bones)
    .Field("rootBone", &engine::SkinnedModel::rootBone)
    .Field("updateWhenOffscreen", &engine::SkinnedModel::updateWhenOffscreen)
    .Field(
        "blendShapeWeights",
        [](engine::SkinnedModel& m, const nlohmann::json& j) { m.SetBlendShapeWeights(j.get<std::vector<float>>()); },
        [](const engine::SkinnedModel& m) { return nlohmann::json(m.blendShapeWeights()); }));
