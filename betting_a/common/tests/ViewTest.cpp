// The view switcher, the audio base and the game's sound component, the image loader and the
// frame-stepped tweens.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "betting_a/common/Anims.h"
#include "betting_a/common/AudioModel.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Main.h"
#include "betting_a/common/Persistent.h"
#include "betting_a/common/TrevikGLoader.h"
#include "betting_a/common/UiManager.h"
#include "betting_a/common/tests/FakeContent.h"
#include "betting_a/common/tests/ServerFixture.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Package.h"

namespace fama_test {
namespace {

namespace ui = engine::ui;

class ViewTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The item is 800 by 750, so any other size seen on the view comes from the switcher's
    // resizing.
    ui::Package::Add(ui::PackageBuilder("egupsbva", "teenpatti").Item(ui::ItemBuilder("qmml0", "Main").Size(800, 750)).Build());
  }
  fa::UiManager& views() { return game->Instance<fa::UiManager>(); }
};

TEST_F(ViewTest, TheViewIsTheScreenInUiUnitsRoundedUp) {
  ui::Stage::Instance().SetSize(1080, 2400);
  ui::Root::Instance()->SetContentScaleFactor(800, 750, ui::ScreenMatchMode::MatchWidthOrHeight);
  // The smaller ratio wins: 1080 / 800 is 1.35 and 2400 / 750 is 3.2.
  EXPECT_FLOAT_EQ(ui::Root::contentScaleFactor(), 1.35f);
  // No view yet: nothing to resize, and the other names show nothing.
  views().UpdateScreenSize();
  for (const char* name : {"pvp", "preloading"}) views().SwitchUi(name);
  EXPECT_EQ(views().CurrentView(), nullptr);
  EXPECT_EQ(ui::Root::Instance()->numChildren(), 0);
  // One line comes from UpdateScreenSize and one from each of the two names.
  EXPECT_EQ(LogCount("no current view"), 3u);
  views().SwitchUi("main");
  auto first = views().CurrentView();
  ASSERT_NE(first, nullptr);
  // The height is 2400 / 1.35 = 1777.8, rounded up to 1778, not the 750 of the package item.
  EXPECT_EQ(first->size(), glm::vec2(800, 1778));
  views().SwitchUi("main");
  auto second = views().CurrentView();
  // Asking for "main" again builds a new view and takes the old one off the stage. The test still
  // holds the old view here, so the new one cannot be given the same address and the comparison is
  // meaningful.
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->onStage());
  EXPECT_EQ(ui::Root::Instance()->numChildren(), 1);
  // Another name puts the current view back on top, resized.
  struct Case {
    const char* name;
    int width, height;
    glm::vec2 view;
  };
  // 1440 / 1.8 is 800 exactly: no unit is added for the rounding of the factor.
  for (Case c : {Case{"pvp", 1080, 1920, {800, 1423}}, Case{"preloading", 1440, 2560, {800, 1423}}}) {
    // This sibling covers the view first, so finding the view as the last child afterwards proves
    // that the switch moved it back to the top.
    ui::Root::Instance()->AddChild(std::make_shared<ui::Component>());
    ui::Stage::Instance().SetSize(c.width, c.height);
    views().SwitchUi(c.name);
    EXPECT_EQ(views().CurrentView(), second) << c.name;
    EXPECT_EQ(ui::Root::Instance()->GetChildAt(ui::Root::Instance()->numChildren() - 1), second) << c.name;
    EXPECT_EQ(second->size(), c.view) << c.name;
  }
  ui::Stage::Instance().SetSize(1080, 2400);
  // No switch happens here: the resize alone has to bring the height back from 1423 to 1778.
  views().UpdateScreenSize();
  EXPECT_EQ(second->size(), glm::vec2(800, 1778));
  // Disposing keeps the view; a release takes it off the root.
  views().Dispose();
  EXPECT_EQ(&views(), &game->Instance<fa::UiManager>());
  EXPECT_EQ(views().CurrentView(), second);
}

// ----- sound

class TestAudioModel : public fa::GameAudioModel {
 public:
  // The component is created without arguments, so it reaches the game through this shared
  // pointer. It must be set before AddComponent, because the component wakes inside that call.
  static inline fa::Game* current = nullptr;
  fa::Game& game() override { return *current; }
};

class SoundTest : public FrameTest {
 protected:
  explicit SoundTest(fa::GameKind kind = fa::GameKind::TeenPatti) : FrameTest(kind) {}
  void SetUp() override {
    FrameTest::SetUp();
    auto c = std::make_unique<FakeContent>();
    // The raw pointer is taken before the move. The game owns the content from then on, and the
    // pointer is valid only as long as the game keeps that source.
    content = c.get();
    game->SetContentSource(std::move(c));
    TestAudioModel::current = game.get();
    auto* root = engine::GameObject::Create("Sound");
    for (const char* name : {"home", "bet", "win", "own"}) {
      // The child names are the last parts of the paths that the audio models below use, so a
      // renamed child is no longer found by them.
      auto* child = engine::GameObject::Create(name, root);
      sources[name] = child->AddComponent<engine::AudioSource>();
    }
    model = root->AddComponent<TestAudioModel>();  // wakes now: finds the sources
  }
  void MakeModel() {}
  FakeContent* content = nullptr;
  std::map<std::string, engine::AudioSource*> sources;
  TestAudioModel* model = nullptr;
};

// The paths are set before the component wakes, as a scene document does.
class PathsAudioModel : public TestAudioModel {
 public:
  // Running in the constructor puts the paths in place before AddComponent wakes the component,
  // which is when they are resolved to sources.
  PathsAudioModel() {
    homePath = "Sound/home";
    betPath = "Sound/bet";
    winPath = "Sound/win";
    ownPath = "Sound/own";
  }
};

TEST_F(SoundTest, TheVolumeCurveIsAQuarterCircleOverTheBaseVolume) {
  auto* src = sources["bet"];
  struct Case {
    float pct, volume;
  };
  // The curve is 1 - sqrt(1 - p * p) times the base, with p limited to 1. For 0.6 that is 1 -
  // sqrt(0.64) = 0.2, for 0.8 it is 1 - 0.6 = 0.4, and 1.5 gives the same as 1.
  for (Case c : {Case{0, 0}, Case{0.5f, 0.1340f}, Case{0.6f, 0.2f}, Case{0.8f, 0.4f}, Case{0.9f, 0.5641f},
                 Case{1, 1}, Case{1.5f, 1}}) {
    EXPECT_NEAR(model->applyBaseVolume(src, c.pct), c.volume, 1e-4) << c.pct;
  }
  auto* half = sources["win"];
  half->volume = 0.5f;
  // Half of the curve's 0.4 is 0.2. If that result became the new base, the next call would answer
  // 0.2 instead of 0.5.
  EXPECT_NEAR(model->applyBaseVolume(half, 0.8f), 0.2f, 1e-6);
  EXPECT_NEAR(model->applyBaseVolume(half, 1.0f), 0.5f, 1e-6);  // the base comes back, no compounding
}

TEST_F(SoundTest, PlayAnswersFalseWhenTheSwitchTheSourceOrTheAudioIsOff) {
  auto* root = engine::GameObject::Find("Sound");
  // This is a second model on the same object. Unlike the one from SetUp it has paths, so its
  // sources are resolved.
  auto* m = root->AddComponent<PathsAudioModel>();
  ASSERT_EQ(m->home.get(), sources["home"]);
  EXPECT_EQ(game->audio().activeMusic.get(), sources["home"]);
  // A volume below 1 is needed to tell the two behaviours apart: with the curve the source would
  // go from 0.5 to 0.5 * 0.4 = 0.2, without it the 0.5 stays.
  game->audio().audioVolume = 0.8f;
  sources["bet"]->volume = 0.5f;
  EXPECT_TRUE(m->Play(sources["bet"], 0));
  EXPECT_FLOAT_EQ(sources["bet"]->volume, 0.5f);  // only roulette applies the curve
  EXPECT_TRUE(sources["bet"]->isPlaying());
  EXPECT_TRUE(m->Play(sources["own"], -1));  // no delay: at once
  EXPECT_TRUE(sources["own"]->isPlaying());
  game->audio().audioVolume = 1;
  EXPECT_FALSE(m->Play(nullptr, 0));
  // A frame moves the clock on, so the start time is compared with the current time plus the delay
  // and not with the bare delay.
  engine::test::RunFrames(1);
  EXPECT_TRUE(m->Play(sources["win"], 0.3f));
  EXPECT_NEAR(sources["win"]->startTime(), engine::Time::time() + 0.3, 1e-6);
  // Each condition is switched off on its own and restored before the next one, so each refusal
  // has a single cause: first the volume, then the enabled flag, then the effect index, which also
  // refuses the music source.
  game->audio().audioVolume = 0;
  EXPECT_FALSE(m->Play(sources["bet"], 0));
  game->audio().audioVolume = 1;
  game->audio().audioEnabled = false;
  EXPECT_FALSE(m->Play(sources["bet"], 0));
  game->audio().audioEnabled = true;
  game->global().setEffectIndex(0);
  EXPECT_FALSE(m->Play(sources["home"], 0));
  EXPECT_FALSE(m->Play(sources["bet"], 0));
  // A missing source must be accepted here as it is by Play; the check is that the call returns.
  m->Stop(nullptr);
}

TEST_F(SoundTest, ClipsLoadInOrderThenTheMusicFollowsTheSwitch) {
  auto* root = engine::GameObject::Find("Sound");
  auto* m = root->AddComponent<PathsAudioModel>();
  for (const char* key : {"drop_card", "score2", "fapaia", "bgAudio"}) content->AddClip(key);
  // Held loads stay open until Finish, which makes the order visible: if loads were started side
  // by side, more than one would be waiting.
  content->hold = true;
  // The switch is off before loading starts, because the end of the last load is where the music
  // would begin.
  game->global().setEffectIndex(0);
  m->InitMusic();
  // Strictly one after the other.
  for (const char* key : {"drop_card", "score2", "fapaia", "bgAudio"}) {
    // The next load must already be waiting when Finish has returned for the one before it; after
    // the last key the loop ends with nothing more to check.
    ASSERT_EQ(content->heldCount(), 1u) << key;
    EXPECT_EQ(content->loads.back(), key);
    content->Finish();
  }
  EXPECT_NE(sources["bet"]->clip, nullptr);
  EXPECT_NE(sources["own"]->clip, nullptr);
  EXPECT_NE(sources["home"]->clip, nullptr);
  EXPECT_FALSE(sources["home"]->isPlaying());  // the switch is off: the music stops instead
  game->global().setEffectIndex(1);
  // With the switch on again the music is started by an explicit call, which also sets the loop
  // flag.
  m->PlayMusic();
  EXPECT_TRUE(sources["home"]->loop);
  EXPECT_TRUE(sources["home"]->isPlaying());
  m->StopMusic();
  EXPECT_FALSE(sources["home"]->isPlaying());
}

class RouletteSoundTest : public SoundTest {
 protected:
  // The kind goes down to the frame fixture, since it has to be known when the game is created.
  RouletteSoundTest() : SoundTest(fa::GameKind::Roulette) {}
};

TEST_F(RouletteSoundTest, RouletteKeysAndEffectsCarryItsNameAndItsCurve) {
  auto* root = engine::GameObject::Find("Sound");
  auto* m = root->AddComponent<PathsAudioModel>();
  m->InitMusic();
  // No clip was added to the content, yet all four keys are asked for: a clip that is not found
  // does not break the chain.
  EXPECT_EQ(content->loads, (std::vector<std::string>{"roulette_drop_card", "roulette_score2", "roulette_wheel", "roulette_bg"}));
  // Lookup by effect name uses the short name without the game's prefix, and a name this game has
  // no source for gives null.
  EXPECT_EQ(m->SourceFor("wheel"), sources["own"]);
  EXPECT_EQ(m->SourceFor("flipCard"), nullptr);
  sources["own"]->Play();
  // True as the second argument stops the running source; false plays the clip once over whatever
  // is playing.
  m->PlayEffect(sources["own"], true);
  EXPECT_FALSE(sources["own"]->isPlaying());
  m->PlayEffect(sources["own"], false);
  EXPECT_EQ(sources["own"]->oneShotCount(), 0);  // no clip: nothing to play over
  m->PlayEffect(nullptr, false);
  // Play sets the curve's volume over the source's base first.
  game->audio().audioVolume = 0.8f;
  // The base is set after the component woke and still counts, so it is read no earlier than the
  // first Play. The curve gives 0.5 * 0.4 = 0.2. The second Play must give 0.2 again; taking the
  // lowered volume as the base would give 0.08.
  sources["bet"]->volume = 0.5f;
  EXPECT_TRUE(m->Play(sources["bet"], 0));
  EXPECT_NEAR(sources["bet"]->volume, 0.2f, 1e-6);
  EXPECT_TRUE(m->Play(sources["bet"], 0));
  EXPECT_NEAR(sources["bet"]->volume, 0.2f, 1e-6);
}

class DiceSoundTest : public SoundTest {
 protected:
  DiceSoundTest() : SoundTest(fa::GameKind::Dice) {}
};

// A scene without background music.
class EffectsOnlyAudioModel : public TestAudioModel {
 public:
  // The music path stays unset, so this model wakes without a music source while its effects
  // resolve as usual.
  EffectsOnlyAudioModel() {
    betPath = "Sound/bet";
    winPath = "Sound/win";
    ownPath = "Sound/own";
  }
};

TEST_F(DiceSoundTest, DiceKeysCarryItsNameAndWithoutMusicTheEffectsStillLoad) {
  auto* root = engine::GameObject::Find("Sound");
  for (const char* key : {"dice_drop_card", "dice_shaizi", "dice_bgAudio"}) content->AddClip(key);  // no win clip
  auto* m = root->AddComponent<EffectsOnlyAudioModel>();
  m->InitMusic();
  // The music key is not requested although its clip exists, because there is no source to put it
  // in.
  EXPECT_EQ(content->loads, (std::vector<std::string>{"dice_drop_card", "dice_score2", "dice_shaizi"}));
  EXPECT_NE(sources["bet"]->clip, nullptr);
  EXPECT_EQ(sources["win"]->clip, nullptr);  // missing: the loading went on
  EXPECT_NE(sources["own"]->clip, nullptr);
  EXPECT_EQ(m->SourceFor("shaizi"), sources["own"]);
  // Without a music source this call has nothing to start and must simply return.
  m->PlayMusic();
  EXPECT_FALSE(sources["home"]->isPlaying());
  // The full set: the music's own key.
  auto* full = root->AddComponent<PathsAudioModel>();
  // The three loads of the first model are dropped, so the last entry checked belongs to the full
  // set.
  content->loads.clear();
  full->InitMusic();
  EXPECT_EQ(content->loads.back(), "dice_bgAudio");
  // The effect switch was not turned off in this test, so the end of the last load starts the
  // music without a call to PlayMusic.
  EXPECT_TRUE(sources["home"]->isPlaying());
}

// ----- the image loader

// A 4 x 3 PNG header.
std::string PngText() {
  const unsigned char b[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 3, 8};
  // The length is passed explicitly because the data holds zero bytes, at which a plain C string
  // would end.
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

class LoaderTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // The address picks the behaviour: "hang" in it leaves the request unanswered, "missing" gives
    // a 404, and any other address gets the picture. A new test address must avoid those two words
    // unless it wants their effect.
    server.SetResponder([this](const GameServer::Request& r) {
      GameServer::Reply reply;
      if (r.target.find("hang") != std::string::npos) {
        reply.hang = true;
      } else if (r.target.find("missing") != std::string::npos) {
        reply.status = 404;
      } else {
        reply.body = PngText();
        reply.contentType = "image/png";
      }
      (void)this;
      return reply;
    });
  }
  std::shared_ptr<fa::TrevikGLoader> NewLoader() { return std::make_shared<fa::TrevikGLoader>(*game); }
};

TEST_F(LoaderTest, AddressesAreNormalisedAndOnlyWebAddressesAreLoadedOverTheNetwork) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"//cdn/x.png", "https://cdn/x.png"}, Case{"a//b", "https:a//b"}, Case{"http://h/x", "http://h/x"},
                 Case{"x/https://y", "x/https://y"}, Case{"plain.png", "plain.png"}}) {
    auto l = NewLoader();
    l->SetUrl(c.in);
    EXPECT_EQ(l->url(), c.out) << c.in;
  }
  auto webp = NewLoader();
  // The server would answer this address with a picture, so a loader that ends with no texture and
  // no failure has skipped it. The request count of 0 at the end of the test confirms that nothing
  // was sent.
  webp->SetUrl(server.Url("/a.webp"));
  Settle(5);
  EXPECT_EQ(webp->texture(), nullptr);
  EXPECT_FALSE(webp->loadFailed());
  // Capital letters are no web address: the toolkit's own loading (the app's built-in images),
  // after the normalisation, which looks for the scheme in small letters.
  std::vector<std::string> builtIn;
  ui::Loader::SetBuiltInImageResolver([&](const std::string& path) {
    builtIn.push_back(path);
    return std::make_shared<ui::Texture>(ui::Texture{"b", 1, 1});
  });
  auto upper = NewLoader();
  upper->SetUrl("HTTP://h/x.png");
  EXPECT_EQ(builtIn, (std::vector<std::string>{"https:HTTP://h/x.png"}));
  EXPECT_NE(upper->texture(), nullptr);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(LoaderTest, AnImageIsDownloadedOnceThenServedFromMemoryOrTheFileCache) {
  const std::string url = server.Url("/avatar.png");
  auto first = NewLoader();
  first->SetUrl(url);
  // The download spans several frames, so the test pumps them until the texture arrives or the
  // wait gives up.
  ASSERT_TRUE(RunUntil([&] { return first->texture() != nullptr; }));
  EXPECT_EQ(first->texture()->width, 4);
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_TRUE(std::filesystem::exists(fa::Persistent::folder() + fa::HashUtils::GetHash32(url)));
  // A second loader gets it at once from memory: no file read, no request.
  std::filesystem::remove(fa::Persistent::folder() + fa::HashUtils::GetHash32(url));
  auto second = NewLoader();
  second->SetUrl(url);
  // The same texture object is expected, and no frame has run since SetUrl, so the answer came
  // during the call.
  EXPECT_EQ(second->texture(), first->texture());
  // Another game (no memory entry) finds the file cache of the first one.
  const std::string png = PngText();
  // This puts back the file that was removed above, under the same address and with the same
  // bytes.
  fa::Persistent::SaveTexture(std::vector<uint8_t>(png.begin(), png.end()), url);
  // The second game has its own texture map, which is empty, but it shares the persistent folder
  // with the first.
  fa::Game dice(TestProfile(fa::GameKind::Dice));
  auto third = std::make_shared<fa::TrevikGLoader>(dice);
  third->SetUrl(url);
  // A file hit answers one frame later, so the texture must still be empty here and present after
  // a single frame.
  EXPECT_EQ(third->texture(), nullptr);
  engine::test::RunFrames(1);
  ASSERT_NE(third->texture(), nullptr);
  EXPECT_EQ(server.RequestCount(), 1u);
  // The memory map outlives a release of the game: shown at once, still no request.
  game->frame().GameReleaseHandler();
  // With the file gone as well, only the memory map can supply the picture.
  std::filesystem::remove(fa::Persistent::folder() + fa::HashUtils::GetHash32(url));
  auto fourth = NewLoader();
  fourth->SetUrl(url);
  EXPECT_EQ(fourth->texture(), first->texture());
  // A stray request would need time to reach the server, so the count is read only after these
  // frames.
  Settle(5);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(LoaderTest, AFailedDownloadShowsFailureAndAChangedAddressDropsTheResult) {
  auto failing = NewLoader();
  failing->SetUrl(server.Url("/missing.png"));
  ASSERT_TRUE(RunUntil([&] { return failing->loadFailed(); }));
  // A failure leaves no entry for the address, so a later loader does not find an empty result in
  // memory.
  EXPECT_FALSE(game->textures().count(server.Url("/missing.png")));

  // The short limit lets the unanswered request end within the test instead of after the normal
  // time-out.
  fa::Request::settings().timeout = std::chrono::milliseconds(300);
  auto moving = NewLoader();
  moving->SetUrl(server.Url("/hang.png"));
  // The first request has to be on its way before the address changes; otherwise there would be no
  // late result to drop.
  Settle(2);
  moving->SetUrl(server.Url("/now.png"));
  ASSERT_TRUE(RunUntil([&] { return moving->texture() != nullptr; }));
  // The three requests are missing.png, hang.png and now.png.
  ASSERT_TRUE(RunUntil([&] { return server.RequestCount() == 3u; }));
  Settle(20);  // the first download ends (time-out) after the address changed
  EXPECT_EQ(moving->url(), server.Url("/now.png"));
  EXPECT_FALSE(game->textures().count(server.Url("/hang.png")));
  EXPECT_FALSE(std::filesystem::exists(fa::Persistent::folder() + fa::HashUtils::GetHash32(server.Url("/hang.png"))));
}

// A picture download that ends after its loader moved on to another address (the seat's player
// changed) leaves the new picture alone, whether it failed or brought a picture: the loader
// shows the new address's picture and no failure. The transfers are held here and ended in turn.
TEST_F(LoaderTest, ADownloadEndingAfterTheAddressChangedLeavesTheNewPictureAlone) {
  struct Held {
    std::string url;
    engine::HttpClient::Callback callback;
  };
  std::vector<Held> held;
  // Every request now ends up in the list and the server sees none, so the test alone decides when
  // and in which order transfers end.
  fa::Request::settings().send = [&](engine::HttpRequest r, engine::HttpClient::Callback c) {
    held.push_back({r.url, std::move(c)});
    return engine::HttpHandle{};
  };
  // Ends the held transfer of one address and answers whether there was one, so a caller's
  // assertion fails if the loader never asked for that address.
  const auto end = [&](const std::string& url, bool succeeded) {
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->url != url) continue;
      engine::HttpResponse response;
      // A 404 is also a completed transfer; only the status separates it from success.
      response.outcome = engine::HttpOutcome::Completed;
      response.status = succeeded ? 200 : 404;
      response.body = succeeded ? PngText() : "not found";
      // The callback is moved out and the entry erased before the call, because the callback may
      // start another transfer. That would add to the list and could invalidate the iterator.
      auto callback = std::move(it->callback);
      held.erase(it);
      callback(response);
      return true;
    }
    return false;
  };
  for (const bool succeeded : {false, true}) {
    SCOPED_TRACE(succeeded ? "the old address's picture came" : "the old address's download failed");
    // Each round uses its own pair of addresses, so the second round cannot be answered from what
    // the first left in memory or on disk.
    const std::string before = server.Url(succeeded ? "/seat-a.png" : "/seat-b.png");
    const std::string after = server.Url(succeeded ? "/seat-c.png" : "/seat-d.png");
    auto loader = NewLoader();
    loader->SetUrl(before);
    // A size of 1 is right only because each round ends both of its transfers and leaves the list
    // empty for the next.
    ASSERT_TRUE(RunUntil([&] { return held.size() == 1; }));
    loader->SetUrl(after);
    ASSERT_TRUE(RunUntil([&] { return held.size() == 2; }));
    // The newer transfer ends first, so the older one arrives when the new picture is already
    // showing and could overwrite it.
    ASSERT_TRUE(end(after, true));
    ASSERT_TRUE(RunUntil([&] { return loader->texture() != nullptr; }));
    const ui::TexturePtr shown = loader->texture();
    ASSERT_TRUE(end(before, succeeded));
    Settle(2);
    EXPECT_EQ(loader->url(), after);
    EXPECT_EQ(loader->texture(), shown);
    EXPECT_FALSE(loader->loadFailed());
    // Even a late picture that arrived intact is not kept under its old address.
    EXPECT_EQ(game->textures().count(before), 0u);
  }
}

// ----- tweens

TEST(AnimsTest, EasedValuesAtKnownPoints) {
  using M = fa::Anims::Modes;
  struct Case {
    M mode;
    float t;
    double expected;
  };
  // Known points of the curves; the test below recomputes the whole grid with python3.
  for (Case c : {Case{M::EaseOut, 0.5f, 0.8}, Case{M::EaseIn, 0.5f, 0.2}, Case{M::EaseInOut, 0.5f, 0.5},
                 Case{M::ExpSCurve, 0.5f, 0.5}, Case{M::Spring, 0.1f, 1.0680921}, Case{M::Spring, 0.2f, 1.1801915},
                 Case{M::SpringLoose, 0.2f, 1.3212514}, Case{M::Exp, 0.5f, 0.25}, Case{M::Sqrt, 0.25f, 0.5},
                 Case{M::Sine, 0.25f, 1}, Case{M::Sine, 1, 0}, Case{M::Linear, 0.3f, 0.3}, Case{M::None, 0.3f, 0.3},
                 Case{M::CustomCurve, 0.3f, 0.3}, Case{M::Clamp, 0.999f, 0}, Case{M::Clamp, 1, 1},
                 Case{M::Spring, 1, 1}, Case{M::ExpSCurve, 0.75f, 0.875}}) {
    // Spring at 0.1 is 2^(-1.2) * sin(0.157) + 1 = 1.068, so springs pass 1 before they settle.
    // ExpSCurve at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875. Clamp stays 0 until the very end, Sine
    // returns to 0 at the end instead of reaching 1, and CustomCurve without a curve is linear.
    EXPECT_NEAR(fa::Anims::getPct(c.t, 1, c.mode), c.expected, 2e-5) << static_cast<int>(c.mode) << " " << c.t;
  }
  EXPECT_FLOAT_EQ(fa::Anims::getPct(5, 0, M::EaseIn), 1);  // no duration: the end
  EXPECT_FLOAT_EQ(fa::Anims::getPct(3, 2, M::Linear), 1);  // overshoot is clamped
  fa::AnimationCurve curve{{{0, 0}, {2, 4}}};
  // The share of the duration is stretched over the curve's own length: 0.5 of 2 is time 1, where
  // the curve from 0 to 4 has the value 2. The result is not limited to 1.
  EXPECT_FLOAT_EQ(fa::Anims::getPct(0.5f, 1, M::CustomCurve, &curve), 2);
  // The time runs forward through one duration and back through the next: 1.5 gives 0.5 and 1.75
  // gives 0.25 on the way back, and 2.25 is 0.25 into the next forward run.
  for (auto [time, expected] : {std::pair{0.25f, 0.25f}, {1.5f, 0.5f}, {1.75f, 0.25f}, {2.25f, 0.25f}}) {
    EXPECT_FLOAT_EQ(fa::Anims::getPctReflected(time, 1, M::Linear), expected) << time;
  }
  EXPECT_FLOAT_EQ(fa::Anims::getPctReflected(0.5f, 0, M::Linear), 1);
  EXPECT_EQ(fa::Anims::flip(fa::Anims::SlideDir::Top), fa::Anims::SlideDir::Bottom);
  EXPECT_EQ(fa::Anims::flip(fa::Anims::SlideDir::Center), fa::Anims::SlideDir::Center);
  EXPECT_EQ(fa::Anims::toVector(fa::Anims::SlideDir::Down), glm::vec3(0, -1, 0));
}

// Every mode over a grid of times (durations of 0 and below, overshoot and a time before the
// start included) and a few springs of their own, recomputed by python3 from the formulas.
TEST(AnimsTest, EveryModeAndSpringAgreesWithPython) {
  using M = fa::Anims::Modes;
  struct Pct {
    float time, maxTime;
    int mode;
  };
  struct Elastic {
    float pct, falloff;
    int oscillations;
    float preExponent;
  };
  std::vector<Pct> pcts;
  // 99 is a number without a mode of its own; it must fall back to linear, as the script's default
  // does.
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 99}) {
    // Times are doubled against a duration of 2, so a missing division by the duration would show.
    for (float t : {0.0f, 0.1f, 0.2f, 0.25f, 0.5f, 0.7f, 0.75f, 0.9f, 0.999f, 1.0f}) pcts.push_back({t * 2, 2, mode});
    // In order, these check that a duration of 0 or below gives the end, that 3 of 2 is limited to
    // 1, and that -1 of 2 is limited to 0.
    for (Pct edge : {Pct{5, 0, mode}, Pct{0.3f, -1, mode}, Pct{3, 2, mode}, Pct{-1, 2, mode}}) pcts.push_back(edge);
  }
  const std::vector<Elastic> springs = {{0, 12, 2, 1},      {0.3f, 12, 2, 1},  {0.3f, 8, 3, 1.25f},
                                        {1, 15, 2, 1.25f},  {0.6f, 5, 1, 2},   {0.45f, 10, 0, 0.5f}};
  std::ostringstream input;
  // Nine significant digits are enough for a float to survive the trip through text unchanged, so
  // both sides compute from the same input.
  input.precision(9);
  // Line order is the only link between a case and its answer: all timed cases first, then the
  // springs.
  for (auto& c : pcts) input << "p " << c.time << ' ' << c.maxTime << ' ' << c.mode << '\n';
  for (auto& c : springs) input << "e " << c.pct << ' ' << c.falloff << ' ' << c.oscillations << ' ' << c.preExponent << '\n';
  // The script states the formulas independently in double precision. Mode 1 half-way, for
  // example, is 3 * 0.5 * 0.25 * 0.2 + 0.125 = 0.2, which matches the EaseIn value in the test
  // above. A change to a curve has to be made here too.
  const std::string script =
      "import math,sys\n"
      "EPS=5e-324\n"
      "def bez(t,a,b,c,d):\n"
      "  u=1-t; return u**3*a+3*u*u*t*b+3*u*t*t*c+t**3*d\n"
      "def elastic(pct,f,o,e):\n"
      "  p=pct**e if abs(e-1)>EPS else pct\n"
      "  c=1/(o+0.75)\n"
      "  return 2**(-f*p)*math.sin((p-0.25*c)*2*math.pi/c)+1\n"
      "def pct(time,mx,mode):\n"
      "  t=min(max(time/mx,0.0),1.0) if mx>0 else 1.0\n"
      "  return {1:lambda:bez(t,0,0,0.2,1),2:lambda:bez(t,0,0.8,1,1),3:lambda:bez(t,0,0,1,1),4:lambda:t*t,\n"
      "    5:lambda:math.sqrt(t),7:lambda:elastic(t,12,2,1),8:lambda:elastic(t,8,2,1.25),9:lambda:elastic(t,15,2,1.25),\n"
      "    10:lambda:0.0 if t<1-EPS else 1.0,11:lambda:math.sin(2*math.pi*t),\n"
      "    12:lambda:2*t*t if t<=0.5 else 1-2*(1-t)**2}.get(mode,lambda:t)()\n"
      "for line in open(sys.argv[1]):\n"
      "  k,*v=line.split()\n"
      "  print(repr(pct(float(v[0]),float(v[1]),int(v[2])) if k=='p' else elastic(float(v[0]),float(v[1]),int(v[2]),float(v[3]))))\n";
  // The process id in the name keeps test runs that go on at the same time from overwriting each
  // other's files.
  const auto base = std::filesystem::temp_directory_path() / ("fama_anims_" + std::to_string(::getpid()));
  {
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // python3 reads them.
    std::ofstream(base.string() + ".py") << script;
    std::ofstream(base.string() + ".txt") << input.str();
  }
  FILE* p = popen(("python3 '" + base.string() + ".py' '" + base.string() + ".txt'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<double> expected;
  char line[128];
  while (fgets(line, sizeof line, p)) expected.push_back(std::strtod(line, nullptr));
  // A script that stops half-way gives a non-zero status, and the count check below guards the
  // indexing that follows.
  ASSERT_EQ(pclose(p), 0);
  std::filesystem::remove(base.string() + ".py");
  std::filesystem::remove(base.string() + ".txt");
  ASSERT_EQ(expected.size(), pcts.size() + springs.size());
  for (size_t i = 0; i < pcts.size(); ++i) {
    const Pct& c = pcts[i];
    EXPECT_NEAR(fa::Anims::getPct(c.time, c.maxTime, static_cast<M>(c.mode)), expected[i], 2e-5)
        << "mode " << c.mode << " time " << c.time << " of " << c.maxTime;
  }
  for (size_t i = 0; i < springs.size(); ++i) {
    const Elastic& c = springs[i];
    // The springs' answers start after those of the timed cases, hence the offset.
    EXPECT_NEAR(fa::Anims::computeElastic(c.pct, c.falloff, c.oscillations, c.preExponent), expected[pcts.size() + i], 2e-5)
        << "spring " << c.pct << " " << c.falloff << " " << c.oscillations << " " << c.preExponent;
  }
}

class InterpTest : public FrameTest {
 protected:
  explicit InterpTest(fa::GameKind kind = fa::GameKind::TeenPatti) : FrameTest(kind) {}
  std::vector<std::string> events;
  // Each action notes the frame it ran in, so one list shows both the order and the timing. The
  // begin runs inside this call when there is no delay.
  engine::RoutineHandle Start(float animTime, float delay) {
    return engine::StartRoutine(fa::Anims::interp(
        *game, animTime, delay, fa::Anims::Modes::Linear,
        [this](float p) { events.push_back("update " + std::to_string(engine::Time::frameCount()) + " " + fa::Log::Text(p)); },
        [this](float v) { events.push_back("begin " + std::to_string(engine::Time::frameCount()) + " " + fa::Log::Text(v)); },
        [this] { events.push_back("done " + std::to_string(engine::Time::frameCount())); }));
  }
};

TEST_F(InterpTest, TheBeginComesAfterTheDelayAndTheFirstUpdateAFrameLater) {
  engine::test::RunFrames(1, 0.25);  // frame 1
  Start(0.5f, 0.5f);
  // With 0.25 s frames the delay of 0.5 s ends in frame 3, where the begin runs. Frame 4 is 0.25 /
  // 0.5 = 0.5 of the way, and frame 5 reaches 1 and finishes. The last two frames must add
  // nothing.
  engine::test::RunFrames(6, 0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"begin 3 1", "update 4 0.5", "update 5 1", "done 5"}));
  events.clear();
  Start(0, 0);
  // No frame has run since Start, so the begin came during the call; even a duration of 0 waits a
  // frame for its update.
  EXPECT_EQ(events, (std::vector<std::string>{"begin 7 1"}));
  engine::test::RunFrames(1, 0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"begin 7 1", "update 8 1", "done 8"}));
  // Stopped: neither a last update nor the done action.
  events.clear();
  auto handle = Start(1, 0);
  engine::test::RunFrames(2, 0.25);
  handle.Stop();
  engine::test::RunFrames(5, 0.25);
  EXPECT_EQ(events, (std::vector<std::string>{"begin 8 1", "update 9 0.25", "update 10 0.5"}));
}

class DiceInterpTest : public InterpTest {
 protected:
  DiceInterpTest() : InterpTest(fa::GameKind::Dice) {}
};

TEST_F(DiceInterpTest, DiceAndRouletteNeverRunTheBegin) {
  Start(0, 0);
  engine::test::RunFrames(1);
  // The empty start leaves no trace in these games, but the update and the done action keep their
  // usual frame.
  EXPECT_EQ(events, (std::vector<std::string>{"update 1 1", "done 1"}));
  fa::Game roulette(TestProfile(fa::GameKind::Roulette));
  int begins = 0, updates = 0;
  engine::StartRoutine(fa::Anims::interp(
      roulette, 0.2f, 0.1f, fa::Anims::Modes::EaseOut, [&](float) { ++updates; }, [&](float) { ++begins; }));
  // The delay uses the first 0.1 s frame and the duration of 0.2 s the next two, which makes two
  // updates; the remaining frames find the tween finished. It has no done action, which is
  // allowed.
  engine::test::RunFrames(5, 0.1);
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(updates, 2);
}

TEST_F(InterpTest, ReadyMadeTweensMoveTheirTargetsAndSkipGoneOnes) {
  auto node = std::make_shared<ui::Component>();
  engine::StartRoutine(fa::Anims::move(*game, node.get(), {0, 0, 10}, {100, 50, -30}, 1.0f, 0, fa::Anims::Modes::Linear));
  EXPECT_EQ(node->position(), glm::vec3(0, 0, 10));  // begin: at the start, depth included
  engine::test::RunLongFrames(1, 0.5);
  // Depth moves with the same share as the other axes: 10 + 0.5 * (-30 - 10) = -10.
  EXPECT_EQ(node->position(), glm::vec3(50, 25, -10));
  // The first of these frames reaches the end and the second shows that the target stays there.
  engine::test::RunLongFrames(2, 0.5);
  EXPECT_EQ(node->position(), glm::vec3(100, 50, -30));
  auto gone = std::make_shared<ui::Component>();
  engine::StartRoutine(fa::Anims::fadeOut(*game, gone.get(), nullptr));
  // The routine was given a plain pointer and the test drops the only owner, so each later step
  // has to notice that the target is gone before it touches it.
  gone.reset();
  engine::test::RunFrames(20);
  auto* go = engine::GameObject::Create("spinner");
  engine::StartRoutine(fa::Anims::spin(*game, &go->transform(), 0, 90, 1.0f, 0, fa::Anims::Modes::Linear));
  engine::test::RunLongFrames(3, 0.5);
  EXPECT_NEAR(go->transform().localEulerAngles().z, 90, 1e-3);
  engine::StartRoutine(fa::Anims::scale(*game, &go->transform(), 1, 2, 0.5f, 0, fa::Anims::Modes::Linear));
  // The object goes after the tween has begun and before its next frame, so the scale routine must
  // skip it.
  engine::World::DestroyImmediate(go);
  engine::test::RunLongFrames(3, 0.5);
}

TEST_F(InterpTest, SlidesFadesAndColoursEndWhereTheySay) {
  using M = fa::Anims::Modes;
  using D = fa::Anims::SlideDir;
  auto in = std::make_shared<ui::Component>();
  // The place is set before the tween starts because a slide treats the place it finds as its
  // resting place.
  in->SetXY(10, 20);
  auto out = std::make_shared<ui::Component>();
  out->SetXY(10, 20);
  auto* go = engine::GameObject::Create("music");
  auto* src = go->AddComponent<engine::AudioSource>();
  src->volume = 0.8f;
  std::vector<std::string> done;
  engine::StartRoutine(fa::Anims::slideIn(*game, in.get(), D::Left, 1.0f, 0, M::Linear, [&] { done.push_back("in"); }));
  engine::StartRoutine(fa::Anims::slideOut(*game, out.get(), D::Up, 1.0f, 0, M::Linear, [&] {
    // The position is written from inside the done action, which is the only way to see whether
    // the graphic was back in place by then.
    done.push_back("out at " + fa::Log::Text(out->x()) + "," + fa::Log::Text(out->y()));
  }));
  engine::StartRoutine(fa::Anims::fadeOut(*game, src, 1.0f, 0, M::Linear));
  auto tinted = std::make_shared<ui::Component>();
  engine::StartRoutine(fa::Anims::color(*game, tinted.get(), {1, 0, 0, 0.5f}, 0, 0, M::Linear, [&] { done.push_back("colour"); }));
  // The begins ran at once: the start values.
  EXPECT_EQ(in->xy(), glm::vec2(-40, 20));
  // The slide in starts 50 units to the left of its place, at 10 - 50 = -40, and fully
  // transparent.
  EXPECT_FLOAT_EQ(in->alpha(), 0);
  engine::test::RunFrames(2, 0.25);  // half-way
  EXPECT_EQ(in->xy(), glm::vec2(-15, 20));
  // Up raises y here: half of the 50 units takes it from 20 to 45. The volume falls from its own
  // 0.8, so half-way is 0.4.
  EXPECT_EQ(out->xy(), glm::vec2(10, 45));
  EXPECT_FLOAT_EQ(out->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(src->volume, 0.4f);
  EXPECT_EQ(done, (std::vector<std::string>{"colour"}));  // no duration: the default 0.3 s
  EXPECT_EQ(tinted->color(), ui::Color(255, 0, 0));
  // The alpha of the target colour goes to the component's own alpha; the colour itself carries
  // only red, green and blue.
  EXPECT_FLOAT_EQ(tinted->alpha(), 0.5f);
  engine::test::RunFrames(2, 0.25);
  EXPECT_EQ(in->xy(), glm::vec2(10, 20));
  EXPECT_FLOAT_EQ(in->alpha(), 1);
  EXPECT_FLOAT_EQ(out->alpha(), 0);
  EXPECT_FLOAT_EQ(src->volume, 0);
  // The slide out puts its graphic back before its done action.
  EXPECT_EQ(done, (std::vector<std::string>{"colour", "in", "out at 10,20"}));
}

// Sprites, canvas groups and scene objects: the begin value, the value half-way with the default
// ease (0.5 for the fades, 0.8 for the slide's EaseOut), the end value and the done action.
TEST_F(InterpTest, SpriteAndCanvasGroupTweensRunFromStartToEnd) {
  using D = fa::Anims::SlideDir;
  using V = glm::vec4;
  // The starting values differ from 0 and 1 so that a case shows where its tween begins: the
  // sprite's fade out starts from its own 0.9, while a group's fade out sets the alpha to 1 first,
  // whatever the 0.7 here.
  auto object = [](const char* name, bool group, bool sprite) {
    auto* go = engine::GameObject::Create(name);
    if (group) go->AddComponent<engine::CanvasGroup>()->alpha = 0.7f;
    if (sprite) go->AddComponent<engine::SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 0.9f};
    return go;
  };
  auto sprite = [](engine::GameObject* go) { return go->GetComponent<engine::SpriteRenderer>(); };
  auto group = [](engine::GameObject* go) { return go->GetComponent<engine::CanvasGroup>(); };
  // What a case reads: the sprite's colour, or the position with the group's alpha after it.
  auto colour = [&](engine::GameObject* go) { return sprite(go)->color; };
  auto alpha = [&](engine::GameObject* go) { return V(group(go)->alpha, 0, 0, 0); };
  auto placeAndAlpha = [&](engine::GameObject* go) { return V(go->transform().localPosition(), group(go)->alpha); };
  struct Case {
    const char* name;
    // The frames are cut from this value. It can differ from the duration handed to the tween: the
    // case that passes 0 lists the default time.
    float duration;  // what the run takes
    bool group, sprite;
    // The tween is built only once the case's object exists, and a case can place that object
    // first.
    std::function<engine::Routine(engine::GameObject*, fa::Anims::Done)> make;
    std::function<V(engine::GameObject*)> read;
    V start, half, end;
  };
  const Case cases[] = {
      {"sprite colour", 1, false, true,
       [&](auto* go, auto done) { return fa::Anims::color(*game, sprite(go), {1, 0, 0, 1}, {0, 0, 1, 0.5f}, 1, 0, fa::Anims::Modes::EaseInOut, done); },
       colour, {1, 0, 0, 1}, {0.5f, 0, 0.5f, 0.75f}, {0, 0, 1, 0.5f}},
      {"sprite colour, no duration", fa::Anims::defaultAnimTime, false, true,
       [&](auto* go, auto done) { return fa::Anims::color(*game, sprite(go), {0, 0, 0, 0}, {1, 1, 1, 1}, 0, 0, fa::Anims::Modes::Linear, done); },
       colour, {0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}},
      {"sprite fade in", 1, false, true,
       [&](auto* go, auto done) { return fa::Anims::fadeIn(*game, sprite(go), 1, 0, fa::Anims::Modes::EaseInOut, done); },
       colour, {0.2f, 0.4f, 0.6f, 0}, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 1}},
      {"sprite fade out", 1, false, true,
       [&](auto* go, auto done) { return fa::Anims::fadeOut(*game, sprite(go), 1, 0, fa::Anims::Modes::EaseInOut, done); },
       colour, {0.2f, 0.4f, 0.6f, 0.9f}, {0.2f, 0.4f, 0.6f, 0.45f}, {0.2f, 0.4f, 0.6f, 0}},
      {"object fade in, its group before its sprite", 1, true, true,
       [&](auto* go, auto done) { return fa::Anims::fadeIn(*game, go, 1, 0, fa::Anims::Modes::EaseInOut, done); },
       alpha, {0, 0, 0, 0}, {0.5f, 0, 0, 0}, {1, 0, 0, 0}},
      {"object fade out, its group", 1, true, false,
       [&](auto* go, auto done) { return fa::Anims::fadeOut(*game, go, 1, 0, fa::Anims::Modes::EaseInOut, done); },
       alpha, {1, 0, 0, 0}, {0.5f, 0, 0, 0}, {0, 0, 0, 0}},
      {"object fade in, its sprite", 1, false, true,
       [&](auto* go, auto done) { return fa::Anims::fadeIn(*game, go, 1, 0, fa::Anims::Modes::EaseInOut, done); },
       colour, {0.2f, 0.4f, 0.6f, 0}, {0.2f, 0.4f, 0.6f, 0.5f}, {0.2f, 0.4f, 0.6f, 1}},
      {"object fade out in 0.3 s, its sprite", 0.3f, false, true,
       [&](auto* go, auto done) { return fa::Anims::fadeOut(*game, go, done); },
       colour, {0.2f, 0.4f, 0.6f, 0.9f}, {0.2f, 0.4f, 0.6f, 0.45f}, {0.2f, 0.4f, 0.6f, 0}},
      {"transform slide in with its group", 1, true, false,
       [&](auto* go, auto done) {
         // From the resting place at x = 10 the slide starts at 60. Half-way the ease has covered
         // 0.8 of the 50 units, which gives 60 - 40 = 20, and the alpha is 0.8 as well.
         go->transform().SetLocalPosition({10, 20, 0});
         return fa::Anims::slideIn(*game, &go->transform(), D::Right, 1, 0, fa::Anims::Modes::EaseOut, done);
       },
       placeAndAlpha, {60, 20, 0, 0}, {20, 20, 0, 0.8f}, {10, 20, 0, 1}},
  };
  // Compares each component with a small tolerance, since the values come from float arithmetic.
  auto near = [](V a, V b) { return glm::all(glm::lessThan(glm::abs(a - b), V(1e-5f))); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* go = object(c.name, c.group, c.sprite);
    int done = 0;
    engine::StartRoutine(c.make(go, [&] { ++done; }));
    // No frame has run yet, so this reads what the begin wrote.
    EXPECT_PRED2(near, c.read(go), c.start);
    engine::test::RunLongFrame(c.duration / 2);
    EXPECT_PRED2(near, c.read(go), c.half);
    // The done action must not have run half-way, and the count of 1 after the second half shows
    // that it runs exactly once.
    EXPECT_EQ(done, 0);
    engine::test::RunLongFrame(c.duration / 2);
    EXPECT_PRED2(near, c.read(go), c.end);
    EXPECT_EQ(done, 1);
    if (c.group && c.sprite) {
      EXPECT_EQ(sprite(go)->color, V(0.2f, 0.4f, 0.6f, 0.9f));  // the group alone fades
    }
  }
  // A scene object with neither a canvas group nor a sprite, or no object: no routine.
  auto* bare = object("bare", false, false);
  // A component of another kind does not make the object fadeable.
  bare->AddComponent<engine::AudioSource>();
  EXPECT_FALSE(engine::StartRoutine(fa::Anims::fadeIn(*game, bare, 1)));
  EXPECT_FALSE(engine::StartRoutine(fa::Anims::fadeOut(*game, bare, 1)));
  EXPECT_FALSE(engine::StartRoutine(fa::Anims::fadeOut(*game, bare, [] {})));
  // The cast picks the overload for scene objects; a bare nullptr would fit several pointer types.
  EXPECT_FALSE(engine::StartRoutine(fa::Anims::fadeIn(*game, static_cast<engine::GameObject*>(nullptr), 1)));
  // A target destroyed during its run is left alone.
  auto* gone = object("gone", true, false);
  auto handle = engine::StartRoutine(fa::Anims::fadeOut(*game, gone, 1));
  // The handle is valid here, unlike in the cases above, so the tween really started before its
  // target was destroyed.
  EXPECT_TRUE(handle);
  engine::World::DestroyImmediate(gone);
  engine::test::RunLongFrames(3, 0.5);
  // The routine must also come to an end without its target; the frames cover 1.5 s, more than its
  // duration of 1 s.
  EXPECT_TRUE(handle.IsFinished());
}

}  // namespace
}  // namespace fama_test
