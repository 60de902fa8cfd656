// The greedy wheel's preloader against content built with mkcontent and served on loopback.
#include "betting_b/greedy/model/Addressables.h"

#include <gtest/gtest.h>

#include "betting_b/common/tests/StartupFixture.h"
#include "betting_b/common/tests/SwfFixtures.h"

namespace betting_b::greedy::test {
namespace {

using betting_b::test::Fresh;
using betting_b::test::Png256x128;
const auto& Fixture = betting_b::test::SwfFixture;

// Keeps the log lines, because the number and order of the location requests are checked from the
// log.
class AddressablesTest : public betting_b::test::StartupFixture {
 protected:
  // Runs until the task has finished; the task is a local, so it must not be left pending. A
  // failed assertion here ends this helper only, not the calling test.
  void RunInit(AddressableManager& manager) {
    engine::Task<> init = manager.Init();
    ASSERT_TRUE(Run([&] { return init.IsCompleted(); }));
  }
  engine::test::LogCapture log;
};

TEST_F(AddressablesTest, InitPreloadsTheSwfTextsThenTheSpriteAtlasesAndNothingElse) {
  Publish("greedy", {
                        {"race/race_swf", Fixture("race_swf.json"), "text", {"swf"}},
                        {"race/race", Fixture("race.spritesheet.json"), "spritesheet", {"sprites"}},
                        {"race.png", Png256x128(), "texture"},
                        {"race/race_json", Fixture("race_json.json"), "text", {"json"}},
                        {"broken/broken_swf", "\x01\x02", "bytes", {"swf"}},
                    });
  using G = Fresh<__COUNTER__>;
  // `G` is a type of this test alone, so the manager kept for it starts empty.
  AddressableManager& manager = AddressablesOf<G>();
  EXPECT_EQ(&manager, &AddressablesOf<G>());
  RunInit(manager);

  // Two labels, "swf" first; the "json" label is not asked for.
  EXPECT_EQ(log.CountContaining("locations : "), 2u);
  // Positions are kept as index + 1, so 0 means that no such line came.
  std::size_t swfKey = 0, spritesKey = 0;
  for (std::size_t i = 0; i < log.lines.size(); ++i) {
    if (log.lines[i].text.find("key:race/race_swf") != std::string::npos) swfKey = i + 1;
    // "race/race" is also the beginning of "race/race_swf", so lines with "_swf" are left out. A
    // "race/race_json" line would still match here; the check below that there is none rules that
    // out.
    if (log.lines[i].text.find("key:race/race") != std::string::npos &&
        log.lines[i].text.find("_swf") == std::string::npos)
      spritesKey = i + 1;
  }
  ASSERT_GT(swfKey, 0u);
  ASSERT_GT(spritesKey, 0u);
  EXPECT_LT(swfKey, spritesKey);
  EXPECT_FALSE(log.Contains("key:race/race_json"));

  ASSERT_NE(manager.assetSwf.Load("race/race_swf"), nullptr);
  EXPECT_EQ(*manager.assetSwf.Load("race/race_swf"), Fixture("race_swf.json"));
  EXPECT_EQ(manager.assetSwf.AssetsList.count("broken/broken_swf"), 0u);  // failed, not stored
  const engine::SpriteSheet* sheet = manager.assetSprites.Load("race/race");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->size(), 4u);
  EXPECT_EQ(manager.assetSprites.Load("race/race_swf"), nullptr);  // each preload serves its label

  // A second run asks for no locations and keeps what it has.
  const std::string* before = manager.assetSwf.Load("race/race_swf");
  RunInit(manager);
  EXPECT_EQ(log.CountContaining("locations : "), 2u);
  // Compares addresses and not texts: a pointer taken before the second run must stay good after
  // it.
  EXPECT_EQ(manager.assetSwf.Load("race/race_swf"), before);
}

}  // namespace
}  // namespace betting_b::greedy::test
