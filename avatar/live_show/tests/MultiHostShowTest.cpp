// The multi-host live show and its camera: joining and leaving the live, the live scene loaded
// beside the show, the local live data completed with the camera's pose and sent once per
// frame, the presets the camera glides to, and the gestures while living, through real touches.
#include <thread>

#include "avatar/live_show/AvatarMultiHostLiveShow.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace avatar_test {
namespace {

using namespace engine;
using namespace Lumo;
using Camera = engine::Camera;

// The live scene: a rig at the origin with the main camera (and its controller, orbiting the
// rig's target) 4 units in front of the target.
json LiveScene() {
  json controller = {{"type", "Lumo.MultiHostLiveCameraController"},
                     {"fields", {{"Target", {{"node", "Target"}}}, {"MaxDistance", 8}, {"MaxHorizontalDistance", 2},
                                 {"MaxVerticalDistance", 1}, {"ZoomFactorRangeMin", 0}, {"ZoomFactorRangeMax", 1}}}};
  json camera = {{"name", "LiveCamera"}, {"tag", "MainCamera"}, {"position", {0, 1, 4}},
                 {"components", json::array({{{"type", "Camera"}}, controller})}};
  json target = {{"name", "Target"}, {"position", {0, 1, 0}}};
  return {{"name", "live_default"}, {"objects", json::array({{{"name", "Rig"}, {"children", json::array({camera, target})}}})}};
}

class MultiHostShowTest : public LiveAvatarTest {
 protected:
  void SetUp() override {
    LiveAvatarTest::SetUp();
    Publish({}, {{"live_default", LiveScene()}});
    FakeAvatar_SetLocalHostIndex(1);
    NativeBridge::IsMultihostLiving = false;
    MultiHostLiveCameraController::ResetClassState();
  }
  void TearDown() override {
    FakeAvatar_SetLocalHostIndex(0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) {
      FakeAvatar_SetHostLiveInfo(slot, nullptr, 0);
      NativeBridge::SetHostAvatarLiveInfo(slot, nullptr);
    }
    input::Input::Reset();  // the touches a test left down
    input::GestureService::Reset();
    MultiHostLiveCameraController::ResetClassState();
    LiveAvatarTest::TearDown();
  }

  // The show in a scene of its own with an old camera and host 1's avatar; with host slot 0's
  // data it loads the live scene.
  void MakeShow(bool withData = true) {
    if (withData) NativeBridge::SetHostCustomizationData(0, FemaleData());
    GameObject* old = Instantiate(json{{"name", "OldCamera"}, {"components", json::array({{{"type", "Camera"}}})}});
    oldCamera = old;
    hostAvatar = Instantiate(json{{"name", "Avatar_Host1"}, {"euler", {0, 30, 0}}});
    hostAvatar->SetName("Avatar_Host1");
    show = Instantiate(json{{"name", "MultiHost"}, {"components", json::array({{{"type", "Lumo.AvatarMultiHostLiveShow"}}})}})
               ->GetComponent<AvatarMultiHostLiveShow>();
    if (withData) {
      ASSERT_TRUE(RunUntil([&] { return show->isAwaked; }));
      test::RunFrames(2);
      controller = World::FindObjectOfType<MultiHostLiveCameraController>();
      ASSERT_NE(controller, nullptr);
    }
  }
  static int Sends() { return FakeHost_CallCount("SetLocalAvatarLiveInfoToSend"); }
  static void Touch(int id, int phase, float x, float y) { ASSERT_TRUE(input::Input::InjectTouch(id, phase, {x, y})); }

  AvatarMultiHostLiveShow* show = nullptr;
  MultiHostLiveCameraController* controller = nullptr;
  Ref<GameObject> oldCamera;
  GameObject* hostAvatar = nullptr;
};

TEST_F(MultiHostShowTest, JoiningAndLeavingAreRaisedOnceAndUnionModeTakesOnlyBooleans) {
  MakeShow();
  std::vector<bool> joins;
  auto c = show->OnJoinLive.Connect([&](bool living) { joins.push_back(living); });
  show->gameObject()->SendMessage("DetachLive", std::string());
  EXPECT_TRUE(joins.empty());
  NativeBridge::IsMultihostLiving = true;
  show->DetachLive();
  EXPECT_FALSE(NativeBridge::IsMultihostLiving);
  show->gameObject()->SendMessage("JoinLive", std::string());
  show->JoinLive();
  EXPECT_EQ(joins, std::vector<bool>{true});
  EXPECT_TRUE(show->isLiving);
  EXPECT_TRUE(NativeBridge::IsMultihostLiving);
  show->DetachLive();
  EXPECT_EQ(joins, (std::vector<bool>{true, false}));

  for (auto [text, value] : {std::pair{"true", true}, {"FALSE", false}, {"TrUe", true}, {"yes", true}, {"", true},
                             {"False", false}, {"0", false}}) {
    show->gameObject()->SendMessage("SetUnionMessageSend", std::string(text));
    EXPECT_EQ(show->UnionMessageSend(), value) << text;
    EXPECT_TRUE(log.Contains(std::string("SetUnionMessageSend ") + text));
  }
  show->gameObject()->SendMessage("CameraSwitch", std::string("upper"));
  EXPECT_TRUE(MultiHostLiveCameraController::isUpper);
  show->CameraSwitch("Body");
  EXPECT_FALSE(MultiHostLiveCameraController::isUpper);
}

TEST_F(MultiHostShowTest, TheLiveSceneLoadsBesideTheShowAndReplacesTheOldCamera) {
  MakeShow();
  EXPECT_TRUE(log.Contains("DefaultLiveScene = live_default"));
  EXPECT_TRUE(log.Contains("MultiHostLiveDebug live scene live_default loaded"));
  EXPECT_FALSE(oldCamera);
  ASSERT_TRUE(show->LiveSceneHandle.IsValid());
  EXPECT_NE(GameObject::Find("LiveCamera"), nullptr);
  EXPECT_EQ(World::FindObjectOfType<AvatarMultiHostLiveShow>(), show);  // loaded additively
  // The camera turned to (0, -180, 0) and found its zoom: 3 of 8 units... from (0, 1, 4) to the target (0, 1, 0).
  EXPECT_NEAR(controller->defaultZoomFactor, 0.5f, 1e-6);
  EXPECT_NEAR(glm::length(controller->forward - glm::vec3(0, 0, -1)), 0, 1e-5);
}

// A live scene that does not load (a key the catalog lacks, a download cut off) leaves the
// show as it was: its camera kept, not awake, no live data handled, an error naming the scene.
// A later wake-up, once the scene can load, loads it.
TEST_F(MultiHostShowTest, ALiveSceneThatDoesNotLoadLeavesTheShowAsItWasAndALaterWakeUpLoadsIt) {
  auto catalog = json::parse(test::ReadText(site / "avatar" / "catalog.json"));
  std::string scenes;
  for (const auto& b : catalog["bundles"]) {
    if (b["name"] == "scenes") scenes = "/avatar/" + b["url"].get<std::string>();
  }
  ASSERT_FALSE(scenes.empty());
  struct Case {
    const char* what;
    const char* liveScene;
    std::function<void()> spoil, mend;
  };
  const Case cases[] = {
      // First, while nothing of the scenes is cached yet.
      {"a download cut off", "live_default", [&] { server->CutAfter(scenes, 10); },
       [&] { server->CutAfter(scenes, SIZE_MAX); }},
      {"a key the catalog lacks", "no_such_scene", [] {}, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = FemaleData();
    data->set_livescene(c.liveScene);
    NativeBridge::SetHostCustomizationData(0, data);
    c.spoil();
    log.lines.clear();
    Ref<GameObject> old = Instantiate(json{{"name", "OldCamera"}, {"components", json::array({{{"type", "Camera"}}})}});
    auto* failed = Instantiate(json{{"name", "MultiHost"}, {"components", json::array({{{"type", "Lumo.AvatarMultiHostLiveShow"}}})}})
                       ->GetComponent<AvatarMultiHostLiveShow>();
    const std::string error = std::string("MultiHostLiveDebug live scene ") + c.liveScene + " did not load";
    ASSERT_TRUE(RunUntil([&] { return log.Contains(error); }));
    EXPECT_GE(log.Count(LogType::Error), 1u);
    EXPECT_FALSE(log.Contains("loaded"));
    EXPECT_TRUE(old);  // the room keeps its camera
    EXPECT_FALSE(failed->isAwaked);
    EXPECT_FALSE(failed->LiveSceneHandle.IsValid());
    EXPECT_EQ(GameObject::Find("LiveCamera"), nullptr);
    failed->JoinLive();
    NativeBridge::OnNativeSetHostLiveData(1);
    test::RunFrames(2);
    EXPECT_EQ(Sends(), 0);
    World::Destroy(failed->gameObject());
    test::RunFrames(1);

    c.mend();
    data->set_livescene("live_default");
    auto* later = Instantiate(json{{"name", "MultiHost"}, {"components", json::array({{{"type", "Lumo.AvatarMultiHostLiveShow"}}})}})
                      ->GetComponent<AvatarMultiHostLiveShow>();
    ASSERT_TRUE(RunUntil([&] { return later->isAwaked; }));
    EXPECT_TRUE(log.Contains("MultiHostLiveDebug live scene live_default loaded"));
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("LiveCamera"), nullptr);
    World::DestroyAll();
    Settle();
  }
}

TEST_F(MultiHostShowTest, WithoutHostDataTheShowStaysWithoutLiveSceneAndIgnoresNotices) {
  MakeShow(false);
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[avatar]  null  AvatarMultiHostLiveShow awake"); }));
  EXPECT_FALSE(show->isAwaked);
  show->JoinLive();
  NativeBridge::OnNativeSetHostLiveData(1);
  test::RunFrames(2);
  EXPECT_EQ(Sends(), 0);
}

TEST_F(MultiHostShowTest, NoticesOfTheLocalSlotOrAnySlotInUnionModeSendOncePerFrame) {
  MakeShow();
  // Not living: the flag is only cleared.
  NativeBridge::OnNativeSetHostLiveData(1);
  test::RunFrames(1);
  EXPECT_EQ(Sends(), 0);
  EXPECT_FALSE(show->HostLiveInfoUpdatedThisFrame());

  show->JoinLive();
  Norbrix::AvatarLiveInfo held;
  held.add_faceexpressions(0.25f);
  NativeBridge::SetHostAvatarLiveInfo(1, std::make_shared<Norbrix::AvatarLiveInfo>(held));
  const auto before = NativeBridge::HostAvatarLiveInfo(1);
  // Another slot without union mode: nothing; three of the local slot in one frame: one send.
  NativeBridge::OnNativeSetHostLiveData(2);
  test::RunFrames(1);
  EXPECT_EQ(Sends(), 0);
  for (int i = 0; i < 3; ++i) NativeBridge::OnNativeSetHostLiveData(1);
  test::RunFrames(1);
  ASSERT_EQ(Sends(), 1);
  auto sent = NativeBridge::HostAvatarLiveInfo(1);
  ASSERT_NE(sent, before);  // a new snapshot
  EXPECT_EQ(before->has_avatarrotation(), false);
  EXPECT_EQ(sent->faceexpressions_size(), 1);
  EXPECT_TRUE(std::abs(glm::dot(Utils::ToQuaternion(sent->avatarrotation()), hostAvatar->transform().rotation())) > 0.9999f);
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(Utils::ToVector3(sent->cameraposition()), camera->gameObject()->transform().position());
  EXPECT_EQ(sent->camerafov(), camera->fieldOfView);
  const auto calls = fakehost::CallsWithoutLog();
  std::vector<std::string> order;
  for (const auto& call : calls) {
    if (call.rfind("SetLocalAvatarLiveInfoToSend", 0) == 0 || call.rfind("OnAvatarLiveInfoUpdate", 0) == 0 ||
        call.rfind("OnAnyHostLiveInfoUpdate", 0) == 0) {
      order.push_back(call.substr(0, call.find('(')));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"SetLocalAvatarLiveInfoToSend", "OnAvatarLiveInfoUpdate"}));
  // The bytes handed over are the new snapshot's.
  const std::string handed = fakehost::ArgumentsOf("SetLocalAvatarLiveInfoToSend")[0];
  const Norbrix::Bytes wire = Norbrix::SerializeForWire(*sent);
  EXPECT_EQ(handed.substr(handed.rfind('|') + 1), std::to_string(wire.size()));

  // Union mode: another slot's refresh sends too, with the union notice first.
  FakeHost_Reset();
  show->SetUnionMessageSend("true");
  NativeBridge::OnNativeSetHostLiveData(3);
  test::RunFrames(1);
  EXPECT_EQ(Sends(), 1);
  EXPECT_EQ(FakeHost_CallCount("OnAnyHostLiveInfoUpdate"), 1);

  // Without a main camera: the error line, the turn still written and sent.
  FakeHost_Reset();
  camera->gameObject()->tag = "Untagged";
  hostAvatar->transform().SetEulerAngles({0, 90, 0});
  NativeBridge::OnNativeSetHostLiveData(1);
  test::RunFrames(1);
  EXPECT_EQ(Sends(), 1);
  EXPECT_TRUE(log.Contains("the main camera does not exist"));
  EXPECT_TRUE(std::abs(glm::dot(Utils::ToQuaternion(NativeBridge::HostAvatarLiveInfo(1)->avatarrotation()),
                                hostAvatar->transform().rotation())) > 0.9999f);

  // A local host index that is no slot: logged, nothing sent.
  FakeHost_Reset();
  FakeAvatar_SetLocalHostIndex(7);
  show->NativeBridge_OnNativeSetHostLiveInfoEvent(7);
  test::RunFrames(1);
  EXPECT_EQ(Sends(), 0);
  EXPECT_TRUE(log.Contains("the local host index 7 is not a host slot"));
}

TEST_F(MultiHostShowTest, NoticesFromAHostThreadSetTheFlagThatTheFrameTakes) {
  MakeShow();
  show->JoinLive();
  show->SetUnionMessageSend("true");
  std::thread host([] {
    for (int i = 0; i < 200; ++i) NativeBridge::OnNativeSetHostLiveData(i % 4);
  });
  for (int i = 0; i < 20; ++i) test::RunFrames(1);
  host.join();
  test::RunFrames(1);
  EXPECT_GE(Sends(), 1);
  EXPECT_LE(Sends(), 21);
  EXPECT_FALSE(show->HostLiveInfoUpdatedThisFrame());
}

TEST_F(MultiHostShowTest, NotLivingTheCameraGlidesToThePresetOrHost0sCamera) {
  MakeShow();
  Transform& cam = controller->gameObject()->transform();
  // The glide: 0.1 per frame, then a snap.
  MultiHostLiveCameraController::CameraPosition = cam.position() + glm::vec3(0, 0, 0.35f);
  const glm::vec3 start = cam.position();
  test::RunFrames(1);
  EXPECT_NEAR(cam.position().z - start.z, 0.1f, 1e-5);
  test::RunFrames(3);
  EXPECT_EQ(cam.position(), MultiHostLiveCameraController::CameraPosition);

  // Full-body mode without host live data: the body preset once.
  MultiHostLiveCameraController::CameraSwitch("Body");
  MultiHostLiveCameraController::CameraPosition = glm::vec3(9);
  test::RunFrames(1);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, MultiHostLiveCameraController::PhotoBody);
  EXPECT_FALSE(show->cameraOnes);
  MultiHostLiveCameraController::CameraPosition = glm::vec3(9);
  test::RunFrames(1);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, glm::vec3(9));
  // Host 0's camera position, when its live data has one; NaN moves nothing.
  Norbrix::AvatarLiveInfo live;
  *live.mutable_cameraposition() = Utils::ToVector3f({1, 2, 3});
  std::string b = live.SerializeAsString();
  FakeAvatar_SetHostLiveInfo(0, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  test::RunFrames(1);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, glm::vec3(1, 2, 3));
  *live.mutable_cameraposition() = Utils::ToVector3f({std::nanf(""), 2, 3});
  b = live.SerializeAsString();
  FakeAvatar_SetHostLiveInfo(0, reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
  test::RunFrames(3);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, glm::vec3(1, 2, 3));

  // The animation framing: full body for 5 s, then the upper body.
  MultiHostLiveCameraController::CameraSwitch("Upper");
  MultiHostLiveCameraController::SetAnimCamera();
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, MultiHostLiveCameraController::PhotoBody);
  test::RunFrames(48, 0.1);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, MultiHostLiveCameraController::PhotoBody);
  test::RunFrames(3, 0.1);
  EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, MultiHostLiveCameraController::PhotoUpper);
  EXPECT_TRUE(MultiHostLiveCameraController::animaCamera);
  MultiHostLiveCameraController::CameraSwitch("Body");
  MultiHostLiveCameraController::SetAnimCamera();  // full-body mode: nothing
  EXPECT_FALSE(MultiHostLiveCameraController::animaCamera);
}

TEST_F(MultiHostShowTest, LivingTheGesturesZoomPanAndTurnTheAvatarAndLeavingResetsThem) {
  MakeShow();
  show->JoinLive();
  test::RunFrames(1);
  ASSERT_TRUE(controller->isLiving);
  // Pinch in by half at zoom 0.5: p 9 → 13.5.
  Touch(0, input::Input::kBegin, 100, 300);
  Touch(1, input::Input::kBegin, 300, 300);
  test::RunFrames(1);
  Touch(0, input::Input::kMove, 150, 300);
  Touch(1, input::Input::kMove, 250, 300);
  test::RunFrames(1);
  EXPECT_NEAR(controller->zoomFactor, 11.5f / 14, 1e-4);
  EXPECT_TRUE(log.Contains("scale = 1.5"));
  Touch(0, input::Input::kEnd, 150, 300);
  Touch(1, input::Input::kEnd, 250, 300);
  test::RunFrames(2);
  EXPECT_EQ(FakeHost_CallCount("OnCameraZoom"), 1);
  EXPECT_GE(Sends(), 1);
  // The orbit rule at that zoom.
  const glm::vec3 target(0, 1, 0);
  EXPECT_NEAR(glm::distance(controller->gameObject()->transform().position(),
                            target - controller->forward * controller->zoomFactor * 8.0f),
              0, 1e-4);

  // A one-finger drag of 50 to the right turns the local host's avatar by -5°.
  const float yaw = hostAvatar->transform().eulerAngles().y;
  Touch(0, input::Input::kBegin, 100, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kMove, 150, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kEnd, 150, 100);
  test::RunFrames(2);
  EXPECT_NEAR(hostAvatar->transform().eulerAngles().y, yaw - 5, 1e-3);
  EXPECT_EQ(FakeHost_CallCount("OnAvatarRotate"), 1);

  // A long two-finger pan stops at ±1.
  Touch(0, input::Input::kBegin, 100, 100);
  Touch(1, input::Input::kBegin, 120, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kMove, 400, 100);
  Touch(1, input::Input::kMove, 420, 100);
  test::RunFrames(1);
  Touch(0, input::Input::kEnd, 400, 100);
  Touch(1, input::Input::kEnd, 420, 100);
  test::RunFrames(2);
  EXPECT_FLOAT_EQ(std::abs(controller->horizontalFactor), 1);
  EXPECT_EQ(FakeHost_CallCount("OnCameraPan"), 1);

  // Leaving: zoom and pan back, the camera placed once, the recognisers gone.
  auto* pinch = controller->scaleGesture.get();
  ASSERT_TRUE(input::GestureService::IsRegistered(*pinch));
  show->DetachLive();
  EXPECT_FALSE(controller->isLiving);
  EXPECT_EQ(controller->zoomFactor, controller->defaultZoomFactor);
  EXPECT_EQ(controller->horizontalFactor, 0);
  EXPECT_EQ(controller->scaleGesture, nullptr);
  EXPECT_NEAR(glm::distance(controller->gameObject()->transform().position(), target - controller->forward * 4.0f), 0, 1e-4);
}

TEST_F(MultiHostShowTest, APinchOutFromNearTheTargetClampsTheZoom) {
  MakeShow();
  show->JoinLive();
  controller->zoomFactor = 0.1f;
  Touch(0, input::Input::kBegin, 200, 300);
  Touch(1, input::Input::kBegin, 300, 300);
  test::RunFrames(1);
  Touch(0, input::Input::kMove, 150, 300);
  Touch(1, input::Input::kMove, 350, 300);
  test::RunFrames(1);
  EXPECT_EQ(controller->zoomFactor, 0);
  // The range bounds the zoom.
  controller->ZoomFactorRangeMin = 0.3f;
  Touch(0, input::Input::kMove, 100, 300);
  Touch(1, input::Input::kMove, 400, 300);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(controller->zoomFactor, 0.3f);
}

TEST_F(MultiHostShowTest, AShowDestroyedWhileItsLiveSceneLoadsUnloadsItWhenTheLoadEnds) {
  NativeBridge::SetHostCustomizationData(0, FemaleData());
  auto catalog = json::parse(test::ReadText(site / "avatar" / "catalog.json"));
  std::string path;
  for (const auto& b : catalog["bundles"]) {
    if (b["name"] == "scenes") path = "/avatar/" + b["url"].get<std::string>();
  }
  server->HoldAfter(path, 10);
  GameObject* object = Instantiate(json{{"name", "MultiHost"}, {"components", json::array({{{"type", "Lumo.AvatarMultiHostLiveShow"}}})}});
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(1)); }));
  World::Destroy(object);
  test::RunFrames(1);
  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return log.Contains("release livescene"); }));
  EXPECT_TRUE(log.Contains("UnloadLiveScene"));
  Settle();
  EXPECT_EQ(GameObject::Find("LiveCamera"), nullptr);
}

}  // namespace
}  // namespace avatar_test
