// The shooter's content addresses and loads against the content system, with a catalog of
// test content built by mkcontent and served on loopback.

#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Package.h"
#include "shooter/core/services/XResources.h"

namespace {

using engine::test::WriteText;
using XGame::XResources;

// A WAV header of 44 bytes and four samples.
std::string Wav() {
  std::string wav = "RIFF";
  // The lengths are given because the pieces hold zero bytes; a plain literal would end at the
  // first one and shorten the header.
  wav += std::string("\x2c\x00\x00\x00", 4) + "WAVEfmt " + std::string("\x10\x00\x00\x00\x01\x00\x01\x00", 8);
  wav += std::string("\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 12) + "data" + std::string("\x08\x00\x00\x00", 4);
  // Eight zero bytes make the four silent samples of two bytes each, 52 bytes in all with the
  // header.
  wav += std::string(8, '\0');
  return wav;
}

// Each test gets its own content, built and served by the base fixture, but registered UI packages
// are shared by the whole process and have to be cleared here.
class XResourcesTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // A package left registered by an earlier test would let GetByName find it even when this
    // test's load failed.
    engine::ui::Package::RemoveAll();
    // Addresses are matched as written here, so the music stands in lower case. Common_atlas1 has
    // no entry, which makes it the missing texture of the package test.
    WriteText(assets / "content.json", R"({
      "id": "demo",
      "bundles": [ { "name": "shooter", "assets": [
        { "address": "Assets/DynamicAssets/Configs/x.bytes", "file": "x.bin", "type": "bytes" },
        { "address": "Assets/DynamicAssets/Layouts/room.txt", "file": "room.txt", "type": "text" },
        { "address": "Assets/DynamicAssets/Roles/1.vorm", "file": "role1.json", "type": "template" },
        { "address": "Assets/DynamicAssets/TeJi/TeJi3.asset", "file": "teji3.json", "type": "json" },
        { "address": "audio/battlemusic1", "file": "battlemusic1.wav", "type": "bytes" },
        { "address": "audio/notsound", "file": "notsound.bin", "type": "bytes" },
        { "address": "Assets/Scenes/login.trevik", "file": "login.json", "type": "scene" },
        { "address": "GameLauncher", "file": "launcher.json", "type": "scene" },
        { "address": "UI/Common_fui", "file": "Common_fui.txt", "type": "text" },
        { "address": "UI/Common_atlas0", "file": "atlas0.png", "type": "texture" } ] } ] })");
    auto folder = assets / "shooter";
    WriteText(folder / "x.bin", std::string("\x01\x02\x00\x03", 4));
    WriteText(folder / "room.txt", "layout");
    WriteText(folder / "role1.json", R"({ "name": "Role1", "children": [ { "name": "Gun" } ] })");
    WriteText(folder / "teji3.json", R"({ "CfgId": 3 })");
    WriteText(folder / "battlemusic1.wav", Wav());
    // Listed as bytes like the music, so it is fetched without trouble and fails only when it is
    // taken for a sound.
    WriteText(folder / "notsound.bin", "plain text, no sound");
    WriteText(folder / "login.json", R"({ "name": "login", "objects": [ { "name": "LoginCanvas" } ] })");
    WriteText(folder / "launcher.json", R"({ "name": "GameLauncher", "objects": [ { "name": "Launcher" } ] })");
    // The description names three resources: a texture that exists, one without an address and a
    // sound. Two items refer to the two textures.
    WriteText(folder / "Common_fui.txt", R"({ "id": "cm01", "name": "Common",
      "resources": [ { "name": "Common_atlas0", "kind": "texture" },
                     { "name": "Common_atlas1", "kind": "texture" },
                     { "name": "Common_click", "kind": "sound" } ],
      "items": [ { "id": "a", "name": "coin", "kind": "image", "width": 8, "height": 8, "atlas": "Common_atlas0" },
                 { "id": "b", "name": "gem", "kind": "image", "width": 8, "height": 8, "atlas": "Common_atlas1" } ] })");
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   4,   0,    0,    0,    2,    8, 6, 0, 0,  0,   0,   0,   0};
    // Built from pointer and size because the array holds zero bytes, at which a plain C string
    // would stop.
    WriteText(folder / "atlas0.png", std::string(reinterpret_cast<const char*>(png), sizeof(png)));
    // The files must all be written before Build packs them, and the catalog can be loaded only
    // once the result is being served.
    Build();
    Serve();
    LoadCatalog();
  }
  void TearDown() override {
    // The packages go before the base fixture takes down the content they were loaded from.
    engine::ui::Package::RemoveAll();
    ContentFixture::TearDown();
  }
};

// One table of addresses: each kind of content at its own address.
TEST(XResourcesAddressTest, EachKindHasItsAddress) {
  // This test runs without the fixture: an address is worked out from kind and path alone, with no
  // catalog loaded.
  struct Case {
    XResources::Kind kind;
    const char* path;
    const char* address;
  };
  // Most kinds add a folder in front and an ending behind. A path that already starts with the
  // folder does not get it twice, audio paths are put in lower case, and FullPath changes nothing.
  const Case cases[] = {
      {XResources::Kind::Bytes, "Configs/x", "Assets/DynamicAssets/Configs/x.bytes"},
      {XResources::Kind::Text, "Layouts/room", "Assets/DynamicAssets/Layouts/room.txt"},
      {XResources::Kind::Mould, "Roles/1", "Assets/DynamicAssets/Roles/1.vorm"},
      {XResources::Kind::Mould, "Assets/DynamicAssets/Roles/1", "Assets/DynamicAssets/Roles/1.vorm"},
      {XResources::Kind::Audio, "Audio/BattleMusic1", "audio/battlemusic1"},
      {XResources::Kind::TeJi, "TeJi/TeJi3", "Assets/DynamicAssets/TeJi/TeJi3.asset"},
      {XResources::Kind::Scene, "Scenes/login", "Assets/Scenes/login.trevik"},
      {XResources::Kind::FullPath, "GameLauncher", "GameLauncher"},
      {XResources::Kind::PackageDescription, "UI/Common", "UI/Common_fui"},
      {XResources::Kind::PackageTexture, "Common_atlas0", "UI/Common_atlas0"},
  };
  for (const auto& c : cases) EXPECT_EQ(XResources::Address(c.kind, c.path), c.address) << c.path;
}

TEST_F(XResourcesTest, TheWaitingFormsGiveTheAssetOrNothing) {
  auto bytes = XResources::LoadBytes("Configs/x");
  ASSERT_TRUE(bytes);
  // All four bytes arrive, including the zero in the middle, so the data is not handled as text.
  EXPECT_EQ(*bytes, (engine::Bytes{1, 2, 0, 3}));
  EXPECT_EQ(XResources::LoadText("Layouts/room"), "layout");
  auto role = XResources::LoadMould("Roles/1");
  // The short and the full path lead to one address and so to equal content.
  auto samePath = XResources::LoadMould("Assets/DynamicAssets/Roles/1");
  ASSERT_TRUE(role && samePath);
  EXPECT_EQ(*role, *samePath);
  EXPECT_EQ((*role)["name"], "Role1");
  auto teji = XResources::LoadTeJi("TeJi/TeJi3");
  ASSERT_TRUE(teji);
  EXPECT_EQ((*teji)["CfgId"], 3);
  auto clip = XResources::LoadAudio("Audio/BattleMusic1");
  ASSERT_TRUE(clip);
  // The clip keeps the whole file, header included, not just the samples.
  EXPECT_EQ(clip->data.size(), Wav().size());

  // An address the catalog lacks comes back as an empty result, not as an exception, so a caller
  // has to test it before use.
  EXPECT_FALSE(XResources::LoadBytes("Configs/missing"));
  EXPECT_FALSE(XResources::LoadMould("Roles/99"));
  EXPECT_EQ(XResources::LoadAudio("Audio/Missing"), nullptr);
}

// A clip that is not a sound file loads as no clip, with one warning.
TEST_F(XResourcesTest, AClipThatIsNotASoundFileLoadsAsNone) {
  // Counted before the load, so only the line this load adds is measured.
  size_t before = log.CountContaining("is not a sound file");
  EXPECT_EQ(XResources::LoadAudio("Audio/NotSound"), nullptr);
  EXPECT_EQ(log.CountContaining("is not a sound file"), before + 1);
  // With the async form the caller owns the handle: the clip is read from it once it has finished,
  // and the handle is released last.
  auto handle = XResources::LoadAudioAsync("Audio/BattleMusic1");
  ASSERT_TRUE(Finish(handle));
  EXPECT_NE(XResources::ClipOf(handle), nullptr);
  engine::ContentSystem::Release(handle);
}

TEST_F(XResourcesTest, ScenesLoadByTheirAddressAndBecomeActive) {
  auto handle = XResources::LoadSceneAsync("Scenes/login");
  ASSERT_TRUE(Finish(handle));
  // Finish only says that the operation has ended, so success is checked separately before the
  // result is read.
  ASSERT_EQ(handle.Status(), engine::AsyncOperationStatus::Succeeded) << engine::test::Why(handle);
  EXPECT_TRUE(handle.Result().activated());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "login");

  // Each waiting load makes its scene the active one by the time it returns. The full path skips
  // the folder and ending that LoadScene adds.
  EXPECT_TRUE(XResources::LoadSceneByFullPath("GameLauncher"));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GameLauncher");
  EXPECT_TRUE(XResources::LoadScene("Scenes/login"));
  // A scene without an address makes the call return false.
  EXPECT_FALSE(XResources::LoadScene("Scenes/nowhere"));
}

// The package registers though one texture is missing and one item is a sound: the missing
// texture logs its one error, the sound its one line.
TEST_F(XResourcesTest, APackageRegistersWithItsTexturesFromUI) {
  auto task = XResources::AddPackage("UI/Common", "Common");
  // The description and textures come over loopback, so the loop has to run until the task is
  // done; the registry is read only after that.
  ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
  engine::ui::Package* package = engine::ui::Package::GetByName("Common");
  ASSERT_NE(package, nullptr);
  auto atlas = package->GetTexture("Common_atlas0");
  ASSERT_NE(atlas, nullptr);
  // The width comes from the served image, which shows that the texture was really read and not
  // just registered by name.
  EXPECT_EQ(atlas->width, 4);
  EXPECT_EQ(package->GetTexture("Common_atlas1"), nullptr);
  EXPECT_EQ(log.CountContaining("不存在的东西UI/Common_atlas1.png   texture Common_atlas1"), 1u);
  EXPECT_EQ(log.CountContaining("该类型未处理！！！！sound"), 1u);
  EXPECT_TRUE(log.Contains("UI/Commonstart"));
}

TEST_F(XResourcesTest, APackageWithoutDescriptionDoesNotRegister) {
  auto task = XResources::AddPackage("UI/Nowhere", "Nowhere");
  // The task completes even when the description is missing; the failure shows only in the
  // registry and the log.
  ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
  EXPECT_EQ(engine::ui::Package::GetByName("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains("UI/Nowhere_fui"));
}

}  // namespace
