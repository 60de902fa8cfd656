#pragma once
// A mesh: immutable once made, shared by every model that shows it (one per content key,
// Assets.h). Vertex positions, optional normals, triangles, up to four bone influences per
// vertex with one bind matrix per bone, a number of material slots, and blend shapes.
//
// A blend shape moves some vertices: at weight 100 a vertex moves by its full delta, at
// weight w by w / 100 of it (weights are not limited to 0..100). A bind matrix takes a
// point from mesh space into its bone's space as the mesh was modelled.
//
// Made in code from MeshData::Parts, or read from a mesh document (JSON):
//   { "name": "Head",
//     "positions": [x, y, z, ...],                 3 numbers per vertex
//     "normals": [x, y, z, ...],                   optional, 3 per vertex
//     "triangles": [a, b, c, ...],                 optional, vertex indices, 3 per triangle
//     "bonesPerVertex": 2,                         1 to 4 (default 4)
//     "boneIndices": [b0, b1, ...],                bonesPerVertex per vertex
//     "boneWeights": [w0, w1, ...],                bonesPerVertex per vertex
//     "bindPoses": [m00, m01, ...],                16 per bone, column by column
//     "materialSlots": 2,                          default 1
//     "blendShapes": [ { "name": "Smile", "deltas": [ [vertex, dx, dy, dz], ... ] } ] }
// A document or parts that do not hold together (arrays of the wrong length, a bone index
// without a bind matrix, a delta of a vertex that does not exist, a weight that is not a
// finite number, ...) are refused with std::invalid_argument naming the member; nothing is
// made then.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

struct BoneInfluence {
  int bone = 0;
  float weight = 0;
};
using VertexInfluences = std::array<BoneInfluence, 4>;

struct BlendShapeDelta {
  uint32_t vertex = 0;
  glm::vec3 delta{0.0f};
};

struct BlendShape {
  std::string name;
  std::vector<BlendShapeDelta> deltas;  // sparse: only the vertices it moves
};

class MeshData {
 public:
  static constexpr int kMaxInfluences = 4;

  struct Parts {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;                // empty, or one per vertex
    std::vector<uint32_t> triangles;               // 3 vertex indices per triangle
    std::vector<VertexInfluences> influences;      // empty (no skin), or one per vertex
    std::vector<glm::mat4> bindPoses;              // one per bone
    int materialSlotCount = 1;
    std::vector<BlendShape> blendShapes;
  };

  static std::shared_ptr<const MeshData> Create(Parts parts);
  static std::shared_ptr<const MeshData> FromDocument(const nlohmann::json& document);

  const std::string& name() const { return parts_.name; }
  size_t vertexCount() const { return parts_.positions.size(); }
  const std::vector<glm::vec3>& positions() const { return parts_.positions; }
  const std::vector<glm::vec3>& normals() const { return parts_.normals; }
  const std::vector<uint32_t>& triangles() const { return parts_.triangles; }
  size_t triangleCount() const { return parts_.triangles.size() / 3; }
  // Empty for a mesh without a skin.
  const std::vector<VertexInfluences>& influences() const { return parts_.influences; }
  bool skinned() const { return !parts_.influences.empty(); }
  const std::vector<glm::mat4>& bindPoses() const { return parts_.bindPoses; }
  size_t boneCount() const { return parts_.bindPoses.size(); }
  int materialSlotCount() const { return parts_.materialSlotCount; }

  size_t blendShapeCount() const { return parts_.blendShapes.size(); }
  const BlendShape& blendShape(size_t index) const { return parts_.blendShapes.at(index); }
  // The index of the first blend shape of that name; -1 when none.
  int BlendShapeIndex(std::string_view name) const;

  // The blend deltas of one vertex, in blend-shape order.
  struct VertexDelta {
    uint32_t shape;
    glm::vec3 delta;
  };
  std::span<const VertexDelta> DeltasOf(size_t vertex) const {
    return {vertexDeltas_.data() + deltaStart_[vertex], vertexDeltas_.data() + deltaStart_[vertex + 1]};
  }

  // The blended positions (full: every vertex; partial: positions of the listed vertices,
  // in their order) for these weights, one per blend shape; no skinning.
  void Blend(std::span<const float> weights, std::vector<glm::vec3>& out) const;
  void Blend(std::span<const float> weights, std::span<const int> vertices, std::vector<glm::vec3>& out) const;

 private:
  explicit MeshData(Parts parts);
  Parts parts_;
  // The deltas again, by vertex (each vertex's in blend-shape order), for partial work.
  std::vector<uint32_t> deltaStart_;
  std::vector<VertexDelta> vertexDeltas_;
};

}  // namespace engine
