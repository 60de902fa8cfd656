// Avatar data assets read from their documents: the kind picks the reader, maps keep the
// content's order, and a document that does not hold together is refused naming what is wrong.
#include <gtest/gtest.h>

#include "avatar/component/DataAssets.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/wardrobe/WearableItemConfig.h"

namespace {

using namespace Lumo;
using avatar_test::DefaultConfigDocument;
using nlohmann::json;

// Read hands back a pointer to the common asset type, so the cast to WearableItemConfig is what
// proves which reader ran. The extra member "note" has to pass without an exception.
TEST(DataAssetTest, TheKindPicksTheReaderAndTheNameIsTheAssetsName) {
  auto asset = DataAssets::Read(json::parse(R"({ "kind": "WearableItemConfig", "name": "shoes_f_003",
    "Type": "Shoes", "Template": "tmpl-shoes", "Gender": 1, "BodyOcclusionMask": 16777217,
    "isHighHeel": true, "highHeelBlendShapeValue": 80, "note": "members a kind does not know are ignored" })"));
  auto item = std::dynamic_pointer_cast<const WearableItemConfig>(asset);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->kind, "WearableItemConfig");
  EXPECT_EQ(item->name, "shoes_f_003");
  EXPECT_EQ(item->Type, WearableItemType::Shoes);
  EXPECT_EQ(item->Template.AssetGUID(), "tmpl-shoes");
  // The document gives the gender as the number 1 and the type as the name "Shoes", so one
  // document covers both spellings of an enumeration.
  EXPECT_EQ(item->Gender, Norbrix::Gender::Male);
  // 16777217 is 16777216 + 1, that is 2^24 and 2^0, so the number sets exactly two bits. They must
  // come out as the two foot flags joined, with no other body part marked.
  EXPECT_EQ(item->BodyOcclusionMask, static_cast<BodyMask>(static_cast<int>(BodyMask::LeftFoot) |
                                                          static_cast<int>(BodyMask::RightFoot)));
  EXPECT_TRUE(item->isHighHeel);
  EXPECT_FLOAT_EQ(item->highHeelBlendShapeValue, 80);
}

TEST(DataAssetTest, TheDefaultConfigurationKeepsEveryMapInTheContentsOrder) {
  json doc = DefaultConfigDocument();
  // The order is chosen so that sorting would show. Hair is slot 0, so a map ordered by key would
  // put it first, while the document has Suit before it. The key 0 also checks that a slot may be
  // written as its number among slots written as names.
  doc["MaleConfig"]["DefaultWearables"] = json::parse(R"([["Suit", "m_suit"], [0, "m_hair"], ["Beard", "m_beard"]])");
  auto config = std::dynamic_pointer_cast<const DefaultAvatarConfig>(DataAssets::Read(doc));
  ASSERT_TRUE(config);
  // Copying the entries into a vector makes the comparison cover their order as well as their
  // contents.
  std::vector<std::pair<WearableItemType, std::string>> male(config->MaleConfig.DefaultWearables.begin(),
                                                            config->MaleConfig.DefaultWearables.end());
  EXPECT_EQ(male, (std::vector<std::pair<WearableItemType, std::string>>{{WearableItemType::Suit, "m_suit"},
                                                                        {WearableItemType::Hair, "m_hair"},
                                                                        {WearableItemType::Beard, "m_beard"}}));
  const auto& female = config->FemaleConfig;
  // Find gives a pointer to the stored value, or null for a key the map lacks, as for Shoes below.
  // The assertion stops the test before the next line dereferences it.
  ASSERT_NE(female.DefaultWearables.Find(WearableItemType::UpperCloth), nullptr);
  EXPECT_EQ(*female.DefaultWearables.Find(WearableItemType::UpperCloth), "f_top");
  EXPECT_EQ(female.DefaultWearables.Find(WearableItemType::Shoes), nullptr);
  EXPECT_EQ(*female.DefaultFaceMakeups.Find(FaceMakeup::FaceMakeupType::Eyebrow), "f_brow");
  EXPECT_EQ(female.DefaultSkinColor, glm::vec4(1, 0.8f, 0.7f, 1));
  EXPECT_EQ(female.DefaultHairColor, glm::vec4(0.2f, 0.1f, 0.05f, 1));
  EXPECT_EQ(*female.DefaultFaceMakeupColor.Find(FaceMakeup::FaceMakeupType::Liploss), glm::vec4(0.8f, 0.2f, 0.3f, 1));
  EXPECT_EQ(*config->DefaultAvatarSceneItems.Find(AvatarSceneItemType::AvatarScene), "scene_default");
  EXPECT_EQ(config->DefaultLiveScene, "live_default");
}

TEST(DataAssetTest, GenderConfigIsMaleOnlyForMale) {
  auto config = std::dynamic_pointer_cast<const DefaultAvatarConfig>(DataAssets::Read(DefaultConfigDocument()));
  ASSERT_TRUE(config);
  // Addresses are compared, not contents, so GetGenderConfig has to return a reference to the
  // member inside the asset. A copy with equal values would fail here.
  EXPECT_EQ(&config->GetGenderConfig(static_cast<Gender>(1)), &config->MaleConfig);
  // Zero, a number past the known genders and a negative one all lead to the female configuration,
  // so a stray gender still gets a usable one.
  for (int gender : {0, 7, -1}) {
    EXPECT_EQ(&config->GetGenderConfig(static_cast<Gender>(gender)), &config->FemaleConfig) << gender;
  }
}

// Each case damages one thing in an otherwise accepted document, so the exception can be tied to
// that damage. In the duplicate key case the second entry is renamed to Hair, and the message must
// name index 1, the repeat, not the entry that had the key first.
TEST(DataAssetTest, DocumentsThatDoNotHoldTogetherAreRefusedNamingTheMember) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    // A part of the expected message, not all of it. The reader may word the rest freely as long
    // as this piece stays.
    const char* named;
  };
  const std::vector<Case> cases = {
      {"no kind", [](json& d) { d.erase("kind"); }, "'kind' is missing"},
      {"an unknown kind", [](json& d) { d["kind"] = "Hat"; }, "the kind 'Hat' is unknown"},
      {"no name", [](json& d) { d.erase("name"); }, "'name' is missing"},
      {"a missing configuration", [](json& d) { d.erase("MaleConfig"); }, "'MaleConfig' is missing"},
      {"a missing map", [](json& d) { d["FemaleConfig"].erase("DefaultFaceMakeups"); }, "'FemaleConfig.DefaultFaceMakeups' is missing"},
      {"a missing live scene", [](json& d) { d.erase("DefaultLiveScene"); }, "'DefaultLiveScene' is missing"},
      {"a colour of three floats", [](json& d) { d["FemaleConfig"]["DefaultSkinColor"] = {1, 1, 1}; },
       "FemaleConfig.DefaultSkinColor: expected a colour"},
      {"a colour of text", [](json& d) { d["MaleConfig"]["DefaultHairColor"] = {1, "g", 1, 1}; },
       "MaleConfig.DefaultHairColor: expected a number"},
      {"an unknown slot name", [](json& d) { d["FemaleConfig"]["DefaultWearables"][0][0] = "Cape"; },
       "FemaleConfig.DefaultWearables[0] key: 'Cape' is not one of its names"},
      {"a slot number beyond Beard", [](json& d) { d["FemaleConfig"]["DefaultWearables"][0][0] = 14; },
       "14 is not one of its values"},
      {"a key twice", [](json& d) { d["FemaleConfig"]["DefaultWearables"][1][0] = "Hair"; },
       "FemaleConfig.DefaultWearables[1]: the key is there twice"},
      {"an entry that is not a pair", [](json& d) { d["DefaultAvatarSceneItems"][0] = {"AvatarScene"}; },
       "DefaultAvatarSceneItems[0]: expected a [key, value] pair"},
      {"a map that is an object", [](json& d) { d["DefaultAvatarSceneItems"] = {{"AvatarScene", "x"}}; },
       "expected a list of [key, value] pairs"},
      {"a content key that is a number", [](json& d) { d["MaleConfig"]["DefaultFaceMakeups"][0][1] = 3; },
       "MaleConfig.DefaultFaceMakeups[0] value: expected a string"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps the damage of one from reaching the next.
    json doc = DefaultConfigDocument();
    c.spoil(doc);
    try {
      DataAssets::Read(doc);
      // This records a failure without leaving the loop, so the remaining cases still run. Only
      // DataAssetError is caught, so another exception type would end the test as a failure.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const DataAssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // 4294967296 is 2^32, one more than 32 bits can hold. Cut down to 32 bits it would become 0, an
  // empty mask, so the reader has to refuse the number and not narrow it.
  json item = json::parse(R"({ "kind": "WearableItemConfig", "name": "x", "Type": "Hair", "Template": "t",
    "Gender": "Female", "BodyOcclusionMask": 4294967296, "isHighHeel": false, "highHeelBlendShapeValue": 0 })");
  EXPECT_THROW(DataAssets::Read(item), DataAssetError);  // a mask beyond 32 bits
}

}  // namespace
