// The avatar initializer in a running module: the avatar catalog is the main catalog, the
// stand-in host holds the data and sends host-slot updates through its callback, and the
// initializer instantiates, names, dresses, replaces and places the avatars and reports to
// the host. Then the multi-host camera's class-wide presets.
#include <cmath>
#include <limits>

#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/scene/AvatarInitializer.h"
#include "avatar/tests/AvatarContentFixture.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEmitter.h"
#include "host/LuAvatarResources.h"

namespace {

using namespace avatar_test;

class AvatarInitializerTest : public AvatarContentTest {
 protected:
  void SetUp() override {
    AvatarContentTest::SetUp();
    MultiHostLiveCameraController::ResetClassState();
  }

  void LoadMainCatalog() {
    auto main = ContentSystem::LoadMainCatalogAsync(LuAvatarResources::ContentCatalogUrl());
    ASSERT_TRUE(RunUntil([&] { return main.IsDone(); }));
    ASSERT_EQ(main.Status(), AsyncOperationStatus::Succeeded);
    ContentSystem::Release(main);
  }

  // An initializer on an object of its own at height 0.5; it starts in the next frame.
  AvatarInitializer* Make(CustomizationSource source, const std::function<void(AvatarInitializer&)>& set = {}) {
    GameObject* go = GameObject::Create("Initializer" + std::to_string(++made));
    go->transform().SetPosition(glm::vec3(0, 0.5f, 0));
    auto* initializer = go->AddComponent<AvatarInitializer>();
    initializer->customizationSource = source;
    if (set) set(*initializer);
    return initializer;
  }

  // The host's data as the native bridge object holds it, fetched by the host's message.
  void FetchFromHost() {
    trevik_send_message("NativeBridge", "FetchCustomizationData", "");
    test::RunFrames(2);
    ASSERT_TRUE(NativeBridge::UserCustomizationData());
  }

  static std::vector<std::string> Outcomes() { return fakehost::ArgumentsOf("OnAvatarCustomizationDataUpdate"); }
  bool RunUntilOutcomes(size_t n) { return RunUntil([&] { return Outcomes().size() >= n; }); }

  static void FireHostUpdate(int slot, const Norbrix::AvatarCustomizationData* d) {
    std::string b = d ? Wire(*d) : std::string();
    FakeAvatar_FireHostCustomizationDataUpdate(reinterpret_cast<const unsigned char*>(b.data()),
                                               static_cast<int>(b.size()), slot);
  }
  // The avatar object under an initializer, or null.
  static GameObject* AvatarOf(AvatarInitializer* initializer) {
    if (!initializer->CurrentAvatar) return nullptr;
    return initializer->CurrentAvatar->gameObject();
  }

  static LuAvatarImplementation* Impl(AvatarInitializer* initializer) {
    return dynamic_cast<LuAvatarImplementation*>(initializer->CurrentAvatar->implementation.get());
  }

  int made = 0;
};

TEST_F(AvatarInitializerTest, EachSourceShowsItsDataUnderItsNameAndOnlyTheMainHostMovesTheCamera) {
  LoadMainCatalog();
  SetUser(Data(kFemale, 1.0f));
  SetOthers(Data(kMale, 1.0f));
  for (int slot = 0; slot < 4; ++slot) SetHost(slot, Data(slot % 2 ? kFemale : kMale, 0.9f));
  FetchFromHost();
  struct Case {
    CustomizationSource source;
    const char* name;
    Norbrix::Gender gender;
  } cases[] = {
      {CustomizationSource::LocalUser, "Avatar", kFemale}, {CustomizationSource::Host, "Avatar_Host0", kMale},
      {CustomizationSource::Others, "Avatar", kMale},      {CustomizationSource::Host1, "Avatar_Host1", kFemale},
      {CustomizationSource::Host2, "Avatar_Host2", kMale}, {CustomizationSource::Host3, "Avatar_Host3", kFemale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MultiHostLiveCameraController::ResetClassState();
    FakeHost_Reset();
    AvatarInitializer* initializer = Make(c.source);
    ASSERT_TRUE(RunUntilOutcomes(1));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"1"});
    GameObject* avatarObject = AvatarOf(initializer);
    ASSERT_NE(avatarObject, nullptr);
    EXPECT_EQ(avatarObject->name(), c.name);
    EXPECT_EQ(avatarObject->parent(), initializer->gameObject());
    LuAvatar* avatar = initializer->CurrentAvatar.get();
    EXPECT_EQ(avatar->Gender, c.gender);
    EXPECT_EQ(avatar->customizationSource, c.source);
    EXPECT_TRUE(avatar->Handle.IsValid());
    EXPECT_FALSE(avatar->IsLiving);
    if (auto* pick = avatarObject->GetComponent<BoxCollider>()) {
      EXPECT_FALSE(pick->enabled());  // not a live scene
    }
    if (c.source == CustomizationSource::Host) {
      // A male host: body height 1.7 at height 0.9.
      const float n = 1.7f * 0.9f / 1.53f;
      EXPECT_TRUE(MultiHostLiveCameraController::isUpper);
      EXPECT_NEAR(MultiHostLiveCameraController::PhotoUpper.y, 1.5f * n + 0.6f, 1e-5);
      EXPECT_NEAR(MultiHostLiveCameraController::PhotoBody.y, n + 1.15f, 1e-5);
      EXPECT_EQ(MultiHostLiveCameraController::CameraPosition, MultiHostLiveCameraController::PhotoUpper);
    } else {
      EXPECT_FALSE(MultiHostLiveCameraController::isUpper);
      EXPECT_EQ(MultiHostLiveCameraController::PhotoUpper, glm::vec3(0.24f, 2.17f, 1.74f));
    }
    World::Destroy(initializer->gameObject());
    test::RunFrames(1);
  }
  // A source of no known kind takes no data: nothing is shown, nothing is reported.
  EXPECT_EQ(AvatarInitializer::AvatarObjectName(static_cast<CustomizationSource>(9)), "Avatar");
  FakeHost_Reset();
  AvatarInitializer* unknown = Make(static_cast<CustomizationSource>(9));
  test::RunFrames(10);
  EXPECT_TRUE(log.Contains("AvatarInitializer Debug InstantiateAvatar null"));
  EXPECT_EQ(unknown->CurrentAvatar, nullptr);
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(AvatarInitializerTest, HostUpdatesDuringARunWaitAndOnlyTheNewestForItsSlotIsApplied) {
  LoadMainCatalog();
  SetHost(0, Data(kFemale, 1.0f));
  AvatarInitializer* host = Make(CustomizationSource::Host);
  AvatarInitializer* user = Make(CustomizationSource::LocalUser);
  AvatarInitializer* other = Make(CustomizationSource::Others);
  // The first run holds at the download of the templates.
  server->HoldAfter(BundlePath(0xA7, "templates"), 10);
  ASSERT_TRUE(RunUntil([&] { return server->WaitUntilHeld(std::chrono::milliseconds(1)); }));
  ASSERT_TRUE(host->Loading());
  auto first = Data(kFemale, 1.1f), second = Data(kFemale, 1.15f), elsewhere = Data(kMale, 1.2f);
  FireHostUpdate(0, &first);
  FireHostUpdate(0, &second);
  FireHostUpdate(1, &elsewhere);
  test::RunFrames(2);
  ASSERT_EQ(host->cachedDatas.size(), 1u);
  EXPECT_FLOAT_EQ(host->cachedDatas[0]->height(), 1.15f);
  EXPECT_EQ(log.CountContaining("AvatarInitializer Debug cachedDatas[0] set to"), 1u);
  EXPECT_EQ(log.CountContaining("AvatarInitializer Debug index = 0"), 2u);
  EXPECT_FALSE(log.Contains("AvatarInitializer Debug index = 1"));
  // The user's and the other user's initializers take no host updates (the user has no data).
  EXPECT_TRUE(user->cachedDatas.empty());
  EXPECT_TRUE(other->cachedDatas.empty());
  server->Resume();

  // The first run ends with the first data; the next frame takes the newest, of the same
  // gender: the avatar is dressed again, not instantiated again.
  ASSERT_TRUE(RunUntilOutcomes(2));
  EXPECT_EQ(Outcomes(), (std::vector<std::string>{"1", "1"}));
  ASSERT_NE(AvatarOf(host), nullptr);
  EXPECT_FLOAT_EQ(host->CurrentAvatar->height, 1.15f);
  EXPECT_EQ(log.CountContaining("CurrentAvatar instantiation"), 1u);
  EXPECT_TRUE(host->cachedDatas.empty());
  EXPECT_EQ(AvatarOf(user), nullptr);
  EXPECT_EQ(AvatarOf(other), nullptr);

  // No data for the slot: the avatar goes, and the host hears nothing.
  FireHostUpdate(0, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !host->CurrentAvatar; }));
  test::RunFrames(3);
  EXPECT_EQ(GameObject::Find("Avatar_Host0"), nullptr);
  EXPECT_EQ(Outcomes().size(), 2u);
}

TEST_F(AvatarInitializerTest, SameGenderDressesAgainAndTheOtherReplacesTheAvatarOnceItIsDressed) {
  LoadMainCatalog();
  SetHost(0, Data(kFemale, 1.0f));
  GameObject* fxObject = GameObject::Create("LoadingFX");
  auto* fx = fxObject->AddComponent<ParticleEmitter>();
  fx->playOnAwake = false;
  AvatarInitializer* host = Make(CustomizationSource::Host, [&](AvatarInitializer& i) {
    i.AvatarLoadingFX = {fx, nullptr};
  });
  ASSERT_TRUE(RunUntilOutcomes(1));
  EXPECT_FALSE(fx->isEmitting());
  GameObject* female = AvatarOf(host);
  ASSERT_NE(female, nullptr);

  // The same gender: no template, and the camera's target is left where it is.
  MultiHostLiveCameraController::PhotoUpper = glm::vec3(9, 9, 9);
  auto taller = Data(kFemale, 1.2f);
  FireHostUpdate(0, &taller);
  ASSERT_TRUE(RunUntilOutcomes(2));
  EXPECT_EQ(AvatarOf(host), female);
  EXPECT_EQ(log.CountContaining("CurrentAvatar instantiation"), 1u);
  EXPECT_EQ(MultiHostLiveCameraController::PhotoUpper, glm::vec3(9, 9, 9));

  // The other gender: the effects play and the old avatar stays while the new one instantiates.
  Ref<GameObject> old = female;
  auto male = Data(kMale, 1.0f);
  FireHostUpdate(0, &male);
  ASSERT_TRUE(RunUntil([&] { return log.CountContaining("CurrentAvatar instantiation") == 2; }));
  EXPECT_TRUE(fx->isEmitting());
  EXPECT_TRUE(old);
  ASSERT_TRUE(RunUntilOutcomes(3));
  test::RunFrames(1);
  EXPECT_FALSE(old);
  EXPECT_FALSE(fx->isEmitting());
  ASSERT_NE(AvatarOf(host), nullptr);
  EXPECT_EQ(host->CurrentAvatar->Gender, kMale);
  EXPECT_EQ(AvatarOf(host)->name(), "Avatar_Host0");
  EXPECT_NEAR(MultiHostLiveCameraController::PhotoUpper.y, 1.5f * 1.7f / 1.53f + 0.6f, 1e-5);
}

TEST_F(AvatarInitializerTest, TheTopOfTheBodyIsAlignedToTheSetHeight) {
  LoadMainCatalog();
  SetUser(Data(kFemale, 1.1f));  // the female template's body height is 1.5
  FetchFromHost();
  AvatarInitializer* initializer = Make(CustomizationSource::LocalUser, [](AvatarInitializer& i) {
    i.AlignBodyTopHeight = 1.8f;
  });
  ASSERT_TRUE(RunUntilOutcomes(1));
  EXPECT_EQ(initializer->startPosition, glm::vec3(0, 0.5f, 0));
  EXPECT_NEAR(initializer->transform().position().y, 0.5f + 0.15f, 1e-5);
}

TEST_F(AvatarInitializerTest, AMissingConfigurationOrDownloadIsReportedAsAFailure) {
  struct Case {
    const char* name;
    const char* bundle;  // removed from the server
    const char* logged;
  } cases[] = {
      {"no configuration", "config", "defaultAvatarConfig == null.Abort."},
      {"the download fails", "templates", "assetLoading.Status != AsyncOperationStatus.Succeeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root / "site" / BundlePath(0xA7, c.bundle).substr(1);
    const std::string bytes = test::ReadText(file);
    fs::remove(file);
    LoadMainCatalog();
    FetchFromHost();
    FakeHost_Reset();
    AvatarInitializer* initializer = Make(CustomizationSource::LocalUser);
    ASSERT_TRUE(RunUntilOutcomes(1));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"0"});
    EXPECT_EQ(initializer->CurrentAvatar, nullptr);
    World::Destroy(initializer->gameObject());
    test::RunFrames(1);
    WriteText(file, bytes);
  }
}

// New host data that cannot be shown (bytes that do not parse, a gender the templates lack, a
// download that fails): the host hears false once, and the avatar shown stays as it was, not
// dressed again.
TEST_F(AvatarInitializerTest, HostDataThatCannotBeShownIsReportedFalseOnceAndTheShownAvatarStays) {
  LoadMainCatalog();
  SetHost(0, Data(kFemale, 1.1f));
  AvatarInitializer* host = Make(CustomizationSource::Host);
  ASSERT_TRUE(RunUntilOutcomes(1));
  ASSERT_EQ(Outcomes(), std::vector<std::string>{"1"});
  ASSERT_NE(AvatarOf(host), nullptr);
  struct Case {
    const char* what;
    std::function<void()> send;
  };
  const Case cases[] = {
      {"bytes that do not parse",
       [] { FakeAvatar_FireHostCustomizationDataUpdate(reinterpret_cast<const unsigned char*>("\xff\xff\xff"), 3, 0); }},
      {"a gender the templates lack",
       [] {
         auto other = Data(static_cast<Norbrix::Gender>(7), 1.3f);
         FireHostUpdate(0, &other);
       }},
      // The male defaults are in a bundle nothing has downloaded yet.
      {"a download that fails",
       [this] {
         server->CutAfter(BundlePath(0xA7, "items"), 10);
         auto male = Data(kMale, 1.05f);
         FireHostUpdate(0, &male);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost_Reset();
    GameObject* shown = AvatarOf(host);
    auto dressedWith = Impl(host)->currentAvatarCustomizationData;
    const int dressings = static_cast<int>(log.CountContaining("AvatarInitializer Debug InstantiateAvatar"));
    c.send();
    ASSERT_TRUE(RunUntilOutcomes(1));
    test::RunFrames(3);
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"0"});
    EXPECT_EQ(AvatarOf(host), shown);
    EXPECT_EQ(Impl(host)->currentAvatarCustomizationData, dressedWith);
    EXPECT_FLOAT_EQ(host->CurrentAvatar->height, 1.1f);
    if (std::string(c.what) == "bytes that do not parse") {
      EXPECT_EQ(static_cast<int>(log.CountContaining("AvatarInitializer Debug InstantiateAvatar")), dressings);
    }
  }
}

// A template of the other gender that makes no avatar (one that does not instantiate, one
// that is no avatar): the host hears false once, the avatar shown stays as it was, and no
// half-made object is left.
TEST_F(AvatarInitializerTest, ATemplateThatMakesNoAvatarIsReportedFalseOnceAndTheShownAvatarStays) {
  struct Case {
    const char* what;
    json male;  // the male template's document
    const char* logged;
  };
  const Case cases[] = {
      {"a template that does not instantiate", {{"name", "BrokenMale"}, {"children", json::array({1})}}, "AvatarNotSucceeded"},
      {"a template that is no avatar", {{"name", "NotAnAvatar"}}, "CurrentAvatar instantiation failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Publish(0xA7, "live_v7", c.male);
    LoadMainCatalog();
    SetHost(0, Data(kFemale, 1.1f));
    FakeHost_Reset();
    AvatarInitializer* host = Make(CustomizationSource::Host);
    ASSERT_TRUE(RunUntilOutcomes(1));
    ASSERT_EQ(Outcomes(), std::vector<std::string>{"1"});
    GameObject* shown = AvatarOf(host);
    ASSERT_NE(shown, nullptr);
    auto dressedWith = Impl(host)->currentAvatarCustomizationData;
    FakeHost_Reset();
    auto male = Data(kMale, 1.3f);
    FireHostUpdate(0, &male);
    ASSERT_TRUE(RunUntilOutcomes(1));
    test::RunFrames(3);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"0"});
    EXPECT_EQ(AvatarOf(host), shown);
    EXPECT_EQ(host->CurrentAvatar->Gender, kFemale);
    EXPECT_EQ(Impl(host)->currentAvatarCustomizationData, dressedWith);
    EXPECT_FLOAT_EQ(host->CurrentAvatar->height, 1.1f);
    EXPECT_EQ(World::FindObjectsOfType<LuAvatar>(), std::vector<LuAvatar*>{host->CurrentAvatar.get()});
    EXPECT_EQ(GameObject::Find(c.male["name"].get<std::string>()), nullptr);
    World::Destroy(host->gameObject());
    test::RunFrames(1);
  }
}

// Every float member of the host's customisation data at NaN, +inf and -inf: the number counts
// as missing and takes its default (a height of 1, a face value of 0), so the body, the face
// and the multi-host camera's presets take finite numbers only.
TEST_F(AvatarInitializerTest, ANumberInTheHostsDataThatIsNotFiniteTakesItsDefault) {
  LoadMainCatalog();
  const auto* d = Norbrix::AvatarCustomizationData::descriptor();
  size_t members = 0;
  for (int i = 0; i < d->field_count(); ++i) {
    const auto* f = d->field(i);
    if (f->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_FLOAT) continue;
    ++members;
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
      SCOPED_TRACE(f->name() + " = " + std::to_string(bad));
      MultiHostLiveCameraController::ResetClassState();
      auto data = Data(kFemale, 1.1f);
      for (int k = 0; k < 155; ++k) data.add_facecustomization(0.25f);
      const auto* r = data.GetReflection();
      if (f->is_repeated()) {
        r->SetRepeatedFloat(&data, f, 3, bad);
      } else {
        r->SetFloat(&data, f, bad);
      }
      SetHost(0, data);
      FakeHost_Reset();
      AvatarInitializer* host = Make(CustomizationSource::Host);
      ASSERT_TRUE(RunUntilOutcomes(1));
      EXPECT_EQ(Outcomes(), std::vector<std::string>{"1"});
      ASSERT_NE(AvatarOf(host), nullptr);
      LuAvatar& avatar = *host->CurrentAvatar;
      EXPECT_FLOAT_EQ(avatar.height, f->name() == "height" ? 1.0f : 1.1f);
      const auto& shown = *Impl(host)->currentAvatarCustomizationData;
      for (float value : shown.facecustomization()) EXPECT_TRUE(std::isfinite(value));
      if (f->name() == "faceCustomization") {
        EXPECT_EQ(shown.facecustomization(3), 0.0f);
      }
      if (auto* head = avatar.headRenderer.get()) {
        for (size_t k = 0; k < head->blendShapeCount(); ++k) EXPECT_TRUE(std::isfinite(head->GetBlendShapeWeight(k))) << k;
      }
      for (const glm::vec3& at : {MultiHostLiveCameraController::PhotoBody, MultiHostLiveCameraController::PhotoUpper,
                                  MultiHostLiveCameraController::CameraPosition}) {
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
      }
      World::Destroy(host->gameObject());
      test::RunFrames(2);
    }
  }
  EXPECT_GT(members, 0u);
}

TEST_F(AvatarInitializerTest, AnInitializerDestroyedWhileTheTemplateInstantiatesLeavesNothingAndTellsNothing) {
  LoadMainCatalog();
  FetchFromHost();
  GameObject* fxObject = GameObject::Create("LoadingFX");
  auto* fx = fxObject->AddComponent<ParticleEmitter>();
  fx->playOnAwake = false;
  AvatarInitializer* initializer = Make(CustomizationSource::LocalUser, [&](AvatarInitializer& i) {
    i.AvatarLoadingFX = {fx};
  });
  ASSERT_TRUE(RunUntil([&] { return log.Contains("CurrentAvatar instantiation"); }));
  ASSERT_FALSE(log.Contains("TaskCompleted"));
  World::Destroy(initializer->gameObject());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("isDestroyed"); }));
  test::RunFrames(3);
  EXPECT_EQ(GameObject::Find("Avatar"), nullptr);
  EXPECT_FALSE(fx->isEmitting());  // stopped, although the run was abandoned
  EXPECT_TRUE(Outcomes().empty());
}

// ---- the multi-host camera's class-wide part ---------------------------------------------------

TEST(MultiHostCameraTest, PresetsFollowTheHostsHeightAndTheSwitches) {
  test::ResetEngine();
  using C = MultiHostLiveCameraController;
  C::ResetClassState();
  EXPECT_EQ(C::PhotoBody, glm::vec3(0.24f, 2.15f, 3.0f));
  EXPECT_EQ(C::PhotoUpper, glm::vec3(0.24f, 2.17f, 1.74f));
  EXPECT_EQ(C::CameraPosition, glm::vec3(0.24f, 2.17f, 1.74f));
  EXPECT_TRUE(C::isUpper);
  EXPECT_FALSE(C::animaCamera);
  C::SetAnimCamera();  // no controller: nothing
  EXPECT_FALSE(C::animaCamera);
  EXPECT_EQ(C::CameraPosition, C::PhotoUpper);

  GameObject* cameraObject = GameObject::Create("Camera");
  GameObject* target = GameObject::Create("Target");
  auto* controller = cameraObject->AddComponent<C>();
  controller->Target = target;
  EXPECT_EQ(C::thisController.get(), controller);
  struct Case {
    float h;
    bool heels;
    float upperY, bodyY, targetY;
  } cases[] = {
      {1.53f, false, 2.1f, 2.15f, 2.0f},
      {1.53f, true, 2.14f, 2.19f, 2.04f},
      {1.377f, false, 1.95f, 2.05f, 1.9f},
      {1.377f, true, 1.99f, 2.09f, 1.94f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    C::SetCameraTarget(c.h, c.heels);
    EXPECT_NEAR(C::PhotoUpper.x, 0.24f, 1e-6);
    EXPECT_NEAR(C::PhotoUpper.y, c.upperY, 1e-5);
    EXPECT_NEAR(C::PhotoUpper.z, 1.15f, 1e-6);
    EXPECT_NEAR(C::PhotoBody.y, c.bodyY, 1e-5);
    EXPECT_EQ(C::PhotoBody.x, 0.24f);
    EXPECT_EQ(C::PhotoBody.z, 3.0f);
    EXPECT_NEAR(target->transform().position().x, 0.24f, 1e-6);
    EXPECT_NEAR(target->transform().position().y, c.targetY, 1e-5);
    EXPECT_NEAR(target->transform().position().z, 1.2f, 1e-6);
    EXPECT_EQ(C::CameraPosition, C::PhotoUpper);  // upper-body mode follows the preset
  }

  // The animation framing: full body, then back to the upper body after 5 seconds; it stays
  // marked until a switch, and every switch ends it.
  C::SetAnimCamera();
  EXPECT_TRUE(C::animaCamera);
  EXPECT_EQ(C::CameraPosition, C::PhotoBody);
  test::RunFrames(140);
  EXPECT_EQ(C::CameraPosition, C::PhotoBody);
  test::RunFrames(20);
  EXPECT_EQ(C::CameraPosition, C::PhotoUpper);
  EXPECT_TRUE(C::animaCamera);
  C::CameraSwitch("upper");  // no preset of that name
  EXPECT_TRUE(C::isUpper);
  EXPECT_EQ(C::CameraPosition, C::PhotoUpper);
  EXPECT_FALSE(C::animaCamera);
  C::CameraSwitch("Body");
  EXPECT_FALSE(C::isUpper);
  EXPECT_EQ(C::CameraPosition, C::PhotoBody);
  const glm::vec3 body = C::CameraPosition;
  C::SetCameraTarget(1.53f, false);  // not in upper-body mode: the position stays
  EXPECT_EQ(C::CameraPosition, body);
  C::SetAnimCamera();  // only in upper-body mode
  EXPECT_FALSE(C::animaCamera);
  C::CameraSwitch("Upper");
  EXPECT_TRUE(C::isUpper);
  EXPECT_EQ(C::CameraPosition, C::PhotoUpper);

  World::Destroy(cameraObject);
  test::RunFrames(1);
  EXPECT_EQ(C::thisController, nullptr);
  C::ResetClassState();
  World::DestroyAll();
}

}  // namespace
