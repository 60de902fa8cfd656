// The game-level helpers inside a launched shell: app switches with their apps, the match
// event cache and the login flow, the first-scene choice that switches; lookups, time and text
// keys, version checks and room reports to the stand-in host; avatar, nick-frame and item
// pictures from the loopback server and the content; toggle groups and item details.

#include <chrono>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Instance.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Tools.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;

// An app of a bundle that records what the switch asks of it.
class SwitchApp : public IApp {
 public:
  SwitchApp(std::string bundle, std::vector<std::string> events) : bundle_(std::move(bundle)), events_(std::move(events)) {}
  void clearData() override {}
  void initGame(const Hashtable&) override {}
  // The value 7 for a non-empty game id is what the switch later puts into the scene data as
  // "msgtype", so the tests recognize it there.
  Boxed getMsgType(const std::string& gameId) override { return gameId.empty() ? Boxed(0) : Boxed(7); }
  std::vector<std::string> getCacheEvents() override { return events_; }
  std::string getBundleName() override { return bundle_; }
  std::string getLangJsonName() override { return langJson; }
  // This method and setDeskBgIdx are not overrides of IApp. They are reached by the names
  // registered below, so a renamed method must keep its registered text.
  void preCreateGameOk(std::string gameid, JsonValue args) {
    Calls().push_back(bundle_ + " preCreateGameOk " + gameid + " " + args.toJson());
  }
  void setDeskBgIdx(std::int32_t idx) { Calls().push_back(bundle_ + " setDeskBgIdx " + std::to_string(idx)); }

  // Left public so that a test can name a language file and make the switch load texts before it
  // enters the scene.
  std::string langJson;

 private:
  std::string bundle_;
  std::vector<std::string> events_;
};
[[maybe_unused]] const bool kApps = [] {
  cc::Methods<SwitchApp>::base<IApp>();
  // The text is the key for the call by name and must match what the switch asks for. The
  // registration runs at static initialization, before a fixture creates an app.
  cc::Methods<SwitchApp>::add("preCreateGameOk", &SwitchApp::preCreateGameOk);
  cc::Methods<SwitchApp>::add("setDeskBgIdx", &SwitchApp::setDeskBgIdx);
  return true;
}();

// Encodes a plain texture so that the loaders get real PNG bytes. The string is built from a
// range, which keeps zero bytes that a C string would cut at.
std::string Png(int width, int height) {
  engine::Texture2D texture(width, height);
  auto bytes = texture.EncodeToPNG();
  return std::string(bytes.begin(), bytes.end());
}

class GameUtilTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    // The content must be served before BuildLaunch, because the launched shell loads its scenes
    // and pictures from it.
    ServeContent();
    BuildLaunch();
    RunFrames(3);  // the first command: the single instances
    manager = Manager::current();
    ASSERT_NE(manager, nullptr);
    AppFactory::setMaker("Ludo", [this] { return &match; });
    AppFactory::setMaker("LuAudioMain", [this] { return &lobby; });
    // Both login hooks are replaced by recorders, so a test can see at which point of a switch the
    // login is asked for.
    GameUtil::loginFlow.checkLoginFinish = [] { Calls().push_back("checkLoginFinish"); };
    GameUtil::loginFlow.checkLogin = [] { Calls().push_back("checkLogin"); };
    // Reset last, after the launch has run: messages sent while starting don't count, and the
    // first host call of a test is numbered Callback_1.
    FakeHost_Reset();
    GameCenterWrapper::nCallbackID = 0;
  }
  // The hooks and makers go before the shell is released, since the makers point at members of
  // this fixture.
  void TearDown() override {
    GameUtil::loginFlow = {};
    AppFactory::setMaker("Ludo", nullptr);
    AppFactory::setMaker("LuAudioMain", nullptr);
    Launch::Release();
    ShellFixture::TearDown();
  }

  // The app scenes (a canvas without a script), and pictures under their addresses.
  void ServeContent() {
    nlohmann::json scenes = nlohmann::json::array();
    for (const char* name : {"AudioMainUI", "LudoAudioGameUI", "ShopUI"}) {
      scenes.push_back({{"address", name}, {"file", std::string(name) + ".json"}, {"type", "scene"}});
      engine::test::WriteText(assets / "scenes" / (std::string(name) + ".json"),
                              nlohmann::json{{"name", name}, {"objects", {{{"name", "Canvas"}}}}}.dump());
    }
    nlohmann::json pictures = nlohmann::json::array();
    int n = 0;
    for (const char* address : {"Common/Texture/defaulthead.png", "Common/Texture/gameicon/vip1.png",
                                "Common/Texture/gameicon/120_gold.png", "Common/Texture/gameicon/30001.png",
                                "Games/LuShop/Texture/shop/chessboard_305_x.png"}) {
      const std::string file = "p" + std::to_string(n++) + ".png";
      pictures.push_back({{"address", address}, {"file", file}});
      engine::test::WriteText(assets / "pics" / file, Png(2, 2));
    }
    nlohmann::json content = {{"id", "demo"},
                              {"bundles", {{{"name", "scenes"}, {"assets", scenes}}, {{"name", "pics"}, {"assets", pictures}}}}};
    engine::test::WriteText(assets / "content.json", content.dump());
    // Remote pictures: a PNG and a JPEG (made by cjpeg); every other name is a 404.
    engine::test::WriteText(site / "remote" / "head.png", Png(3, 1));
    // A binary PPM is simple enough to write by hand: a header for 4 by 2 pixels with maximum 255,
    // then 4 * 2 * 3 = 24 bytes of color. cjpeg turns it into the JPEG the avatar test asks for.
    const auto ppm = root / "small.ppm";
    engine::test::WriteText(ppm, std::string("P6 4 2 255\n") + std::string(4 * 2 * 3, '\x40'));
    const std::string command =
        std::string(CJPEG_EXE) + " -outfile " + (site / "remote" / "b_100_100.jpg").string() + " " + ppm.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The files have to be in place before Build packs them; the built content is then served, and
    // the catalog is read from that server last.
    Build();
    Serve();
    LoadCatalog();
  }

  std::vector<std::string> SentTo(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      // The separator is part of the prefix, so a method whose name merely starts with the given
      // one is not picked up. Messages have the form method|callback|JSON.
      if (s.rfind(method + "|", 0) == 0) out.push_back(s);
    }
    return out;
  }
  // The queued scene switches as "scene data".
  std::vector<std::string> Switches() const {
    std::vector<std::string> out;
    for (const auto& c : manager->commands()) {
      // A replace command carries its id, the scene and the data, so shorter commands are skipped
      // before c[1] and c[2] are read. The queue is looked at without being consumed, so call this
      // before the frames that carry the switch out.
      if (c.size() > 2 && c[0].getIf<std::int32_t>() && *c[0].getIf<std::int32_t>() == Manager::CMD_REPLACE_SCENE) {
        out.push_back(c[1].toText() + " " + c[2].toText());
      }
    }
    return out;
  }
  // A switch is done when the queue is empty, the manager is running again and its count is back
  // to 0. Finishing it before the next one keeps Switches() down to a single entry.
  void FinishSwitch() {
    ASSERT_TRUE(RunUntil([&] { return manager->commands().empty() && !manager->paused() && manager->count() == 0; }));
  }
  static engine::CanvasImage* Image(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::CanvasImage>();
  }
  // A loaded sprite is named after the address or URL it came from, which tells the tests which
  // fall-back was drawn; "-" means nothing was.
  static std::string Shown(engine::CanvasImage* image) { return image->sprite ? image->sprite->name() : "-"; }

  Manager* manager = nullptr;
  SwitchApp match{"Ludo", {"audiopk.move", "audiopk.roll"}};
  SwitchApp lobby{"LuAudioMain", {"audiopk.join"}};
};

TEST_F(GameUtilTest, SwitchingStoresTheVoiceRoomModeAsksTheAppAndEntersItsScene) {
  MsgCache* cache = MsgCache::getInstance();
  // One message of a foreign event is held and the mode is set to 1, so that both the emptied
  // cache and the change to 8 can be seen after the switch.
  cache->openCache({"old.event"});
  cache->addMsg("old.event", {}, 0);
  LocalDB::setInt("game_trelk_mode", 1);

  // The lobby: mode 8 as well, its events held back, login finished, then its scene.
  GameUtil::swithUI("audiomain", {}, true, false);
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 8);
  EXPECT_TRUE(SentTo("couldChangeRoomType").empty());
  EXPECT_EQ(cache->cacheSize(), 0u);
  // The lobby's event list has replaced the old one: "old.event" is no longer held and
  // "audiopk.join" is, so two added messages make a size of 1.
  cache->addMsg("old.event", {}, 0);
  cache->addMsg("audiopk.join", {}, 0);
  EXPECT_EQ(cache->cacheSize(), 1u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"LuAudioMain setDeskBgIdx 0", "checkLoginFinish"}));
  EXPECT_EQ(Switches(), std::vector<std::string>{"AudioMainUI {}"});
  FinishSwitch();

  // The match, created from the lobby: the host may not change the room type meanwhile; the
  // running game is forgotten; the scene data gets the app's message type.
  Calls().clear();
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk"})"));
  JsonValue data = JsonValue::parse(R"({"type":"create","args":{"rule":2}})");
  GameUtil::swithUI("audiopk", data, false, true);
  EXPECT_TRUE(NetData::getPlaying().isEmpty());
  EXPECT_EQ(SentTo("couldChangeRoomType"), std::vector<std::string>{R"(couldChangeRoomType|Callback_1|{"could":false})"});
  // The order matters: an app is told of the created game with the "args" part first, then gets
  // its desk background, and the login check comes last. The lobby switch had no "create" type, so
  // it had no first step.
  EXPECT_EQ(Calls(), (std::vector<std::string>{R"(Ludo preCreateGameOk audiopk {"rule":2})", "Ludo setDeskBgIdx 0",
                                               "checkLoginFinish"}));
  EXPECT_EQ(Switches(), std::vector<std::string>{R"(LudoAudioGameUI {"type":"create","args":{"rule":2},"msgtype":7})"});
  cache->addMsg("audiopk.move", {}, 0);  // without the net cache flag nothing was dropped
  // The held "audiopk.join" from the lobby survived this switch, and the match's own
  // "audiopk.move" is now accepted as well: 1 + 1 = 2.
  EXPECT_EQ(cache->cacheSize(), 2u);
  FinishSwitch();

  // Scene data that brings its own message type keeps it.
  GameUtil::swithUI("audiopk", JsonValue::parse(R"({"msgtype":"x"})"), true, false);
  EXPECT_EQ(Switches(), std::vector<std::string>{R"(LudoAudioGameUI {"msgtype":"x"})"});
  FinishSwitch();

  // The shop has no app object: nothing is asked, the mode stays, and it still switches.
  Calls().clear();
  LocalDB::setInt("game_trelk_mode", 1);
  // The data says "create", yet no preCreateGameOk is recorded, since no maker is set for the
  // shop. For the same reason the scene data gets no "msgtype".
  GameUtil::swithUI("store", JsonValue::parse(R"({"type":"create"})"), true, false);
  EXPECT_EQ(Calls(), std::vector<std::string>{"checkLoginFinish"});
  EXPECT_EQ(LocalDB::getInt("game_trelk_mode"), 1);
  EXPECT_EQ(Switches(), std::vector<std::string>{R"(ShopUI {"type":"create"})"});
  FinishSwitch();

  // Outside the host nothing is told; an unknown app changes nothing.
  cfg::isPlatTrelk = false;
  // Clears the message sent by the earlier match switch, which would otherwise be found by the
  // check below.
  FakeHost_Reset();
  GameUtil::swithUI("audiopk", {}, false, false);
  EXPECT_TRUE(SentTo("couldChangeRoomType").empty());
  FinishSwitch();
  Calls().clear();
  GameUtil::swithUI("tower", {}, true, true);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Switches().empty());
  EXPECT_EQ(Lines("GameUtil swithUI no app tower").size(), 1u);
}

TEST_F(GameUtilTest, ASwitchWhoseTextsFailStaysWithALogLine) {
  // Naming a language file makes the switch wait for its texts, and this one can't be loaded, so
  // the scene change that depends on it doesn't come.
  match.langJson = "ludo";  // the bundle holds no language files
  GameUtil::swithUI("audiopk", {}, true, false);
  ASSERT_TRUE(RunUntil([&] { return !Lines("GameUtil swithUI audiopk texts failed: ").empty(); }));
  EXPECT_EQ(Lines("GameUtil swithUI audiopk texts failed: " + std::to_string(LangDef::LANG_ENCODE_LOAD_FAIL)).size(), 1u);
  // Two more frames, so that a scene change queued after the log line would still be noticed.
  RunFrames(2);
  EXPECT_TRUE(Switches().empty());
  EXPECT_EQ(manager->getSceneName(), "");
}

TEST_F(GameUtilTest, TheFirstSceneOfAnAppGoesThroughTheSwitchAndTheReturnToLoginThroughTheLoginCheck) {
  LocalDB::setInt("game_trelk_mode", 8);
  // Although the stored mode is 8, the mode of the match, the first scene is the lobby's. It takes
  // the same route as a normal switch, so the app and the login check are asked here too.
  Instance::startFirstScene(LangDef::LANG_LOAD_OK);
  EXPECT_EQ(Switches(), std::vector<std::string>{"AudioMainUI {}"});
  EXPECT_TRUE(MsgCache::getInstance()->isOpen());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"LuAudioMain setDeskBgIdx 0", "checkLoginFinish"}));

  Calls().clear();
  GameUtil::changeToLogin();
  EXPECT_EQ(Calls(), std::vector<std::string>{"checkLogin"});
  // With no hook installed changeToLogin writes a log line and returns; it does not call an empty
  // function.
  GameUtil::loginFlow.checkLogin = nullptr;
  GameUtil::changeToLogin();
  EXPECT_EQ(Lines("GameUtil changeToLogin: no login check installed").size(), 1u);
}

// The VIP days and the GVP test read the server's clock (the latest "servertimestamp"), not the
// device's, which the player may have set an hour ahead or behind.
TEST_F(GameUtilTest, VipDaysAndTheGvpTestFollowTheServersClockWhateverTheDevicesSays) {
  // Half an hour into the server's day: a device an hour behind is still in the day before.
  const std::int32_t server = Tools::zero(1'800'000'000) + 1800;
  // The server stands at 00:30. The device reads 01:30 of the same day in the first round and
  // 23:30 of the previous day in the second, where counting days by its clock would go wrong.
  for (const std::int32_t deviceAhead : {3600, -3600}) {
    SCOPED_TRACE(deviceAhead);
    // The time is copied into the lambda because the clock stays installed after the loop variable
    // is gone. It is also frozen, so the exact comparison with serverNow holds.
    engine::Time::SetUtcClock([at = server + deviceAhead] {
      return std::chrono::system_clock::time_point(std::chrono::seconds(at));
    });
    NetSocket::getInstance()->doMessage(
        JsonValue::parse(R"({"event":"ping","payload":{"servertimestamp":)" + std::to_string(server) + "}}"));
    ASSERT_EQ(NetSocket::serverNow(), server);
    // 60 seconds is far less than the hour of skew. Judged by the device, server + 60 would have
    // expired in the first round and server - 60 would still be valid in the second.
    EXPECT_TRUE(GameUtil::isGVP(server + 60));
    EXPECT_FALSE(GameUtil::isGVP(server - 60));
    // Three days and a half from the start of the server's day.
    const std::int32_t vip = Tools::zero(server) + 3 * 86400 + 43200;
    // The end lies 3.5 days after the server's midnight, which counts as 3. From the midnight
    // before, where the slow device is, it would be 4.5 days and so 4.
    Player::getInstance()->setInfo(JsonValue::parse("{\"user\":{\"viptime\":" + std::to_string(vip) + "}}"));
    EXPECT_EQ(GameUtil::surplusVipTime(), 3);
  }
  // Before any stamp, the device's clock.
  NetSocket::delInstance();
  // The stamp went with the instance, so the device's clock answers. It still stands where the
  // last round left it, an hour behind.
  EXPECT_EQ(NetSocket::serverNow(), server - 3600);
  // An empty function restores the real clock; without this the tests that follow would run in
  // frozen time.
  engine::Time::SetUtcClock({});
}

TEST_F(GameUtilTest, LookupsTimeTextKeysAndVersions) {
  ASSERT_NE(GameUtil::getGameInfosByTrelkgmode(8), nullptr);
  EXPECT_EQ(GameUtil::getGameInfosByTrelkgmode(8)->gamename, "audiopk");
  EXPECT_EQ(GameUtil::getGameInfosByTrelkgmode(1)->gamename, "audiomain");
  EXPECT_EQ(GameUtil::getGameInfosByTrelkgmode(5), nullptr);
  EXPECT_EQ(GameUtil::getGameInfosByScene("MainUI"), nullptr);
  EXPECT_EQ(GameUtil::getGameInfosByScene("ShopUI")->gamename, "store");
  // A missing mode must read as "not this game", which differs from having a wrong mode stored.
  LocalDB::remove("game_trelk_mode");
  EXPECT_FALSE(GameUtil::isAudioPKGame());
  LocalDB::setInt("game_trelk_mode", 8);
  EXPECT_TRUE(GameUtil::isAudioPKGame());

  // VIP days: three days ahead at any time of today is 3.
  EXPECT_EQ(GameUtil::surplusVipTime(), 0);  // no player info
  const std::int32_t today = Tools::zero(Tools::getTimeSecs());
  // Days are counted from the start of today. The latest case, today + 86399 + 3 * 86400, is one
  // second short of the fourth day and still gives 3.
  for (std::int32_t at : {today, today + 1, today + 86399}) {
    Player::getInstance()->setInfo(JsonValue::parse("{\"user\":{\"viptime\":" + std::to_string(at + 3 * 86400) + "}}"));
    EXPECT_EQ(GameUtil::surplusVipTime(), 3) << at - today;
  }
  // Zero, a negative number, a missing field and a text are no usable end time and give 0 days,
  // without an exception.
  for (const char* vip : {R"({"user":{"viptime":0}})", R"({"user":{"viptime":-5}})", R"({"user":{}})",
                          R"({"user":{"viptime":"soon"}})"}) {
    Player::getInstance()->setInfo(JsonValue::parse(vip));
    EXPECT_EQ(GameUtil::surplusVipTime(), 0) << vip;
  }
  Player::getInstance()->setInfo(JsonValue::parse("{\"user\":{\"viptime\":" + std::to_string(today - 86400) + "}}"));
  EXPECT_EQ(GameUtil::surplusVipTime(), 0);
  EXPECT_FALSE(GameUtil::isGVP(0));
  EXPECT_TRUE(GameUtil::isGVP(Tools::getTimeSecs() + 60));
  // The end must lie after now: an end equal to the current second is already over. Should a
  // second pass between the two reads, the answer is still false.
  EXPECT_FALSE(GameUtil::isGVP(Tools::getTimeSecs()));

  EXPECT_FALSE(GameUtil::isRewardOk({}));
  EXPECT_TRUE(GameUtil::isRewardOk(JsonValue::parse(R"({"info":{"gold":1}})")));
  EXPECT_TRUE(GameUtil::isRewardOk(JsonValue::parse(R"({"info":[1],"item":[{"id":1}]})")));
  // A list that is present but empty is no reward, just like a missing one.
  EXPECT_FALSE(GameUtil::isRewardOk(JsonValue::parse(R"({"item":[]})")));

  EXPECT_EQ(GameUtil::getLangIdByGameType(1), "dating_hall_label_3");
  EXPECT_EQ(GameUtil::getLangIdByGameType(3), "dating_hall_label_5");
  EXPECT_EQ(GameUtil::getLangIdByGameProp(0), "dating_pub_tip_110");
  EXPECT_EQ(GameUtil::getLangIdByGameProp(1), "dating_hall_label_36");
  EXPECT_EQ(GameUtil::getLangIdByGameReroll(0), "dating_pub_tip_111");
  EXPECT_EQ(GameUtil::getLangIdByGameReroll(1), "dating_bp_tip_3");
  // The text tables are checked at their bounds: game types start at 1, so 0 throws, while props
  // start at 0 and end at 1.
  EXPECT_THROW(GameUtil::getLangIdByGameType(0), std::out_of_range);
  EXPECT_THROW(GameUtil::getLangIdByGameProp(2), std::out_of_range);

  // Without version checks every version is new and none is needed; the callback never runs.
  cfg::isCheckTrelkApkVer = false;
  int called = 0;
  const JsonValue ver = JsonValue::parse(R"({"version":"9.9.9"})");
  EXPECT_TRUE(GameUtil::isNewVersion(ver, [&] { ++called; }));
  EXPECT_FALSE(GameUtil::isNeedVersion(ver));
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_EQ(Lines("isNewVersion isnew:True").size(), 1u);
  EXPECT_EQ(Lines("isNeedVersion curApkVer==1.0.0,needApkVer==9.9.9").size(), 1u);

  GameUtil::reportGameInvite("r1", "u2", 3);
  EXPECT_EQ(Lines(" gameInvite roomId:r1,inviteOpenId:u2,roomType:3").size(), 1u);
}

TEST_F(GameUtilTest, RoomReportsNameTheRoomForItsCreatorAndPickTheHostMethodByMode) {
  // This openid is compared with the "creator" of the game data and decides whether a room counts
  // as the player's own.
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"openid":"me"}})"));
  const JsonValue mine = JsonValue::parse(R"({"creator":"me","roomid":"r9"})");
  const JsonValue theirs = JsonValue::parse(R"({"creator":"you","roomid":"r8"})");
  struct Case {
    std::int32_t mode;
    std::string gameid;
    JsonValue gameplay;
    std::string sent;
  };
  // For audiopk, an own room is reported as type 3, another's or none as type 2. Mode 8 uses
  // changeGameRoom for all three; mode 1 uses liveStart for the own room and openLiveRoom for the
  // other. The store sends neither gameType nor room, even with a room given.
  const std::vector<Case> cases = {
      {8, "audiopk", {}, R"(changeGameRoom|Callback_1|{"gameType":4,"type":2})"},
      {8, "audiopk", mine, R"(changeGameRoom|Callback_2|{"gameType":4,"type":3,"roomId":"r9","openId":"me"})"},
      {8, "audiopk", theirs, R"(changeGameRoom|Callback_3|{"gameType":4,"type":2,"roomId":"r8","openId":"you"})"},
      {1, "audiopk", mine, R"(liveStart|Callback_4|{"gameType":4,"type":3,"roomId":"r9","openId":"me"})"},
      {1, "audiopk", theirs, R"(openLiveRoom|Callback_5|{"gameType":4,"type":2,"roomId":"r8","openId":"you"})"},
      {1, "store", mine, R"(openLiveRoom|Callback_6|{"type":2})"},
  };
  for (const auto& c : cases) {
    // Clears the sent messages but not the callback counter, which is why the expected numbers run
    // from Callback_1 to Callback_6.
    FakeHost_Reset();
    LocalDB::setInt("game_trelk_mode", c.mode);
    GameUtil::reportChangeGameRoom(c.gameid, c.gameplay);
    EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
  }
  EXPECT_EQ(Lines(R"(reportChangeGameRoom gameMode:8,params:{"gameType":4,"type":2})").size(), 1u);
  FakeHost_Reset();
  cfg::isPlatTrelk = false;
  GameUtil::reportChangeGameRoom("audiopk", mine);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(GameUtilTest, AvatarPicturesFallBackToTheSmallVariantAndThenTheDefaultHead) {
  const std::string base = server->Url("/remote/");
  std::vector<std::string> shown;
  auto record = [&](engine::GameObject* go) { shown.push_back(go->name()); };

  // A JPEG that fails: its small variant is drawn, without the callback.
  engine::CanvasImage* small = Image("small");
  // The site has b_100_100.jpg but no b.jpg, so the first request is a 404 and the small variant
  // follows.
  GameUtil::DrawHead(small, base + "b.jpg", record);
  ASSERT_TRUE(RunUntil([&] { return small->sprite != nullptr; }));
  EXPECT_EQ(Shown(small), base + "b_100_100.jpg");
  EXPECT_TRUE(shown.empty());

  // Both fail: the default head. A failed small variant goes to it at once.
  engine::CanvasImage* none = Image("none");
  engine::CanvasImage* variant = Image("variant");
  GameUtil::DrawHead(none, base + "gone.jpg", record);
  GameUtil::DrawHead(variant, base + "gone_100_100.png", record);
  // gone.jpg takes three steps: the picture, its variant, the default head. gone_100_100.png
  // already is a variant and takes two. That makes three failure lines and two default heads.
  ASSERT_TRUE(RunUntil([&] { return none->sprite && variant->sprite; }));
  EXPECT_EQ(Shown(none), "Common/Texture/defaulthead.png");
  EXPECT_EQ(Shown(variant), "Common/Texture/defaulthead.png");
  EXPECT_EQ(Lines("DrawHead remote url==" + base + "gone.jpg fail !!!").size(), 1u);
  EXPECT_EQ(Lines("DrawHead remote url==" + base + "gone_100_100.jpg fail !!!").size(), 1u);
  EXPECT_EQ(Lines("DrawHead remote url==" + base + "gone_100_100.png fail !!!").size(), 1u);
  EXPECT_EQ(Lines("DrawHead load1 defaulthead ok !!!").size(), 2u);
  const auto requests = server->AccessLog();
  // Without the test for an existing suffix, a failed variant would be asked for again with the
  // suffix doubled.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "/remote/gone_100_100_100_100.png"), 0);
  EXPECT_TRUE(shown.empty());

  // A URL-encoded address is decoded first; a success calls back with the image's object.
  engine::CanvasImage* head = Image("head");
  std::string encoded = base + "head.png";
  // Encodes the three characters "://" and nothing else, which is enough to make the address
  // unreadable as a URL until it is decoded.
  encoded.replace(encoded.find("://"), 3, "%3A%2F%2F");
  GameUtil::DrawHead(head, encoded, record);
  ASSERT_TRUE(RunUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<std::string>{"head"});
  EXPECT_EQ(Shown(head), base + "head.png");

  // Other names are game icons; something that is no address fails cleanly.
  shown.clear();
  engine::CanvasImage* icon = Image("icon");
  engine::CanvasImage* junk = Image("junk");
  GameUtil::DrawHead(icon, "vip1", record);
  GameUtil::DrawHead(junk, "ftp:/not an address", record);
  // Waits for both loads, because their order is not fixed. The failed name gets no default head,
  // unlike a failed remote picture, so its image stays empty.
  ASSERT_TRUE(RunUntil([&] { return !Lines("DrawHead load2 ftp:/not an address fail !!!").empty() && !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<std::string>{"icon"});
  EXPECT_EQ(Shown(icon), "Common/Texture/gameicon/vip1.png");
  EXPECT_EQ(Shown(junk), "-");
  EXPECT_EQ(Lines("DrawHead load2 vip1 ok !!!").size(), 1u);

  // An image destroyed meanwhile stops every path.
  engine::CanvasImage* gone = Image("gone");
  GameUtil::DrawHead(gone, base + "gone.jpg", record);
  // The image goes before a frame has run, so the request ends without a target. It still logs its
  // failure, the second for this URL, but no variant is requested.
  engine::World::DestroyImmediate(gone->gameObject());
  ASSERT_TRUE(RunUntil([&] { return Lines("DrawHead remote url==" + base + "gone.jpg fail !!!").size() == 2; }));
  RunFrames(5);
  EXPECT_EQ(Lines("DrawHead remote url==" + base + "gone_100_100.jpg fail !!!").size(), 1u);
  EXPECT_EQ(Lines("getNewRemoteUrl:").size(), 2u);  // only the earlier fall-backs
  GameUtil::ImageRef late = Image("late");
  engine::World::DestroyImmediate(late->gameObject());
  GameUtil::DrawHead(late, "vip1", record);
  RunFrames(3);
  // The one line is from the icon above. For an image already destroyed DrawHead returns before it
  // logs or loads anything; ImageRef is what lets it notice.
  EXPECT_EQ(Lines("DrawHead player_avatar==vip1").size(), 1u);
  EXPECT_EQ(shown, std::vector<std::string>{"icon"});
}

TEST_F(GameUtilTest, SmallVariantsAndNickFrames) {
  struct Case {
    std::string url, variant;
  };
  // The ending decides whether there is a variant, but the suffix goes in at the first place the
  // extension occurs, so x.jpg/b.jpg changes in the folder part. A query after the extension hides
  // the ending, and the address comes back unchanged.
  for (const Case& c : std::vector<Case>{{"http://h/a.png", "http://h/a_100_100.png"},
                                         {"http://h/a.jpg", "http://h/a_100_100.jpg"},
                                         {"http://h/x.jpg/b.jpg", "http://h/x_100_100.jpg/b.jpg"},
                                         {"http://h/a.gif", "http://h/a.gif"},
                                         {"http://h/a.jpg?v=1", "http://h/a.jpg?v=1"}}) {
    EXPECT_EQ(GameUtil::getNewRemoteUrl(c.url), c.variant) << c.url;
  }
  // An address without a variant is logged with nothing after the colon, although the function
  // returns the address itself.
  EXPECT_EQ(Lines("getNewRemoteUrl:").back(), "LogTrevikLudo getNewRemoteUrl:");

  engine::GameObject* frame = engine::GameObject::Create("frame");
  auto* image = frame->AddComponent<engine::CanvasImage>();
  // The image brings its own placement along, and the frame's size is set and read through it.
  ASSERT_NE(frame->GetComponent<engine::CanvasPlacement>(), nullptr);
  frame->GetComponent<engine::CanvasPlacement>()->SetSizeDelta({100, 40});
  auto* nick = engine::GameObject::Create("nick", frame)->AddComponent<engine::CanvasText>();
  nick->text = "a long enough nick name";
  // A frame name of 10 characters is too short to be taken as one; the image is switched off, just
  // as with no name at all.
  GameUtil::DrawNickFrame(std::string("0123456789"), frame);  // 10 characters
  EXPECT_FALSE(image->enabled());
  GameUtil::DrawNickFrame(std::nullopt, frame);
  EXPECT_FALSE(image->enabled());
  GameUtil::DrawNickFrame(std::string("vip1_frame_long"), frame);
  EXPECT_TRUE(image->enabled());
  const float wanted = nick->preferredWidth() + 80;
  // Makes sure the nick needs more than the starting 100, otherwise the widening checked next
  // would prove nothing.
  ASSERT_GT(wanted, 100);
  EXPECT_EQ(frame->GetComponent<engine::CanvasPlacement>()->sizeDelta(), glm::vec2(wanted, 40));
  nick->text = "x";
  GameUtil::DrawNickFrame(std::string("vip1_frame_long"), frame);  // never narrower
  EXPECT_EQ(frame->GetComponent<engine::CanvasPlacement>()->sizeDelta(), glm::vec2(wanted, 40));
  // Two calls reached DrawHead. The short name and the missing one ended before it, so they load
  // no picture.
  EXPECT_EQ(Lines("DrawHead player_avatar==vip1_frame_long").size(), 2u);
}

TEST_F(GameUtilTest, ItemDetailsAndPictures) {
  Global* global = Global::getInstance();
  global->setStoreInfo(JsonValue::parse(R"([{"id":"305","expires":30},{"id":"101","expires":7}])"));
  // Chip 12 leads to store entry 305. Chip 13 names product 999, which the store doesn't have, for
  // the failing case below.
  global->setChipPoolInfo(JsonValue::parse(R"([{"id":12,"productid":"305"},{"id":13,"productid":"999"}])"));
  global->setPropPoolInfo(JsonValue::parse(R"([{"id":"30001","name":"bomb"}])"));

  JsonValue shop = JsonValue::parse(R"({"itemtype":2,"itemid":305})");
  // The details are written into the passed value itself. The number 305 finds the store entry
  // "305", and as the item has no "expires" of its own, the store's 30 is taken.
  GameUtil::checkItemDetail(shop);
  EXPECT_EQ(shop.get("details").get("icon").toText(), "chessboard_305_x");
  EXPECT_EQ(shop.get("details").get("expire").toJson(), "30");
  JsonValue own = JsonValue::parse(R"({"itemtype":2,"itemid":"101","expires":3})");
  // The item's own "expires" of 3 goes before the store's 7.
  GameUtil::checkItemDetail(own);
  EXPECT_EQ(own.get("details").get("icon").toText(), "touzi_101_0");
  EXPECT_EQ(own.get("details").get("expire").toJson(), "3");

  JsonValue chip = JsonValue::parse(R"({"itemtype":6,"itemid":12,"expires":0})");
  // A chip takes two steps: id 12 gives product 305, and that gives the icon and the time. An
  // "expires" of 0 counts as not given, so the store's 30 is used.
  GameUtil::checkItemDetail(chip);
  EXPECT_EQ(chip.get("chipdetails").get("productid").toText(), "305");
  EXPECT_EQ(chip.get("details").get("icon").toText(), "chessboard_305_x");
  EXPECT_EQ(chip.get("details").get("expire").toJson(), "30");

  JsonValue missing = JsonValue::parse(R"({"itemtype":6,"itemid":13})");
  // The chip is found but its product is not, so no details are set and one error line is logged.
  GameUtil::checkItemDetail(missing);
  EXPECT_TRUE(missing.get("details").isEmpty());
  EXPECT_EQ(Lines("checkItemDetail data error===").size(), 1u);

  JsonValue att = JsonValue::parse(R"({"itemtype":1,"itemid":2})");
  GameUtil::checkItemDetail(att);
  EXPECT_EQ(att.get("details").toJson(), R"({"name":"dating_pub_tip_68","content":"dating_liveshow_10"})");
  JsonValue prop = JsonValue::parse(R"({"itemtype":3,"itemid":30001})");
  GameUtil::checkItemDetail(prop);
  EXPECT_EQ(prop.get("details").get("name").toText(), "bomb");

  // The first digit of the product id picks the prefix of the icon name. An id starting with 6 and
  // one without any digit have none and give an empty name.
  for (const auto& [p, icon] : std::vector<std::pair<std::string, std::string>>{
           {"101", "touzi_101_0"}, {"205", "chess_205"}, {"305", "chessboard_305_x"}, {"401", "head_401"},
           {"501", "chatbox_501"}, {"601", ""}, {"", ""}}) {
    EXPECT_EQ(GameUtil::ShopIconName(p), icon) << p;
  }

  // Item pictures by type, with "120_" for the scaled variant.
  std::vector<std::string> shown;
  auto record = [&](engine::GameObject* go) { shown.push_back(go->name()); };
  engine::CanvasImage* gold = Image("gold");
  engine::CanvasImage* cost = Image("cost");
  engine::CanvasImage* board = Image("board");
  engine::CanvasImage* other = Image("other");
  GameUtil::DrawItem(gold, JsonValue::parse(R"({"itemtype":1,"itemid":1,"itemscale":1})"), record);
  GameUtil::DrawItem(cost, JsonValue::parse(R"({"itemtype":3,"itemid":30001})"), record);
  // Reuses the item whose details were filled in above, so the picture comes from the icon name
  // chessboard_305_x.
  GameUtil::DrawItem(board, shop, record);
  GameUtil::DrawItem(other, JsonValue::parse(R"({"itemtype":9,"itemid":1})"), record);
  GameUtil::DrawItem(other, {}, record);
  ASSERT_TRUE(RunUntil([&] { return shown.size() == 3; }));
  // Five calls, three callbacks: an unknown item type and an empty item draw nothing and stay
  // silent. The extra frames would reveal a late fourth callback.
  RunFrames(3);
  EXPECT_EQ(Shown(gold), "Common/Texture/gameicon/120_gold.png");
  EXPECT_EQ(Shown(cost), "Common/Texture/gameicon/30001.png");
  EXPECT_EQ(Shown(board), "Games/LuShop/Texture/shop/chessboard_305_x.png");
  EXPECT_EQ(Shown(other), "-");
  EXPECT_EQ(shown.size(), 3u);
}

TEST_F(GameUtilTest, ToggleGroupsByTheDigitsOfTheirNames) {
  engine::GameObject* root = engine::GameObject::Create("group");
  auto* group = root->AddComponent<engine::CanvasToggleGroup>();
  std::vector<engine::CanvasToggle*> toggles;
  for (const char* name : {"toggle1", "toggle2", "toggle3", "toggleAll"}) {
    toggles.push_back(engine::GameObject::Create(name, root)->AddComponent<engine::CanvasToggle>());
    toggles.back()->SetGroup(group);
  }
  // 1 is the answer for "nothing chosen" as well, so a caller can't tell it from a checked
  // toggle1.
  EXPECT_EQ(GameUtil::getToggerCheck(group), 1);  // none on
  EXPECT_TRUE(GameUtil::setToggerCheck(group, 3));
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(GameUtil::getToggerCheck(group), 3);
  // No toggle is named toggle9, so the call fails and leaves the selection as it was.
  EXPECT_FALSE(GameUtil::setToggerCheck(group, 9));
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(GameUtil::setToggerCheck(group, 2, std::string("toggle")));
  EXPECT_EQ(GameUtil::getToggerCheck(group), 2);
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_TRUE(GameUtil::setToggerCheckByName(group, std::string("toggleAll")));
  EXPECT_EQ(GameUtil::getToggerCheck(group), 1);  // on, but no digits
  // The name has to match in full; the beginning shared by all four toggles finds none.
  EXPECT_FALSE(GameUtil::setToggerCheckByName(group, std::string("toggle")));

  // Outside a group several may be on: the last one counts.
  engine::GameObject* loose = engine::GameObject::Create("loose");
  for (const char* name : {"opt12", "opt4"}) {
    // These toggles are children of the object but are not assigned to a group, so neither
    // switches the other off.
    engine::GameObject::Create(name, loose)->AddComponent<engine::CanvasToggle>()->SetIsOn(true);
  }
  auto* looseGroup = loose->AddComponent<engine::CanvasToggleGroup>();
  looseGroup->allowSwitchOff = true;
  // Both are on, and the later child opt4 decides. The digits are read as a whole number, so opt12
  // would stand for 12 and not for 1 or 2.
  EXPECT_EQ(GameUtil::getToggerCheck(looseGroup), 4);
  EXPECT_TRUE(GameUtil::setToggerCheck(looseGroup, 12, std::string("opt")));
  EXPECT_EQ(GameUtil::getToggerCheck(nullptr), 1);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
