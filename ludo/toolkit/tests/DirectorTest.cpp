// The director's events and scene switches, and the facade's asset loads and remote pictures,
// against content built by mkcontent and served, with the pictures, by the loopback server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/content/tests/ContentFixture.h"
#include "engine/render/Texture2D.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cc/resources.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {
namespace {

using cc::director;
using Listener = director::Listener;

struct Recorder {
  std::vector<std::string> got;
  void hear(const Boxed& value) { got.push_back(value.isEmpty() ? "<none>" : value.toText()); }
  // Emits the key "again" while that key is still being delivered, to show whether a once listener
  // is removed before or after it runs.
  void reemit(const Boxed& value) {
    hear(value);
    director::emit("again", "inner");
  }
};

class DirectorEventsTest : public ::testing::Test {
 protected:
  // The listeners are static and hold the address of r, so they must be removed before the fixture
  // and its recorder are destroyed.
  void TearDown() override { director::removeEvents(); }
  Recorder r;
};

TEST_F(DirectorEventsTest, EmitOnOnceOffAndRemove) {
  director::emit("nobody");  // nothing registered: nothing happens
  director::on("k", Listener::bind(&r, &Recorder::hear));
  // A listener receives one value: "p1" arrives and the 2 after it is not recorded.
  director::emit("k", "p1", 2);
  director::emit("k");
  EXPECT_EQ(r.got, (std::vector<std::string>{"p1", "<none>"}));

  // Fixed at the start of the emission: a listener added by a listener hears the next one.
  r.got.clear();
  Recorder late;
  // Each emission of "grow" adds one more registration of late. Emitting 1 adds the first, which
  // hears nothing yet; emitting 2 reaches that one and adds another, so late holds a single "2".
  director::on("grow", Listener([&](const Boxed&) { director::on("grow", Listener::bind(&late, &Recorder::hear)); }));
  director::emit("grow", 1);
  EXPECT_TRUE(late.got.empty());
  director::emit("grow", 2);
  EXPECT_EQ(late.got, std::vector<std::string>{"2"});

  // once, re-emitting its own key, runs once; two onces are two registrations.
  director::once("again", Listener::bind(&r, &Recorder::reemit));
  // The registration is taken out before the listener runs, so the inner emission finds nobody and
  // the list stays at "outer". Removing it afterwards would let the listener call itself without
  // end.
  director::emit("again", "outer");
  director::emit("again", "later");
  EXPECT_EQ(r.got, std::vector<std::string>{"outer"});
  r.got.clear();
  director::once("twice", Listener::bind(&r, &Recorder::hear));
  director::once("twice", Listener::bind(&r, &Recorder::hear));
  director::emit("twice", 1);
  EXPECT_EQ(r.got.size(), 2u);

  // on twice, off once (with a binding made again) leaves nothing.
  director::on("dup", Listener::bind(&r, &Recorder::hear));
  director::on("dup", Listener::bind(&r, &Recorder::hear));
  // One off removes every registration equal to its argument, so the count falls from 2 to 0.
  // Bindings are equal when object and method are the same, which is why a newly made one works.
  EXPECT_EQ(director::listenerCount("dup"), 2u);
  director::off("dup", Listener::bind(&r, &Recorder::hear));
  EXPECT_EQ(director::listenerCount("dup"), 0u);

  // off of an unknown key creates it empty; on afterwards works.
  EXPECT_FALSE(director::hasEvent("fresh"));
  director::off("fresh", Listener::bind(&r, &Recorder::hear));
  EXPECT_TRUE(director::hasEvent("fresh"));
  r.got.clear();
  director::on("fresh", Listener::bind(&r, &Recorder::hear));
  director::emit("fresh", 5);
  EXPECT_EQ(r.got, std::vector<std::string>{"5"});

  // An empty key is refused with invalid_argument by on, emit and off alike, whereas an unknown
  // key is accepted.
  EXPECT_THROW(director::on("", Listener::bind(&r, &Recorder::hear)), std::invalid_argument);
  EXPECT_THROW(director::emit(""), std::invalid_argument);
  EXPECT_THROW(director::off("", Listener::bind(&r, &Recorder::hear)), std::invalid_argument);

  director::removeEvents();
  r.got.clear();
  director::emit("k", 1);
  EXPECT_TRUE(r.got.empty());
  director::on("k", Listener::bind(&r, &Recorder::hear));
  director::emit("k", 2);
  EXPECT_EQ(r.got, std::vector<std::string>{"2"});
}

// Fixture with two scenes and one asset of each kind, built and served on loopback. The game
// counts as running while the member running is true, and a test may flip it at any time.
class DirectorContentTest : public engine::test::ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    // Reads the member each time it is asked, so a change made while a load is under way affects
    // what happens when that load completes. TearDown unsets the hook because it captures this
    // fixture.
    cc::ShellHooks::gameRunning = [this] { return running; };
    engine::GameObject::Create("timer")->AddComponent<timer>();
    WriteLudoContent();
    Build();
    Serve();
    LoadCatalog();
  }
  void TearDown() override {
    director::removeEvents();
    cc::ShellHooks::gameRunning = nullptr;
    timer::clear();
    timer::delInstance();
    Logger::_option = {};
    ContentFixture::TearDown();
  }

  // Must run before Build, which packs these files. The sizes and texts chosen here are the ones
  // that the asset tests expect back.
  void WriteLudoContent() {
    using engine::test::WriteText;
    WriteText(assets / "content.json", R"({
      "id": "ludo",
      "bundles": [
        { "name": "scenes", "assets": [ { "address": "Lobby", "file": "Lobby.json", "type": "scene" },
                                         { "address": "Match", "file": "Match.json", "type": "scene" } ] },
        { "name": "res", "assets": [ { "address": "greeting", "file": "greeting.txt" },
                                      { "address": "coin", "file": "coin.png" },
                                      { "address": "click", "file": "click.wav" },
                                      { "address": "Panel", "file": "Panel.prefab.json" },
                                      { "address": "font", "file": "font.ttf" } ] }
      ] })");
    WriteText(assets / "scenes" / "Lobby.json", R"({ "name": "Lobby", "objects": [ { "name": "Canvas" } ] })");
    WriteText(assets / "scenes" / "Match.json", R"({ "name": "Match", "objects": [ { "name": "Board" } ] })");
    WriteText(assets / "res" / "greeting.txt", "hello");
    engine::Texture2D coin(8, 4);
    auto png = coin.EncodeToPNG();
    WriteText(assets / "res" / "coin.png", std::string(png.begin(), png.end()));
    // The length is given because the header contains zero bytes: built from the bare literal, the
    // string would end after 5 characters instead of 16.
    WriteText(assets / "res" / "click.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    WriteText(assets / "res" / "Panel.prefab.json", R"({ "name": "Panel", "children": [ { "name": "Title" } ] })");
    WriteText(assets / "res" / "font.ttf", "FONTDATA");
  }

  bool running = true;
};

TEST_F(DirectorContentTest, PreloadReportsUntilLoadSceneShowsIt) {
  std::vector<int> progress;
  std::vector<std::string> order;
  Recorder launch;
  director::on(director::EVENT_AFTER_SCENE_LAUNCH, Listener::bind(&launch, &Recorder::hear));
  director::on(director::EVENT_AFTER_SCENE_LAUNCH, Listener([&](const Boxed&) { order.push_back("event"); }));
  bool loaded = false;
  director::preloadScene("Lobby", {}, [&](int done, int total, const director::SceneHandle&) {
    EXPECT_EQ(total, 100);
    EXPECT_GE(done, 0);
    EXPECT_LE(done, 100);
    progress.push_back(done);
  }, [&] { loaded = true; });
  // The name is set as soon as the preload is requested, before anything has loaded. Asset loads
  // compare against it to tell whether the scene changed meanwhile.
  EXPECT_EQ(director::CurSceneName(), "Lobby");
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  // A loaded scene is held back until loadScene asks for it, and the progress callback goes on
  // being called with 100 in the meantime.
  size_t reported = progress.size();
  engine::test::RunFrames(3);
  EXPECT_GT(progress.size(), reported);  // still reporting while it waits to be shown
  EXPECT_EQ(progress.back(), 100);

  bool shown = false;
  director::loadScene("Lobby", [&] {
    order.push_back("onLoaded");
    shown = true;
  });
  // loadScene for the preloaded scene clears the name within the call, before the scene is shown.
  EXPECT_EQ(director::CurSceneName(), "");
  ASSERT_TRUE(RunUntil([&] { return shown; }));
  // The launch event comes before the callback of loadScene, so code in onLoaded can rely on the
  // event's listeners having run.
  EXPECT_EQ(order, (std::vector<std::string>{"event", "onLoaded"}));
  EXPECT_EQ(launch.got, std::vector<std::string>{"Lobby"});
  EXPECT_EQ(director::getScene().name(), "Lobby");
  reported = progress.size();
  engine::test::RunFrames(3);
  EXPECT_EQ(progress.size(), reported);  // the interval stopped
}

TEST_F(DirectorContentTest, ADirectLoadKeepsThePreloadedNameAndRaisesTheLastPreloadsScene) {
  int progress = 0;
  bool loaded = false;
  director::preloadScene("Lobby", {}, [&](int, int, const director::SceneHandle&) { ++progress; }, [&] { loaded = true; });
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  Recorder launch;
  director::on(director::EVENT_AFTER_SCENE_LAUNCH, Listener::bind(&launch, &Recorder::hear));
  bool shown = false;
  director::loadScene("Match", [&] { shown = true; });
  ASSERT_TRUE(RunUntil([&] { return shown; }));
  // Loading a scene other than the preloaded one leaves the name alone, and the launch event
  // carries that name too. Here both say "Lobby" while Match is on screen, so a listener that
  // needs the scene actually shown must ask getScene.
  EXPECT_EQ(director::CurSceneName(), "Lobby");
  EXPECT_EQ(launch.got, std::vector<std::string>{"Lobby"});
  EXPECT_EQ(director::getScene().name(), "Match");
  int reported = progress;
  engine::test::RunFrames(3);
  // Showing any scene ends the progress reports, even when it is not the one that was preloaded.
  EXPECT_EQ(progress, reported);
}

TEST_F(DirectorContentTest, AReleasedGameUnloadsWhatLoadsAndCallsNothing) {
  // Released before the preload starts: the scene is still loaded, and once that succeeds it is
  // unloaded again without calling back.
  running = false;
  bool called = false;
  director::preloadScene("Lobby", {}, nullptr, [&] { called = true; });
  EXPECT_TRUE(log.Contains("LogTrevikLudo preloadScene GameCenterWrapper.isGameRuning == false"));
  ASSERT_TRUE(RunUntil([&] { return log.Contains("preloadScene LoadSceneAsync UnloadSceneAsync sceneName:Lobby"); }));
  EXPECT_TRUE(log.Contains("preloadScene LoadSceneAsync isGameRuning==False,Status:Succeeded"));
  // A few more frames, so that a callback arriving late would still be noticed.
  engine::test::RunFrames(3);
  EXPECT_FALSE(called);

  // A scene that cannot be loaded is never shown, and nothing is called back.
  running = true;
  director::loadScene("Nowhere", [&] { called = true; });
  ASSERT_TRUE(RunUntil([&] { return log.Contains("loadScene LoadSceneAsync isGameRuning==True,Status:Failed"); }));
  EXPECT_FALSE(called);
}

// Records what a load delivers and how often. The callback holds a pointer to this object, so the
// object must stay in place until the load has answered or been dropped.
template <class T>
struct Delivery {
  int calls = 0;
  bool error = false;
  std::shared_ptr<const T> asset;
  cc::resources::LoadCallback<T> callback() {
    return [this](bool e, std::shared_ptr<const T> a) {
      ++calls;
      error = e;
      asset = std::move(a);
    };
  }
};

TEST_F(DirectorContentTest, AssetsOfEveryKind) {
  Delivery<engine::Sprite> sprite;
  Delivery<engine::AudioClip> clip;
  Delivery<cc::TextAsset> text;
  Delivery<cc::Template> panel, badPanel;
  Delivery<cc::Font> font;
  Delivery<cc::TextAsset> missing;
  cc::resources::load<engine::Sprite>("coin", sprite.callback());
  cc::resources::load<engine::AudioClip>("click", clip.callback());
  cc::resources::load<cc::TextAsset>("greeting", text.callback());
  cc::resources::load<cc::Template>("Panel", panel.callback());
  // The asset exists but is not a template, so the load itself can succeed and the conversion
  // fails; the caller sees an error and no asset, as with an unknown address.
  cc::resources::load<cc::Template>("greeting", badPanel.callback());  // a text, not a template
  cc::resources::load<cc::Font>("font", font.callback());
  cc::resources::load<cc::TextAsset>("nowhere", missing.callback());
  // True right after the first request, without waiting for any frame.
  EXPECT_TRUE(cc::resources::initialised());
  // Loads finish in no fixed order, so the test waits until each has answered before it looks at
  // any result.
  ASSERT_TRUE(RunUntil([&] {
    return sprite.calls && clip.calls && text.calls && panel.calls && badPanel.calls && font.calls && missing.calls;
  }));
  ASSERT_FALSE(sprite.error);
  ASSERT_TRUE(sprite.asset);
  // The whole 8 by 4 picture becomes the sprite, with its pivot in the middle.
  EXPECT_EQ(sprite.asset->rect(), glm::vec4(0, 0, 8, 4));
  EXPECT_EQ(sprite.asset->pivotFraction(), glm::vec2(0.5f, 0.5f));
  ASSERT_TRUE(clip.asset);
  EXPECT_EQ(clip.asset->name, "click");
  ASSERT_TRUE(text.asset);
  EXPECT_EQ(text.asset->text, "hello");
  ASSERT_TRUE(panel.asset);
  engine::GameObject* made = panel.asset->Instantiate();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->transform().Find("Title"), nullptr);
  EXPECT_TRUE(badPanel.error);
  EXPECT_FALSE(badPanel.asset);
  ASSERT_TRUE(font.asset);
  // The font's bytes are handed over unparsed: the 8 characters of "FONTDATA".
  EXPECT_EQ(font.asset->data.size(), 8u);
  EXPECT_TRUE(missing.error);
  EXPECT_FALSE(missing.asset);
  for (auto* calls : {&sprite.calls, &clip.calls, &text.calls, &panel.calls, &font.calls, &missing.calls}) {
    EXPECT_EQ(*calls, 1);
  }
}

TEST_F(DirectorContentTest, LateOrReleasedLoadsAreDroppedAndAThrowingCallbackHearsTheError) {
  // Started before a preload, finishing after it.
  // (The director's scene name lives for the process: an earlier test may have left one.)
  const std::string captured = director::CurSceneName();
  Delivery<cc::TextAsset> before;
  cc::resources::load<cc::TextAsset>("greeting", before.callback());
  // The load above noted the scene name when it started, and this call changes the name at once.
  // When the text arrives the names differ, so it is logged and dropped.
  director::preloadScene("Match", {}, nullptr, nullptr);
  ASSERT_TRUE(RunUntil([&] {
    return log.Contains("LogTrevikLudo resource LoadAssetAsync curScene:" + captured + ",cc.director.CurSceneName:Match");
  }));
  engine::test::RunFrames(2);
  EXPECT_EQ(before.calls, 0);
  bool shown = false;
  // Showing Match ends the preload and clears the name, so the loads below are not dropped for a
  // changed scene.
  director::loadScene("Match", [&] { shown = true; });
  ASSERT_TRUE(RunUntil([&] { return shown; }));

  // Released: nothing delivered.
  running = false;
  Delivery<cc::TextAsset> released;
  cc::resources::load<cc::TextAsset>("greeting", released.callback());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("resource LoadResourceLocationsAsync isGameRuning == false"); }));
  engine::test::RunFrames(2);
  EXPECT_EQ(released.calls, 0);

  // A callback that throws on its success is called again with (true, empty).
  running = true;
  std::vector<std::pair<bool, bool>> calls;  // (error, has asset)
  cc::resources::load<cc::TextAsset>("greeting", [&](bool error, std::shared_ptr<const cc::TextAsset> asset) {
    calls.emplace_back(error, asset != nullptr);
    // Throws on the success call alone. The exception is caught and logged, and the callback then
    // runs a second time with the error set and no asset, so a callback must cope with being
    // called twice.
    if (!error) throw std::runtime_error("screen gone");
  });
  ASSERT_TRUE(RunUntil([&] { return calls.size() >= 2; }));
  EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
  EXPECT_TRUE(log.Contains("screen gone"));
}

TEST_F(DirectorContentTest, RemoteSprites) {
  engine::Texture2D head(6, 3);
  // One red pixel in a corner shows that the picture survives encoding, download and decoding with
  // its columns and rows in place; a picture of one colour could not show that.
  head.SetPixel(5, 0, {1, 0, 0, 1});
  auto png = head.EncodeToPNG();
  engine::test::WriteText(site / "pics" / "head.png", std::string(png.begin(), png.end()));
  engine::test::WriteText(site / "pics" / "notes.txt", "not a picture");

  Delivery<engine::Sprite> ok, notFound, notPicture;
  cc::resources::loadRemoteSprite(server->Url("/pics/head.png"), ok.callback());
  cc::resources::loadRemoteSprite(server->Url("/pics/none.png"), notFound.callback());
  cc::resources::loadRemoteSprite(server->Url("/pics/notes.txt"), notPicture.callback());
  ASSERT_TRUE(RunUntil([&] { return ok.calls && notFound.calls && notPicture.calls; }));
  ASSERT_FALSE(ok.error);
  ASSERT_TRUE(ok.asset);
  EXPECT_EQ(ok.asset->rect(), glm::vec4(0, 0, 6, 3));
  EXPECT_EQ(ok.asset->pivotFraction(), glm::vec2(0.5f, 0.5f));
  auto* texture = std::get_if<std::shared_ptr<const engine::Texture2D>>(&ok.asset->source());
  // The sprite's source can hold other kinds than a texture, so the pointer is tested first and
  // the texture behind it second.
  ASSERT_TRUE(texture && *texture);
  EXPECT_EQ((*texture)->GetPixel32(5, 0), glm::u8vec4(255, 0, 0, 255));  // readable pixels
  EXPECT_TRUE(notFound.error);
  EXPECT_FALSE(notFound.asset);
  EXPECT_TRUE(log.Contains("LogTrevikLudo url_load_sp HTTP/1.1 404"));
  EXPECT_TRUE(notPicture.error);
  // The download succeeded, so this failure comes from decoding. Both kinds of failure reach the
  // caller as an error without an asset, and the log tells them apart.
  EXPECT_TRUE(log.Contains("url_load_sp the data is not a PNG or JPEG picture"));

  running = false;
  Delivery<engine::Sprite> released;
  cc::resources::loadRemoteSprite(server->Url("/pics/head.png"), released.callback());
  // Found without running a frame: the check comes before the request is made, not when the answer
  // arrives.
  EXPECT_TRUE(log.Contains("loadRemoteSprite isGameRuning==false"));
  engine::test::RunFrames(5);
  EXPECT_EQ(released.calls, 0);
  auto requests = server->AccessLog();
  // The single entry belongs to the first load of this picture, which shows that the released one
  // never reached the server.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/pics/head.png"), 1);  // never fetched when released
}

}  // namespace
}  // namespace Tessaro::TrevikGame
