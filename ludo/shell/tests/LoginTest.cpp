// The login check inside a launched shell against the stand-in host and the loopback Ludo
// server (HTTP for the token, WebSocket for the sign-ins): a cached token, the host's code and
// its retries, the token request and its bad answers, the lobby sign-in's payload, answers,
// errors and the routing after it; no token or code in a log line or a plain preference.

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/prefs/SecureStore.h"
#include "engine/core/World.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/LoginManager.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {
namespace {

using engine::test::RunFrames;
using nlohmann::json;

// A voice-room lobby screen that reports its room and records the games it is told to leave.
class RoomUI : public engine::Component {
 public:
  std::string getAudioRoomId() { return "r1"; }
  void callExitGame(std::int32_t choice, JsonValue game) {
    Calls().push_back("callExitGame " + std::to_string(choice) + game.toJson());
  }
};
[[maybe_unused]] const bool kRoomUI = [] {
  cc::Methods<RoomUI>::add("getAudioRoomId", &RoomUI::getAudioRoomId);
  cc::Methods<RoomUI>::add("callExitGame", &RoomUI::callExitGame);
  return true;
}();

constexpr const char* kToken = "T0K3N-fixture-4711";
constexpr const char* kCode = "C0DE-fixture-0815";

class LoginTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    auto ready = peer.Expect("ready");
    ASSERT_TRUE(ready);
    UseLoopbackServers(*ready);
    ServeScenes({{"RoomUI", "RoomUI"}});
    BuildLaunch();
    RunFrames(3);
    manager = Manager::current();
    LocalDB::setInt("game_trelk_env", 2);
    LocalDB::setInt("game_trelk_mode", 1);
    LocalDB::setString("userOpenid", "u1");
    Player::getInstance()->setTrelkInfo(JsonValue::parse(R"({"appName":"lumo","openId":"u1"})"));
    NetModel::initServerList();
    FakeHost_Reset();
    GameCenterWrapper::nCallbackID = 0;
  }
  void TearDown() override {
    Launch::Release();
    ShellFixture::TearDown();
  }

  // The next event of that kind from the server, running frames meanwhile.
  std::optional<json> Next(const std::string& ev) {
    std::optional<json> line;
    Pump([&] { return (line = peer.Expect(ev, std::chrono::milliseconds(0))).has_value(); });
    return line;
  }
  // The next frame that is not a ping.
  std::optional<json> NextRequest() {
    for (;;) {
      auto frame = Next("frame");
      if (!frame || (*frame)["frame"].value("event", "") != "ping") return frame;
    }
  }
  void Do(json c) { ASSERT_TRUE(peer.Do(c)); }
  std::vector<std::string> SentTo(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      if (s.rfind(method + "|", 0) == 0) out.push_back(s);
    }
    return out;
  }
  // Answers the newest "getCode" with text.
  void AnswerCode(const std::string& text) {
    auto asks = SentTo("getCode");
    ASSERT_FALSE(asks.empty());
    const std::string& last = asks.back();
    const auto a = last.find('|') + 1;
    Answer(last.substr(a, last.find('|', a) - a), text.c_str());
    RunFrames(2);
  }
  void Check() {
    LoginManager::getInstance()->checkLogin([this](std::int32_t s) { checks.push_back(s); }, nullptr, false);
  }

  trevik::test::EventPeer peer{"ludo_server.js"};
  Manager* manager = nullptr;
  std::vector<std::int32_t> checks;
};

TEST_F(LoginTest, ACachedTokenGoesStraightToTheLobbySignInWhosePayloadIsInOrder) {
  engine::SecureStore::Set("userToken_u1", kToken);
  LocalDB::setString("game_trelk_appver", "3.2.1");
  Check();
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  EXPECT_TRUE(SentTo("getCode").empty());
  const json f = (*frame)["frame"];
  EXPECT_EQ(f["event"], "lobby.signin");
  // The members in order (the peer's reading sorts them): as built.
  const JsonValue built = Account::LobbyPayload();
  EXPECT_EQ(built.keys(), (std::vector<std::string>{"gameid", "macid", "resver", "apkver", "platform", "device",
                                                    "osVersion", "token", "verinfo"}));
  EXPECT_EQ(built.get("verinfo").keys(), (std::vector<std::string>{"appv", "resv", "gameMode", "os", "plat"}));
  LocalDB::setInt("game_trelk_mode", 3);
  EXPECT_EQ(Account::LobbyPayload().get("verinfo").keys(),
            (std::vector<std::string>{"appv", "resv2", "actv", "gameMode", "os"}));
  LocalDB::setInt("game_trelk_mode", 1);
  EXPECT_EQ(f["payload"]["gameid"], 1006);
  EXPECT_EQ(f["payload"]["apkver"], "1.0.0");
  EXPECT_EQ(f["payload"]["platform"], "");
  EXPECT_EQ(f["payload"]["token"], kToken);
  EXPECT_EQ(f["payload"]["macid"], LocalDB::getString("game_local_macid"));
  EXPECT_FALSE(LocalDB::getString("game_local_macid").empty());
  EXPECT_EQ(f["payload"]["verinfo"]["appv"], "3.2.1");
  EXPECT_EQ(f["payload"]["verinfo"]["gameMode"], 1);
  EXPECT_TRUE(f["payload"]["verinfo"].contains("plat"));
  EXPECT_TRUE(f["payload"]["netstatus"].is_number()) << f.dump();  // added by the socket

  // The answer: the player's data, the shield, the stored game versions, then MainUI.
  Do({{"cmd", "push"},
      {"frame", {{"event", "lobby.signin"}, {"id", f["id"]}, {"payload", {{"user", {{"nick", "n"}}}, {"shield", 1}, {"gamevers", {{"ludo", "1"}}}}}}}});
  ASSERT_TRUE(Pump([&] { return !checks.empty(); }));
  EXPECT_EQ(checks, std::vector<std::int32_t>{1});
  EXPECT_EQ(NetModel::isUseDun(), 1);
  EXPECT_EQ(LocalDB::getInt("game_autologin_type"), 4);
  EXPECT_EQ(LocalDB::getObject("game_local_subgame_version").toJson(), R"({"ludo":"1"})");
  ExpectInOrder({"登录大厅成功", "signinResult gameMode=======1"});
  // The switch to the scene (which this content lacks) was asked for.
  ASSERT_TRUE(Pump([&] { return !Lines("切换场景:MainUI").empty(); }));
}

// An entry scene without its game configuration: the lobby sign-in goes out without versions,
// and the missing configuration is an error said once.
TEST_F(LoginTest, WithoutTheGameConfigurationTheLobbySignInSaysSoAndSendsNoVersions) {
  engine::SecureStore::Set("userToken_u1", kToken);
  engine::World::Destroy(AssetsManager::getInstance());
  RunFrames(1);
  Check();
  auto frame = NextRequest();
  ASSERT_TRUE(frame);
  const json f = (*frame)["frame"];
  EXPECT_EQ(f["event"], "lobby.signin");
  EXPECT_EQ(f["payload"]["token"], kToken);
  EXPECT_EQ(f["payload"]["resver"], "");
  EXPECT_EQ(f["payload"]["verinfo"]["resv"], "");
  LocalDB::setInt("game_trelk_mode", 3);
  const JsonValue ver = Account::LobbyPayload().get("verinfo");
  EXPECT_EQ(ver.get("resv2").toJson(), R"("")");
  EXPECT_EQ(ver.get("actv").toJson(), R"("")");
  size_t said = 0;
  for (const auto& l : log.lines) {
    if (l.text.find("AssetsManager missing: the entry scene holds no game configuration") == std::string::npos) continue;
    ++said;
    EXPECT_EQ(l.type, engine::LogType::Error);
  }
  EXPECT_EQ(said, 1u);
}

TEST_F(LoginTest, TheHostsCodeBecomesAProtectedTokenAndNoSecretReachesTheLogOrThePlainPreferences) {
  Check();
  ASSERT_EQ(SentTo("getCode"), std::vector<std::string>{"getCode|Callback_1|{}"});
  // Three answers without code, then the pop-up "30"; closing it asks again.
  UseDialogTemplate();
  AnswerCode("{}");
  AnswerCode(R"({"code":""})");
  EXPECT_EQ(SentTo("getCode").size(), 3u);
  AnswerCode("{}");
  EXPECT_EQ(SentTo("getCode").size(), 3u);
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_ONE_BTN);
  auto [tag, pop] = *Dialog::dialogs.begin();
  pop->m_result = TipPop::RESULT_OK;
  Dialog::hide(tag);
  EXPECT_EQ(SentTo("getCode").size(), 4u);

  Do({{"cmd", "http"}, {"path", "/user/sign/verifyopenid.json"}, {"body", {{"token", kToken}, {"expires_in", 7200}}}});
  AnswerCode(std::string(R"({"code":")") + kCode + "\"}");
  auto request = Next("http");
  ASSERT_TRUE(request);
  EXPECT_EQ((*request)["path"], "/user/sign/verifyopenid.json");
  EXPECT_EQ((*request)["form"], (json{{"code", kCode}, {"app", "lumo"}}));
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["frame"]["event"], "lobby.signin");
  EXPECT_EQ((*frame)["frame"]["payload"]["token"], kToken);
  EXPECT_EQ(engine::SecureStore::Get("userToken_u1"), kToken);
  EXPECT_EQ(engine::SecureStore::Get("game_trelk_urlcode"), kCode);
  EXPECT_EQ(User::getInstance()->sid().toText(), kToken);
  EXPECT_EQ(LocalDB::getInt("expires_in"), 7200);

  for (const auto& line : log.lines) {
    EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kCode), std::string::npos) << line.text;
  }
  std::ifstream in(engine::Prefs::FilePath());
  std::stringstream prefs;
  prefs << in.rdbuf();
  EXPECT_EQ(prefs.str().find(kToken), std::string::npos);
  EXPECT_EQ(prefs.str().find(kCode), std::string::npos);
}

TEST_F(LoginTest, BadTokenAnswersAreFailedRequestsAndNeverCached) {
  // Without "token", a numeric "token", a body that is no JSON: three failures, then pop-up "24".
  for (const json& body : {json{{"expires_in", 5}}, json{{"token", 42}}, json("not json at all")}) {
    Do({{"cmd", "http"}, {"path", "/user/sign/verifyopenid.json"}, {"body", body}});
  }
  UseDialogTemplate();
  Check();
  for (int i = 0; i < 3; ++i) {
    AnswerCode(std::string(R"({"code":")") + kCode + "\"}");
    ASSERT_TRUE(Next("http")) << i;
    if (i < 2) {
      ASSERT_TRUE(Pump([&] { return SentTo("getCode").size() == static_cast<size_t>(i + 2); })) << i;
    }
  }
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_ONE_BTN);
  EXPECT_EQ(SentTo("getCode").size(), 3u);
  EXPECT_EQ(LoginManager::getInstance()->retryCount(), 0);
  EXPECT_EQ(engine::SecureStore::Get("userToken_u1"), "");
  EXPECT_TRUE(User::getInstance()->sid().toText().empty());
  // Closing it forgets the token and fetches a new code.
  auto [tag, pop] = *Dialog::dialogs.begin();
  pop->m_result = TipPop::RESULT_OK;
  Dialog::hide(tag);
  EXPECT_EQ(SentTo("getCode").size(), 4u);

  // With a token cached, an answer without one gives the cached token, and succeeds.
  engine::SecureStore::Set("userToken_u1", kToken);
  Do({{"cmd", "http"}, {"path", "/user/sign/verifyopenid.json"}, {"body", {{"expires_in", 9}}}});
  std::vector<std::int32_t> outcomes;
  Account::getInstance()->login(NetModel::getUsHost() + cfg::userSeverWx, JsonValue::object(),
                                [&](std::int32_t outcome, const JsonValue&) { outcomes.push_back(outcome); });
  ASSERT_TRUE(Pump([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes, std::vector<std::int32_t>{0});
  EXPECT_EQ(User::getInstance()->sid().toText(), kToken);
  EXPECT_EQ(engine::SecureStore::Get("userToken_u1"), kToken);
  EXPECT_EQ(LocalDB::getInt("expires_in"), 9);
}

TEST_F(LoginTest, ARejectedTokenIsForgottenAndAHostCodeLoginStarts) {
  engine::SecureStore::Set("userToken_u1", kToken);
  Check();
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  Do({{"cmd", "push"}, {"frame", {{"event", "lobby.signin"}, {"id", (*frame)["frame"]["id"]}, {"error", {{"code", 11}, {"message", "bad"}}}}}});
  ASSERT_TRUE(Pump([&] { return !SentTo("getCode").empty(); }));
  EXPECT_EQ(engine::SecureStore::Get("userToken_u1"), "");
  EXPECT_TRUE(Account::getInstance()->invalid);
}

TEST_F(LoginTest, LobbyAnswersAndErrorsReachTheOutcomeAsThePartsAgree) {
  UseDialogTemplate();
  GameDef::TRELK_LOADING = false;
  engine::SecureStore::Set("userToken_u1", kToken);
  // An answer that asks for a newer app: the update pop-up, and the check never ends.
  Check();
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  Do({{"cmd", "push"},
      {"frame", {{"event", "lobby.signin"}, {"id", (*frame)["frame"]["id"]}, {"payload", {{"apkverinfo", {{"v", "2"}}}}}}}});
  ASSERT_TRUE(Pump([&] { return !Dialog::dialogs.empty(); }));
  EXPECT_EQ(Dialog::dialogs.begin()->second->m_info, "有新版本发布,请前往更新");
  RunFrames(3);
  EXPECT_TRUE(checks.empty());
  Dialog::clear(-1);

  // 666: the socket goes and the host is told to update.
  FakeHost_Reset();
  Account* account = Account::getInstance();
  std::vector<std::string> outcomes;
  auto record = [&](const JsonValue& ret, const JsonValue& message) {
    outcomes.push_back(ret.toJson() + " " + message.toJson());
    return false;
  };
  account->sigin(NetModel::getGameSvr(), 1, record);
  EXPECT_TRUE(account->signinLobbyError(666, "lobby.signin", "update"));
  EXPECT_FALSE(NetSocket::getInstance()->hasSocket());
  RunFrames(2);
  EXPECT_EQ(SentTo("onGameNeedUpdate").size(), 1u);
  // -103 is the reconnect's; -102 reaches the outcome without message; a positive code of
  // another event is not the sign-in's.
  EXPECT_FALSE(account->signinLobbyError(-103, "lobby.signin", ""));
  EXPECT_FALSE(account->signinLobbyError(5, "other", "x"));
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(account->signinLobbyError(-102, "", ""));
  EXPECT_EQ(outcomes, std::vector<std::string>{"[-102,1] null"});
  // A shield value or none.
  account->signinLobbyOk("lobby.signin", JsonValue::parse(R"({"shield":1})"), 0);
  EXPECT_EQ(NetModel::isUseDun(), 1);
  account->signinLobbyOk("lobby.signin", JsonValue::parse(R"({})"), 0);
  EXPECT_EQ(NetModel::isUseDun(), 0);
}

TEST_F(LoginTest, ASuccessfulSignInWithoutASceneOpensTheVoiceRoomLobbyInMode8) {
  LocalDB::setInt("game_trelk_mode", 8);
  Global::getInstance()->setData("login_type", 4);
  LoginManager* login = LoginManager::getInstance();
  EXPECT_TRUE(login->signinResult(JsonValue::parse(R"([{"user":{}},0])"), {}));
  EXPECT_EQ(LocalDB::getInt("game_autologin_type"), 4);
  EXPECT_EQ(Lines("signinResult gameMode=======8").size(), 1u);
  // The switch to the scene (which this content lacks) was asked for.
  ASSERT_TRUE(Pump([&] { return !Lines("切换场景:AudioMainUI").empty(); }));
  // Failures: sign in again twice, then the pop-up "24" with a message, or nothing without.
  UseDialogTemplate();
  EXPECT_FALSE(login->signinResult(JsonValue::parse(R"([5,1])"), JsonValue("m")));
  EXPECT_FALSE(login->signinResult(JsonValue::parse(R"([5,1])"), JsonValue("m")));
  EXPECT_FALSE(login->signinResult(JsonValue::parse(R"([5,1])"), {}));
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_EQ(login->retryCount(), 0);
}

TEST_F(LoginTest, IconListsAreStoredAndAnnouncedAndAnyErrorClearsThemAll) {
  std::vector<std::string> notices;
  for (const char* n : {"notify_update_gameicon", "notify_update_shopicon", "notify_update_profileicon"}) {
    cc::director::on(n, cc::director::Listener([&notices, n](const Boxed& b) { notices.push_back(std::string(n) + " " + b.toText()); }));
  }
  EventHandler::handleEvent("gameicon", JsonValue::parse(R"({"a":1})"), 0);
  EventHandler::handleEvent("shopicon", JsonValue::parse(R"({"b":2})"), 0);
  EventHandler::handleEvent("profileicon", JsonValue::parse(R"({"c":3})"), 0);
  EXPECT_EQ(notices, (std::vector<std::string>{R"(notify_update_gameicon {"a":1})", R"(notify_update_shopicon {"b":2})",
                                               R"(notify_update_profileicon {"c":3})"}));
  EXPECT_EQ(Global::getInstance()->getShopIconInfo().toJson(), R"({"b":2})");
  EventHandler::handleError(3, "signin", "");
  EXPECT_TRUE(Global::getInstance()->getGameIconInfo().isEmpty());
  EXPECT_TRUE(Global::getInstance()->getShopIconInfo().isEmpty());
  EXPECT_TRUE(Global::getInstance()->getProfileIconInfo().isEmpty());
}

TEST_F(LoginTest, TheGameSignInCarriesTheRoomOnlyInTheVoiceRoomAndMarksItsState) {
  LocalDB::setString("game_audiopk_roomid", "r7");
  User::getInstance()->sid(Boxed("t"));
  Account* account = Account::getInstance();
  account->siginEx(Hashtable{{"gamename", Boxed("audiopk")}, {"serverUrl", Boxed(NetModel::getGameSvr())}});
  EXPECT_EQ(account->getSigninState(), 0);
  EXPECT_EQ(account->GamePayload().toJson(), R"({"gamename":"audiopk","token":"t","iosflag":0})");
  LocalDB::setInt("game_trelk_mode", 8);
  EXPECT_EQ(account->GamePayload().toJson(), R"({"gamename":"audiopk","token":"t","iosflag":0,"roomid":"r7"})");
  auto frame = Next("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["frame"]["event"], "signin");
  Do({{"cmd", "push"}, {"frame", {{"event", "signin"}, {"id", (*frame)["frame"]["id"]}, {"payload", json::object()}}}});
  ASSERT_TRUE(Pump([&] { return account->getSigninState() == 1; }));
  account->signinGameError(-102, "", "");
  EXPECT_EQ(account->getSigninState(), -1);
}

TEST_F(LoginTest, ARunningVoiceRoomMatchIsResumedOrOfferedBack) {
  UseDialogTemplate();
  GameDef::TRELK_LOADING = false;
  LocalDB::setInt("game_trelk_mode", 8);
  Account* account = Account::getInstance();
  // No exit callback, a desk: straight into the match in "playing" mode, the game forgotten.
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":"r1","deskid":3})"));
  account->signinGameOk("signin", {}, 0);
  EXPECT_EQ(account->getSigninState(), 1);
  EXPECT_TRUE(NetData::getPlaying().isEmpty());
  // The switch to the scene (which this content lacks) was asked for.
  ASSERT_TRUE(Pump([&] { return !Lines("切换场景:LudoAudioGameUI").empty(); }));

  // With the login check's exit callback and no room of the lobby to compare: pop-up "117"
  // (two buttons in the voice room); CANCEL hands the game back to the caller with 1.
  std::vector<std::string> choices;
  LoginManager::getInstance()->checkLogin(
      nullptr, [&](std::int32_t choice, const JsonValue& game) { choices.push_back(std::to_string(choice) + game.toJson()); });
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":"r2"})"));
  Dialog::clear(-1);
  account->signinGameOk("signin", {}, 0);
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_VIPROOMBACK_TWOBTN);
  auto [tag, pop] = *Dialog::dialogs.begin();
  pop->m_result = TipPop::RESULT_CANCEL;
  Dialog::hide(tag);
  EXPECT_EQ(choices, std::vector<std::string>{R"(1{"gameid":"audiopk","roomid":"r2"})"});
}

// In the voice room before the user's data arrived, the network tip takes the pop-ups' place;
// stand-alone, a token failure with -100 tries the next server.
TEST_F(LoginTest, TheVoiceRoomTipStandsInForThePopUpsAndStandAloneMinus100TriesTheNextServer) {
  UseDialogTemplate();
  LocalDB::setInt("game_trelk_mode", 8);
  Check();
  for (int i = 0; i < 3; ++i) AnswerCode("{}");
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_AUDIO_NETTIP);
  EXPECT_EQ(Lines("NetData checkAudioNetError message==24").size(), 1u);

  cfg::isPlatTrelk = false;
  LoginManager* login = LoginManager::getInstance();
  const std::int32_t before = NetModel::changeCount();
  login->loginResult(1, JsonValue::parse(R"({"code":-7})"));
  EXPECT_EQ(NetModel::changeCount(), before);
  login->loginResult(1, JsonValue::parse(R"({"code":-100})"));
  EXPECT_EQ(NetModel::changeCount(), before + 1);

  // The release closes the tip with every pop-up and forgets it, so the next launch shows it.
  ASSERT_TRUE(NetData::audioNetTipShown());
  Launch::Release();
  EXPECT_FALSE(NetData::audioNetTipShown());
}

// Inside the voice-room lobby's room: the same room's match is entered or left without a
// pop-up, another room's is offered back with "117" and its answer decides; the lobby's error
// handling does the same, and goes back to the login when nothing runs.
TEST_F(LoginTest, TheRoomOfTheVoiceRoomLobbyDecidesBetweenResumingAndOfferingTheMatchBack) {
  GameDef::TRELK_LOADING = false;
  LocalDB::setInt("game_trelk_mode", 8);
  manager->changeUI("RoomUI");
  ASSERT_TRUE(Pump([&] { return manager->getSceneScript() != nullptr && !manager->getLoadingScene(); }));
  UseDialogTemplate();  // in the new scene
  std::vector<std::string> choices;
  LoginManager::getInstance()->checkLogin(
      nullptr, [&](std::int32_t choice, const JsonValue& game) { choices.push_back(std::to_string(choice) + game.toJson()); });
  Account* account = Account::getInstance();

  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":"r1"})"));
  account->signinGameOk("signin", {}, 0);
  account->checkGamePlay(JsonValue::parse(R"({"code":5})"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{R"(callExitGame 0{"gameid":"audiopk","roomid":"r1"})",
                                                R"(callExitGame 0{"gameid":"audiopk","roomid":"r1"})"}));
  EXPECT_TRUE(Dialog::dialogs.empty());
  EXPECT_EQ(Lines("checkGamePlay gameMode===8,code:5,gameplay:").size(), 1u);

  // Another room: the return pop-up "117" with two buttons; OK reports the room to the host
  // (it is elsewhere), CLOSE does nothing, CANCEL hands the game back with 1.
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":"r2","deskid":4})"));
  for (std::int32_t result : {TipPop::RESULT_OK, TipPop::RESULT_CLOSE, TipPop::RESULT_CANCEL}) {
    account->checkGamePlay(JsonValue::object());
    ASSERT_EQ(Dialog::dialogs.size(), 1u) << result;
    EXPECT_EQ(Dialog::dialogs.begin()->second->Type(), Dialog::TYPE_VIPROOMBACK_TWOBTN);
    auto [tag, pop] = *Dialog::dialogs.begin();
    pop->m_result = result;
    Dialog::hide(tag);
    EXPECT_TRUE(Dialog::dialogs.empty()) << result;
    EXPECT_EQ(SentTo("changeGameRoom").size(), 1u) << result;
  }
  EXPECT_NE(SentTo("changeGameRoom")[0].find(R"("roomId":"r2")"), std::string::npos);
  EXPECT_EQ(choices, std::vector<std::string>{R"(1{"gameid":"audiopk","roomid":"r2","deskid":4})"});
  // A desk in the same room: straight into the match.
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"audiopk","roomid":"r1","deskid":4,"states":[2]})"));
  account->checkGamePlay(JsonValue::object());
  EXPECT_TRUE(Dialog::dialogs.empty());
  // The switch to the scene (which this content lacks) was asked for.
  ASSERT_TRUE(Pump([&] { return !Lines("切换场景:LudoAudioGameUI").empty(); }));

  // Another game is left alone; nothing running with a code goes back to the login.
  NetData::setPlaying(JsonValue::parse(R"({"gameid":"events","roomid":"r2"})"));
  account->checkGamePlay(JsonValue::parse(R"({"code":5})"));
  EXPECT_TRUE(Lines("NetData backToLogin start").empty());
  NetData::setPlaying({});
  account->checkGamePlay(JsonValue::object());
  EXPECT_TRUE(Lines("NetData backToLogin start").empty());
  account->checkGamePlay(JsonValue::parse(R"({"code":5})"));
  EXPECT_EQ(Lines("NetData backToLogin start").size(), 1u);
  EXPECT_TRUE(NetData::isBackToLogin());
}

// Switching games: a sign-out, then the game sign-in of the app (the voice-room lobby signs in
// as "audiopk"), whose answer runs the callback; a key of no app only answers 0.
TEST_F(LoginTest, ChangingTheGameSignsOutAndIntoTheApp) {
  Account* account = Account::getInstance();
  std::vector<std::int32_t> answers;
  account->changeSiginEx("nothing", [&](std::int32_t r) { answers.push_back(r); });
  EXPECT_EQ(answers, std::vector<std::int32_t>{0});
  EXPECT_EQ(account->getSigninState(), -1);

  bool opened = false;
  NetSocket::getInstance()->buildConnect(NetModel::getGameSvr(), [&] { opened = true; });
  ASSERT_TRUE(Pump([&] { return opened; }));
  account->changeSiginEx("audiomain", [&](std::int32_t r) { answers.push_back(r); });
  auto signout = NextRequest();
  ASSERT_TRUE(signout);
  EXPECT_EQ((*signout)["frame"]["event"], "signout");
  auto signin = NextRequest();
  ASSERT_TRUE(signin);
  EXPECT_EQ((*signin)["frame"]["event"], "signin");
  EXPECT_EQ((*signin)["frame"]["payload"]["gamename"], "audiopk");
  const auto* app = GameDef::GNAMES::get("audiomain");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(account->getGameData()->at("entertype").toText(), app->entertype);
  Do({{"cmd", "push"}, {"frame", {{"event", "signin"}, {"id", (*signin)["frame"]["id"]}, {"payload", json::object()}}}});
  ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 1}));
  // An entertype given wins over the app's.
  account->changeSiginEx("store", nullptr, "9");
  EXPECT_EQ(account->getGameData()->at("entertype").toText(), "9");
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::test::RoomUI, "Tessaro.TrevikGame.RoomUI");
