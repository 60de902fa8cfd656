// The shared state, the sealed login code, environments and the locale.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "betting_a/common/AddManager.h"
#include "betting_a/common/Cache.h"
#include "betting_a/common/Env.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/SecureStore.h"
#include "betting_a/common/tests/DialogPackage.h"
#include "betting_a/common/tests/FakeContent.h"
#include "betting_a/common/tests/FrameFixture.h"

namespace fama_test {
namespace {

// global() returns the state of the game that the frame fixture built. Tests that need a second
// game construct their own fa::Game beside it, so that both read the same stored preferences.
class SharedStateTest : public FrameTest {
 protected:
  fa::Global& global() { return game->global(); }
};

// Unset and empty text both count as on. Otherwise only the exact text "1" does, so "2" and "on"
// read as 0. The sound effect and music getters follow the same stored text.
TEST_F(SharedStateTest, TheSoundSwitchIsOneStoredTextSharedByTheGames) {
  struct Case {
    const char* stored;
    int expected;
  };
  for (Case c : {Case{nullptr, 1}, Case{"", 1}, Case{"1", 1}, Case{"0", 0}, Case{"2", 0}, Case{"on", 0}}) {
    if (c.stored) {
      engine::Prefs::SetString("effectIndex", c.stored);
    } else {
      // The nullptr row stands for a key that was never stored. Deleting it also clears what an
      // earlier row or test left behind.
      engine::Prefs::DeleteKey("effectIndex");
    }
    EXPECT_EQ(global().effectIndex(), c.expected) << (c.stored ? c.stored : "(nothing)");
    EXPECT_EQ(global().musicIndex(), c.expected);
  }
  global().setEffectIndex(0);
  EXPECT_EQ(engine::Prefs::GetString("effectIndex"), "0");
  // The switch is stored without a companion "_ttl" key.
  EXPECT_FALSE(engine::Prefs::HasKey("effectIndex_ttl"));
  fa::Game dice(TestProfile(fa::GameKind::Dice));
  EXPECT_EQ(dice.global().effectIndex(), 0);  // switched off in one game, off in the others
  dice.global().setEffectIndex(1);
  EXPECT_EQ(global().musicIndex(), 1);
}

// An ordered walk through one login code: later steps rely on the sealed value stored by the first
// set. The host's code is used when it is not empty, then the remembered one, and without any host
// information the answer is empty even though a sealed code is stored.
TEST_F(SharedStateTest, TheLoginCodeIsTheHostsOrTheSealedRememberedOne) {
  auto& info = global().platform->userInfo;
  EXPECT_EQ(global().universalUserToken(), "");
  global().setUniversalUserToken("S3CR3T-code");
  EXPECT_EQ(info->code, "S3CR3T-code");
  info->code = "";
  EXPECT_EQ(global().universalUserToken(), "S3CR3T-code");  // the remembered one
  info->code = "fresh";
  EXPECT_EQ(global().universalUserToken(), "fresh");  // the host's wins
  info.reset();
  EXPECT_EQ(global().universalUserToken(), "");  // no host information: nothing

  // Sealed at rest: neither the preferences file nor the log holds it.
  ASSERT_TRUE(engine::Prefs::Save());
  // The file is read straight from disk, so the Save above has to come first. The key name must be
  // present while the code is absent, which shows that the entry was written and that the search
  // did not pass on an empty file.
  std::ifstream in(dir / "prefs.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("S3CR3T"), std::string::npos);
  EXPECT_NE(text.str().find(fa::CacheKey::userToken), std::string::npos);
  EXPECT_FALSE(log.Contains("S3CR3T"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / fa::SecureStore::kKeyFile).c_str(), &st), 0);
  // Only the owner may read or write the key file: the mask 0777 keeps the permission bits and
  // drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another game reads the same code; another install's key does not open it; a sealed value
  // moved under another name does not open either.
  fa::Game dice(TestProfile(fa::GameKind::Dice));
  // A missing code falls back to the remembered one just as an empty one does.
  dice.global().platform->userInfo->code = std::nullopt;
  EXPECT_EQ(dice.global().universalUserToken(), "S3CR3T-code");
  // The sealed text is copied unchanged under a new name and no longer opens, so a sealed value is
  // tied to its name. This has to be checked while the key file still exists, or the empty result
  // would prove nothing.
  engine::Prefs::SetString("moved", engine::Prefs::GetString(fa::CacheKey::userToken));
  EXPECT_EQ(fa::SecureStore::Get("moved"), "");
  // With the key file gone the stored value is still in the preferences, but Get answers with
  // empty text.
  std::filesystem::remove(dir / fa::SecureStore::kKeyFile);
  EXPECT_EQ(fa::SecureStore::Get(fa::CacheKey::userToken), "");
  engine::Prefs::SetString(fa::CacheKey::userToken, "plain");
  EXPECT_EQ(fa::SecureStore::Get(fa::CacheKey::userToken), "");  // never read as plain text
}

// A missing or empty host language reads as "zh-TW"; any other text is passed on unchanged here,
// and the mapping to a locale happens elsewhere.
TEST_F(SharedStateTest, TheOpenIdAndTheLanguageComeFromTheHostInformation) {
  EXPECT_EQ(global().language(), "zh-TW");
  global().platform->userInfo->language = "";
  EXPECT_EQ(global().language(), "zh-TW");
  global().platform->userInfo->language = "ar-SA";
  EXPECT_EQ(global().language(), "ar-SA");
  global().platform->userInfo.reset();
  EXPECT_EQ(global().universalUserId(), "");
  // The host information was reset two lines earlier, so the setter has to create it before it can
  // store the id.
  global().setUniversalUserId("open-1");
  EXPECT_EQ(global().platform->userInfo->openId, "open-1");
}

// "DEV" and "production" are near misses that end at Stage, as does empty text. Stage is the
// fallback, so an unknown code does not reach the production host.
TEST(EnvTest, TheHostsCodeChoosesTheServerByExactComparison) {
  engine::test::LogCapture quiet;
  struct Case {
    const char* code;
    fa::Env::Kind kind;
  };
  // The settings are static and shared by the whole process, so they are put back to their
  // defaults before the hosts are compared.
  fa::Env::settings() = fa::EnvSettings{};
  const auto& s = fa::Env::settings();
  for (Case c : {Case{"1", fa::Env::Kind::Production}, Case{"2", fa::Env::Kind::Stage},
                 Case{"dev", fa::Env::Kind::Development}, Case{"DEV", fa::Env::Kind::Stage},
                 Case{"", fa::Env::Kind::Stage}, Case{"production", fa::Env::Kind::Stage}}) {
    fa::Env env("/trevikdice_api/");
    env.InitEnv(c.code);
    EXPECT_EQ(env.kind, c.kind) << c.code;
    // Development has no host of its own: it uses the staging host, and only its kind differs from
    // Stage.
    const std::string& host = c.kind == fa::Env::Kind::Production ? s.productionHost : s.stagingHost;
    EXPECT_EQ(env.serviceURL, "https://" + host + "/trevikdice_api/") << c.code;
  }
  fa::Env env("/teenpatti_api/");
  env.InitEnv("1");
  env.InitEnv("dev");  // a second choice simply replaces the first
  // The URL is rebuilt from the path given to the constructor, so nothing of the production choice
  // remains in it.
  EXPECT_EQ(env.serviceURL, "https://" + s.stagingHost + "/teenpatti_api/");
}

// The variable belongs to the whole process, so it is removed before the test ends. The checks are
// EXPECTs, which let the test run on to that removal after a failure.
TEST(EnvTest, ADeploymentCanPointBothHostsAtOneOrigin) {
  engine::test::LogCapture quiet;
  ::setenv("TREVIK_FAMA_API_ORIGIN", "http://127.0.0.1:8080/", 1);
  fa::EnvSettings s = fa::Env::FromEnvironment();
  // The origin is split into scheme and host with port, and its trailing slash is dropped. Both
  // hosts then get the same value.
  EXPECT_EQ(s.scheme, "http");
  EXPECT_EQ(s.productionHost, "127.0.0.1:8080");
  EXPECT_EQ(s.stagingHost, "127.0.0.1:8080");
  ::setenv("TREVIK_FAMA_API_ORIGIN", "127.0.0.1/path", 1);
  EXPECT_EQ(fa::Env::FromEnvironment().scheme, "https");  // not an origin: the defaults
  ::unsetenv("TREVIK_FAMA_API_ORIGIN");
  EXPECT_EQ(fa::Env::FromEnvironment().productionHost, fa::EnvSettings{}.productionHost);
}

TEST(LocaleTest, TheHostLanguageMapsToASupportedLocale) {
  struct Case {
    const char* language;
    const char* locale;
  };
  // Only the exact "zh-CN" gives zh_CN. "ZH-CN" misses that comparison but still counts as Chinese
  // and gives zh_TW, while "zh_CN" with an underscore is not recognised and ends at the fallback
  // "en", like "hi-IN" and "fr-FR".
  for (Case c : {Case{"zh-CN", "zh_CN"}, Case{"zh-TW", "zh_TW"}, Case{"zh-HK", "zh_TW"}, Case{"zh", "zh_TW"},
                 Case{"ZH-CN", "zh_TW"}, Case{"zh_CN", "en"}, Case{"ja-JP", "ja"}, Case{"ar-SA", "ar"},
                 Case{"ar", "ar"}, Case{"en-US", "en"}, Case{"EN-GB", "en"}, Case{"hi-IN", "en"},
                 Case{"fr-FR", "en"}, Case{"zh-TW", "zh_TW"}}) {
    EXPECT_EQ(fa::LocaleManager::getLocaleByLanguage(c.language), c.locale) << c.language;
  }
}

// Hands the game a scripted content source. The game owns it after the move, and the raw pointer
// stays behind so that a test can add assets and read the list of loads.
class LocaleLoadTest : public FrameTest {
 protected:
  explicit LocaleLoadTest(fa::GameKind kind = fa::GameKind::TeenPatti) : FrameTest(kind) {}
  void SetUp() override {
    FrameTest::SetUp();
    auto c = std::make_unique<FakeContent>();
    // Taken before the move, which leaves c empty.
    content = c.get();
    game->SetContentSource(std::move(c));
  }
  FakeContent* content = nullptr;
};

TEST_F(LocaleLoadTest, TheTableOfTheHostsLanguageIsLoadedAndAFailureKeepsTheOldOne) {
  // An unknown key comes back as its own text, so a missing translation shows the key.
  EXPECT_EQ(game->locale().getLan("ok"), "ok");  // nothing loaded: the key itself
  content->AddText("translate.zh_TW", R"({"ok":"確定","n":5})");
  auto load = game->locale().LoadDataFromJson();  // no host language: zh-TW
  ASSERT_TRUE(load.IsCompleted());
  EXPECT_FALSE(load.IsFaulted());
  EXPECT_EQ(game->locale().locale, "zh_TW");
  EXPECT_EQ(game->locale().getLan("ok"), "確定");
  // The number 5 in the table reads as the text "5". Lookups are case sensitive, so "OK" finds
  // nothing and returns itself.
  EXPECT_EQ(game->locale().getLan("n"), "5");
  EXPECT_EQ(game->locale().getLan("OK"), "OK");

  game->global().platform->userInfo->language = "en-US";
  auto missing = game->locale().LoadDataFromJson();
  // No "translate.en" was added, so the load faults. The locale name has already moved to "en" by
  // then, while the texts are still those of zh_TW.
  EXPECT_TRUE(missing.IsFaulted());
  EXPECT_EQ(game->locale().locale, "en");
  EXPECT_EQ(game->locale().getLan("ok"), "確定");  // the old table stays
  // This table exists and is valid JSON, but it is an array and not an object, so it is refused as
  // well and the old texts stay.
  content->AddText("translate.en", "[1]");
  EXPECT_TRUE(game->locale().LoadDataFromJson().IsFaulted());
  EXPECT_EQ(game->locale().getLan("ok"), "確定");
}

class RouletteLocaleTest : public LocaleLoadTest {
 protected:
  RouletteLocaleTest() : LocaleLoadTest(fa::GameKind::Roulette) {}
};

// Teen patti asks for the bare "translate.zh_TW", while roulette puts its name in front. The list
// of loads must hold that one key, so no other name was tried first.
TEST_F(RouletteLocaleTest, DiceAndRouletteTablesCarryTheGameName) {
  content->AddText("roulette_translate.ar", R"({"ok":"موافق"})");
  game->global().platform->userInfo->language = "ar";
  auto load = game->locale().LoadDataFromJson();
  ASSERT_TRUE(load.IsCompleted() && !load.IsFaulted());
  EXPECT_EQ(content->loads, (std::vector<std::string>{"roulette_translate.ar"}));
}

// Starts each test with a balance of 100 and counts in diamonds how often the game announces a
// changed balance.
class WalletTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    engine::Settings::screen().width = 800;
    engine::Settings::screen().height = 750;
    AddDialogPackage("teenpatti");
    game->global().platform->Start();
    game->global().model.userInfo = fa::UserInfo{"u1", "", "", "", 100};
    game->events().bind(fa::GameEvent::UPDATE_HUD_DIAMOND, this,
                        {engine::ui::HandlerKey(this, "hud"), [this](const void*, const std::any&) { ++diamonds; }});
  }
  int diamonds = 0;
};

// The balance goes from 100 to 5, 7 and 8, with one event for each of these three answers. A
// callback stays registered after it has been answered, so the first call can report again after
// the second.
TEST_F(WalletTest, APositiveWalletAnswerBecomesTheBalanceAtEveryAnswer) {
  auto& g = game->global();
  g.BuySilver(10);
  g.BuySilver(4);
  auto calls = HostCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].params, R"({"type":10})");
  Answer(calls[0].callback, R"({"result":true,"silver":5})");
  EXPECT_EQ(g.model.userInfo->silverCoin, 5);
  EXPECT_EQ(diamonds, 1);
  // Zero silver, a refused result, empty text and broken JSON leave both the balance and the event
  // count as they were.
  for (const char* nothing : {R"({"result":true,"silver":0})", R"({"result":false,"silver":9})", "", "{"}) {
    Answer(calls[0].callback, nothing);
  }
  EXPECT_EQ(g.model.userInfo->silverCoin, 5);
  EXPECT_EQ(diamonds, 1);
  Answer(calls[1].callback, R"({"result":true,"silver":7})");  // the second call's listener
  Answer(calls[0].callback, R"({"result":true,"silver":8})");  // the first one's stays
  EXPECT_EQ(g.model.userInfo->silverCoin, 8);
  EXPECT_EQ(diamonds, 3);
}

// The limit is inclusive: with 100 in hand, 100 is enough and 101 is not. A shortfall returns
// false at once and leaves a dialog open. The host is asked for the wallet only after the confirm
// click.
TEST_F(WalletTest, TooLittleSilverOffersTheWalletAndAnswersAtOnce) {
  auto& g = game->global();
  EXPECT_TRUE(g.isEnough(100));
  EXPECT_EQ(engine::ui::Root::Instance()->numChildren(), 0);
  EXPECT_FALSE(g.isEnough(101));
  auto* dialog = dynamic_cast<fa::Notification*>(engine::ui::Root::Instance()->GetChildAt(0).get());
  // The checks below dereference dialog, so a missing or different window has to end the test
  // here.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->content().title, "tips");
  EXPECT_EQ(dialog->content().content, "pop_buy_desc");
  EXPECT_TRUE(dialog->content().isCancel);
  EXPECT_TRUE(HostCalls().empty());
  dialog->onConfirmClick();
  ASSERT_EQ(HostCalls().size(), 1u);
  EXPECT_EQ(HostCalls()[0].method, "openWallet");
  EXPECT_EQ(HostCalls()[0].params, R"({"type":4})");
}

}  // namespace
}  // namespace fama_test
