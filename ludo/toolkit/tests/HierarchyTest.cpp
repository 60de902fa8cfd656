// The hierarchy functions: bits and layers, finding components, making, replacing and
// destroying objects, renderer property sets and null-safe placement reads.
#include "ludo/toolkit/u_hierarchy_helper.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/TestSupport.h"
#include "engine/render/ParticleEmitter.h"
#include "ludo/toolkit/NodeAdapter.h"
#include "ludo/toolkit/ZIndex.h"

namespace Tessaro::TrevikGame {
namespace {

using engine::GameObject;
using engine::World;
using engine::test::RunFrames;
using H = u_hierarchy_helper;

// The log capture is a member, so it is constructed before SetUp and listens during the whole test
// body.
class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
  engine::test::LogCapture log;
};

TEST(HierarchyBits, ShiftsTakeTheCountModulo32AndKeepTheSign) {
  EXPECT_EQ(H::brshift(-8, 1), -4);
  // The count is taken modulo 32, so 33 shifts by 1 and 63 by 31. Plain C++ leaves a shift of an
  // int by 32 or more undefined, so the helper has to reduce the count itself.
  EXPECT_EQ(H::blshift(1, 33), 2);
  EXPECT_EQ(H::blshift(1, 31), INT_MIN);
  EXPECT_EQ(H::brshift(INT_MIN, 63), -1);
  // In binary 12 is 1100 and 10 is 1010, which gives 1000, 1110 and 0110 for the three operations.
  EXPECT_EQ(H::band(12, 10), 8);
  EXPECT_EQ(H::bor(12, 10), 14);
  EXPECT_EQ(H::bxor(12, 10), 6);
  EXPECT_EQ(H::bnot(0), -1);
}

TEST_F(HierarchyTest, LayerNamesGiveNumbersAndMasksAndSetWholeSubtrees) {
  engine::Layers::SetName(8, "Board");
  EXPECT_EQ(H::to_layer("UI"), 5);
  EXPECT_EQ(H::to_layer("Nowhere"), -1);
  EXPECT_EQ(H::to_layer_mask("Board"), 1 << 8);
  // An unknown name gives layer -1, and -1 modulo 32 is 31. The mask is therefore not 0, and a
  // caller can't recognise a bad name by an empty mask.
  EXPECT_EQ(H::to_layer_mask("Nowhere"), INT_MIN);  // bit 31 only
  EXPECT_EQ(H::combine_layer_mask({"Default", "UI", "Board"}), 1 | 32 | 256);

  GameObject* root = GameObject::Create("root");
  // The leaf sits two levels down and gets switched off, so the call must reach deep and inactive
  // objects alike.
  GameObject* leaf = GameObject::Create("leaf", GameObject::Create("mid", root));
  leaf->SetActive(false);
  H::set_layer_recursively(root, "Board");
  EXPECT_EQ(root->layer, 8);
  EXPECT_EQ(leaf->layer, 8);
  // Starting from a component means starting from its object: leaf changes to 5 and root above it
  // keeps 8.
  H::set_layer_recursively(leaf->AddComponent<ZIndex>(), 5);
  EXPECT_EQ(leaf->layer, 5);
  EXPECT_EQ(root->layer, 8);
  H::set_layer_recursively(root, "Nowhere");
  // Valid layers run from 0 to 31, so 32 is the first one refused. A refused call logs a message
  // and changes nothing.
  H::set_layer_recursively(root, 32);
  EXPECT_EQ(root->layer, 8);
  EXPECT_TRUE(log.Contains("set_layer_recursively: 'root' keeps its layer; the name 'Nowhere' is no layer"));
  EXPECT_TRUE(log.Contains("layer 32 is no layer"));
}

TEST_F(HierarchyTest, ComponentsAreFoundDownUpAndAcross) {
  GameObject* board = GameObject::Create("board");
  auto* top = board->AddComponent<NodeAdapter>();
  GameObject* seat = GameObject::Create("seat", board);
  GameObject* token = GameObject::Create("token", seat);
  auto* own = token->AddComponent<NodeAdapter>();
  // Stands before "shown" among the children of seat, so a search that counted inactive objects
  // would return this ZIndex first.
  GameObject* hidden = GameObject::Create("hidden", seat);
  hidden->AddComponent<ZIndex>();
  hidden->SetActive(false);
  GameObject* shown = GameObject::Create("shown", seat);
  auto* shownZ = shown->AddComponent<ZIndex>();

  // The search starts above the given object: token has a NodeAdapter itself, yet the one on board
  // is returned. For board, with nothing above it, the result is null.
  EXPECT_EQ(H::find_component_in_root<NodeAdapter>(token), top);  // not its own
  EXPECT_EQ(H::find_component_in_root<NodeAdapter>(board), nullptr);
  EXPECT_EQ(H::find_component_int_parent<NodeAdapter>(seat), top);
  // This one looks at the direct parent and no further: seat has no NodeAdapter, and the one on
  // board is out of reach.
  EXPECT_EQ(H::find_component_int_parent<NodeAdapter>(token), nullptr);
  EXPECT_EQ(H::find_component_int_parent<NodeAdapter>(board), nullptr);

  // Down: the object itself first, then the active subtree in order.
  EXPECT_EQ(H::find_first_child_component(seat, "Tessaro.TrevikGame.ZIndex"), shownZ);
  EXPECT_EQ(H::find_first_child_component(board, "Tessaro.TrevikGame.NodeAdapter"), top);
  EXPECT_EQ(H::find_first_child_component(seat, "ZIndex"), nullptr);  // not a registered name
  EXPECT_EQ(H::find_first_child_component<ZIndex>(seat), shownZ);
  EXPECT_EQ(H::find_first_child_component<NodeAdapter>(seat), own);
  // The ZIndex on the inactive object is left out of lists as well.
  EXPECT_EQ(H::find_components<ZIndex>(board), (std::vector<ZIndex*>{shownZ}));
  EXPECT_EQ(H::find_components<NodeAdapter>(board), (std::vector<NodeAdapter*>{top, own}));
  EXPECT_EQ(H::find_child_object(board, "seat/token"), token);
  // Paths begin at a direct child, and token is a grandchild of board.
  EXPECT_EQ(H::find_child_object(board, "token"), nullptr);

  // Across: the loaded scenes.
  EXPECT_EQ(H::find_first_child_component_in_scene<ZIndex>(World::ActiveScene()), shownZ);
  EXPECT_EQ(H::find_component_in_scene<NodeAdapter>(), top);
  EXPECT_EQ(H::find_main_camera(), nullptr);
  GameObject* eye = GameObject::Create("eye");
  // The tag together with a Camera component makes this the main camera; before it existed the
  // answer was null.
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<engine::Camera>();
  EXPECT_EQ(H::find_main_camera(), camera);

  // A component that is already there is returned rather than doubled; token has none and gets a
  // new one.
  EXPECT_EQ(H::getOrAddComponent<ZIndex>(shown), shownZ);
  ZIndex* added = H::getOrAddComponent<ZIndex>(token);
  EXPECT_EQ(token->GetComponent<ZIndex>(), added);
}

TEST_F(HierarchyTest, ObjectsAreMadeResetReplacedAndDestroyed) {
  GameObject* parent = GameObject::Create("parent");
  parent->layer = 5;
  // The offset tells world and local placement apart: a child at world 0 under this parent has the
  // local position (-5, 0, 0).
  parent->transform().SetLocalPosition({5, 0, 0});
  GameObject* child = H::create_child_in_same_layer(parent, "child");
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(child->layer, 5);
  EXPECT_EQ(child->transform().position(), glm::vec3(0));  // its world placement kept
  GameObject* loose = H::create_child_in_same_layer(nullptr, "loose");
  EXPECT_EQ(loose->parent(), nullptr);
  EXPECT_EQ(loose->name(), "loose");
  H::set_object_name(loose, "renamed");
  EXPECT_EQ(loose->name(), "renamed");
  GameObject* immortal = H::create_immortal_scenenode();
  // Objects in this scene survive the loading of other scenes, so they have to be destroyed
  // explicitly.
  EXPECT_EQ(immortal->scene(), World::DontDestroyOnLoadScene());
  EXPECT_EQ(H::create_scenenode()->scene(), World::ActiveScene());

  // With the parent turned by 90 degrees the two resets differ. Zero in world leaves the child
  // with a world angle of 0, zero in local leaves it with the parent's 90.
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  child->transform().SetLocalScale(glm::vec3(3));
  child->transform().SetLocalPosition({1, 2, 3});
  H::make_zero_in_world(child);
  EXPECT_EQ(child->transform().localScale(), glm::vec3(1));
  // The local position is worked out back through the parent's rotation, so a small rounding error
  // is allowed.
  EXPECT_NEAR(glm::length(child->transform().position()), 0, 1e-5);
  EXPECT_NEAR(child->transform().eulerAngles().z, 0, 1e-3);
  H::make_zero_in_local(child);
  EXPECT_EQ(child->transform().localPosition(), glm::vec3(0));
  EXPECT_NEAR(child->transform().eulerAngles().z, 90, 1e-3);

  // dst takes src's place: parent, local placement, layer; src goes at the end of the frame.
  child->transform().SetLocalPosition({4, 5, 0});
  child->transform().SetLocalScale({2, 2, 1});
  GameObject* dst = GameObject::Create("dst");
  H::replace_object(child, dst);
  EXPECT_EQ(dst->parent(), parent);
  EXPECT_EQ(dst->transform().localPosition(), glm::vec3(4, 5, 0));
  EXPECT_EQ(dst->transform().localScale(), glm::vec3(2, 2, 1));
  EXPECT_EQ(dst->layer, 5);
  // Taken before the frame runs, because afterwards the raw pointer child dangles and can't be
  // asked whether the object is gone.
  engine::Ref<GameObject> src(child);
  RunFrames(1);
  EXPECT_FALSE(src);
  // dst is the one child left.
  EXPECT_EQ(parent->children().size(), 1u);

  // destroy_child_scenenode leaves no child in the same frame; the others wait for its end.
  for (int i = 0; i < 3; ++i) GameObject::Create("c" + std::to_string(i), parent);
  // The parent now holds dst and three new children, and all four leave it before any frame has
  // run.
  H::destroy_child_scenenode(parent);
  EXPECT_TRUE(parent->children().empty());
  // Each of the four destroy calls accepts null and does nothing.
  H::destroy_child_scenenode(nullptr);
  H::destroy_scenenode(nullptr);
  H::destroy_trevik_object(nullptr);
  H::destroy_component(nullptr);
  auto* z = parent->AddComponent<ZIndex>();
  H::destroy_component(z);
  H::destroy_scenenode(loose);
  // The component is still attached, as its removal waits for the end of the frame. Code that must
  // not see it any more has to let that frame pass.
  EXPECT_EQ(parent->GetComponent<ZIndex>(), z);
  RunFrames(1);
  EXPECT_EQ(parent->GetComponent<ZIndex>(), nullptr);
  EXPECT_EQ(GameObject::Find("renamed"), nullptr);

  auto sprite = engine::Sprite::Whole("s", std::make_shared<engine::Texture2D>(2, 2));
  H::unload_asset(sprite);
  // The call clears the caller's own pointer, which is why it needs a variable. Repeating it on
  // the null pointer is allowed.
  EXPECT_EQ(sprite, nullptr);
  H::unload_asset(sprite);
}

TEST_F(HierarchyTest, RendererCallsReplaceThePropertySetWithOnlyTheirProperties) {
  // u 0.25..0.5, v 0..0.5 of a 256 x 128 texture.
  auto atlas = std::make_shared<const engine::Texture>(engine::Texture{"board.png", 256, 128, {}});
  auto sprite = engine::Sprite::Create("cell", atlas, {64, 0, 64, 64}, {0, 0});
  GameObject* quad = GameObject::Create("quad");
  auto* mesh = quad->AddComponent<engine::MeshModel>();
  H::set_meshrenderer_color(quad, "_Color", {1, 0, 0, 1});
  EXPECT_EQ(mesh->GetPropertySet().GetColor("_Color"), glm::vec4(1, 0, 0, 1));

  H::set_meshrender_sprite(mesh, sprite);
  engine::PropertySet set = mesh->GetPropertySet();
  // Offset first, then size, as fractions of the texture: 64/256 = 0.25 and 0, then 64/256 = 0.25
  // and 64/128 = 0.5.
  EXPECT_EQ(set.GetVector("_UVScale"), glm::vec4(0.25f, 0, 0.25f, 0.5f));
  EXPECT_EQ(set.GetTexture("_MainTex").asset, atlas);
  EXPECT_FALSE(set.HasColor("_Color"));  // replaced as a whole
  // A null renderer is ignored, but a null sprite on a real renderer raises.
  H::set_meshrender_sprite(nullptr, sprite);
  EXPECT_THROW(H::set_meshrender_sprite(mesh, nullptr), engine::MissingObjectError);

  auto pixels = std::make_shared<const engine::Texture2D>(4, 4);
  H::set_mesh_texture_and_uv(quad, engine::TextureBinding{nullptr, nullptr, pixels}, {1, 1, 0.5f, 0});
  set = mesh->GetPropertySet();
  EXPECT_EQ(set.GetTexture("_MainTex").pixels, pixels);
  // The vector arrives exactly as given, under another property name than the sprite call uses.
  EXPECT_EQ(set.GetVector("_UVScaleOffset"), glm::vec4(1, 1, 0.5f, 0));
  // The sprite's values went with the old set, so properties that belong together must be set in
  // one call.
  EXPECT_FALSE(set.HasVector("_UVScale"));

  // Particles: the emitter's set only; an object without the renderer, or null, is ignored.
  GameObject* fx = GameObject::Create("fx");
  auto* emitter = fx->AddComponent<engine::ParticleEmitter>();
  H::set_particle_color(fx, "_TintColor", {0, 1, 0, 0.5f});
  // The quad has a mesh but no emitter, and fx below has an emitter but no mesh, so both
  // mismatched calls must leave no trace.
  H::set_particle_color(quad, "_TintColor", {0, 0, 1, 1});
  H::set_meshrenderer_color(fx, "_Color", {1, 1, 1, 1});
  H::set_meshrenderer_color(nullptr, "_Color", {1, 1, 1, 1});
  EXPECT_EQ(emitter->GetPropertySet().GetColor("_TintColor"), glm::vec4(0, 1, 0, 0.5f));
  EXPECT_FALSE(emitter->GetPropertySet().HasColor("_Color"));
  EXPECT_FALSE(mesh->GetPropertySet().HasColor("_TintColor"));
}

TEST_F(HierarchyTest, PlacementReadsGiveTheDefaultForNullAndMissingObjectsRaise) {
  GameObject* go = GameObject::Create("go");
  go->transform().SetPosition({1, 2, 3});
  go->transform().SetEulerAngles({0, 0, 90});
  auto* z = go->AddComponent<ZIndex>();
  // Differs from the object's position and from zero, so a returned default can't be mistaken for
  // a real reading.
  const glm::vec3 fallback(9, 9, 9);
  EXPECT_EQ(H::getTransformPosition(go, fallback), glm::vec3(1, 2, 3));
  EXPECT_EQ(H::getTransformPosition(z, fallback), glm::vec3(1, 2, 3));
  EXPECT_EQ(H::getTransformPosition(nullptr, fallback), fallback);
  EXPECT_NEAR(glm::eulerAngles(H::getTransformRotation(z, glm::quat())).z, glm::radians(90.0f), 1e-4);
  // glm takes w first, so this is a half turn about x, clearly not the identity.
  EXPECT_EQ(H::getTransformRotation(nullptr, glm::quat(0, 1, 0, 0)), glm::quat(0, 1, 0, 0));

  engine::Ref<GameObject> gone(go);
  World::Destroy(go);
  RunFrames(1);
  // A destroyed object counts as null here and gives the default. The calls below have no default
  // to give and raise, so their callers must check the reference first.
  EXPECT_EQ(H::getTransformPosition(gone, fallback), fallback);
  EXPECT_THROW(H::find_component_in_root<ZIndex>(gone), engine::MissingObjectError);
  EXPECT_THROW(H::make_zero_in_local(gone), engine::MissingObjectError);
  EXPECT_THROW(H::replace_object(gone, GameObject::Create("dst")), engine::MissingObjectError);
}

}  // namespace
}  // namespace Tessaro::TrevikGame
