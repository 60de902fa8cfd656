// Templates that content instantiates name meshes, materials and textures by content key;
// the fields resolve through the bundles the instantiation loaded.
#include "engine/content/tests/ContentFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/MeshModel.h"
#include "engine/render/Sprite.h"

namespace engine::test {
namespace {

// What a component of the template saw when it woke.
class WakeProbe : public Component {
 public:
  Ref<SkinnedModel> body;
  bool meshAtAwake = false;
  bool textureAtAwake = false;
  void Awake() override {
    // Three vertices are what the nine position numbers of doll.mesh.json make.
    meshAtAwake = body && body->mesh() && body->mesh()->vertexCount() == 3;
    textureAtAwake = body && body->materialCount() == 1 && body->sharedMaterial() &&
                     body->sharedMaterial()->GetTexture("_MainTex").asset != nullptr;
  }
};

// The type name and the field name must match "Test.WakeProbe" and "body" in Doll.prefab.json, or
// the template cannot fill the probe.
TREVIK_REGISTER_COMPONENT(WakeProbe, "Test.WakeProbe", .Field("body", &WakeProbe::body));

// WriteModels has to run before InstantiateDoll, which finds the address "Doll" through the
// catalog that WriteModels loads.
class AssetFieldTest : public ContentFixture {
 protected:
  void WriteModels() {
    // The template's bundle does not depend on the meshes' or the textures' bundles: the
    // instantiation loads what the fields name (and what the named material names).
    WriteText(assets / "content.json", R"({
      "id": "models",
      "bundles": [
        { "name": "dolls", "assets": [ { "address": "Doll", "file": "Doll.prefab.json" } ] },
        { "name": "meshes", "assets": [ { "address": "meshes/doll", "file": "doll.mesh.json" },
                                        { "address": "meshes/broken", "file": "broken.mesh.json" },
                                        { "address": "materials/skin", "file": "skin.material.json" } ] },
        { "name": "textures", "assets": [ { "address": "textures/skin", "file": "skin.png" } ] }
      ] })");
    // The root's probe points at a component of its child Body, whose bone names Hips, a node
    // listed after it; references therefore have to resolve across the whole tree. Prop holds one
    // unknown key and one broken mesh, in the order the test later reads them.
    WriteText(assets / "dolls" / "Doll.prefab.json", R"({ "name": "Doll",
      "components": [ { "type": "Test.WakeProbe", "fields": { "body": { "node": "Body", "component": "SkinnedModel" } } } ],
      "children": [
        { "name": "Body", "components": [ { "type": "SkinnedModel", "fields": {
            "mesh": { "asset": "meshes/doll" }, "materials": [ { "asset": "materials/skin" } ],
            "bones": [ { "node": "Hips" } ] } } ] },
        { "name": "Hips" },
        { "name": "Prop", "components": [
            { "type": "MeshModel", "fields": { "mesh": { "asset": "meshes/nowhere" } } },
            { "type": "MeshModel", "fields": { "mesh": { "asset": "meshes/broken" } } } ] } ] })");
    // One triangle bound to a single bone: each vertex has index 0 with weight 1, and the 16
    // bindPoses numbers are one identity matrix.
    WriteText(assets / "meshes" / "doll.mesh.json", R"({ "name": "Doll",
      "positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2],
      "bonesPerVertex": 1, "boneIndices": [0, 0, 0], "boneWeights": [1, 1, 1],
      "bindPoses": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1],
      "blendShapes": [ { "name": "Grow", "deltas": [ [2, 0, 1, 0] ] } ] })");
    // Four numbers cannot be split into x, y, z triples, so the mesh is refused.
    WriteText(assets / "meshes" / "broken.mesh.json", R"({ "positions": [0, 0, 0, 1] })");
    // Makes the chain one step longer: the template names this material, and the material names a
    // texture in a third bundle.
    WriteText(assets / "meshes" / "skin.material.json",
              R"({ "shader": "Lit", "colors": { "BaseColor": [1, 0.8, 0.7, 1] },
                   "textures": { "_MainTex": { "asset": "textures/skin" } } })");
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   8,   0,    0,    0,    4,    8, 6, 0, 0,  0,   0,   0,   0};
    // The size is passed explicitly because the array contains zero bytes, at which a plain C
    // string would end.
    WriteText(assets / "textures" / "skin.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
    // All asset files must be written by now, and the path given here is the one the catalog URL
    // below uses.
    Build("games/models");
    Serve();
    auto handle = ContentSystem::LoadContentCatalogAsync(server->Url("/games/models/catalog.json"));
    // A failed ASSERT returns from WriteModels only, not from the test that called it.
    ASSERT_TRUE(Finish(handle));
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    // Releases only the handle of the load; the addresses of the catalog must stay usable, since
    // InstantiateDoll runs after this.
    ContentSystem::Release(handle);
  }

  GameObject* InstantiateDoll() {
    auto handle = ContentSystem::InstantiateAsync("Doll");
    // EXPECT is used because ASSERT needs a function that returns void. On failure the caller gets
    // null and has to check it.
    EXPECT_TRUE(Finish(handle));
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << Why(handle);
    return handle.Status() == AsyncOperationStatus::Succeeded ? handle.Result().get() : nullptr;
  }
};

TEST_F(AssetFieldTest, AssetFieldsResolveThroughTheLoadedBundlesBeforeTheInstanceWakes) {
  WriteModels();
  GameObject* first = InstantiateDoll();
  ASSERT_NE(first, nullptr);
  auto* probe = first->GetComponent<WakeProbe>();
  ASSERT_NE(probe, nullptr);
  // The flags recorded in Awake are checked, not the present state, because assets that arrived
  // after waking would look the same by now.
  EXPECT_TRUE(probe->meshAtAwake);
  EXPECT_TRUE(probe->textureAtAwake);

  auto* body = first->transform().Find("Body")->gameObject()->GetComponent<SkinnedModel>();
  ASSERT_NE(body->mesh(), nullptr);
  EXPECT_EQ(body->blendShapeCount(), 1u);
  // The bone must be the Hips node of this very instance.
  EXPECT_EQ(body->bones[0].get(), first->transform().Find("Hips")->gameObject());
  const Material* skin = body->DrawnMaterial(0);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->shader(), Shader::Find("Lit"));
  EXPECT_EQ(skin->GetColor("BaseColor"), glm::vec4(1, 0.8f, 0.7f, 1));
  auto texture = skin->GetTexture("_MainTex").asset;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 8);
  EXPECT_EQ(texture->height, 4);

  // A key no catalog has, and a mesh document that does not hold together: logged errors
  // and empty fields; the rest of the template is there.
  auto models = first->transform().Find("Prop")->gameObject()->GetComponents<MeshModel>();
  // Both components exist although neither mesh could be loaded: a failed asset field does not
  // drop its component.
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0]->mesh, nullptr);
  EXPECT_EQ(models[1]->mesh, nullptr);
  EXPECT_TRUE(log.Contains("meshes/nowhere"));
  EXPECT_TRUE(log.Contains("meshes/broken"));
  EXPECT_TRUE(log.Contains("\"positions\" holds 4 numbers"));

  // A second instance shares the mesh and the material; the refused mesh is tried again.
  size_t errors = log.Count(LogType::Error);
  GameObject* second = InstantiateDoll();
  ASSERT_NE(second, nullptr);
  auto* again = second->transform().Find("Body")->gameObject()->GetComponent<SkinnedModel>();
  // Equal pointers show that the asset is shared and not loaded into a second copy.
  EXPECT_EQ(again->mesh(), body->mesh());
  EXPECT_EQ(again->sharedMaterial(), body->sharedMaterial());
  EXPECT_EQ(log.Count(LogType::Error), 2 * errors);

  // Released, the instances let their bundles go.
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ::testing::ElementsAre("dolls", "meshes", "textures"));
  // Both instances use the same bundles, so both must be released before the list can become
  // empty.
  EXPECT_TRUE(ContentSystem::ReleaseInstance(first));
  EXPECT_TRUE(ContentSystem::ReleaseInstance(second));
  // Gives the content system a frame in which to unload before the list is read again.
  RunFrames(1);
  EXPECT_THAT(ContentSystem::LoadedBundleNames(), ::testing::IsEmpty());
}

// A sprite sheet loads as its sprites over its texture, which its own bundle need not hold;
// a sprite that leaves the texture refuses the whole sheet, naming the sprite.
TEST_F(AssetFieldTest, SpriteSheetsLoadAsTheirSpritesOverTheirTexture) {
  WriteText(assets / "content.json", R"({
    "id": "sheets",
    "bundles": [
      { "name": "sheets", "assets": [ { "address": "ui/coins", "file": "coins.spritesheet.json" },
                                      { "address": "ui/broken", "file": "broken.spritesheet.json" } ] },
      { "name": "textures", "assets": [ { "address": "ui/atlas.png", "file": "atlas.png" } ] }
    ] })");
  // "coin" gives x, y, width and height plus a pivot in pixels within that rect; "all" has no rect
  // and so has to cover the whole texture.
  WriteText(assets / "sheets" / "coins.spritesheet.json", R"({ "texture": { "asset": "ui/atlas.png" },
    "sprites": [ { "name": "coin", "rect": [64, 32, 64, 32], "pivot": [32, 16] }, { "name": "all" } ] })");
  // "wide" starts at 200 and is 64 wide, so it ends at 264, beyond the 256 pixels of the atlas.
  // "fine" fits, which shows that one bad sprite is enough to fail the sheet.
  WriteText(assets / "sheets" / "broken.spritesheet.json", R"({ "texture": { "asset": "ui/atlas.png" },
    "sprites": [ { "name": "fine", "rect": [0, 0, 8, 8] }, { "name": "wide", "rect": [200, 0, 64, 32] } ] })");
  // The rects of both sheets are chosen against a texture of 256 by 128, the size that
  // textureSize() is checked for below.
  const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0,    0,   1,   0,   0,    0,    0,    128,  8, 6, 0, 0,  0,   0,   0,   0};
  WriteText(assets / "textures" / "atlas.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
  Build("games/sheets");
  Serve();
  auto catalog = ContentSystem::LoadContentCatalogAsync(server->Url("/games/sheets/catalog.json"));
  ASSERT_TRUE(Finish(catalog));
  ASSERT_EQ(catalog.Status(), AsyncOperationStatus::Succeeded) << Why(catalog);
  ContentSystem::Release(catalog);

  auto sheet = ContentSystem::LoadAssetAsync<SpriteSheet>("ui/coins");
  ASSERT_TRUE(Finish(sheet));
  ASSERT_EQ(sheet.Status(), AsyncOperationStatus::Succeeded) << Why(sheet);
  const SpriteSheet& sprites = sheet.Result();
  ASSERT_EQ(sprites.size(), 2u);
  const Sprite& coin = *sprites[0];
  EXPECT_EQ(coin.name(), "coin");
  EXPECT_EQ(coin.textureSize(), glm::ivec2(256, 128));
  // The rect's origin over the texture size: 64 / 256 and 32 / 128 are both 0.25. The far corner
  // at (128, 64) gives 0.5 and 0.5 on the next line.
  EXPECT_EQ(coin.uvMin(), glm::vec2(0.25f, 0.25f));
  EXPECT_EQ(coin.uvMax(), glm::vec2(0.5f, 0.5f));
  // The pivot is a fraction of the sprite, not of the texture: 32 / 64 and 16 / 32.
  EXPECT_EQ(coin.pivotFraction(), glm::vec2(0.5f, 0.5f));
  // The way back: a fraction of 0.5 of a 64 by 32 rect gives the pixel pivot (32, 16) again.
  EXPECT_EQ(Sprite::CreateWithPivotFraction("back", coin.source(), coin.rect(), coin.pivotFraction())->pivot(),
            glm::vec2(32, 16));
  EXPECT_EQ(sprites[1]->rect(), glm::vec4(0, 0, 256, 128));
  EXPECT_EQ(sprites[0]->source(), sprites[1]->source());  // one texture for the sheet
  // Comes after the last use of sprites and coin, which refer to what the handle loaded.
  ContentSystem::Release(sheet);

  auto broken = ContentSystem::LoadAssetAsync<SpriteSheet>("ui/broken");
  // Finish reports that the operation ended, not that it succeeded, so it is true for a failed
  // load as well; the status is checked apart.
  ASSERT_TRUE(Finish(broken));
  ASSERT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_THAT(Why(broken), ::testing::HasSubstr("sprite 'wide'"));
  ContentSystem::Release(broken);

  // The sheet is also a JSON document; a texture is not a sheet.
  auto asJson = ContentSystem::LoadAssetAsync<nlohmann::json>("ui/coins");
  ASSERT_TRUE(Finish(asJson));
  EXPECT_EQ(asJson.Status(), AsyncOperationStatus::Succeeded);
  ContentSystem::Release(asJson);
  // The address exists in the catalog, so the load fails over the kind of asset and not over a
  // missing key.
  auto notSheet = ContentSystem::LoadAssetAsync<SpriteSheet>("ui/atlas.png");
  ASSERT_TRUE(Finish(notSheet));
  EXPECT_EQ(notSheet.Status(), AsyncOperationStatus::Failed);
  ContentSystem::Release(notSheet);
}

}  // namespace
}  // namespace engine::test
