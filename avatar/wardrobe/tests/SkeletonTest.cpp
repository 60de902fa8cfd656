// Skeleton sharing: the depth-first search by name, rebinding a mesh to another skeleton, and
// copying in the bones that skeleton lacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "avatar/tests/AvatarTemplates.h"
#include "avatar/wardrobe/CombineSkinMesh.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/TestSupport.h"

namespace {

using namespace engine;
using namespace Lumo;
using avatar_test::At;
using avatar_test::Node;
using nlohmann::json;

// Renames its object on every wake, so that a copy of it is named apart from its original.
class RenameOnWake : public Component {
 public:
  // Each wake adds one apostrophe: a template's "FinTip" is "FinTip'" once instantiated, and a
  // copy of that instance becomes "FinTip''", which a search for "FinTip'" does not match.
  void Awake() override { gameObject()->SetName(gameObject()->name() + "'"); }
};
TREVIK_REGISTER_COMPONENT(RenameOnWake, "Test.RenameOnWake");

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }

  // A skinned mesh on `root`'s object whose bones are the nodes at these paths under `root`.
  static SkinnedModel* MeshOn(GameObject* root, const std::vector<std::string>& paths) {
    auto* mesh = root->AddComponent<SkinnedModel>();
    for (const auto& path : paths) {
      Transform* t = root->transform().Find(path);
      EXPECT_NE(t, nullptr) << path;
      // A path that is not found fails the test but still adds an empty entry, so bone i keeps
      // matching path i.
      mesh->bones.emplace_back(t ? t->gameObject() : nullptr);
    }
    return mesh;
  }

  test::LogCapture log;
};

// Plain pointers let a whole bone list be compared with one EXPECT_EQ; an empty entry shows up as
// nullptr.
std::vector<GameObject*> Bones(const SkinnedModel* mesh) {
  std::vector<GameObject*> out;
  for (const auto& b : mesh->bones) out.push_back(b.get());
  return out;
}

// The walk starts at the parent, so a node is not under itself, and a null node is under nothing.
bool Under(const GameObject* node, const GameObject* ancestor) {
  for (const GameObject* p = node ? node->parent() : nullptr; p; p = p->parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

// ---- the search -------------------------------------------------------------------------------

// The search done the other way: every descendant listed first, in pre-order, with a stack.
GameObject* FirstNamed(GameObject* t, const std::string& name) {
  // Children are pushed last to first, so the first child is popped first. For a start with
  // children A and C, where A holds B, the stack is C, A; popping A pushes B, and the order comes
  // out as A, B, C. The start itself is not listed, so it cannot be the result.
  std::vector<GameObject*> order, stack;
  for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* n = stack.back();
    stack.pop_back();
    order.push_back(n);
    for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(it->get());
  }
  for (GameObject* n : order) {
    if (n->name() == name) return n;
  }
  return nullptr;
}

// Five names for a whole tree make duplicates common, which is what puts the search order to the
// test. The picks below use Range(0, 5) as an index, so its upper bound is excluded.
const char* const kNames[] = {"Hips", "Spine", "Head", "Tail", "Wing"};

// A random tree of depth at most 8 whose names repeat.
void Grow(Random& random, GameObject* parent, int depth, std::vector<GameObject*>& all) {
  if (depth >= 8) return;
  // Zero to three children on the top two levels and zero to two below, which averages one child
  // per node there and keeps trees small. The start may get none, so callers must expect an empty
  // list.
  int children = random.Range(0, depth < 2 ? 4 : 3);
  for (int c = 0; c < children; ++c) {
    GameObject* child = GameObject::Create(kNames[random.Range(0, 5)], parent);
    // About one node in five is inactive. FirstNamed ignores the active state, so the search under
    // test has to find inactive nodes too.
    if (random.Range(0, 5) == 0) child->SetActive(false);
    all.push_back(child);
    Grow(random, child, depth + 1, all);
  }
}

TEST_F(SkeletonTest, TheSearchFindsWhatAPreOrderWalkFindsFirstInRandomTrees) {
  // A fixed seed gives the same trees on every run, so the round number in a failure message is
  // enough to reproduce it.
  Random random(125);
  for (int round = 0; round < 200; ++round) {
    std::vector<GameObject*> all;
    // The root takes its name from the same five, so a search that tested its starting node would
    // return the root and fail here.
    GameObject* root = GameObject::Create(kNames[random.Range(0, 5)]);
    Grow(random, root, 0, all);
    for (const char* name : kNames) {
      ASSERT_EQ(Utils::FindChildRecursion(root, name), FirstNamed(root, name)) << "round " << round << " " << name;
      EXPECT_EQ(CombineSkinMesh::FindChildRecursion(root, name), FirstNamed(root, name));
    }
    // Searching from inside the tree sees only that subtree.
    if (!all.empty()) {
      GameObject* inner = all[static_cast<size_t>(random.Range(0, static_cast<int>(all.size())))];
      for (const char* name : kNames) ASSERT_EQ(Utils::FindChildRecursion(inner, name), FirstNamed(inner, name));
    }
    World::DestroyImmediate(root);
  }
}

TEST_F(SkeletonTest, TheEarlierSubtreeWinsAndTheStartIsNotTested) {
  // One X lies three levels down under A, the other directly under the root but after A.
  // Depth-first order reaches the deep one first, where a breadth-first search would return the
  // shallow one.
  GameObject* root = Instantiate(Node("Hips", json::array({Node("A", json::array({Node("B", json::array({Node("X")}))})),
                                                           Node("X")})));
  EXPECT_EQ(Utils::FindChildRecursion(root, "X"), At(root, "A/B/X"));
  // The instantiated root carries the "(Clone)" suffix, so this is its exact name, and it is still
  // not found because the start is skipped.
  EXPECT_EQ(Utils::FindChildRecursion(root, "Hips(Clone)"), nullptr);
  EXPECT_EQ(Utils::FindChildRecursion(At(root, "A"), "A"), nullptr);
  EXPECT_EQ(Utils::FindChildRecursion(root, "x"), nullptr);  // names match exactly
  EXPECT_EQ(Utils::FindChildRecursion(nullptr, "X"), nullptr);
}

// ---- rebinding --------------------------------------------------------------------------------

// A random avatar skeleton and a random item whose mesh takes random bones of the item's.
struct RandomRig {
  GameObject* avatar = nullptr;
  GameObject* item = nullptr;
  std::vector<GameObject*> avatarNodes, itemNodes;

  explicit RandomRig(Random& random) {
    // Neither "Armature" nor "ItemRoot" is among kNames, so the two roots never match a bone's
    // name by chance.
    avatar = GameObject::Create("Armature");
    Grow(random, avatar, 0, avatarNodes);
    item = GameObject::Create("ItemRoot");
    Grow(random, item, 0, itemNodes);
  }
  // The rig owns both trees and removes them at the end of each round, along with any bones copied
  // into the avatar and the meshes on the item's root.
  ~RandomRig() {
    World::DestroyImmediate(avatar);
    World::DestroyImmediate(item);
  }
  // Needs at least one item node, so callers skip rigs without any. The mesh gets 1 to 11 bones,
  // and the same node may be picked more than once.
  SkinnedModel* Mesh(Random& random) const {
    auto* mesh = item->AddComponent<SkinnedModel>();
    for (int b = random.Range(1, 12); b > 0; --b) {
      mesh->bones.emplace_back(itemNodes[static_cast<size_t>(random.Range(0, static_cast<int>(itemNodes.size())))]);
    }
    return mesh;
  }
};

// Counts every level below the node but not the node itself, to match what Grow puts in its list.
size_t Descendants(const GameObject* node) {
  size_t n = 0;
  for (const auto& child : node->children()) n += 1 + Descendants(child.get());
  return n;
}

TEST_F(SkeletonTest, RandomMeshesBindToTheFirstNodeOfTheSameNameOrToNothing) {
  Random random(2104);
  for (int round = 0; round < 100; ++round) {
    RandomRig rig(random);
    if (rig.itemNodes.empty()) continue;
    // Both entry points that bind without copying are held to the same expectation, each on a
    // fresh mesh.
    for (int form = 0; form < 2; ++form) {
      SkinnedModel* mesh = rig.Mesh(random);
      std::vector<GameObject*> expected;
      // Expected bones are worked out before the call, because binding overwrites the list these
      // names are read from.
      for (const auto& b : mesh->bones) expected.push_back(FirstNamed(rig.avatar, b->name()));
      if (form == 0) {
        Utils::ShareSkeletonInstanceWith(mesh, rig.avatar);
      } else {
        CombineSkinMesh::ShareSkeletonInstanceWith(mesh, rig.avatar, false);
      }
      ASSERT_EQ(Bones(mesh), expected) << "round " << round << " form " << form;
    }
    ASSERT_EQ(Descendants(rig.avatar), rig.avatarNodes.size());  // nothing was copied
  }
}

TEST_F(SkeletonTest, RandomMeshesWithAListBindWhateverHasANamesakeAncestor) {
  Random random(2105);
  for (int round = 0; round < 100; ++round) {
    RandomRig rig(random);
    if (rig.itemNodes.empty()) continue;
    SkinnedModel* mesh = rig.Mesh(random);
    // Names and placeability are recorded first: the call replaces the mesh's bones and may add
    // nodes to the avatar, which would change what FirstNamed finds.
    std::vector<std::string> names;
    std::vector<bool> placeable;
    for (const auto& ref : mesh->bones) {
      GameObject* bone = ref.get();
      names.push_back(bone->name());
      bool can = FirstNamed(rig.avatar, bone->name()) != nullptr;
      // Climbs from the bone towards the item's root until some ancestor's name exists in the
      // avatar. With Wing under Tail under Hips and an avatar that has only Hips, Wing and Tail
      // fail, Hips matches, and Wing counts as placeable.
      for (GameObject* n = bone; n->parent() && !can; n = n->parent()) {
        can = FirstNamed(rig.avatar, n->parent()->name()) != nullptr;
      }
      placeable.push_back(can);
    }
    std::vector<Ref<GameObject>> copies;
    Utils::ShareSkeletonInstanceWith(mesh, rig.avatar, copies);
    for (size_t i = 0; i < names.size(); ++i) {
      GameObject* bound = mesh->bones[i].get();
      // Checked in one direction only. A bone with no namesake ancestor can still end up bound,
      // when a branch copied for an earlier bone happens to contain a node of its name.
      if (placeable[i]) {
        ASSERT_NE(bound, nullptr) << "round " << round << " bone " << names[i];
      }
      if (bound) {
        EXPECT_EQ(bound->name(), names[i]);
        EXPECT_TRUE(Under(bound, rig.avatar));
      }
    }
    for (const auto& copy : copies) {
      ASSERT_TRUE(copy);
      EXPECT_TRUE(Under(copy.get(), rig.avatar));
      // Later lookups go by exact name, so a copy that kept the "(Clone)" suffix would not be
      // found.
      EXPECT_EQ(copy->name().find("(Clone)"), std::string::npos);
    }
  }
}

// A small fixed pair of skeletons. The avatar has Hips with Spine and Leg; the item has the same
// Hips and Spine but adds Tail with TailTip under Spine, and Fin with FinTip under Hips. Loose and
// Wing stand outside the item's "root", with no ancestor the avatar knows by name.
class Skeletons : public SkeletonTest {
 protected:
  void SetUp() override {
    // The base resets the engine, so it must run before the objects are created.
    SkeletonTest::SetUp();
    avatar = Instantiate(Node("Avatar", json::array({Node("Armature", json::array({Node(
                                                         "Hips", json::array({Node("Spine"), Node("Leg")}))}))})));
    armature = At(avatar, "Armature");
    item = Instantiate(Node(
        "Item", json::array({Node("root", json::array({Node(
                                              "Hips", json::array({Node("Spine", json::array({Node(
                                                                                   "Tail", json::array({Node("TailTip")}))})),
                                                                  Node("Fin", json::array({Node("FinTip", json::array(),
                                                                                                json::array({{{"type", "Test.RenameOnWake"}}}))}))}))})),
                             Node("Loose", json::array({Node("Wing")}))})));
  }
  GameObject* avatar = nullptr;
  GameObject* armature = nullptr;
  GameObject* item = nullptr;
};

TEST_F(Skeletons, WithoutAListAMissingBoneIsAnEmptyEntryAndNothingIsCopied) {
  auto* mesh = MeshOn(item, {"root/Hips", "root/Hips/Spine/Tail", "root/Hips/Spine"});
  Utils::ShareSkeletonInstanceWith(mesh, armature);
  // The empty entry stays in the middle of the list, so the bones after it keep their positions.
  EXPECT_EQ(Bones(mesh), (std::vector<GameObject*>{At(armature, "Hips"), nullptr, At(armature, "Hips/Spine")}));
  EXPECT_EQ(At(armature, "Hips/Spine")->children().size(), 0u);
}

TEST_F(Skeletons, AMissingBranchIsCopiedOnceUnderItsDeepestNamesakeAncestorAndFoundByTheNextMesh) {
  auto* first = MeshOn(item, {"root/Hips", "root/Hips/Spine/Tail"});
  auto* second = MeshOn(item, {"root/Hips/Spine/Tail/TailTip", "root/Hips/Spine"});
  std::vector<Ref<GameObject>> copies;
  Utils::ShareSkeletonInstanceWith(first, armature, copies);
  GameObject* tail = At(armature, "Hips/Spine/Tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_NE(tail, At(item, "root/Hips/Spine/Tail"));
  ASSERT_NE(At(armature, "Hips/Spine/Tail/TailTip"), nullptr);  // the branch below comes along
  // Only the top of the copied branch is recorded; TailTip came along beneath it and has no entry
  // of its own.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].get(), tail);
  EXPECT_EQ(Bones(first), (std::vector<GameObject*>{At(armature, "Hips"), tail}));

  Utils::ShareSkeletonInstanceWith(second, armature, copies);
  EXPECT_EQ(copies.size(), 1u);
  EXPECT_EQ(Bones(second), (std::vector<GameObject*>{At(armature, "Hips/Spine/Tail/TailTip"), At(armature, "Hips/Spine")}));
  EXPECT_EQ(log.Count(LogType::Error), 0u);

  // Copying by hand takes the same way: under the namesake of the deepest ancestor found.
  GameObject* tip = Utils::CopyTransformRecursive(At(item, "root/Hips/Spine/Tail/TailTip"), armature, copies);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->parent(), tail);
  EXPECT_EQ(tip->name(), "TailTip");
  // Unlike the mesh binding, a direct copy does not look for an existing namesake of the bone
  // itself: Tail already has a TailTip, yet another is added and recorded.
  EXPECT_EQ(copies.size(), 2u);
}

TEST_F(Skeletons, BonesThatCannotBePlacedStayEmptyWithTheirErrorAndTheOthersAreBound) {
  auto* mesh = MeshOn(item, {"Loose/Wing", "root/Hips/Fin/FinTip'", "root/Hips/Spine"});
  std::vector<Ref<GameObject>> copies;
  Utils::ShareSkeletonInstanceWith(mesh, armature, copies);
  // Wing: no ancestor has a namesake in the avatar. FinTip': its branch was copied under Hips,
  // but the copy renamed itself as it woke.
  EXPECT_EQ(Bones(mesh), (std::vector<GameObject*>{nullptr, nullptr, At(armature, "Hips/Spine")}));
  EXPECT_EQ(log.CountContaining("parent == null"), 1u);
  EXPECT_EQ(log.CountContaining("FinTip' boneOfTarget == null"), 1u);
  ASSERT_EQ(copies.size(), 1u);
  // FinTip' and its parent Fin are both missing from the avatar, and Hips is the first ancestor
  // found, so the copy starts at Fin. It stays recorded even though the bone that asked for it was
  // left empty.
  EXPECT_EQ(copies[0]->name(), "Fin");
  EXPECT_EQ(copies[0]->parent(), At(armature, "Hips"));
  std::vector<Ref<GameObject>> none;
  // With no place to put the copy, the call returns null and leaves the list untouched.
  EXPECT_EQ(Utils::CopyTransformRecursive(At(item, "Loose/Wing"), armature, none), nullptr);
  EXPECT_TRUE(none.empty());
  // A null skeleton or mesh is reported by an exception, unlike a single bone that cannot be
  // placed, which is logged and passed over.
  EXPECT_THROW(Utils::ShareSkeletonInstanceWith(mesh, nullptr), std::invalid_argument);
  EXPECT_THROW(Utils::ShareSkeletonInstanceWith(nullptr, armature), std::invalid_argument);
}

TEST_F(Skeletons, CombineSkinMeshBindsItsMeshWhenItStartsCopyingMissingBones) {
  auto* mesh = MeshOn(item, {"root/Hips/Spine/Tail", "root/Hips"});
  GameObject* binder = GameObject::Create("Binder");
  auto* combine = binder->AddComponent<CombineSkinMesh>();
  combine->SourceSkinMesh = mesh;
  combine->TargetBoneRoot = armature;
  // The source and target are set after the component is added, and the binding happens once a
  // frame has run.
  test::RunFrames(1);
  EXPECT_EQ(Bones(mesh), (std::vector<GameObject*>{At(armature, "Hips/Spine/Tail"), At(armature, "Hips")}));
  ASSERT_NE(At(armature, "Hips/Spine/Tail/TailTip"), nullptr);

  // No list is passed here. Fin's parent Hips has a namesake in the avatar, so the copy lands
  // directly under it.
  GameObject* copy = CombineSkinMesh::CopyTransformRecursive(At(item, "root/Hips/Fin"), At(avatar, "Armature"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), At(armature, "Hips"));
}

}  // namespace
