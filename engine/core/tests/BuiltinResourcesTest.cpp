// Built-in resources registered by path, one by one and from a folder of shipped documents.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/BuiltinResources.h"
#include "engine/core/TestSupport.h"

namespace engine {
namespace {

// The registry and the world are static, so what one test registers or creates would be seen by
// the next. Both are emptied around each test.
class BuiltinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    BuiltinResources::Clear();
  }
  void TearDown() override {
    BuiltinResources::Clear();
    World::DestroyAll();
  }
  test::LogCapture log;
};

TEST_F(BuiltinResourcesTest, TemplatesByPathKeepTheirPlacementUnderTheParent) {
  // The template's position is local to the parent. The parent stands at (10, 0, 0) without
  // rotation or scale, so (1, 2, 3) becomes (11, 2, 3) in the world.
  BuiltinResources::RegisterTemplate("Models/wing", {{"name", "wing"}, {"position", {1, 2, 3}}});
  auto* parent = GameObject::Create("Chick");
  parent->transform().SetPosition({10, 0, 0});
  auto* wing = BuiltinResources::Instantiate("Models/wing", parent);
  ASSERT_NE(wing, nullptr);
  EXPECT_EQ(wing->parent(), parent);
  EXPECT_EQ(wing->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(wing->transform().position(), glm::vec3(11, 2, 3));

  EXPECT_EQ(BuiltinResources::Instantiate("Models/none", parent), nullptr);
  EXPECT_EQ(BuiltinResources::Template("Models/none"), nullptr);
  EXPECT_FALSE(BuiltinResources::Text("Models/wing"));
}

TEST_F(BuiltinResourcesTest, AFolderRegistersDocumentsAndTexts) {
  namespace fs = std::filesystem;
  // The process id keeps two test processes running at the same time out of each other's folder.
  // What an earlier process with the same id may have left is removed first.
  const fs::path dir = fs::temp_directory_path() / ("builtin-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "3DModels" / "chicken");
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the folder is read.
  std::ofstream(dir / "3DModels" / "chicken" / "chicken_wing.json") << R"({"name": "chicken_wing"})";
  std::ofstream(dir / "version.txt") << "1.2.3";
  std::ofstream(dir / "broken.json") << "{not json";
  // Three files, two registered: the broken document costs one logged error and does not stop the
  // others. Documents are then found by their path within the folder without the extension, while
  // texts keep theirs, as in version.txt.
  EXPECT_EQ(BuiltinResources::RegisterFolder(dir.string()), 2u);
  EXPECT_EQ(log.Count(LogType::Error), 1u);
  ASSERT_NE(BuiltinResources::Template("3DModels/chicken/chicken_wing"), nullptr);
  auto* wing = BuiltinResources::Instantiate("3DModels/chicken/chicken_wing");
  ASSERT_NE(wing, nullptr);
  EXPECT_EQ(BuiltinResources::Text("version.txt"), "1.2.3");
  EXPECT_EQ(BuiltinResources::Template("broken"), nullptr);
  fs::remove_all(dir);
  EXPECT_EQ(BuiltinResources::RegisterFolder(dir.string()), 0u);
}

TEST_F(BuiltinResourcesTest, AnInstanceKnowsItsTemplateWhileItLives) {
  BuiltinResources::RegisterTemplate("Models/wing", {{"name", "wing"}});
  auto* wing = BuiltinResources::Instantiate("Models/wing");
  // An object made by hand under a clone-like name has no template, so the answer does not come
  // from the name.
  auto* other = GameObject::Create("wing(Clone)");
  EXPECT_EQ(BuiltinResources::TemplateOf(wing), "Models/wing");
  EXPECT_EQ(BuiltinResources::TemplateOf(other), std::nullopt);
  EXPECT_EQ(BuiltinResources::TemplateOf(nullptr), std::nullopt);
  World::DestroyImmediate(wing);
  // Asked before anything is made: a later object may be given the destroyed one's address.
  EXPECT_EQ(BuiltinResources::TemplateOf(wing), std::nullopt);
  auto* next = BuiltinResources::Instantiate("Models/wing");
  EXPECT_EQ(BuiltinResources::TemplateOf(next), "Models/wing");
}

TEST_F(BuiltinResourcesTest, TexturesByPathAndAPictureWithoutTheTextureKindIsLeftOut) {
  auto bg = std::make_shared<const Texture>(Texture{"card_bg1", 4, 2, Bytes{1, 2, 3}});
  BuiltinResources::RegisterTexture("3DModels/card_res/card_bg1", bg);
  // This compares shared pointers, so the lookup must return the very texture registered and not
  // an equal copy.
  EXPECT_EQ(BuiltinResources::GetTexture("3DModels/card_res/card_bg1"), bg);
  EXPECT_EQ(BuiltinResources::GetTexture("3DModels/card_res/card_bg2"), nullptr);
  // The picture kind belongs to the render layer, which this program does not link.
  EXPECT_FALSE(BuiltinResources::RegisterFile("3DModels/card_res/card_bg2.PNG", "\x89PNG"));
  // A refused picture must leave nothing behind, neither a texture under the path without
  // extension nor a text under the full one.
  EXPECT_TRUE(log.Contains("BuiltinResources: 3DModels/card_res/card_bg2.PNG is left out"));
  EXPECT_EQ(BuiltinResources::GetTexture("3DModels/card_res/card_bg2"), nullptr);
  EXPECT_FALSE(BuiltinResources::Text("3DModels/card_res/card_bg2.PNG"));
  BuiltinResources::Clear();
  EXPECT_EQ(BuiltinResources::GetTexture("3DModels/card_res/card_bg1"), nullptr);
}

}  // namespace
}  // namespace engine
