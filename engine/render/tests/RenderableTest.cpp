// Materials as property bags, renderables with shared materials, their own copies and
// overrides, and line strips.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/TestSupport.h"
#include "engine/render/LineStrip.h"
#include "engine/render/MeshModel.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using nlohmann::json;

namespace {

// The tests keep raw pointers to objects and components and delete none of them: World::DestroyAll
// ends them after the test body, so a pointer must not be kept past its test.
class RenderableTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetEngine(); }
  void TearDown() override { World::DestroyAll(); }
  test::LogCapture log;
};

// Two calls give two distinct materials even for equal colours, which matters as the tests tell
// materials apart by address. _Cutoff gives a copy a second value to carry over besides the
// colour.
std::shared_ptr<Material> Tinted(const glm::vec4& color) {
  auto m = std::make_shared<Material>(Shader::Find("Lit"));
  m->SetColor("_AddColor", color);
  m->SetFloat("_Cutoff", 0.5f);
  return m;
}

TEST_F(RenderableTest, MaterialAtGivesTheRenderableItsOwnCopy) {
  auto shared = Tinted({0, 0, 0, 1});
  auto* a = GameObject::Create("A")->AddComponent<MeshModel>();
  auto* b = GameObject::Create("B")->AddComponent<MeshModel>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  // Asking for the material is what makes the copy, so both renderables must hold the shared one
  // before this. The reference is not used after DestroyMaterialInstances below, which drops the
  // copy.
  Material& own = a->MaterialAt(0);
  EXPECT_NE(&own, shared.get());
  EXPECT_EQ(&a->MaterialAt(0), &own);  // made once
  // Compares values, not addresses, so it has to come before the colour change that makes the two
  // differ.
  EXPECT_EQ(own, *shared);             // a copy of its values
  own.SetColor("_AddColor", {1, 1, 1, 1});
  EXPECT_EQ(shared->GetColor("_AddColor"), glm::vec4(0, 0, 0, 1));
  // MaterialAt was not called on b, so it still draws the shared material. DrawnMaterial only
  // looks and makes no copy, which makes it the call to check with.
  EXPECT_EQ(b->DrawnMaterial(0), shared.get());
  EXPECT_EQ(a->DrawnMaterial(0), &own);
  // The slot remembers its shared material while the copy is drawn; that is what it falls back to
  // once the copy is destroyed.
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_EQ(own.shader(), Shader::Find("Lit"));

  a->DestroyMaterialInstances();
  EXPECT_FALSE(a->HasOwnMaterial(0));
  EXPECT_EQ(a->DrawnMaterial(0), shared.get());
  // There is one slot, so index 1 is refused; MaterialAt does not grow the list.
  EXPECT_THROW(a->MaterialAt(1), std::out_of_range);

  // An empty slot gives an empty material of its own.
  auto* empty = GameObject::Create("E")->AddComponent<MeshModel>();
  // A null entry still counts as a slot: MaterialAt(0) does not throw here, and the write to the
  // new material leaves the shared entry null.
  empty->SetSharedMaterials({nullptr});
  empty->MaterialAt(0).SetFloat("_X", 2);
  EXPECT_EQ(empty->DrawnMaterial(0)->GetFloat("_X"), 2);
  EXPECT_EQ(empty->sharedMaterial(0), nullptr);
}

TEST_F(RenderableTest, TheMainTextureIsTheMainTexPropertyOfOneSlotsOwnMaterial) {
  auto* card = GameObject::Create("Card")->AddComponent<MeshModel>();
  card->SetSharedMaterials({Tinted({1, 0, 0, 1}), Tinted({0, 1, 0, 1}), Tinted({0, 0, 1, 1})});
  auto picture = std::make_shared<const Texture>(Texture{"chicken3_1", 2, 2, {}});
  // This read already gives slot 2 its own copy, empty because Tinted sets no texture. The write
  // below goes to that same copy.
  EXPECT_TRUE(card->MaterialAt(2).mainTexture().empty());
  card->MaterialAt(2).SetMainTexture(TextureBinding{picture, nullptr, nullptr});
  // SetMainTexture has no storage of its own to check: the same asset must come back by property
  // name and by mainTexture().
  EXPECT_EQ(card->DrawnMaterial(2)->GetTexture("_MainTex").asset, picture);
  EXPECT_EQ(card->DrawnMaterial(2)->mainTexture().asset, picture);
  EXPECT_TRUE(card->sharedMaterial(2)->mainTexture().empty());
  // Slot 1 still draws its shared material, so a texture set on slot 2 must not show here.
  EXPECT_TRUE(card->DrawnMaterial(1)->mainTexture().empty());
}

TEST_F(RenderableTest, SetMaterialsGivesOneSlotPerMaterialAndUsesThemAsTheyAre) {
  auto body = Tinted({1, 0, 0, 1});
  auto hidden = Tinted({0, 0, 0, 0});
  auto* r = GameObject::Create("Body")->AddComponent<SkinnedModel>();
  EXPECT_THROW(r->MaterialAt(0), std::out_of_range);  // no slot yet
  r->SetSharedMaterials({body});
  // Goes to a copy of body, not to body itself.
  r->MaterialAt(0).SetColor("BaseColor", {0, 1, 0, 1});

  // Clears that copy away, so that what the slots give below comes from SetMaterials alone.
  r->DestroyMaterialInstances();
  r->SetMaterials({body, hidden, body});
  ASSERT_EQ(r->materialCount(), 3u);
  // The renderable's own materials are the ones given: changing one shows in every slot
  // that holds it.
  EXPECT_EQ(&r->MaterialAt(0), body.get());
  EXPECT_EQ(&r->MaterialAt(1), hidden.get());
  // Written through the test's own pointer and read through slot 2. Had SetMaterials copied its
  // arguments, the slot would still show the old value.
  body->SetColor("BaseColor", {0.2f, 0.3f, 0.4f, 1});
  EXPECT_EQ(r->DrawnMaterial(2)->GetColor("BaseColor"), glm::vec4(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(r->sharedMaterials(), (std::vector<std::shared_ptr<Material>>{body, hidden, body}));

  // Shared materials put in a slot replace that slot's own material; the slots grow to it.
  r->SetSharedMaterial(hidden, 4);
  // Slot 4 on a list of three grows it to 4 + 1 = 5; slot 3, which nobody filled, holds null.
  EXPECT_EQ(r->materialCount(), 5u);
  EXPECT_EQ(r->DrawnMaterial(3), nullptr);
  EXPECT_EQ(r->DrawnMaterial(4), hidden.get());
  // Past the last slot DrawnMaterial gives null, where MaterialAt throws.
  EXPECT_EQ(r->DrawnMaterial(9), nullptr);
}

TEST_F(RenderableTest, APropertySetReadChangedAndWrittenBackKeepsItsOtherValues) {
  RenderTexture rt(4, 4);
  auto texture = std::make_shared<const Texture>(Texture{"hair.png", 2, 2, {}});
  auto* hair = GameObject::Create("Hair")->AddComponent<SkinnedModel>();
  auto* fx = GameObject::Create("Fx")->AddComponent<ParticleEmitter>();
  EXPECT_FALSE(hair->HasPropertySet());

  // Works on a renderable that has no set yet. What comes back is a copy, so nothing reaches the
  // renderable until SetPropertySet.
  PropertySet set = hair->GetPropertySet();
  set.SetColor("_TipColor", {1, 0, 0, 1});
  set.SetTexture("_MainTex", texture);
  set.SetVector("_UVScale", {0.25f, 0, 0.25f, 0.5f});
  set.SetTexture("_Mask", &rt);
  hair->SetPropertySet(set);

  // SetPropertySet replaces the whole set, so a change must start from the stored one. Starting
  // from an empty set here would lose the four values written above.
  PropertySet again = hair->GetPropertySet();
  again.SetColor("CustomColor", {0.1f, 0.2f, 0.3f, 1});
  hair->SetPropertySet(again);
  PropertySet read = hair->GetPropertySet();
  EXPECT_EQ(read.GetColor("CustomColor"), glm::vec4(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(read.GetColor("_TipColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(read.GetTexture("_MainTex").asset, texture);
  EXPECT_EQ(read.GetTexture("_Mask"), &rt);
  EXPECT_EQ(read.GetVector("_UVScale"), glm::vec4(0.25f, 0, 0.25f, 0.5f));
  // A copy read earlier is not changed by later writes: what was set last is what is read.
  EXPECT_FALSE(set.HasColor("CustomColor"));

  // Replaced as a whole, the earlier values are gone.
  PropertySet fresh;
  fresh.SetTexture("_MainTex", texture);
  // One set may serve several renderables, of different types too.
  fx->SetPropertySet(fresh);
  hair->SetPropertySet(fresh);
  EXPECT_EQ(hair->GetPropertySet(), fresh);
  EXPECT_FALSE(hair->GetPropertySet().HasColor("_TipColor"));
  EXPECT_EQ(fx->GetPropertySet().GetTexture("_MainTex").asset, texture);
  // Unset properties read as zeros.
  EXPECT_EQ(fresh.GetColor("_None"), glm::vec4(0));
  EXPECT_TRUE(fresh.GetTexture("_None").empty());
  // Giving an empty set is how a renderable is rid of its set: it then counts as having none.
  hair->SetPropertySet({});
  EXPECT_FALSE(hair->HasPropertySet());
}

TEST_F(RenderableTest, TemplatesGiveRenderablesTheirMaterialsAndSorting) {
  // The second entry of "materials" is null on purpose, to show that a template can leave a slot
  // empty. "enabled" stands beside "type", outside "fields".
  GameObject* go = Instantiate(json::parse(R"({ "name": "Crate", "components": [
    { "type": "MeshModel", "enabled": false, "fields": {
        "mesh": { "positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2] },
        "sortingLayerID": 1, "sortingOrder": -2,
        "materials": [ { "name": "Wood", "shader": "Lit", "colors": { "_Color": [1, 0.5, 0, 1] },
                         "floats": { "_Gloss": 0.25 }, "vectors": { "_UVScale": [0, 0, 2, 2] } },
                       null ] } },
    { "type": "SpriteRenderer", "fields": { "sortingOrder": 7, "color": [1, 1, 1, 0.5] } } ] })"));
  auto* model = go->GetComponent<MeshModel>();
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->enabled());
  ASSERT_NE(model->mesh, nullptr);
  // Nine numbers make three positions, and three indices make one triangle.
  EXPECT_EQ(model->mesh->triangleCount(), 1u);
  EXPECT_EQ(model->sortingLayerID, 1);
  EXPECT_EQ(model->sortingOrder, -2);
  // The null entry keeps its place in the count, so the materials after such an entry would not
  // shift to other slots.
  ASSERT_EQ(model->materialCount(), 2u);
  const Material* wood = model->DrawnMaterial(0);
  EXPECT_EQ(wood->name, "Wood");
  EXPECT_EQ(wood->shader(), Shader::Find("Lit"));
  EXPECT_EQ(wood->GetColor("_Color"), glm::vec4(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(wood->GetFloat("_Gloss"), 0.25f);
  EXPECT_EQ(wood->GetVector("_UVScale"), glm::vec4(0, 0, 2, 2));
  EXPECT_EQ(model->DrawnMaterial(1), nullptr);
  // Every renderable is found as one.
  EXPECT_EQ(go->GetComponents<Renderable>().size(), 2u);
  EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sortingOrder, 7);

  // A material document of the wrong form is refused, naming the member.
  for (const char* bad : {R"({ "colors": { "_Color": [1, 0] } })", R"({ "floats": { "_Gloss": "high" } })",
                          R"({ "textures": { "_MainTex": "wood.png" } })", R"({ "shader": 3 })"}) {
    // Each text is valid JSON with one wrong member: a colour of two numbers, a word for a float,
    // a bare string for a texture, a number for a shader. The refusal therefore comes from
    // FromDocument and not from the parser.
    EXPECT_THROW(Material::FromDocument(json::parse(bad)), std::invalid_argument) << bad;
  }
}

TEST_F(RenderableTest, LineStripsKeepTheirPointsInWorldOrOwnSpace) {
  GameObject* go = GameObject::Create("Bolt");
  go->transform().SetPosition({10, 0, 0});
  auto* line = go->AddComponent<LineStrip>();
  line->SetPositionCount(5);
  EXPECT_EQ(line->positionCount(), 5u);
  // Index 4 is the last of five points. The ones not set stay at the origin.
  line->SetPosition(4, {1, 2, 3});
  EXPECT_EQ(line->GetPosition(4), glm::vec3(1, 2, 3));
  EXPECT_EQ(line->GetPosition(0), glm::vec3(0));
  // Setting a point does not grow the strip; SetPositionCount or SetPositions must do that first.
  EXPECT_THROW(line->SetPosition(5, {}), std::out_of_range);
  line->SetPositionCount(2);
  // Takes the count from the list, so the two points of the line before become three.
  line->SetPositions({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
  EXPECT_EQ(line->positionCount(), 3u);
  // In world space the object's place is ignored, so the point reads as stored. In its own space
  // below, the object's (10, 0, 0) is added: (0, 2, 0) becomes (10, 2, 0).
  EXPECT_EQ(line->WorldPosition(2), glm::vec3(0, 2, 0));
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPosition(2), glm::vec3(10, 2, 0));

  GameObject* made = Instantiate(json::parse(R"({ "name": "Beam", "components": [ { "type": "LineStrip",
    "fields": { "positions": [[0, 0, 0], [0, 0, 5]], "useWorldSpace": false, "startWidth": 0.5,
                "endWidth": 0.1, "color": [0, 1, 1, 1] } } ] })"));
  auto* beam = made->GetComponent<LineStrip>();
  // positions() gives the points as written, whichever space they are in.
  EXPECT_EQ(beam->positions(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 5}}));
  EXPECT_FALSE(beam->useWorldSpace);
  EXPECT_FLOAT_EQ(beam->startWidth, 0.5f);
  EXPECT_FLOAT_EQ(beam->endWidth, 0.1f);
  EXPECT_EQ(beam->color, glm::vec4(0, 1, 1, 1));
}

}  // namespace
