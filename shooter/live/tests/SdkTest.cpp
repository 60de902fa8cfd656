// The host SDK layer against the stand-in host bridge library behind the real game-center
// bridge: the SDK choice, callback names and their lifetimes, the canned and proxy SDKs, the
// typed host commands and their answers, and the host's release.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/sdk/HostCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;
using json = nlohmann::json;

// Records the order of the send's callback and OnResponse.
class OrderCmd : public XSdkCmd<XServerData::Req, RespGetGameAudioRoom> {
 public:
  OrderCmd() : XSdkCmd("XGame.OrderCmd") {}
  std::string Path() const override { return "getGameAudioRoomInfo"; }
  // Points at the test's own list, so OnResponse and the send's callback write into one sequence.
  // It must be set before an answer arrives, as OnResponse uses it without a check.
  std::vector<std::string>* heard = nullptr;

 protected:
  void OnResponse(RespGetGameAudioRoom& resp) override { heard->push_back("response " + resp.roomId); }
};

// Each instance keeps its own list, so a test can tell which of two commands registered under the
// same name got a notice.
class BarrageCmd : public XSdkNotifyCmd<NotifyGameBarrage> {
 public:
  std::string Path() const override { return "onSendGameBarrageResponse"; }
  std::vector<std::string> heard;

 protected:
  // Joins text, state and type, so a member missing from the notice shows up as its default:
  // {"text":"again"} gives "again/0/0" and "{}" gives "/0/0".
  void OnNotify(NotifyGameBarrage& n) override { heard.push_back(n.text + "/" + std::to_string(n.state) + "/" + std::to_string(n.type)); }
};

// Keeps the relayed calls.
struct FakeRelay : IProxyRelay {
  void StartClient() override { ++starts; }
  // Sends nothing back by itself. The callback is parked in last, where a later Send replaces it,
  // and the test runs it when it wants the answer to arrive.
  void Send(const std::string& method, const std::string& params, SdkCallback callback) override {
    calls.push_back(method + " " + params);
    last = std::move(callback);
  }
  int starts = 0;
  std::vector<std::string> calls;
  SdkCallback last;
};

class SdkTest : public LiveSessionTest {
 protected:
  // Records "method=answer", so the list shows both the order of the answers and the request each
  // belongs to. The callback holds the raw pointer, so the list has to outlive the request.
  void Request(const std::string& method, const std::string& params, std::vector<std::string>* heard) {
    SdkManager::getInstance().request(method, params, [heard, method](const std::string& answer) {
      heard->push_back(method + "=" + answer);
    });
  }
};

TEST_F(SdkTest, TheSdkIsChosenOnceByTheApplicationIdentifier) {
  const struct {
    const char* identifier;
    bool development;
    const char* sdk;
  } cases[] = {
      {"com.korvant3dproxy.dev", true, "proxy"},
      {"com.korvant3d.dev", true, "mock"},
      {"com.tessaro.live", true, "bridge"},
      {"com.korvant3d.dev", false, "bridge"},  // a release build never answers itself
      {"com.korvant3dproxy.dev", false, "bridge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    // The choice is kept by the manager, so each case drops it first; otherwise the first row's
    // SDK would serve the rest.
    SdkManager::Reset();
    // A null choice plays the release build. The second and fourth rows share one identifier and
    // differ only here: "mock" with the choice function, "bridge" without it.
    SdkManager::SetDevelopmentChoice(c.development ? SdkManager::DevelopmentChoice(&DevelopmentSdk) : nullptr);
    engine::Settings::application().identifier = c.identifier;
    // Cleared per case, so that the counts of 1 below speak of this row alone.
    log.lines.clear();
    Sdk_Base& sdk = SdkManager::getInstance().getSdkInstance();
    // The bridge SDK is recognised by exclusion: whatever is neither the proxy nor the canned type
    // counts as "bridge".
    const char* kind = dynamic_cast<Sdk_Proxy*>(&sdk) ? "proxy" : dynamic_cast<Sdk_Mock*>(&sdk) ? "mock" : "bridge";
    EXPECT_STREQ(kind, c.sdk);
    EXPECT_EQ(log.CountContaining("bundleId " + std::string(c.identifier)), 1u);
    // Changing the identifier after the choice shows it is not read again: the next call returns
    // the same object and logs no second bundleId line.
    engine::Settings::application().identifier = "com.korvant3d.other";
    EXPECT_EQ(&SdkManager::getInstance().getSdkInstance(), &sdk);  // once per process
    EXPECT_EQ(log.CountContaining("bundleId"), 1u);
  }
}

TEST_F(SdkTest, AnswersRunOnceUnderTheirCallbackNamesAndNoticesStay) {
  std::vector<std::string> heard;
  // The names are predicted before the requests go out: NextCallback(1) is the name the next
  // request will get, NextCallback(2) the one after it.
  const std::string first = NextCallback(1), second = NextCallback(2);
  EXPECT_GE(GameCenterWrapper::m_callbackID(), 50188);
  // The counter belongs to the process, not to a test, so the exact names can be checked only
  // while no earlier host call has moved it. From 50188 the two requests get 50189 and 50190.
  if (GameCenterWrapper::m_callbackID() == 50188) {  // the first host call of this process
    EXPECT_EQ(first, "Callback_50189");
    EXPECT_EQ(second, "Callback_50190");
  }
  Request("getCode", "", &heard);
  Request("getGameConfigs", R"({"a":1})", &heard);
  EXPECT_TRUE(GameCenterWrapper::init());
  // A sent call reads "method|callback name|params", and empty params travel as "{}". Reading Sent
  // also empties it, which later tests rely on when they compare it with just the newest call.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"getCode|" + first + "|{}", "getGameConfigs|" + second + R"(|{"a":1})"}));
  EXPECT_TRUE(log.Contains("Sdk_Korvant getCode args:{}"));

  Answer(second, R"({"env":1})");  // out of order
  Answer(first, "{}");
  Answer(first, R"({"late":1})");  // twice
  // Two entries for three answers: each answer finds its request by name, whatever the order, and
  // the first hit removes the entry, so the repeated one has nothing to run.
  EXPECT_EQ(heard, (std::vector<std::string>{R"(getGameConfigs={"env":1})", "getCode={}"}));
  EXPECT_TRUE(log.Contains("<sdk> Native Protocol callback don't find " + first));
  EXPECT_TRUE(log.Contains("<sdk> GameCenterBridge_NativeProtocolCallbackEvent call " + second));

  // A notice stays registered; registering its name again replaces it.
  auto barrage = std::make_shared<BarrageCmd>();
  // Registration goes by the command's Path, which is why the answers below use that string where
  // a request would use its numbered name.
  SdkManager::getInstance().Register(barrage);
  Answer("onSendGameBarrageResponse", R"({"text":"hi","state":0,"type":1})");
  Answer("onSendGameBarrageResponse", R"({"text":"again"})");
  EXPECT_EQ(barrage->heard, (std::vector<std::string>{"hi/0/1", "again/0/0"}));
  auto other = std::make_shared<BarrageCmd>();
  SdkManager::getInstance().Register(other);
  Answer("onSendGameBarrageResponse", "{}");
  // Still the two notices from before: the replaced command hears nothing of the third one, which
  // goes to the new command alone.
  EXPECT_EQ(barrage->heard.size(), 2u);
  EXPECT_EQ(other->heard, std::vector<std::string>{"/0/0"});
}

TEST_F(SdkTest, ThrowingCallbacksAreLoggedAtBothLevels) {
  // A request's callback: the manager catches it and the answer is delivered (and removed).
  const std::string name = NextCallback();
  // The manager wraps the callback and catches the exception itself, so its log line can name the
  // method. The dispatcher then sees a normal return and removes the entry as for any answered
  // request.
  SdkManager::getInstance().request("getCode", "{}", [](const std::string&) { throw std::runtime_error("boom"); });
  Answer(name, "{}");
  EXPECT_TRUE(log.Contains("<sdk> call getCode has exception boom"));
  EXPECT_FALSE(GameCenterWrapper::m_callbackMap().contains(name));
  // A notice's callback: the dispatcher catches it and the entry stays.
  int calls = 0;
  // Registered on the wrapper directly, with no manager in between, so the exception travels up to
  // the dispatcher. The second answer still reaching the callback is the proof that the entry
  // survived the first throw.
  GameCenterWrapper::Register("onThrow", [&](const std::string&) {
    ++calls;
    throw std::runtime_error("notice boom");
  });
  Answer("onThrow", "{}");
  Answer("onThrow", "{}");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log.CountContaining("<sdk>Native Protocol callback error : notice boom"), 2u);
}

TEST_F(SdkTest, TheCannedSdkAnswersInsideTheCallAndNeverHooksTheBridge) {
  engine::Settings::application().identifier = "com.korvant3d.dev";
  SdkManager::getInstance().init();
  // A second init has no effect, as the single log line below shows.
  SdkManager::getInstance().init();
  EXPECT_EQ(log.CountContaining("SDK  mock init "), 1u);
  std::vector<std::string> heard;
  Request("getGameAudioRoomInfo", "", &heard);
  Request("getCode", "", &heard);
  Request("getGameConfigs", "", &heard);
  Request("openWallet", R"({"type":1})", &heard);
  // Stops the test here on a wrong count, because the checks below index the list up to heard[3].
  ASSERT_EQ(heard.size(), 4u);  // before any frame
  // Cuts off the "method=" prefix to leave the JSON. The defaults given to value() in these checks
  // differ from what is expected, so a missing member fails instead of passing by accident.
  EXPECT_EQ(json::parse(heard[0].substr(heard[0].find('=') + 1)).value("roomId", ""), "1253");
  EXPECT_EQ(json::parse(heard[1].substr(heard[1].find('=') + 1)).value("result", true), false);
  const json configs = json::parse(heard[2].substr(heard[2].find('=') + 1));
  EXPECT_EQ(configs.value("appName", ""), "lumo");
  EXPECT_EQ(configs.value("env", -1), 0);
  EXPECT_EQ(configs.value("language", ""), "zh-CN");
  EXPECT_FALSE(configs.value("bgMusicSwitch", true));
  EXPECT_FALSE(configs.value("dynamicMusicSwitch", true));
  EXPECT_TRUE(json::parse(heard[3].substr(heard[3].find('=') + 1)).value("result", false));
  EXPECT_TRUE(log.Contains("<mock> openWallet"));
  // init tells whether the wrapper is hooked to the bridge. Requests through the bridge SDK turn
  // it true; here four requests were answered and it is still false.
  EXPECT_FALSE(GameCenterWrapper::init());
  EXPECT_TRUE(Sent().empty());

  // Injected notices reach what is registered under their name.
  SdkManager::getInstance().Mock("onSendGameBarrageResponse", R"({"text":"mock barrage","state":0,"type":1})");
  EXPECT_TRUE(log.Contains("<mock> err %v don't impl"));
  auto barrage = std::make_shared<BarrageCmd>();
  SdkManager::getInstance().Register(barrage);
  SdkManager::getInstance().Mock("onSendGameBarrageResponse", R"({"text":"mock barrage","state":0,"type":1})");
  EXPECT_EQ(barrage->heard, std::vector<std::string>{"mock barrage/0/1"});
  EXPECT_TRUE(log.Contains(R"(mock json {"text":"mock barrage","state":0,"type":1})"));
}

TEST_F(SdkTest, TheCoresDeveloperOperationsReachTheHostLayer) {
  // Both hooks are emptied first, so finding them set further down proves that using the SDK
  // manager installed them.
  CoreHooks::sdkMock = nullptr;
  CoreHooks::releaseLiveRoom = nullptr;
  engine::Settings::application().identifier = "com.korvant3d.dev";
  auto barrage = std::make_shared<BarrageCmd>();
  SdkManager::getInstance().Register(barrage);
  // An assertion and not an expectation, since the lines after it call both hooks.
  ASSERT_TRUE(CoreHooks::sdkMock && CoreHooks::releaseLiveRoom);
  CoreHooks::sdkMock("onSendGameBarrageResponse", R"({"text":"mock barrage","state":0,"type":1})");
  EXPECT_EQ(barrage->heard, std::vector<std::string>{"mock barrage/0/1"});
  CoreHooks::releaseLiveRoom();
  EXPECT_EQ(hooks.world.releases, 1);
}

TEST_F(SdkTest, TheProxySdkRelaysEveryCallAndTakesNoNotices) {
  FakeRelay relay;
  // The relay has to be in place before init, which starts the client through it. It is a local of
  // this test, hence the reset to null at the end.
  Sdk_Proxy::SetRelay(&relay);
  engine::Settings::application().identifier = "com.korvant3dproxy.dev";
  SdkManager::getInstance().init();
  EXPECT_EQ(relay.starts, 1);
  EXPECT_TRUE(log.Contains("SDK proxy init"));
  std::vector<std::string> heard;
  Request("anyMethod", R"({"x":1})", &heard);
  EXPECT_EQ(relay.calls, std::vector<std::string>{R"(anyMethod {"x":1})"});
  EXPECT_TRUE(log.Contains("<proxy> anyMethod"));
  // Plays the remote side's answer: the parked callback leads back through the manager to the one
  // given to Request.
  relay.last(R"({"result":true})");
  EXPECT_EQ(heard, std::vector<std::string>{R"(anyMethod={"result":true})"});
  auto barrage = std::make_shared<BarrageCmd>();
  SdkManager::getInstance().Register(barrage);
  // With this SDK an injected notice is not delivered even though a command is registered for that
  // name; compare the canned SDK, where it is.
  SdkManager::getInstance().Mock("onSendGameBarrageResponse", "{}");
  EXPECT_TRUE(barrage->heard.empty());
  EXPECT_TRUE(Sent().empty());
  Sdk_Proxy::SetRelay(nullptr);
}

TEST_F(SdkTest, HostCommandsSendTheirRequestAndReadEveryAnswerWithDefaults) {
  std::vector<std::string> heard;
  const struct {
    // Apart from the first row the answers are unusable, and each must read as a default response.
    // A number is not turned into text: {"roomId":5} gives "" and not "5".
    const char* name;
    const char* answer;
    const char* roomId;
  } cases[] = {
      {"a room", R"({"roomId":"77","result":true})", "77"},
      {"empty", "", ""},
      {"null", "null", ""},
      {"not JSON", "<html>", ""},
      {"a member of the wrong type", R"({"roomId":5})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    log.lines.clear();
    auto cmd = std::make_shared<OrderCmd>();
    cmd->heard = &heard;
    const std::string name = NextCallback();
    // A null request is allowed: it is logged as "null" but goes out as "{}".
    cmd->Send(nullptr, [&](RespGetGameAudioRoom& resp) { heard.push_back("callback " + resp.roomId); });
    EXPECT_EQ(Sent(), std::vector<std::string>{"getGameAudioRoomInfo|" + name + "|{}"});
    EXPECT_TRUE(log.Contains("<sdk> getGameAudioRoomInfo call null"));
    EXPECT_FALSE(cmd->HasResp());
    // Taken while the answer is still outstanding, so the check after Answer shows that a wait
    // already begun comes to its end.
    auto wait = cmd->WaitForCompletion();
    ASSERT_TRUE(wait);
    Answer(name, c.answer);
    EXPECT_TRUE(cmd->HasResp());
    EXPECT_FALSE(wait->keepWaiting());
    // The send's callback runs before OnResponse, and both run for a bad answer too. The first row
    // gives "callback 77" then "response 77", the "empty" row the same two entries without an id.
    EXPECT_EQ(heard, (std::vector<std::string>{std::string("callback ") + c.roomId, std::string("response ") + c.roomId}));
    EXPECT_TRUE(log.Contains("<sdk> getGameAudioRoomInfo json " + std::string(c.answer)));
    EXPECT_TRUE(log.Contains("<sdk> getGameAudioRoomInfo response "));
    EXPECT_LE(log.Count(engine::LogType::Error), 1u);
  }
}

TEST_F(SdkTest, TheLoginCodeNeverReachesTheLog) {
  XUserModel model;
  model.Init();
  hooks.room.app = "live";
  const std::string name = NextCallback();
  // The test keeps no reference to the command after Send, and the answer is handled all the same,
  // so callers need not hold on to it.
  std::make_shared<XGetCodeCmd>()->Send();
  ASSERT_EQ(Sent().size(), 1u);
  Answer(name, R"({"code":"S3CRET-C0DE","result":true})");
  // The code leaves for the sign-in over HTTP as soon as the host answers. The posted form must
  // carry it in full, together with the app name from the room, while the log shows only the mask.
  const auto posted = peer.Expect("http");
  ASSERT_TRUE(posted);
  EXPECT_EQ((*posted)["path"], XConfig::Http::SignVerifyOpenId);
  EXPECT_EQ((*posted)["form"], (json{{"code", "S3CRET-C0DE"}, {"app", "live"}}));
  EXPECT_TRUE(log.Contains("getcode :***"));
  EXPECT_TRUE(log.Contains("<sdk> getCode json "));
  EXPECT_TRUE(Hidden("S3CRET"));
}

TEST_F(SdkTest, HostLanguagesMapToTheTextsLanguages) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-CN", "ChineseSimplified"}, {"zh-TW", "ChineseTraditional"}, {"zh-HK", "ChineseTraditional"},
      {"id-ID", "Indonesian"},        {"en-US", "English"},            {"pt_PT", "English"},
      {"ar_EG", "English"},           {"", "English"},                 {"zh-cn", "English"},
  };
  // Codes are matched exactly, including case and separator: "zh-CN" is known, "zh-cn" is not.
  // Whatever is not matched, the empty code included, falls back to English.
  for (const auto& [code, language] : cases) EXPECT_EQ(XGetGameConfigsSdkCmd::LanguageOf(code), language) << code;
}

// The start chain: configuration, room, then the token step (here: a host code, then the
// open-id sign-in over HTTP).
TEST_F(SdkTest, TheConfigurationAnswerAppliesTheHostValuesThenAsksForTheRoom) {
  // The model has to exist before the answer comes, as the open id is stored in it; without one
  // the id is only logged as having no user model.
  XUserModel model;
  model.Init();
  Route(XConfig::Http::SignVerifyOpenId, {{"status", 200}, {"body", R"({"token":"tok-9"})"}});
  // Both volumes start opposite to what the answer asks for, so each has to change: bgMusicSwitch
  // true takes music from 0 to 1, dynamicMusicSwitch false takes the UI volume from 1 to 0.
  GameData::MusicVolume(0);
  GameData::UIVolume(1);
  std::string name = NextCallback();
  std::make_shared<XGetGameConfigsSdkCmd>()->Send();
  EXPECT_EQ(Sent(), std::vector<std::string>{"getGameConfigs|" + name + "|{}"});
  Answer(name, R"({"appName":"live","bgMusicSwitch":true,"dynamicMusicSwitch":false,"env":2,"os":"android",
                   "language":"zh-HK","countryCode":"CN","openId":"open-1","result":true})");
  EXPECT_EQ(GameData::MusicVolume(), 1.0f);
  EXPECT_EQ(GameData::UIVolume(), 0.0f);
  EXPECT_EQ(hooks.room.env, 2);
  EXPECT_EQ(hooks.room.app, "live");
  EXPECT_EQ(hooks.room.osName, "android");
  EXPECT_EQ(hooks.room.country, "CN");
  EXPECT_EQ(model.OpenID, "open-1");
  EXPECT_EQ(hooks.ui.languages, std::vector<std::string>{"ChineseTraditional"});
  EXPECT_TRUE(log.Contains("<sdk> set language:ChineseTraditional"));
  // The room request was already sent while the configuration answer was being handled, so its
  // name is the latest one given out, hence 0 and not the default.
  name = NextCallback(0);
  EXPECT_EQ(Sent(), std::vector<std::string>{"getGameAudioRoomInfo|" + name + "|{}"});  // nothing else

  Answer(name, R"({"roomId":"room-5"})");
  EXPECT_EQ(hooks.room.roomId, "room-5");
  name = NextCallback(0);
  EXPECT_EQ(Sent(), std::vector<std::string>{"getCode|" + name + "|{}"});  // not signed in, Env 2
  Answer(name, R"({"code":"c-1"})");
  // The sign-in is a real round trip to the peer, so frames have to run until the token is in and
  // the room is marked ready.
  ASSERT_TRUE(FramesUntil([&] { return hooks.room.ready; }));
  EXPECT_EQ(model.Token, "tok-9");
  // Kept as one of the shooter's secrets: an account switch removes it from the secure store.
  const auto secrets = nlohmann::json::parse(engine::Prefs::GetString(ShooterPrefs::kSecretRegisterKey, "[]"));
  EXPECT_TRUE(std::find(secrets.begin(), secrets.end(), XConfig::Prefs::Token) != secrets.end());
}

TEST_F(SdkTest, AConfigurationWithoutEnvIsTheDevelopmentEnvironment) {
  // Starts away from 0, so the 0 expected below can only come from handling the answer.
  hooks.room.env = 1;
  const std::string name = NextCallback();
  std::make_shared<XGetGameConfigsSdkCmd>()->Send();
  Answer(name, R"({"result":true})");
  EXPECT_EQ(hooks.room.env, 0);
  EXPECT_EQ(hooks.ui.languages, std::vector<std::string>{"English"});
  EXPECT_TRUE(log.Contains("<sdk> no user model for the open id"));
}

TEST_F(SdkTest, TheWalletAnswerRefreshesBothBalancesThenShowsTheOutcome) {
  // Both outcomes must send the new balances; the result decides only which tip is shown.
  for (const bool result : {true, false}) {
    SCOPED_TRACE(result);
    hooks.ui.tips.clear();
    auto req = std::make_shared<ReqOpenWallet>();
    req->type = 1;
    std::string name = NextCallback();
    std::make_shared<XOpenWalletCmd>()->Send(req);
    EXPECT_EQ(Sent(), std::vector<std::string>{"openWallet|" + name + R"(|{"type":1})"});
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so a balance narrowed to
    // that type on its way to refreshWallet would show.
    Answer(name, json{{"result", result}, {"type", 1}, {"coin", 12}, {"diamond", 3000000000LL}}.dump());
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(0, sent[0].find('|')), "refreshWallet");
    // The params follow the last '|'. Both sides are parsed before comparing, so the order of
    // members does not matter, but the order of the two balances does.
    EXPECT_EQ(json::parse(sent[0].substr(sent[0].rfind('|') + 1)),
              json::parse(R"({"balance":[{"type":0,"value":12},{"type":1,"value":3000000000}]})"));
    ASSERT_EQ(hooks.ui.tips.size(), 1u);
    EXPECT_EQ(hooks.ui.tips[0].text, result ? "<dating_pub_tip_55>" : "<dating_pub_tip_56>");
    EXPECT_EQ(hooks.ui.tips[0].type, TipsType::OneBtn);
  }
}

TEST_F(SdkTest, EachSoundButtonSendsBothSwitchesAndTheVolumeFollowsTheAnswer) {
  const struct {
    const char* name;
    bool music;  // the music button, else the effects button
    bool on;
    float musicBefore, uiBefore;
    // The pressed button's switch carries the new state and the other one is derived from its
    // current volume, where 1 goes out as true and 0.5 as false. In "music off" with a UI volume
    // of 0.5 both are sent as false, yet that volume stays 0.5.
    bool sentMusic, sentEffects;
    float musicAfter, uiAfter;
  } cases[] = {
      {"music on", true, true, 0, 1, true, true, 1, 1},
      {"music off", true, false, 1, 0.5f, false, false, 0, 0.5f},
      {"effects on", false, true, 1, 0, true, true, 1, 1},
      {"effects off", false, false, 0.5f, 1, false, false, 0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::MusicVolume(c.musicBefore);
    GameData::UIVolume(c.uiBefore);
    const std::string name = NextCallback();
    c.music ? XSwitchSoundCmd::SendMusic(c.on) : XSwitchSoundCmd::SendEffects(c.on);
    const json sent = {{"bgMusicSwitch", c.sentMusic}, {"dynamicMusicSwitch", c.sentEffects}};
    // The text can be compared directly because nlohmann::json keeps members sorted by key, so
    // bgMusicSwitch always comes first.
    EXPECT_EQ(Sent(), std::vector<std::string>{"switchSound|" + name + "|" + sent.dump()});
    EXPECT_EQ(GameData::MusicVolume(), c.musicBefore);  // not before the answer
    EXPECT_EQ(GameData::UIVolume(), c.uiBefore);
    log.lines.clear();
    // The volume change waits for the answer to arrive but does not depend on its result: false
    // still applies the new volume.
    Answer(name, R"({"result":false})");
    EXPECT_EQ(GameData::MusicVolume(), c.musicAfter);
    EXPECT_EQ(GameData::UIVolume(), c.uiAfter);
    EXPECT_TRUE(log.Contains("关闭声音回调"));
  }
}

TEST_F(SdkTest, TheReleaseUnhooksDropsTheCallbacksAndReleasesTheWorld) {
  std::vector<std::string> heard;
  const std::string pending = NextCallback();
  Request("getCode", "{}", &heard);
  GameCenterWrapper::Register("onSendGameBarrageResponse", [&](const std::string& j) { heard.push_back(j); });
  // One waiting request and one notice, so the release is seen to drop both kinds of entry.
  ASSERT_EQ(GameCenterWrapper::m_callbackMap().size(), 2u);
  const int id = GameCenterWrapper::m_callbackID();
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_TRUE(log.Contains("[Korvant] GameCenterWrapper OnGameReleaseEvent"));
  EXPECT_FALSE(GameCenterWrapper::init());
  EXPECT_TRUE(GameCenterWrapper::m_callbackMap().empty());
  EXPECT_EQ(hooks.world.releases, 1);
  // If the numbers started over, a late answer meant for the released run could carry the name of
  // a new request and be taken for its answer.
  EXPECT_EQ(GameCenterWrapper::m_callbackID(), id);  // numbers go on
  Answer(pending, "{}");  // unhooked: the wrapper hears nothing
  EXPECT_FALSE(log.Contains("GameCenterBridge_NativeProtocolCallbackEvent call " + pending));

  // The next call hooks the bridge again; a late answer of the released run is not found.
  const std::string next = NextCallback();
  Request("getCode", "{}", &heard);
  EXPECT_EQ(next, "Callback_" + std::to_string(id + 1));
  // Now the bridge is hooked again, so the wrapper does hear this answer, but its entry went with
  // the release. The new request is left waiting and the list stays empty.
  Answer(pending, "{}");
  EXPECT_TRUE(log.Contains("<sdk> Native Protocol callback don't find " + pending));
  EXPECT_TRUE(heard.empty());

  // A release that throws is logged; the bridge is unhooked before it runs.
  hooks.world.onRelease = [] { throw std::runtime_error("no world"); };
  Norbrix::GameCenterBridge::OnGameRelease();
  EXPECT_TRUE(log.Contains("release world err no world [stack] "));
  // The exception from the world's release undoes nothing: the wrapper is unhooked and its
  // callbacks are gone, just as after a release that succeeds.
  EXPECT_FALSE(GameCenterWrapper::init());
  EXPECT_TRUE(GameCenterWrapper::m_callbackMap().empty());
}

}  // namespace
}  // namespace XGame
