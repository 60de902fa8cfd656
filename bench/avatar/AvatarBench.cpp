// The live drive of four avatars for one frame (the 56 expression shapes of each head, the
// oval's shapes, both eyes, the head's slerp towards the pose, then the adjustment to the face
// shape) against writing the same number of blend-shape weights plainly; and one send of the
// multi-host show (the local slot's new message with the avatar's turn and the camera's pose,
// serialised, handed to the host) against serialising the same message alone. In one run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "avatar/AvatarMultiHostLiveShow.h"
#include "avatar/LuAvatar.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHost.h"
#include "avatar/LuAvatarImplementation.h"
#include "avatar/tests/AvatarTemplates.h"
#include "bench/Ratios.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"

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
    };
  });
  // The avatars go before the engine's own statics do.
  engine::World::DestroyAll();
  return result;
}
