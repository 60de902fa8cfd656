// A skinned item put on an avatar: its meshes rebound to the avatar's bones (missing ones
// copied in), its spring-bone chains given the avatar's colliders and bones, its own skeleton
// dropped; taken off again by Strip; its materials dropped when it goes.
#include <gtest/gtest.h>

#include "avatar/component/LuAvatar.h"
#include "avatar/tests/AvatarTemplates.h"
#include "avatar/tests/AvatarTestSupport.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/core/Prefab.h"
#include "engine/render/SpringBone.h"

namespace {

using namespace engine;
using namespace Lumo;
using avatar_test::Collider;
using avatar_test::Node;
using avatar_test::SkinnedModel;
using avatar_test::At;
using nlohmann::json;

json NodeRef(const std::string& node, const char* component = nullptr) {
  json r = {{"node", node}};
  if (component) r["component"] = component;
  return r;
}

// A shirt modelled on Hips/Spine/Tail/TailTip, the avatar having no Tail: two meshes (and one
// reference that names nothing), and a spring-bone chain from Spine that leaves Tail and Hips
// out.
json ShirtDocument() {
  json chain = {{"type", "SpringBoneChain"},
                {"fields",
                 {{"root", NodeRef("root/Hips/Spine")},
                  {"colliders", json::array({NodeRef("root/Hips", "SpringBoneCollider")})},
                  {"exclusions", json::array({NodeRef("root/Hips/Spine/Tail"), NodeRef("root/Hips")})}}}};
  json item = {{"type", "Lumo.SkinnedItem"},
               {"fields",
                {{"type", "UpperCloth"},
                 {"isHighHeel", false},
                 {"skinMeshes", json::array({NodeRef("Shirt", "SkinnedModel"), NodeRef("Nowhere", "SkinnedModel"),
                                             NodeRef("Sleeve", "SkinnedModel")})}}}};
  return Node("Shirt",
              json::array({Node("Shirt", json::array(), json::array({SkinnedModel({"root/Hips", "root/Hips/Spine/Tail"})})),
                           Node("Sleeve", json::array(), json::array({SkinnedModel({"root/Hips/Spine/Tail/TailTip"})})),
                           Node("root", json::array({Node("Hips",
                                                          json::array({Node("Spine", json::array({Node(
                                                                                         "Tail", json::array({Node("TailTip")}))}))}),
                                                          json::array({Collider(0.3)}))}))}),
              json::array({item, chain}));
}

class WearableItemTest : public avatar_test::AvatarEngineTest {
 protected:
  void SetUp() override {
    AvatarEngineTest::SetUp();
    avatarObject = Instantiate(avatar_test::AvatarDocument());
    avatar = avatarObject->GetComponent<LuAvatar>();
    ASSERT_TRUE(avatar && avatar->isInited);
    armature = avatar->BoneRoot.get();
  }
  SkinnedItem* PutOn(GameObject*& object) {
    object = Instantiate(ShirtDocument(), avatar->WearableItemRoot.get());
    auto* item = object->GetComponent<SkinnedItem>();
    item->Init(avatar);
    item->Wear(avatar);
    return item;
  }
  static SkinnedItemImplementation& Impl(SkinnedItem* item) {
    return dynamic_cast<SkinnedItemImplementation&>(*item->implementation);
  }

  GameObject* avatarObject = nullptr;
  LuAvatar* avatar = nullptr;
  GameObject* armature = nullptr;
};

TEST_F(WearableItemTest, WearingRebindsTheMeshesGivesTheChainsTheAvatarAndDropsTheOwnSkeleton) {
  GameObject* object = nullptr;
  SkinnedItem* item = PutOn(object);
  EXPECT_EQ(item->type, WearableItemType::UpperCloth);
  auto* shirt = At(object, "Shirt")->GetComponent<engine::SkinnedModel>();
  auto* sleeve = At(object, "Sleeve")->GetComponent<engine::SkinnedModel>();
  EXPECT_TRUE(shirt->updateWhenOffscreen);
  EXPECT_TRUE(sleeve->updateWhenOffscreen);

  GameObject* tail = At(armature, "Hips/Spine/Tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(shirt->bones[0].get(), At(armature, "Hips"));
  EXPECT_EQ(shirt->bones[1].get(), tail);
  EXPECT_EQ(sleeve->bones[0].get(), At(armature, "Hips/Spine/Tail/TailTip"));  // the second mesh finds the copy
  ASSERT_EQ(Impl(item).attachedBones.size(), 1u);
  EXPECT_EQ(Impl(item).attachedBones[0].get(), tail);
  // The reference that names nothing was logged and the next mesh still bound.
  EXPECT_EQ(log.CountContaining("no skinned mesh"), 1u);

  auto* chain = object->GetComponent<SpringBoneChain>();
  ASSERT_EQ(chain->colliders.size(), 1 + avatar->Colliders.size());
  EXPECT_EQ(chain->colliders[0].get(), At(object, "root/Hips")->GetComponent<SpringBoneCollider>());
  for (size_t i = 0; i < avatar->Colliders.size(); ++i) EXPECT_EQ(chain->colliders[i + 1], avatar->Colliders[i]);
  EXPECT_EQ(chain->root.get(), At(armature, "Hips/Spine"));
  ASSERT_EQ(chain->exclusions.size(), 2u);
  EXPECT_EQ(chain->exclusions[0].get(), tail);
  EXPECT_EQ(chain->exclusions[1].get(), At(armature, "Hips"));

  ASSERT_NE(At(object, "root"), nullptr);  // destroyed at the end of the frame
  test::RunFrames(1);
  EXPECT_EQ(At(object, "root"), nullptr);
  EXPECT_EQ(shirt->bones[1].get(), tail);

  // A second item of the same kind finds the first one's copies and copies nothing itself.
  GameObject* second = nullptr;
  SkinnedItem* other = PutOn(second);
  EXPECT_TRUE(Impl(other).attachedBones.empty());
  test::RunFrames(1);
  // Wearing an item that has no "root" (any more) is quiet.
  size_t errors = log.Count(LogType::Error) + log.Count(LogType::Exception);
  other->Wear(avatar);
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), errors + 1);  // the empty mesh entry again
}

TEST_F(WearableItemTest, StripDestroysTheCopiedBonesAtOnceAndDestroyOnlyForgetsThem) {
  GameObject* object = nullptr;
  SkinnedItem* item = PutOn(object);
  item->Strip(avatar);
  EXPECT_EQ(At(armature, "Hips/Spine/Tail"), nullptr);
  EXPECT_TRUE(Impl(item).attachedBones.empty());

  // A rebound mesh keeps no way back to the item's own bones: wearing it again copies nothing.
  item->Wear(avatar);
  EXPECT_EQ(At(armature, "Hips/Spine/Tail"), nullptr);

  GameObject* secondObject = nullptr;
  SkinnedItem* second = PutOn(secondObject);
  ASSERT_NE(At(armature, "Hips/Spine/Tail"), nullptr);
  auto* shirt = At(secondObject, "Shirt")->GetComponent<engine::SkinnedModel>();
  shirt->MaterialAt(0).SetColor("CustomColor", {1, 0, 0, 1});
  ASSERT_TRUE(shirt->HasOwnMaterial(0));
  second->Destroy();
  EXPECT_TRUE(Impl(second).attachedBones.empty());
  EXPECT_NE(At(armature, "Hips/Spine/Tail"), nullptr);  // the bones stay where they are
  EXPECT_FALSE(shirt->HasOwnMaterial(0));

  // The whole item going leaves the avatar as it is.
  World::Destroy(secondObject);
  test::RunFrames(1);
  EXPECT_NE(At(armature, "Hips/Spine/Tail"), nullptr);
}

TEST_F(WearableItemTest, InitMakesTheImplementationWhenTheItemHasNotWokenYet) {
  GameObject* sleeping = GameObject::Create("Sleeping", avatar->WearableItemRoot.get());
  sleeping->SetActive(false);
  auto* item = sleeping->AddComponent<SkinnedItem>();
  EXPECT_EQ(item->implementation, nullptr);
  EXPECT_THROW(item->Wear(avatar), std::logic_error);
  item->Init(avatar);
  auto made = item->implementation;
  ASSERT_NE(made, nullptr);
  sleeping->SetActive(true);  // the engine's wake keeps it
  EXPECT_EQ(item->implementation, made);
  item->Wear(avatar);  // no meshes, no chains, no skeleton: nothing to do
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Exception), 0u);
}

}  // namespace
