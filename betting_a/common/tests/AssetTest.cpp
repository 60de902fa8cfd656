// The asset loader over a content source that counts its handles.
#include "betting_a/common/AddManager.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/tests/FakeContent.h"
#include "betting_a/common/tests/FrameFixture.h"
#include "engine/ui/Package.h"

namespace fama_test {
namespace {

using fa::AssetKind;

// Puts a fake content source under the game's asset loader. Tests compare what the source handed
// out and got back with the events the loader raised on the way.
class AssetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The game takes ownership; `content` is a borrowed pointer for setting up and counting, good
    // while the game keeps this source.
    auto c = std::make_unique<FakeContent>();
    content = c.get();
    game->SetContentSource(std::move(c));
    // Turns each event into one string, such as "version:ok", so tests can compare order and
    // outcome in a single check.
    game->events().bind(fa::AssetLoadEvent::LOAD_ASSET_COMPLETE, this,
                        {engine::ui::HandlerKey(this, "events"), [this](const void*, const std::any& a) {
                           auto& r = std::any_cast<const fa::LOAD_ASSET_COMPLETE&>(a);
                           events.push_back(r.path + (r.sucess ? ":ok" : ":failed"));
                         }});
  }
  fa::AddManager& assets() { return game->assets(); }
  template <class T>
  T Await(engine::Task<T> task) {
    // Runs no frames. The fake source finishes a load at once unless `hold` is set, so a task
    // still pending here is an error.
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

  FakeContent* content = nullptr;
  std::vector<std::string> events;
};

TEST_F(AssetTest, ACachedAddressAnswersWithTheSameHandleWithoutLogOrEvent) {
  content->AddText("version", "1.0.7");
  auto first = Await(assets().LoadUiAsset("version", AssetKind::Text));
  EXPECT_EQ(events, (std::vector<std::string>{"version:ok"}));
  EXPECT_TRUE(log.Contains("[AddManager]   LoadUiAsset   "));
  // Cleared so that the empty log below proves that the second load, answered from the cache,
  // writes nothing.
  log.lines.clear();
  auto second = Await(assets().LoadUiAsset("version", AssetKind::Text));
  EXPECT_EQ(second, first);
  EXPECT_EQ(content->loads.size(), 1u);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(Await(assets().LoadUiTextAsset("version")), "1.0.7");
  // The cached asset is a text: asked for as a texture or a clip it gives none.
  EXPECT_EQ(Await(assets().LoadUiTexture("version")), nullptr);
  EXPECT_EQ(Await(assets().LoadAudiClipAsset("version")), nullptr);
}

TEST_F(AssetTest, AFailedLoadIsAnnouncedNotKeptAndLoadedAgainNextTime) {
  content->AddText("translate.en", "{}");
  // The address exists but its load fails, which is a different case from an unknown address.
  content->failing.insert("translate.en");
  EXPECT_EQ(Await(assets().LoadUiTextAsset("translate.en")), std::nullopt);
  EXPECT_FALSE(assets().IsCached("translate.en"));
  content->failing.clear();
  EXPECT_EQ(Await(assets().LoadUiTextAsset("translate.en")), "{}");
  EXPECT_EQ(events, (std::vector<std::string>{"translate.en:failed", "translate.en:ok"}));
  EXPECT_EQ(content->loads.size(), 2u);
  // A load that brings nothing of the asked kind: logged, not kept, no event.
  content->AddTexture("pic");
  // The load itself succeeds, but the asset is a texture and has no text to give. This counts as
  // an empty result and not as a failed load, so the events stay at two.
  EXPECT_EQ(Await(assets().LoadUiTextAsset("pic")), std::nullopt);
  EXPECT_TRUE(log.Contains("result is null"));
  EXPECT_EQ(events.size(), 2u);
  // Three handles have been given out by now; the one for the good "translate.en" load is still in
  // the cache and so is not counted.
  EXPECT_EQ(content->released, 2);  // the failed handle and the empty one were let go
}

TEST_F(AssetTest, ALabelLoadsItsTextsAndTexturesInOrderAndOnlyAnnouncesItsClips) {
  content->AddText("teenpatti", "{}");
  content->AddTexture("teenpatti_atlas0");
  content->AddClip("drop_card");
  // Sounds are listed as Other, and Load announces such entries without loading them. "score2"
  // shows it: no asset was added under that name, yet it is reported as ok.
  content->labels["teenpatti_main"] = {{"teenpatti", AssetKind::Text},
                                       {"drop_card", AssetKind::Other},
                                       {"teenpatti_atlas0", AssetKind::Texture},
                                       {"score2", AssetKind::Other}};
  auto load = assets().Load("teenpatti_main");
  ASSERT_TRUE(load.IsCompleted());
  EXPECT_FALSE(load.IsFaulted());
  EXPECT_EQ(content->loads, (std::vector<std::string>{"teenpatti", "teenpatti_atlas0"}));
  EXPECT_EQ(events, (std::vector<std::string>{"teenpatti:ok", "drop_card:ok", "teenpatti_atlas0:ok", "score2:ok"}));
  // Loaded again: cached entries are quiet, the clips are announced again.
  events.clear();
  (void)assets().Load("teenpatti_main");
  // The clips were not put in the cache by the first Load, so there is nothing to keep them quiet
  // the second time.
  EXPECT_EQ(events, (std::vector<std::string>{"drop_card:ok", "score2:ok"}));
  // Sound clips are loaded when asked for.
  EXPECT_NE(Await(assets().LoadAudiClipAsset("drop_card")), nullptr);
  // A label without locations does nothing; a lookup that fails fails the task.
  events.clear();
  auto empty = assets().Load("nothing");
  EXPECT_TRUE(empty.IsCompleted() && !empty.IsFaulted());
  EXPECT_TRUE(events.empty());
  auto broken = assets().Load("broken");
  EXPECT_TRUE(broken.IsFaulted());
}

TEST_F(AssetTest, ThePackageIsAddedOnceAndResolvedOnlyFromCachedAssets) {
  content->AddText("teenpatti", R"({"id":"egupsbva","name":"teenpatti","items":[{"id":"qmml0","name":"Main"}]})");
  content->labels["teenpatti_main"] = {{"teenpatti", AssetKind::Text}};
  (void)assets().Load("teenpatti_main");
  assets().AddPackage("teenpatti");
  assets().AddPackage("teenpatti");
  // Adding the same name twice leaves one entry, so a caller need not check first.
  EXPECT_EQ(assets().packages(), (std::vector<std::string>{"teenpatti"}));
  ASSERT_NE(engine::ui::Package::GetByName("teenpatti"), nullptr);
  EXPECT_NE(engine::ui::Package::CreateObject("teenpatti", "Main"), nullptr);

  // Starts with the other value on purpose: reading Unload afterwards proves that PackageLoadFunc
  // sets its output parameter.
  fa::AddManager::ReleaseMode mode = fa::AddManager::ReleaseMode::Destroy;
  EXPECT_NE(assets().PackageLoadFunc("teenpatti", ".json", AssetKind::Text, mode), nullptr);
  EXPECT_EQ(mode, fa::AddManager::ReleaseMode::Unload);
  // This atlas was not loaded. The function must answer null from the cache and not start a load.
  EXPECT_EQ(assets().PackageLoadFunc("teenpatti_atlas0", ".png", AssetKind::Texture, mode), nullptr);

  // Dispose undoes it all: the package is unregistered, the cache is emptied and the one handle
  // goes back. The second call finds nothing left, so no handle is released twice.
  assets().Dispose();
  EXPECT_EQ(engine::ui::Package::GetByName("teenpatti"), nullptr);
  EXPECT_EQ(assets().GetUiAsset("teenpatti"), nullptr);
  EXPECT_EQ(content->released, 1);
  assets().Dispose();  // twice is once
  EXPECT_EQ(content->released, 1);
  EXPECT_EQ(content->doubleReleases, 0);
  (void)assets().Load("teenpatti_main");  // loads from the content system again
  // One load before Dispose and one after it: an emptied cache has to ask the source again.
  EXPECT_EQ(content->loads.size(), 2u);
}

// The toolkit asks for the package's atlases and sounds through the same loader: what the
// cache holds reaches it (texture, clip), what it does not is missing there too.
TEST_F(AssetTest, ThePackagesAtlasesAndSoundsComeFromTheCache) {
  // `resources` names what the toolkit fetches through the loader, `items` what is built from it:
  // the image "chip" lies on teenpatti_atlas0, and Main holds a loader that points to "chip".
  content->AddText("teenpatti", R"({"id":"egupsbva","name":"teenpatti",
    "resources":[{"name":"teenpatti_atlas0","kind":"texture"},{"name":"drop_card","kind":"sound"},
                 {"name":"score2","kind":"sound"}],
    "items":[{"id":"a1","name":"chip","kind":"image","width":40,"height":40,"atlas":"teenpatti_atlas0"},
             {"id":"qmml0","name":"Main","children":[{"kind":"loader","name":"icon","url":"chip"}]}]})");
  content->AddTexture("teenpatti_atlas0");
  content->AddClip("drop_card");
  content->AddClip("score2");
  content->labels["teenpatti_main"] = {{"teenpatti", AssetKind::Text},
                                       {"teenpatti_atlas0", AssetKind::Texture},
                                       {"drop_card", AssetKind::Other},
                                       {"score2", AssetKind::Other}};
  (void)assets().Load("teenpatti_main");
  // Must come before AddPackage. Load merely announces clips, so without this request drop_card
  // would be missing from the package just like score2.
  engine::AudioClipPtr clip = Await(assets().LoadAudiClipAsset("drop_card"));  // score2 is not asked for
  ASSERT_NE(clip, nullptr);
  const int loads = static_cast<int>(content->loads.size());
  assets().AddPackage("teenpatti");
  EXPECT_EQ(static_cast<int>(content->loads.size()), loads);  // the toolkit only reads the cache

  auto* package = engine::ui::Package::GetByName("teenpatti");
  ASSERT_NE(package, nullptr);
  ASSERT_NE(package->GetTexture("teenpatti_atlas0"), nullptr);
  EXPECT_EQ(package->GetTexture("teenpatti_atlas0")->name, "teenpatti_atlas0");
  EXPECT_EQ(package->GetSound("drop_card"), clip);
  EXPECT_EQ(package->GetSound("score2"), nullptr);
  auto main = engine::ui::Package::CreateObject("teenpatti", "Main");
  auto icon = main->As<engine::ui::Component>()->GetChild<engine::ui::Loader>("icon");
  // Follows the chain from the loader's url to the image and on to its atlas, and ends at the very
  // texture the package got from the cache.
  EXPECT_EQ(icon->texture()->atlas, package->GetTexture("teenpatti_atlas0"));
  assets().Dispose();
  // Compared with the number handed out, so a single handle left unreleased would show.
  EXPECT_EQ(content->released, content->handed);
}

TEST_F(AssetTest, TwoLoadsOfOneAddressReleaseEachHandleExactlyOnce) {
  content->AddText("version", "v");
  // Holding the loads back lets the second start before the first has filled the cache, so both go
  // to the source and two handles exist for one address.
  content->hold = true;
  auto a = assets().LoadUiTextAsset("version");
  auto b = assets().LoadUiTextAsset("version");
  EXPECT_EQ(content->heldCount(), 2u);
  content->Finish();
  ASSERT_TRUE(a.IsCompleted() && b.IsCompleted());
  EXPECT_EQ(a.Result(), "v");
  EXPECT_EQ(b.Result(), "v");
  EXPECT_EQ(content->handed, 2);
  EXPECT_EQ(content->released, 1);  // the first load's handle, replaced in the cache
  assets().Dispose();
  // The second handle was the one kept in the cache, so it goes back here: 1 + 1 makes the 2
  // handed out.
  EXPECT_EQ(content->released, 2);
  EXPECT_EQ(content->doubleReleases, 0);
}

}  // namespace
}  // namespace fama_test
