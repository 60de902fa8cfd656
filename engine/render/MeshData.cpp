/*
 * Turns mesh documents or ready-made parts into immutable meshes and computes blend-shape
 * positions from them. ReadDocument checks JSON types and array lengths; Create then runs Validate
 * over the indices and numbers, whichever route the parts came by. Only after that does the
 * private constructor run, and it relies on those checks while it groups the blend deltas by
 * vertex. The full Blend walks the deltas shape by shape, the partial one vertex by vertex through
 * that grouping.
 */
#include "engine/render/MeshData.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace engine {
namespace {

[[noreturn]] void Refuse(const std::string& what) { throw std::invalid_argument("mesh: " + what); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Throws at the first problem found. The constructor and the blending use delta vertices as
// indices without testing them again, so any new index added to Parts needs its check here.
void Validate(const MeshData::Parts& p) {
  const size_t n = p.positions.size();
  // This keeps UINT32_MAX free as the mark for a bad index: n is at most UINT32_MAX - 1, so the >=
  // n tests below always refuse that value.
  if (n >= UINT32_MAX) Refuse("\"positions\" holds more vertices than a mesh can index");
  for (size_t i = 0; i < n; ++i) {
    if (!Finite(p.positions[i])) Refuse("\"positions\"[" + std::to_string(i) + "] is not a finite point");
  }
  if (!p.normals.empty() && p.normals.size() != n) {
    Refuse("\"normals\" holds " + std::to_string(p.normals.size()) + " normals for " + std::to_string(n) + " vertices");
  }
  for (size_t i = 0; i < p.normals.size(); ++i) {
    if (!Finite(p.normals[i])) Refuse("\"normals\"[" + std::to_string(i) + "] is not a finite vector");
  }
  if (p.triangles.size() % 3 != 0) {
    Refuse("\"triangles\" holds " + std::to_string(p.triangles.size()) + " indices, not 3 per triangle");
  }
  for (size_t i = 0; i < p.triangles.size(); ++i) {
    if (p.triangles[i] >= n) {
      Refuse("\"triangles\"[" + std::to_string(i) + "]: vertex " + std::to_string(p.triangles[i]) +
             " does not exist (" + std::to_string(n) + " vertices)");
    }
  }
  for (size_t b = 0; b < p.bindPoses.size(); ++b) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        if (!std::isfinite(p.bindPoses[b][c][r])) Refuse("\"bindPoses\"[" + std::to_string(b) + "] is not finite");
      }
    }
  }
  // No influences means no skin; bind poses may still be present then.
  if (!p.influences.empty()) {
    if (p.influences.size() != n) {
      Refuse("\"boneWeights\" holds influences of " + std::to_string(p.influences.size()) + " vertices for " +
             std::to_string(n) + " vertices");
    }
    const int bones = static_cast<int>(p.bindPoses.size());
    for (size_t v = 0; v < n; ++v) {
      // All four slots are checked, unused ones too. A default slot names bone 0 with weight 0, so
      // a skinned mesh needs at least one bind pose even if every weight is 0.
      for (const BoneInfluence& influence : p.influences[v]) {
        if (influence.bone < 0 || influence.bone >= bones) {
          Refuse("\"boneIndices\" of vertex " + std::to_string(v) + ": bone " + std::to_string(influence.bone) +
                 " has no bind matrix (\"bindPoses\" holds " + std::to_string(bones) + ")");
        }
        if (!std::isfinite(influence.weight)) {
          Refuse("\"boneWeights\" of vertex " + std::to_string(v) + " is not a finite number");
        }
      }
    }
  }
  // Zero slots are accepted. The upper limit of 1024 applies to documents only, in ReadDocument.
  if (p.materialSlotCount < 0) Refuse("\"materialSlots\" is negative");
  for (size_t s = 0; s < p.blendShapes.size(); ++s) {
    const auto& deltas = p.blendShapes[s].deltas;
    for (size_t d = 0; d < deltas.size(); ++d) {
      std::string where = "\"blendShapes\"[" + std::to_string(s) + "].deltas[" + std::to_string(d) + "]";
      if (deltas[d].vertex >= n) {
        Refuse(where + ": vertex " + std::to_string(deltas[d].vertex) + " does not exist (" + std::to_string(n) +
               " vertices)");
      }
      if (!Finite(deltas[d].delta)) Refuse(where + " is not a finite delta");
    }
  }
}

// ---- the document -----------------------------------------------------------------------

const nlohmann::json* Array(const nlohmann::json& doc, const char* member) {
  auto it = doc.find(member);
  if (it == doc.end() || it->is_null()) return nullptr;
  if (!it->is_array()) Refuse(std::string("\"") + member + "\" must be an array");
  return &*it;
}

// The error names the position in the flat array, not the vertex: a bad y of vertex 2 is reported
// as index 3 * 2 + 1 = 7.
float FloatAt(const nlohmann::json& array, size_t i, const char* member) {
  const auto& v = array[i];
  if (!v.is_number()) Refuse(std::string("\"") + member + "\"[" + std::to_string(i) + "] is not a number");
  return v.get<float>();
}

int64_t IntAt(const nlohmann::json& array, size_t i, const char* member) {
  const auto& v = array[i];
  // A number written as 2.0 is stored as floating point by the JSON library and is refused here.
  if (!v.is_number_integer()) Refuse(std::string("\"") + member + "\"[" + std::to_string(i) + "] is not an integer");
  // One past int64_t's range is past every index, as the largest int64_t is.
  return JsonInteger<int64_t>(v).value_or(INT64_MAX);
}

// A vertex index of a document; one out of range stays out of range (Validate refuses it).
uint32_t VertexIndex(int64_t v) { return v < 0 || v > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(v); }

// `per` numbers per item; the count of items.
size_t Items(const nlohmann::json& array, size_t per, const char* member, const char* unit) {
  // For example, 48 numbers at 16 per bone make 3 bones, while 50 leave a remainder and are
  // refused.
  if (array.size() % per != 0) {
    Refuse(std::string("\"") + member + "\" holds " + std::to_string(array.size()) + " numbers, not " +
           std::to_string(per) + " per " + unit);
  }
  return array.size() / per;
}

std::vector<glm::vec3> Points(const nlohmann::json& array, const char* member) {
  std::vector<glm::vec3> out(Items(array, 3, member, "vertex"));
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = {FloatAt(array, 3 * i, member), FloatAt(array, 3 * i + 1, member), FloatAt(array, 3 * i + 2, member)};
  }
  return out;
}

// Judges the form of the document and leaves index ranges to Validate. Positions are read before
// the skin because the vertex count decides how long the bone arrays must be.
MeshData::Parts ReadDocument(const nlohmann::json& doc) {
  if (!doc.is_object()) Refuse("a mesh document must be a JSON object");
  MeshData::Parts p;
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) Refuse("\"name\" must be a string");
    p.name = doc["name"].get<std::string>();
  }
  if (const auto* a = Array(doc, "positions")) p.positions = Points(*a, "positions");
  const size_t n = p.positions.size();
  // Validate makes the same test, but only after the influences have been sized by n.
  if (n >= UINT32_MAX) Refuse("\"positions\" holds more vertices than a mesh can index");
  if (const auto* a = Array(doc, "normals")) p.normals = Points(*a, "normals");
  if (const auto* a = Array(doc, "triangles")) {
    // Called only for its check that the indices come in threes; the count it returns is not
    // needed.
    Items(*a, 3, "triangles", "triangle");
    p.triangles.resize(a->size());
    for (size_t i = 0; i < a->size(); ++i) p.triangles[i] = VertexIndex(IntAt(*a, i, "triangles"));
  }
  if (const auto* a = Array(doc, "bindPoses")) {
    p.bindPoses.resize(Items(*a, 16, "bindPoses", "bone"));
    for (size_t b = 0; b < p.bindPoses.size(); ++b) {
      for (int c = 0; c < 4; ++c) {
        // Columns are stored one after another, so bone 1, column 3, row 0 is read from 16 * 1 + 4
        // * 3 + 0 = 28.
        for (int r = 0; r < 4; ++r) p.bindPoses[b][c][r] = FloatAt(*a, 16 * b + static_cast<size_t>(4 * c + r), "bindPoses");
      }
    }
  }
  const auto* indices = Array(doc, "boneIndices");
  const auto* weights = Array(doc, "boneWeights");
  if (indices || weights) {
    if (!indices || !weights) Refuse("\"boneIndices\" and \"boneWeights\" go together");
    int64_t per = 4;
    if (doc.contains("bonesPerVertex")) {
      if (!doc["bonesPerVertex"].is_number_integer()) Refuse("\"bonesPerVertex\" must be an integer");
      // A count too large for int64_t becomes INT64_MAX and so fails the range test that follows.
      per = JsonInteger<int64_t>(doc["bonesPerVertex"]).value_or(INT64_MAX);
      if (per < 1 || per > MeshData::kMaxInfluences) Refuse("\"bonesPerVertex\" must be 1 to 4");
    }
    const size_t k = static_cast<size_t>(per);
    for (auto [array, member] : {std::pair{indices, "boneIndices"}, std::pair{weights, "boneWeights"}}) {
      // The lengths must match exactly: 3 vertices with 2 bones each need 6 entries in both
      // arrays. This also keeps every v * k + j below within bounds.
      if (array->size() != k * n) {
        Refuse(std::string("\"") + member + "\" holds " + std::to_string(array->size()) + " numbers; expected " +
               std::to_string(k * n) + " (" + std::to_string(k) + " per vertex)");
      }
    }
    // With fewer than 4 bones per vertex, the slots from k on keep these defaults, bone 0 with
    // weight 0.
    p.influences.assign(n, VertexInfluences{});
    for (size_t v = 0; v < n; ++v) {
      for (size_t j = 0; j < k; ++j) {
        // Without the step below, 4294967296 would narrow to 0, an existing bone; as -1 it is
        // refused by Validate.
        int64_t bone = IntAt(*indices, v * k + j, "boneIndices");
        // Out of range either way; kept out of range through the narrowing.
        if (bone < 0 || bone > INT32_MAX) bone = -1;
        p.influences[v][j] = {static_cast<int>(bone), FloatAt(*weights, v * k + j, "boneWeights")};
      }
    }
  }
  if (doc.contains("materialSlots")) {
    const auto& slots = doc["materialSlots"];
    // Anything but an integer leaves this empty, so the next line can refuse a wrong type and a
    // wrong range with one message; its first test keeps an empty value from being read.
    const std::optional<int> count = slots.is_number_integer() ? JsonInteger<int>(slots) : std::nullopt;
    if (!count || *count < 0 || *count > 1024) Refuse("\"materialSlots\" must be an integer from 0 to 1024");
    p.materialSlotCount = *count;
  }
  if (const auto* shapes = Array(doc, "blendShapes")) {
    p.blendShapes.resize(shapes->size());
    for (size_t s = 0; s < shapes->size(); ++s) {
      const auto& shape = (*shapes)[s];
      std::string where = "\"blendShapes\"[" + std::to_string(s) + "]";
      if (!shape.is_object()) Refuse(where + " must be an object");
      if (!shape.contains("name") || !shape["name"].is_string()) Refuse(where + ".name must be a string");
      p.blendShapes[s].name = shape["name"].get<std::string>();
      if (!shape.contains("deltas") || !shape["deltas"].is_array()) Refuse(where + ".deltas must be an array");
      const auto& deltas = shape["deltas"];
      p.blendShapes[s].deltas.resize(deltas.size());
      for (size_t d = 0; d < deltas.size(); ++d) {
        const auto& e = deltas[d];
        std::string at = where + ".deltas[" + std::to_string(d) + "]";
        // The array and length tests must stay in front, since the later ones read e[0] to e[3].
        if (!e.is_array() || e.size() != 4 || !e[0].is_number_integer() || !e[1].is_number() || !e[2].is_number() ||
            !e[3].is_number()) {
          Refuse(at + " must be [vertex, dx, dy, dz]");
        }
        p.blendShapes[s].deltas[d] = {VertexIndex(JsonInteger<int64_t>(e[0]).value_or(INT64_MAX)),
                                      glm::vec3(e[1].get<float>(), e[2].get<float>(), e[3].get<float>())};
      }
    }
  }
  return p;
}

}  // namespace

// Groups the deltas by vertex with a counting sort, so that DeltasOf can return one contiguous
// range. Each d.vertex must be below n, or the counting would write past the end of deltaStart_.
MeshData::MeshData(Parts parts) : parts_(std::move(parts)) {
  const size_t n = parts_.positions.size();
  // One entry more than there are vertices, so the last vertex has an end too. Counts go one place
  // ahead and the running sum turns them into starts: deltas on vertices 0, 2 and 2 of a 3-vertex
  // mesh give 0, 1, 0, 2 and then 0, 1, 1, 3, so vertex 2 owns entries 1 and 2.
  deltaStart_.assign(n + 1, 0);
  for (const BlendShape& shape : parts_.blendShapes) {
    for (const BlendShapeDelta& d : shape.deltas) ++deltaStart_[d.vertex + 1];
  }
  for (size_t v = 0; v < n; ++v) deltaStart_[v + 1] += deltaStart_[v];
  vertexDeltas_.resize(deltaStart_[n]);
  // Write positions, one per vertex, which move on as entries are placed; a copy, because
  // deltaStart_ must keep the starts.
  std::vector<uint32_t> fill(deltaStart_.begin(), deltaStart_.end() - 1);
  // Going through the shapes in ascending order is what puts each vertex's deltas in blend-shape
  // order. Float sums depend on the order of adding, so the two Blend forms agree only while this
  // holds.
  for (size_t s = 0; s < parts_.blendShapes.size(); ++s) {
    for (const BlendShapeDelta& d : parts_.blendShapes[s].deltas) {
      vertexDeltas_[fill[d.vertex]++] = {static_cast<uint32_t>(s), d.delta};
    }
  }
}

std::shared_ptr<const MeshData> MeshData::Create(Parts parts) {
  // Must run before the parts are moved into the mesh; on a throw no mesh exists.
  Validate(parts);
  // Plain new is used because std::make_shared cannot reach the private constructor.
  return std::shared_ptr<const MeshData>(new MeshData(std::move(parts)));
}

std::shared_ptr<const MeshData> MeshData::FromDocument(const nlohmann::json& document) {
  return Create(ReadDocument(document));
}

int MeshData::BlendShapeIndex(std::string_view name) const {
  for (size_t i = 0; i < parts_.blendShapes.size(); ++i) {
    if (parts_.blendShapes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Both forms add the deltas of a vertex in blend-shape order with the same arithmetic, so
// a partial blend gives exactly the positions of the full one.
void MeshData::Blend(std::span<const float> weights, std::vector<glm::vec3>& out) const {
  out.assign(parts_.positions.begin(), parts_.positions.end());
  // Shapes without a weight stay out and surplus weights are ignored: 2 weights for 5 shapes blend
  // only shapes 0 and 1.
  const size_t shapes = std::min(weights.size(), parts_.blendShapes.size());
  for (size_t s = 0; s < shapes; ++s) {
    const float w = weights[s];
    if (w == 0.0f) continue;
    // Weight 50 gives k = 0.5, so a delta of (0, 2, 0) moves its vertex by (0, 1, 0). A vertex
    // listed twice in one shape moves by both deltas.
    const float k = w / 100.0f;
    for (const BlendShapeDelta& d : parts_.blendShapes[s].deltas) out[d.vertex] += d.delta * k;
  }
}

void MeshData::Blend(std::span<const float> weights, std::span<const int> vertices, std::vector<glm::vec3>& out) const {
  const size_t n = parts_.positions.size();
  // All vertices are checked before out is touched, so a throw leaves the caller's earlier result
  // as it was. The negative test precedes the cast to size_t.
  for (int v : vertices) {
    if (v < 0 || static_cast<size_t>(v) >= n) {
      throw std::out_of_range("mesh '" + parts_.name + "': vertex " + std::to_string(v) + " does not exist (" +
                              std::to_string(n) + " vertices)");
    }
  }
  // Results follow the list, not the mesh: vertices 7, 2, 7 give three positions, the first and
  // last equal.
  out.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const auto v = static_cast<size_t>(vertices[i]);
    glm::vec3 p = parts_.positions[v];
    for (const VertexDelta& d : DeltasOf(v)) {
      // The same cut as the minimum in the full form; d.shape always names an existing shape, so
      // only the number of weights needs testing.
      if (d.shape >= weights.size()) continue;
      const float w = weights[d.shape];
      if (w == 0.0f) continue;
      const float k = w / 100.0f;
      p += d.delta * k;
    }
    out[i] = p;
  }
}

// Mesh assets: mesh documents, one shared mesh per key.
[[maybe_unused]] static const bool kMeshKind =
    (Assets::RegisterDocumentKind<const MeshData>("mesh", [](const nlohmann::json& doc) { return MeshData::FromDocument(doc); }),
     true);

}  // namespace engine
