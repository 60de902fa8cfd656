// The avatar component and its implementation: one wake whoever calls it first, what the wake
// sets up (and what a template without some references still gets), the start and the
// destruction, the host slot, and the text forms of the host's messages.
#include <gtest/gtest.h>

#include <functional>

#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/tests/AvatarTestSupport.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/anim/Clip.h"
#include "engine/core/Prefab.h"
#include "host/NativeBridge.h"

namespace {

using namespace engine;
using namespace Lumo;
using avatar_test::AvatarDocument;
using avatar_test::kHead;
using avatar_test::At;
using nlohmann::json;

// The avatar component is the second entry of the template's component list, and the index is
// fixed. A case that erases the first entry moves it to index 0, so this helper must not be used
// after such an erase.
json& Fields(json& avatar) { return avatar["components"][1]["fields"]; }

// Shared ground for the avatar tests. Make builds an avatar from the template document, Impl
// reaches the implementation behind its component, and the object stays in the fixture so that a
// test can activate, message or destroy it.
class LuAvatarTest : public avatar_test::AvatarEngineTest {
 protected:
  // Instantiates the avatar template (spoiled as asked) and gives its component.
  LuAvatar* Make(const std::function<void(json&)>& spoil = {}) {
    json doc = AvatarDocument();
    // The document is altered before it is instantiated, so the wake already sees the missing or
    // changed fields.
    if (spoil) spoil(doc);
    object = Instantiate(doc);
    return object->GetComponent<LuAvatar>();
  }
  // Call this only once the component has an implementation, since the pointer is dereferenced
  // unchecked. An implementation of another type makes the cast throw std::bad_cast.
  static LuAvatarImplementation& Impl(LuAvatar* avatar) {
    return dynamic_cast<LuAvatarImplementation&>(*avatar->implementation);
  }
  // The object made last. Make overwrites it without destroying the earlier one, so loops destroy
  // the object themselves before the next round.
  GameObject* object = nullptr;
};

TEST_F(LuAvatarTest, ACreatorsWakeAndTheEnginesLeaveOneImplementationWokenOnce) {
  // The event is shared by the whole process, so the tests compare against a count taken
  // beforehand and never against a fixed number.
  const size_t hooks = RenderPipeline::beginFrameRendering().HandlerCount();
  LuAvatar* avatar = Make([](json& doc) { doc["active"] = false; });
  ASSERT_EQ(avatar->implementation, nullptr);  // inactive: the engine has not woken it
  // This is the creator's wake, ahead of the engine's. Activating the object below brings the
  // engine's own, and the explicit call after it makes a third.
  avatar->Wake();
  ASSERT_TRUE(avatar->isInited);
  auto made = avatar->implementation;
  ASSERT_EQ(avatar->Colliders.size(), 3u);
  object->SetActive(true);
  avatar->Wake();
  // The same pointer shows that the later wakes did not replace the implementation, which would
  // have lost the state held in it.
  EXPECT_EQ(avatar->implementation, made);
  EXPECT_EQ(avatar->Colliders.size(), 3u);  // the wake's steps ran once
  EXPECT_EQ(RenderPipeline::beginFrameRendering().HandlerCount(), hooks + 1);
}

TEST_F(LuAvatarTest, TheWakeSetsUpTheFaceTheMachineThePosesTheSkeletonAndTheMaterials) {
  const size_t customizationListeners = NativeBridge::OnCustomizationDataUpdate().HandlerCount();
  const size_t hooks = RenderPipeline::beginFrameRendering().HandlerCount();
  LuAvatar* avatar = Make();
  ASSERT_TRUE(avatar->isInited);
  LuAvatarImplementation& impl = Impl(avatar);
  EXPECT_FALSE(log.Contains("AwakeException"));

  ASSERT_TRUE(impl.m_faceRenderTexture);
  // Whole descriptors are compared, so the size, format, depth and sRGB flag must all agree. The
  // mipmap and sample checks below also pin down two values this descriptor leaves at their
  // defaults.
  RenderTextureDescriptor face(2048, 2048, RenderTextureFormat::ARGB32, 0);
  face.sRGB = true;
  EXPECT_EQ(impl.m_faceRenderTexture->descriptor(), face);
  EXPECT_FALSE(impl.m_faceRenderTexture->descriptor().useMipMap);
  EXPECT_EQ(impl.m_faceRenderTexture->descriptor().msaaSamples, 1);
  EXPECT_EQ(impl.m_faceRT.texture(), impl.m_faceRenderTexture.get());

  // The override set is the machine's: a clip put in a slot is what the slot's state plays.
  auto* machine = object->GetComponent<AnimationMachine>();
  EXPECT_EQ(avatar->animator.get(), machine);
  ASSERT_TRUE(impl.animatorOverrideController);
  // Equal addresses mean the implementation works on the machine's own override set. With a copy,
  // clips set through the implementation would never reach the states.
  EXPECT_EQ(impl.animatorOverrideController.get(), &machine->overrides());
  // The length of 3 serves as a marker: when the Hot state reports 3 below, it is playing this
  // clip and not the template's own.
  impl.animatorOverrideController->Set("HotAnimation", Clip::FromDocument(json{{"name", "hot"}, {"length", 3}}));
  machine->SetTrigger("HotAnimStart");
  test::RunFrames(2);
  EXPECT_TRUE(machine->GetCurrentStateInfo(0).IsName("Hot"));
  EXPECT_FLOAT_EQ(machine->GetCurrentStateInfo(0).length, 3);

  GameObject* head = At(object, kHead);
  EXPECT_EQ(impl.headStartRotation, head->transform().localRotation());
  // The angles are kept in signed form: -10 stands for the same turn as 350, and -160 for the same
  // as 200. They come out of a quaternion, hence the tolerance.
  EXPECT_NEAR(impl.headStartRotationEular.x, -10, 1e-3);
  EXPECT_NEAR(impl.headStartRotationEular.y, 30, 1e-3);
  EXPECT_NEAR(impl.headStartRotationEular.z, -160, 1e-3);
  EXPECT_EQ(impl.headStartRotationClamp, glm::vec3(100, 70, 110));
  EXPECT_EQ(head->transform().localScale(), glm::vec3(1.25f));

  EXPECT_EQ(impl.eyeStartRotation, At(object, std::string(kHead) + "/LeftEye")->transform().localRotation());
  // The two eyes mirror each other in x alone, so swapped eyes would show up here as a wrong sign.
  EXPECT_EQ(impl.LeftEyeStartPosition, glm::vec3(0.03f, 0.05f, 0.08f));
  EXPECT_EQ(impl.RightEyeStartPosition, glm::vec3(-0.03f, 0.05f, 0.08f));
  // The eight shape numbers are compared as one list, which also fixes which number belongs to
  // which movement, from 58 for shrinking to 65 for backward.
  EXPECT_EQ((std::vector<int>{impl.eyeShrinkIndex, impl.eyeWideIndex, impl.eyeUpIndex, impl.eyeDownIndex,
                              impl.eyeInIndex, impl.eyeOutIndex, impl.eyeForawardIndex, impl.eyeBackwardIndex}),
            (std::vector<int>{58, 59, 60, 61, 62, 63, 64, 65}));

  // Every collider under the bone root, the inactive guard's too.
  std::vector<SpringBoneCollider*> colliders;
  for (const auto& c : avatar->Colliders) colliders.push_back(c.get());
  // The order counts too: a parent's collider comes before those of its children.
  EXPECT_EQ(colliders, (std::vector<SpringBoneCollider*>{
                           At(object, "Armature/Hips")->GetComponent<SpringBoneCollider>(),
                           At(object, "Armature/Hips/Spine/Neck")->GetComponent<SpringBoneCollider>(),
                           At(object, "Armature/Hips/Spine/Neck/NeckGuard")->GetComponent<SpringBoneCollider>()}));

  // Head and oval follow the avatar's skeleton, by name; the head rig's Jaw has no namesake.
  auto* headMesh = avatar->headRenderer.get();
  ASSERT_EQ(headMesh->bones.size(), 3u);
  EXPECT_EQ(headMesh->bones[0].get(), At(object, "Armature/Hips/Spine/Neck"));
  EXPECT_EQ(headMesh->bones[1].get(), head);
  // A bone without a namesake leaves an empty entry and is not dropped. The list keeps its three
  // places, so the other bones keep the index by which the mesh refers to them.
  EXPECT_FALSE(headMesh->bones[2]);
  EXPECT_EQ(avatar->ovalRenderer->bones[0].get(), head);
  EXPECT_TRUE(headMesh->updateWhenOffscreen);
  EXPECT_TRUE(avatar->ovalRenderer->updateWhenOffscreen);
  EXPECT_FALSE(avatar->bodyRenderer->updateWhenOffscreen);

  // Three places, all still empty: the wake sizes the list but puts no material in it.
  EXPECT_EQ(impl.bodyMaterials, std::vector<std::shared_ptr<Material>>(3));
  ASSERT_TRUE(impl.bodyMaterial);
  // A different pointer with equal contents means the avatar has its own copy, so changing it
  // leaves the material named by the template alone.
  EXPECT_NE(impl.bodyMaterial, avatar->BodyMaterial);
  EXPECT_EQ(*impl.bodyMaterial, *avatar->BodyMaterial);
  ASSERT_TRUE(impl.invisibleMaterial);
  EXPECT_NE(impl.invisibleMaterial, avatar->InvisibleMaterial);
  EXPECT_EQ(*impl.invisibleMaterial, *avatar->InvisibleMaterial);

  ASSERT_EQ(impl.m_faceMakeupMaterialProperties.size(), 7u);
  const PropertySet& lip = impl.m_faceMakeupMaterialProperties.at(FaceMakeup::FaceMakeupType::Liploss);
  // The expected fractions are whole multiples of 1/2048, for example 0.25 = 512/2048 and
  // 0.341796875 = 700/2048. A float holds them exactly, so plain equality is enough.
  EXPECT_EQ(lip.GetVector("scale"), glm::vec4(0.25f, 0.25f, 0, 0));
  EXPECT_EQ(lip.GetVector("offset"), glm::vec4(0.375f, 0.341796875f, 0, 0));
  const PropertySet& lash = impl.m_faceMakeupMaterialProperties.at(FaceMakeup::FaceMakeupType::Eyelash);
  EXPECT_EQ(lash.GetVector("scale"), glm::vec4(0.537109375f, 0.29296875f, 0, 0));
  EXPECT_EQ(impl.baseMapMaterialProperty.GetVector("scale"), glm::vec4(1, 1, 0, 0));

  EXPECT_EQ(RenderPipeline::beginFrameRendering().HandlerCount(), hooks + 1);
  EXPECT_EQ(NativeBridge::OnCustomizationDataUpdate().HandlerCount(), customizationListeners + 1);
  EXPECT_EQ(impl.CurrentBodyMask, BodyMask::All);
  EXPECT_TRUE(impl.facemakeupDirtyFlag);
}

// The flags of each case tell how far the wake got, since a failing step also keeps the later ones
// from running. Without a machine not even the face texture exists. Without a body material the
// texture is there but the head's start is not. With one eye missing, both are there and the wake
// stops after them.
TEST_F(LuAvatarTest, TemplatesWithoutSomeReferencesWakeAsFarAsTheirStepsAllow) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    bool complete;       // every step ran
    bool faceTexture;    // step 2 ran
    bool headStart;      // step 8 ran
  };
  const std::vector<Case> cases = {
      {"no eyes", [](json& d) { Fields(d).erase("leftEye"); Fields(d).erase("rightEye"); }, true, true, true},
      {"no oval and no face compositing",
       [](json& d) { Fields(d).erase("ovalRenderer"); Fields(d).erase("FaceMakeupMaterial"); }, true, true, true},
      {"no animation machine", [](json& d) { d["components"].erase(0); }, false, false, false},
      {"no body material", [](json& d) { Fields(d).erase("BodyMaterial"); }, false, true, false},
      {"a head bone that names nothing", [](json& d) { Fields(d)["BoneHead"] = {{"node", "Armature/Nope"}}; }, false,
       true, false},
      {"a left eye without a right one", [](json& d) { Fields(d).erase("rightEye"); }, false, true, true},
  };
  const size_t hooks = RenderPipeline::beginFrameRendering().HandlerCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, or the exception logged by an earlier case would count for
    // this one.
    log.lines.clear();
    LuAvatar* avatar = Make(c.spoil);
    ASSERT_NE(avatar, nullptr);
    // A failing step does not escape the wake. It is logged as AwakeException and the component
    // still counts as initialised.
    EXPECT_TRUE(avatar->isInited);  // the wake returned normally
    LuAvatarImplementation& impl = Impl(avatar);
    EXPECT_EQ(log.Contains("LuAvatarImplementation.AwakeException"), !c.complete);
    EXPECT_EQ(impl.m_faceRenderTexture != nullptr, c.faceTexture);
    EXPECT_EQ(impl.headStartRotationClamp == glm::vec3(100, 70, 110), c.headStart);
    // The colliders are gathered after the last point at which one of these cases fails, so an
    // incomplete wake leaves none. The renderer flag below works the same way.
    EXPECT_EQ(avatar->Colliders.size(), c.complete ? 3u : 0u);
    EXPECT_EQ(avatar->headRenderer->updateWhenOffscreen, c.complete);
    if (std::string(c.what) == "no eyes") {
      // All four parts are zero, which is not the identity rotation (that has w = 1). So the start
      // rotation was left unset and not read from some other node.
      EXPECT_EQ(impl.eyeStartRotation, glm::quat(0, 0, 0, 0));
      EXPECT_EQ(impl.LeftEyeStartPosition, glm::vec3(0));
      EXPECT_EQ(impl.RightEyeStartPosition, glm::vec3(0));
      EXPECT_EQ(impl.eyeBackwardIndex, 65);
    }
    if (std::string(c.what) == "no oval and no face compositing") {
      // Without these references the wake still completes, but it adds no handler to the frame
      // event.
      EXPECT_EQ(RenderPipeline::beginFrameRendering().HandlerCount(), hooks);
    }
    // Destroying at once takes the handlers away before the next round, which keeps the count
    // taken ahead of the loop valid.
    World::DestroyImmediate(object);
  }
}

TEST_F(LuAvatarTest, TheHostSlotIsTheCoHostsNumberAndZeroForEveryOtherSource) {
  GameObject* go = GameObject::Create("Shell");
  // The object is switched off before the component is added, so the engine does not wake it and
  // the test can attach an implementation of its own.
  go->SetActive(false);
  auto* shell = go->AddComponent<LuAvatar>();
  LuAvatarImplementation impl(shell);
  const std::pair<CustomizationSource, int> expected[] = {
      {CustomizationSource::LocalUser, 0}, {CustomizationSource::Host, 0},  {CustomizationSource::Others, 0},
      {CustomizationSource::Host1, 1},     {CustomizationSource::Host2, 2}, {CustomizationSource::Host3, 3}};
  for (auto [source, slot] : expected) {
    // The source changes while the implementation stays the same, so the slot has to be worked out
    // at each call and not remembered from the first.
    shell->customizationSource = source;
    EXPECT_EQ(impl.GetHostIndex(), slot) << static_cast<int>(source);
  }
}

// Holds the start until the test lets the customisation finish.
class HeldStart : public LuAvatarImplementation {
 public:
  using LuAvatarImplementation::LuAvatarImplementation;
  int applied = 0;
  // The task handed out below stays unfinished until the test sets its result, which holds the
  // start at that very point.
  TaskCompletionSource<> customization;
  Task<> ApplyCustomizationData() override {
    ++applied;
    return customization.GetTask();
  }
};

TEST_F(LuAvatarTest, TheStartShowsTheDataTellsTheHostAndThenWaitsForTheConfiguration) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "data shown" : "no data shown");
    FakeHost_Reset();
    LuAvatar* avatar = Make([](json& doc) { doc["active"] = false; });
    auto held = std::make_shared<HeldStart>(avatar);
    if (shown) held->currentAvatarCustomizationData = std::make_shared<Norbrix::AvatarCustomizationData>();
    // With an implementation in place and isInited set, activation goes on to the start with the
    // held object and does not make a new one.
    avatar->implementation = held;
    avatar->isInited = true;
    object->SetActive(true);
    test::RunFrames(2);
    // Data that is already shown is not applied a second time, so the start skips this call.
    EXPECT_EQ(held->applied, shown ? 0 : 1);
    if (!shown) {
      // The host must not hear of the avatar while its customisation is still running. Once the
      // result is set, the message is expected without another frame.
      EXPECT_TRUE(fakehost::ArgumentsOf("OnAvatarLoaded").empty());
      held->customization.TrySetResult();
    }
    EXPECT_EQ(fakehost::ArgumentsOf("OnAvatarLoaded"), std::vector<std::string>{"1|2"});
    // No catalog has the configuration: the start ends without one.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("'DefaultAvatarConfig' did not load"); }));
    EXPECT_EQ(held->defaultAvatarConfig, nullptr);
    World::DestroyImmediate(object);
    // Otherwise the second round would find the first round's load message and stop waiting too
    // early.
    log.lines.clear();
  }
}

TEST_F(LuAvatarTest, DestructionUnhooksTheAvatarAndTakesItsItemsAlong) {
  const size_t customizationListeners = NativeBridge::OnCustomizationDataUpdate().HandlerCount();
  const size_t hooks = RenderPipeline::beginFrameRendering().HandlerCount();
  LuAvatar* avatar = Make();
  // This shared pointer keeps the implementation alive after its component is gone, so the fields
  // can still be examined below.
  auto impl = std::dynamic_pointer_cast<LuAvatarImplementation>(avatar->implementation);
  GameObject* worn = GameObject::Create("Hat");  // anywhere: the avatar destroys what it wears
  // The hat is not a child of the avatar, so destroying the avatar's object would not take it
  // along. It disappears only if the avatar destroys what it wears. The null members also check
  // that an incomplete entry does not upset the cleanup.
  impl->m_currentWearings.Set(WearableItemType::Hat, {"hat_01", nullptr, worn->AddComponent<StaticItem>(), {}});
  impl->m_currentMakeup.Set(FaceMakeup::FaceMakeupType::Cheek, {"cheek_01", nullptr, {}});
  World::Destroy(object);
  // Destroy takes effect with the frame, so one has to run before the results are checked.
  test::RunFrames(1);
  EXPECT_EQ(RenderPipeline::beginFrameRendering().HandlerCount(), hooks);
  EXPECT_EQ(NativeBridge::OnCustomizationDataUpdate().HandlerCount(), customizationListeners);
  EXPECT_EQ(impl->m_faceRenderTexture, nullptr);
  EXPECT_EQ(impl->m_faceRT, RenderTargetIdentifier());
  EXPECT_FALSE(impl->host);
  EXPECT_EQ(GameObject::Find("Hat"), nullptr);
}

// Records what the component forwards.
class Recorder : public LuAvatarImplementation {
 public:
  using LuAvatarImplementation::LuAvatarImplementation;
  std::vector<std::pair<std::string, glm::vec4>> colors;
  std::vector<float> heights;
  std::vector<std::string> items;
  // The overrides only note their arguments, so what the tests see is exactly what the component
  // passed on after parsing.
  void SetSkinColor(const glm::vec4& c) override { colors.emplace_back("skin", c); }
  void SetEyeColor(const glm::vec4& c) override { colors.emplace_back("eye", c); }
  void SetHairColor(const glm::vec4& c) override { colors.emplace_back("hair", c); }
  void SetHeight(float value) override { heights.push_back(value); }
  void UseAvatarItem(const std::string& json) override { items.push_back(json); }
};

class TextFormTest : public LuAvatarTest {
 protected:
  void SetUp() override {
    LuAvatarTest::SetUp();
    // The avatar first wakes with its regular implementation. The recorder replaces it afterwards,
    // so nothing from the wake ends up in the lists.
    avatar = Make();
    recorder = std::make_shared<Recorder>(avatar);
    avatar->implementation = recorder;
  }
  LuAvatar* avatar = nullptr;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(TextFormTest, ColourTextsAreHexadecimalArgbOfOneToEightDigits) {
  // The digits are read as one number with alpha in the top byte, then red, green and blue. Six
  // digits therefore leave alpha at 0, not opaque, and a single F is 0x0000000F, a blue of 15/255
  // with everything else 0.
  const std::pair<const char*, glm::vec4> accepted[] = {
      {"FF336699", {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1}},
      {"336699", {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 0}},
      {"0xff336699", {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1}},
      {"0X80000000", {0, 0, 0, 128 / 255.0f}},
      {"F", {0, 0, 15 / 255.0f, 0}},
      {"00000000", {0, 0, 0, 0}},
  };
  for (auto [text, color] : accepted) {
    recorder->colors.clear();
    avatar->SetSkinColor(std::string(text));
    ASSERT_EQ(recorder->colors.size(), 1u) << text;
    EXPECT_EQ(recorder->colors[0].first, "skin");
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(recorder->colors[0].second[i], color[i]) << text << " " << i;
  }
  recorder->colors.clear();
  log.lines.clear();
  // These texts cover the edges of the form: no digits with or without the prefix, nine digits,
  // letters past F, spaces, signs before and after the prefix, a decimal point and a doubled
  // prefix.
  for (const char* text : {"", "0x", "FF3366990", "GG", "12 34", " 1", "-1", "+1", "0x-1", "1.5", "0xx1"}) {
    EXPECT_THROW(avatar->SetSkinColor(std::string(text)), std::invalid_argument) << text;
    EXPECT_THROW(avatar->SetEyeColor(std::string(text)), std::invalid_argument) << text;
    EXPECT_THROW(avatar->SetHairColor(std::string(text)), std::invalid_argument) << text;
  }
  EXPECT_TRUE(recorder->colors.empty());
  EXPECT_FALSE(log.Contains("SetSkinColor "));  // a refused text gets no further than its parse
}

TEST_F(TextFormTest, ThirtyTwoBitColoursAreLoggedInDecimalAndHostMessagesReachTheTextForms) {
  avatar->SetEyeColor(0xFF336699u);
  avatar->SetHairColor(255u);
  // 0xFF336699 written in decimal is 4281558681.
  EXPECT_TRUE(log.Contains("SetEyeColor 4281558681"));
  EXPECT_TRUE(log.Contains("SetHairColor 255"));
  // SendMessage finds the method by its name and passes a string, so this must arrive at the text
  // form and not at the one taking a number.
  object->SendMessage("SetSkinColor", std::string("FF336699"));
  object->SendMessage("SetHairColor", std::string("0x01020304"));
  EXPECT_TRUE(log.Contains("SetSkinColor 4281558681"));
  ASSERT_EQ(recorder->colors.size(), 4u);
  EXPECT_EQ(recorder->colors[0].first, "eye");
  // 255 is 0x000000FF: full blue, with alpha 0.
  EXPECT_EQ(recorder->colors[1].second, glm::vec4(0, 0, 1, 0));
  EXPECT_EQ(recorder->colors[2].first, "skin");
  // 0x01020304 splits into alpha 1, red 2, green 3 and blue 4, and the vector lists alpha last.
  EXPECT_EQ(recorder->colors[3].second, glm::vec4(2 / 255.0f, 3 / 255.0f, 4 / 255.0f, 1 / 255.0f));

  object->SendMessage("UseAvatarItem", std::string(R"({"key":"hat_01"})"));
  EXPECT_TRUE(log.Contains(R"(UseAvatarItem {"key":"hat_01"})"));
  // The item text reaches the implementation unchanged; the component does not parse it.
  EXPECT_EQ(recorder->items, std::vector<std::string>{R"({"key":"hat_01"})"});
}

TEST_F(TextFormTest, AHeightTextIsStoredAndSetOnlyWhenItIsANumber) {
  object->SendMessage("SetHeight", std::string("1.5"));
  EXPECT_TRUE(log.Contains("SetHeight 1.5"));
  EXPECT_FLOAT_EQ(avatar->height, 1.5f);
  EXPECT_EQ(recorder->heights, std::vector<float>{1.5f});
  // Trailing characters, a comma as decimal sign and the words for not-a-number and infinity are
  // all refused. No exception comes out, unlike with the colours.
  for (const char* text : {"abc", "", "1.5x", "nan", "inf", "1,5"}) {
    avatar->SetHeight(std::string(text));
    EXPECT_TRUE(log.Contains(std::string("SetHeight ") + text));
  }
  // A refused text leaves the stored height as it was and forwards nothing, so the list still
  // holds only the first value.
  EXPECT_FLOAT_EQ(avatar->height, 1.5f);
  EXPECT_EQ(recorder->heights, std::vector<float>{1.5f});
  avatar->SetHeight(std::string("0.5"));
  EXPECT_FLOAT_EQ(avatar->height, 0.5f);
}

}  // namespace
