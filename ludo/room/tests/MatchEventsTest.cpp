// The match screen replaying the server's match events: the pump and its gates, the event
// counter, the resync, the handlers and full states, error frames, buttons and host notices,
// and a scripted run against the loopback game server.

#include <map>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasInput.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/cc/director.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

// Drives the screen with the events of a running match, mostly through Cache, without a
// connection. Tests that check outgoing requests connect a loopback peer, read its frames with
// Frame and end with Disconnect. Many checks count log lines, which add up over a test, so an
// expected number includes the calls made earlier in it.
class MatchEventsTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    MatchScreenFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"openId":"o5"}})"));
    screen->m_data = JsonValue::parse(R"({"states":{"gametype":2},"watchinfos":{"n":1,"ms":[{"id":70}]}})");
    screen->m_MyPlayerId = 5;
    if (Player* p = Player::current()) screen->m_userInfo = p->getAllInfo();
  }

  // The extra text goes into the middle of the record, so it has to begin with a comma, as in
  // ,"openid":"p9". The seat also gets an openId made from its id, "o9" for player 9, by which
  // host notices find it.
  LudoAudioPlayer* Seated(int desk, int id, int idx, const std::string& extra = "") {
    LudoAudioPlayer* seat = Seat(desk, R"({"id":)" + std::to_string(id) + R"(,"idx":)" + std::to_string(idx) +
                                           R"(,"openId":"o)" + std::to_string(id) + "\"" + extra +
                                           R"(,"chesses":[{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}]})");
    Yard(seat, 0, 0);
    seat->initPlayerPath(false);
    // Slots 1 to 4 are the desks and slot 0 stays empty. Resizing again keeps the seats already
    // entered.
    screen->m_players.resize(5);
    screen->m_players[static_cast<size_t>(desk)] = seat;
    screen->m_hasPlayers = true;
    return seat;
  }

  // An id of 0 marks a push; another id says which request the event answers. Several handlers,
  // and the check for answers from an earlier match, decide by it. Empty args become a null value
  // without parsing.
  bool Cache(const std::string& event, const std::string& args, std::int32_t id = 0) {
    return screen->onMessageCache("audiopk." + event, args.empty() ? JsonValue() : JsonValue::parse(args), id);
  }
  // Reads the screen's own trace lines, so the number covers calls made from inside the screen as
  // well as those of the test.
  size_t Called(const std::string& name) const { return Lines("LudoAudioGameUI call " + name).size(); }

  void Disconnect() {
    NetSocket::getInstance()->release();
    NetSocket::delInstance();
    MySocket::delInstance();
  }
  // The next frame the server received: event and payload without "netstatus".
  static std::string Frame(trevik::test::EventPeer& peer) {
    // Frames are read in the order they arrived, one a call. A request nobody expected is
    // therefore noticed at the next read, where it stands in place of the expected one.
    // "netstatus" is removed so that the rest can be compared as fixed text.
    auto line = peer.Expect("frame");
    if (!line) return "none";
    auto frame = (*line)["frame"];
    frame["payload"].erase("netstatus");
    return frame["event"].get<std::string>() + " " + frame["payload"].dump();
  }
  // The button handlers find out what was pressed from the name of the selected object. One object
  // is enough: it is renamed and selected, and the test then calls the handler itself.
  void Press(const std::string& name) {
    if (!input) input = engine::GameObject::Create("input", root)->AddComponent<engine::CanvasInput>();
    if (!button) button = engine::GameObject::Create(name, root);
    button->SetName(name);
    engine::CanvasInput::current()->SetSelectedObject(button);
  }
  // Both are created at the first Press and reused after it. The test framework builds a new
  // fixture object for every test, so they start as null each time.
  engine::CanvasInput* input = nullptr;
  engine::GameObject* button = nullptr;
};

TEST_F(MatchEventsTest, PumpReleasesOneEventPerFrameWhileNothingAnimates) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  MsgCache* cache = MsgCache::getInstance();
  cache->openCache({"audiopk.roll"});
  screen->initData(JsonValue::parse(R"({"type":"join","args":{}})"));  // installs the receiver
  // Enters the seat again after initData, because the pump looks for a running dice animation
  // among the seats in this list.
  screen->m_players[1] = seat;
  for (int n = 1; n <= 3; ++n) cache->addMsg("audiopk.roll", JsonValue::parse(R"({"eventcount":)" + std::to_string(n) + "}"), 0);
  struct Gate {
    const char* what;
    std::function<void(bool)> set;
  };
  // Each entry closes the pump in its own way. "not back" is inverted, as the pump needs m_backOk
  // to be true while the other three flags have to be false.
  const std::vector<Gate> gates = {
      {"round", [&](bool on) { screen->m_isRound = on; }},
      {"not back", [&](bool on) { screen->m_backOk = !on; }},
      {"init", [&](bool on) { screen->m_isInitGame = on; }},
      {"back game", [&](bool on) { screen->m_isBackGame = on; }},
  };
  for (const auto& gate : gates) {
    // Opens the other gates first, so that the three events held back are due to the one gate
    // under test.
    for (const auto& g : gates) g.set(false);
    gate.set(true);
    RunFrames(2);
    EXPECT_EQ(cache->cacheSize(), 3u) << gate.what;
  }
  for (const auto& g : gates) g.set(false);
  seat->isPlayDiceAni = true;
  RunFrames(3);
  EXPECT_EQ(cache->cacheSize(), 3u);
  // Three frames were held up but one line was logged: the wait is reported once and not in every
  // frame.
  EXPECT_EQ(Lines("LudoAudioGameUI diceani is playing , playerid:5").size(), 1u);
  seat->isPlayDiceAni = false;
  // One frame lets one event out: the cache goes from 3 to 2 and the counter to 1. The next frame
  // brings the counter to 2 and leaves the third event in the cache.
  RunFrames(1);
  EXPECT_EQ(cache->cacheSize(), 2u);
  EXPECT_EQ(screen->getEventCount(), 1);
  RunFrames(1);
  EXPECT_EQ(screen->getEventCount(), 2);
  // The cache is a singleton and still holds the third event; closed here, it does not hold back
  // events of the next test.
  cache->closeCache();
}

// A count that places an event nowhere (no whole number), or one more events past the last
// than the event cache holds back, is not taken: the whole state is asked for instead, and the
// events after it still count from the last one applied.
TEST_F(MatchEventsTest, ACountThatPlacesTheEventNowhereAsksForTheWholeState) {
  Seated(1, 5, 1);
  const std::string far = std::to_string(7 + MsgCache::MAX_EVENTS + 1);
  // A quoted number, a value far outside the integer range, 2^32 + 2, which cut to 32 bits would
  // pass for 2, the first count beyond the backlog, and the largest 32-bit integer, where careless
  // arithmetic could overflow.
  for (const std::string& count : {std::string("\"8\""), std::string("1e300"), std::string("4294967298"), far,
                                   std::string("2147483647")}) {
    screen->m_eventcount = 7;
    // While the flag is set the screen waits for a full state and drops other events. It is
    // cleared for each count, so that the check below sees the request made by this one.
    screen->m_syncinfoOk = false;
    EXPECT_FALSE(Cache("roll", R"({"playerid":5,"dice":3,"eventcount":)" + count + "}")) << count;
    EXPECT_EQ(screen->getEventCount(), 7) << count;
    EXPECT_TRUE(screen->m_syncinfoOk) << count << ": the whole state asked for";
  }
  // Within the backlog a gap is taken as it comes.
  screen->m_syncinfoOk = false;
  // The largest gap still taken. With 7 applied and the limit added the event is accepted and the
  // counter jumps to its count; one more, as in "far" above, asks for the full state.
  const std::string near = std::to_string(7 + MsgCache::MAX_EVENTS);
  Cache("roll", R"({"playerid":5,"dice":3,"eventcount":)" + near + "}");
  EXPECT_EQ(std::to_string(screen->getEventCount()), near);
  EXPECT_FALSE(screen->m_syncinfoOk);
}

// An event that cannot be read (no payload, or one that is no object) is not taken either: the
// whole state is asked for, and the counter stays.
TEST_F(MatchEventsTest, AnEventThatCannotBeReadAsksForTheWholeState) {
  Seated(1, 5, 1);
  // The empty text reaches the screen as a null value made by Cache, "null" as a parsed one; the
  // others are valid JSON of the wrong kind.
  for (const char* payload : {"", "null", "[1,2]", "\"roll\"", "7"}) {
    for (const char* event : {"roll", "result", "move"}) {
      screen->m_eventcount = 7;
      screen->m_syncinfoOk = false;
      EXPECT_FALSE(Cache(event, payload)) << event << " " << payload;
      EXPECT_EQ(screen->getEventCount(), 7) << event << " " << payload;
      EXPECT_TRUE(screen->m_syncinfoOk) << event << " " << payload << ": the whole state asked for";
    }
  }
  // The events were refused before their handlers ran. For "result" that matters, because its
  // handler would put the counter back to 0.
  EXPECT_EQ(Called("cache_result"), 0u);
}

// The answers of the user's turn requests (roll, move, the hosted play) asked for in a match
// the desk has since started again are dropped; the new match's own answers and the pushes
// still apply.
TEST_F(MatchEventsTest, ATurnAnswerAskedForInTheMatchBeforeIsDropped) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  Seated(1, 5, 1);
  std::map<std::string, std::int32_t> before;
  for (const char* event : {"roll", "move", "auto"}) {
    // eventId() is read before sending, since it gives the number the next request will carry.
    // Read afterwards it would belong to the request after that, and the answers below would not
    // match.
    before[event] = NetSocket::getInstance()->eventId();
    screen->SendTurn(std::string("audiopk.") + event, JsonValue::object());
  }
  // Begins the next match at the same desk, which makes the three remembered request numbers
  // stale.
  screen->gameAgain(JsonValue::parse(R"({"states":{"gametype":2},"players":[{"id":5,"idx":1}]})"));
  // Set after gameAgain. A count of 8 would now be the next one and be taken, so a counter still
  // at 7 shows that the request number alone got the answer dropped.
  screen->m_eventcount = 7;
  for (const auto& [event, id] : before) {
    EXPECT_FALSE(Cache(event, R"({"playerid":5,"eventcount":8})", id)) << event;
    EXPECT_EQ(screen->getEventCount(), 7) << event << ": dropped before the counter";
  }
  EXPECT_EQ(Lines("was asked for in the match before, dropped").size(), 3u);
  // The new match's own roll answer and a push apply.
  const std::int32_t now = NetSocket::getInstance()->eventId();
  screen->SendTurn("audiopk.roll", JsonValue::object());
  Cache("roll", R"({"playerid":5,"eventcount":8})", now);
  EXPECT_EQ(screen->getEventCount(), 8);
  Cache("roll", R"({"playerid":5,"eventcount":9})", 0);
  EXPECT_EQ(screen->getEventCount(), 9);
  Disconnect();
}

TEST_F(MatchEventsTest, EventCounterDropsWhatWasApplied) {
  Seated(1, 5, 1);
  screen->m_eventcount = 7;
  // An equal count is already a duplicate, not just a lower one. The next call brings 8 and is
  // taken.
  EXPECT_FALSE(Cache("roll", R"({"playerid":9,"eventcount":7})"));
  EXPECT_EQ(Lines("this.m_eventcount >= args.eventcount !!!! this.m_eventcount==7").size(), 1u);
  Cache("roll", R"({"playerid":9,"eventcount":8})");
  EXPECT_EQ(screen->getEventCount(), 8);
  // An event without a count is applied and leaves the counter where it was.
  Cache("move", R"({"playerid":9})");
  EXPECT_EQ(screen->getEventCount(), 8);
  // These events move the counter on as well. If they did not, the ones after them would look like
  // they came after a gap.
  for (const char* only : {"join", "getlongtitude", "movestart"}) {
    const int next = screen->getEventCount() + 1;
    Cache(only, R"({"eventcount":)" + std::to_string(next) + "}");
    EXPECT_EQ(screen->getEventCount(), next) << only;
  }
  // A full state passes whatever its count and sets the counter from its desk.
  Cache("syncinfo", R"({"state":1,"eventcount":1,"deskinfo":{"players":[{"id":5,"idx":1}],"desk":{"eventcount":3,"state":"start"}}})");
  EXPECT_EQ(screen->getEventCount(), 3);
  // Bad members are dropped by their handler; the next event still applies.
  Cache("action", R"({"playerid":"5","eventcount":20})");
  // A "chesses" value that is no list does not stop the turn: the seat is still asked to act.
  Cache("action", R"({"playerid":5,"chesses":{"x":1}})");
  EXPECT_TRUE(screen->getPlayer(5)->isAction());
}

TEST_F(MatchEventsTest, ResyncIgnoresEverythingButTheFullState) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  // The argument names the place the resync was asked from and goes out as "pos". The flag set
  // here closes the screen to other events until a full state or an error frame comes.
  screen->cmd_send_syncinfo(JsonValue("move"));
  EXPECT_TRUE(screen->m_syncinfoOk);
  screen->onMessage("audiopk.back", JsonValue::parse(R"({"state":2})"), 3);
  EXPECT_EQ(Lines("m_syncinfoOk").size(), 1u);
  EXPECT_EQ(Lines("Syncinfo start").size(), 0u);
  Cache("action", R"({"playerid":5})");
  EXPECT_EQ(Lines("syncinfo start: audiopk.action").size(), 1u);
  EXPECT_FALSE(seat->isAction());
  // Any error frame clears the flag.
  EXPECT_FALSE(screen->onError(3, "audiopk.auto", "x"));
  EXPECT_FALSE(screen->m_syncinfoOk);
  // An empty answer leaves the match.
  screen->cmd_send_syncinfo(JsonValue());
  Cache("syncinfo", "{}");
  EXPECT_FALSE(screen->m_syncinfoOk);
  EXPECT_EQ(Called("quitGame"), 1u);
  // "signout", "check" leave too; "skipreroll" is applied at once.
  screen->onMessage("signout", JsonValue(), 0);
  screen->onMessage("audiopk.check", JsonValue::object(), 0);
  // Three in total: one from the empty full state above, one from "signout" and one from "check".
  EXPECT_EQ(Called("quitGame"), 3u);
  screen->onMessage("audiopk.skipreroll", JsonValue::parse(R"({"playerid":5,"state":1})"), 0);
  EXPECT_TRUE(seat->isSkipReroll());
  // Entry data that carries a full state is handled as the answer of a resync.
  screen->onCreate(JsonValue::parse(R"({"type":"playing","sync":"1","args":{"state":3}})"));
  EXPECT_EQ(Lines("LudoAudioGameUI Syncinfo this.m_MyPlayerId=5,this.m_isBackGame=true").size(), 1u);
  EXPECT_FALSE(screen->m_syncinfoOk);
  EXPECT_TRUE(screen->m_backOk);
}

TEST_F(MatchEventsTest, OwnMoveCheckedAgainstTheServerPath) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  AudioChess* chess = seat->getChessScriptById(2);
  // setPosId takes a position on the seat's own path, while the event's "path" holds cells of the
  // board. The cell is read back from the token and not assumed to be 4.
  chess->setPosId(4);
  const std::int32_t at = chess->getGridId();
  // Marks the move as already played by the user's hand. In that case the server's event is not
  // played again but compared with where the token stands; one cell off, at + 1, is enough to ask
  // for the full state.
  seat->setHandMoving(true);
  Cache("move", R"({"playerid":5,"chessid":2,"path":[)" + std::to_string(at + 1) + R"(],"home":{"playerid":9}})");
  EXPECT_FALSE(seat->isHandMoving());
  EXPECT_TRUE(screen->m_syncinfoOk);
  EXPECT_FALSE(seat->getGoHomeInfo());  // nothing else of the event
  EXPECT_EQ(Frame(*peer), R"(audiopk.syncinfo {"pos":"move"})");
  // Outside a loaded scene there may be no Manager; if there is one, it must show its wait display
  // during the resync.
  EXPECT_TRUE(Manager::current() == nullptr || Manager::current()->waitShown());
  // Cleared by hand, because no full state arrives in this test and the next moves would be
  // dropped.
  screen->m_syncinfoOk = false;

  // -2 stands for the seat's goal cell.
  chess->setPosId(seat->getVictoryPos() + 5);
  seat->setHandMoving(true);
  Cache("move", R"({"playerid":5,"chessid":2,"path":[-2],"props":[{"id":4}]})");
  EXPECT_FALSE(screen->m_syncinfoOk) << chess->getGridId();
  // A matching move stores the capture and the props and applies them at once.
  chess->setPosId(4);
  seat->setHandMoving(true);
  Cache("move", R"({"playerid":5,"chessid":2,"path":[)" + std::to_string(at) + R"(],"home":{"playerid":9},"props":[{"id":4}]})");
  EXPECT_FALSE(screen->m_syncinfoOk);
  EXPECT_FALSE(seat->getGoHomeInfo());  // applied at once: the door opens
  EXPECT_TRUE(seat->isDoorOpen());
  EXPECT_TRUE(seat->getPropInfo().isArray());
  // One line for each of the two matching moves; the mismatched one stopped before its props.
  EXPECT_EQ(Lines("LudoAudioGameUI call checkPropInfo").size(), 2u);
  Disconnect();
}

TEST_F(MatchEventsTest, ActionRollstartAndTheTurnHandOver) {
  LudoAudioPlayer* own = Seated(1, 5, 1);
  LudoAudioPlayer* other = Seated(2, 9, 2);
  other->setAction(true);
  // The inner list names two tokens here, so the user has a choice to make. With a single one and
  // "changedelay" set the own seat does not act and waits for the server, while the same payload
  // for another player's seat makes that seat act.
  Cache("action", R"({"playerid":5,"chesses":[[1,[3,4]]],"changedelay":1})");
  EXPECT_TRUE(own->isAction());
  EXPECT_FALSE(other->isAction());
  Cache("action", R"({"playerid":5,"chesses":[[1,[3]]],"changedelay":1})");
  EXPECT_FALSE(own->isAction());
  EXPECT_EQ(Lines("wait server notify action !!!!").size(), 1u);
  Cache("action", R"({"playerid":9,"chesses":[[1,[3]]],"changedelay":1})");
  EXPECT_TRUE(other->isAction());

  // Extra roll: spent when it may be, else it may be spent next time.
  other->badge_Extra(true);
  // The first rollstart finds the extra roll blocked: it is kept and just released for the next
  // time. The second one spends it.
  other->setCanExpendExtra(false);
  Cache("rollstart", R"({"playerid":9})");
  EXPECT_TRUE(other->getCanExpendExtra());
  EXPECT_TRUE(other->getExtra());
  // The thunder on the target's head, hidden when its animation completes.
  if (!own->node_head) own->node_head = engine::GameObject::Create("head", own->gameObject());
  engine::GameObject* thunder = engine::GameObject::Create("thunder", own->node_head.get());
  auto* view = thunder->AddComponent<engine::SkeletonView>();
  // Names the seat the thunder is aimed at. The node hangs under that seat's head and not under
  // the head of the player who rolls.
  other->setMbPlayer(own);
  thunder->SetActive(false);
  Cache("rollstart", R"({"playerid":9})");
  EXPECT_FALSE(other->getExtra());
  EXPECT_TRUE(thunder->activeSelf());
  // Raises the completion by hand, since no animation is played here. The handler hides the
  // thunder and forgets the target, so a later roll does not strike the same seat again.
  view->Complete().Raise(*view, "eff_thunder");
  EXPECT_FALSE(thunder->activeSelf());
  EXPECT_EQ(other->getMbPlayer(), nullptr);
  EXPECT_EQ(Lines("LudoAudioGameUI checkBadgeEvent").size(), 2u);
  // The turn is given with wait 0 (in the routine's first run).
  RunFrames(1);
  EXPECT_EQ(Lines("LudoAudioGameUI SetPlayerTurnDelay start").size(), 2u);
  // A badge sequence of 3 steps hands the turn over after 18 s.
  screen->StartCoroutine(screen->SetPlayerTurnDelay(3, JsonValue::parse(R"({"playerid":5})")));
  // 17 seconds are still short of the 18, so the log keeps its two lines from the rollstarts. Two
  // more make 19, and the third hand-over appears.
  engine::test::RunLongFrames(17, 1.0);
  EXPECT_EQ(Lines("LudoAudioGameUI SetPlayerTurnDelay start").size(), 2u);
  engine::test::RunLongFrames(2, 1.0);
  EXPECT_EQ(Lines("LudoAudioGameUI SetPlayerTurnDelay start").size(), 3u);
}

TEST_F(MatchEventsTest, NoticesAndAnswers) {
  cfg::isPlatTrelk = true;
  Seated(1, 5, 1);
  Seated(2, 9, 2);
  // With a request number the event is the answer to the user's own message and is not shown
  // again; the same payload as a push is. "dismiss" below follows the same rule.
  Cache("speak", R"({"id":9,"text":"hi"})", 4);
  EXPECT_EQ(Called("action_chat"), 0u);
  Cache("speak", R"({"id":9,"text":"hi"})", 0);
  EXPECT_EQ(Called("action_chat"), 1u);

  FakeHost_Reset();
  Cache("dismiss", "{}", 3);
  EXPECT_EQ(Called("quitGame"), 0u);
  Cache("dismiss", "{}", 0);
  std::vector<std::string> states;
  for (const auto& sent : Sent()) {
    // "RoomState|" is the common end of both method names, so one pass picks up both reports in
    // the order they were sent, with the callback cut out.
    if (sent.find("RoomState|") != std::string::npos) states.push_back(sent.substr(0, sent.find('|')) + " " + sent.substr(sent.rfind('|') + 1));
  }
  EXPECT_EQ(states, (std::vector<std::string>{R"(gameRoomState {"state":5})", R"(myGameRoomState {"state":5})"}));
  EXPECT_EQ(Called("quitGame"), 1u);

  // A first game is no re-match and leaves the screen alone. From the second on, the open window
  // is closed and the desk starts again.
  Cache("start", R"({"states":{"curgames":1}})");
  EXPECT_EQ(Called("gameAgain"), 0u);
  Cache("start", R"({"states":{"curgames":2},"players":[],"watchinfos":{"n":1,"ms":[{"id":70}]}})");
  EXPECT_EQ(Called("closeUIWindow"), 1u);
  EXPECT_EQ(Called("gameAgain"), 1u);

  Cache("watchjoin", R"({"player":{"id":71}})");
  // The same watcher again: the list does not get a second entry. "n" stays at 1 through joining
  // and leaving; the "ms" list is what changes.
  Cache("watchjoin", R"({"player":{"id":71}})");
  EXPECT_EQ(screen->m_data.get("watchinfos").toJson(), R"({"n":1,"ms":[{"id":70},{"id":71}]})");
  Cache("watchquit", R"({"playerid":70})");
  EXPECT_EQ(screen->m_data.get("watchinfos").toJson(), R"({"n":1,"ms":[{"id":71}]})");

  screen->m_eventcount = 9;
  Cache("marry", R"({"result":1,"states":{"gametype":3},"players":[{"id":5,"idx":1}]})");
  // The pairing is taken once: the second answer does not change the states, so gametype stays 3.
  // m_marryData remembers it, which is why the test empties that field before pairing again
  // further down.
  Cache("marry", R"({"result":1,"states":{"gametype":1},"players":[]})");
  EXPECT_EQ(Lines("LudoAudioGameUI setMarryData start").size(), 1u);
  EXPECT_EQ(screen->getEventCount(), 0);
  EXPECT_EQ(screen->getGameStates().toJson(), R"({"gametype":3})");
  EXPECT_EQ(Lines("LudoAudioGameUI.playAnimation aniname:matchok").size(), 1u);

  // A players list longer than the board's four seats keeps its first four: a later entry for
  // a seat taken does not push the one before it off the board.
  const char* six = R"([{"id":5,"idx":1},{"id":9,"idx":2},{"id":10,"idx":3},{"id":11,"idx":4},{"id":12,"idx":1},{"id":13,"idx":2}])";
  Cache("start", std::string(R"({"states":{"curgames":3},"players":)") + six + "}");
  ASSERT_EQ(Called("gameAgain"), 2u);
  EXPECT_EQ(screen->m_data.get("players").toJson(),
            R"([{"id":5,"idx":1},{"id":9,"idx":2},{"id":10,"idx":3},{"id":11,"idx":4}])");
  for (int id : {5, 9}) EXPECT_NE(screen->getPlayer(id), nullptr) << id;  // the seats of desks 1 and 2
  for (int id : {12, 13}) EXPECT_EQ(screen->getPlayer(id), nullptr) << id;
  screen->m_marryData = JsonValue();  // a new pairing
  Cache("marry", std::string(R"({"result":1,"states":{"gametype":1},"players":)") + six + "}");
  ASSERT_EQ(Lines("LudoAudioGameUI setMarryData start").size(), 2u);
  EXPECT_EQ(screen->m_data.get("players").count(), 4u);
  cfg::isPlatTrelk = false;
}

TEST_F(MatchEventsTest, FullStates) {
  Seated(1, 5, 1);
  LudoAudioPlayer* other = Seated(2, 9, 2);
  struct Case {
    const char* events;
    bool action, turn;
  };
  // "events" tells what the player in turn had already been given: "roll" hands the turn back to
  // roll, "move" asks for a move. A value that is no object, here 7, is treated like the move
  // case.
  for (const Case& c : std::vector<Case>{{R"(,"events":7)", true, false}, {R"(,"events":{"roll":1})", false, true},
                                        {R"(,"events":{"move":1})", true, false}}) {
    // Clears what the case before left on the seat, so that a flag found set afterwards was set by
    // this full state.
    other->setAction(false);
    other->setTurn(false, 0);
    screen->m_isBackGame = false;
    // The case's text is placed inside "desk", which the closing braces complete. The turn belongs
    // to player 9 and not to the user, so the other seat is the one to check.
    Cache("syncinfo", std::string(R"({"state":1,"deskinfo":{"states":{"gametype":2},"players":[{"id":5,"idx":1},{"id":9,"idx":2}],)") +
                          R"("desk":{"turnid":9,"eventcount":12,"state":"playing")" + c.events + "}}}");
    EXPECT_EQ(screen->getState(), 4);
    EXPECT_EQ(screen->getEventCount(), 12);
    EXPECT_EQ(other->isAction(), c.action) << c.events;
    EXPECT_EQ(other->isReady(), c.turn) << c.events;  // setTurn(true, 0) makes the seat ready to roll
    EXPECT_TRUE(screen->m_backOk);
  }
  // A desk that is already at its result goes on to the result handler with the "result" part of
  // the same payload.
  Cache("syncinfo", R"({"state":1,"deskinfo":{"desk":{"state":"result"},"result":{"x":1}}})");
  EXPECT_EQ(Called("cache_result"), 1u);
  Cache("syncinfo", R"({"state":2})");
  EXPECT_EQ(Lines("LudoAudioGameUI gameUnStart").size(), 1u);
  EXPECT_EQ(Called("quitGame"), 1u);
  // State 3 adds no call: the total is still the one from state 2.
  Cache("syncinfo", R"({"state":3})");
  EXPECT_EQ(Called("quitGame"), 1u);
  cfg::isPlatTrelk = true;
  FakeHost_Reset();
  Cache("syncinfo", R"({"state":4})");
  EXPECT_EQ(Called("quitGame"), 1u) << "leaves on the host's answer";
  auto sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().find(R"(reportGameState)"), std::string::npos);
  EXPECT_NE(sent.back().find(R"({"status":"end"})"), std::string::npos);
  // The text between the first and the last bar is the name under which the host's answer must
  // come in. Until it does, the screen has reported the end but not left.
  const std::string callback = sent.back().substr(sent.back().find('|') + 1, sent.back().rfind('|') - sent.back().find('|') - 1);
  Answer(callback, R"({"result":true})");
  RunFrames(3);  // the answer arrives 1 ms later from the scheduler
  EXPECT_EQ(Called("quitGame"), 2u);
  cfg::isPlatTrelk = false;
}

TEST_F(MatchEventsTest, ErrorFramesAndReconnect) {
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  // Set beforehand, to tell apart the errors that end the wait from those that start a new one.
  screen->m_syncinfoOk = true;
  EXPECT_TRUE(screen->onError(1, "audiopk.move", ""));
  EXPECT_TRUE(screen->m_syncinfoOk);  // the new request
  // The failed move also releases the token, which would otherwise count as moving until the full
  // state arrives.
  EXPECT_FALSE(seat->getChessIsMoving());
  EXPECT_TRUE(screen->onError(1, "audiopk.back", ""));
  EXPECT_EQ(Called("preChangeUI"), 1u);
  // Codes "8" and "7" part ways here: after "8" the flag is set again by a new request, after "7"
  // it stays cleared. The two request lines counted below are the ones for the failed move and for
  // "8".
  EXPECT_FALSE(screen->onError(1, "audiopk.roll", "8"));
  EXPECT_TRUE(screen->m_syncinfoOk);
  EXPECT_FALSE(screen->onError(1, "audiopk.roll", "7"));
  EXPECT_FALSE(screen->m_syncinfoOk);
  EXPECT_EQ(Lines("LudoAudioGameUI cmd_send_syncinfo start").size(), 2u);
  // A reconnect that interrupted the full-state request keeps the match; one without an event name
  // leaves it.
  screen->ReloadConnect(Boxed(std::string("audiopk.syncinfo")));
  EXPECT_EQ(Called("quitGame"), 0u);
  screen->ReloadConnect(Boxed());
  EXPECT_EQ(Called("quitGame"), 1u);
}

TEST_F(MatchEventsTest, TheButtonHandlersThemselvesSendTheUsersRequests) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  LudoAudioPlayer* seat = Seated(1, 5, 1);
  screen->m_eventcount = 6;
  seat->setReady(true);
  // While the hosted play is on, rolling by hand also switches it off. One press therefore sends
  // two frames, first the roll and then "auto" with state 0.
  seat->setAuto(true);
  Press("dice");
  screen->PlayBtnClicked(Boxed());
  EXPECT_FALSE(seat->isReady());
  EXPECT_EQ(Frame(*peer), R"(audiopk.roll {"eventcount":6})");
  EXPECT_EQ(Frame(*peer), R"(audiopk.auto {"eventcount":6,"state":0})");
  seat->setAuto(false);

  Press("btn_reroll");
  // Three presses, one request: the first is held up by the running animation, the second by the
  // missing permission to reroll. Had either sent something, an extra roll frame would stand where
  // the "auto" frame is read below.
  seat->isPlayDiceAni = true;
  screen->PlayBtnClicked(Boxed());
  EXPECT_EQ(Lines("LudoGameUI btn_reroll getDiceAniIsPlaying true").size(), 1u);
  seat->isPlayDiceAni = false;
  seat->setReadyReroll(false);
  screen->PlayBtnClicked(Boxed());
  seat->setReadyReroll(true);
  screen->PlayBtnClicked(Boxed());
  EXPECT_FALSE(seat->isReadyReroll());
  EXPECT_EQ(Frame(*peer), R"(audiopk.roll {"eventcount":6,"reroll":1})");
  Press("btn_auto");
  screen->PlayBtnClicked(Boxed());
  EXPECT_EQ(Frame(*peer), R"(audiopk.auto {"eventcount":6,"state":0})");
  // Watchers send nothing; the next frame is the developer sync.
  screen->m_isWatcher = true;
  for (const char* name : {"dice", "btn_reroll", "btn_auto"}) {
    Press(name);
    screen->PlayBtnClicked(Boxed());
  }
  screen->m_isWatcher = false;
  // The developer die input: only while it is shown (never in a host build).
  screen->mEditYao = engine::GameObject::Create("yao", root)->AddComponent<engine::CanvasTextInput>();
  Press("btn_yao");
  seat->setReady(true);
  // In host mode the input is ignored although it holds a valid 3. The seat still being ready
  // shows that no roll was started.
  cfg::isPlatTrelk = true;
  screen->mEditYao->SetText("3");
  screen->PlayBtnClicked(Boxed());
  EXPECT_TRUE(seat->isReady());
  cfg::isPlatTrelk = false;
  // No number, one below the range and one above it. None of them sends a frame, since the next
  // one read is the roll with 3.
  for (const char* text : {"x", "0", "11"}) {
    screen->mEditYao->SetText(text);
    screen->PlayBtnClicked(Boxed());
  }
  EXPECT_EQ(Called("action_face"), 1u);
  screen->mEditYao->SetText("3");
  screen->PlayBtnClicked(Boxed());
  EXPECT_EQ(Frame(*peer), R"(audiopk.roll {"dice":3,"eventcount":6})");
  // 10 is accepted but does not roll: it asks for a full state, with "diannum" as its place.
  screen->mEditYao->SetText("10");
  screen->PlayBtnClicked(Boxed());
  EXPECT_EQ(Frame(*peer), R"(audiopk.syncinfo {"pos":"diannum"})");

  // Settings: the room kinds in the order VIP, friend, tower, audio-PK.
  struct Kind {
    bool vip, friendRoom, tower, pk;
    int ptype;
  };
  std::vector<Boxed> opened;
  cc::director::on(LudoDef::EVENTS::NOTIFY_SETSCORE, cc::director::Listener([&](const Boxed& b) { opened.push_back(b); }));
  screen->node_sound = engine::GameObject::Create("sound", root);
  screen->node_sound->SetActive(false);
  Press("btn_setting");
  // More than one flag can be set, and the first in the order decides: friend room and audio-PK
  // together give 2, not 4. Without a flag the kind is 5.
  for (const Kind& k : std::vector<Kind>{{true, true, true, true, 1}, {false, true, false, true, 2}, {false, false, true, true, 3},
                                        {false, false, false, true, 4}, {false, false, false, false, 5}}) {
    screen->m_isVipRoom = k.vip;
    screen->m_isFriendRoom = k.friendRoom;
    screen->m_isTowerRoom = k.tower;
    screen->m_isAudioPKRoom = k.pk;
    screen->MainBtnClicked();
    EXPECT_EQ(screen->m_data.get("ptype").asInt(), k.ptype);
  }
  EXPECT_EQ(opened.size(), 5u);
  EXPECT_TRUE(screen->node_sound->activeSelf());
  Press("btn_face");
  screen->nodLayFace = engine::GameObject::Create("face", root);
  screen->nodLayFace->SetActive(false);
  screen->MainBtnClicked();
  EXPECT_TRUE(screen->nodLayFace->activeSelf());
  Disconnect();
}

TEST_F(MatchEventsTest, HostActionsAndNotices) {
  cfg::isPlatTrelk = true;
  LudoAudioPlayer* own = Seated(1, 5, 1);
  // The record now has both "openId" with o9 and "openid" with p9. The profile request takes the
  // second, while the microphone notice below finds the seat by the first.
  LudoAudioPlayer* other = Seated(2, 9, 2, R"(,"openid":"p9")");
  auto requests = [&](const std::string& method) {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      if (s.rfind(method + "|", 0) == 0) out.push_back(s.substr(s.rfind('|') + 1));
    }
    return out;
  };
  FakeHost_Reset();
  screen->changeGameMic("o5", 0);
  screen->changeGameMic("o5", 1);
  EXPECT_EQ(requests("switchAudio"), (std::vector<std::string>{R"({"openId":"o5","micStatus":0})", R"({"openId":"o5","micStatus":1})"}));
  screen->onHeadClick("lt");
  EXPECT_EQ(requests("openProfile"), std::vector<std::string>{R"({"openId":"p9"})"});
  own->setAuto(true);
  // This corner is the user's own seat. No profile is opened, so the count stays at the one from
  // "lt".
  screen->onHeadClick("lb");
  EXPECT_EQ(requests("openProfile").size(), 1u);

  // Notices while enabled (the screen subscribed them when it was enabled).
  ASSERT_TRUE(screen->m_subscribed);
  other->m_isMicOpen = false;
  // Host notices arrive as JSON text inside a string. The next one cannot be parsed and is dropped
  // before it reaches a seat, so the log keeps its single line.
  cc::director::emit("onGameMicStatus", std::string(R"({"openId":"o9","status":true})"));
  cc::director::emit("onGameMicStatus", std::string("not json"));
  EXPECT_EQ(Lines("LudoAudioGameUI call setVolOpen").size(), 1u);
  EXPECT_FALSE(other->isMicOpen());
  Player::getInstance()->setInfoBykey("gold", Boxed(100));
  // A coin value of 0 leaves the gold at 100, while the diamonds are stored under "roomcard".
  cc::director::emit("onBalanceChange", std::string(R"({"coin":0,"diamond":5})"));
  EXPECT_EQ(Player::getInstance()->getInfoBykey("gold").toJson(), "100");
  EXPECT_EQ(Player::getInstance()->getInfoBykey("roomcard").toJson(), "5");

  UseDialogTemplate();
  screen->m_backOk = true;
  screen->node_result = engine::GameObject::Create("result", root);
  cc::director::emit("onWebviewClose", std::string("{}"));
  ASSERT_TRUE(screen->mDlgExit);
  FakeHost_Reset();
  // In host mode OK does not send a quit frame to the game server but reports the end of the game
  // to the host first.
  screen->mDlgExit->m_result = TipPop::RESULT_OK;  // the OK button
  Dialog::hide(screen->mDlgExit->Tag(), false);
  RunFrames(1);
  EXPECT_EQ(requests("reportGameState"), std::vector<std::string>{R"({"status":"end"})"});
  // Disabled: the notices no longer reach the screen.
  screen->SetEnabled(false);
  cc::director::emit("onGameMicStatus", std::string(R"({"openId":"o9","status":true})"));
  EXPECT_EQ(Lines("LudoAudioGameUI call setVolOpen").size(), 1u);
  cfg::isPlatTrelk = false;
}

TEST_F(MatchEventsTest, ForegroundReturn) {
  NetData::setSyncFlag(1);
  screen->showNotify();
  EXPECT_FALSE(screen->m_syncinfoOk);  // no socket: nothing sent
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  // The flag is still 1 and the difference is the connection: the return now asks for the full
  // state, with a null "pos" because no event caused it.
  screen->showNotify();
  EXPECT_EQ(Frame(*peer), R"(audiopk.syncinfo {"pos":null})");
  // Flag 2 goes to the error handling instead of a resync. It is put back to 0, so the next return
  // does not report the same thing again.
  NetData::setSyncFlag(2);
  screen->showNotify();
  EXPECT_EQ(NetData::getSyncFlag(), 0);
  EXPECT_EQ(Lines("EventHandler handleError errrcode===-102").size(), 1u);
  Disconnect();
}

// The shipped scene through the real socket: a scripted run with a duplicate and a gap, an own
// move the server places elsewhere, the resync and its full state.
TEST_F(MatchEventsTest, ScriptedRunAgainstTheGameServer) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  GameUtil::swithUI("audiopk", JsonValue::parse(R"({"type":"join","args":{
      "players":[{"id":11,"idx":1},{"id":13,"idx":3,"chesses":[{"pos":-1,"id":1},{"pos":20,"id":2}]}],
      "states":{"creator":13,"gametype":2}}})"));
  LudoAudioGameUI* ui = nullptr;
  // The scene is loaded over several frames, so its script has to be waited for. The pointer is
  // taken from the Manager and stays null until the match screen is the current scene.
  ASSERT_TRUE(RunUntil([&] {
    ui = Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
    return ui != nullptr;
  }));
  ASSERT_TRUE(RunUntil([&] { return Lines("mNodChessBg load ok").size() == 1; }));
  // The resize is sent once the board has loaded, and m_backOk comes after it. Before that flag is
  // set the pump holds events back, so the script must not start earlier.
  EventManager::emit("uinode-resize", {1.0f, 0});
  ASSERT_TRUE(RunUntil([&] { return ui->m_backOk; }));
  LudoAudioPlayer* own = ui->getPlayer(13);
  LudoAudioPlayer* other = ui->getPlayer(11);
  ASSERT_TRUE(own && other);
  // Takes the three requests sent on entry out of the queue; otherwise the Frame call below would
  // read one of them in place of the resync.
  for (int i = 0; i < 3; ++i) peer->Expect("frame");  // the icon lists

  // Stored at the server before the script runs, because the screen asks for the full state by
  // itself in the middle of it. The desk's count of 10 lies beyond the script's last one, 6.
  ASSERT_TRUE(peer->Do({{"cmd", "answer"}, {"event", "audiopk.syncinfo"}, {"payload", nlohmann::json::parse(R"({"state":1,
      "deskinfo":{"states":{"creator":13,"gametype":2},"players":[{"id":11,"idx":1},
      {"id":13,"idx":3,"chesses":[{"pos":-1,"id":1},{"pos":25,"id":2}]}],
      "desk":{"turnid":11,"eventcount":10,"state":"playing","events":{"roll":1}}}})")}}));
  // Makes the scripted move count as one the user has already played, so it is checked against the
  // token's cell, which is two short of the scripted path.
  own->setHandMoving(true);
  const std::string at = std::to_string(own->getChessScriptById(2)->getGridId());
  auto frame = [](const std::string& name, const std::string& payload) {
    return nlohmann::json{{"event", "audiopk." + name}, {"id", 0}, {"payload", nlohmann::json::parse(payload)}};
  };
  // Traced by count: 1 is applied, the second 1 is dropped, 4 is taken despite the gap, 5 does not
  // fit the token and starts the resync, and 6 arrives while the screen is waiting and is dropped.
  ASSERT_TRUE(peer->Do({{"cmd", "script"}, {"frames", {
      frame("offline", R"({"playerid":11,"eventcount":1})"),
      frame("online", R"({"playerid":11,"eventcount":1})"),   // a duplicate: dropped
      frame("auto", R"({"playerid":11,"state":1,"eventcount":4})"),  // after a gap: applied
      frame("move", R"({"playerid":13,"chessid":2,"path":[)" + std::to_string(std::stoi(at) + 2) + R"(],"eventcount":5})"),
      frame("offline", R"({"playerid":13,"eventcount":6})"),  // during the resync: dropped
  }}}));
  // The end of the full state is the last step of the run. Checked sooner, the values below could
  // still be those from before the resync.
  ASSERT_TRUE(RunUntil([&] { return Lines("LudoAudioGameUI Syncinfo end").size() == 1; }));
  EXPECT_EQ(Frame(*peer), R"(audiopk.syncinfo {"pos":"move"})");
  // Only the duplicate fell to the counter; the resync dropped the event after the move.
  EXPECT_EQ(Lines("this.m_eventcount >= args.eventcount").size(), 1u);
  EXPECT_EQ(Lines("this.m_eventcount >= args.eventcount !!!! this.m_eventcount==1").size(), 1u);
  EXPECT_EQ(Lines("syncinfo start: audiopk.offline").size(), 1u);
  EXPECT_FALSE(own->isOffline());
  EXPECT_FALSE(other->isAuto());  // the full state's records hold
  EXPECT_FALSE(ui->m_syncinfoOk);
  // The desk's count replaces the 5 the move had reached, so events up to 10 that still come in
  // late will be dropped as applied.
  EXPECT_EQ(ui->getEventCount(), 10);
  EXPECT_EQ(own->getChessScriptById(2)->getGridId(), 25);
  EXPECT_TRUE(other->isReady());  // its turn to roll given back
  Disconnect();
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
