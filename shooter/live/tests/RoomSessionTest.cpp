// Entering a room, following it and its notices against the live-room peer over a real
// socket, with host calls through the stand-in host bridge library and the game model,
// world and screens as recording stand-ins.

#include "shooter/live/room/XRoomCmds.h"

#include <nlohmann/json.hpp>

#include "engine/canvas/CanvasRoot.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/Events.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/XVersion.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/room/XRoomNotifyCmds.h"
#include "shooter/live/tests/LiveSessionFixture.h"

namespace XGame {
namespace {

using namespace testing;
using json = nlohmann::json;

// Connects a client to the peer and gives the tests a small vocabulary: Script prepares answers,
// Frame takes the next request the peer read, Notice pushes a message, and SessionGot and
// HostCalls wait for effects. Client work happens only while frames run, so a test has to wait
// through these helpers before it looks at a result.
class RoomSessionTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    // This and the start lock are static and outlive a test. A successful start leaves the lock
    // set, so without the reset a later test could not press start.
    XConfig::SocketID = 0;
    XGameStartCmd::isLock = false;
    hooks.session.room = &hooks.room;
    hooks.random.rangeValues = {50100};
    mgr = ConnectToRoomSocket();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use mgr
    // without checking it.
    ASSERT_NE(mgr, nullptr);
    ASSERT_TRUE(mgr->Register(RoomNotifyCmds()));
    user.Init();
    hooks.room.roomId = "r-7";
    hooks.room.osName = "android";
    // Throws away the host calls made while connecting, so each test counts only its own.
    Sent();
  }
  void Script(const json& answers) {
    // The clear flag asks the peer to drop the previous answers, so every call has to list each
    // answer its test still needs. A failed assertion here returns only from this helper; the test
    // is marked as failed but goes on.
    ASSERT_TRUE(peer.Do({{"cmd", "script"}, {"clear", true}, {"answers", answers}}));
  }
  // The next request the peer read: its event and payload.
  // Frames run while the peer waits for it.
  std::pair<std::string, json> Frame() {
    // Polls without waiting and runs frames between the polls, because a blocking wait would stop
    // the client from sending the very request it waits for. On a timeout the pair is empty, so
    // the caller's comparison fails instead of reading a missing frame.
    std::optional<json> frame;
    if (!FramesUntil([&] { return (frame = peer.Expect("frame", std::chrono::milliseconds(0))).has_value(); })) return {};
    // The frame carries its payload as a text, which needs a parse of its own.
    return {(*frame)["event"], json::parse((*frame)["payload"].get<std::string>())};
  }
  // A notice from the server, handled by the next frames.
  void Notice(const std::string& event, const json& payload) {
    // The id is 0 and not that of a request, so the message stands for news from the server and
    // answers nothing.
    ASSERT_TRUE(peer.Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", event}, {"payload", payload}}}}}}}));
  }
  // Searches the whole record of calls, so one made earlier in the test satisfies it at once. A
  // test that expects the same call again must clear the list first.
  bool SessionGot(const std::string& call) {
    return FramesUntil([&] {
      return std::find(hooks.session.calls.begin(), hooks.session.calls.end(), call) != hooks.session.calls.end();
    });
  }
  // Runs frames until the host has been called `n` times since the last look.
  std::vector<std::string> HostCalls(std::size_t n) {
    std::vector<std::string> calls;
    FramesUntil([&] {
      // Keeps the name before the first bar and the text from the last bar on, dropping what lies
      // between: name|x|{} becomes name|{}. This holds as long as the JSON itself contains no bar.
      for (auto& c : Sent()) calls.push_back(c.substr(0, c.find('|')) + c.substr(c.rfind('|')));
      // One look can bring more than n calls, and on a timeout fewer come back. Callers compare
      // the whole list, so both cases fail there.
      return calls.size() >= n;
    });
    return calls;
  }
  // The client counts as the streamer when its user id equals the room's creator, so both are set
  // to the same number.
  void BecomeStreamer() {
    user.UserId = 42;
    hooks.room.creator = 42;
  }

  XNetSocketMgr* mgr = nullptr;
  XUserModel user;
};

// Follows the whole entry into a room. Only the first command is sent by hand; each answer sets
// off the next request, from lobby sign-in through game sign-in to watch-join. The peer needs all
// three answers before the first send, as the chain then runs by itself while frames pass.
TEST_F(RoomSessionTest, LobbySignInCarriesTheVersionsAndLeadsToTheGameSignIn) {
  XVersion::resVersion = "res-3";
  user.Token = "tok-secret";
  Script({{"lobby.signin", {{"payload", {{"user", {{"id", 42}, {"nick", "me"}}}}}}},
          {"signin", {{"payload", json::object()}}},
          {"pkgame.watchjoin",
           {{"payload", {{"state", 0}, {"players", {{{"id", 9}, {"nick", "host"}}}}, {"states", {{"creator", 9}}}}}}}});
  XLobbySigninCmd::New()->Send();
  auto [event, payload] = Frame();
  EXPECT_EQ(event, "lobby.signin");
  EXPECT_EQ(payload, (json{{"token", "tok-secret"},
                           {"verinfo", {{"gameMode", 1}, {"os", "android"}, {"resv", "20220802221155:res-3"}}}}));
  std::tie(event, payload) = Frame();
  EXPECT_EQ(event, "signin");
  EXPECT_EQ(payload, (json{{"roomid", "r-7"}, {"gamename", "pkgame"}}));
  EXPECT_EQ(user.UserId, 42);  // the answer reached the user model first
  // No room state in the lobby answer: watch-join, and its answer joins the room.
  std::tie(event, payload) = Frame();
  EXPECT_EQ(event, "pkgame.watchjoin");
  EXPECT_EQ(payload, (json{{"roomid", "r-7"}, {"gamename", "pkgame"}}));
  EXPECT_TRUE(SessionGot("join 9"));
  ASSERT_NE(user.GetPlayerInfo(9), nullptr);
  EXPECT_EQ(user.GetPlayerInfo(9)->nick, "host");
  EXPECT_TRUE(Hidden("tok-secret"));
}

// Both halves begin with a lobby answer that says the user is already in a game. What decides is
// the room in its states: r-7 equals the host's room and leads straight back, r-9 differs and has
// to be settled by the user first.
TEST_F(RoomSessionTest, TheGameSignInAnswerGoesBackOrAsksBeforeChangingRooms) {
  // This user plays in the host's room: back, then the running game's scene.
  Script({{"lobby.signin", {{"payload", {{"infos", {{"gameid", "g-1"}, {"states", {{"roomid", "r-7"}}}}}}}}},
          {"signin", {{"payload", json::object()}}},
          {"pkgame.back", {{"payload", {{"deskinfo", {{"states", {{"roomid", "r-7"}, {"creator", 9}}}}}}}}}});
  XLobbySigninCmd::New()->Send();
  // This and the next line take the lobby.signin and signin requests off the queue, so the check
  // below sees the third one.
  Frame();
  Frame();
  EXPECT_EQ(Frame().first, "pkgame.back");
  EXPECT_TRUE(SessionGot("state r-7"));
  EXPECT_TRUE(FramesUntil([&] { return log.Contains("Scenes/boot_up"); }));

  // Another room: a warning and a prompt without a close button.
  log.lines.clear();
  Script({{"lobby.signin", {{"payload", {{"infos", {{"gameid", "g-1"}, {"states", {{"roomid", "r-9"}, {"openid", "o-9"}}}}}}}}},
          {"signin", {{"payload", json::object()}}},
          {"quit", {{"payload", json::object()}}},
          {"pkgame.watchjoin", {{"payload", {{"state", 0}}}}}});
  XLobbySigninCmd::New()->Send();
  Frame();
  Frame();
  ASSERT_TRUE(FramesUntil([&] { return !hooks.ui.tips.empty(); }));
  EXPECT_TRUE(log.Contains("info.stats.roomId r-9, user.roomId r-7"));
  // A copy, so both callbacks can still be called if the list of tips changes meanwhile.
  const auto tip = hooks.ui.tips.back();
  EXPECT_EQ(tip.text, "<dating_pub_tip_61>");
  EXPECT_EQ(tip.type, TipsType::TwoBtn);
  EXPECT_TRUE(tip.hideCloseBtn);
  // Empties the host calls so far, so the single call counted below comes from the button.
  Sent();
  tip.first();  // confirm: the host changes the room
  const auto calls = Sent();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].starts_with("changeGameRoom|"));
  // The arguments are the JSON after the last bar. The room and openId come from the lobby answer
  // and not from the host's own room.
  EXPECT_EQ(json::parse(calls[0].substr(calls[0].rfind('|') + 1)),
            (json{{"gameType", 4}, {"type", 3}, {"roomId", "r-9"}, {"openId", "o-9"}}));
  tip.second();  // cancel: quit that game, then watch-join here
  auto [event, payload] = Frame();
  EXPECT_EQ(event, "quit");
  // The quit names the game reported by the lobby answer, g-1, and not pkgame, since that is the
  // game the user is still in.
  EXPECT_EQ(payload, (json{{"gamename", "g-1"}}));
  EXPECT_EQ(Frame().first, "pkgame.watchjoin");
}

// Once the prompt is up, the canvas must already be inactive and the camera moved, so both are
// checked right after the tip appears without running more frames.
TEST_F(RoomSessionTest, TheTestEnvironmentHidesTheSceneCanvasBeforeThePrompt) {
  hooks.room.env = 0;
  auto* canvasObject = engine::GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::CanvasRoot>();
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->AddComponent<engine::Camera>();
  Script({{"lobby.signin", {{"payload", {{"infos", {{"states", {{"roomid", "r-9"}}}}}}}}},
          {"signin", {{"payload", json::object()}}}});
  XLobbySigninCmd::New()->Send();
  ASSERT_TRUE(FramesUntil([&] { return !hooks.ui.tips.empty(); }));
  EXPECT_FALSE(canvasObject->activeSelf());
  EXPECT_EQ(cameraObject->transform().localPosition(), glm::vec3(0, 0, 20));
}

// Runs five answers through the same command and compares the session calls and the scene change.
// The cases share one fixture, so the session calls and the log are cleared for each, while the
// host calls pile up until the end.
TEST_F(RoomSessionTest, WatchJoinFollowsTheRoomState) {
  BecomeStreamer();
  hooks.session.leader = 3;
  struct Case {
    json answer;
    std::vector<std::string> calls;
    const char* scene;  // nullptr: no scene change
  };
  // State 2 opens the room scene, and a leader is passed on only when it is not 0. State 1 hands
  // over the room state and loads the boot scene. State 7 loads nothing, but a result in the
  // answer is shown and followed by the wait.
  const Case cases[] = {
      {{{"state", 2}, {"states", {{"creator", 42}, {"leader", 0}}}}, {"join 42"}, "Scenes/room"},
      {{{"state", 2}, {"states", {{"creator", 42}, {"leader", 5}}}}, {"join 42", "leader 5"}, "Scenes/room"},
      {{{"state", 1}, {"states", {{"creator", 42}, {"roomid", "r-7"}}}}, {"join 42", "state r-7"}, "Scenes/boot_up"},
      {{{"state", 7}, {"states", {{"creator", 42}}}}, {"join 42"}, nullptr},
      {{{"state", 7}, {"states", {{"creator", 42}}}, {"result", {{"wave", 6}}}},
       {"join 42", "result 6", "wait pvp"},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    hooks.session.calls.clear();
    log.lines.clear();
    Script({{"pkgame.watchjoin", {{"payload", c.answer}}}});
    auto cmd = XGameWatchJoinCmd::New();
    cmd->Send();
    // The session calls are compared right after this, so the command has to make them by the time
    // it reports its answer.
    ASSERT_TRUE(FramesUntil([&] { return cmd->HasResp(); }));
    EXPECT_EQ(hooks.session.calls, c.calls);
    if (c.scene) {
      EXPECT_TRUE(FramesUntil([&] { return log.Contains(c.scene); }));
    } else {
      EXPECT_FALSE(log.Contains("Scenes/"));
    }
    // Takes this case's request off the peer's queue, since nothing above has read it.
    Frame();
  }
  // The host heard once that the room's type may change, then the result's room states.
  const auto calls = HostCalls(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"couldChangeRoomType|{\"cloud\":true}", "gameRoomState|{\"state\":4}",
                                             "myGameRoomState|{\"state\":4}"}));
}

// The lock is taken by the first press and given back only by an error answer. The test goes
// through both outcomes, first with a refusal and then with a success.
TEST_F(RoomSessionTest, AStartPressedTwiceSendsOnceAndAnErrorUnlocksIt) {
  BecomeStreamer();
  hooks.session.leader = 4;
  hooks.session.paths = {"Scenes/1_1", "Scenes/1_2"};
  Script({{"pkgame.start", {{"error", {{"code", 2}, {"msg", "busy"}}}}}});
  XGameStartCmd::SendFromMenu();
  // No frame has run since the first press, so no answer can have released the lock and this press
  // must be dropped.
  XGameStartCmd::SendFromMenu();
  auto [event, payload] = Frame();
  EXPECT_EQ(event, "pkgame.start");
  EXPECT_EQ(payload, (json{{"states", {{"leader", 4}, {"chapter", 1}, {"chapterLv", 1}, {"paths", {"Scenes/1_1", "Scenes/1_2"}}}}}));
  // The third press below has to wait for this; while the lock is held it would be swallowed too.
  ASSERT_TRUE(FramesUntil([&] { return !XGameStartCmd::isLock; }));
  Script({{"pkgame.start", {{"payload", json::object()}}}});
  XGameStartCmd::SendFromMenu();
  EXPECT_EQ(Frame().first, "pkgame.start");
  EXPECT_TRUE(FramesUntil([&] { return log.Contains("请求服务器开始游戏回调"); }));
  EXPECT_TRUE(XGameStartCmd::isLock);  // a success keeps it
  // Two starts were sent, but the host hears of only one.
  EXPECT_EQ(HostCalls(3), (std::vector<std::string>{"gameRoomState|{\"state\":1}", "myGameRoomState|{\"state\":1}",
                                                    "couldChangeRoomType|{\"cloud\":false}"}));
}

TEST_F(RoomSessionTest, ReadyPingCheckAndNotice) {
  Script({{"pkgame.ready", {{"payload", {{"idx", 0}}}}},
          {"notice", {{"payload", {{"content", "hello room"}}}}},
          {"pkgame.check", {{"payload", json::object()}}}});
  XGameReadyCmd::New()->Send();
  EXPECT_EQ(Frame(), (std::pair<std::string, json>{"pkgame.ready", json::object()}));
  EXPECT_TRUE(SessionGot("ready 0"));

  hooks.random.nexts = {11, 12, 13};
  XPingCmd::SendPing();
  XPingCmd::SendPing();
  // A ping without t would read as 0. If both lacked it, the two values would be equal and the
  // check below would fail.
  const auto first = Frame().second.value("t", 0);
  const auto second = Frame().second.value("t", 0);
  EXPECT_NE(first, second);

  // The role is read at the time of the call: the same call sends once the ids match.
  XCommonCmd::SendCheck();  // a viewer's client sends nothing
  BecomeStreamer();
  XCommonCmd::SendCheck();
  EXPECT_EQ(Frame(), (std::pair<std::string, json>{"pkgame.check", json::object()}));

  XNoticeCmd::SendNotice("English");
  // This also proves that the viewer's call above sent nothing: otherwise a second pkgame.check
  // would be read here in place of the notice.
  EXPECT_EQ(Frame(), (std::pair<std::string, json>{"notice", {{"lang", "English"}}}));
  EXPECT_TRUE(SessionGot("notice hello room"));
  EXPECT_TRUE(log.Contains("服务器返回公告内容：hello room"));
  // A plain Send() is refused with an exception for this command; the check goes out through
  // SendCheck.
  EXPECT_THROW(XCommonCmd::New()->Send(), std::logic_error);

  // A change of captain: the request the caller gives, then the event.
  int changes = 0;
  // The handler refers to the local counter, which is declared first and so outlives the
  // subscription.
  auto sub = MainContainer::Instance().Bus().Subscribe<ChangeLeaderEvent>([&](const ChangeLeaderEvent&) { ++changes; });
  Script({{"pkgame.changerule", {{"payload", json::object()}}}});
  XChangeRuleCmd::New()->Send(std::make_shared<ReqChangeRule>(6));
  EXPECT_EQ(Frame(), (std::pair<std::string, json>{"pkgame.changerule", {{"states", {{"leader", 6}}}}}));
  ASSERT_TRUE(FramesUntil([&] { return changes == 1; }));
  EXPECT_TRUE(log.Contains("更换队长回调"));
}

// Sends the notices one after another, waiting for the effect of each, and at the end compares the
// complete list of session calls. That last comparison catches what the single waits cannot: extra
// calls and a wrong order.
TEST_F(RoomSessionTest, NoticesDriveTheRoom) {
  hooks.room.creator = 9;  // this client is a viewer
  user.UserId = 42;
  hooks.ui.texts["announcement"] = "{0} sent {1}";
  hooks.ui.texts["dating_hall_label_14"] = "away";
  hooks.ui.texts["bc_1"] = "well played";
  int captainChanges = 0;
  auto sub = MainContainer::Instance().Bus().Subscribe<CaptainChangeEvent>([&](const CaptainChangeEvent&) { ++captainChanges; });

  // Nothing is waited for, since nothing should happen. The final list shows it, with standing
  // away appearing once only.
  Notice("pkgame.offline", {{"playerid", 5}});  // not the creator
  Notice("pkgame.offline", {{"playerid", 9}});
  EXPECT_TRUE(SessionGot("standing away"));
  Notice("pkgame.online", {{"playerid", 9}});
  EXPECT_TRUE(SessionGot("hide toast"));
  Notice("tips", {{"nick", "abcdefghijkl"}, {"itemid", 0}});
  // A name of 12 letters is cut to 9 and gets three dots. Item 0 fills the second placeholder with
  // nothing, which leaves the space at the end.
  EXPECT_TRUE(SessionGot("toast abcdefghi... sent "));
  Notice("barrage", {{"type", 2}, {"msg", "raw"}, {"lang", "bc_1"}});
  // The lang member names a text that takes the place of msg; without it, as in the next notice,
  // msg is shown as it came.
  EXPECT_TRUE(SessionGot("barrage 2 well played"));
  Notice("barrage", {{"type", 1}, {"msg", "raw"}});
  EXPECT_TRUE(SessionGot("barrage 1 raw"));
  Notice("pkgame.changerule", {{"states", {{"leader", 8}}}});
  EXPECT_TRUE(SessionGot("leader 8"));
  EXPECT_EQ(captainChanges, 1);
  Notice("pkgame.startgame", {{"states", {{"roomid", "r-7"}}}});
  EXPECT_TRUE(SessionGot("state r-7"));
  Notice("pkgame.destroydesk", json::object());
  EXPECT_TRUE(SessionGot("back main"));
  Notice("pkgame.result", {{"wave", 3}});
  EXPECT_TRUE(SessionGot("wait pvp"));
  // A viewer reports 0 as its own state, where the streamer in the watch-join test reports 4 for
  // both.
  EXPECT_EQ(HostCalls(2), (std::vector<std::string>{"gameRoomState|{\"state\":4}", "myGameRoomState|{\"state\":0}"}));
  const std::vector<std::string> shown = {"standing away", "hide toast", "toast abcdefghi... sent ",
                                          "barrage 2 well played", "barrage 1 raw", "leader 8", "state r-7",
                                          "back main", "result 3", "wait pvp"};
  EXPECT_EQ(hooks.session.calls, shown);

  // A payload that is no object, and the unregistered help notice, change nothing.
  ASSERT_TRUE(peer.Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", "board"}, {"payload", 5}}}}}}}));
  Notice("pkgame.gethelp", {{"playerid", 1}});
  // Messages are handled in order, so once this one has raised its tip, the two before it have
  // been dealt with and can be judged by what they left unchanged.
  Notice("board", {{"code", 17}});
  ASSERT_TRUE(FramesUntil([&] { return !hooks.ui.tips.empty(); }));
  EXPECT_EQ(hooks.ui.tips.size(), 1u);
  // No text is set for this code, so the tip shows the number itself.
  EXPECT_EQ(hooks.ui.tips[0].text, "17");
  EXPECT_EQ(hooks.ui.tips[0].type, TipsType::OneBtn);
  EXPECT_TRUE(log.Contains("<notify> board payload is not an object"));
  EXPECT_EQ(hooks.session.calls, shown);
  EXPECT_TRUE(log.Contains("错误码为17"));
}

// Notices whose names the server cut inside an emoji are taken, their other members applied: the
// lone half escaped (as a server in JavaScript writes it) and as its three bytes.
TEST_F(RoomSessionTest, ANoticeWithANameCutInsideAnEmojiIsTaken) {
  hooks.room.creator = 9;
  user.UserId = 42;
  hooks.ui.texts["announcement"] = "{0} sent {1}";
  auto hexOf = [](const std::string& text) {
    std::string hex;
    // The unsigned type matters: as a signed char, a byte such as 0xED would be negative and index
    // in front of the digits.
    for (unsigned char c : text) {
      hex += "0123456789abcdef"[c >> 4];
      hex += "0123456789abcdef"[c & 15];
    }
    return hex;
  };
  // The second message goes as hex because its bytes are not valid UTF-8, and nlohmann's dump
  // throws on such text by default.
  ASSERT_TRUE(peer.Do({{"cmd", "send"},
                       {"messages", {{{"text", R"({"id":0,"event":"tips","payload":{"nick":"ab\ud83d","itemid":0}})"}},
                                     {{"hex", hexOf("{\"id\":0,\"event\":\"barrage\",\"payload\":{\"type\":1,"
                                                      "\"msg\":\"hi\xED\xA0\xBD\"}}")}}}}}));
  EXPECT_TRUE(SessionGot("barrage 1 hi\uFFFD\uFFFD\uFFFD"));
  // The escaped half is a single code unit and becomes one U+FFFD, while the raw half is three
  // invalid bytes and becomes three. The toast has arrived by now, since its notice was sent
  // first.
  EXPECT_EQ(hooks.session.calls, (std::vector<std::string>{"toast ab\uFFFD sent ", "barrage 1 hi\uFFFD\uFFFD\uFFFD"}));
}

// The server's answer to the watch-join, with players' names it cut inside an emoji (the lone
// halves escaped): the room is joined and the players are seated, each name with U+FFFD in place
// of its half.
TEST_F(RoomSessionTest, AWatchJoinAnswerWithNamesCutInsideAnEmojiSeatsThePlayers) {
  // Leaves out the watch-join on purpose. That answer is written by hand below, so the escapes for
  // the lone halves reach the client exactly as typed.
  Script({{"lobby.signin", {{"payload", {{"user", {{"id", 42}, {"nick", "me"}}}}}}},
          {"signin", {{"payload", json::object()}}}});
  XLobbySigninCmd::New()->Send();
  EXPECT_EQ(Frame().first, "lobby.signin");
  EXPECT_EQ(Frame().first, "signin");
  std::optional<json> join;
  // Asks the peer directly instead of through Frame, which returns no id, and the id is needed for
  // the answer.
  ASSERT_TRUE(FramesUntil([&] { return (join = peer.Expect("frame", std::chrono::milliseconds(0))).has_value(); }));
  ASSERT_EQ((*join)["event"], "pkgame.watchjoin");
  // Repeats the id of the request, because this message has to count as its answer and not as a
  // notice.
  const std::string answer = R"({"id":)" + std::to_string((*join)["id"].get<int>()) +
                             R"(,"event":"pkgame.watchjoin","payload":{"state":0,"players":[{"id":9,"nick":"host\ud83d"},)"
                             R"({"id":10,"nick":"\ude00x"}],"states":{"creator":9}}})";
  ASSERT_TRUE(peer.Do({{"cmd", "send"}, {"messages", {{{"text", answer}}}}}));
  EXPECT_TRUE(SessionGot("join 9"));
  ASSERT_NE(user.GetPlayerInfo(9), nullptr);
  EXPECT_EQ(user.GetPlayerInfo(9)->nick, "host\uFFFD");
  ASSERT_NE(user.GetPlayerInfo(10), nullptr);
  // Here the second half of a pair stands alone at the start of the name, where the other player's
  // name ends in a first half.
  EXPECT_EQ(user.GetPlayerInfo(10)->nick, "\uFFFDx");
}

// Code 11 is handled apart from other board codes: no tip appears, and the user is sent to the
// launcher at once. Token and ready are set beforehand so that clearing them can be seen.
TEST_F(RoomSessionTest, BoardCodeElevenSignsOutAndGoesBackToTheLauncher) {
  user.Token = "tok";
  hooks.room.ready = true;
  Notice("board", {{"code", 11}});
  ASSERT_TRUE(FramesUntil([&] { return hooks.ui.backToLauncher == 1; }));
  EXPECT_TRUE(user.Token.empty());
  EXPECT_FALSE(hooks.room.ready);
  EXPECT_TRUE(hooks.ui.tips.empty());
}

TEST_F(RoomSessionTest, AUserUpdateRefreshesTheWalletAndReplacesOrAppendsCards) {
  XServerData::Prop held;
  held.itemid = 3001;
  held.itemn = 5;
  user.Props = {held};
  // The count in the notice is the new total: the held 5 become 2 and not 7. Item 77 is not held
  // yet and is appended.
  Notice("cast.user.update", {{"prop_update", {{{"itemid", 3001}, {"itemn", 2}}, {{"itemid", 77}, {"itemn", 1}}}},
                              {"info_update", {{"gold", 0}, {"roomcard", -1}}}});
  ASSERT_TRUE(FramesUntil([&] { return !hooks.hud.calls.empty(); }));
  ASSERT_EQ(user.Props.size(), 2u);
  EXPECT_EQ(user.Props[0].itemn, 2);
  EXPECT_EQ(user.Props[1].itemid, 77);
  // Zero is a real balance and is passed on, while -1 means that the notice says nothing about it.
  // So only gold appears in the list.
  EXPECT_EQ(HostCalls(1), (std::vector<std::string>{"refreshWallet|{\"balance\":[{\"type\":0,\"value\":0}]}"}));
  // Both balances below 0: nothing for the host.
  Notice("cast.user.update", {{"info_update", {{"gold", -1}, {"roomcard", -1}}}});
  // The empty prop_update in this line tells the second notice from the first, whose list had two
  // entries.
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("update user data notify:{\"prop_update\":[],"); }));
  // Gives a late host call two more frames to show up before the check that there was none.
  engine::test::RunFrames(2);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace XGame
