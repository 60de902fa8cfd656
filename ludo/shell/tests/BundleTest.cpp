// The bundle registry: records and app objects per bundle name, release by name with the
// app's clearData, the release of all from the last name to the first, and resources under a
// registered bundle's folder; and the game configuration of the entry scene.

#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Stands in for a game's app object. clearData is the one override that leaves a trace, a line in
// Calls() with the bundle name, so a test can read from that list which apps were released and in
// what order. The other overrides give fixed answers.
class MatchApp : public IApp {
 public:
  explicit MatchApp(std::string bundle) : bundle_(std::move(bundle)) {}
  void clearData() override { Calls().push_back("clearData " + bundle_); }
  void initGame(const Hashtable&) override {}
  Boxed getMsgType(const std::string&) override { return 0; }
  std::vector<std::string> getCacheEvents() override { return {"match.move"}; }
  std::string getBundleName() override { return bundle_; }

 private:
  std::string bundle_;
};
// Runs during static initialization, so MatchApp is known to cc::Methods as an IApp before the
// first test starts. The bool exists to give the lambda a place to run and nothing reads it, hence
// maybe_unused.
[[maybe_unused]] const bool kApps = [] {
  cc::Methods<MatchApp>::base<IApp>();
  return true;
}();

class BundleTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    cc::ShellHooks::appFactory = [](std::string_view name) { return AppFactory::getInstance(name); };
    // The makers hand out addresses of fixture members, so the fixture owns both apps and nothing
    // may delete them. The test body can then compare the registry's pointer with &ludo.
    AppFactory::setMaker("Ludo", [this] { return &ludo; });
    AppFactory::setMaker("LuAudioMain", [this] { return &lobby; });
  }
  // Both makers capture this, and the fixture dies after the test. They are unset here so that no
  // later lookup runs a lambda into a destroyed object.
  void TearDown() override {
    AppFactory::setMaker("Ludo", nullptr);
    AppFactory::setMaker("LuAudioMain", nullptr);
    ShellFixture::TearDown();
  }
  MatchApp ludo{"Ludo"}, lobby{"LuAudioMain"};
};

TEST_F(BundleTest, RegistersRecordsAndAppsOnceAndHandsEachCallItsOwnRecord) {
  BundleManager* b = BundleManager::getInstance();
  std::vector<std::shared_ptr<Bundle>> done;
  auto completed = [&](const Boxed& error, std::shared_ptr<Bundle> bundle) {
    EXPECT_TRUE(error.isEmpty());
    done.push_back(bundle);
  };
  b->loadBundle("LuShop", completed);  // no app class of that name
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->name, "LuShop");
  EXPECT_EQ(b->getBundle("LuShop"), done[0]);
  EXPECT_EQ(b->getAppByBundleName("LuShop"), nullptr);
  EXPECT_EQ(b->getAppByGameName("store"), nullptr);

  b->loadBundle("Ludo", completed);
  // Loading a name twice is allowed: the completion runs both times and the start line is logged
  // twice, but the app is set up once and the name is listed once.
  b->loadBundle("Ludo", completed);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(b->getBundle("Ludo"), done[1]);  // the first record stays registered
  EXPECT_NE(done[2], done[1]);              // the second completion hands over its own new record
  EXPECT_EQ(done[2]->name, "Ludo");
  EXPECT_EQ(b->getAppByBundleName("Ludo"), &ludo);
  EXPECT_EQ(b->getAppByGameName("audiopk"), &ludo);
  EXPECT_EQ(b->getAppByGameId("audiopk"), &ludo);
  EXPECT_EQ(b->getAppByGameName("audiomain"), nullptr);  // not registered
  EXPECT_EQ(Lines("initApp import bundle=====Ludo").size(), 1u);
  EXPECT_EQ(Lines("BundleManager loadBundle start name:Ludo").size(), 2u);
  EXPECT_EQ(AppFactory::m_className, "Ludo");
  EXPECT_EQ(b->registered(), (std::vector<std::string>{"LuShop", "Ludo"}));

  ASSERT_NE(BundleManager::getBundleInfoByScene("LudoAudioGameUI"), nullptr);
  EXPECT_EQ(BundleManager::getBundleInfoByScene("LudoAudioGameUI")->bdname, "Ludo");
  EXPECT_EQ(BundleManager::getBundleInfoByScene("Nowhere"), nullptr);
}

TEST_F(BundleTest, ReleaseCallsTheAppsClearDataAndUninitGoesFromTheLastNameToTheFirst) {
  BundleManager* b = BundleManager::getInstance();
  // The load order is what the release order is checked against, so the names here can't be
  // rearranged without changing the expected lists below.
  for (const char* name : {"LuAudioMain", "LuShop", "Ludo"}) b->loadBundle(name, nullptr);
  b->releaseBundle("LuShop", true);
  EXPECT_EQ(b->getBundle("LuShop"), nullptr);
  EXPECT_TRUE(Calls().empty());  // no app
  // Loaded after LuShop has gone, this name joins at the end: the order is now LuAudioMain, Ludo,
  // LuActivity. uninit therefore releases LuActivity, Ludo, LuAudioMain, and two of those three
  // have an app to clear.
  b->loadBundle("LuActivity", nullptr);
  b->uninit();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"clearData Ludo", "clearData LuAudioMain"}));  // LuActivity has no app
  EXPECT_EQ(Lines("BundleManager releaseBundle name:"),
            (std::vector<std::string>{"LogTrevikLudo BundleManager releaseBundle name:LuShop",
                                      "LogTrevikLudo BundleManager releaseBundle name:LuActivity",
                                      "LogTrevikLudo BundleManager releaseBundle name:Ludo",
                                      "LogTrevikLudo BundleManager releaseBundle name:LuAudioMain"}));
  EXPECT_TRUE(log.Contains("BundleManager uninit"));
  EXPECT_TRUE(b->registered().empty());
  EXPECT_EQ(b->getAppByBundleName("Ludo"), nullptr);
  b->releaseBundle("Ludo", false);  // nothing registered: the log line only
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(BundleTest, ResourcesLoadUnderARegisteredBundlesFolderOnly) {
  ServeScenes({});
  engine::GameObject::Create("timer")->AddComponent<timer>();
  BundleManager* b = BundleManager::getInstance();
  int unregistered = 0;
  // Asked for before loadBundle, this request is dropped and not queued: registering the bundle
  // afterwards does not revive it, and its callback stays silent.
  b->loadRes<cc::TextAsset>("Ludo", "greeting", [&](bool, std::shared_ptr<const cc::TextAsset>) { ++unregistered; });
  b->loadBundle("Ludo", nullptr);
  std::string text;
  bool called = false;
  // The first argument is the error flag, so false means success. The asset is tested before use
  // so that a failed load is reported by the expectations and does not crash the test.
  b->loadRes<cc::TextAsset>("Ludo", "greeting", [&](bool error, std::shared_ptr<const cc::TextAsset> asset) {
    called = true;
    EXPECT_FALSE(error);
    if (asset) text = asset->text;
  });
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_EQ(text, "hello");
  // The extra frames give a late callback of the first request time to show up before the counter
  // is checked.
  engine::test::RunFrames(10);
  EXPECT_EQ(unregistered, 0);
}

TEST_F(BundleTest, TheEntrySceneConfigurationAnswersItsTextsAndNoneForMissingKeys) {
  EXPECT_EQ(AssetsManager::getInstance(), nullptr);
  BuildLaunch();
  AssetsManager* a = AssetsManager::getInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getRunScene(), "AudioMainUI");
  EXPECT_EQ(a->getLuLudoVersion(), "1.0.0");
  EXPECT_EQ(a->getLuEnv(), "product");
  EXPECT_TRUE(log.Contains(R"(this.GameConfig===={"scene":"AudioMainUI")"));
  // Replacing GameConfig takes effect on the next read, so the getters don't keep earlier answers.
  // The new object has no version key, which getLuMainVersion reports as an empty optional.
  a->GameConfig = JsonValue::parse(R"({"scene":"MainUI"})");
  EXPECT_EQ(a->getRunScene(), "MainUI");
  EXPECT_FALSE(a->getLuMainVersion().has_value());
  // The instance lives as long as its game object: getInstance was null before BuildLaunch and is
  // null again once the object is destroyed.
  engine::World::DestroyImmediate(a->gameObject());
  EXPECT_EQ(AssetsManager::getInstance(), nullptr);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
