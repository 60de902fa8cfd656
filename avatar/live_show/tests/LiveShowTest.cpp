// The single-host live: the streamer's live show writing the camera's pose and the avatar's
// turn into the local live data, the viewer's camera following host slot 0's, the streamer's
// camera under a pinch and a one-finger turn, and the live-camera switch.
#include <cmath>

#include "avatar/component/LuAvatar.h"
#include "avatar/live_show/AvatarLiveShow.h"
#include "avatar/live_show/LiveCameraController.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/tests/AvatarTestSupport.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "host/NativeBridge.h"

namespace avatar_test {
namespace {

using namespace engine;
using namespace Lumo;
using Camera = engine::Camera;

// The keys of kLift surround the test avatar's height of 1.5, those of kRise span the zoom
// parameter's 0..1. Expected values are taken from the curves' own Evaluate, so the tests do not
// depend on how it interpolates.
const json kLift = json::array({json::array({1, 0, 0, 0}), json::array({2, 1, 0, 0})});
const json kRise = json::array({json::array({0, 1, 0, 0}), json::array({1, 3, 0, 0})});

// Gives each test a tagged main camera, an optional avatar, and helpers that feed host data and
// touches. The bridge's data is static, so whatever a test puts there has to be undone afterwards.
class LiveShowTest : public AvatarEngineTest {
 protected:
  // Clears both the fake host's slot and what the module took from it; leaving either would let
  // the next test start with live data. The base class's part comes last.
  void TearDown() override {
    FakeAvatar_SetHostLiveInfo(0, nullptr, 0);
    FakeAvatar_SetHostData(0, nullptr, 0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) {  // what the module took from the host
      NativeBridge::SetHostCustomizationData(slot, nullptr);
      NativeBridge::SetHostAvatarLiveInfo(slot, nullptr);
    }
    NativeBridge::LocalAvatarLiveInfo() = nullptr;
    NativeBridge::IsLiveCameraEnable = true;
    input::GestureService::Reset();
    AvatarEngineTest::TearDown();
  }
  // The main camera at (0, 1, 5), and an avatar of another user (no live data of its own).
  Camera* MakeScene(bool withAvatar = true, const char* gender = "Female") {
    // The tag is what lets the code under test reach this camera through Camera::main().
    GameObject* object = Instantiate(json{{"name", "Main"}, {"tag", "MainCamera"}, {"position", {0, 1, 5}},
                                          {"components", json::array({{{"type", "Camera"}}})}});
    if (withAvatar) {
      json doc = AvatarDocument();
      // Relies on the avatar component being the second entry of the template's component list.
      doc["components"][1]["fields"]["customizationSource"] = "Others";
      doc["components"][1]["fields"]["Gender"] = gender;
      doc["components"][1]["fields"]["height"] = 1.5;
      avatar = Instantiate(doc)->GetComponent<LuAvatar>();
    }
    return object->GetComponent<Camera>();
  }
  // Goes through serialized bytes, as real host data does. A message with no field set serializes
  // to zero bytes.
  static void SetHostLive(const Norbrix::AvatarLiveInfo& info) {
    std::string b = info.SerializeAsString();
    FakeAvatar_SetHostLiveInfo(0, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  }
  // A failed ASSERT leaves only this helper, not the calling test, which runs on with the failure
  // recorded.
  static void Touch(int id, int phase, float x, float y) { ASSERT_TRUE(input::Input::InjectTouch(id, phase, {x, y})); }
  LuAvatar* avatar = nullptr;
};

TEST_F(LiveShowTest, TheLiveShowAddsTheCameraPoseAndTheAvatarsTurnToTheLocalLiveData) {
  Camera* camera = MakeScene();
  Instantiate(json{{"name", "Show"}, {"components", json::array({{{"type", "Lumo.AvatarLiveShow"}}})}});
  test::RunFrames(2);
  EXPECT_EQ(FakeHost_CallCount("SetLocalAvatarLiveInfo"), 0);  // no local live data: nothing

  auto local = std::make_shared<Norbrix::AvatarLiveInfo>();
  local->add_faceexpressions(0.5f);
  NativeBridge::LocalAvatarLiveInfo() = local;
  avatar->transform().SetEulerAngles({0, 40, 0});
  camera->fieldOfView = 35;
  camera->transform().SetEulerAngles({10, 180, 0});
  // Drops the calls recorded so far, so that the list checked below holds only those of the next
  // frame.
  FakeHost_Reset();
  test::RunFrames(1);
  EXPECT_EQ(Utils::ToVector3(local->cameraposition()), glm::vec3(0, 1, 5));
  // A quaternion and its negative are the same rotation, hence the absolute value: near 1 means
  // equal turns.
  EXPECT_GT(std::abs(glm::dot(Utils::ToQuaternion(local->camerarotation()), camera->transform().rotation())), 0.9999f);
  EXPECT_EQ(local->camerafov(), 35);
  EXPECT_GT(std::abs(glm::dot(Utils::ToQuaternion(local->avatarrotation()), avatar->transform().rotation())), 0.9999f);
  // Other host calls are filtered out, but the order is kept: the data must be handed over before
  // the notice about it.
  std::vector<std::string> calls;
  for (const auto& c : fakehost::CallsWithoutLog()) {
    if (c.rfind("SetLocalAvatarLiveInfo(", 0) == 0 || c.rfind("OnAvatarLiveInfoUpdate", 0) == 0) calls.push_back(c.substr(0, c.find('(')));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"SetLocalAvatarLiveInfo", "OnAvatarLiveInfoUpdate"}));
}

// The host is male and the two curves differ, so lifting by the female curve would show up in the
// first check.
TEST_F(LiveShowTest, TheViewersCameraIsLiftedThenFollowsHost0sCameraSmoothed) {
  Camera* camera = MakeScene(true, "Male");
  Norbrix::AvatarCustomizationData host;
  host.set_gender(Norbrix::Gender::Male);
  host.set_height(1.5f);
  std::string b = host.SerializeAsString();
  FakeAvatar_SetHostData(0, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  json audience = {{"name", "Audience"},
                   {"components", json::array({{{"type", "Lumo.AvatarLiveAudience"},
                                                {"fields", {{"MaleYOffsetCurve", kLift}, {"FemaleYOffsetCurve", kRise}}}}})}};
  GameObject* object = Instantiate(audience);
  test::RunFrames(1);
  const float lift = object->GetComponent<AvatarLiveAudience>()->MaleYOffsetCurve.Evaluate(1.5f);
  // The lift is added to the scene's own camera height of 1.
  EXPECT_NEAR(camera->transform().position().y, 1 + lift, 1e-5);

  Transform& t = camera->transform();
  // Taken after the lift, because the smoothing starts from the lifted position.
  const glm::vec3 start = t.position();
  const glm::vec3 target(2, 3, -1);
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  Norbrix::AvatarLiveInfo live;
  *live.mutable_cameraposition() = Utils::ToVector3f(target);
  *live.mutable_camerarotation() = Utils::ToVector4f(turn);
  *live.mutable_avatarrotation() = Utils::ToVector4f(turn);
  live.set_camerafov(30);
  SetHostLive(live);
  test::RunFrames(1);
  // Each frame covers 0.4 of the remaining way.
  EXPECT_NEAR(glm::distance(t.position(), start + (target - start) * 0.4f), 0, 1e-5);
  // Starting from 60, the first frame gives 48.
  EXPECT_NEAR(camera->fieldOfView, 60 + (30 - 60) * 0.4f, 1e-4);
  // The expected turn is a weighted sum of the identity and the target quaternion, brought back to
  // unit length.
  const glm::quat blended = glm::normalize(glm::quat(1, 0, 0, 0) * 0.6f + turn * 0.4f);
  EXPECT_GT(std::abs(glm::dot(t.rotation(), blended)), 0.9999f);
  EXPECT_GT(std::abs(glm::dot(avatar->transform().rotation(), turn)), 0.9999f);  // at once
  test::RunFrames(1);
  // Two frames leave 0.6 × 0.6 = 0.36 of the way, so 0.64 is covered.
  EXPECT_NEAR(glm::distance(t.position(), start + (target - start) * 0.64f), 0, 1e-5);

  // Without a camera position the camera stays, the field of view heads for 0 (unset).
  Norbrix::AvatarLiveInfo bare;
  bare.add_faceexpressions(0.5f);  // (an empty message is no live data at all)
  SetHostLive(bare);
  const glm::vec3 there = t.position();
  const float fov = camera->fieldOfView;
  test::RunFrames(1);
  EXPECT_EQ(t.position(), there);
  // An unset field reads as 0, so one step leaves 0.6 of the value: 40.8 after the two frames
  // above becomes 24.48.
  EXPECT_NEAR(camera->fieldOfView, fov * 0.6f, 1e-4);
  // NaN moves nothing to NaN.
  *bare.mutable_cameraposition() = Utils::ToVector3f({std::nanf(""), 0, 0});
  bare.mutable_camerarotation()->set_x(std::nanf(""));
  bare.set_camerafov(std::nanf(""));
  SetHostLive(bare);
  test::RunFrames(1);
  // NaN is unequal even to itself, so this equality also rules out a NaN position.
  EXPECT_EQ(t.position(), there);
  EXPECT_FALSE(std::isnan(camera->fieldOfView));
  EXPECT_FALSE(std::isnan(t.rotation().x));
}

TEST_F(LiveShowTest, TheStreamersCameraZoomsByPinchTurnsTheAvatarAndFramesByHeight) {
  Camera* camera = MakeScene();
  // The default avatar is female, so only FemaleYOffsetCurve gets kLift; using the male curve
  // would give another height at close zoom.
  json fields = {{"ZPositionCurve", kRise}, {"YPositionCurve", kRise}, {"XRotationCurve", kRise}, {"FovCurve", kRise},
                 {"FemaleYOffsetCurve", kLift}, {"MaleYOffsetCurve", kRise}};
  auto* controller = Instantiate(json{{"name", "LiveCamera"},
                                      {"components", json::array({{{"type", "Lumo.LiveCameraController"}, {"fields", fields}}})}})
                         ->GetComponent<LiveCameraController>();
  test::RunFrames(1);
  // At zoom 4 (t = 1) the lift is blended out.
  EXPECT_EQ(camera->transform().position(), glm::vec3(0, controller->YPositionCurve.Evaluate(1), controller->ZPositionCurve.Evaluate(1)));
  // A pinch of 1.5 at 4: 2.
  Touch(0, input::Input::kBegin, 100, 300);
  // Both fingers need a frame at their starting places, so that the move in the next frame has a
  // distance to be measured against.
  Touch(1, input::Input::kBegin, 200, 300);
  test::RunFrames(1);
  // The fingers go from 100 to 150 apart, a scale of 1.5; (2 − 1.5) × 4 = 2 is exactly the lower
  // bound.
  Touch(0, input::Input::kMove, 75, 300);
  Touch(1, input::Input::kMove, 225, 300);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(controller->ZoomFactor, 2);
  Touch(0, input::Input::kEnd, 75, 300);
  Touch(1, input::Input::kEnd, 225, 300);
  test::RunFrames(2);
  // The pinch passes through several updates, yet the host hears of it once, at its end.
  EXPECT_EQ(FakeHost_CallCount("OnCameraZoom"), 1);
  // At zoom 2 (t = 0) the full lift of the avatar's height.
  const float lift = controller->FemaleYOffsetCurve.Evaluate(1.5f);
  EXPECT_NEAR(glm::distance(camera->transform().position(),
                            glm::vec3(0, controller->YPositionCurve.Evaluate(0) + lift, controller->ZPositionCurve.Evaluate(0))),
              0, 1e-5);
  EXPECT_NEAR(camera->transform().eulerAngles().x, controller->XRotationCurve.Evaluate(0), 1e-3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, controller->FovCurve.Evaluate(0));
  // A pinch of 0.5 at 3: 4.5, kept at 4.
  controller->ZoomFactor = 3;
  Touch(0, input::Input::kBegin, 100, 300);
  Touch(1, input::Input::kBegin, 300, 300);
  test::RunFrames(1);
  // From 200 to 100 apart is a scale of 0.5, and (2 − 0.5) × 3 = 4.5 exceeds the upper bound.
  Touch(0, input::Input::kMove, 150, 300);
  Touch(1, input::Input::kMove, 250, 300);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(controller->ZoomFactor, 4);
  Touch(0, input::Input::kEnd, 150, 300);
  Touch(1, input::Input::kEnd, 250, 300);
  test::RunFrames(2);
  // A one-finger drag of 50 to the right turns the avatar by -5°.
  const float yaw = avatar->transform().eulerAngles().y;
  Touch(0, input::Input::kBegin, 100, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kMove, 150, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kEnd, 150, 100);
  test::RunFrames(2);
  // Adding 360 before the remainder keeps the difference positive, so −5 reads as 355 whether or
  // not the angle wrapped around.
  EXPECT_NEAR(std::fmod(avatar->transform().eulerAngles().y - yaw + 360, 360), 355, 1e-3);
  // The count covers the whole test, so it also shows that the two pinches before did not count as
  // turns.
  EXPECT_EQ(FakeHost_CallCount("OnAvatarRotate"), 1);
}

// ZoomFactor is 2 because the lift would be at full strength there. At 4 it is blended out anyway,
// and the test would pass even with an avatar present.
TEST_F(LiveShowTest, WithoutAnAvatarTheStreamersCameraHasNoLift) {
  Camera* camera = MakeScene(false);
  auto* controller = Instantiate(json{{"name", "LiveCamera"},
                                      {"components", json::array({{{"type", "Lumo.LiveCameraController"},
                                                                   {"fields", {{"YPositionCurve", kRise}, {"FemaleYOffsetCurve", kLift}, {"ZoomFactor", 2}}}}})}})
                         ->GetComponent<LiveCameraController>();
  test::RunFrames(1);
  EXPECT_EQ(camera->transform().position().y, controller->YPositionCurve.Evaluate(0));
}

TEST_F(LiveShowTest, TheLiveCameraSwitchShowsOrHidesTheCameraObject) {
  // Set before the component starts, since Start reads the flag once; CameraObject likewise has to
  // be assigned before the first frame.
  NativeBridge::IsLiveCameraEnable = false;
  GameObject* cameraObject = Instantiate(json{{"name", "LiveCameraObject"}});
  auto* control = Instantiate(json{{"name", "Control"}, {"components", json::array({{{"type", "Lumo.LiveCameraControl"}}})}})
                      ->GetComponent<LiveCameraControl>();
  control->CameraObject = cameraObject;
  test::RunFrames(1);
  EXPECT_FALSE(cameraObject->activeSelf());
  // No frame runs between the raise and the check: the handler acts at once, and on the value
  // passed to it.
  NativeBridge::OnCameraEnable().Raise(true);
  EXPECT_TRUE(cameraObject->activeSelf());
  NativeBridge::OnCameraEnable().Raise(false);
  EXPECT_FALSE(cameraObject->activeSelf());
}

}  // namespace
}  // namespace avatar_test
