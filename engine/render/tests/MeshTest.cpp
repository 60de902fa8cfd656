// Meshes, skinned models and their bake, against references computed by hand and by brute
// force.
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/render/MeshModel.h"

using namespace engine;
using nlohmann::json;

namespace {

// Bakes skinned models on the CPU and compares the vertices, given in the model's own space, with
// hand-computed poses and with a slow double-precision reference. A bake first adds the weighted
// blend shape deltas, then sums the vertex's bone transforms by influence weight. Further tests
// read meshes from JSON documents, check how bad ones are refused, and instantiate a template
// whose bones are named by node path. The fixture resets the engine before a test and destroys the
// world's objects after it.
class MeshTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
  // As a member it is constructed before SetUp runs, so it captures the messages of the reset as
  // well as those of the test body.
  test::LogCapture log;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- the hand-computed rig -------------------------------------------------------------
//
// Rig
//   Model  (the skinned model, at the rig's origin)
//   Bone0  (at the origin)
//     Bone1 (one up)
// Vertex 0 at (1, 1, 0) weighs Bone0 0.25 and Bone1 0.75; vertex 1 at (0, -1, 0) only Bone0;
// vertex 2 at (0, 2, 0) only Bone1. Shape A moves vertex 0 by (0, 0, 2), shape B by (1, 0, 0).
struct HandRig {
  GameObject* rig;
  GameObject* bone0;
  GameObject* bone1;
  SkinnedModel* model;
};

std::shared_ptr<const MeshData> HandMesh() {
  MeshData::Parts p;
  p.name = "Hand";
  p.positions = {{1, 1, 0}, {0, -1, 0}, {0, 2, 0}};
  // A vertex has four influence slots. Unused ones name bone 0 with weight 0, which adds nothing
  // to the sum but still names a bone that exists.
  p.influences = {VertexInfluences{{{0, 0.25f}, {1, 0.75f}, {0, 0}, {0, 0}}},
                  VertexInfluences{{{0, 1.0f}, {0, 0}, {0, 0}, {0, 0}}},
                  VertexInfluences{{{1, 1.0f}, {0, 0}, {0, 0}, {0, 0}}}};
  // A bind pose takes a point from the model's space to the bone's space at rest. Bone1 rests at
  // (0, 1, 0), so its matrix moves by -1 in y; at rest, bone matrix and bind pose cancel out.
  p.bindPoses = {glm::mat4(1), glm::translate(glm::mat4(1), {0, -1, 0})};
  p.blendShapes = {{"A", {{0, {0, 0, 2}}}}, {"B", {{0, {1, 0, 0}}}}};
  return MeshData::Create(p);
}

HandRig MakeHandRig() {
  HandRig r;
  r.rig = GameObject::Create("Rig");
  // The rig is moved and turned so that a bake that leaked world coordinates would miss the
  // expected values.
  r.rig->transform().SetPosition({5, -3, 2});
  r.rig->transform().SetRotation(QuaternionFromEuler({0, 30, 0}));
  r.model = GameObject::Create("Model", r.rig)->AddComponent<SkinnedModel>();
  r.bone0 = GameObject::Create("Bone0", r.rig);
  r.bone1 = GameObject::Create("Bone1", r.bone0);
  r.bone1->transform().SetLocalPosition({0, 1, 0});
  r.model->SetMesh(HandMesh());
  // The list's order matters: entry i belongs to bind pose i and to influences naming bone i.
  r.model->bones = {Ref<GameObject>(r.bone0), Ref<GameObject>(r.bone1)};
  return r;
}

TEST_F(MeshTest, TheBakeMatchesTheHandComputedPose) {
  HandRig r = MakeHandRig();
  r.bone1->transform().SetLocalRotation(QuaternionFromEuler({0, 0, 90}));
  // Weights are percentages: 50 of A adds (0, 0, 1) and 100 of B adds (1, 0, 0) to vertex 0.
  r.model->SetBlendShapeWeight(0, 50);
  r.model->SetBlendShapeWeight(1, 100);
  std::vector<glm::vec3> baked;
  r.model->Bake(baked);
  ASSERT_EQ(baked.size(), 3u);
  // Blended: (2, 1, 1). Bone1 turns it about (0, 1, 0): (0, 3, 1). 0.25 of the first and
  // 0.75 of the second.
  ExpectNear(baked[0], {0.5f, 2.5f, 1.0f});
  ExpectNear(baked[1], {0, -1, 0});
  // Vertex 2 at (0, 2, 0) goes to (0, 1, 0) in Bone1's space, is turned by 90 degrees about z to
  // (-1, 0, 0), and is put back one up.
  ExpectNear(baked[2], {-1, 1, 0});

  // Moving the rig moves model and bones alike: nothing changes in the model's space.
  r.rig->transform().SetPosition({-40, 7, 1});
  r.rig->transform().Rotate({1, 1, 0}, 75, Space::World);
  r.rig->transform().SetLocalScale(glm::vec3(2));
  std::vector<glm::vec3> moved;
  r.model->Bake(moved);
  // The tolerance is wider than in the first bake because the rig's larger matrices cancel only up
  // to float rounding.
  for (size_t v = 0; v < 3; ++v) ExpectNear(moved[v], baked[v], 1e-4f);

  // Moving one bone alone changes only the vertices it weighs.
  r.bone1->transform().Translate({0, 0, 1});
  r.model->Bake(moved);
  EXPECT_GT(glm::length(moved[0] - baked[0]), 0.1f);
  ExpectNear(moved[1], baked[1], 1e-4f);
  EXPECT_GT(glm::length(moved[2] - baked[2]), 0.1f);
}

TEST_F(MeshTest, AnEmptyBoneEntryKeepsTheBindPoseAndAMeshWithoutBonesBakesToItsBlend) {
  HandRig r = MakeHandRig();
  r.bone1->transform().SetLocalRotation(QuaternionFromEuler({0, 0, 90}));
  r.model->SetBlendShapeWeight(0, 50);
  r.model->SetBlendShapeWeight(1, 100);
  // An unbound bone contributes the blended vertex as it is, with its full weight. Dropping the
  // influence would instead pull vertex 0 towards the origin, to 0.25 of (2, 1, 1).
  r.model->bones[1] = nullptr;  // a bone that could not be bound
  std::vector<glm::vec3> baked;
  r.model->Bake(baked);
  ExpectNear(baked[0], {2, 1, 1});  // 0.25 and 0.75 of the blended bind pose
  ExpectNear(baked[2], {0, 2, 0});
  r.model->bones.resize(1);  // a list shorter than the mesh's bones
  r.model->Bake(baked);
  ExpectNear(baked[0], {2, 1, 1});
  // A bone destroyed later counts as empty too.
  r.model->bones = {Ref<GameObject>(r.bone0), Ref<GameObject>(r.bone1)};
  // The references were taken while the bone was alive; the bake must notice that it has gone and
  // must not use the object.
  World::DestroyImmediate(r.bone1);
  r.model->Bake(baked);
  ExpectNear(baked[2], {0, 2, 0});

  // With neither influences nor bind poses, the bake stops after the blend shapes.
  MeshData::Parts plain;
  plain.positions = {{1, 2, 3}, {4, 5, 6}};
  plain.blendShapes = {{"Up", {{1, {0, 10, 0}}}}};
  auto* model = GameObject::Create("Plain")->AddComponent<SkinnedModel>();
  model->transform().SetPosition({100, 0, 0});
  model->SetMesh(MeshData::Create(plain));
  // 25 percent of the 10 up lifts vertex 1 from 5 to 7.5 in y. The model's position of 100 in x
  // must not show in the result.
  model->SetBlendShapeWeight(0, 25);
  model->Bake(baked);
  ASSERT_EQ(baked.size(), 2u);
  ExpectNear(baked[0], {1, 2, 3});
  ExpectNear(baked[1], {4, 7.5f, 6});
  // The overload with an index list returns one position for each listed vertex, in the list's
  // order, so output 0 is vertex 1. The vector still holds two results from before and must shrink
  // to one.
  std::vector<int> one{1};
  model->Bake(one, baked);
  ASSERT_EQ(baked.size(), 1u);
  ExpectNear(baked[0], {4, 7.5f, 6});
}

TEST_F(MeshTest, BlendWeightsCountFromTheMeshAndKeepWhatIsSet) {
  auto* model = GameObject::Create("M")->AddComponent<SkinnedModel>();
  EXPECT_EQ(model->blendShapeCount(), 0u);
  // Without a mesh there are no shapes, so even index 0 is out of range.
  EXPECT_THROW(model->SetBlendShapeWeight(0, 1), std::out_of_range);
  model->SetMesh(HandMesh());
  ASSERT_EQ(model->blendShapeCount(), 2u);
  EXPECT_EQ(model->GetBlendShapeWeight(1), 0);
  model->SetBlendShapeWeight(0, 250);
  model->SetBlendShapeWeight(1, -40);
  EXPECT_EQ(model->GetBlendShapeWeight(0), 250);
  EXPECT_EQ(model->GetBlendShapeWeight(1), -40);
  EXPECT_THROW(model->SetBlendShapeWeight(2, 5), std::out_of_range);
  // The largest size_t catches a range check that adds one to the index, which would wrap to 0, or
  // one that compares it as a signed number.
  EXPECT_THROW(model->GetBlendShapeWeight(static_cast<size_t>(-1)), std::out_of_range);
  EXPECT_EQ(model->blendShapeWeights(), (std::vector<float>{250, -40}));
  // Unclamped weights bake as they are: -40 of B moves vertex 0 by -0.4 in x.
  std::vector<glm::vec3> baked;
  model->SetBlendShapeWeight(0, 0);
  // With no bones bound, the bake shows the blend alone.
  model->bones.clear();
  model->Bake(baked);
  ExpectNear(baked[0], {0.6f, 1, 0});
  // The mesh has vertices 0 to 2, so 3 is the first bad index; it follows a good one.
  std::vector<int> bad{0, 3};
  // A marker entry: the output must still have its one element after the throw, so the indices
  // have to be checked before the vector is resized.
  baked = {{9, 9, 9}};
  EXPECT_THROW(model->Bake(bad, baked), std::out_of_range);
  EXPECT_EQ(baked.size(), 1u);
}

// ---- against a brute-force reference ---------------------------------------------------

// The bake, from the mesh's parts alone, in double precision: each vertex adds every delta
// of every shape that names it, then sums its influences' bone transforms.
std::vector<glm::dvec3> Reference(const MeshData::Parts& p, const std::vector<float>& weights,
                                  const std::vector<GameObject*>& bones, const Transform& model) {
  // Brings bone results from world space back into the model's space, where baked positions are
  // given.
  glm::dmat4 toLocal = glm::inverse(glm::dmat4(model.localToWorldMatrix()));
  std::vector<glm::dvec3> out;
  for (size_t v = 0; v < p.positions.size(); ++v) {
    glm::dvec3 blended(p.positions[v]);
    for (size_t s = 0; s < p.blendShapes.size(); ++s) {
      for (const auto& d : p.blendShapes[s].deltas) {
        // There is no early exit, so a shape that names a vertex twice moves it by both deltas.
        if (d.vertex == v) blended += glm::dvec3(d.delta) * (double(weights[s]) / 100.0);
      }
    }
    if (p.influences.empty()) {
      out.push_back(blended);
      continue;
    }
    glm::dvec3 skinned(0.0);
    for (const auto& i : p.influences[v]) {
      size_t b = static_cast<size_t>(i.bone);
      glm::dmat4 m(1.0);
      // A bone past the end of the list, or a null one, keeps the identity matrix set above, so
      // the vertex stays in its blended bind pose.
      if (b < bones.size() && bones[b]) {
        // Read from right to left: model space at rest to bone space, bone space to the world as
        // posed now, the world back to model space.
        m = toLocal * glm::dmat4(bones[b]->transform().localToWorldMatrix()) * glm::dmat4(p.bindPoses[b]);
      }
      // Weights are used as given and not normalised; if they add up to 0.5, the vertex lands
      // halfway to the origin.
      skinned += double(i.weight) * glm::dvec3(m * glm::dvec4(blended, 1.0));
    }
    out.push_back(skinned);
  }
  return out;
}

TEST_F(MeshTest, RandomMeshesBakeLikeTheBruteForceReferenceAndPartialBakesEqualTheFull) {
  // A fixed seed, so a failing round can be run again.
  std::mt19937 random(20240607);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  // Yields 0 to n - 1; n must be at least 1, because an empty range is undefined for the
  // distribution.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto placement = [&](Transform& t) {
    t.SetLocalPosition({uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)});
    t.SetLocalRotation(QuaternionFromEuler({uniform(-180, 180), uniform(-180, 180), uniform(-180, 180)}));
    // The scale is uniform and at least 0.5, so the matrices can be inverted.
    t.SetLocalScale(glm::vec3(uniform(0.5f, 2)));
  };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    GameObject* rig = GameObject::Create("Rig");
    placement(rig->transform());
    auto* model = GameObject::Create("Model", rig)->AddComponent<SkinnedModel>();
    placement(model->transform());

    MeshData::Parts p;
    const int vertices = 1 + pick(40);
    for (int v = 0; v < vertices; ++v) p.positions.emplace_back(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
    const int boneCount = pick(7);  // 0: no skin
    std::vector<GameObject*> bones;
    for (int b = 0; b < boneCount; ++b) {
      // The empty check comes first because pick(b) with b = 0 is not allowed. Otherwise one bone
      // in three, on average, hangs from the rig and the others from an earlier bone, which gives
      // chains of varying depth.
      GameObject* parent = bones.empty() || pick(3) == 0 ? rig : bones[static_cast<size_t>(pick(b))];
      bones.push_back(GameObject::Create("Bone" + std::to_string(b), parent));
      placement(bones.back()->transform());
      glm::mat4 bind = glm::translate(glm::mat4(1), {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}) *
                       glm::mat4_cast(QuaternionFromEuler({uniform(-90, 90), uniform(-90, 90), uniform(-90, 90)}));
      p.bindPoses.push_back(bind);
    }
    if (boneCount > 0) {
      for (int v = 0; v < vertices; ++v) {
        VertexInfluences in{};
        int used = 1 + pick(4);
        // The slots are drawn independently, so one vertex may name the same bone twice and its
        // weights need not add up to 1.
        for (int j = 0; j < used; ++j) in[static_cast<size_t>(j)] = {pick(boneCount), uniform(0, 1)};
        p.influences.push_back(in);
      }
      // Some bones are not bound, and the list may be short.
      for (auto& b : bones) {
        // Done only after the hierarchy is complete, since creating the bones uses earlier entries
        // as parents.
        if (pick(5) == 0) b = nullptr;
      }
      // The new length is 0 to boneCount - 1, shorter than the mesh's bind poses in any case.
      if (pick(4) == 0) bones.resize(static_cast<size_t>(pick(boneCount)));
    }
    const int shapes = pick(6);
    for (int s = 0; s < shapes; ++s) {
      BlendShape shape{"S" + std::to_string(s), {}};
      for (int v = 0; v < vertices; ++v) {
        if (pick(3) == 0) shape.deltas.push_back({static_cast<uint32_t>(v), {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}});
      }
      // Now and then a delta is added for a vertex that the shape may already name, to test that
      // repeated deltas add up.
      if (vertices > 0 && pick(4) == 0) shape.deltas.push_back({static_cast<uint32_t>(pick(vertices)), {0.5f, 0, 0}});
      p.blendShapes.push_back(shape);
    }
    model->SetMesh(MeshData::Create(p));
    for (GameObject* b : bones) model->bones.emplace_back(b);
    std::vector<float> weights;
    for (int s = 0; s < shapes; ++s) {
      // Zero is drawn on purpose, and the other weights reach below 0 and above 100, as weights
      // are not clamped. They can be set only after SetMesh, which determines how many there are.
      weights.push_back(pick(4) == 0 ? 0.0f : uniform(-50, 150));
      model->SetBlendShapeWeight(static_cast<size_t>(s), weights.back());
    }

    std::vector<glm::vec3> full;
    model->Bake(full);
    auto expected = Reference(p, weights, bones, model->transform());
    ASSERT_EQ(full.size(), expected.size());
    for (size_t v = 0; v < full.size(); ++v) {
      // The allowance grows with the value, 1e-4 near zero and 4e-4 at 3, because the bake works
      // in floats and the reference in doubles.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(full[v][c], expected[v][c], 1e-4 * (1 + std::abs(expected[v][c])));
    }
    std::vector<int> some;
    // The list may be empty, unordered or hold duplicates.
    for (int i = pick(vertices + 1); i > 0; --i) some.push_back(pick(vertices));
    std::vector<glm::vec3> partial;
    model->Bake(some, partial);
    ASSERT_EQ(partial.size(), some.size());
    // Exact equality: a partial bake has to do the same arithmetic in the same order as the full
    // one.
    for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(partial[i], full[static_cast<size_t>(some[i])]);
    World::DestroyImmediate(rig);
  }
}

// ---- mesh documents ---------------------------------------------------------------------

const char* kMeshDocument = R"({
  "name": "Quad",
  "positions": [0,0,0, 1,0,0, 1,1,0, 0,1,0],
  "normals": [0,0,1, 0,0,1, 0,0,1, 0,0,1],
  "triangles": [0,1,2, 0,2,3],
  "bonesPerVertex": 2,
  "boneIndices": [0,1, 0,1, 1,0, 1,0],
  "boneWeights": [1,0, 0.5,0.5, 1,0, 1,0],
  "bindPoses": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1,  1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1],
  "materialSlots": 2,
  "blendShapes": [ { "name": "Lift", "deltas": [ [2, 0, 0, 1], [3, 0, 0, 1] ] }, { "name": "Empty", "deltas": [] } ]
})";

TEST_F(MeshTest, AMeshDocumentReadsIntoAMesh) {
  auto mesh = MeshData::FromDocument(json::parse(kMeshDocument));
  EXPECT_EQ(mesh->name(), "Quad");
  EXPECT_EQ(mesh->vertexCount(), 4u);
  EXPECT_EQ(mesh->positions()[2], glm::vec3(1, 1, 0));
  EXPECT_EQ(mesh->normals().size(), 4u);
  EXPECT_EQ(mesh->triangleCount(), 2u);
  // The document's triangles are one flat list of vertex numbers, so entry 5 is the last corner of
  // the second triangle.
  EXPECT_EQ(mesh->triangles()[5], 3u);
  EXPECT_EQ(mesh->boneCount(), 2u);
  // Each bind pose is 16 numbers, column after column; numbers 12 to 14 of the second one are its
  // translation.
  EXPECT_EQ(mesh->bindPoses()[1][3], glm::vec4(0, -1, 0, 1));  // the column of the translation
  // With two bones a vertex, slot 1 of vertex 1 is entry 1 * 2 + 1 = 3 of the flat lists: bone 1,
  // weight 0.5.
  EXPECT_EQ(mesh->influences()[1][1].bone, 1);
  EXPECT_FLOAT_EQ(mesh->influences()[1][1].weight, 0.5f);
  EXPECT_FLOAT_EQ(mesh->influences()[1][2].weight, 0.0f);  // beyond bonesPerVertex
  EXPECT_EQ(mesh->materialSlotCount(), 2);
  EXPECT_EQ(mesh->blendShapeCount(), 2u);
  EXPECT_EQ(mesh->BlendShapeIndex("Empty"), 1);
  EXPECT_EQ(mesh->BlendShapeIndex("Nope"), -1);
  // A delta is written as vertex, x, y, z, so [3, 0, 0, 1] moves vertex 3 by one in z.
  EXPECT_EQ(mesh->blendShape(0).deltas[1].vertex, 3u);
}

TEST_F(MeshTest, ABadMeshDocumentIsRefusedNamingTheMember) {
  struct Case {
    const char* member;
    json value;
    // A part of the message, not all of it: enough to show that the error names the faulty member
    // and, where given, the entry.
    const char* named;
  };
  // Four vertices with two bones each need 8 indices and 8 weights, hence the lists of 7. Valid
  // vertices are 0 to 3 and valid bones 0 and 1, so 4 and 2 are the first numbers past the end.
  const Case cases[] = {
      {"positions", json::array({0, 0}), "\"positions\" holds 2 numbers"},
      {"normals", json::array({0, 0, 1}), "\"normals\""},
      {"triangles", json::array({0, 1}), "\"triangles\""},
      {"triangles", json::array({0, 1, 4}), "\"triangles\"[2]: vertex 4 does not exist"},
      {"boneIndices", json::array({0, 1, 0, 1, 1, 0, 1}), "\"boneIndices\" holds 7 numbers"},
      {"boneWeights", json::array({1, 0, 0.5, 0.5, 1, 0, 1}), "\"boneWeights\" holds 7 numbers"},
      {"boneIndices", json::array({0, 1, 0, 2, 1, 0, 1, 0}), "bone 2 has no bind matrix"},
      {"boneWeights", json::array({1, 0, nullptr, 0.5, 1, 0, 1, 0}), "\"boneWeights\"[2] is not a number"},
      {"boneWeights", json::array({1, 0, "NaN", 0.5, 1, 0, 1, 0}), "\"boneWeights\"[2] is not a number"},
      {"bindPoses", json::array({1, 0, 0}), "\"bindPoses\" holds 3 numbers"},
      {"bonesPerVertex", 5, "\"bonesPerVertex\""},
      {"materialSlots", -1, "\"materialSlots\""},
      {"blendShapes", json::parse(R"([ { "name": "X", "deltas": [ [4, 0, 0, 1] ] } ])"),
       "\"blendShapes\"[0].deltas[0]: vertex 4 does not exist"},
      {"blendShapes", json::parse(R"([ { "name": "X", "deltas": [ [1, 0, 1] ] } ])"), "\"blendShapes\"[0].deltas[0]"},
      {"blendShapes", json::parse(R"([ { "deltas": [] } ])"), "\"blendShapes\"[0].name"},
  };
  for (const Case& c : cases) {
    // Parsed afresh for each case, so exactly one member is bad at a time.
    json doc = json::parse(kMeshDocument);
    doc[c.member] = c.value;
    SCOPED_TRACE(doc[c.member].dump());
    try {
      MeshData::FromDocument(doc);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // The same rules hold for meshes built in code.
  MeshData::Parts p;
  p.positions = {{0, 0, 0}};
  p.bindPoses = {glm::mat4(1)};
  // A NaN weight would spread into the baked position, so it is refused when the mesh is made.
  p.influences = {VertexInfluences{{{0, std::nanf("")}, {}, {}, {}}}};
  EXPECT_THROW(MeshData::Create(p), std::invalid_argument);
  // There is a single bind pose, so bone 1 has none.
  p.influences = {VertexInfluences{{{1, 1}, {}, {}, {}}}};
  EXPECT_THROW(MeshData::Create(p), std::invalid_argument);
}

TEST_F(MeshTest, ATemplateBindsItsSkinnedModelToItsOwnBonesAndCopiesRepointThem) {
  json doc = json::parse(R"({ "name": "Figure", "children": [
    { "name": "Body", "components": [ { "type": "SkinnedModel", "fields": {
        "bones": [ { "node": "Armature" }, { "node": "Armature/Top" } ],
        "rootBone": { "node": "Armature" },
        "updateWhenOffscreen": true,
        "blendShapeWeights": [100],
        "sortingOrder": 3 } } ] },
    { "name": "Armature", "children": [ { "name": "Top", "position": [0, 1, 0] } ] } ] })");
  // The mesh is inserted after parsing, which lets this template share the document used by the
  // tests above.
  doc["children"][0]["components"][0]["fields"]["mesh"] = json::parse(kMeshDocument);
  GameObject* figure = Instantiate(doc);
  auto* model = figure->transform().Find("Body")->gameObject()->GetComponent<SkinnedModel>();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->mesh(), nullptr);
  // The template gives one weight for two shapes; the missing one is filled with 0.
  EXPECT_EQ(model->blendShapeWeights(), (std::vector<float>{100, 0}));  // fitted to the mesh
  EXPECT_TRUE(model->updateWhenOffscreen);
  EXPECT_EQ(model->sortingOrder, 3);
  EXPECT_EQ(model->rootBone.get(), figure->transform().Find("Armature")->gameObject());
  ASSERT_EQ(model->bones.size(), 2u);
  std::vector<glm::vec3> baked;
  model->Bake(baked);
  // Vertex 2 at (1, 1, 0) gets 100 percent of (0, 0, 1). Its bone "Top" stands one up, which its
  // bind pose undoes, so skinning changes nothing.
  ExpectNear(baked[2], {1, 1, 1});  // lifted by "Lift", bound at its bind pose

  GameObject* copy = Instantiate(figure);
  auto* copied = copy->transform().Find("Body")->gameObject()->GetComponent<SkinnedModel>();
  // Both models point to the same mesh, which is shared and not duplicated.
  EXPECT_EQ(copied->mesh(), model->mesh());
  // The copy's bones must be the nodes in its own hierarchy; otherwise moving the original would
  // deform the copy.
  EXPECT_EQ(copied->bones[1].get(), copy->transform().Find("Armature/Top")->gameObject());
  EXPECT_EQ(copied->blendShapeWeights(), model->blendShapeWeights());
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

}  // namespace
