// The lobby screen's server side: the event table (the hand-over to the match, the desk
// refreshes, the rules change), the host's room reports at each moment, a player leaving or
// being kicked, the error table, and leaving or re-entering a running match.

#include "ludo/room/tests/LobbyFixture.h"
#include "ludo/shell/Global.h"
#include "ludo/toolkit/TipPop.h"

namespace Tessaro::TrevikGame::test {
namespace {

class LobbyEventsTest : public LobbyFixture {
 protected:
  void SetUp() override {
    LobbyFixture::SetUp();
    BuildRoom();
    FakeHost_Reset();  // the creation's room request
  }
  JsonValue Parse(const char* text) { return JsonValue::parse(text); }
  // The host requests other than the loading screen's (each dialog hides it).
  static std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const auto& c : HostCalls()) {
      if (c.rfind("dismissLoading ", 0) != 0) out.push_back(c);
    }
    return out;
  }
  // The match hand-overs so far: the app switch's data.
  std::vector<std::string> Switches() const {
    std::vector<std::string> out;
    for (const auto& l : Lines("AudioMainUI go to the match: ")) out.push_back(l.substr(l.find("{")));
    return out;
  }
  static std::vector<std::string> Dialogs() {
    std::vector<std::string> out;
    for (const auto& [tag, pop] : Dialog::dialogs) {
      if (pop) out.push_back(pop->m_info);
    }
    return out;
  }
  // Closes the dialogs shown; with their callbacks unless told otherwise.
  static void CloseDialogs(bool callBack = true) {
    std::vector<std::int32_t> tags;
    for (const auto& [tag, pop] : Dialog::dialogs) tags.push_back(tag);
    for (auto tag : tags) Dialog::hide(tag, !callBack);
    engine::test::RunFrames(2);
  }
};

TEST_F(LobbyEventsTest, TheServerStartsOrResumesTheMatchByTheEventTable) {
  struct Case {
    const char* event;
    const char* payload;
    const char* handOver;  // "" for none
  };
  const std::vector<Case> cases = {
      {"audiopk.syncinfo", R"({"state":1,"deskid":3})",
       R"({"ui":"AudioMainUI","type":"playing","args":{"state":1,"deskid":3,"sync":1}})"},
      {"audiopk.back", R"({"state":1})", R"({"ui":"AudioMainUI","type":"playing","args":{"state":1,"sync":1}})"},
      {"audiopk.syncinfo", R"({"state":3})", ""},
      {"audiopk.startgame", R"({"players":[{"id":5}]})", R"({"ui":"AudioMainUI","type":"join","args":{"players":[{"id":5}]}})"},
      {"audiopk.startgame", R"({"players":[{"id":9}]})", R"({"ui":"AudioMainUI","type":"watch","args":{"players":[{"id":9}]}})"},
      {"audiopk.watchjoin", R"({"desk":{"state":"playing"},"players":[{"id":5,"idx":1}]})",
       R"({"ui":"AudioMainUI","type":"playing","args":{"desk":{"state":"playing"},"players":[{"id":5,"idx":1}]}})"},
      {"audiopk.watchjoin", R"({"desk":{},"players":[{"id":5,"idx":1,"quit":1}]})",
       R"({"ui":"AudioMainUI","type":"watch","args":{"desk":{},"players":[{"id":5,"idx":1,"quit":1}]}})"},
  };
  for (const Case& c : cases) {
    const size_t before = Switches().size();
    FakeHost_Reset();
    ui->onMessage(c.event, Parse(c.payload), 1);
    const auto got = Switches();
    if (*c.handOver) {
      ASSERT_EQ(got.size(), before + 1) << c.event << c.payload;
      EXPECT_EQ(got.back(), c.handOver);
      // The app switch tells the host the room type is fixed now.
      EXPECT_EQ(HostCalls(), std::vector<std::string>{R"(couldChangeRoomType {"could":false})"}) << c.payload;
    } else {
      EXPECT_EQ(got.size(), before) << c.event << c.payload;
      EXPECT_TRUE(HostCalls().empty()) << c.payload;
    }
  }
  EXPECT_TRUE(Frames().empty());
  // Sync state 4: the desk again.
  ui->onMessage("audiopk.syncinfo", Parse(R"({"state":4})"), 1);
  EXPECT_EQ(Frames(), std::vector<std::string>{R"(audiopk.watchjoin {"roomid":"r1"})"});
  EXPECT_TRUE(ui->m_isNetInit);
  ui->onMessage("audiopk.standup", Parse("{}"), 1);
  EXPECT_FALSE(ui->m_isNetInit);  // every event ends the wait for the desk
}

TEST_F(LobbyEventsTest, ADeskRefreshShowsTheSeatsAndReportsTheRoom) {
  ui->onMessage("audiopk.watchjoin",
                Parse(R"({"states":{"creator":9,"cost":50,"gametype":2},"players":[{"id":9,"idx":1,"nick":"nine"}]})"), 1);
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(dismissLoading {"pos":"AudioMainUI watchjoin"})",
                                                   R"(gameRoomState {"state":1})", R"(myGameRoomState {"state":0})"}));
  AnswerHost("myGameRoomState", "{}");
  EXPECT_EQ(HostCalls().back(), R"(couldChangeRoomType {"could":false})");
  EXPECT_EQ(ui->labBet->text, "50");
  EXPECT_EQ(ui->labGameType->text, "dating_hall_label_4");
  EXPECT_EQ(AudioMainUI::seatRecord(Seat(1)).get("nick").asString(), "nine");
  EXPECT_FALSE(Kick(1)->activeSelf());
  EXPECT_TRUE(ui->btnJoin->activeSelf());

  // Another player sits: the room state only.
  FakeHost_Reset();
  ui->onMessage("audiopk.join", Parse(R"({"player":{"id":7,"idx":3}})"), 0);
  EXPECT_EQ(HostCalls(), std::vector<std::string>{R"(gameRoomState {"state":1})"});
  EXPECT_EQ(AudioMainUI::seatRecord(Seat(3)).get("id").asInt(), 7);
  // Others' sit-down notices are not the user's answer.
  FakeHost_Reset();
  ui->onMessage("audiopk.sitdown", Parse(R"({"players":[]})"), 0);
  EXPECT_TRUE(HostCalls().empty());
  EXPECT_EQ(ui->m_data.get("players").count(), 2u);

  // The own sit-down answer: "setSeat" 1, then my room state.
  ui->onMessage("audiopk.sitdown", Parse(R"({"players":[{"id":9,"idx":1},{"id":7,"idx":3},{"id":5,"idx":2}]})"), 4);
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(setSeat {"type":1})", R"(gameRoomState {"state":1})",
                                                   R"(myGameRoomState {"state":1})"}));
  EXPECT_TRUE(ui->btnExit->activeSelf());
  EXPECT_FALSE(ui->btnJoin->activeSelf());
}

// A desk list longer than the board's four seats keeps its first four: the user, listed past
// them, is not seated; a seat freed later can be taken, and a join notice while all four are
// taken adds nobody.
TEST_F(LobbyEventsTest, AnOverlongPlayersListKeepsTheFourSeatsAndTheRoomStaysJoinable) {
  auto Desk = [](const char* event) {
    std::string players;
    for (int i = 0; i < 5000; ++i) {
      const int id = i == 4999 ? 5 : 100 + i;
      players += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"idx":)" + std::to_string(i % 4 + 1) + "}";
    }
    return std::string(event) == "audiopk.syncinfo"
               ? R"({"state":2,"deskinfo":{"states":{"creator":100},"players":[)" + players + "]}}"
               : R"({"states":{"creator":100},"players":[)" + players + "]}";
  };
  for (const char* event : {"audiopk.watchjoin", "audiopk.syncinfo", "audiopk.sitdown"}) {
    SCOPED_TRACE(event);
    ui->m_data = Parse(R"({"players":[]})");
    ui->initPlayer();
    ui->onMessage(event, Parse(Desk(event).c_str()), 2);
    ASSERT_EQ(ui->m_data.get("players").count(), 4u);
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(AudioMainUI::seatRecord(Seat(seat)).get("id").asInt(), 99 + seat);
    EXPECT_FALSE(ui->btnExit->activeSelf());
    EXPECT_FALSE(ui->btnJoin->activeSelf());
    // A fifth player's join notice while every seat is taken.
    ui->onMessage("audiopk.join", Parse(R"({"player":{"id":77,"idx":2}})"), 0);
    EXPECT_EQ(ui->m_data.get("players").count(), 4u);
    EXPECT_EQ(AudioMainUI::seatRecord(Seat(2)).get("id").asInt(), 101);
    // Seat 2 is left: the user may take it.
    ui->onMessage("audiopk.quit", Parse(R"({"playerid":101})"), 0);
    EXPECT_FALSE(AudioMainUI::seatRecord(Seat(2)));
    ASSERT_TRUE(ui->btnJoin->activeSelf());
    Frames();
    Press("btn_join");
    EXPECT_EQ(Frames(), std::vector<std::string>{"audiopk.sitdown {}"});
  }
}

TEST_F(LobbyEventsTest, APlayerLeavingOrTheUserKickedOutTellsTheHost) {
  ui->m_data = Parse(R"({"states":{"creator":5},"players":[{"id":5,"idx":1},{"id":8,"idx":2}]})");
  ui->initPlayer();
  EXPECT_TRUE(Kick(2)->activeSelf());  // the creator may kick
  EXPECT_FALSE(Kick(1)->activeSelf());
  ui->showTime(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() + 20);
  ASSERT_GT(ui->m_timeLeft, 0);
  FakeHost_Reset();
  ui->onMessage("audiopk.quit", Parse(R"({"playerid":8})"), 0);
  EXPECT_EQ(ui->m_timeLeft, 0);
  EXPECT_EQ(ui->m_Timer, 0);
  EXPECT_FALSE(AudioMainUI::seatRecord(Seat(2)));
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(couldChangeRoomType {"could":true})", R"(myGameRoomState {"state":1})",
                                                   R"(gameRoomState {"state":1})"}));

  // Kicked out.
  ui->m_data = Parse(R"({"states":{"creator":8},"players":[{"id":5,"idx":1},{"id":8,"idx":2},{"id":6,"idx":3}]})");
  ui->initPlayer();
  FakeHost_Reset();
  ui->onMessage("audiopk.quit", Parse(R"({"playerid":5,"kickout":2})"), 0);
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(gameRoomState {"state":1})", R"(myGameRoomState {"state":0})",
                                                   R"(setSeat {"type":2})"}));
  EXPECT_FALSE(AudioMainUI::seatRecord(Seat(1)));
}

TEST_F(LobbyEventsTest, TheCountdownRunsOnTheServersClockAndStartsWithTheOwnSitDown) {
  // The server's clock, as the socket last saw it.
  peer->Do({{"cmd", "push"}, {"frame", {{"event", "audiopk.standup"}, {"id", 0}, {"payload", {{"servertimestamp", 1000}}}}}});
  ASSERT_TRUE(RunUntil([] { return NetSocket::getInstance()->getServerTime() == 1000; }));
  ui->m_data = Parse(R"({"players":[{"id":9,"idx":1}],"states":{"creator":9}})");
  ui->showTime(1000);
  EXPECT_EQ(ui->m_timeLeft, 0);
  EXPECT_EQ(ui->m_Timer, 0);
  FakeHost_Reset();
  ui->onMessage("audiopk.sitdown", Parse(R"({"players":[{"id":9,"idx":1},{"id":5,"idx":2}],"states":{"creator":9,"starttime":1040}})"), 3);
  EXPECT_EQ(ui->m_timeLeft, 15);
  EXPECT_NE(ui->m_Timer, 0);
  EXPECT_EQ(ui->labTime->text, "15");
  EXPECT_FALSE(ui->nodWait->activeSelf());
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(setSeat {"type":1})", R"(gameRoomState {"state":2})",
                                                   R"(myGameRoomState {"state":2})"}));
  // A second answer while it runs: my room state 2 again, the countdown unchanged.
  FakeHost_Reset();
  ui->onMessage("audiopk.sitdown", Parse(R"({"states":{"creator":9,"starttime":1010}})"), 4);
  EXPECT_EQ(ui->m_timeLeft, 15);
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{R"(setSeat {"type":1})", R"(gameRoomState {"state":2})",
                                                   R"(myGameRoomState {"state":2})"}));
  // The screen's end stops the tick and forgets the loaded layers and the icon lists.
  Global::getInstance()->setShopIconInfo(Parse("[1]"));
  auto live = [] {
    size_t n = 0;
    for (const auto* list : {&timer::time_list(), &timer::interval_list()}) {
      for (const TimeInfo& t : *list) n += !t.deleted;
    }
    return n;
  };
  const size_t timers = live();
  engine::World::DestroyImmediate(canvas);
  EXPECT_FALSE(Global::getInstance()->getShopIconInfo());
  EXPECT_EQ(live(), timers - 1);
}

// Start times at the ends of their range, in the sit-down answer and the desk refresh: the
// countdown starts at most at fifteen, a time in the past or below 0 starts none, and one past
// the whole numbers' range refuses the desk.
TEST_F(LobbyEventsTest, StartTimesAtTheEndsOfTheirRangeKeepTheCountdownInItsSeconds) {
  struct Case {
    const char* starttime;
    std::int32_t left;  // -1: the desk is refused (the players stay as they were)
  };
  const std::vector<Case> cases = {
      {"9223372036854775807", 15}, {"1", 0}, {"0", 0}, {"-1", 0}, {"-9223372036854775808", 0},
      {"9223372036854775808", -1}, {"-9223372036854775809", -1},
  };
  for (const char* event : {"audiopk.sitdown", "audiopk.syncinfo"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(event) + " " + c.starttime);
      ui->releaseTimer();
      ui->m_data = Parse(R"({"players":[{"id":9,"idx":1}]})");
      const std::string desk =
          std::string(R"({"players":[{"id":9,"idx":1},{"id":5,"idx":2}],"states":{"creator":9,"starttime":)") + c.starttime + "}}";
      const std::string payload = std::string(event) == "audiopk.syncinfo" ? R"({"state":2,"deskinfo":)" + desk + "}" : desk;
      ui->onMessage(event, Parse(payload.c_str()), 3);
      EXPECT_EQ(ui->m_data.get("players").count(), c.left < 0 ? 1u : 2u);
      EXPECT_EQ(ui->m_timeLeft, std::max(c.left, 0));
      EXPECT_EQ(ui->m_Timer != 0, c.left > 0);
      if (c.left > 0) {
        EXPECT_EQ(ui->labTime->text, std::to_string(c.left));
      }
    }
  }
  ui->releaseTimer();
}

TEST_F(LobbyEventsTest, TheRulesChangeTellsTheCreatorAndTheSeated) {
  UseDialogTemplate();
  for (const auto& [creator, seated, dialog] : std::vector<std::tuple<int, bool, std::string>>{
           {5, true, "dating_audiopk_tip_7"}, {9, true, "dating_audiopk_tip_6"}, {9, false, ""}}) {
    ui->m_data = JsonValue::parse(seated ? R"({"players":[{"id":5,"idx":1}]})" : R"({"players":[]})");
    ui->onMessage("audiopk.changerule",
                  Parse((R"({"states":{"creator":)" + std::to_string(creator) + R"(,"cost":20,"gametype":3}})").c_str()), 0);
    EXPECT_EQ(ui->labBet->text, "20");
    EXPECT_EQ(ui->labGameType->text, "dating_hall_label_5");
    EXPECT_EQ(Dialogs(), dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{dialog});
    CloseDialogs();
  }
}

TEST_F(LobbyEventsTest, TheErrorTable) {
  UseDialogTemplate();
  struct Case {
    std::int32_t code;
    const char* event;
    const char* message;
    bool handled;
    std::vector<std::string> host;
    std::vector<std::string> dialogs;
  };
  const std::vector<Case> cases = {
      {1008, "audiopk.sitdown", "", true, {}, {"dating_audiopk_tip_8"}},
      {19, "audiopk.sitdown", "", true, {}, {}},
      {3, "audiopk.sitdown", "5", true, {R"(changeGameRoom {"gameType":4,"type":1})"}, {}},
      {3, "audiopk.sitdown", "11", false, {}, {}},
      {3, "audiopk.watchjoin", "gvp1", true, {R"(getGameRoomType {"roomId":"r1"})"}, {}},
      {3, "audiopk.watchjoin", "full", true, {}, {"dating_gvp_tip_33"}},
      {3, "audiopk.standup", "x", false, {}, {}},
  };
  for (const Case& c : cases) {
    FakeHost_Reset();
    ui->m_isNetInit = true;
    EXPECT_EQ(ui->onError(c.code, c.event, c.message), c.handled) << c.code << c.event << c.message;
    EXPECT_FALSE(ui->m_isNetInit);
    EXPECT_EQ(Requests(), c.host) << c.code << c.event << c.message;
    EXPECT_EQ(Dialogs(), c.dialogs) << c.code << c.event << c.message;
    CloseDialogs(false);
  }
  // "gvp1": the dialog only when the host says the room is a game room.
  ui->onError(3, "audiopk.watchjoin", "gvp1");
  AnswerHost("getGameRoomType", R"({"result":true,"isGameType":false})");
  EXPECT_TRUE(Dialogs().empty());
  ui->onError(3, "audiopk.watchjoin", "gvp1");
  AnswerHost("getGameRoomType", R"({"result":true,"isGameType":true})");
  EXPECT_EQ(Dialogs(), std::vector<std::string>{"dating_gvp_tip_11"});
  CloseDialogs(false);
  // Error 19 on the back request: as the answer to the own quit.
  FakeHost_Reset();
  EXPECT_TRUE(ui->onError(19, "audiopk.back", ""));
  EXPECT_FALSE(ui->m_isBackGame);
  ASSERT_FALSE(Requests().empty());
  EXPECT_EQ(Requests().front(), R"(setSeat {"type":4})");
  auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), R"(audiopk.watchjoin {"roomid":"r1"})");  // the desk again
  // Code 10: the resume-or-exit check.
  ui->onError(10, "audiopk.watchjoin", "");
  EXPECT_EQ(Lines("checkGamePlay gameMode===").size(), 1u);
  EXPECT_EQ(Lines("NetData backToLogin start").size(), 1u);  // no game to resume
  // Closing a dialog (whatever the button) returns to the login.
  ui->onError(3, "audiopk.watchjoin", "full");
  CloseDialogs();
  EXPECT_EQ(Lines("NetData backToLogin start").size(), 2u);
}

TEST_F(LobbyEventsTest, LeavingOrReenteringARunningMatch) {
  const JsonValue game = Parse(R"({"gameid":"audiopk","roomid":"r1"})");
  ui->exitGame(1, Parse(R"({"gameid":"store"})"));
  EXPECT_TRUE(Frames().empty());
  ui->exitGame(1, game);
  EXPECT_TRUE(ui->m_isBackGame);
  EXPECT_EQ(Frames(), std::vector<std::string>{"audiopk.back {}"});
  ui->onMessage("audiopk.back", Parse("{}"), 2);
  EXPECT_EQ(Frames(), std::vector<std::string>{R"(audiopk.quit {"leave_room":1})"});
  FakeHost_Reset();
  ui->onMessage("audiopk.quit", Parse("{}"), 3);
  EXPECT_FALSE(ui->m_isBackGame);
  EXPECT_EQ(HostCalls(), std::vector<std::string>{R"(setSeat {"type":4})"});
  EXPECT_FALSE(Frames().empty());

  // Entering again in the same room without a desk id: the desk with "playing".
  ui->m_isNetInit = false;
  NetData::setPlaying(game);
  ui->callExitGame(0, game);
  auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "audiopk.back {}");
  EXPECT_TRUE(NetData::getPlaying().isEmpty());
  ui->m_isNetInit = false;
  ui->exitGame(0, Parse(R"({"gameid":"audiopk","roomid":"r1","deskid":4})"));
  EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
