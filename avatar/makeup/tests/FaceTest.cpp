// The avatar's face and body with the real implementation over real content: the makeup
// layers composited into the face texture as recorded draw passes, the colours, the body
// parts worn items hide, and face presets.
#include <algorithm>
#include <set>

#include "avatar/makeup/AvatarUseFaceMakeup.h"
#include "avatar/makeup/FacePresetConfig.h"
#include "avatar/tests/LiveAvatarFixture.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/render/RenderPipeline.h"

namespace avatar_test {
namespace {

using namespace engine;
using namespace Lumo;
using MakeupType = FaceMakeup::FaceMakeupType;
using Type = RenderCommand::Type;

class FaceTest : public LiveAvatarTest {
 protected:
  void SetUp() override {
    LiveAvatarTest::SetUp();
    Publish(PresetAssets());
  }

  // Presets carry face value n = n + 0.5 (the first 155), a blue eye, the skin 0xFF112233 and
  // a hair; "preset_bad" carries bytes that are no customisation; "lip_key" is the makeup
  // "lip_a" under another key.
  static std::map<std::string, json> PresetAssets() {
    Norbrix::AvatarCustomizationData p;
    p.set_gender(Norbrix::Gender::Female);
    p.set_height(1.0f);
    for (int n = 0; n < 156; ++n) p.add_facecustomization(n + 0.5f);
    p.set_eyecolor(0xFF0000FF);
    p.set_skincolor(0xFF112233);
    p.set_haircolor(0xFF445566);
    (*p.mutable_wearableitems())[0].set_key("hair_p");
    (*p.mutable_facemakup())[1].set_key("brow_b");
    std::map<std::string, json> docs;
    for (const char* type : {"Face", "Eye", "Nose", "Mouth", "Eyebrow", "All", "DNA"}) {
      docs[std::string("preset_") + type] = PresetDocument(std::string("preset_") + type, type, p);
    }
    json bad = PresetDocument("preset_bad", "Nose", p);
    bad["CustomizationData"] = "//////////8=";
    docs["preset_bad"] = bad;
    docs["lip_key"] = MakeupDocument("lip_a", "Liploss");  // a key that is not the asset's name
    docs["lash_b"] = MakeupDocument("lash_b", "Eyelash");
    // Second beards and a second top, for loads that are held the first time they are made.
    docs["beard_m2"] = MakeupDocument("beard_m2", "Beard");
    docs["beard_w2"] = WearableDocument("beard_w2", "Beard", 0);
    docs["top_chest2"] = WearableDocument("top_chest2", "UpperCloth", 8);
    return docs;
  }

  // The face buffer the last frame executed, or null.
  static const ExecutedCommandBuffer* FaceBuffer() {
    for (const auto& b : RenderPipeline::lastContext().executed()) {
      if (b.name == "FaceMakeup") return &b;
    }
    return nullptr;
  }
  bool Use(const std::string& key, int64_t expiry = -1) { return Await(impl->Use(key, true, expiry, false, false)); }
};

TEST_F(FaceTest, TheFaceIsCompositedFromTheBareFaceAndEachLayerInFirstAppliedOrder) {
  MakeAvatar(CustomizationSource::Others);
  ASSERT_TRUE(Use("brow_a"));
  ASSERT_TRUE(Use("lip_a"));
  ASSERT_TRUE(Use("cheek_a"));
  const std::string oldBrowBundle = "brow_a";
  ASSERT_TRUE(BundleLoaded(oldBrowBundle));
  ASSERT_TRUE(Use("brow_b"));  // replaces brow_a in its place
  EXPECT_FALSE(BundleLoaded(oldBrowBundle));
  impl->currentAvatarCustomizationData->set_skincolor(0);
  impl->SetFaceMakeupColor(R"({"type":"Lipgloss","color":"FF00FF00"})");
  ASSERT_TRUE(impl->facemakeupDirtyFlag);
  const int submitted = RenderPipeline::lastContext().submitCount();
  test::RunFrames(1);

  const ExecutedCommandBuffer* buffer = FaceBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_FALSE(impl->facemakeupDirtyFlag);
  EXPECT_EQ(RenderPipeline::lastContext().submitCount(), submitted + 1);
  const auto& c = buffer->commands;
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].type, Type::SetRenderTarget);
  EXPECT_EQ(c[0].destination.texture(), impl->m_faceRenderTexture.get());
  EXPECT_EQ(c[1].type, Type::ClearRenderTarget);
  EXPECT_TRUE(c[1].clearColor && c[1].clearDepth);
  EXPECT_EQ(c[1].color, glm::vec4(0.0f));
  // Bare face: the skin of the data's gender, as the data has none.
  const Material* material = avatar->FaceMakeupMaterial.get();
  EXPECT_EQ(c[2].material, material);
  EXPECT_EQ(c[2].pass, 0);
  EXPECT_EQ(c[2].properties.GetTexture("_MainTex").asset, avatar->faceDefaultTexture);
  ASSERT_TRUE(avatar->faceDefaultTexture);
  EXPECT_EQ(c[2].properties.GetColor("_BaseColor"), glm::vec4(1, 0.8f, 0.7f, 1));
  EXPECT_EQ(c[2].properties.GetFloat("_BaseColorMultiplier"), 1);
  EXPECT_EQ(c[2].properties.GetVector("scale"), glm::vec4(1, 1, 0, 0));
  EXPECT_EQ(c[2].properties.GetVector("offset"), glm::vec4(0, 0, 0, 0));
  // The eyebrow keeps the first place, now with brow_b; the lip takes the custom colour, the
  // cheek (no colour anywhere) white.
  struct Layer {
    std::string texture;
    glm::vec4 tint, scale, offset;
  };
  const Layer layers[] = {
      {"tex_brow_b", glm::vec4(1), {0.5859375f, 0.5859375f, 0, 0}, {0.20703125f, 0.4140625f, 0, 0}},
      {"tex_lip_a", glm::vec4(0, 1, 0, 1), {0.25f, 0.25f, 0, 0}, {0.375f, 0.341796875f, 0, 0}},
      {"tex_cheek_a", glm::vec4(1), {1, 1, 0, 0}, {0, 0, 0, 0}},
  };
  for (size_t i = 0; i < std::size(layers); ++i) {
    const RenderCommand& draw = c[3 + i];
    SCOPED_TRACE(layers[i].texture);
    EXPECT_EQ(draw.type, Type::DrawFullScreen);
    EXPECT_EQ(draw.material, material);
    ASSERT_TRUE(draw.properties.GetTexture("_MainTex").asset);
    EXPECT_EQ(draw.properties.GetTexture("_MainTex").asset->name, layers[i].texture);
    EXPECT_EQ(draw.properties.GetColor("_BaseColor"), layers[i].tint);
    EXPECT_EQ(draw.properties.GetVector("scale"), layers[i].scale);
    EXPECT_EQ(draw.properties.GetVector("offset"), layers[i].offset);
  }
  EXPECT_TRUE(avatar->headRenderer->MaterialAt(0).GetTexture("BaseColorMap") == impl->m_faceRenderTexture.get());

  // Up to date: nothing; the gender's default lip colour once the custom one is gone; with
  // FaceMakeupDebug every frame.
  test::RunFrames(1);
  EXPECT_EQ(FaceBuffer(), nullptr);
  impl->currentAvatarCustomizationData->mutable_customfacemakeupcolors()->clear();
  impl->facemakeupDirtyFlag = true;
  test::RunFrames(1);
  ASSERT_NE(FaceBuffer(), nullptr);
  EXPECT_EQ(FaceBuffer()->commands[4].properties.GetColor("_BaseColor"), glm::vec4(0.8f, 0.2f, 0.3f, 1));
  avatar->FaceMakeupDebug = true;
  test::RunFrames(1);
  EXPECT_NE(FaceBuffer(), nullptr);
  // An inactive avatar is not composited.
  object->SetActive(false);
  test::RunFrames(1);
  EXPECT_EQ(FaceBuffer(), nullptr);
}

TEST_F(FaceTest, AFailedCompositingUnregistersTheHook) {
  MakeAvatar(CustomizationSource::Others);
  const size_t hooks = RenderPipeline::beginFrameRendering().HandlerCount();
  avatar->headRenderer = Ref<engine::SkinnedModel>();
  impl->facemakeupDirtyFlag = true;
  test::RunFrames(2);
  EXPECT_EQ(RenderPipeline::beginFrameRendering().HandlerCount(), hooks - 1);
  EXPECT_TRUE(log.Contains("ComposeFaceTexture beginFrameRendering exception"));
  EXPECT_TRUE(impl->facemakeupDirtyFlag);
}

TEST_F(FaceTest, MakeupColoursTakeTheMessageNamesOrNumbersAndRefuseBadTextBeforeAnyChange) {
  MakeAvatar(CustomizationSource::LocalUser);
  NativeBridge::UserCustomizationData() = impl->currentAvatarCustomizationData;
  const auto& colors = impl->currentAvatarCustomizationData->customfacemakeupcolors();
  struct Case {
    const char* json;
    int type;  // -1: nothing changes
    uint32_t color;
    bool throws;
  } cases[] = {
      {R"({"type":"Lipgloss","color":"FF00FF00"})", 5, 0xFF00FF00, false},
      {R"({"type":"4","color":"80112233"})", 4, 0x80112233, false},
      {R"({"type":"Liploss","color":"FF000000"})", -1, 0, false},  // the asset's spelling is no message name
      {R"({"type":"eyebrow","color":"FF000000"})", -1, 0, false},
      {R"({"type":"9","color":"FF000000"})", -1, 0, false},
      {R"({"type":"Cheek","color":"green"})", -1, 0, true},
      {R"({"type":"Cheek","color":"1FF000000"})", -1, 0, true},
      {R"({"type":"Cheek")", -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto before = *impl->currentAvatarCustomizationData;
    impl->facemakeupDirtyFlag = false;
    if (c.throws) {
      EXPECT_ANY_THROW(impl->SetFaceMakeupColor(c.json));
    } else {
      impl->SetFaceMakeupColor(c.json);
    }
    EXPECT_EQ(impl->facemakeupDirtyFlag, c.type >= 0);
    if (c.type < 0) {
      EXPECT_TRUE(Norbrix::Equal(*impl->currentAvatarCustomizationData, before));
    } else {
      ASSERT_TRUE(colors.contains(c.type));
      EXPECT_EQ(colors.at(c.type), c.color);
    }
  }
}

TEST_F(FaceTest, ColoursGoIntoTheShownDataTheUsersDataAndTheMaterials) {
  MakeAvatar(CustomizationSource::LocalUser, [](json& doc) {
    // Eyes with a mesh each; the face is not composited, so the skin tints the head.
    doc["components"][1]["fields"].erase("FaceMakeupMaterial");
    json& head = doc["children"][4]["children"][0]["children"][0]["children"][0]["children"][0];
    for (auto& eye : head["children"]) eye["components"] = json::array({SkinnedModel({"Armature"}, 1)});
  });
  auto user = std::make_shared<Norbrix::AvatarCustomizationData>(*impl->currentAvatarCustomizationData);
  NativeBridge::UserCustomizationData() = user;
  impl->facemakeupDirtyFlag = false;
  impl->SetSkinColor(glm::vec4(0.5f, 1, 0, 1));
  EXPECT_EQ(impl->currentAvatarCustomizationData->skincolor(), 0xFF7FFF00u);
  EXPECT_EQ(user->skincolor(), 0xFF7FFF00u);
  EXPECT_TRUE(impl->facemakeupDirtyFlag);
  EXPECT_TRUE(log.Contains("SetSkinColor RGBA(0.500, 1.000, 0.000, 1.000)"));
  EXPECT_EQ(avatar->headRenderer->MaterialAt(0).GetColor("BaseColor"), glm::vec4(0.5f, 1, 0, 1));
  EXPECT_EQ(impl->bodyMaterial->GetColor("BaseColor"), Utils::ParseColor(0xFF7FFF00u));

  impl->SetEyeColor(0xFF0000FFu);
  EXPECT_EQ(user->eyecolor(), 0xFF0000FFu);
  EXPECT_EQ(impl->currentAvatarCustomizationData->eyecolor(), 0xFF0000FFu);
  for (auto* eye : {avatar->leftEye.get(), avatar->rightEye.get()}) {
    EXPECT_EQ(eye->GetComponent<engine::SkinnedModel>()->MaterialAt(0).GetColor("_Color"), glm::vec4(0, 0, 1, 1));
  }
  impl->SetHairColor(0x80FF0000u);
  EXPECT_EQ(user->haircolor(), 0x80FF0000u);
  EXPECT_EQ(impl->currentAvatarCustomizationData->haircolor(), 0x80FF0000u);

  // Skin and hair need shown data.
  impl->currentAvatarCustomizationData = nullptr;
  EXPECT_ANY_THROW(impl->SetSkinColor(glm::vec4(1)));
  EXPECT_ANY_THROW(impl->SetHairColor(glm::vec4(1)));
  EXPECT_EQ(user->skincolor(), 0xFF7FFF00u);
  EXPECT_EQ(user->haircolor(), 0x80FF0000u);
}

TEST_F(FaceTest, WornItemsHideTheBodyPartsTheyCoverAndStrippingShowsThemAgain) {
  MakeAvatar(CustomizationSource::Others);
  auto slots = [&] {
    std::vector<std::string> out;
    for (const auto& m : avatar->bodyRenderer->sharedMaterials()) out.push_back(m ? m->name : "-");
    return out;
  };
  ASSERT_TRUE(Use("top_chest"));
  ASSERT_TRUE(Use("bottom_belly"));
  EXPECT_EQ(static_cast<uint32_t>(impl->CurrentBodyMask), 0xFFFFFFFFu & ~8u & ~256u);
  std::vector<std::string> expected(25, "Skin");
  expected[3] = expected[8] = "Invisible";
  expected[11] = "-";  // the neck's -1 leaves its slot as the new material list has it: empty
  EXPECT_EQ(slots(), expected);
  EXPECT_TRUE(log.Contains("Avatar(Clone) UpdateBodyMask skinColor = " +
                           std::to_string(impl->currentAvatarCustomizationData->skincolor())));
  EXPECT_EQ(impl->bodyMaterial->GetColor("BaseColor"), Utils::ParseColor(impl->currentAvatarCustomizationData->skincolor()));
  impl->Strip("top_chest");
  Settle();
  EXPECT_EQ(static_cast<uint32_t>(impl->CurrentBodyMask), 0xFFFFFFFFu & ~256u);
  EXPECT_EQ(slots()[3], "Skin");
  EXPECT_EQ(slots()[8], "Invisible");
  impl->Strip("bottom_belly");
  Settle();
  EXPECT_EQ(impl->CurrentBodyMask, BodyMask::All);
  EXPECT_EQ(slots()[8], "Skin");

  // Fewer than 25 entries: logged, the slots set before stay.
  avatar->BodyMaskIndices.resize(4);
  impl->bodyMaterials[4] = nullptr;
  log.lines.clear();
  impl->UpdateBodyMask();
  EXPECT_EQ(log.Count(LogType::Exception), 1u);
  EXPECT_EQ(impl->bodyMaterials[3], impl->bodyMaterial);
  EXPECT_EQ(impl->bodyMaterials[4], nullptr);
  // No data shown.
  impl->currentAvatarCustomizationData = nullptr;
  impl->UpdateBodyMask();
  EXPECT_TRUE(log.Contains("[avatar] UpdateBodyMask null "));
}

TEST_F(FaceTest, MakeupsExpireStripTheBeardItemSetTheEyelashAndAreRecordedForTheLocalUser) {
  MakeAvatar(CustomizationSource::LocalUser);
  auto user = NativeBridge::UserCustomizationData() = std::make_shared<Norbrix::AvatarCustomizationData>(*FemaleData());
  // Expired: not applied, its load let go; an expiry of 0 never expires.
  EXPECT_TRUE(Use("lip_a", kNow - 1));
  EXPECT_TRUE(log.Contains("MakeupFace address=lip_a"));
  EXPECT_EQ(impl->m_currentMakeup.Find(MakeupType::Liploss), nullptr);
  EXPECT_FALSE(BundleLoaded("lip_a"));
  EXPECT_TRUE(Use("lip_a", 0));
  EXPECT_NE(impl->m_currentMakeup.Find(MakeupType::Liploss), nullptr);
  ASSERT_TRUE(user->facemakup().contains(5));
  EXPECT_EQ(user->facemakup().at(5).key(), "lip_a");
  EXPECT_EQ(user->facemakup().at(5).type(), Norbrix::FaceMakeupType::Lipgloss);
  EXPECT_EQ(user->facemakup().at(5).expiredtime(), 0);

  // The eyelash texture goes to the head's eyelash slot.
  ASSERT_TRUE(Use("lash_a"));
  ASSERT_TRUE(avatar->headRenderer->MaterialAt(1).GetTexture("BaseColorMap").asset);
  EXPECT_EQ(avatar->headRenderer->MaterialAt(1).GetTexture("BaseColorMap").asset->name, "tex_lash_a");

  // A beard makeup takes off the beard item.
  ASSERT_TRUE(Use("beard_w"));
  ASSERT_TRUE(impl->m_currentWearings.Contains(WearableItemType::Beard));
  ASSERT_TRUE(Use("beard_m"));
  EXPECT_FALSE(impl->m_currentWearings.Contains(WearableItemType::Beard));
  EXPECT_NE(impl->m_currentMakeup.Find(MakeupType::Beard), nullptr);

  // Stripping empties the layer (no default) and the user's entry.
  impl->StripFaceMakeup(MakeupType::Liploss);
  Settle();
  EXPECT_EQ(impl->m_currentMakeup.Find(MakeupType::Liploss), nullptr);
  EXPECT_FALSE(user->facemakup().contains(5));
  EXPECT_FALSE(BundleLoaded("lip_a"));

  // In preview an expired makeup is applied.
  avatar->PreviewMode = true;
  EXPECT_TRUE(Use("cheek_a", kNow - 1));
  EXPECT_NE(impl->m_currentMakeup.Find(MakeupType::Cheek), nullptr);
}

// Every routine of the local user's avatar that writes into the user's data after it waited
// writes only into the data it began with: its item loads while the user's data is replaced
// (the generator puts the user's own back, a preset replaces it), and the data that replaced
// it stays as it was, while the data it began with takes what it did. A beard wear strips the
// beard makeup, and a beard makeup the beard wear, from the data they began with too.
TEST_F(FaceTest, ARoutineThatWaitedWritesOnlyIntoTheUsersDataItBeganWith) {
  using W = WearableItemType;
  const auto wearable = [](const Norbrix::AvatarCustomizationData& d, W type) {
    const auto* w = Norbrix::Find(d.wearableitems(), static_cast<int32_t>(type));
    return w ? w->key() : std::string();
  };
  const auto makeup = [](const Norbrix::AvatarCustomizationData& d, MakeupType type) {
    const auto* m = Norbrix::Find(d.facemakup(), static_cast<int32_t>(type));
    return m ? m->key() : std::string();
  };
  struct Case {
    const char* what;
    std::vector<std::string> before;  // used before the routine begins
    std::string held;                 // the item whose load is held while the data is replaced
    std::function<Task<>(LuAvatarImplementation&)> routine;
    std::function<void(const Norbrix::AvatarCustomizationData&)> began;  // checks on the data it began with
  };
  const auto use = [](std::string key) {
    return [key](LuAvatarImplementation& impl) -> Task<> { co_await impl.Use(key, true, -1, false, false); };
  };
  const Case cases[] = {
      {"a wear", {}, "top_chest", use("top_chest"),
       [&](const auto& d) { EXPECT_EQ(wearable(d, W::UpperCloth), "top_chest"); }},
      {"a makeup", {}, "lip_a", use("lip_a"), [&](const auto& d) { EXPECT_EQ(makeup(d, MakeupType::Liploss), "lip_a"); }},
      {"a beard wear's strip of the beard makeup", {"beard_m"}, "beard_w", use("beard_w"),
       [&](const auto& d) {
         EXPECT_EQ(wearable(d, W::Beard), "beard_w");
         EXPECT_EQ(makeup(d, MakeupType::Beard), "");
       }},
      {"a beard makeup's strip of the beard wear", {"beard_w2"}, "beard_m2", use("beard_m2"),
       [&](const auto& d) {
         EXPECT_EQ(makeup(d, MakeupType::Beard), "beard_m2");
         EXPECT_EQ(wearable(d, W::Beard), "");
       }},
      {"a show's items and colours", {}, "top_chest2",
       [](LuAvatarImplementation& impl) -> Task<> {
         auto shown = NativeBridge::UserCustomizationData();
         (*shown->mutable_wearableitems())[1].set_key("top_chest2");
         shown->set_haircolor(0xFF112233);
         co_await impl.SetAvatarCustomizationData(shown, true);
       },
       [&](const auto& d) { EXPECT_EQ(wearable(d, W::UpperCloth), "top_chest2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::LocalUser);
    auto first = std::make_shared<Norbrix::AvatarCustomizationData>(*FemaleData());
    NativeBridge::UserCustomizationData() = first;
    for (const auto& key : c.before) ASSERT_TRUE(Use(key));
    server->HoldAfter("/avatar/" + BundleFile("b_" + c.held), 10);
    Task<> routine = c.routine(*impl);
    ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline)) << "the held item loaded before";
    auto replacing = std::make_shared<Norbrix::AvatarCustomizationData>(*first);
    replacing->set_haircolor(0xFF445566);
    const std::string untouched = replacing->SerializeAsString();
    NativeBridge::UserCustomizationData() = replacing;
    server->Resume();
    Await(std::move(routine));
    Settle();
    EXPECT_EQ(replacing->SerializeAsString(), untouched);
    c.began(*first);
    World::DestroyImmediate(object);
    Settle();
  }
}

TEST_F(FaceTest, AMakeupUsedWithoutAnExpiryKeepsTheOneTheUsersDataHolds) {
  struct Case {
    const char* what;
    const char* stored;  // the user's lip entry before, with kNow + 7; none when null
    const char* key;
    int64_t given;
    int64_t after;
  };
  const Case cases[] = {
      {"the asset's own key", "lip_a", "lip_a", -1, kNow + 7},
      {"another key of the asset", "lip_a", "lip_key", -1, kNow + 7},
      {"the entry stored under the key", "lip_key", "lip_key", -1, kNow + 7},
      {"an expiry the host gives", "lip_a", "lip_a", kNow + 9, kNow + 9},
      {"an item new to the data", nullptr, "lip_a", -1, -1},
      {"another item of the layer", "lip_b", "lip_a", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto user = NativeBridge::UserCustomizationData() = FemaleData();
    MakeAvatar(CustomizationSource::LocalUser);
    if (c.stored) {
      Norbrix::FaceMakeupInfo info;
      info.set_key(c.stored);
      info.set_type(Norbrix::FaceMakeupType::Lipgloss);
      info.set_expiredtime(kNow + 7);
      (*user->mutable_facemakup())[5] = info;
    }
    ASSERT_TRUE(Use(c.key, c.given));
    ASSERT_TRUE(user->facemakup().contains(5));
    EXPECT_EQ(user->facemakup().at(5).key(), "lip_a");
    EXPECT_EQ(user->facemakup().at(5).expiredtime(), c.after);
    World::DestroyImmediate(object);
  }
}

TEST_F(FaceTest, RegionalPresetsSetTheirValueNumbersAndGrowTheLocalUsersData) {
  const std::map<std::string, std::vector<int>> regions = {
      {"Face", {20, 21, 18, 19, 10, 11, 12, 13, 14, 15, 16, 17, 95, 96, 97, 98, 148, 149, 129, 128, 130, 131, 153, 154}},
      {"Nose", {39, 40, 41, 42, 43, 44, 45, 46, 104, 105, 106, 107, 108, 109, 112, 113, 150, 152}},
      {"Mouth", {31, 32, 33, 34, 24, 25, 26, 28, 22, 23, 27, 99, 35, 36, 100, 101, 37, 38, 29, 30, 102, 103}},
      {"Eyebrow", {132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 155, 151}},
  };
  std::vector<int> eye;
  for (int n = 47; n <= 94; ++n) eye.push_back(n);
  for (int n = 114; n <= 117; ++n) eye.push_back(n);
  MakeAvatar(CustomizationSource::LocalUser);
  auto user = std::make_shared<Norbrix::AvatarCustomizationData>(*FemaleData());
  for (int n = 0; n < 10; ++n) user->add_facecustomization(-1);
  NativeBridge::UserCustomizationData() = user;
  engine::SkinnedModel* head = avatar->headRenderer.get();
  auto all = regions;
  all["Eye"] = eye;
  for (const auto& [type, numbers] : all) {
    SCOPED_TRACE(type);
    head->SetBlendShapeWeights(std::vector<float>(212, -7));
    ASSERT_TRUE(Use("preset_" + type));
    std::set<int> expected(numbers.begin(), numbers.end());
    for (int n = 0; n < 155; ++n) {
      const float weight = head->GetBlendShapeWeight(static_cast<size_t>(57 + n));
      EXPECT_EQ(weight, expected.contains(n) ? n + 0.5f : -7) << n;
    }
    EXPECT_FALSE(BundleLoaded("preset_" + type));
  }
  // The user's data grew to 156 values; the ones the presets did not set are 0 (or kept).
  ASSERT_EQ(user->facecustomization_size(), 156);
  EXPECT_EQ(user->facecustomization(155), 155.5f);
  EXPECT_EQ(user->facecustomization(0), -1);
  EXPECT_EQ(user->facecustomization(119), 0);
  EXPECT_EQ(user->facecustomization(20), 20.5f);
  EXPECT_FALSE(log.Contains("UseFacePreset:"));

  // Bytes that are no customisation: logged, the load let go, nothing set, and the use fails.
  head->SetBlendShapeWeights(std::vector<float>(212, -7));
  EXPECT_FALSE(Use("preset_bad"));
  EXPECT_TRUE(log.Contains("UseFacePreset:"));
  EXPECT_FALSE(BundleLoaded("preset_bad"));
  EXPECT_EQ(head->GetBlendShapeWeight(57 + 39), -7);
}

// A makeup or a preset that cannot be applied tells the host false once, and what the avatar
// showed stays: the layers and the eyelash texture, the head's shapes, the shown data and the
// user's data; its load is let go.
TEST_F(FaceTest, AMakeupOrPresetThatCannotBeAppliedIsReportedFalseOnceAndWhatWasShownStays) {
  struct Case {
    const char* what;
    CustomizationSource source;
    std::function<void()> spoil;  // after the makeups in use are on
    std::string key;
  };
  const auto noHead = [this] { avatar->headRenderer = Ref<engine::SkinnedModel>(); };
  const Case cases[] = {
      {"an eyelash whose material slot the head lacks", CustomizationSource::LocalUser,
       [this] { avatar->EyelashMaterialIndex = 9; }, "lash_b"},
      {"an eyelash on an avatar without a head mesh", CustomizationSource::LocalUser, noHead, "lash_b"},
      {"a regional preset whose bytes are no customisation", CustomizationSource::LocalUser, {}, "preset_bad"},
      {"a regional preset on an avatar without a head mesh", CustomizationSource::LocalUser, noHead, "preset_Nose"},
      {"a DNA preset without user data to take it", CustomizationSource::Others,
       [] { NativeBridge::UserCustomizationData() = nullptr; }, "preset_DNA"},
  };
  const auto layers = [this] {
    std::map<MakeupType, std::string> out;
    for (const auto& [type, entry] : impl->m_currentMakeup) out[type] = entry.address;
    return out;
  };
  const auto reports = [] {
    std::vector<std::string> out;
    for (const auto& call : fakehost::Calls()) {
      if (call.rfind("OnAvatarItem", 0) == 0) out.push_back(call);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NativeBridge::UserCustomizationData() = FemaleData();
    MakeAvatar(c.source);
    ASSERT_TRUE(Use("lash_a"));
    ASSERT_TRUE(Use("lip_a"));
    engine::SkinnedModel* head = avatar->headRenderer.get();
    head->SetBlendShapeWeights(std::vector<float>(212, -7));  // the face values' shapes begin at 57
    if (c.spoil) c.spoil();
    Settle();
    const std::vector<float> shapesBefore = head->blendShapeWeights();
    ASSERT_EQ(shapesBefore[57 + 39], -7);
    const auto user = NativeBridge::UserCustomizationData();
    const std::string userBefore = user ? user->SerializeAsString() : "";
    const auto shown = impl->currentAvatarCustomizationData;
    const std::string shownBefore = shown->SerializeAsString();
    const auto layersBefore = layers();
    FakeHost_Reset();

    EXPECT_FALSE(Use(c.key));
    Settle();
    EXPECT_EQ(reports(), std::vector<std::string>{"OnAvatarItemUsed(" + c.key + "|0)"});
    EXPECT_EQ(layers(), layersBefore);
    ASSERT_TRUE(head->MaterialAt(1).GetTexture("BaseColorMap").asset);
    EXPECT_EQ(head->MaterialAt(1).GetTexture("BaseColorMap").asset->name, "tex_lash_a");
    EXPECT_EQ(head->blendShapeWeights(), shapesBefore);
    EXPECT_EQ(impl->currentAvatarCustomizationData, shown);
    EXPECT_EQ(shown->SerializeAsString(), shownBefore);
    EXPECT_EQ(NativeBridge::UserCustomizationData(), user);
    EXPECT_EQ(user ? user->SerializeAsString() : "", userBefore);
    EXPECT_FALSE(BundleLoaded(c.key));
    World::DestroyImmediate(object);
    Settle();
  }
}

TEST_F(FaceTest, WholeAndDnaPresetsRewriteTheUsersDataAndShowIt) {
  // All on the user's avatar: the preset becomes the user's data and is shown.
  MakeAvatar(CustomizationSource::LocalUser);
  NativeBridge::UserCustomizationData() = FemaleData();
  ASSERT_TRUE(Use("preset_All"));
  auto shown = impl->currentAvatarCustomizationData;
  EXPECT_EQ(NativeBridge::UserCustomizationData(), shown);
  EXPECT_EQ(shown->facecustomization_size(), 156);
  EXPECT_EQ(avatar->headRenderer->GetBlendShapeWeight(57 + 3), 3.5f);
  EXPECT_FALSE(BundleLoaded("preset_All"));
  World::Destroy(object);
  test::RunFrames(1);

  // DNA on a host's avatar: the user's data takes the face, makeups, colours and hair, and the
  // host's avatar shows the user's data.
  auto hostData = FemaleData();
  NativeBridge::SetHostCustomizationData(0, hostData);
  MakeAvatar(CustomizationSource::Host);
  auto user = FemaleData();
  (*user->mutable_wearableitems())[1].set_key("top_chest");
  (*user->mutable_facemakup())[5].set_key("lip_a");
  NativeBridge::UserCustomizationData() = user;
  ASSERT_TRUE(Use("preset_DNA"));
  EXPECT_EQ(user->facecustomization_size(), 156);
  EXPECT_EQ(user->facemakup().size(), 1u);
  EXPECT_EQ(user->facemakup().at(1).key(), "brow_b");
  EXPECT_EQ(user->eyecolor(), 0xFF0000FFu);
  EXPECT_EQ(user->haircolor(), 0xFF445566u);
  EXPECT_EQ(user->wearableitems().at(0).key(), "hair_p");
  EXPECT_EQ(user->wearableitems().at(1).key(), "top_chest");
  EXPECT_EQ(impl->currentAvatarCustomizationData, user);
  EXPECT_FALSE(BundleLoaded("preset_DNA"));
}

// A DNA preset keeps the data's clothes, so one named in a clothes slot would have its show
// dress the slot with it again, for ever: what a show puts on are items, and a preset is none.
TEST_F(FaceTest, APresetNamedInTheShownDatasSlotIsLeftOutAndTheShowEnds) {
  MakeAvatar(CustomizationSource::LocalUser);
  auto user = FemaleData();
  (*user->mutable_wearableitems())[1].set_key("preset_DNA");
  (*user->mutable_facemakup())[5].set_key("lip_a");
  NativeBridge::UserCustomizationData() = user;
  Await(impl->SetAvatarCustomizationData(user, true));
  EXPECT_TRUE(log.Contains("The face preset 'preset_DNA' is no item to wear"));
  EXPECT_EQ(user->facecustomization_size(), 0);  // not applied
  EXPECT_FALSE(BundleLoaded("preset_DNA"));
  EXPECT_FALSE(impl->m_currentWearings.Contains(WearableItemType::UpperCloth));
  EXPECT_TRUE(BundleLoaded("lip_a"));  // the rest is shown
  // Used by the host, the same preset is applied.
  ASSERT_TRUE(Use("preset_DNA"));
  EXPECT_EQ(user->facecustomization_size(), 156);
}

TEST_F(FaceTest, ASceneMakeupComponentPutsItsMakeupOnWhenItStarts) {
  MakeAvatar(CustomizationSource::Others);
  GameObject* holder = Instantiate(json{{"name", "Makeup"}});
  auto* use = holder->AddComponent<AvatarUseFaceMakeup>();
  use->avatar = Ref<LuAvatar>(avatar);
  use->makeup = "cheek_a";
  Settle();
  ASSERT_NE(impl->m_currentMakeup.Find(MakeupType::Cheek), nullptr);
  EXPECT_EQ(impl->m_currentMakeup.Find(MakeupType::Cheek)->address, "cheek_a");
}

}  // namespace
}  // namespace avatar_test
