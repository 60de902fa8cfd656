// The live drive of four avatars for one frame (the 56 expression shapes of each head, the
// oval's shapes, both eyes, the head's slerp towards the pose, then the adjustment to the face
// shape) against writing the same number of blend-shape weights plainly; and one send of the
// multi-host show (the local slot's new message with the avatar's turn and the camera's pose,
// serialised, handed to the host) against serialising the same message alone; and one frame
// of the face editor's 60 control points following a 15,000-vertex head of 212 blend shapes
// (baking only the vertices they follow) against the same frame over a full bake. In one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "avatar/live_show/AvatarMultiHostLiveShow.h"
#include "avatar/face_editor/FaceControlPoint.h"
#include "avatar/face_editor/FaceCustomizeManager.h"
#include "avatar/component/LuAvatar.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHost.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/tests/AvatarTemplates.h"
#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"

namespace {

using nlohmann::json;

constexpr int kAvatars = 4;
constexpr int kExpressions = 56;
constexpr int kOvalShapes = 8;

struct Stage {
  std::vector<std::shared_ptr<Lumo::LuAvatarImplementation>> avatars;
  std::vector<engine::SkinnedModel*> heads, ovals;
};

Stage& Avatars() {
  static Stage stage = [] {
    engine::test::ResetEngine();
    Stage s;
    auto info = std::make_shared<Norbrix::AvatarLiveInfo>();
    for (int k = 0; k < kExpressions; ++k) info->add_faceexpressions(0.5f + 0.4f * std::sin(static_cast<float>(k)));
    info->mutable_headpose()->set_y(0.1f);
    info->mutable_headpose()->set_w(0.99f);
    info->mutable_eyerotation()->set_x(0.05f);
    info->mutable_eyerotation()->set_w(0.998f);
    for (int a = 0; a < kAvatars; ++a) {
      json doc = avatar_test::AvatarDocument();
      auto& fields = doc["components"][1]["fields"];
      json factors = json::array(), oval = json::array(), ovalFace = json::array();
      for (int k = 0; k < kExpressions; ++k) factors.push_back(1.0);
      for (int j = 0; j < kOvalShapes; ++j) oval.push_back(1 + j);
      for (int i = 0; i < 4; ++i) ovalFace.push_back(i);
      fields["ExpressionFactors"] = factors;
      fields["OvalBSIndices"] = oval;
      fields["OvalFaceCustomizationIndices"] = ovalFace;
      doc["children"][1]["components"][0] = avatar_test::SkinnedModel({"HeadRig/Neck", "HeadRig/Neck/Head"}, 2, 212);
      doc["children"][2]["components"][0] = avatar_test::SkinnedModel({"HeadRig/Neck/Head"}, 1, 20);
      // The box collider that taps hit, as every avatar template carries.
      doc["components"].push_back({{"type", "BoxCollider"}, {"fields", {{"size", {0.8, 2, 0.4}}, {"center", {0, 1, 0}}}}});
      engine::GameObject* object = engine::Instantiate(doc);
      auto* avatar = object->GetComponent<Lumo::LuAvatar>();
      auto impl = std::dynamic_pointer_cast<Lumo::LuAvatarImplementation>(avatar->implementation);
      impl->AvatarLiveInfo = info;
      impl->currentAvatarCustomizationData = std::make_shared<Norbrix::AvatarCustomizationData>();
      for (int i = 0; i < 155; ++i) impl->currentAvatarCustomizationData->add_facecustomization(10);
      s.avatars.push_back(impl);
      s.heads.push_back(avatar->headRenderer.get());
      s.ovals.push_back(avatar->ovalRenderer.get());
    }
    return s;
  }();
  return stage;
}

void BM_LiveDrive(benchmark::State& state) {
  Stage& s = Avatars();
  for (auto _ : state) {
    for (auto& avatar : s.avatars) {
      avatar->UpdateExpression();
      avatar->AdjustAvatar();
    }
  }
}
BENCHMARK(BM_LiveDrive);

void BM_PlainWeights(benchmark::State& state) {
  Stage& s = Avatars();
  const auto& live = s.avatars[0]->AvatarLiveInfo->faceexpressions();
  for (auto _ : state) {
    for (int a = 0; a < kAvatars; ++a) {
      for (int k = 0; k < kExpressions; ++k) s.heads[static_cast<size_t>(a)]->SetBlendShapeWeight(1 + static_cast<size_t>(k), live[k] * 100);
      for (int j = 0; j < kOvalShapes + 4; ++j) s.ovals[static_cast<size_t>(a)]->SetBlendShapeWeight(static_cast<size_t>(j), live[j] * 100);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainWeights);

struct MultiHost {
  Lumo::AvatarMultiHostLiveShow* show = nullptr;
  std::shared_ptr<Norbrix::AvatarLiveInfo> slot;
};

MultiHost& Show() {
  static MultiHost m = [] {
    Avatars();
    MultiHost made;
    engine::GameObject* avatar = engine::GameObject::Create("Avatar_Host0");
    avatar->transform().SetEulerAngles({0, 30, 0});
    engine::GameObject* camera = engine::Instantiate(
        json{{"name", "Main"}, {"tag", "MainCamera"}, {"position", {0, 1.5, 3}}, {"components", json::array({{{"type", "Camera"}}})}});
    (void)camera;
    made.show = engine::GameObject::Create("MultiHost")->AddComponent<Lumo::AvatarMultiHostLiveShow>();
    made.show->JoinLive();
    made.slot = std::make_shared<Norbrix::AvatarLiveInfo>();
    for (int k = 0; k < kExpressions; ++k) made.slot->add_faceexpressions(0.5f);
    made.slot->mutable_headpose()->set_w(1);
    made.slot->mutable_eyerotation()->set_w(1);
    *made.slot->mutable_cameraposition() = Norbrix::Vector3f();
    made.slot->set_camerafov(60);
    return made;
  }();
  return m;
}

void BM_MultiHostSend(benchmark::State& state) {
  MultiHost& m = Show();
  int calls = 0;
  for (auto _ : state) {
    // The stand-in host records every call: its record is emptied now and then.
    if (++calls % 1000 == 0) FakeHost_Reset();
    Lumo::NativeBridge::SetHostAvatarLiveInfo(0, m.slot);
    m.show->NativeBridge_OnNativeSetHostLiveInfoEvent(0);
    m.show->LateUpdate();
  }
}
BENCHMARK(BM_MultiHostSend);

void BM_SerializeAlone(benchmark::State& state) {
  MultiHost& m = Show();
  Norbrix::AvatarLiveInfo full = *m.slot;
  full.mutable_avatarrotation()->set_w(1);
  full.mutable_camerarotation()->set_w(1);
  for (auto _ : state) {
    auto bytes = Norbrix::SerializeForWire(full);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_SerializeAlone);

constexpr int kHeadVertices = 15000;
constexpr int kHeadShapes = 212;
constexpr int kPoints = 60;

struct FaceEditor {
  Lumo::FaceCustomizeManager* editor = nullptr;
  std::vector<std::shared_ptr<Lumo::FaceControlPointImplementation>> points;
  std::vector<engine::CanvasPlacement*> placements;
  engine::Camera* camera = nullptr;
  glm::vec2 canvasSize{0.0f};
};

// A head skinned to four bones, each shape moving 300 vertices.
std::shared_ptr<const engine::MeshData> BigHead() {
  engine::MeshData::Parts parts;
  for (int v = 0; v < kHeadVertices; ++v) {
    const float a = static_cast<float>(v) * 0.01f;
    parts.positions.emplace_back(0.1f * std::cos(a), 1.5f + 0.1f * std::sin(a * 0.7f), 0.1f * std::sin(a));
    engine::VertexInfluences influence{};
    influence[0] = {v % 4, 0.7f};
    influence[1] = {(v + 1) % 4, 0.3f};
    parts.influences.push_back(influence);
  }
  for (int b = 0; b < 4; ++b) parts.bindPoses.emplace_back(1.0f);
  for (int s = 0; s < kHeadShapes; ++s) {
    engine::BlendShape shape;
    shape.name = "shape" + std::to_string(s);
    for (int k = 0; k < 300; ++k) {
      shape.deltas.push_back({static_cast<uint32_t>((s * 71 + k * 49) % kHeadVertices), glm::vec3(0, 0.001f * static_cast<float>(k % 7), 0)});
    }
    parts.blendShapes.push_back(std::move(shape));
  }
  return engine::MeshData::Create(std::move(parts));
}

FaceEditor& Editor() {
  static FaceEditor made = [] {
    Avatars();
    FaceEditor f;
    engine::GameObject* head = engine::GameObject::Create("BigHead");
    auto* model = head->AddComponent<engine::SkinnedModel>();
    model->SetMesh(BigHead());
    for (int b = 0; b < 4; ++b) {
      engine::GameObject* bone = engine::GameObject::Create("Bone" + std::to_string(b), head);
      bone->transform().SetLocalEulerAngles({0, 5.0f * static_cast<float>(b), 0});
      model->bones.push_back(bone);
    }
    for (size_t s = 0; s < model->blendShapeCount(); ++s) model->SetBlendShapeWeight(s, static_cast<float>(s % 100));
    engine::GameObject* cameraObject = engine::GameObject::Create("FaceCamera");
    cameraObject->transform().SetPosition({0, 1.5f, -1});
    f.camera = cameraObject->AddComponent<engine::Camera>();
    f.editor = engine::GameObject::Create("FaceEditor")->AddComponent<Lumo::FaceCustomizeManager>();
    f.editor->SMR = model;
    f.editor->MainCamera = f.camera;
    engine::GameObject* canvas = engine::GameObject::Create("FaceCanvas");
    f.canvasSize = canvas->AddComponent<engine::CanvasRoot>()->size();
    std::vector<Lumo::FaceControlPoint*> shells;
    for (int p = 0; p < kPoints; ++p) {
      engine::GameObject* go = engine::GameObject::Create("Point" + std::to_string(p), canvas);
      auto* placement = go->AddComponent<engine::CanvasPlacement>();
      placement->SetAnchors({0, 0}, {0, 0});
      go->AddComponent<engine::CanvasImage>();
      auto* point = go->AddComponent<Lumo::FaceControlPoint>();
      point->index = (p * 251) % kHeadVertices;
      shells.push_back(point);
      f.placements.push_back(placement);
    }
    engine::test::RunFrames(1);  // the points begin
    for (auto* shell : shells) {
      f.points.push_back(std::dynamic_pointer_cast<Lumo::FaceControlPointImplementation>(shell->implementation));
    }
    return f;
  }();
  return made;
}

void BM_ControlPointsFrame(benchmark::State& state) {
  FaceEditor& f = Editor();
  for (auto _ : state) {
    for (auto& point : f.points) point->Tick();
    for (auto& point : f.points) point->PostTick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ControlPointsFrame);

// The same frame from a full bake: every vertex, then each point's one vertex placed.
void BM_FullBakeFrame(benchmark::State& state) {
  FaceEditor& f = Editor();
  std::vector<glm::vec3> baked;
  for (auto _ : state) {
    f.editor->SMR->Bake(baked);
    const glm::mat4 toWorld = f.editor->SMR->gameObject()->transform().localToWorldMatrix();
    for (size_t p = 0; p < f.points.size(); ++p) {
      const glm::vec3 world = glm::vec3(toWorld * glm::vec4(baked[static_cast<size_t>(f.points[p]->host->index)], 1.0f));
      const glm::vec3 viewport = f.camera->WorldToViewportPoint(world);
      f.placements[p]->SetAnchoredPosition(glm::vec2(viewport.x * f.canvasSize.x, viewport.y * f.canvasSize.y));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullBakeFrame);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrSink(false);
  const int result = bench::RunAndReport(argc, argv, [](const bench::Results& r) {
    return std::vector<bench::Goal>{
        // The drive also turns two eyes and a head (Euler angles, a clamp, a slerp) and places
        // the eyes, bones and collider: a few times the plain writes, not an order more.
        bench::Below("live drive / plain blend-shape writes", r.Ratio("BM_LiveDrive", "BM_PlainWeights"), 10.0),
        // A send builds one new message and serialises it once; the stand-in host also records
        // each call (the buffer as hex), which counts here.
        bench::Below("multi-host send / serialise alone", r.Ratio("BM_MultiHostSend", "BM_SerializeAlone"), 15.0),
        // The points bake only the 60 vertices they follow, not all 15,000.
        bench::Below("control points' frame / the same over a full bake", r.Ratio("BM_ControlPointsFrame", "BM_FullBakeFrame"), 0.5),
    };
  });
  // The avatars go before the engine's own statics do.
  engine::World::DestroyAll();
  return result;
}
