// The end of a match on the match screen: the result and its host reports, the end test, the
// quit dialog and requests against the loopback game server, the way back to the lobby, a seat
// whose player left, the screen's windows and its countdown.

#include <algorithm>

#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/cc/director.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

// The next frame the server received: event and payload without "netstatus".
inline std::string NextFrame(trevik::test::EventPeer& peer) {
  // Without a frame the text is "none", which matches no expected "event payload" string, so the
  // caller's comparison fails with a readable value and no empty result is dereferenced.
  auto line = peer.Expect("frame");
  if (!line) return "none";
  auto frame = (*line)["frame"];
  frame["payload"].erase("netstatus");
  return frame["event"].get<std::string>() + " " + frame["payload"].dump();
}

// For tests that connected with ConnectGameServer. release() goes through getInstance(), so it has
// to run before delInstance() removes that object. The sockets are singletons and outlive the
// fixture, so a connection left open would still be there for the next test.
inline void DisconnectGameServer() {
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

// The host requests of one method so far, by their parameter text.
inline std::vector<std::string> Requests(const std::string& method) {
  // A recorded text has the form method|callback|parameters, and the result keeps what follows the
  // last bar: setSeat|cb|{"type":2} gives {"type":2}. The match is anchored at position 0 and
  // includes the bar, so asking for "gameRoomState" does not also collect "myGameRoomState".
  // Parameters containing a bar would be cut short.
  std::vector<std::string> out;
  for (const auto& s : fakehost::ArgumentsOf("NativeProtocol")) {
    if (s.rfind(method + "|", 0) == 0) out.push_back(s.substr(s.rfind('|') + 1));
  }
  return out;
}

// The callback name of the last host request of that method.
inline std::string CallbackOf(const std::string& method) {
  // Later matches overwrite earlier ones, so the last request wins, and the name stays empty when
  // the method was not requested. In reportGameState|cb7|{} the bars are at 15 and 19, which
  // leaves 19 - 15 - 1 = 3 characters: cb7.
  std::string name;
  for (const auto& s : fakehost::ArgumentsOf("NativeProtocol")) {
    if (s.rfind(method + "|", 0) == 0) name = s.substr(s.find('|') + 1, s.rfind('|') - s.find('|') - 1);
  }
  return name;
}

// Puts a screen into a running match without a scene or a server: the tests set the screen's
// fields directly, seat players with Seated and feed events through Cache. What the screen did is
// read back from its nodes, the log lines and the host requests recorded by the fake host.
class MatchEndTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    MatchScreenFixture::SetUp();
    // The user is id 5 in the player info, as creator and in m_MyPlayerId. A payload with playerid
    // 5 therefore means the user's own seat, and another id means somebody else.
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"openId":"o5"}})"));
    screen->m_data = JsonValue::parse(R"({"states":{"gametype":2,"gamemode":2,"creator":5}})");
    screen->m_MyPlayerId = 5;
    if (Player* p = Player::current()) screen->m_userInfo = p->getAllInfo();
    screen->node_result = engine::GameObject::Create("result", root);
    // Starts hidden because the screen takes an active node_result as "the result is showing" and
    // then handles quitting differently.
    screen->node_result->SetActive(false);
    screen->node_sound = engine::GameObject::Create("sound", root);
  }
  void TearDown() override {
    // The flag is global, so a test that turned it on would hand host mode to the next one. Done
    // here, it is also reset when a test stops at a failed ASSERT.
    cfg::isPlatTrelk = false;
    MatchScreenFixture::TearDown();
  }

  // Builds the four token records without the surrounding brackets, which Seated adds. Tokens(20)
  // begins {"pos":20,"id":1},{"pos":20,"id":2}.
  static std::string Tokens(int pos) {
    std::string list;
    for (int id = 1; id <= 4; ++id) {
      list += std::string(id > 1 ? "," : "") + R"({"pos":)" + std::to_string(pos) + R"(,"id":)" + std::to_string(id) + "}";
    }
    return list;
  }
  // Creates a seat and enters it by hand where the screen looks for it: m_players is indexed by
  // desk, m_PlayerIDXS leads from a player id to the desk. Events that name a player by id depend
  // on the second entry.
  LudoAudioPlayer* Seated(int desk, int id, int idx, const std::string& chesses = Tokens(-1)) {
    LudoAudioPlayer* seat = Seat(desk, R"({"id":)" + std::to_string(id) + R"(,"idx":)" + std::to_string(idx) +
                                           R"(,"chesses":[)" + chesses + "]}");
    Yard(seat, 0, 0);
    seat->initPlayerPath(false);
    // Desks count from 1 to 4, so slot 0 stays unused and five slots are needed. On later calls
    // the size is already 5 and the seats entered before stay.
    screen->m_players.resize(5);
    screen->m_players[static_cast<size_t>(desk)] = seat;
    screen->m_hasPlayers = true;
    screen->m_PlayerIDXS[id] = desk;
    return seat;
  }
  static void Arrive(LudoAudioPlayer* seat, int tokens) {
    // Marks tokens 1 to the given number as home and leaves the others as they are, so a caller
    // that reuses a seat has to clear all four first.
    for (int id = 1; id <= tokens; ++id) seat->getChessScriptById(id)->setVictory(true);
  }
  bool Cache(const std::string& event, const std::string& args, std::int32_t id = 0) {
    // Takes the same path as an event from the server. Empty args become a null value instead of
    // being parsed; id is the number of the request being answered, and 0 stands for a push.
    return screen->onMessageCache("audiopk." + event, args.empty() ? JsonValue() : JsonValue::parse(args), id);
  }
  // The lobby data of the last switch, from its log line.
  JsonValue LobbyData() const {
    // Uses the last such line because a test may switch several times. The 7 skips the length of
    // "uidata:", so the rest of the line must be the JSON text. Without a switch the result is an
    // empty value.
    auto lines = Lines("LudoAudioGameUI preChangeUI uidata:");
    if (lines.empty()) return {};
    const std::string& line = lines.back();
    return JsonValue::parse(line.substr(line.find("uidata:") + 7));
  }
};

TEST_F(MatchEndTest, ResultReportsToTheHostAndOpensTheWindow) {
  cfg::isPlatTrelk = true;
  bool shown = false;
  JsonValue got;
  struct Probe {
    // The probe writes into the test's own variables through these pointers. If the notice carries
    // something other than a JsonValue, getIf gives null and the earlier payload stays in got.
    bool* shown;
    JsonValue* got;
    void on(const Boxed& b) {
      *shown = true;
      if (const JsonValue* j = b.getIf<JsonValue>()) *got = *j;
    }
  } probe{&shown, &got};
  cc::director::on(LudoDef::EVENTS::NOTIFY_GAME_AUDIORESULT, cc::director::Listener::bind(&probe, &Probe::on));

  struct Case {
    bool watcher, creator;
    std::vector<std::string> states;
  };
  // The second report, myGameRoomState, is left out for a watcher who did not create the room. A
  // watching creator still sends both, as a player does.
  for (const Case& c : std::vector<Case>{{false, false, {R"(gameRoomState {"state":4})", R"(myGameRoomState {"state":4})"}},
                                        {true, true, {R"(gameRoomState {"state":4})", R"(myGameRoomState {"state":4})"}},
                                        {true, false, {R"(gameRoomState {"state":4})"}}}) {
    // Drops the requests of the case before; otherwise the lists compared below would grow from
    // case to case.
    FakeHost_Reset();
    screen->m_isWatcher = c.watcher;
    screen->m_isAnchor = c.creator;
    // With 7 applied, the event's count of 8 is the next one and is taken. The result then puts
    // the counter back to 0, so the next match can count from the start.
    screen->m_eventcount = 7;
    screen->node_result->SetActive(false);
    shown = false;
    // Through the event cache, as the server's "result" arrives.
    Cache("result", R"({"eventcount":8,"players":[],"platformReward":{"coin":3},"badge":[{"type":5}]})");
    EXPECT_EQ(screen->getEventCount(), 0);
    std::vector<std::string> states;
    // Collects by method, so the comparison covers which reports were sent and with what state,
    // not the order in which the two went out.
    for (const char* m : {"gameRoomState", "myGameRoomState"}) {
      for (const auto& p : Requests(m)) states.push_back(std::string(m) + " " + p);
    }
    EXPECT_EQ(states, c.states) << c.watcher << c.creator;
    EXPECT_TRUE(screen->node_result->activeSelf());
    EXPECT_TRUE(shown);
    EXPECT_EQ(got.get("platformReward").toJson(), R"({"coin":3})");
  }
  EXPECT_EQ(screen->m_platformReward.toJson(), R"({"coin":3})");
  EXPECT_EQ(screen->resultBadge.toJson(), R"([{"type":5}])");

  // Empty reward and badge: the reward stays, the badges go; an empty payload does nothing.
  screen->cache_result("audiopk.result", JsonValue::parse(R"({"platformReward":{},"badge":[]})"), 0);
  EXPECT_EQ(screen->m_platformReward.toJson(), R"({"coin":3})");
  EXPECT_FALSE(screen->resultBadge);
  FakeHost_Reset();
  screen->node_result->SetActive(false);
  // A counter other than 0 shows whether the handler got as far as its reset. The two calls go
  // straight to cache_result, because on the way through the event cache a null payload is refused
  // before it reaches the handler.
  screen->m_eventcount = 3;
  screen->cache_result("audiopk.result", JsonValue::object(), 0);
  screen->cache_result("audiopk.result", JsonValue(), 0);
  EXPECT_EQ(screen->getEventCount(), 3);
  EXPECT_FALSE(screen->node_result->activeSelf());
  EXPECT_TRUE(Requests("gameRoomState").empty());
  // The probe lives on this test's stack. It is taken off with the same object and method it was
  // bound with; left registered, a later notice would call into an object that no longer exists.
  cc::director::off(LudoDef::EVENTS::NOTIFY_GAME_AUDIORESULT, cc::director::Listener::bind(&probe, &Probe::on));
}

TEST_F(MatchEndTest, GameOverByModeAndType) {
  LudoAudioPlayer* s1 = Seated(1, 5, 1);
  LudoAudioPlayer* s2 = Seated(2, 9, 2);
  LudoAudioPlayer* s3 = Seated(3, 11, 3);
  LudoAudioPlayer* s4 = Seated(4, 12, 4);
  struct Case {
    const char* states;
    std::vector<int> home;  // tokens home per desk 1 to 4
    bool over;
  };
  // In mode 1 one finished desk ends the match; in mode 2 two finished desks are not enough, while
  // the rows with three are over. Type sets what finished means: one token home for type 3, all
  // four for type 1. So {0,3,0,0} goes on in mode 1 with type 1, and {0,1,0,0} is over with type
  // 3.
  const std::vector<Case> cases = {
      {R"({"gamemode":1,"gametype":3})", {0, 0, 0, 0}, false},
      {R"({"gamemode":1,"gametype":3})", {0, 1, 0, 0}, true},
      {R"({"gamemode":1,"gametype":1})", {0, 3, 0, 0}, false},
      {R"({"gamemode":2,"gametype":1})", {4, 4, 0, 0}, false},
      {R"({"gamemode":2,"gametype":1})", {4, 4, 3, 4}, true},
      {R"({"gamemode":2,"gametype":2})", {4, 1, 4, 4}, true},
      {R"({"gamemode":2,"gametype":3})", {1, 1, 0, 0}, false},
      {R"({"gamemode":2,"gametype":4})", {4, 4, 4, 4}, false},   // no such type: no winner
      {R"({"gamemode":3,"gametype":1})", {4, 4, 4, 4}, false},   // no such mode: never over
      {R"({"gametype":1})", {4, 4, 4, 4}, false},
  };
  LudoAudioPlayer* seats[] = {s1, s2, s3, s4};
  for (const Case& c : cases) {
    screen->m_data.set("states", JsonValue::parse(c.states));
    for (int d = 0; d < 4; ++d) {
      // Arrive does not clear anything, so the tokens the previous case brought home are taken
      // back first.
      for (int id = 1; id <= 4; ++id) seats[d]->getChessScriptById(id)->setVictory(false);
      Arrive(seats[d], c.home[static_cast<size_t>(d)]);
    }
    EXPECT_EQ(screen->checkGameOver(), c.over) << c.states << " " << c.home[0] << c.home[1] << c.home[2] << c.home[3];
  }
  // An empty desk (an entry with only "idx") counts for nobody.
  screen->m_data.set("states", JsonValue::parse(R"({"gamemode":1,"gametype":1})"));
  for (LudoAudioPlayer* s : seats) {
    for (int id = 1; id <= 4; ++id) s->getChessScriptById(id)->setVictory(false);
  }
  // Desk 4 now has a record without a player or tokens. No token is home on the other desks, so
  // the check could come out true only by taking the empty desk for a finished one.
  s4->init(4, JsonValue::parse(R"({"idx":4})"), 0);
  EXPECT_FALSE(screen->checkGameOver());
}

TEST_F(MatchEndTest, QuitDialogAndRequests) {
  UseDialogTemplate();
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  LudoAudioPlayer* own = Seated(1, 5, 1);
  struct Case {
    bool watcher;
    const char* states;
    int home;
    const char* key;
  };
  // A watcher gets key 53 whatever the tokens say. A player gets 60 once the own tokens have
  // reached the target, one for type 3 and four for type 1, and 54 before that; three home with
  // type 1 still gives 54.
  for (const Case& c : std::vector<Case>{{true, R"({"gametype":3})", 1, "53"},
                                        {false, R"({"gametype":3})", 1, "60"},
                                        {false, R"({"gametype":1})", 4, "60"},
                                        {false, R"({"gametype":1})", 3, "54"},
                                        {false, R"({"gametype":3})", 0, "54"}}) {
    screen->m_isWatcher = c.watcher;
    screen->m_data.set("states", JsonValue::parse(c.states));
    // Sets and clears in one pass: with home 3, tokens 1 to 3 are home and token 4 is taken back,
    // so nothing carries over from the case before.
    for (int id = 1; id <= 4; ++id) own->getChessScriptById(id)->setVictory(id <= c.home);
    screen->showQuit();
    ASSERT_TRUE(screen->mDlgExit);
    EXPECT_EQ(screen->mDlgExit->m_info, c.key) << c.states << " home " << c.home;
    Dialog::clear(-1);
  }

  // The OK button of the dialog sends the quit, waiting for the answer; cancelling sends nothing.
  screen->m_isWatcher = false;
  screen->showQuit();
  // Stands in for the button: the result is stored first, since the dialog's callback reads it
  // when the dialog is hidden. The frame after that lets the request go out.
  screen->mDlgExit->m_result = TipPop::RESULT_OK;
  Dialog::hide(screen->mDlgExit->Tag(), false);
  RunFrames(1);
  EXPECT_EQ(NextFrame(*peer), R"(audiopk.quit {"leave_room":1})");
  EXPECT_EQ(NetSocket::getInstance()->waitEvent(), std::optional<std::string>("audiopk.quit"));
  screen->m_isWatcher = true;
  // A cancel that sent something would leave one more watchquit frame in the queue. The next read
  // would then find it in place of the dismiss frame and fail there.
  screen->cmd_send_quit(TipPop::RESULT_CANCEL);
  screen->cmd_send_quit(TipPop::RESULT_OK);
  EXPECT_EQ(NextFrame(*peer), R"(audiopk.watchquit {"leave_room":1})");
  screen->m_isWatcher = false;

  // Dismiss needs the room id; apply has an empty payload.
  screen->cmd_send_dismiss(TipPop::RESULT_OK);  // no "roomid": nothing
  screen->m_data.set("states", JsonValue::parse(R"({"roomid":"r7"})"));
  screen->cmd_send_dismiss(TipPop::RESULT_CANCEL);
  screen->cmd_send_dismiss(TipPop::RESULT_OK);
  EXPECT_EQ(NextFrame(*peer), R"(audiopk.dismiss {"roomid":"r7"})");
  screen->cmd_send_apply(TipPop::RESULT_CANCEL);
  screen->cmd_send_apply(TipPop::RESULT_OK);
  EXPECT_EQ(NextFrame(*peer), R"(audiopk.apply {})");

  // The server's own "quit" for the user leaves the screen (stand-alone: at once).
  EXPECT_FALSE(screen->m_changeuiOk);
  Cache("quit", R"({"playerid":5})");
  EXPECT_TRUE(screen->m_changeuiOk);
  DisconnectGameServer();
}

TEST_F(MatchEndTest, QuittingWhileTheResultShowsFreesTheHostSeat) {
  cfg::isPlatTrelk = true;
  struct Case {
    bool watcher, resultShown;
    size_t setSeat;
  };
  // The seat is given up for a player who leaves while the result shows; a watcher holds none, and
  // leaving before the result sends no such request.
  for (const Case& c : std::vector<Case>{{false, true, 1}, {true, true, 0}, {false, false, 0}}) {
    FakeHost_Reset();
    screen->m_isWatcher = c.watcher;
    screen->node_result->SetActive(c.resultShown);
    screen->quitGame(false);
    // The vector is built from a count and a value, so 1 expects a single request and 0 an empty
    // list.
    EXPECT_EQ(Requests("setSeat"), std::vector<std::string>(c.setSeat, R"({"type":2})")) << c.watcher << c.resultShown;
    EXPECT_FALSE(screen->m_playAgain);
  }
}

TEST_F(MatchEndTest, LobbyDataOnLeaving) {
  cfg::isPlatTrelk = true;
  Player::getInstance()->setTrelkInfo(JsonValue::parse(R"({"openId":"h2"})"));
  // Three entries with the host user, h2, in the middle. The lobby is to get that entry alone and
  // an emptied gameMatchId, which shows that the list is filtered and not just cut at one end.
  const std::string infos =
      R"({"gameMatchId":"m1","userDetailInfos":[{"openId":"h1"},{"openId":"h2","n":2},{"openId":"h3"}]})";
  screen->m_data.set("gameInfos", JsonValue::parse(infos));
  screen->m_platformReward = JsonValue::parse(R"({"coin":3})");
  MsgCache::getInstance()->openCache({"audiopk.roll"});
  // The number before leaving is kept because the music may already have been stopped earlier;
  // what counts is that the log grows.
  const size_t stops = Lines("AudioManager stopMusic").size();

  screen->quitGame(true);
  JsonValue data = LobbyData();
  EXPECT_EQ(data.get("states").toJson(), screen->m_data.get("states").toJson());
  EXPECT_EQ(data.get("gameInfos").toJson(), R"({"gameMatchId":"","userDetailInfos":[{"openId":"h2","n":2}]})");
  EXPECT_EQ(data.get("platformReward").toJson(), R"({"coin":3})");
  EXPECT_EQ(data.get("ingame").toJson(), "true");
  EXPECT_EQ(screen->m_data.get("gameInfos").toJson(), infos) << "the match data keeps what the server sent";
  EXPECT_GT(Lines("AudioManager stopMusic").size(), stops);
  EXPECT_FALSE(MsgCache::getInstance()->isOpen()) << "the switch drops the event cache";
  EXPECT_TRUE(screen->m_changeuiOk);

  // No entry of the host user: an empty list.
  Player::getInstance()->setTrelkInfo(JsonValue::parse(R"({"openId":"h9"})"));
  screen->m_playAgain = true;
  screen->preChangeUI(false);
  EXPECT_EQ(LobbyData().get("gameInfos").get("userDetailInfos").toJson(), "[]");

  // Not for a re-match: no states or game infos; after a failed resume no "ingame".
  screen->m_playAgain = false;
  screen->preChangeUI(true);
  data = LobbyData();
  // The key is present with an empty value, while "ingame" further down is missing altogether.
  // Hence has() for the key and get() for the value.
  EXPECT_TRUE(data.has("states"));
  EXPECT_FALSE(data.get("states"));
  EXPECT_FALSE(data.get("gameInfos"));
  EXPECT_FALSE(data.has("ingame"));

  // Outside the host the game infos travel unchanged.
  cfg::isPlatTrelk = false;
  screen->m_playAgain = true;
  screen->preChangeUI(false);
  EXPECT_EQ(LobbyData().get("gameInfos").toJson(), infos);
}

TEST_F(MatchEndTest, PlayersLeavingAndTheOwnQuit) {
  Seated(1, 5, 1);
  // Two tokens on the way at 20 and 30, one at -2 and one at -1, so the check after the quit
  // covers tokens that start from different places.
  LudoAudioPlayer* other = Seated(2, 9, 2, R"({"pos":20,"id":1},{"pos":-2,"id":2},{"pos":-1,"id":3},{"pos":30,"id":4})");
  EXPECT_FALSE(other->getChessScriptById(1)->isChessInitPos());
  Cache("quit", R"({"playerid":9})");
  for (int id = 1; id <= 4; ++id) EXPECT_TRUE(other->getChessScriptById(id)->isChessInitPos()) << id;
  EXPECT_EQ(Lines("LudoAudioGameUI:quitRoom idx==2").size(), 1u);
  Cache("quit", R"({"playerid":77})");  // nobody's desk
  screen->quitRoom(3);                  // a desk without a seat
  EXPECT_EQ(Lines("LudoAudioGameUI:quitRoom end").size(), 2u);

  // The own quit in host mode: the game state first, the host's quit on a truthy answer.
  cfg::isPlatTrelk = true;
  // The number 1 counts as a yes just as true would. The callback name is read from the recorded
  // request, so the answer reaches the handler this very quit registered.
  for (const char* answer : {R"({"result":false})", R"({"result":1})"}) {
    FakeHost_Reset();
    Cache("quit", R"({"playerid":5})");
    EXPECT_EQ(Requests("reportGameState"), std::vector<std::string>{R"({"status":"end"})"});
    Answer(CallbackOf("reportGameState"), answer);
    RunFrames(3);
    // The expected number comes from the answer's text: the one containing "false" expects no quit
    // request, the other expects one.
    EXPECT_EQ(Requests("quit").size(), std::string(answer).find("false") == std::string::npos ? 1u : 0u) << answer;
  }
  // While the result window shows, nothing.
  FakeHost_Reset();
  screen->node_result->SetActive(true);
  Cache("quit", R"({"playerid":5})");
  EXPECT_TRUE(Requests("reportGameState").empty());
  EXPECT_FALSE(screen->m_changeuiOk);
}

TEST_F(MatchEndTest, WindowsCloseAndTheResultBackClearsTheDesk) {
  // The notice without an argument sent below proves something only if the screen is listening;
  // unsubscribed, it would be ignored anyway.
  ASSERT_TRUE(screen->m_subscribed);
  LudoAudioPlayer* own = Seated(1, 5, 1, Tokens(20));
  auto shownTokens = [&] {
    int n = 0;
    // Adds 1 for a node that exists and is active. The null check comes first, so an empty entry
    // counts as 0.
    for (const auto& node : own->getChessAry()) n += node && node->activeSelf();
    return n;
  };
  ASSERT_EQ(shownTokens(), 4);
  // The sound window opens as id 6; both 5 and 6 close it.
  for (int id : {5, 6}) {
    screen->node_sound->SetActive(true);
    screen->closeUIWindow(id, {});
    EXPECT_FALSE(screen->node_sound->activeSelf()) << id;
  }
  screen->node_result->SetActive(true);
  screen->closeUIWindow(9, JsonValue::parse(R"({"other":1})"));
  EXPECT_FALSE(screen->node_result->activeSelf());
  EXPECT_EQ(shownTokens(), 4) << "closed without back: the desk stays";
  EXPECT_EQ(Lines(R"(windowProcess winid=9 params={"other":1})").size(), 1u);
  cc::director::emit("notify_window_close");  // no argument: ignored
  // Clearing the desk takes both the result window's id 9 and a truthy "back". Here the id is
  // different, and in the first close of window 9 "back" was missing; both times the four tokens
  // stay.
  screen->closeUIWindow(2, JsonValue::parse(R"({"back":true})"));  // another window
  EXPECT_EQ(shownTokens(), 4);
  screen->closeUIWindow(9, JsonValue::parse(R"({"back":true})"));
  EXPECT_EQ(Lines("LudoAudioGameUI:clearDesk start").size(), 1u);
  EXPECT_EQ(shownTokens(), 0);
}

TEST_F(MatchEndTest, CountdownRunsUntilTheScreenIsDisabled) {
  screen->m_timeLeft = 3;
  screen->initTimer();
  screen->initTimer();  // one at a time
  // Six one-second frames for a count of 3: the timer has to stop at 0 and not run on to -3.
  engine::test::RunLongFrames(6, 1.0);
  EXPECT_EQ(screen->m_timeLeft, 0);
  screen->m_timeLeft = 4;
  screen->TimerLogic(1.7f);  // whole seconds only
  EXPECT_EQ(screen->m_timeLeft, 3);
  screen->m_timeLeft = 4;
  screen->SetEnabled(false);
  EXPECT_EQ(screen->m_timeLeft, 0);
  // Disabling sets the time to 0, where a callback still running could go unnoticed. With 4 put
  // back, one more tick would show as 3.
  screen->m_timeLeft = 4;
  engine::test::RunLongFrames(2, 1.0);
  EXPECT_EQ(screen->m_timeLeft, 4) << "the callback is gone";
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
