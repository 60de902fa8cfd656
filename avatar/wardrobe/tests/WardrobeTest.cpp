// The wardrobe against real content: item configurations and templates by key in an avatar
// catalog that mkcontent builds and the loopback server serves; the stand-in host records the
// reports in order; the clock is the test's. The face makeup, colour, body-mask and
// adjustment steps the wardrobe calls are recorded by a stand-in implementation.
#include <algorithm>
#include <chrono>
#include <map>

#include "avatar/component/DataAssets.h"
#include "avatar/component/LuAvatar.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/wardrobe/Utils.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "host/NativeBridge.h"
#include "host/fakehost/FakeHostCalls.h"

namespace engine::test {
namespace {

using namespace Lumo;
using nlohmann::json;
using MakeupType = FaceMakeup::FaceMakeupType;
using Norbrix::AvatarCustomizationData;

constexpr int64_t kNow = 1'800'000'000'000;  // the test's clock, in Unix milliseconds

// A makeup layer as the tests' content gives it: only its type.
class TestMakeup : public FaceMakeup {
 public:
  static std::shared_ptr<TestMakeup> FromDocument(const json& doc) {
    auto makeup = std::make_shared<TestMakeup>();
    makeup->Type = document::Enum<MakeupType>(document::Member(doc, "Type"), kTypeNames, "Type");
    return makeup;
  }
};

// Records the steps of the makeup, colour, body-mask and adjustment code that the wardrobe
// calls, in order; a makeup goes into its slot as that code will put it.
class Recorder : public LuAvatarImplementation {
 public:
  using LuAvatarImplementation::LuAvatarImplementation;
  std::vector<std::string> calls;

  Task<bool> MakeupFace(std::shared_ptr<const FaceMakeup> makeup, std::string address, DataAssetHandle<FaceMakeup> handle,
                        int64_t expiry, bool isDefault, Lumo::detail::UserDataRef) override {
    calls.push_back("MakeupFace(" + address + "," + std::to_string(expiry) + "," + (isDefault ? "default" : "item") + ")");
    auto type = std::dynamic_pointer_cast<const TestMakeup>(makeup)->Type;
    m_currentMakeup.Set(type, {address, makeup, handle});
    return Task<bool>::FromResult(true);
  }
  void StripFaceMakeup(MakeupType type) override { calls.push_back("StripFaceMakeup(" + std::to_string(static_cast<int>(type)) + ")"); }
  void UpdateBodyMask() override { calls.push_back("UpdateBodyMask"); }
  void AdjustAvatar() override { calls.push_back("AdjustAvatar"); }
  void SetSkinColor(const glm::vec4& c) override { calls.push_back("SetSkinColor" + Text(c)); }
  void SetEyeColor(const glm::vec4& c) override { calls.push_back("SetEyeColor" + Text(c)); }
  void SetHairColor(const glm::vec4& c) override { calls.push_back("SetHairColor" + Text(c)); }

  static std::string Text(const glm::vec4& c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f,%.3f,%.3f,%.3f)", c.r, c.g, c.b, c.a);
    return text;
  }
  size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
};

json Wearable(const std::string& name, const char* type, const std::string& tmpl = "tmpl_static") {
  return {{"kind", "WearableItemConfig"}, {"name", name}, {"Type", type}, {"Template", tmpl},
          {"Gender", "Female"}, {"BodyOcclusionMask", 0}, {"isHighHeel", false}, {"highHeelBlendShapeValue", 0}};
}

json Makeup(const std::string& name, const char* type) { return {{"kind", "TestFaceMakeup"}, {"name", name}, {"Type", type}}; }

// A skinned item whose one mesh has `shapes` blend shapes.
json SkinnedTemplate(const std::string& name, size_t shapes) {
  json item = {{"type", "Lumo.SkinnedItem"}, {"fields", {{"skinMeshes", json::array({{{"node", "Mesh"}, {"component", "SkinnedModel"}}})}}}};
  return avatar_test::Node(name, json::array({avatar_test::Node("Mesh", json::array(), json::array({avatar_test::SkinnedModel({"Bone"}, 1, shapes)})),
                                              avatar_test::Node("Bone")}),
                           json::array({item}));
}

// The content of every test: each asset in a bundle of its own (so the access log tells each
// load apart), the three item templates, and the female defaults Hair f_hair, UpperCloth f_top,
// LowerCloth f_bottom and Eyebrow f_brow.
std::map<std::string, json> Assets() {
  std::map<std::string, json> assets = {
      {"f_hair", Wearable("f_hair", "Hair", "tmpl_hair")},
      {"hair_x", Wearable("hair_x", "Hair", "tmpl_hair")},
      {"hair_y", Wearable("hair_y", "Hair", "tmpl_hair")},
      {"f_top", Wearable("f_top", "UpperCloth")},
      {"top_a", Wearable("top_a", "UpperCloth")},
      {"top_broken", Wearable("top_broken", "UpperCloth", "tmpl_missing")},  // a template the catalog lacks
      {"f_bottom", Wearable("f_bottom", "LowerCloth")},
      {"bottom_a", Wearable("bottom_a", "LowerCloth")},
      {"suit_a", Wearable("suit_a", "Suit")},
      {"hat_key", Wearable("hat_a", "Hat")},  // recorded under its asset name
      {"flats", Wearable("flats", "Shoes")},
      {"stockings_a", Wearable("stockings_a", "Stockings", "tmpl_stockings")},
      {"beard_w", Wearable("beard_w", "Beard")},
      {"f_brow", Makeup("f_brow", "Eyebrow")},
      {"brow_x", Makeup("brow_x", "Eyebrow")},
      {"beard_m", Makeup("beard_m", "Beard")},
      {"cheek_x", Makeup("cheek_x", "Cheek")},
      {"not_an_item", avatar_test::DefaultConfigDocument()},
      // A face preset whose bytes are no customisation.
      {"preset_bad", {{"kind", "FacePresetConfig"}, {"name", "preset_bad"}, {"Type", "Nose"}, {"CustomizationData", "//////////8="}}},
  };
  json heels = Wearable("heels", "Shoes");
  heels["isHighHeel"] = true;
  heels["highHeelBlendShapeValue"] = 80;
  assets["heels"] = heels;
  json config = avatar_test::DefaultConfigDocument();
  config["FemaleConfig"]["DefaultWearables"] =
      json::parse(R"([["Hair", "f_hair"], ["UpperCloth", "f_top"], ["LowerCloth", "f_bottom"]])");
  config["FemaleConfig"]["DefaultFaceMakeups"] = json::parse(R"([["Eyebrow", "f_brow"]])");
  assets["DefaultAvatarConfig"] = config;
  return assets;
}

struct Item {
  WearableItemType type;
  std::string key;
  int64_t expiry = 0;
};

std::shared_ptr<AvatarCustomizationData> Data(const std::vector<Item>& items = {},
                                              const std::vector<std::pair<MakeupType, std::string>>& makeups = {}) {
  auto data = std::make_shared<AvatarCustomizationData>();
  data->set_gender(Norbrix::Gender::Female);
  data->set_height(1.1f);
  for (const Item& item : items) {
    Norbrix::WearableInfo info;
    info.set_key(item.key);
    info.set_type(static_cast<Norbrix::WearableType>(item.type));
    info.set_expiredtime(item.expiry);
    (*data->mutable_wearableitems())[static_cast<int32_t>(item.type)] = info;
  }
  for (const auto& [type, key] : makeups) {
    Norbrix::FaceMakeupInfo info;
    info.set_key(key);
    info.set_type(static_cast<Norbrix::FaceMakeupType>(type));
    (*data->mutable_facemakup())[static_cast<int32_t>(type)] = info;
  }
  return data;
}

// Public: the tables of cases act on the fixture.
class WardrobeTest : public ContentFixture {
 public:
  void SetUp() override {
    ContentFixture::SetUp();
    DataAssets::RegisterKind<TestMakeup>("TestFaceMakeup");
    Time::SetUtcClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(kNow)); });
    FakeHost_Reset();
    NativeBridge::UserCustomizationData() = nullptr;
    Publish();
  }
  void TearDown() override {
    World::DestroyAll();
    RunFrames(1);
    DefaultAvatarConfig::Release();
    NativeBridge::UserCustomizationData() = nullptr;
    Time::SetUtcClock(nullptr);
    ContentFixture::TearDown();
  }

  void Publish() {
    json bundles = json::array();
    for (const auto& [key, doc] : Assets()) {
      bundles.push_back({{"name", "b_" + key}, {"assets", json::array({{{"address", key}, {"file", key + ".json"}}})}});
      WriteText(assets / ("b_" + key) / (key + ".json"), doc.dump());
    }
    bundles.push_back({{"name", "templates"},
                       {"assets", json::array({{{"address", "tmpl_static"}, {"file", "static.prefab.json"}},
                                               {{"address", "tmpl_hair"}, {"file", "hair.prefab.json"}},
                                               {{"address", "tmpl_stockings"}, {"file", "stockings.prefab.json"}}})}});
    WriteText(assets / "templates" / "static.prefab.json",
              avatar_test::Node("Static", json::array(), json::array({{{"type", "Lumo.StaticItem"}}})).dump());
    WriteText(assets / "templates" / "hair.prefab.json", SkinnedTemplate("Hair", 0).dump());
    WriteText(assets / "templates" / "stockings.prefab.json", SkinnedTemplate("Stockings", 2).dump());
    WriteText(assets / "content.json", json{{"id", "avatar"}, {"bundles", bundles}}.dump());
    Build("avatar");
    Serve();
    auto handle = ContentSystem::LoadContentCatalogAsync(server->Url("/avatar/catalog.json"));
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    ContentSystem::Release(handle);
  }

  // An avatar of the source with the recording implementation, started (its configuration
  // loaded) and with nothing reported yet. The head has 60 blend shapes, the body 2, the state
  // machine the wear triggers.
  void MakeAvatar(CustomizationSource source = CustomizationSource::LocalUser, bool preview = false) {
    json doc = avatar_test::AvatarDocument();
    doc["active"] = false;
    auto& fields = doc["components"][1]["fields"];
    fields["customizationSource"] = static_cast<int>(source);
    fields["PreviewMode"] = preview;
    doc["children"][0]["components"][0] = avatar_test::SkinnedModel({"Armature/Hips"}, 3, 2);
    doc["children"][1]["components"][0] = avatar_test::SkinnedModel({"HeadRig/Neck"}, 2, 60);
    for (const char* trigger : {"WearUpper", "WearLower"}) {
      doc["components"][0]["fields"]["graph"]["parameters"].push_back({{"name", trigger}, {"type", "trigger"}});
    }
    object = Instantiate(doc);
    avatar = object->GetComponent<LuAvatar>();
    recorder = std::make_shared<Recorder>(avatar);
    avatar->implementation = recorder;
    recorder->Wake();
    avatar->isInited = true;
    recorder->currentAvatarCustomizationData = Data();  // the start shows nothing of its own
    object->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return recorder->defaultAvatarConfig != nullptr; }));
    FakeHost_Reset();
    recorder->calls.clear();
    log.lines.clear();
  }

  // Runs the task to its end, then lets what it started on the side (strips) settle.
  template <class T>
  T Await(Task<T> task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    Settle();
    return task.Result();
  }
  void Await(Task<> task) {
    EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
    Settle();
    task.Result();
  }
  // Until the work the last steps started has settled: no load of the content system pending
  // and nothing handed over to the main thread, checked after each frame (what runs on by
  // itself, a strip or a dressing, takes its steps in frames).
  static void Settle() {
    bool framed = false;
    EXPECT_TRUE(engine::test::FramesUntil([&] {
      if (!framed) return !(framed = true);
      return engine::ContentSystem::PendingOperations() == 0 && engine::MainThread::Pending() == 0;
    })) << "the loads did not settle";
  }
  // The recorded steps without the makeup ones.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps = recorder->calls;
    std::erase_if(steps, [](const std::string& c) { return c.rfind("StripFaceMakeup", 0) == 0 || c.rfind("MakeupFace", 0) == 0; });
    return steps;
  }

  void Apply(std::shared_ptr<AvatarCustomizationData> data) { Await(recorder->SetAvatarCustomizationData(std::move(data), true)); }

  // What each slot wears, by address.
  std::map<WearableItemType, std::string> Worn() const {
    std::map<WearableItemType, std::string> worn;
    for (const auto& [type, entry] : recorder->m_currentWearings) worn[type] = entry.address;
    return worn;
  }
  size_t ItemObjects() const { return avatar->WearableItemRoot->children().size(); }
  // The host's reports of used and stripped items, in order.
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const auto& call : fakehost::Calls()) {
      if (call.rfind("OnAvatarItem", 0) == 0) out.push_back(call);
    }
    return out;
  }

  GameObject* object = nullptr;
  LuAvatar* avatar = nullptr;
  std::shared_ptr<Recorder> recorder;
};

using W = WearableItemType;

// ---- a whole customisation ------------------------------------------------------------------

TEST_F(WardrobeTest, ExpiredItemsGiveWayToTheSlotsDefaultUnlessPreviewing) {
  struct Case {
    const char* what;
    int64_t expiry;
    bool preview;
    const char* worn;
    bool checked;  // the expiry check was logged
  };
  const Case cases[] = {
      {"one millisecond past", kNow - 1, false, "f_top", true},
      {"past, previewing", kNow - 1, true, "top_a", false},
      {"exactly now", kNow, false, "top_a", true},
      {"later", kNow + 1000, false, "top_a", true},
      {"never (0)", 0, false, "top_a", false},
      {"never (negative)", -5, false, "top_a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::Others, c.preview);
    Apply(Data({{W::UpperCloth, "top_a", c.expiry}}));
    EXPECT_EQ(Worn()[W::UpperCloth], c.worn);
    EXPECT_EQ(log.Contains("Check expired time. current tick = " + std::to_string(kNow) +
                           " expired = " + std::to_string(c.expiry)),
              c.checked);
    World::DestroyImmediate(object);
  }
}

TEST_F(WardrobeTest, TheDataIsShownAsItIsOnlyOnATemplateOfItsGender) {
  MakeAvatar(CustomizationSource::Others);
  auto male = Data({{W::Hat, "hat_key"}});
  male->set_gender(Norbrix::Gender::Male);
  Apply(male);
  EXPECT_TRUE(Worn().empty());
  EXPECT_NE(recorder->currentAvatarCustomizationData, male);
  EXPECT_TRUE(recorder->calls.empty());

  auto female = Data({{W::Hat, "hat_key"}});
  Apply(female);
  EXPECT_EQ(recorder->currentAvatarCustomizationData, female);  // the object itself
  EXPECT_EQ(Worn()[W::Hat], "hat_key");
}

TEST_F(WardrobeTest, FaceValuesGoOnTheShapesFrom57AsFarAsTheMeshAndTheDataReach) {
  MakeAvatar(CustomizationSource::Others);
  auto* head = avatar->headRenderer.get();
  auto data = Data({{W::Hat, "hat_key"}});
  for (float v : {10.0f, 20.0f}) data->add_facecustomization(v);  // fewer than the mesh has room for
  head->SetBlendShapeWeight(59, 7);
  Apply(data);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(57), 10);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(58), 20);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(59), 7);  // the step ended at the missing value
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(56), 0);
  EXPECT_EQ(Worn()[W::Hat], "hat_key");  // the rest of the apply went on

  auto full = Data();
  for (int i = 0; i < 155; ++i) full->add_facecustomization(static_cast<float>(i));
  Apply(full);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(59), 2);  // only shapes the mesh has
}

TEST_F(WardrobeTest, SlotsGoInTypeOrderAndEveryLoadIsInFlightBeforeTheFirstIsAwaited) {
  MakeAvatar(CustomizationSource::Others);
  server->HoldAfter("/avatar/" + BundleFile("b_hair_x"), 10);
  auto task = recorder->SetAvatarCustomizationData(
      Data({{W::Hair, "hair_x"}, {W::Hat, "hat_key"}}, {{MakeupType::Cheek, "cheek_x"}}), true);
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  ASSERT_TRUE(RunUntil([&] {
    auto requests = server->AccessLog();
    for (const char* bundle : {"b_f_top", "b_f_bottom", "b_hat_key", "b_f_brow", "b_cheek_x"}) {
      if (std::find(requests.begin(), requests.end(), "/avatar/" + BundleFile(bundle)) == requests.end()) return false;
    }
    return true;
  }));
  EXPECT_FALSE(task.IsCompleted());
  server->Resume();
  Await(std::move(task));
  Settle();

  std::vector<std::string> order;
  for (const auto& line : log.lines) {
    for (const char* prefix : {"set  ", "handles.Add  ", "DefaultWearables  "}) {
      if (line.text.rfind(prefix, 0) == 0) order.push_back(line.text);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"set  Hair", "handles.Add  hair_x", "DefaultWearables  UpperCloth",
                                             "DefaultWearables  LowerCloth", "set  Hat", "handles.Add  hat_key"}));
  EXPECT_EQ(Worn(), (std::map<W, std::string>{{W::Hair, "hair_x"}, {W::UpperCloth, "f_top"},
                                              {W::LowerCloth, "f_bottom"}, {W::Hat, "hat_key"}}));
  // Makeups in type order: the strips at once, in order; Eyebrow's default and Cheek's item
  // as their loads end.
  std::vector<std::string> strips, makeups;
  for (const auto& call : recorder->calls) {
    if (call.rfind("StripFaceMakeup", 0) == 0) strips.push_back(call);
    if (call.rfind("MakeupFace", 0) == 0) makeups.push_back(call);
  }
  EXPECT_EQ(strips, (std::vector<std::string>{"StripFaceMakeup(0)", "StripFaceMakeup(2)", "StripFaceMakeup(3)",
                                              "StripFaceMakeup(4)", "StripFaceMakeup(5)"}));
  std::sort(makeups.begin(), makeups.end());
  EXPECT_EQ(makeups, (std::vector<std::string>{"MakeupFace(cheek_x,0,item)", "MakeupFace(f_brow,-1,default)"}));
  // Only the items of the data are reported, each as its load ends.
  auto reports = Reports();
  std::sort(reports.begin(), reports.end());
  EXPECT_EQ(reports, (std::vector<std::string>{"OnAvatarItemUsed(cheek_x|1)", "OnAvatarItemUsed(hair_x|1)",
                                                "OnAvatarItemUsed(hat_key|1)"}));
}

TEST_F(WardrobeTest, HeightAndColoursFallBackToTheDefaultsAroundTheItems) {
  MakeAvatar(CustomizationSource::Others);
  auto data = Data({{W::Hat, "hat_key"}});
  data->set_height(0.4f);
  Apply(data);
  EXPECT_FLOAT_EQ(data->height(), 1);  // in the data itself
  EXPECT_FLOAT_EQ(avatar->height, 1);
  const std::string skin = Recorder::Text({1, 0.8f, 0.7f, 1}), hair = Recorder::Text({0.2f, 0.1f, 0.05f, 1});
  std::vector<std::string> calls = Steps();
  // Skin and adjustment before the items are awaited; one body mask per wearable, the final
  // body mask and the hair colour after them; no eye colour.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "SetSkinColor" + skin);
  EXPECT_EQ(calls[1], "AdjustAvatar");
  EXPECT_EQ(calls.back(), "SetHairColor" + hair);
  EXPECT_EQ(calls[calls.size() - 2], "UpdateBodyMask");
  EXPECT_EQ(recorder->Count("UpdateBodyMask"), 5u);  // hair, top, bottom, hat, and the final one

  recorder->calls.clear();
  data = Data();
  data->set_height(0.5f);
  data->set_skincolor(0xFF336699u);
  data->set_eyecolor(0x80102030u);
  data->set_haircolor(0x01020304u);
  Apply(data);
  EXPECT_FLOAT_EQ(avatar->height, 0.5f);
  // The items worn already end their uses at once, before the skin colour; the colours of the
  // data itself are used.
  calls = Steps();
  auto skinAt = std::find(calls.begin(), calls.end(), "SetSkinColor" + Recorder::Text({0.2f, 0.4f, 0.6f, 1}));
  ASSERT_NE(skinAt, calls.end());
  ASSERT_NE(skinAt + 1, calls.end());
  EXPECT_EQ(*(skinAt + 1), "AdjustAvatar");
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"UpdateBodyMask",
                                      "SetEyeColor" + Recorder::Text({16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 128 / 255.0f}),
                                      "SetHairColor" + Recorder::Text({2 / 255.0f, 3 / 255.0f, 4 / 255.0f, 1 / 255.0f})}));
}

TEST_F(WardrobeTest, TheSourcesDataIsShownAgainOnEveryUpdateNotice) {
  MakeAvatar(CustomizationSource::LocalUser);
  NativeBridge::UserCustomizationData() = Data({{W::Hat, "hat_key"}});
  NativeBridge::OnCustomizationDataUpdate().Raise();
  ASSERT_TRUE(RunUntil([&] { return Worn().contains(W::Hat); }));
  EXPECT_EQ(recorder->currentAvatarCustomizationData, NativeBridge::UserCustomizationData());
  World::DestroyImmediate(object);

  // A host slot's snapshot is shown through a copy of the avatar's own: the snapshot that host
  // threads share is never amended.
  MakeAvatar(CustomizationSource::Host1);
  auto snapshot = Data({{W::Hat, "hat_key"}});
  snapshot->set_height(0.2f);
  NativeBridge::SetHostCustomizationData(1, snapshot);
  Await(recorder->ApplyCustomizationData());
  EXPECT_EQ(Worn()[W::Hat], "hat_key");
  EXPECT_FLOAT_EQ(recorder->currentAvatarCustomizationData->height(), 1);
  EXPECT_FLOAT_EQ(snapshot->height(), 0.2f);
  NativeBridge::SetHostCustomizationData(1, nullptr);
}

// ---- suits and cloths ------------------------------------------------------------------------

TEST_F(WardrobeTest, ASuitInTheDataAsksForNoDefaultClothsEvenWhenItHasExpired) {
  for (int64_t expiry : {int64_t{0}, kNow - 1}) {
    SCOPED_TRACE(expiry);
    MakeAvatar(CustomizationSource::Others);
    Apply(Data({{W::Suit, "suit_a", expiry}}));
    auto worn = Worn();
    EXPECT_FALSE(worn.contains(W::UpperCloth));
    EXPECT_FALSE(worn.contains(W::LowerCloth));
    EXPECT_EQ(worn.contains(W::Suit), expiry == 0);
    auto requests = server->AccessLog();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/avatar/" + BundleFile("b_f_top")), 0);
    World::DestroyImmediate(object);
  }
}

TEST_F(WardrobeTest, ClothsAndSuitsPushEachOtherOut) {
  struct Case {
    const char* what;
    std::vector<Item> before;
    bool userHasLower;
    std::string use;
    std::map<W, std::string> worn;
    std::vector<std::string> reports;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"an upper cloth over a suit, no lower cloth in the user's data",
       {{W::Suit, "suit_a"}}, false, "top_a",
       {{W::UpperCloth, "top_a"}, {W::LowerCloth, "f_bottom"}},
       {"OnAvatarItemStripped(suit_a|1)", "OnAvatarItemUsed(f_bottom|1)", "OnAvatarItemUsed(top_a|1)"},
       {"strip suit suit_a", "ContainsKey LowerCloth", "not have"}},
      {"an upper cloth over a suit, a lower cloth in the user's data",
       {{W::Suit, "suit_a"}}, true, "top_a",
       {{W::UpperCloth, "top_a"}},
       {"OnAvatarItemStripped(suit_a|1)", "OnAvatarItemUsed(top_a|1)"},
       {"strip suit suit_a", "ContainsKey LowerCloth"}},
      {"a lower cloth over a suit", {{W::Suit, "suit_a"}}, true, "bottom_a",
       {{W::UpperCloth, "f_top"}, {W::LowerCloth, "bottom_a"}},
       {"OnAvatarItemStripped(suit_a|1)", "OnAvatarItemUsed(f_top|1)", "OnAvatarItemUsed(bottom_a|1)"},
       {"strip suit suit_a"}},
      {"a suit over a cloth of the user's and the default lower cloth",
       {{W::UpperCloth, "top_a"}}, false, "suit_a",
       {{W::Suit, "suit_a"}},
       {"OnAvatarItemStripped(top_a|1)", "OnAvatarItemUsed(suit_a|1)"},
       {"default upper f_top", "strip upper cloth top_a", "default lower f_bottom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::Others);
    NativeBridge::UserCustomizationData() = c.userHasLower ? Data({{W::LowerCloth, "bottom_a"}}) : Data();
    Apply(Data(c.before));
    FakeHost_Reset();
    log.lines.clear();
    EXPECT_TRUE(Await(recorder->Use(c.use, true, -1, false, false)));
    Settle();
    auto worn = Worn();
    worn.erase(W::Hair);
    EXPECT_EQ(worn, c.worn);
    EXPECT_EQ(Reports(), c.reports);
    for (const auto& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(log.Contains("not have"), std::find(c.lines.begin(), c.lines.end(), "not have") != c.lines.end());
    EXPECT_EQ(ItemObjects(), Worn().size()) << "what left its slot left the avatar";
    World::DestroyImmediate(object);
  }
}

TEST_F(WardrobeTest, TheWearAnimationPlaysOnlyWhenAsked) {
  MakeAvatar(CustomizationSource::Others);
  std::vector<std::string> triggers;
  auto* machine = object->GetComponent<AnimationMachine>();
  for (bool animate : {false, true}) {
    for (const char* key : {"top_a", "bottom_a", "suit_a", "hat_key"}) {
      Await(recorder->Use(key, true, -1, false, animate));
      for (const char* trigger : {"WearUpper", "WearLower"}) {
        if (machine->GetBool(trigger)) triggers.push_back(std::string(animate ? "+" : "-") + key + ":" + trigger);
        machine->ResetTrigger(trigger);
      }
    }
  }
  EXPECT_EQ(triggers, (std::vector<std::string>{"+top_a:WearUpper", "+bottom_a:WearLower", "+suit_a:WearUpper"}));
}

// ---- use and strip ---------------------------------------------------------------------------

TEST_F(WardrobeTest, UsingTheWornKeyOrAnExpiredItemReportsSuccessAndChangesNothing) {
  MakeAvatar(CustomizationSource::Others);
  ASSERT_TRUE(Await(recorder->Use("hat_key")));
  GameObject* hat = avatar->WearableItemRoot->children()[0].get();
  ASSERT_TRUE(Await(recorder->Use("hat_key")));
  EXPECT_EQ(avatar->WearableItemRoot->children()[0].get(), hat);
  EXPECT_EQ(ItemObjects(), 1u);

  EXPECT_TRUE(Await(recorder->Use("top_a", true, kNow - 1, false, false)));
  EXPECT_FALSE(Worn().contains(W::UpperCloth));
  // A key that does not load, or loads as something else than an item.
  EXPECT_FALSE(Await(recorder->Use("no_such_key")));
  EXPECT_TRUE(Await(recorder->Use("not_an_item")));
  EXPECT_FALSE(Await(recorder->Use("no_such_default", true, -1, true, false)));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"OnAvatarItemUsed(hat_key|1)", "OnAvatarItemUsed(hat_key|1)",
                                                 "OnAvatarItemUsed(top_a|1)", "OnAvatarItemUsed(no_such_key|0)",
                                                 "OnAvatarItemUsed(not_an_item|1)"}));
  EXPECT_EQ(Worn(), (std::map<W, std::string>{{W::Hat, "hat_key"}}));

  // A wear that fails once the item is placed (hair without data to take its colour from)
  // ends quietly; the use still reports success.
  FakeHost_Reset();
  recorder->currentAvatarCustomizationData = nullptr;
  EXPECT_TRUE(Await(recorder->Use("hair_x")));
  EXPECT_EQ(Worn()[W::Hair], "hair_x");
  EXPECT_EQ(Reports(), std::vector<std::string>{"OnAvatarItemUsed(hair_x|1)"});
  auto* hair = dynamic_cast<SkinnedItem*>(recorder->m_currentWearings.Find(W::Hair)->wearableItem.get());
  ASSERT_NE(hair, nullptr);
  EXPECT_FALSE(hair->skinMeshes[0]->HasPropertySet());
}

TEST_F(WardrobeTest, StripReturnsASlotToItsDefaultOrEmptiesIt) {
  MakeAvatar(CustomizationSource::Others);
  Apply(Data({{W::Hair, "hair_x"}, {W::Hat, "hat_key"}, {W::Suit, "suit_a"}}, {{MakeupType::Cheek, "cheek_x"}, {MakeupType::Eyebrow, "brow_x"}}));
  FakeHost_Reset();
  struct Case {
    const char* key;
    std::map<W, std::string> worn;  // afterwards, without the untouched slots
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"hair_x", {{W::Hair, "f_hair"}}, {"OnAvatarItemStripped(hair_x|1)"}},
      {"hat_key", {}, {"OnAvatarItemStripped(hat_key|1)"}},
      // No default suit: the default upper cloth's wear takes the suit off (and puts on the
      // default lower cloth, as the user's data has none); the strip reports the suit once,
      // and asks for no second lower cloth.
      {"suit_a", {{W::UpperCloth, "f_top"}, {W::LowerCloth, "f_bottom"}},
       {"OnAvatarItemUsed(f_bottom|1)", "OnAvatarItemStripped(suit_a|1)"}},
      {"nothing_worn", {}, {"OnAvatarItemStripped(nothing_worn|1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    FakeHost_Reset();
    auto before = Worn();
    recorder->Strip(c.key);
    Settle();
    auto worn = Worn();
    for (const auto& [type, key] : before) {
      if (!c.worn.contains(type) && worn.contains(type) && worn[type] == key) worn.erase(type);
    }
    EXPECT_EQ(worn, c.worn);
    EXPECT_EQ(Reports(), c.reports);
  }
  EXPECT_EQ(ItemObjects(), Worn().size());
  EXPECT_FALSE(Worn().contains(W::Suit));

  // Makeups: the type's default goes on, or the slot empties.
  FakeHost_Reset();
  recorder->calls.clear();
  const size_t composed = log.CountContaining("set context");
  recorder->Strip("brow_x");
  recorder->Strip("cheek_x");
  Settle();
  EXPECT_EQ(recorder->m_currentMakeup.Find(MakeupType::Eyebrow)->address, "f_brow");
  EXPECT_EQ(recorder->m_currentMakeup.Find(MakeupType::Cheek), nullptr);
  EXPECT_GT(log.CountContaining("set context"), composed);  // the face was composited again
  EXPECT_EQ(Reports(), (std::vector<std::string>{"OnAvatarItemStripped(cheek_x|1)", "OnAvatarItemStripped(brow_x|1)"}));
}

TEST_F(WardrobeTest, ABeardWearableStripsTheBeardMakeupByItsName) {
  MakeAvatar(CustomizationSource::Others);
  Apply(Data({}, {{MakeupType::Beard, "beard_m"}}));
  ASSERT_NE(recorder->m_currentMakeup.Find(MakeupType::Beard), nullptr);
  FakeHost_Reset();
  Await(recorder->Use("beard_w"));
  Settle();
  EXPECT_EQ(recorder->m_currentMakeup.Find(MakeupType::Beard), nullptr);
  // The strip starts while the beard is put on, before the use reports.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"OnAvatarItemStripped(beard_m|1)", "OnAvatarItemUsed(beard_w|1)"}));
}

// ---- body ------------------------------------------------------------------------------------

TEST_F(WardrobeTest, HighHeelsBendTheBodyAndTheStockingsUntilTheyLeave) {
  MakeAvatar(CustomizationSource::Others);
  auto* body = avatar->bodyRenderer.get();
  Await(recorder->Use("stockings_a"));
  Await(recorder->Use("heels"));
  auto* stockings = dynamic_cast<SkinnedItem*>(recorder->m_currentWearings.Find(W::Stockings)->wearableItem.get());
  ASSERT_NE(stockings, nullptr);
  EXPECT_TRUE(recorder->IsHighHeel());
  EXPECT_TRUE(recorder->isWearingHighHeel);
  EXPECT_FLOAT_EQ(stockings->skinMeshes[0]->GetBlendShapeWeight(0), 80);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 80);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(1), 0);

  Await(recorder->Use("flats"));
  EXPECT_FALSE(recorder->IsHighHeel());
  EXPECT_FLOAT_EQ(stockings->skinMeshes[0]->GetBlendShapeWeight(0), 0);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 0);
  Await(recorder->Use("heels"));
  recorder->Strip("heels");
  Settle();
  EXPECT_FALSE(recorder->isWearingHighHeel);
  EXPECT_FLOAT_EQ(stockings->skinMeshes[0]->GetBlendShapeWeight(0), 0);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 0);
}

TEST_F(WardrobeTest, HairTakesTheDataHairColourOrTheDefaultWhenItIsTransparent) {
  const std::pair<uint32_t, glm::vec4> cases[] = {{0xFF336699u, {0.2f, 0.4f, 0.6f, 1}},
                                                  {0x00336699u, {0.2f, 0.1f, 0.05f, 1}}};
  for (auto [hairColor, expected] : cases) {
    MakeAvatar(CustomizationSource::Others);
    auto data = Data({{W::Hair, "hair_x"}});
    data->set_haircolor(hairColor);
    Apply(data);
    auto* hair = dynamic_cast<SkinnedItem*>(recorder->m_currentWearings.Find(W::Hair)->wearableItem.get());
    ASSERT_NE(hair, nullptr);
    PropertySet properties = hair->skinMeshes[0]->GetPropertySet();
    for (const char* name : {"CustomColor", "_TipColor", "_RootColor"}) {
      EXPECT_EQ(Recorder::Text(properties.GetColor(name)), Recorder::Text(expected)) << name;
    }
    World::DestroyImmediate(object);
  }
}

// ---- the local user's data ------------------------------------------------------------------

TEST_F(WardrobeTest, TheLocalUsersAvatarWritesWhatItWearsBackIntoTheUsersData) {
  struct Case {
    const char* what;
    std::vector<Item> user;                            // the user's data before
    std::function<void(WardrobeTest&)> act;
    std::map<int, std::pair<std::string, int64_t>> after;  // type -> key, expiry
  };
  auto use = [](std::string key, int64_t expiry) {
    return [key, expiry](WardrobeTest& t) { t.Await(t.recorder->Use(key, true, expiry, false, false)); };
  };
  const std::vector<Case> cases = {
      {"an item with an expiry the host gives", {{W::Hat, "hat_key", 5}}, use("hat_key", kNow + 9),
       {{10, {"hat_a", kNow + 9}}}},
      {"an item used without an expiry keeps the stored one", {{W::Hat, "hat_a", kNow + 7}}, use("hat_key", -1),
       {{10, {"hat_a", kNow + 7}}}},
      {"an item new to the data", {}, use("top_a", -1), {{1, {"top_a", -1}}}},
      {"a default item removes its type's entry", {{W::UpperCloth, "top_a"}},
       [](WardrobeTest& t) { t.Await(t.recorder->Use("f_top", true, -1, true, false)); }, {}},
      {"a cloth removes the suit", {{W::Suit, "suit_a"}, {W::LowerCloth, "bottom_a"}}, use("top_a", -1),
       {{1, {"top_a", -1}}, {2, {"bottom_a", 0}}}},
      {"a suit removes both cloths", {{W::UpperCloth, "top_a"}, {W::LowerCloth, "bottom_a"}}, use("suit_a", -1),
       {{3, {"suit_a", -1}}}},
      {"a strip without a default removes the entry", {{W::Hat, "hat_a"}},
       [](WardrobeTest& t) {
         t.Await(t.recorder->Use("hat_key"));
         t.recorder->Strip("hat_key");
         t.Settle();
       },
       {}},
      {"a suit strip without a default suit removes the suit entry", {{W::Suit, "suit_a"}},
       [](WardrobeTest& t) {
         t.Await(t.recorder->Use("suit_a"));
         t.recorder->Strip("suit_a");
         t.Settle();
       },
       {}},
      {"a makeup strip without a default removes the makeup entry", {},
       [](WardrobeTest& t) {
         t.Await(t.recorder->Use("cheek_x"));
         (*NativeBridge::UserCustomizationData()->mutable_facemakup())[6].set_key("cheek_x");
         t.recorder->Strip("cheek_x");
         t.Settle();
         EXPECT_TRUE(NativeBridge::UserCustomizationData()->facemakup().empty());
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::LocalUser);
    NativeBridge::UserCustomizationData() = Data(c.user);
    c.act(*this);
    std::map<int, std::pair<std::string, int64_t>> after;
    for (const auto& [type, info] : NativeBridge::UserCustomizationData()->wearableitems()) {
      after[type] = {info.key(), info.expiredtime()};
    }
    EXPECT_EQ(after, c.after);
    World::DestroyImmediate(object);
  }

  MakeAvatar(CustomizationSource::LocalUser);
  NativeBridge::UserCustomizationData() = Data();
  recorder->currentAvatarCustomizationData = Data();
  recorder->SetHeight(1.15f);
  EXPECT_FLOAT_EQ(NativeBridge::UserCustomizationData()->height(), 1.15f);
  EXPECT_FLOAT_EQ(recorder->currentAvatarCustomizationData->height(), 1.15f);
  EXPECT_FLOAT_EQ(avatar->height, 1.15f);
  EXPECT_TRUE(recorder->CustomizeDirtyFlag);
}

// A use records what it puts on in the user's data it began with: when the user's data is
// replaced while the item still loads (the avatar generator puts the user's own back while a
// wear for one of its results is in flight), the late write stays out of the new data. A show
// that a newer one replaced while its items loaded leaves the colours to the newer one.
TEST_F(WardrobeTest, ALateUseWritesOnlyIntoTheUsersDataItBeganWith) {
  struct Case {
    const char* what;
    std::vector<Item> user;  // the user's data as the use begins, and the data that replaces it
    const char* use;
    std::map<int, std::string> began, replacing;  // type -> key afterwards
  };
  const Case cases[] = {
      {"an item new to the data", {}, "hat_key", {{10, "hat_a"}}, {}},
      {"a cloth that removes the suit", {{W::Suit, "suit_a"}}, "top_a", {{1, "top_a"}}, {{3, "suit_a"}}},
  };
  const auto keys = [](const AvatarCustomizationData& d) {
    std::map<int, std::string> out;
    for (const auto& [type, info] : d.wearableitems()) out[type] = info.key();
    return out;
  };
  // First, while nothing has loaded the default hair: a strip that puts the slot's default on
  // records it in the data it began with.
  {
    SCOPED_TRACE("a strip to the default");
    MakeAvatar(CustomizationSource::LocalUser);
    const auto began = Data({{W::Hair, "hair_y"}});
    NativeBridge::UserCustomizationData() = began;
    ASSERT_TRUE(Await(recorder->Use("hair_y")));
    server->HoldAfter("/avatar/" + BundleFile("b_f_hair"), 10);
    auto strip = recorder->StripAsync("hair_y");
    ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
    const auto replacing = Data({{W::Hair, "hair_y"}});
    NativeBridge::UserCustomizationData() = replacing;
    server->Resume();
    Await(std::move(strip));
    EXPECT_EQ(Worn()[W::Hair], "f_hair");
    EXPECT_EQ(keys(*began), (std::map<int, std::string>{}));
    EXPECT_EQ(keys(*replacing), (std::map<int, std::string>{{0, "hair_y"}}));
    World::DestroyImmediate(object);
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::LocalUser);
    const auto began = Data(c.user);
    NativeBridge::UserCustomizationData() = began;
    const std::string bundle = "/avatar/" + BundleFile(std::string("b_") + c.use);
    server->HoldAfter(bundle, 10);
    auto use = recorder->Use(c.use);
    ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
    const auto replacing = Data(c.user);
    NativeBridge::UserCustomizationData() = replacing;
    server->Resume();
    EXPECT_TRUE(Await(std::move(use)));
    EXPECT_EQ(Worn()[static_cast<W>(c.began.begin()->first)], c.use);
    EXPECT_EQ(keys(*began), c.began);
    EXPECT_EQ(keys(*replacing), c.replacing);
    World::DestroyImmediate(object);
  }

  MakeAvatar(CustomizationSource::LocalUser);
  auto first = Data({{W::Hair, "hair_x"}});
  first->set_haircolor(0xFF112233);
  auto second = Data();
  second->set_haircolor(0xFF445566);
  server->HoldAfter("/avatar/" + BundleFile("b_hair_x"), 10);
  NativeBridge::UserCustomizationData() = first;
  auto shown = recorder->SetAvatarCustomizationData(first, true);
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  NativeBridge::UserCustomizationData() = second;
  // Shown to its end while the first still waits for its held item.
  auto secondShown = recorder->SetAvatarCustomizationData(second, true);
  ASSERT_TRUE(RunUntil([&] { return secondShown.IsCompleted(); }));
  recorder->calls.clear();
  server->Resume();
  Await(std::move(shown));
  EXPECT_EQ(recorder->Count("SetHairColor" + Recorder::Text(Utils::ParseColor(0xFF112233))), 0u) << ::testing::PrintToString(recorder->calls);
  EXPECT_EQ(Norbrix::Find(second->wearableitems(), static_cast<int32_t>(W::Hair)), nullptr);
}

// An item whose load comes back after another show of a customisation began belongs to the data
// shown before: it puts nothing on (a show's own item, a use the host asked for, on the user's
// avatar and on another's), and the newer show's items stay, in their slots and as objects. The
// host hears the use did not happen, but for its own use on the user's avatar: that is recorded in
// the user's data it began with (which wears it when shown again), never in the newer data.
TEST_F(WardrobeTest, AnItemLoadedAfterAnotherShowBeganPutsNothingOn) {
  struct Case {
    const char* what;
    CustomizationSource source;
    bool show;  // the first is a show of hair_x, else the host's use of the hat
    std::vector<std::string> reports;
    std::map<int, std::string> recorded;  // the first data's items afterwards, by type
  };
  const Case cases[] = {
      {"a show's item, the user's avatar", CustomizationSource::LocalUser, true, {"OnAvatarItemUsed(hair_x|0)"}, {{0, "hair_x"}}},
      {"a show's item, another's avatar", CustomizationSource::Others, true, {"OnAvatarItemUsed(hair_x|0)"}, {{0, "hair_x"}}},
      {"the host's use, the user's avatar", CustomizationSource::LocalUser, false, {"OnAvatarItemUsed(hat_key|1)"},
       {{0, "hair_x"}, {10, "hat_a"}}},
      {"the host's use, another's avatar", CustomizationSource::Others, false, {"OnAvatarItemUsed(hat_key|0)"}, {{0, "hair_x"}}},
  };
  const auto keys = [](const AvatarCustomizationData& d) {
    std::map<int, std::string> out;
    for (const auto& [type, info] : d.wearableitems()) out[type] = info.key();
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(c.source);
    auto first = Data({{W::Hair, "hair_x"}});
    auto second = Data({{W::UpperCloth, "top_a"}});
    NativeBridge::UserCustomizationData() = first;
    // Downloaded anew, held on its way.
    const char* bundle = c.show ? "b_hair_x" : "b_hat_key";
    std::filesystem::remove(cache / "bundles" / (BundleInfo(bundle)["hash"].get<std::string>() + ".bundle"));
    server->HoldAfter("/avatar/" + BundleFile(bundle), 10);
    Task<bool> use = Task<bool>::FromResult(true);
    Task<> shown = Task<>::FromResult();
    if (c.show) {
      shown = recorder->SetAvatarCustomizationData(first, true);
    } else {
      use = recorder->Use("hat_key");
    }
    ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
    NativeBridge::UserCustomizationData() = second;
    auto secondShown = recorder->SetAvatarCustomizationData(second, true);
    ASSERT_TRUE(RunUntil([&] { return secondShown.IsCompleted(); }));
    const auto worn = Worn();
    FakeHost_Reset();
    server->Resume();
    if (c.show) {
      Await(std::move(shown));
    } else {
      EXPECT_EQ(Await(std::move(use)), c.reports[0].find("|1") != std::string::npos);
    }
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(keys(*first), c.recorded);
    EXPECT_EQ(Worn(), worn);
    EXPECT_EQ(Worn()[W::Hair], "f_hair");
    EXPECT_EQ(Worn().count(W::Hat), 0u);
    EXPECT_EQ(ItemObjects(), worn.size());
    EXPECT_EQ(Norbrix::Find(second->wearableitems(), static_cast<int32_t>(W::Hair)), nullptr);
    World::DestroyImmediate(object);
  }
}

// The same when no show of the replacing data comes to the avatar (one of the other gender ends
// before it begins): the colours of the show still waiting stay out of the user's new data.
TEST_F(WardrobeTest, AShowWhoseUserDataWasReplacedWritesNoColourIntoTheNewData) {
  MakeAvatar(CustomizationSource::LocalUser);
  auto third = Data({{W::Hair, "hair_x"}});
  third->set_haircolor(0xFF112233);
  third->set_eyecolor(0xFF778899);
  auto fourth = Data();
  fourth->set_haircolor(0xFF445566);
  server->HoldAfter("/avatar/" + BundleFile("b_hair_x"), 10);
  NativeBridge::UserCustomizationData() = third;
  auto waiting = recorder->SetAvatarCustomizationData(third, true);
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  NativeBridge::UserCustomizationData() = fourth;
  recorder->calls.clear();
  server->Resume();
  Await(std::move(waiting));
  // The colour setters write the user's data (this recorder only notes them).
  EXPECT_EQ(recorder->Count("SetHairColor" + Recorder::Text(Utils::ParseColor(0xFF112233))), 0u) << ::testing::PrintToString(recorder->calls);
  EXPECT_EQ(recorder->Count("SetEyeColor" + Recorder::Text(Utils::ParseColor(0xFF778899))), 0u);
  EXPECT_EQ(fourth->haircolor(), 0xFF445566u);
  EXPECT_EQ(Norbrix::Find(fourth->wearableitems(), static_cast<int32_t>(W::Hair)), nullptr);
}

TEST_F(WardrobeTest, OtherAvatarsNeverTouchTheUsersData) {
  for (auto source : {CustomizationSource::Host, CustomizationSource::Others}) {
    MakeAvatar(source);
    auto user = Data({{W::Hat, "hat_a", 5}, {W::Suit, "suit_a"}});
    NativeBridge::UserCustomizationData() = user;
    const std::string before = user->SerializeAsString();
    Await(recorder->Use("hat_key", true, kNow + 9, false, false));
    Await(recorder->Use("top_a"));
    recorder->Strip("hat_key");
    recorder->SetHeight(1.1f);
    Settle();
    EXPECT_EQ(user->SerializeAsString(), before);
    World::DestroyImmediate(object);
  }
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(WardrobeTest, AnAvatarDestroyedWhileAUseLoadsEndsItQuietly) {
  MakeAvatar(CustomizationSource::Others);
  server->HoldAfter("/avatar/" + BundleFile("b_hat_key"), 10);
  auto use = recorder->Use("hat_key");
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  World::Destroy(object);
  RunFrames(1);
  server->Resume();
  ASSERT_TRUE(RunUntil([&] { return use.IsCompleted(); }));
  EXPECT_FALSE(use.Result());
  EXPECT_TRUE(log.Contains("host ==null"));
  EXPECT_TRUE(log.Contains("[avatar]wear host == null"));
  EXPECT_TRUE(Reports().empty());

  auto source = std::make_shared<CancellationTokenSource>();
  std::weak_ptr<CancellationTokenSource> watched = source;
  auto disposal = LuAvatarImplementation::DisposeCancellationTokenSource(std::move(source));
  RunFrames(89, 1.0 / 30);  // 2.97 s
  EXPECT_FALSE(watched.expired());
  RunFrames(2, 1.0 / 30);
  EXPECT_TRUE(watched.expired());
}

// Each load under a use or a strip fails in turn (the asset's, its download, its item's
// template, the default that a strip puts on): the host hears false once for the request and
// nothing else of it, and what the avatar wore stays, on screen and in the user's data.
TEST_F(WardrobeTest, ALoadThatFailsUnderAUseOrAStripIsReportedFalseOnceAndWhatWasWornStays) {
  const auto bundle = [this](const std::string& key) { return "/avatar/" + BundleFile("b_" + key); };
  struct Case {
    const char* what;
    std::vector<Item> worn;  // shown (and the user's data) before
    std::vector<std::pair<MakeupType, std::string>> makeups;
    std::string cut;  // the bundle whose download is cut off, if any
    std::function<void(WardrobeTest&)> act;
    std::string report;
  };
  const auto use = [](const char* key) { return [key](WardrobeTest& t) { t.Await(t.recorder->Use(key)); }; };
  const auto strip = [](const char* key) {
    return [key](WardrobeTest& t) {
      t.recorder->Strip(key);
      ASSERT_TRUE(t.RunUntil([] { return !Reports().empty(); }));
      t.Settle();
    };
  };
  const Case cases[] = {
      {"a use of a key the catalog lacks", {{W::UpperCloth, "top_a"}}, {}, "", use("no_such_item"),
       "OnAvatarItemUsed(no_such_item|0)"},
      {"a use whose download is cut off", {{W::LowerCloth, "bottom_a"}}, {}, "f_bottom", use("f_bottom"),
       "OnAvatarItemUsed(f_bottom|0)"},
      {"a use whose item template does not instantiate", {{W::UpperCloth, "top_a"}}, {}, "", use("top_broken"),
       "OnAvatarItemUsed(top_broken|0)"},
      {"a use of a face preset whose data does not parse", {{W::UpperCloth, "top_a"}}, {{MakeupType::Eyebrow, "brow_x"}}, "",
       use("preset_bad"), "OnAvatarItemUsed(preset_bad|0)"},
      {"a strip whose default does not load", {{W::Hair, "hair_x"}}, {}, "f_hair", strip("hair_x"),
       "OnAvatarItemStripped(hair_x|0)"},
      {"a suit strip whose default cloth does not load", {{W::Suit, "suit_a"}}, {}, "f_top", strip("suit_a"),
       "OnAvatarItemStripped(suit_a|0)"},
      {"a makeup strip whose default does not load", {}, {{MakeupType::Eyebrow, "brow_x"}}, "f_brow", strip("brow_x"),
       "OnAvatarItemStripped(brow_x|0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeAvatar(CustomizationSource::LocalUser);
    auto user = Data(c.worn, c.makeups);
    NativeBridge::UserCustomizationData() = user;
    for (const Item& item : c.worn) ASSERT_TRUE(Await(recorder->Use(item.key)));
    for (const auto& [type, key] : c.makeups) ASSERT_TRUE(Await(recorder->Use(key)));
    if (!c.cut.empty()) server->CutAfter(bundle(c.cut), 10);
    const auto wornBefore = Worn();
    const size_t objectsBefore = ItemObjects();
    const std::string userBefore = user->SerializeAsString();
    std::map<MakeupType, std::string> makeupBefore;
    for (const auto& [type, entry] : recorder->m_currentMakeup) makeupBefore[type] = entry.address;
    FakeHost_Reset();

    c.act(*this);
    EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    EXPECT_EQ(Worn(), wornBefore);
    EXPECT_EQ(ItemObjects(), objectsBefore);
    std::map<MakeupType, std::string> makeupAfter;
    for (const auto& [type, entry] : recorder->m_currentMakeup) makeupAfter[type] = entry.address;
    EXPECT_EQ(makeupAfter, makeupBefore);
    EXPECT_EQ(user->SerializeAsString(), userBefore);
    if (!c.cut.empty()) server->CutAfter(bundle(c.cut), SIZE_MAX);
    World::DestroyImmediate(object);
  }
}

// A strip still running when the avatar goes (its default cloth still loading) tells the host
// false once and gives back nothing the avatar's end already gave back: a load of the same
// item that another holder keeps stays loaded.
TEST_F(WardrobeTest, AStripThatOutlivesItsAvatarReportsFalseOnceAndReleasesNothingTwice) {
  MakeAvatar(CustomizationSource::Others);
  ASSERT_TRUE(Await(recorder->Use("suit_a")));
  auto kept = DataAssets::Load<WearableItemConfig>("suit_a");
  ASSERT_TRUE(RunUntil([&] { return kept.IsDone(); }));
  ASSERT_EQ(kept.Status(), AsyncOperationStatus::Succeeded);
  FakeHost_Reset();
  server->HoldAfter("/avatar/" + BundleFile("b_f_top"), 10);
  recorder->Strip("suit_a");
  ASSERT_TRUE(server->WaitUntilHeld(engine::test::kEventDeadline));
  World::Destroy(object);
  RunFrames(1);
  server->Resume();
  ASSERT_TRUE(RunUntil([] { return !Reports().empty(); }));
  Settle();
  EXPECT_EQ(Reports(), std::vector<std::string>{"OnAvatarItemStripped(suit_a|0)"});
  EXPECT_TRUE(kept.IsValid());
  ASSERT_NE(kept.Result(), nullptr);
  EXPECT_EQ(kept.Result()->name, "suit_a");
  DataAssets::Release(kept);
}

TEST_F(WardrobeTest, BadInputChangesNothingAndNothingIsThrownIntoTheHostsMessages) {
  MakeAvatar(CustomizationSource::Others);
  Await(recorder->Use("hat_key"));
  FakeHost_Reset();
  for (const char* text : {"{", R"({"key":"top_a","colour":1})", R"({"key":"top_a","expiredTime":"soon"})"}) {
    EXPECT_THROW(recorder->UseAvatarItem(text), Norbrix::ParseError) << text;
    object->SendMessage("UseAvatarItem", std::string(text));
  }
  object->SendMessage("SetSkinColor", std::string("not a colour"));
  Settle();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Worn(), (std::map<W, std::string>{{W::Hat, "hat_key"}}));
  EXPECT_GE(log.Count(LogType::Exception), 4u);

  // A well-formed item text is used with its expiry and the wear animation.
  object->SendMessage("UseAvatarItem", std::string(R"({"key":"top_a","expiredTime":")" + std::to_string(kNow + 5) + "\"}"));
  Settle();
  EXPECT_EQ(Worn()[W::UpperCloth], "top_a");
  EXPECT_TRUE(log.Contains("LuAvatarImplementation.Use(top_a," + std::to_string(kNow + 5) + ")"));

  // Data that is missing.
  Await(recorder->SetAvatarCustomizationData(nullptr, true));
  EXPECT_TRUE(log.Contains("[avatar]  null  SetAvatarCustomizationData"));
}

// ---- the content a customisation needs ---------------------------------------------------------

TEST(ParseResourcesTest, ListsTheTemplateTheItemsOrTheirDefaultsTheSceneItemsAndTheLiveScene) {
  LogCapture log;
  json doc = avatar_test::DefaultConfigDocument();
  doc["FemaleConfig"]["DefaultWearables"] = json::parse(R"([["Shoes", "f_shoes"], ["Hair", "f_hair"], ["UpperCloth", "f_hair"]])");
  doc["FemaleConfig"]["DefaultFaceMakeups"] = json::parse(R"([["Cheek", "f_cheek"], ["Eyebrow", "f_brow"]])");
  auto config = std::dynamic_pointer_cast<const DefaultAvatarConfig>(DataAssets::Read(doc));
  ASSERT_TRUE(config);

  auto bare = Data();
  EXPECT_EQ(Utils::ParseResourcesFromCustomization(bare.get(), *config),
            (std::vector<std::string>{PrepareResources::kFemaleTemplateKey, "f_hair", "f_hair", "f_shoes", "f_brow",
                                      "f_cheek", "live_default"}));

  auto dressed = Data({{W::Hair, "hair_x", kNow - 1}, {W::Hat, "hat_a"}}, {{MakeupType::Cheek, "cheek_x"}});
  (*dressed->mutable_sceneitems())[2].set_key("scene_2");
  (*dressed->mutable_sceneitems())[0].set_key("ground_0");
  dressed->set_livescene("live_mine");
  EXPECT_EQ(Utils::ParseResourcesFromCustomization(dressed.get(), *config),
            (std::vector<std::string>{PrepareResources::kFemaleTemplateKey, "hair_x", "f_hair", "f_shoes", "hat_a",
                                      "f_brow", "cheek_x", "ground_0", "scene_2", "live_mine"}));

  auto male = Data();
  male->set_gender(Norbrix::Gender::Male);
  EXPECT_EQ(Utils::ParseResourcesFromCustomization(male.get(), *config).front(), PrepareResources::kMaleTemplateKey);
  auto other = Data();
  other->set_gender(static_cast<Norbrix::Gender>(2));
  EXPECT_EQ(Utils::ParseResourcesFromCustomization(other.get(), *config).front(), "f_hair");

  EXPECT_TRUE(Utils::ParseResourcesFromCustomization(nullptr, *config).empty());
  EXPECT_TRUE(log.Contains("ParseResourcesFromCustomization avatarCustomizationData == null"));
}

}  // namespace
}  // namespace engine::test
