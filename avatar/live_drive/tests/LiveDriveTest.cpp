// The avatar's live side with the real implementation: this frame's live data drives the
// expression shapes, the eyes, the head and the avatar's turn; the face shape and the height
// place the eyes and scale the body; item animations, conversation animations, taps, idle
// variations, and the conversions of the avatar messages' vectors.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "avatar/live_drive/IdleState.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/anim/Clip.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace avatar_test {
namespace {

using namespace engine;
using namespace Lumo;

// A rotation from Euler degrees as the platform composes them: Ry · Rx · Rz, built from the
// axis rotations one by one.
glm::quat FromMatrices(const glm::vec3& degrees) {
  const glm::mat4 ry = glm::rotate(glm::mat4(1), glm::radians(degrees.y), glm::vec3(0, 1, 0));
  const glm::mat4 rx = glm::rotate(glm::mat4(1), glm::radians(degrees.x), glm::vec3(1, 0, 0));
  const glm::mat4 rz = glm::rotate(glm::mat4(1), glm::radians(degrees.z), glm::vec3(0, 0, 1));
  // The product applied to a vector turns it about z first, then x, then y. The tests use it as a
  // reference that does not go through the platform's own Euler conversion.
  return glm::quat_cast(ry * rx * rz);
}

// The same rotation (q or -q).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
  // For unit quaternions the absolute dot product is the cosine of half the angle between the
  // rotations. The default tolerance of 1e-4 therefore accepts up to about 1.6 degrees. A NaN in
  // either one makes the comparison false, so it ends as a failure.
  if (std::abs(glm::dot(a, b)) > 1 - tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

Norbrix::Vector4f V4(const glm::quat& q) { return Utils::ToVector4f(q); }

class LiveDriveTest : public LiveAvatarTest {
 protected:
  // The base set-up runs first, then the animation assets these tests play are published: one
  // heart, one wave with speed 1.5, a turnaround and six conversations, the last seven copied from
  // the wave.
  void SetUp() override {
    LiveAvatarTest::SetUp();
    json heart = {{"kind", "AvatarAnimationConfig"}, {"name", "anim_heart_001"}, {"AnimClip", {{"name", "heart"}, {"length", 2}}}};
    json hot = {{"kind", "AvatarAnimationConfig"}, {"name", "anim_wave"}, {"AnimClip", {{"name", "wave"}, {"length", 3}}}, {"Speed", 1.5}};
    std::map<std::string, json> animations = {{"anim_heart_001", heart}, {"anim_wave", hot}};
    json turn = hot;
    turn["name"] = "anim_turnaround_01";
    // Without a speed of its own the turnaround shows the default. The item test expects 1 for it,
    // right after the wave has set 1.5.
    turn.erase("Speed");
    animations["anim_turnaround_01"] = turn;
    // The names run from anim_conver1 to anim_conver6, the whole range the conversation test can
    // draw.
    for (int n = 1; n <= 6; ++n) {
      json conver = hot;
      conver["name"] = "anim_conver" + std::to_string(n);
      animations["anim_conver" + std::to_string(n)] = conver;
    }
    Publish(animations);
  }
  // The live data of the local user and of the host slots, and the camera controller's class
  // state, do not belong to one avatar. They are cleared here so that the next test does not start
  // with them.
  void TearDown() override {
    FakeAvatar_SetLocalLiveInfo(nullptr, 0);
    for (int slot = 0; slot < NativeBridge::kHostSlots; ++slot) FakeAvatar_SetHostLiveInfo(slot, nullptr, 0);
    MultiHostLiveCameraController::ResetClassState();
    LiveAvatarTest::TearDown();
  }

  // Hands the message over as serialized bytes. A negative slot, the default, means the local
  // user's data; 0 and up name a host slot.
  static void SetLive(const Norbrix::AvatarLiveInfo& info, int hostSlot = -1) {
    std::string bytes = info.SerializeAsString();
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (hostSlot < 0) {
      FakeAvatar_SetLocalLiveInfo(data, static_cast<int>(bytes.size()));
    } else {
      FakeAvatar_SetHostLiveInfo(hostSlot, data, static_cast<int>(bytes.size()));
    }
  }
  // The count is free so that a test can send fewer or more values than the 56 the head takes.
  static Norbrix::AvatarLiveInfo Expressions(int count, float value) {
    Norbrix::AvatarLiveInfo info;
    for (int k = 0; k < count; ++k) info.add_faceexpressions(value);
    return info;
  }
  Transform& Head() { return avatar->BoneHead->transform(); }
  Transform& LeftEye() { return avatar->leftEye->transform(); }
  // Counted from 0 like the expressions, while the head's shape for expression k is 1 + k.
  // Expected weights are multiplied by it, so the tests hold whatever factors the avatar carries.
  float Factor(int k) const { return avatar->ExpressionFactors[static_cast<size_t>(k)]; }
  // The server path of an asset's bundle.
  std::string BundlePath(const std::string& key) {
    // Looks the bundle up in the published catalog, where its name is the key with "b_" in front.
    // An unknown key fails the test and gives an empty path.
    auto catalog = json::parse(test::ReadText(site / "avatar" / "catalog.json"));
    for (const auto& b : catalog["bundles"]) {
      if (b["name"] == "b_" + key) return "/avatar/" + b["url"].get<std::string>();
    }
    ADD_FAILURE() << "no bundle of " << key;
    return {};
  }
  // Each entry joins the arguments with "|", as in "anim_missing|0|1". The first number is 1 when
  // the animation was played and 0 when it was not.
  static std::vector<std::string> Played() { return fakehost::ArgumentsOf("OnAnimationPlayed"); }
};

// A head weight is the value limited to 1, times 100, times the shape's factor: 0.5 gives 50 ×
// factor, and 1.5 gives 100 × factor. The steps build on each other, since weights left by one are
// checked in the next.
TEST_F(LiveDriveTest, ExpressionsDriveTheHeadShapesClampedAndTheOvalUnclamped) {
  MakeAvatar(CustomizationSource::LocalUser);
  engine::SkinnedModel* head = avatar->headRenderer.get();
  engine::SkinnedModel* oval = avatar->ovalRenderer.get();
  // 60 values: shapes 1..56 only.
  SetLive(Expressions(60, 0.5f));
  test::RunFrames(1);
  for (int k = 0; k < 56; ++k) EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(1 + k), 50 * Factor(k)) << k;
  EXPECT_EQ(head->GetBlendShapeWeight(57), 0);  // a face value, not an expression
  // 40 values: shapes 1..40, the rest keep their weights.
  SetLive(Expressions(40, 0.25f));
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(40), 25 * Factor(39));
  // The 50 is left over from the 60-value step, so these two steps have to stay in this order.
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(41), 50 * Factor(40));
  // 1.5: the head at 100 × factor, the oval (shapes 0..2 follow expressions 0..2) at 150 × factor.
  SetLive(Expressions(56, 1.5f));
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(2), 100 * Factor(1));
  for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(oval->GetBlendShapeWeight(j), 150 * Factor(j)) << j;
  // Not finite: the host's value counts as missing (0), the others drive their shapes.
  auto bad = Expressions(56, 0.5f);
  bad.set_faceexpressions(0, std::nanf(""));
  SetLive(bad);
  test::RunFrames(1);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(1), 0);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(2), 50 * Factor(1));
  // The oval's weights are not limited, so no clamp would stop a NaN on its way there.
  EXPECT_FALSE(std::isnan(oval->GetBlendShapeWeight(0)));

  // "IsLiving" follows the avatar's flag.
  avatar->IsLiving = true;
  test::RunFrames(1);
  EXPECT_TRUE(avatar->animator->GetBool("IsLiving"));
  avatar->IsLiving = false;
  test::RunFrames(1);
  EXPECT_FALSE(avatar->animator->GetBool("IsLiving"));

  // No live data: the expressions, eyes and head are at rest every frame.
  FakeAvatar_SetLocalLiveInfo(nullptr, 0);
  // The head is turned away first. Otherwise the check below could pass without the frame having
  // written anything.
  Head().SetLocalRotation(glm::quat(glm::vec3(0.3f, 0, 0)));
  test::RunFrames(1);
  for (int k = 0; k < 56; ++k) EXPECT_EQ(head->GetBlendShapeWeight(1 + k), 0) << k;
  // Compared exactly: without live data the start rotations are put back as they are, not
  // approached by a share per frame.
  EXPECT_EQ(Head().localRotation(), impl->headStartRotation);
  EXPECT_EQ(LeftEye().localRotation(), impl->eyeStartRotation);
}

// Both the local data and slot 2 are filled before the first avatar is made, so an avatar of
// another user would have something to pick up if it read either of them.
TEST_F(LiveDriveTest, AnOthersAvatarStaysAtRestAndHostAvatarsReadTheirSlot) {
  Norbrix::AvatarLiveInfo info = Expressions(56, 1);
  info.mutable_headpose()->set_w(1);
  SetLive(info);
  SetLive(info, 2);
  MakeAvatar(CustomizationSource::Others);
  test::RunFrames(3);
  EXPECT_EQ(impl->AvatarLiveInfo, nullptr);
  EXPECT_EQ(avatar->headRenderer->GetBlendShapeWeight(1), 0);
  World::Destroy(object);
  test::RunFrames(1);
  MakeAvatar(CustomizationSource::Host2);
  test::RunFrames(1);
  ASSERT_NE(impl->AvatarLiveInfo, nullptr);
  // An expression of 1 gives the full 100 × factor, which shows that the data of slot 2 reached
  // the avatar made as Host2.
  EXPECT_FLOAT_EQ(avatar->headRenderer->GetBlendShapeWeight(1), 100 * Factor(0));
}

TEST_F(LiveDriveTest, TheHeadFollowsThePoseWithinItsClampAndTheEyesAndTheAvatarTurn) {
  MakeAvatar(CustomizationSource::LocalUser);
  const glm::quat start = impl->headStartRotation;
  const glm::vec3 startEuler = impl->headStartRotationEular;  // (-10, 30, -160)
  // A turn of 150° about the vertical axis, sent as (x, y, z, w) = (yaw part in x): the host's
  // pose is read y, z, x, w.
  const glm::quat yaw = glm::angleAxis(glm::radians(150.0f), glm::vec3(0, 1, 0));
  Norbrix::AvatarLiveInfo info;
  // The yaw is about (0, 0.966, 0, 0.259) in x, y, z, w. The message therefore carries 0.966 in z
  // and 0.259 in w, and reading it in the order y, z, x, w gives the yaw back.
  info.mutable_headpose()->set_x(yaw.z);
  info.mutable_headpose()->set_y(yaw.x);
  info.mutable_headpose()->set_z(yaw.y);
  info.mutable_headpose()->set_w(yaw.w);
  SetLive(info);
  // Each frame 0.6 of the way from where the head is towards the clamped pose.
  const glm::quat target = FromMatrices(startEuler + glm::vec3(0, 70, 0));
  glm::quat expected = start;
  for (int frame = 0; frame < 3; ++frame) {
    test::RunFrames(1);
    // The target has y at 30 + 70 = 100, the edge of the clamp. Each step leaves 0.4 of the
    // remaining angle, so 0.4, 0.16 and 0.064 of it are left after the three frames.
    expected = glm::slerp(expected, target, 0.6f);
    EXPECT_TRUE(SameRotation(Head().localRotation(), expected)) << frame;
  }
  // After 23 frames in all the remaining share is 0.4 to the 23rd power, under one part in a
  // billion, so the head can be compared with the target itself.
  test::RunFrames(20);
  EXPECT_TRUE(SameRotation(Head().localRotation(), target));
  // This bound of 0.01 degrees is far tighter than what SameRotation accepts, and it pins the
  // clamped axis at 100.
  EXPECT_NEAR(Head().localEulerAngles().y, startEuler.y + 70, 1e-2);

  // Eyes: q · start · offset; the avatar's world rotation at once.
  avatar->EyeRotationOffset = glm::vec3(0, 0, 10);
  // The eye and avatar rotations go out through V4 in plain x, y, z, w order, unlike the head pose
  // with its shifted axes.
  const glm::quat eye = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  const glm::quat turn = glm::angleAxis(glm::radians(-40.0f), glm::vec3(0, 1, 0));
  *info.mutable_eyerotation() = V4(eye);
  *info.mutable_avatarrotation() = V4(turn);
  SetLive(info);
  test::RunFrames(1);
  // Read from the right: the offset turns first, then the start rotation, then the live rotation.
  const glm::quat eyes = eye * impl->eyeStartRotation * FromMatrices({0, 0, 10});
  EXPECT_TRUE(SameRotation(LeftEye().localRotation(), eyes));
  EXPECT_TRUE(SameRotation(avatar->rightEye->transform().localRotation(), eyes));
  EXPECT_TRUE(SameRotation(object->transform().rotation(), turn));
  // The offset of 10 degrees is still set here, yet the eyes are expected exactly at their start
  // rotation. The offset counts together with a live eye rotation, not on its own.
  info.clear_eyerotation();
  SetLive(info);
  test::RunFrames(1);
  EXPECT_EQ(LeftEye().localRotation(), impl->eyeStartRotation);

  // Bad rotations change nothing and never reach a transform. A zero turn of the avatar is
  // logged; one that is not finite reads as missing.
  const glm::quat headBefore = Head().localRotation();
  // The unary plus turns each lambda into a plain function pointer. The three lambdas would
  // otherwise have three different types and could not share one list.
  for (auto [spoil, logged] : {std::pair{+[](Norbrix::Vector4f* v) { v->set_x(std::nanf("")); }, 0u},
                               {+[](Norbrix::Vector4f* v) { v->Clear(); }, 1u},
                               {+[](Norbrix::Vector4f* v) { v->set_w(INFINITY); }, 0u}}) {
    // The damage is done to a copy, so each round starts from the good message. Asking for the
    // mutable eye rotation also creates it, since it was cleared above; a cleared vector is thus
    // present with four zeros, not absent.
    Norbrix::AvatarLiveInfo broken = info;
    spoil(broken.mutable_headpose());
    spoil(broken.mutable_eyerotation());
    spoil(broken.mutable_avatarrotation());
    SetLive(broken);
    // Emptied in each round so that the count below covers this one frame.
    log.lines.clear();
    test::RunFrames(1);
    // The head had already settled on its target, so any movement in this frame would come from
    // the broken data.
    EXPECT_TRUE(SameRotation(Head().localRotation(), headBefore));
    EXPECT_TRUE(SameRotation(object->transform().rotation(), turn));
    EXPECT_EQ(log.Count(LogType::Exception), logged);
    for (const glm::quat& q : {Head().localRotation(), LeftEye().localRotation(), object->transform().rotation()}) {
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    }
  }
}

// With this start and clamp the ranges are x -110..90, y -40..100 and z -270..-50. Angles above
// 180 are first taken 360 lower: 200 becomes -160 and ends at -40, and 181 becomes -179 and stays
// there on z. Negative angles are taken as they come, so -300 on z ends at -270 rather than being
// read as 60.
TEST_F(LiveDriveTest, TheHeadClampKeepsEachAxisAroundTheStartPose) {
  MakeAvatar(CustomizationSource::Others);
  // Start (-10, 30, -160), clamp ±(100, 70, 110).
  struct Case {
    glm::vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, -50}},
      {{350, 200, 10}, {-10, -40, -50}},
      {{95, 100.5f, -300}, {90, 100, -270}},
      {{-200, 181, 181}, {-110, -40, -179}},
  };
  for (const Case& c : cases) {
    const glm::vec3 got = impl->ClampHeadRotation(c.in);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(got[axis], c.out[axis], 1e-4) << c.in[axis];
  }
}

// The face shape is set directly as weights on the head, and the height, hands and face values on
// the avatar and its data. One frame with the dirty flag set then has to bring all of them to the
// bones, the oval and the collider.
TEST_F(LiveDriveTest, TheAdjustmentPlacesTheEyesAndScalesTheBodyFromTheFaceShape) {
  MakeAvatar(CustomizationSource::LocalUser);
  engine::SkinnedModel* head = avatar->headRenderer.get();
  std::vector<float> weights(212, 0);
  weights[static_cast<size_t>(impl->eyeUpIndex)] = 50;
  weights[static_cast<size_t>(impl->eyeDownIndex)] = 80;     // up wins
  weights[static_cast<size_t>(impl->eyeOutIndex)] = 200;     // not limited
  weights[static_cast<size_t>(impl->eyeBackwardIndex)] = 25;
  weights[static_cast<size_t>(impl->eyeShrinkIndex)] = 150;  // the factor is
  head->SetBlendShapeWeights(weights);
  auto* data = impl->currentAvatarCustomizationData.get();
  data->clear_facecustomization();
  // Each value is ten times its index, so the weight found on an oval shape tells which face value
  // it came from: 40 is value 4.
  for (int i = 0; i < 10; ++i) data->add_facecustomization(i * 10.0f);
  // Below the lowest height of 0.7, which is what the avatar must hold after the frame. The second
  // half tries 1.5 against the upper limit of 1.2.
  avatar->height = 0.5f;
  avatar->handScale = 1.3f;
  // The flag makes the next frame do the adjustment, and the frame takes it down again.
  impl->MarkCustomizeDirtyFlag();
  test::RunFrames(1);
  EXPECT_FALSE(impl->CustomizeDirtyFlag);

  // Expected shifts from the weights: up 50 gives 0.005, out 200 gives 0.06 because it is not
  // limited, and backward 25 gives 0.01 along -z. Outwards is -x for the left eye and +x for the
  // right, hence the minus h below.
  const glm::vec3 v(0, 0.005f, 0), h(-0.06f, 0, 0), d(0, 0, -0.01f);
  EXPECT_NEAR(glm::distance(LeftEye().localPosition(), impl->LeftEyeStartPosition + v + h + d), 0, 1e-6);
  EXPECT_NEAR(glm::distance(avatar->rightEye->transform().localPosition(), impl->RightEyeStartPosition + v - h + d), 0, 1e-6);
  // Shrink 150 counts as a factor of 1 and halves the eye. Unlimited, it would have given 0.25.
  EXPECT_EQ(LeftEye().localScale(), glm::vec3(0.5f));
  EXPECT_FLOAT_EQ(avatar->height, 0.7f);
  EXPECT_EQ(avatar->BoneRoot->transform().localScale(), glm::vec3(0.7f));
  // The root's scale of 0.7 also acts on the head below it. Dividing by it, 1.25 / 0.7 or about
  // 1.786, keeps the head from shrinking with the body.
  EXPECT_NEAR(Head().localScale().x, 1.25f / 0.7f, 1e-5);
  EXPECT_EQ(avatar->leftHandBone->transform().localScale(), glm::vec3(1.3f));
  EXPECT_EQ(avatar->rightHandBone->transform().localScale(), glm::vec3(1.3f));
  // The oval's shapes 13 and 14 carry face values 4 and 5.
  EXPECT_EQ(avatar->ovalRenderer->GetBlendShapeWeight(13), 40);
  EXPECT_EQ(avatar->ovalRenderer->GetBlendShapeWeight(14), 50);
  // The collider: height and centre from the height, width 0.75 of the template's, however often.
  auto* box = object->GetComponent<BoxCollider>();
  // Repeated calls must not build on each other. Taken from the current box instead of the
  // template's, a width of 0.6 would drop to 0.45 on the next call.
  for (int again = 0; again < 3; ++again) impl->AdjustAvatar();
  EXPECT_NEAR(box->size().x, 0.6f, 1e-6);
  // For the height of 0.7 this is 1.134, with the centre at 0.63. The depth and the other two
  // centre coordinates do not depend on the height.
  EXPECT_NEAR(box->size().y, 0.7f * 1.8f * 0.9f, 1e-6);
  EXPECT_NEAR(box->size().z, 0.4f, 1e-6);
  EXPECT_EQ(box->center(), glm::vec3(0.1f, 0.7f * 0.9f, 0.2f));

  // Widen instead of shrink, at a factor within 0..1; no data: the oval gets 0.
  weights[static_cast<size_t>(impl->eyeShrinkIndex)] = 0;
  weights[static_cast<size_t>(impl->eyeWideIndex)] = 50;
  head->SetBlendShapeWeights(weights);
  // With the data gone the oval's face shapes have to fall to 0, not keep the 40 and 50 from
  // before. AdjustAvatar is called directly here, so no frame or dirty flag is involved.
  impl->currentAvatarCustomizationData = nullptr;
  avatar->height = 1.5f;
  impl->AdjustAvatar();
  // A widen weight of 50 is a factor of 0.5 and adds a quarter to the eye's size.
  EXPECT_EQ(LeftEye().localScale(), glm::vec3(1.25f));
  EXPECT_FLOAT_EQ(avatar->height, 1.2f);
  EXPECT_EQ(avatar->ovalRenderer->GetBlendShapeWeight(13), 0);
}

TEST_F(LiveDriveTest, HighHeelsRaiseTheRootOnceOverWhateverTheFramePosed) {
  MakeAvatar(CustomizationSource::Others);
  Transform& root = avatar->BoneRoot->transform();
  const glm::vec3 rest = root.localPosition();
  impl->isWearingHighHeel = true;
  // Five frames without a new pose: a lift added on top of the previous frame's would have reached
  // 0.25 instead of 0.05.
  test::RunFrames(5);
  EXPECT_EQ(root.localPosition(), rest + glm::vec3(0, 0.05f, 0));
  // A pose written this frame is raised from where it was written.
  root.SetLocalPosition({0, 2, 0});
  test::RunFrames(1);
  EXPECT_EQ(root.localPosition(), glm::vec3(0, 2.05f, 0));
  test::RunFrames(3);
  EXPECT_EQ(root.localPosition(), glm::vec3(0, 2.05f, 0));
  impl->isWearingHighHeel = false;
  test::RunFrames(1);
  // Taking the heels off returns to the pose last written, height 2, and not to the rest position
  // from the start of the test.
  EXPECT_EQ(root.localPosition(), glm::vec3(0, 2, 0));
}

TEST_F(LiveDriveTest, ItemAnimationsPlayInTheirSlotAndReportToTheHost) {
  MakeAvatar(CustomizationSource::Host1);
  auto* machine = avatar->animator.get();
  (void)avatar->PlayAnimation("anim_heart_001");
  // The asset loads asynchronously, so the test waits for the report to the host before it looks
  // at the slot.
  ASSERT_TRUE(RunUntil([] { return !Played().empty(); }));
  EXPECT_EQ(Played(), std::vector<std::string>{"anim_heart_001|1|1"});
  ASSERT_TRUE(impl->animatorOverrideController->Get("Heart"));
  EXPECT_EQ(impl->animatorOverrideController->Get("Heart")->name(), "heart");
  // The state machine needs frames to move into the state after the report.
  test::RunFrames(2);
  EXPECT_TRUE(machine->GetCurrentStateInfo(0).IsName("Heart"));

  // Forgets the calls recorded so far. The wait below would otherwise end at once on the heart's
  // report.
  FakeHost_Reset();
  (void)avatar->PlayAnimation("anim_wave");
  ASSERT_TRUE(RunUntil([] { return !Played().empty(); }));
  EXPECT_EQ(Played(), std::vector<std::string>{"anim_wave|1|1"});
  EXPECT_EQ(impl->animatorOverrideController->Get("HotAnimation")->name(), "wave");
  EXPECT_FLOAT_EQ(machine->GetFloat("HotAnimationSpeed"), 1.5f);
  test::RunFrames(2);
  EXPECT_TRUE(machine->GetCurrentStateInfo(0).IsName("Hot"));

  // A turnaround also frames the multi-host camera (speed 1 when the config has none).
  GameObject* cameraObject = Instantiate(json{{"name", "LiveCamera"}});
  cameraObject->AddComponent<MultiHostLiveCameraController>();
  // Set before the animation is played, so the camera's change comes from the turnaround. TearDown
  // resets this class state.
  MultiHostLiveCameraController::isUpper = true;
  FakeHost_Reset();
  (void)avatar->PlayAnimation("anim_turnaround_01");
  ASSERT_TRUE(RunUntil([] { return !Played().empty(); }));
  EXPECT_TRUE(MultiHostLiveCameraController::animaCamera);
  // The wave left 1.5 in this parameter, so 1 has to be written even though the config names no
  // speed.
  EXPECT_FLOAT_EQ(machine->GetFloat("HotAnimationSpeed"), 1);

  // A failed load plays nothing.
  FakeHost_Reset();
  (void)avatar->PlayAnimation("anim_missing");
  // The host gets a report for a failed load too, with 0 in the place that says it was played.
  ASSERT_TRUE(RunUntil([] { return !Played().empty(); }));
  EXPECT_EQ(Played(), std::vector<std::string>{"anim_missing|0|1"});
}

TEST_F(LiveDriveTest, AnAnimationThatTakesMoreThanTenSecondsToLoadIsNotPlayed) {
  MakeAvatar(CustomizationSource::Host);
  server->HoldAfter(BundlePath("anim_wave"), 10);
  (void)avatar->PlayAnimation("anim_wave");
  // The request has to be on its way before time moves, so that the eleven seconds below fall into
  // the load.
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  Time::SetTimeScale(0);  // real time counts, not scaled time
  // Eleven frames of one second pass the limit of ten seconds, while scaled time stands still.
  test::RunFrames(11, 1.0);
  server->Resume();
  ASSERT_TRUE(RunUntil([] { return !Played().empty(); }));
  Time::SetTimeScale(1);
  EXPECT_EQ(Played(), std::vector<std::string>{"anim_wave|0|0"});
  // The clip that came too late is neither put into its slot nor is its bundle kept loaded.
  EXPECT_FALSE(impl->animatorOverrideController->Get("HotAnimation"));
  EXPECT_FALSE(BundleLoaded("anim_wave"));
}

TEST_F(LiveDriveTest, ConversationAnimationsAreDrawnUniformlyFromSix) {
  MakeAvatar(CustomizationSource::Host);
  // The shared source and the reference start from the same seed. The lists agree as long as each
  // PlayConver draws exactly one number from the shared source.
  Random::Shared().Seed(42);
  Random reference(42);
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) {
    // The upper end is excluded, so Range(1, 7) yields 1 to 6, the six published animations.
    expected.push_back("anim_conver" + std::to_string(reference.Range(1, 7)) + "|1|0");
    (void)avatar->PlayConver();
    // Each report is awaited before the next call, which fixes the order of the list.
    ASSERT_TRUE(RunUntil([&] { return Played().size() == expected.size(); }));
  }
  EXPECT_EQ(Played(), expected);
}

// A tap counts when it is held for less than 0.3 s with one finger. It is reported with the slot
// number, "3" for Host3, when the avatar belongs to a host; the last two cases are taken as taps
// but reach no host.
TEST_F(LiveDriveTest, AQuickOneFingerTapOnAHostsAvatarReachesTheHost) {
  struct Case {
    CustomizationSource source;
    double held;
    int touches;
    const char* reported;  // null: nothing
  } cases[] = {
      {CustomizationSource::Host, 0.1, 1, "0"},      {CustomizationSource::Host3, 0.2, 1, "3"},
      {CustomizationSource::Host1, 0.4, 1, nullptr}, {CustomizationSource::Host, 0.1, 2, nullptr},
      {CustomizationSource::LocalUser, 0.1, 1, nullptr}, {CustomizationSource::Others, 0.1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source));
    MakeAvatar(c.source);
    input::PointerEvent event;
    event.touchCount = c.touches;
    avatar->OnPress(event);
    // Steps of 0.1 s make up the time held, so 0.4 s becomes four frames. Rounding keeps a product
    // just under a whole number from losing a frame.
    test::RunFrames(static_cast<int>(std::lround(c.held * 10)), 0.1);
    avatar->OnTap(event);
    const auto clicked = fakehost::ArgumentsOf("OnAvatarClicked");
    EXPECT_EQ(clicked, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
    EXPECT_EQ(log.Contains("tap taken"), c.held < 0.3 && c.touches == 1);
    World::Destroy(object);
    test::RunFrames(1);
  }
}

// The idle clip lasts one second, so a number of loops equals a number of seconds. The transition
// to the variation starts as soon as RandomIdle is above 0.
TEST_F(LiveDriveTest, IdleVariationsStartAfterARandomNumberOfLoopsAndResetWhileLeaving) {
  MakeAvatar(CustomizationSource::Others, [](json& doc) {
    auto& layer = doc["components"][0]["fields"]["graph"]["layers"][0];
    layer["states"][0]["listeners"] = json::array(
        {{{"type", "Lumo.IdleState"}, {"fields", {{"RandomIdleCount", 3}, {"RandomIntervalMin", 2}, {"RandomIntervalMax", 3}}}}});
    layer["states"][0]["clip"] = {{"name", "idle"}, {"length", 1}, {"loop", true}};
    layer["states"].push_back({{"name", "Variation"}});
    layer["transitions"].push_back({{"from", "Idle"}, {"to", "Variation"}, {"duration", 0.5},
                                    {"conditions", json::array({{{"parameter", "RandomIdle"}, {"mode", "greater"}, {"value", 0}}})}});
  });
  // The seed comes after MakeAvatar, whose own entry into the idle state has already drawn from
  // the source. Switching the object off and on then makes the state draw again from the known
  // seed.
  Random::Shared().Seed(7);
  // Re-enter the idle state with the seeded source.
  object->SetActive(false);
  object->SetActive(true);
  Random reference(7);
  const float first = reference.Range(2.0f, 3.0f);
  auto* machine = avatar->animator.get();
  int frames = 0;
  // The bound of 200 frames is 10 s, well past the longest interval of 3 s, so a variation that
  // does not start ends the loop and fails the test.
  while (machine->GetInteger("RandomIdle") == 0 && frames < 200) {
    test::RunFrames(1, 0.05);
    ++frames;
  }
  ASSERT_LT(frames, 200);
  (void)reference.Range(2.0f, 3.0f);
  // The reference has to draw in the listener's order: the interval on entry, the next interval,
  // then the variation. With a count of 3 the variation is 1 to 3, as the 4 is excluded.
  EXPECT_EQ(machine->GetInteger("RandomIdle"), reference.Range(1, 4));
  // The tolerance is a little over two frames of 0.05 s.
  EXPECT_NEAR(frames * 0.05, first, 0.11);
  // While the layer leaves the idle state the variation is set back to 0.
  test::RunFrames(1, 0.05);
  EXPECT_TRUE(machine->IsInTransition(0));
  // A value left above 0 would meet the transition's condition again as soon as the layer is back
  // in the idle state.
  EXPECT_EQ(machine->GetInteger("RandomIdle"), 0);
}

// Colours go in as r, g, b, a and come out with alpha in the top byte, then red, green and blue.
// Channels are cut off, not rounded: 0.5 × 255 = 127.5 gives 7F and 0.999 × 255 = 254.7 gives FE.
TEST(AvatarUtilsTest, ColoursAndVectorsConvertAsTheMessagesCarryThem) {
  EXPECT_EQ(Utils::ColorToUint({0.5f, 1, 0, 1}), 0xFF7FFF00u);
  EXPECT_EQ(Utils::ColorToUint({0.999f, 0.004f, 0.5f, 0.5f}), 0x7FFE017Fu);
  EXPECT_EQ(Utils::ParseColor(0x80FF0000u), glm::vec4(1, 0, 0, 128 / 255.0f));
  Norbrix::Vector4f v;
  v.set_x(1);
  v.set_y(2);
  v.set_z(3);
  v.set_w(4);
  // The length stays as it came, here the square root of 30, so code that needs a unit rotation
  // has to divide by it.
  const glm::quat q = Utils::ToQuaternion(v);  // not normalised
  EXPECT_EQ(q.x, 1);
  EXPECT_EQ(q.y, 2);
  EXPECT_EQ(q.z, 3);
  EXPECT_EQ(q.w, 4);
  EXPECT_TRUE(Norbrix::Equal(Utils::ToVector4f(q), v));
  EXPECT_EQ(Utils::ToVector3(Utils::ToVector3f({1, -2, 3.5f})), glm::vec3(1, -2, 3.5f));
  // The platform's Euler angles against rotations built axis by axis.
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(-80, 170, 5), glm::vec3(45, -90, 120)}) {
    // With three non-zero angles in each case, a different order of the axes would show.
    EXPECT_TRUE(SameRotation(QuaternionFromEuler(e), FromMatrices(e)));
  }
}

}  // namespace
}  // namespace avatar_test
