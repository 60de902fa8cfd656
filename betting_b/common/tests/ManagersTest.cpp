// The init chain, the resource manager and the sound manager against content served on
// loopback; remote pictures from the loopback HTTP peer.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "betting_b/common/ErrorTable.h"
#include "betting_b/common/InitSequence.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ResourceManager.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/tests/StartupFixture.h"
#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "tests/support/Peers.h"

namespace betting_b::test {
namespace {

using namespace std::chrono_literals;

// Adds to the startup fixture the content most tests here publish and a recorder for load
// callbacks.
class ManagersTest : public StartupFixture {
 protected:
  // The prefix and the texts key have to fit the profile of the game under test: the carnival game
  // looks under "Assets/resources_moved/" and the phoenix game for "lang/translation.". With the
  // wrong ones the loads end as missing assets.
  void PublishGame(const std::string& prefix = "", const std::string& textsKey = "lang/translate.") {
    Publish("game", GameAssets(prefix, "Greedy", textsKey));
  }
  template <class T>
  struct Answers {
    // One entry for each call, so a callback that comes twice shows as a size of 2.
    std::vector<std::pair<bool, T>> got;
    LoadCallback<T> callback() {
      // The callback holds a pointer to this object, which has to stay in place until the load has
      // answered.
      return [this](bool failed, const T& asset) { got.push_back({failed, asset}); };
    }
  };
};

// ----- the init chain

TEST_F(ManagersTest, AnEmptyChainCompletesInsideDoing) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  auto first = BaseInit::sequence(ctx);
  auto second = BaseInit::sequence(ctx);
  // Each call gives a new chain, so steps and completion of one do not reach the other.
  EXPECT_NE(first.get(), second.get());
  int completed = 0;
  first->done([&] { ++completed; }).doing();
  // No frame has run, so an empty chain completes before doing returns.
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(GameLines("qel.greedy"), (std::vector<std::string>{"[Init]初始化队列 -- 开始!", "[Init]初始化队列 -- 完成!"}));
  second->doing();  // without a completion: it just ends
  // One line from each chain: the second logs its end although it has no completion to call.
  EXPECT_EQ(log.CountContaining("[Init]初始化队列 -- 完成!"), 2u);
}

TEST_F(ManagersTest, DetermineLocaleKeepsTheSupportedLocalesAndFallsBackToEnglish) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  struct Case {
    std::optional<std::string> language;
    const char* locale;
    bool rtl;
  };
  // The match is exact, case included: "ar-EG" is kept, while "ar-eg" falls back to "en-US" like
  // an unknown, empty or absent language. Of these locales only "ar-EG" turns right-to-left text
  // on.
  const Case cases[] = {{"zh-TW", "zh-TW", false}, {"zh-CN", "zh-CN", false}, {"ar-EG", "ar-EG", true},
                        {"ja-JP", "ja-JP", false}, {"en-US", "en-US", false}, {"ar-eg", "en-US", false},
                        {"fr-FR", "en-US", false}, {"", "en-US", false},      {std::nullopt, "en-US", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.language.value_or("(none)"));
    ctx.qeGame().language = k.language;
    // Set to the opposite of what is expected, so a step that left the flag alone would fail. For
    // "ar-EG" it starts false and has to become true, for "en-US" it starts true and has to be
    // cleared.
    engine::ui::Toolkit::config().rightToLeftText = !k.rtl;
    // The step finishes inside doing, so the checks below need no frames.
    BaseInit::sequence(ctx)->add(std::make_shared<DetermineLocale>(ctx)).doing();
    EXPECT_EQ(ctx.locale().locale(), k.locale);
    EXPECT_EQ(engine::ui::Toolkit::config().packageBranch, k.locale);
    EXPECT_EQ(engine::ui::Toolkit::config().rightToLeftText, k.rtl);
    EXPECT_TRUE(HasLine("qel.greedy", std::string("determine locale:") + k.locale));
  }
}

// The key is the profile's own start, then the locale, then ".json". A game whose profile changes
// needs its content published under the new key.
TEST_F(ManagersTest, TheTextsKeyOfEachGame) {
  EXPECT_EQ(LoadGameResource::textsKey(GreedyGame::profile, "zh-TW"), "lang/translate.zh-TW.json");
  EXPECT_EQ(LoadGameResource::textsKey(CarnivalGame::profile, "zh-TW"),
            "Assets/resources_moved/lang/translate.zh-TW.json");
  EXPECT_EQ(LoadGameResource::textsKey(HorseGame::profile, "en-US"), "lang/translate.en-US.json");
  EXPECT_EQ(LoadGameResource::textsKey(PhoenixGame::profile, "en-US"), "lang/translation.en-US.json");
}

// The three steps: texts of the locale, the error table built from them; a table that is
// missing or not JSON is logged and the chain still completes.
TEST_F(ManagersTest, LoadGameResourceLoadsTheTextsOrCompletesWithout) {
  using P = Fresh<__COUNTER__, PhoenixGame>;
  GameContext& ctx = ContextOf<P>();
  // The phoenix game reads "lang/translation.", not the default "lang/translate.", so with the
  // default even the "en-US" case would find nothing.
  PublishGame("", "lang/translation.");
  struct Case {
    const char* language;
    bool loads;
  };
  for (const Case& k : {Case{"en-US", true}, Case{"ja-JP", false}, Case{"zh-CN", false}}) {
    SCOPED_TRACE(k.language);
    // Without this, lines of an earlier case could satisfy the checks of a later one.
    log.lines.clear();
    // A known text is put in first: "before" still being there afterwards shows that a failed load
    // keeps the old texts.
    ctx.locale().init(DynValue::Parse(R"({"btn_confirm":"before"})"));
    ctx.qeGame().language = k.language;
    int completed = 0;
    auto chain = BaseInit::sequence(ctx);
    // The locale has to be determined before the texts are loaded, because the key of the texts
    // contains it.
    chain->add(std::make_shared<DetermineLocale>(ctx))
        .add(std::make_shared<AddedToStage>(ctx))
        .add(std::make_shared<LoadGameResource>(ctx))
        .done([&] { ++completed; })
        .doing();
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
    EXPECT_TRUE(ctx.uiLayer().rootLayer());
    EXPECT_EQ(ctx.locale().getString("btn_confirm"), k.loads ? "OK" : "before");
    // Compares two flags, so the line has to be there when the load fails and has to be absent
    // when it succeeds.
    EXPECT_EQ(HasLine("qel.phoenix", "load game resource err : True"), !k.loads);
    EXPECT_TRUE(HasLine("qel.phoenix", "resource load complete"));
    if (k.loads) {
      // The error table is built from the loaded texts, so the entry is looked up only in the case
      // that loads them.
      EXPECT_EQ(ctx.errorTable().actionMap().at(2002).msg, "errorcode_011");
    }
    // Further frames would bring out a second completion.
    RunFor(5);
    EXPECT_EQ(completed, 1);
  }
}

// A completion that throws makes the resource manager call the texts callback once more:
// the standard edition ignores it, the horse race acts on it and runs the chain again,
// without the completion it forgot.
TEST_F(ManagersTest, ATextsCallbackThatComesTwiceAdvancesOnceExceptInTheHorseRace) {
  using G = Fresh<__COUNTER__, GreedyGame>;
  using H = Fresh<__COUNTER__, HorseGame>;
  PublishGame();
  // Takes the context, so both editions go through the same steps. `completed` is local to one run
  // and the completion refers to it, so the completion must not be called after the run returns.
  // The horse race's second pass keeps to this because it has no completion left.
  auto run = [&](GameContext& ctx) {
    ctx.qeGame().language = "en-US";
    auto chain = BaseInit::sequence(ctx);
    int completed = 0;
    chain->add(std::make_shared<DetermineLocale>(ctx))
        .add(std::make_shared<LoadGameResource>(ctx))
        .done([&] {
          ++completed;
          // Thrown while the resource manager's callback is still on the stack. The manager takes
          // it for a failed callback and calls again with the failure flag set.
          throw std::runtime_error("main view failed");
        })
        .doing();
    // The completion comes once the resources answered; the frames after it would show a
    // second one.
    EXPECT_TRUE(Run([&] { return completed > 0; }));
    RunFor(60);
    return completed;
  };
  // In the standard edition the second call changes nothing: one locale line, one load and one end
  // of the chain.
  EXPECT_EQ(run(ContextOf<G>()), 1);
  EXPECT_EQ(log.CountContaining("[qel.greedy] determine locale:en-US"), 1u);
  EXPECT_EQ(log.CountContaining("[qel.greedy] [ResourceManager] load lang/translate.en-US.json"), 1u);
  EXPECT_EQ(log.CountContaining("[qel.greedy] [Init]初始化队列 -- 完成!"), 1u);

  // Still 1 for the horse race, although its chain ends twice, because the completion was dropped
  // before the second pass.
  EXPECT_EQ(run(ContextOf<H>()), 1);
  ASSERT_TRUE(Run([&] { return log.CountContaining("[qel.horse] [Init]初始化队列 -- 完成!") >= 2; }));  // the chain again
  EXPECT_EQ(log.CountContaining("[qel.horse] [SequenceInit]:main view failed"), 1u);
  // The second call comes with its flag set, and the horse race logs that flag once.
  EXPECT_EQ(Exactly("err : True"), 1u);
  EXPECT_EQ(log.CountContaining("[qel.horse] determine locale:en-US"), 2u);  // the chain ran again
  EXPECT_EQ(log.CountContaining("[qel.horse] [Init]初始化队列 -- 完成!"), 2u);
}

// ----- the resource manager

TEST_F(ManagersTest, LoadsAnswerWithTheAssetOrAFailure) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  PublishGame();
  // The first call on a context reports false and a later one true.
  EXPECT_FALSE(ctx.resources().init());
  // One recorder for each load, because the answers need not come in the order of the requests.
  Answers<std::string> text, missing, wrongKind;
  Answers<engine::AudioClipPtr> clip, notAClip;
  ctx.resources().load<std::string>("version.txt", text.callback());
  EXPECT_TRUE(ctx.resources().init());
  ctx.resources().load<std::string>("nowhere.txt", missing.callback());
  ctx.resources().load<std::string>("music/01.mp3", wrongKind.callback());
  ctx.resources().load<engine::AudioClipPtr>("music/01.mp3", clip.callback());
  ctx.resources().load<engine::AudioClipPtr>("version.txt", notAClip.callback());
  ASSERT_TRUE(RunUntil([&] {
    // Counts the answers together, whichever comes first. Five in all does not prove one for each
    // load, so the lists are compared one by one below.
    return text.got.size() + missing.got.size() + wrongKind.got.size() + clip.got.size() + notAClip.got.size() == 5;
  }));
  EXPECT_EQ(text.got, (std::vector<std::pair<bool, std::string>>{{false, "1.2.3"}}));
  // A failed load still calls back, with the flag set and an empty value.
  EXPECT_EQ(missing.got, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
  // The asset exists, but it is a clip and was asked for as text. The caller sees the same failure
  // as for a missing one.
  EXPECT_EQ(wrongKind.got, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
  ASSERT_EQ(clip.got.size(), 1u);
  EXPECT_FALSE(clip.got[0].first);
  ASSERT_TRUE(clip.got[0].second);
  EXPECT_EQ(clip.got[0].second->data.size(), Mp3().size());
  EXPECT_TRUE(notAClip.got[0].first);
  EXPECT_EQ(log.CountContaining("[qel.greedy]"), 0u);  // a missing asset is not logged
  // Each context asks for the content system's start once.
  EXPECT_FALSE(ContextOf<Fresh<__COUNTER__>>().resources().init());
}

// The callback has to be ready for two calls for one load: first the text, then a failure with an
// empty text when the first call threw.
TEST_F(ManagersTest, ACallbackThatThrowsOnASuccessIsCalledAgainAsAFailure) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  PublishGame();
  std::vector<std::pair<bool, std::string>> got;
  ctx.resources().load<std::string>("version.txt", [&](bool failed, const std::string& text) {
    got.push_back({failed, text});
    // Throws on the success only, so that the second call can return normally.
    if (!failed) throw std::runtime_error("callback broke");
  });
  ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
  // A few more frames show that there is no third call.
  RunFor(3);
  EXPECT_EQ(got, (std::vector<std::pair<bool, std::string>>{{false, "1.2.3"}, {true, ""}}));
  // One load line for two calls: the second call does not fetch the asset again.
  EXPECT_EQ(log.CountContaining("[qel.greedy] [ResourceManager] load version.txt"), 1u);
  EXPECT_EQ(log.CountContaining("callback broke"), 1u);
}

TEST_F(ManagersTest, NothingIsAnsweredOnceTheGameIsNotRunning) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  PublishGame();
  int answered = 0;
  // The flag is cleared before the requests, and each of them then ends with a log line and no
  // callback at all, not even a failure. Callers cannot count on an answer once the game has
  // stopped.
  ctx.gameCenter().isGameRuning = false;
  ctx.resources().load<std::string>("version.txt", [&](bool, const std::string&) { ++answered; });
  ctx.resources().loadRemoteSprite("http://127.0.0.1:1/a.png", [&](bool, const SpritePtr&) { ++answered; });
  // Gives a late answer 30 frames to arrive before the count is checked.
  RunFor(30);
  EXPECT_EQ(answered, 0);
  EXPECT_TRUE(HasLine("qel.greedy", "ResourceManager LoadResourceLocationsAsync isGameRuning==false version.txt"));
  EXPECT_TRUE(HasLine("qel.greedy", "loadRemoteSprite isGameRuning==false"));
  ctx.gameCenter().isGameRuning = true;
  ctx.resources().loadRemoteSprite("http://127.0.0.1:1/a.png", [&](bool, const SpritePtr&) { ++answered; });
  // The game runs again, but this test creates no Timer component, so the request stops at the
  // next check and again gives no callback.
  EXPECT_TRUE(HasLine("qel.greedy", "loadRemoteSprite timer is null"));
  EXPECT_EQ(answered, 0);
  ctx.resources().unloadAll();  // nothing was kept: nothing to drop
}

// Remote pictures from the loopback HTTP peer.
class RemoteSpriteTest : public StartupFixture {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    // The base fixture comes first, since it prepares the engine state that the tests of this
    // class use as well.
    StartupFixture::SetUp();
    peer = std::make_unique<trevik::test::PeerProcess>("net_server.js");
    auto listening = peer->Next(engine::test::kEventDeadline);
    // The peer chooses its port and tells it in its first message, so the address can be built
    // only after that.
    ASSERT_TRUE(listening && listening->contains("http")) << "net_server.js did not start";
    base = "http://127.0.0.1:" + std::to_string(listening->at("http").get<int>());
  }
  std::unique_ptr<trevik::test::PeerProcess> peer;
  std::string base;
};

TEST_F(RemoteSpriteTest, APictureBecomesASpriteKeptUntilUnloadAll) {
  using G = Fresh<__COUNTER__>;
  GameContext& ctx = ContextOf<G>();
  // loadRemoteSprite needs the game's timer. Without this component it only logs that the timer is
  // null.
  engine::GameObject::Create("timer")->AddComponent<Timer<G>>();
  std::vector<std::pair<bool, SpritePtr>> got;
  const std::string url = base + "/png?w=6&h=4&seed=2";
  ctx.resources().loadRemoteSprite(url, [&](bool failed, const SpritePtr& s) { got.push_back({failed, s}); });
  ASSERT_TRUE(RunUntil([&] { return !got.empty(); }));
  ASSERT_FALSE(got[0].first);
  ASSERT_TRUE(got[0].second);
  EXPECT_EQ(got[0].second->textureSize(), glm::ivec2(6, 4));
  EXPECT_EQ(got[0].second->pivotFraction(), glm::vec2(0.5f, 0.5f));
  // The cache is keyed by the whole address, query included, so another size or seed would be
  // another entry.
  EXPECT_EQ(ctx.resources().m_remoteSp().at(url), got[0].second);
  ASSERT_TRUE(ctx.resources().m_remoteTex().at(url));
  ctx.resources().unloadAll();
  // unloadAll drops the pictures but keeps the keys with null values: at() would throw if the
  // entries were gone. A lookup that finds a key must still check for null.
  EXPECT_EQ(ctx.resources().m_remoteSp().at(url), nullptr);
  EXPECT_EQ(ctx.resources().m_remoteTex().at(url), nullptr);

  // A failure: the callback first, then the error line; a refused address is never fetched.
  struct Case {
    std::string url;
    const char* error;
  };
  // A bad status, a picture too wide by one pixel (4097 against 4096) and an address that is
  // neither http nor https. The error text has to name the cause.
  for (const Case& k : {Case{base + "/status/404", "url_load_sp status 404"},
                        Case{base + "/png?w=4097&h=1",
                             "url_load_sp the picture's size 4097 x 1 is over the cap of 4096 pixels on a side"},
                        Case{"file:///etc/passwd", "url_load_sp not an http or https address"}}) {
    SCOPED_TRACE(k.url);
    got.clear();
    // Starts as true, so the check below also fails if the callback did not set it.
    bool loggedBeforeCallback = true;
    ctx.resources().loadRemoteSprite(k.url, [&](bool failed, const SpritePtr& s) {
      loggedBeforeCallback = log.CountContaining(k.error) > 0;
      got.push_back({failed, s});
    });
    ASSERT_TRUE(RunUntil([&] { return !got.empty(); }));
    EXPECT_TRUE(got[0].first);
    EXPECT_FALSE(got[0].second);
    EXPECT_FALSE(loggedBeforeCallback);
    EXPECT_TRUE(HasLine("qel.greedy", k.error));
    // A failed address leaves no entry, unlike one that was unloaded, which keeps a null.
    EXPECT_EQ(ctx.resources().m_remoteSp().count(k.url), 0u);
  }
}

// ----- the sound manager

class SoundTest : public ManagersTest {
 protected:
  // Adding the component is what sets the instance, so getInstance gives null before this call and
  // must not be dereferenced earlier.
  template <class G>
  SoundManager& Manager() {
    engine::GameObject::Create("sound")->AddComponent<GameSoundManager<G>>();
    return *GameSoundManager<G>::getInstance();
  }
};

TEST_F(SoundTest, MusicIsRequestedOnceAndStartsSilentWhenMuted) {
  using G = Fresh<__COUNTER__>;
  PublishGame();
  EXPECT_EQ(GameSoundManager<G>::getInstance(), nullptr);
  SoundManager& sound = Manager<G>();
  EXPECT_TRUE(HasLine("qel.greedy", "GameSoundManager init start"));
  // Muted before the first request, so the music has to start at volume 0 and not be turned down
  // afterwards.
  sound.isSilent(true);
  sound.playMusic("01", "", true);
  sound.playMusic("01", "", true);  // still loading
  ASSERT_TRUE(RunUntil([&] { return sound.isMusicPlaying(); }));
  sound.playMusic("01", "", true);  // playing
  RunFor(5);
  // Three calls for the same track lead to one load, since neither a loading nor a playing track
  // is requested again.
  EXPECT_EQ(log.CountContaining("[qel.greedy] music/01.mp3"), 1u);
  EXPECT_EQ(sound.music()->playCount(), 1);
  EXPECT_EQ(sound.music()->volume, 0.0f);
  EXPECT_EQ(sound.bgmUrl(), "music/01.mp3");
  sound.isSilent(false);
  // Unmuting brings back the volume on the source that is already playing, with no new start.
  EXPECT_EQ(sound.music()->volume, 1.0f);

  // The log line of switchMusic; switching off keeps the volume to restore.
  const std::int32_t id = sound.bgmAudioID();
  EXPECT_GE(id, 0);
  sound.switchMusic(true);
  // The id is taken from the manager, as the test relies only on its not being negative.
  EXPECT_TRUE(HasLine("qel.greedy", "switchMusic on:True,this.mBgmVolume:1,this.mBgmAudioID:" + std::to_string(id) +
                                        ",this.mBgmUrl:music/01.mp3"));
  sound.switchMusic(false);
  // Switching off sets the music volume to 0 and pauses the source, but the volume that unmuting
  // restores is kept apart.
  EXPECT_EQ(sound.getMusicVolume(), 0);
  EXPECT_TRUE(sound.music()->paused());
  sound.isSilent(false);
  EXPECT_EQ(sound.music()->volume, 1.0f);
  // The source is back at 1 while the switch still reads 0, so unmuting does not switch the music
  // on again.
  EXPECT_EQ(sound.getMusicVolume(), 0);

  // After stopMusic the same track loads again; a newer request wins over an older load.
  sound.stopMusic();
  EXPECT_TRUE(HasLine("qel.greedy", "GameSoundManager stopMusic music.volume==1"));
  sound.playMusic("01", "", false);
  sound.playMusic("02", "", false);
  ASSERT_TRUE(RunUntil([&] { return sound.isMusicPlaying(); }));
  RunFor(5);
  EXPECT_EQ(sound.music()->clip->name, "music/02.mp3");
  // One start of "01" at the beginning and one of "02" now. A late start of the replaced "01"
  // would make it 3.
  EXPECT_EQ(sound.music()->playCount(), 2);
}

// Effects play as one-shots on a single source, so the count of one-shots tells how many really
// sounded.
TEST_F(SoundTest, EffectsFollowTheEffectVolume) {
  using G = Fresh<__COUNTER__>;
  PublishGame();
  SoundManager& sound = Manager<G>();
  std::vector<std::int32_t> failures;
  sound.playSound("dianjianniu", "", false);
  sound.playSound("missing", "", false, [&](std::int32_t code) { failures.push_back(code); });
  // Waits for the effect and the failure together, as the two loads may finish in either order.
  ASSERT_TRUE(RunUntil([&] { return sound.effect()->oneShotCount() == 1 && failures.size() == 1; }));
  EXPECT_EQ(failures, std::vector<std::int32_t>{-1});

  // Gives the source something to stop, otherwise the check after setSoundVolume would pass
  // without any effect.
  sound.effect()->Play();  // something still sounding
  sound.setSoundVolume(0);
  EXPECT_FALSE(sound.effect()->isPlaying());
  sound.playSound("missing", "", false, [&](std::int32_t code) { failures.push_back(code); });
  sound.playSound("dianjianniu", "", false);
  // At volume 0 both requests are dropped, the missing one included. After 30 frames the counts
  // are still the 1 and 1 from before.
  RunFor(30);
  EXPECT_EQ(failures.size(), 1u);  // not even the callback
  EXPECT_EQ(sound.effect()->oneShotCount(), 1);
}

TEST_F(SoundTest, TheCarnivalEditionReadsItsSoundsUnderItsPrefix) {
  using C = Fresh<__COUNTER__, CarnivalGame>;
  PublishGame("Assets/resources_moved/");
  // The folder is the profile's prefix followed by "music/", so the content has to be published
  // under the same prefix.
  EXPECT_EQ(SoundManager::dirPath(ContextOf<C>()), "Assets/resources_moved/music/");
  SoundManager& sound = Manager<C>();
  sound.playMusic("01", "", true);
  ASSERT_TRUE(RunUntil([&] { return sound.isMusicPlaying(); }));
  // The clip is named by its full key, which shows that it came from the prefixed folder.
  EXPECT_EQ(sound.music()->clip->name, "Assets/resources_moved/music/01.mp3");
}

}  // namespace
}  // namespace betting_b::test
