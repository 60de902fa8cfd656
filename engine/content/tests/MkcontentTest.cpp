/*
 * Runs mkcontent on small input folders and checks the value it returns, its output and the files
 * it leaves behind. The parameterized test takes one row of a table per run, writes the row's
 * manifest beside a fixed asset file, and expects a refusal with a telling message. The other test
 * builds a whole folder, reads the result back through ContentCatalog, then adds a symbolic link
 * to the same input and expects the next build to fail.
 */
#include <gmock/gmock.h>

#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentHash.h"
#include "engine/content/tests/ContentFixture.h"

namespace engine::test {
namespace {

using ::testing::HasSubstr;

// One refused manifest: `name` becomes the suffix of the test's name, and `expected` is a fragment
// of the tool's output, so the rest of the message may change freely.
struct BadInput {
  const char* name;
  const char* manifest;
  const char* expected;
};

// Each case: one file "a/x.json" holding a scene document, one manifest.
const BadInput kBadInputs[] = {
    {"DuplicateAddress",
     R"({"id":"c","bundles":[{"name":"a","assets":[{"address":"X","file":"x.json"},{"address":"X","file":"x.json"}]}]})",
     "used twice"},
    {"MissingFile", R"({"id":"c","bundles":[{"name":"a","assets":[{"file":"nope.json"}]}]})", "no such file"},
    {"PathLeavesTheFolder", R"({"id":"c","bundles":[{"name":"a","assets":[{"file":"../a/x.json"}]}]})",
     "leaves the bundle's folder"},
    {"NotASceneDocument", R"({"id":"c","bundles":[{"name":"a","assets":[{"file":"x.json","type":"scene"}]}]})",
     "not a scene document"},
    {"UnknownDependency", R"({"id":"c","bundles":[{"name":"a","dependencies":["b"]}]})", "unknown dependency"},
    {"UnknownType", R"({"id":"c","bundles":[{"name":"a","assets":[{"file":"x.json","type":"mesh"}]}]})",
     "unknown type"},
    {"BadBundleName", R"({"id":"c","bundles":[{"name":"../a"}]})", "bad bundle name"},
    {"NotASpriteSheet", R"({"id":"c","bundles":[{"name":"a","assets":[{"file":"x.json","type":"spritesheet"}]}]})",
     "not a sprite-sheet document"},
};

class MkcontentTest : public ::testing::TestWithParam<BadInput> {};

// The file is valid JSON but an array, so the rows that declare it a scene or a sprite sheet fail
// on its shape and not on its syntax.
TEST_P(MkcontentTest, RefusesBadInputNamingTheFault) {
  fs::path dir = FreshFolder("mkcontent");
  WriteText(dir / "in" / "a" / "x.json", R"([1, 2, 3])");
  WriteText(dir / "in" / "content.json", GetParam().manifest);
  std::string output;
  EXPECT_EQ(RunMkcontent((dir / "in").string() + " " + (dir / "out").string(), &output), 1);
  EXPECT_THAT(output, HasSubstr(GetParam().expected));
  EXPECT_FALSE(fs::exists(dir / "out" / "catalog.json"));
  fs::remove_all(dir);
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique, so a
// new row's `name` has to keep to that.
INSTANTIATE_TEST_SUITE_P(BadInputs, MkcontentTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mkcontent, BuildsEveryFileOfAFolderWithTypesFromNamesAndLinksRefused) {
  fs::path dir = FreshFolder("mkcontent");
  WriteText(dir / "in" / "content.json", R"({"id":"auto","bundles":[{"name":"all","folder":"files"}]})");
  WriteText(dir / "in" / "files" / "Menu.scene.json", R"({"objects":[]})");
  WriteText(dir / "in" / "files" / "ui" / "Button.prefab.json", R"({"name":"Button"})");
  WriteText(dir / "in" / "files" / "notes.txt", "n");
  WriteText(dir / "in" / "files" / "table.bin", "b");
  std::string output;
  ASSERT_EQ(RunMkcontent("--catalog main --base-url https://cdn.example/c/ " + (dir / "in").string() + " " +
                             (dir / "out").string(),
                         &output),
            0)
      << output;
  auto catalog = ContentCatalog::Parse(ReadText(dir / "out" / "main.json"));
  EXPECT_EQ(catalog.id, "auto");
  ASSERT_EQ(catalog.bundles.size(), 1u);
  // rfind with position 0 is a starts-with test; what follows "all_" in the URL is left open.
  EXPECT_EQ(catalog.bundles[0].url.rfind("https://cdn.example/c/all_", 0), 0u);
  // Collecting into a map makes the comparison independent of the order of the catalog's entries.
  std::map<std::string, ResourceType> types;
  for (const auto& e : catalog.entries) types[e.address] = e.type;
  EXPECT_EQ(types, (std::map<std::string, ResourceType>{{"Menu.scene.json", ResourceType::Scene},
                                                        {"notes.txt", ResourceType::Text},
                                                        {"table.bin", ResourceType::Bytes},
                                                        {"ui/Button.prefab.json", ResourceType::Template}}));
  EXPECT_EQ(Trim(ReadText(dir / "out" / "main.hash")), Sha256::Hex(ReadText(dir / "out" / "main.json")));

  // The link is added only after the first build succeeded, so it is the one difference that can
  // explain the refusal. Its target need not exist, as create_symlink does not look at it.
  fs::create_symlink("/etc/hostname", dir / "in" / "files" / "host");
  EXPECT_EQ(RunMkcontent((dir / "in").string() + " " + (dir / "out2").string(), &output), 1);
  EXPECT_THAT(output, HasSubstr("is a link"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine::test
