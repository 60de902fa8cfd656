// The preloaded swf assets served by a loopback content server, and the swf cache over them.
#include "betting_b/common/SwfAssets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting_b/common/Games.h"
#include "betting_b/common/tests/StartupFixture.h"
#include "betting_b/common/tests/SwfFixtures.h"

namespace betting_b {
namespace {

using test::Png256x128;
// A reference to the function, not a copy of any text: each call reads its fixture file again.
const auto& Fixture = test::SwfFixture;

// Both profiles are constexpr, so their contents are compile-time constants. The tests below rely
// on two differences: H logs the keys it preloads and P does not, and the two build an swf in a
// different order.
constexpr SwfProfile kH = HorseGame::profile.swf;
constexpr SwfProfile kP = PhoenixGame::profile.swf;

// Each test publishes its own content before it creates an AddressableManager, because Init looks
// its labels up in the catalogs loaded by then.
class SwfAssetsTest : public test::StartupFixture {
 protected:
  // "race" complete; "nosheet" without its sprite sheet; "nojson" without its description;
  // "broken/broken_swf" a bytes asset under "swf", which fails to load as text.
  std::vector<test::TestAsset> Assets() {
    // Four assets carry the label "swf", and one of them fails to load, which gives the three
    // cached entries expected below. "race.png" has no label, so no label query returns it.
    return {
        {"race/race_swf", Fixture("race_swf.json"), "text", {"swf"}},
        {"race/race_json", Fixture("race_json.json"), "text", {"json"}},
        {"race/race", Fixture("race.spritesheet.json"), "spritesheet", {"sprites"}},
        {"race.png", Png256x128(), "texture"},
        {"nosheet/nosheet_swf", Fixture("race_swf.json"), "text", {"swf"}},
        {"nosheet/nosheet_json", Fixture("race_json.json"), "text", {"json"}},
        {"nojson/nojson_swf", Fixture("race_swf.json"), "text", {"swf"}},
        {"nojson/nojson", Fixture("race.spritesheet.json"), "spritesheet", {"sprites"}},
        {"broken/broken_swf", "\x01\x02", "bytes", {"swf"}},
    };
  }
  // Init is asynchronous, so frames are run until its task completes. An ASSERT in this helper
  // returns from the helper only; the calling test goes on after a timeout.
  void RunInit(AddressableManager& manager) {
    engine::Task<> init = manager.Init();
    ASSERT_TRUE(Run([&] { return init.IsCompleted(); }));
  }
  // Hides the log that inherited helpers such as HasLine read, so the tests here query this one
  // directly.
  engine::test::LogCapture log;
};

TEST_F(SwfAssetsTest, InitPreloadsEachLabelOnceAndASecondRunQueriesNothing) {
  Publish("swfs", Assets());
  AddressableManager manager(&ContextOf<HorseGame>(), kH);
  RunInit(manager);
  // One line for each of the three labels: "swf", "json" and "sprites".
  EXPECT_EQ(log.CountContaining("locations : "), 3u);
  EXPECT_TRUE(log.Contains("key:race/race_swf"));
  EXPECT_TRUE(log.Contains("key:broken/broken_swf"));  // logged though its load failed
  EXPECT_THAT(manager.assetSwf.AssetsList, ::testing::SizeIs(3));
  EXPECT_EQ(manager.assetSwf.AssetsList.count("broken/broken_swf"), 0u);
  ASSERT_NE(manager.assetSprites.Load("race/race"), nullptr);
  EXPECT_EQ(manager.assetSprites.Load("race/race")->size(), 4u);
  // The key was loaded under "swf", so the json cache does not find it even though the asset is
  // text as well.
  EXPECT_EQ(manager.assetJson.Load("race/race_swf"), nullptr);  // each cache serves its label
  EXPECT_EQ(manager.assetSwf.Load("never/preloaded"), nullptr);

  // The address is kept so that the second run can be checked for identity; equal text alone would
  // not rule out a reload.
  const std::string* before = manager.assetSwf.Load("race/race_swf");
  RunInit(manager);
  // The count is cumulative over the test, so a repeated query would raise it above 3.
  EXPECT_EQ(log.CountContaining("locations : "), 3u);        // no second query
  EXPECT_EQ(manager.assetSwf.Load("race/race_swf"), before);  // kept, not loaded again
  EXPECT_EQ(manager.assetSwf.AssetsList.count("broken/broken_swf"), 0u);
  manager.assetSwf.ClearAssets();
  EXPECT_TRUE(manager.assetSwf.KeyList.empty());
}

TEST_F(SwfAssetsTest, AKeyUnderTwoLocationsLoadsOnceAndPLogsNoKeys) {
  // Two catalogs with different ids and folders offer the same address, so the "swf" query finds
  // two locations for one key.
  Publish("first", {{"race/race_swf", Fixture("race_swf.json"), "text", {"swf"}}}, "one");
  Publish("second", {{"race/race_swf", Fixture("race_swf.json"), "text", {"swf"}}}, "two");
  AddressableManager manager(&ContextOf<PhoenixGame>(), kP);
  RunInit(manager);
  ASSERT_EQ(manager.assetSwf.KeyList.size(), 1u);
  // The key list keeps one entry per location, duplicates included, while AssetsList is keyed by
  // address: two entries here, one asset there.
  EXPECT_THAT(manager.assetSwf.KeyList[0].second, ::testing::ElementsAre("race/race_swf", "race/race_swf"));
  EXPECT_THAT(manager.assetSwf.AssetsList, ::testing::SizeIs(1));
  EXPECT_FALSE(log.Contains("key:"));
}

TEST_F(SwfAssetsTest, GetSwfCachesBuildsAgainAfterDeleteAllAndOrdersTheSheetByGame) {
  Publish("swfs", Assets());
  AddressableManager manager(&ContextOf<HorseGame>(), kH);
  RunInit(manager);

  // "sprite" gives the array itself; "swf" and "json" parsed JSON.
  auto sprites = RES::getRes(manager, "race/race", "sprite");
  ASSERT_TRUE(std::holds_alternative<engine::SpriteSheet>(sprites));
  EXPECT_EQ(std::get<engine::SpriteSheet>(sprites)[0], (*manager.assetSprites.Load("race/race"))[0]);
  EXPECT_TRUE(std::holds_alternative<Value>(RES::getRes(manager, "race/race_swf", "swf")));
  // A key missing from the cache of the requested kind gives monostate, and so does the kind "png"
  // below.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(RES::getRes(manager, "race/race_swf", "json")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(RES::getRes(manager, "race/race", "png")));

  // Declared before the AssetManager that uses it, so it is destroyed after it.
  SwfTicks ticks(kH);
  AssetManager swfs(manager, ticks, kH);
  auto race = swfs.getSwf("race");
  ASSERT_TRUE(race);
  EXPECT_EQ(swfs.getSwf("race"), race);
  EXPECT_EQ(ticks.func_list.size(), 1u);  // registered once
  auto coin = race->createImage("coin");
  EXPECT_EQ(coin->size(), glm::vec2(180, 90));

  EXPECT_EQ(swfs.getSwf("missing"), nullptr);  // no "_swf": none, nothing changes
  EXPECT_EQ(swfs.GetSwfList().size(), 1u);
  // "nosheet" has no sheet of its own, so "coin" resolves only because "race" was built first and
  // put its sprites in the store.
  EXPECT_EQ(swfs.getSwf("nosheet")->createImage("coin")->texture(), coin->texture());  // the shared store

  // H registers the sheet before it looks for the description; P the other way round.
  EXPECT_EQ(swfs.getSwf("nojson"), nullptr);
  EXPECT_NE(swfs.getSwfAssetManager()->getSprite("coin"), nullptr);
  SwfTicks pticks(kP);
  // A new manager starts with an empty sprite store, so a missing "coin" shows that P stopped
  // before registering the sheet. The preloaded assets are still shared with H.
  AssetManager pswfs(manager, pticks, kP);
  EXPECT_EQ(pswfs.getSwf("nojson"), nullptr);
  EXPECT_EQ(pswfs.getSwfAssetManager()->getSprite("coin"), nullptr);

  swfs.deleteAllSwf();
  EXPECT_TRUE(ticks.func_list.empty());
  EXPECT_TRUE(swfs.GetSwfList().empty());
  auto again = swfs.getSwf("race");
  ASSERT_TRUE(again);
  EXPECT_NE(again, race);
  // Deleting the swf objects leaves the sprite store in place, and the rebuilt object uses the
  // same one.
  EXPECT_EQ(again->assetManager(), race->assetManager());
  // Only "race" was requested again, so "nosheet" is not back in the ticker.
  EXPECT_EQ(ticks.func_list.size(), 1u);
}

// The game component's hooks run H's preloader, delete its swf objects and empty its ticker.
TEST_F(SwfAssetsTest, TheHooksRunTheGamesPreloaderAndTearItsSwfObjectsDown) {
  Publish("swfs", Assets());
  GameHooks hooks;
  UseSwfAssets<HorseGame>(hooks);
  engine::Task<> init = hooks.initAddressables();
  ASSERT_TRUE(Run([&] { return init.IsCompleted(); }));
  ::qel::horse::game::AssetManager& swfs = AssetManagerOf<HorseGame>();
  ASSERT_TRUE(swfs.getSwf("race"));
  // This ticker is reached through a static accessor and may hold other entries, so the deletion
  // is checked as a difference: with n entries before, n - 1 remain.
  const std::size_t ticking = ::starlingswf::Ticker::ticks().func_list.size();
  hooks.deleteAllSwf();
  EXPECT_TRUE(AssetManagerOf<HorseGame>().GetSwfList().empty());
  EXPECT_EQ(::starlingswf::Ticker::ticks().func_list.size(), ticking - 1);
  // Unlike deleteAllSwf, which took out just the one entry, this empties the whole list.
  hooks.clearTicker();
  EXPECT_TRUE(::starlingswf::Ticker::ticks().func_list.empty());
}

}  // namespace
}  // namespace betting_b
