// The lobby app against a lobby bundle served on loopback: its table answers, its asset cache
// (a second load answered within the call, a failed load keeping nothing, a cached asset asked
// for as another type), its life through the bundle registry; and the lobby's window table.

#include <typeinfo>

#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/shell/AppFactory.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Checks the LuAudioMain app object against a small catalog that the fixture writes, serves and
// loads itself. SetUp writes the prefab and catalog files first, then builds, serves and launches,
// and loads the app's bundle last. The tests reach the app through its singleton, the app factory
// and the bundle manager, and the cache test follows it through a release and a new start. App and
// bundle manager are shared state, so TearDown releases both. The window table test at the end
// needs no fixture.
class LobbyAppTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    cfg::isPlatTrelk = false;
    Logger::_option = {true, true, "LogTrevikLudo"};
    nlohmann::json list = nlohmann::json::array();
    // The catalog holds the full address, while the tests ask for "Prefab/layer_audiorule.prefab":
    // the load succeeds only if the app's folder "Games/LuAudioMain/" is put in front.
    list.push_back({{"address", "Games/LuAudioMain/Prefab/layer_audiorule.prefab"}, {"file", "rule.prefab.json"}});
    engine::test::WriteText(assets / "lobby" / "rule.prefab.json", R"({ "name": "layer_audiorule" })");
    engine::test::WriteText(
        assets / "content.json",
        nlohmann::json{{"id", "demo"}, {"bundles", {{{"name", "lobby"}, {"assets", list}}}}}.dump());
    Build();
    Serve();
    LoadCatalog();
    BuildLaunch();
    engine::test::RunFrames(1);
    BundleManager::getInstance()->loadBundle("LuAudioMain", nullptr);
  }
  void TearDown() override {
    // current() is used for both singletons because it may return null, while getInstance() would
    // create a new lobby app just to clear it. After the release the app is normally gone already.
    if (auto* bundles = BundleManager::current()) bundles->releaseBundle("LuAudioMain", false);
    if (LuAudioMain* app = LuAudioMain::current()) app->clearData();
    ShellFixture::TearDown();
  }

  // The callback may run within loadResource (cached asset) or some frames later, so the result is
  // pumped for. If none arrives before Pump gives up, the result is null, and callers have to
  // check it before use.
  std::shared_ptr<const cc::Template> Load(const std::string& url) {
    std::shared_ptr<const cc::Template> got;
    LuAudioMain::getInstance()->loadResource<cc::Template>(url, [&](auto asset) { got = asset; });
    Pump([&] { return got != nullptr; });
    return got;
  }
};

TEST_F(LobbyAppTest, TheAppAnswersItsTableAndIsTheFactorysLobby) {
  LuAudioMain* app = LuAudioMain::getInstance();
  EXPECT_EQ(AppFactory::getInstance("LuAudioMain"), app);
  EXPECT_EQ(BundleManager::getInstance()->getAppByGameId("audiomain"), app);
  EXPECT_EQ(app->getBundleName(), "LuAudioMain");
  EXPECT_EQ(app->getMsgType("audiomain").toText(), "");
  EXPECT_TRUE(app->getCacheEvents().empty());
  // The pointers are compared, not the contents: both calls must hand out the same event object.
  EXPECT_EQ(app->cacheEvents().get(), app->cacheEvents().get());
  EXPECT_EQ(app->getLangJsonName(), "");
  EXPECT_EQ(app->getLangTableName(), "");
  // What the lobby does not support throws instead of returning an empty value, so a caller that
  // takes it for a desk game notices at once.
  EXPECT_THROW(app->getConfig(), AppNotImplemented);
  EXPECT_THROW(app->getSpeakRes(1, 1), AppNotImplemented);
  EXPECT_THROW(app->getGameRule(Boxed()), AppNotImplemented);
  EXPECT_THROW(app->playSound("roll"), AppNotImplemented);
  EXPECT_THROW(app->playMusic("bg"), AppNotImplemented);
  // The switch's hooks are there by name and take the lobby's (text) message type.
  EXPECT_NO_THROW(cc::CallMethod(app, "setDeskBgIdx", {app->getMsgType("")}));
  EXPECT_NO_THROW(cc::CallMethod(app, "preCreateGameOk", {Boxed(std::string("audiomain")), Boxed(JsonValue())}));
}

TEST_F(LobbyAppTest, TheCacheAnswersTheSecondLoadWithinTheCallAndKeepsNothingOfAFailedOne) {
  LuAudioMain* app = LuAudioMain::getInstance();
  const std::string url = "Prefab/layer_audiorule.prefab";
  auto first = Load(url);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->document["name"], "layer_audiorule");
  std::shared_ptr<const cc::Template> again;
  app->loadResource<cc::Template>(url, [&](auto t) { again = t; });
  // No frame runs between the request and this check, so the callback must have been called before
  // loadResource returned, and with the very same object.
  EXPECT_EQ(again, first);
  // The same address asked for as another type.
  EXPECT_THROW(app->loadResource<cc::TextAsset>(url, nullptr), std::bad_cast);

  // A failed load gives no callback at all, so the test can only wait a number of frames and see
  // that nothing came. The missing key shows that the failure is not cached.
  int calls = 0;
  app->loadResource<cc::Template>("Prefab/nosuch.prefab", [&](auto) { ++calls; });
  engine::test::RunFrames(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(app->resMap()->count("Prefab/nosuch.prefab"), 0u);

  // SetUp has already started the lobby and logged this line, so the later check compares with
  // this count and not with a fixed number.
  const size_t inits = Lines("LuAudioMain initGame").size();
  // The release clears the app's data and drops the singleton. From here on the old pointer is no
  // longer the current app, and the next getInstance starts a new one with an empty cache.
  BundleManager::getInstance()->releaseBundle("LuAudioMain", false);
  EXPECT_EQ(Lines("LuAudioMain clearData").size(), 1u);
  EXPECT_EQ(LuAudioMain::current(), nullptr);
  LuAudioMain* fresh = LuAudioMain::getInstance();
  EXPECT_EQ(Lines("LuAudioMain initGame").size(), inits + 1);
  ASSERT_NE(fresh->resMap(), nullptr);
  EXPECT_TRUE(fresh->resMap()->empty());
  EXPECT_EQ(fresh->getBundleName(), "LuAudioMain");
}

TEST(AudioMainDefTest, TheWindowTableIsBuiltOnceWithItsSixRows) {
  const auto& wins = AudioMainDef::WINS::get();
  EXPECT_TRUE(AudioMainDef::WINS::inited());
  // Equal addresses show that get() returns the one table already built, which also keeps the row
  // references below valid.
  EXPECT_EQ(&AudioMainDef::WINS::get(), &wins);
  struct Row {
    const AudioMainDef::WINS_INFO& info;
    const char *scpname, *notify;
  };
  // fabname is empty in each row, so a window is told apart by its scpname and opened by its
  // notify event.
  for (const Row& r : std::vector<Row>{{wins.GAMESET, "WinAudioGameSet", "notify_event_audio_gameset"},
                                       {wins.SHOPLIST, "WinAudioShopList", "notify_event_audio_shoplist"},
                                       {wins.SHOPDETAIL, "WinAudioShopDetail", "notify_event_audio_shopdetail"},
                                       {wins.GAMEPROP, "WinAudioGameProp", "notify_event_audio_gameprop"},
                                       {wins.BADGESPLIT, "layer_GetBadgeResult", "notify_event_audio_badgeresult"},
                                       {wins.AUDIORULE, "layer_audiorule", "notify_event_audio_rule"}}) {
    EXPECT_EQ(r.info.fabname, "");
    EXPECT_EQ(r.info.scpname, r.scpname);
    EXPECT_EQ(r.info.notify, r.notify);
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
