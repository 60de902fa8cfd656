// The lobby's start countdown on the device clock, the seat buttons it hides, and the room
// states it reports to the stand-in host.

#include <chrono>

#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/shell/tests/ShellFixture.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Tests the countdown on an AudioMainUI put together by hand, with only the labels, buttons and
// four seats it touches. showTime takes a start time in epoch seconds, sets the seconds left,
// starts the timer and, with isPlatTrelk on, reports the room state to the host. TimerLogic is
// then called directly with chosen times, so the counts do not depend on real frames. The desk is
// written straight into m_data. isPlatTrelk is global, so tests that depend on it set it first.
class LobbyCountdownTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    Logger::_option = {true, true, "LogTrevikLudo"};
    ServeScenes({});
    BuildLaunch();
    engine::test::RunFrames(1);
    auto* go = engine::GameObject::Create("AudioMainUI");
    ui = go->AddComponent<AudioMainUI>();
    auto child = [&](engine::GameObject* parent, const char* name) {
      auto* c = engine::GameObject::Create(name);
      c->SetParent(parent, false);
      return c;
    };
    ui->labTime = child(go, "time")->AddComponent<engine::CanvasText>();
    ui->nodWait = child(go, "wait");
    ui->btnExit = child(go, "btn_exit");
    ui->btnJoin = child(go, "btn_join");
    ui->nodModify = child(go, "btn_modify");
    // Each seat needs its "close" child, because the last seconds of the countdown hide it.
    for (int i = 0; i < 4; ++i) {
      auto* seat = child(go, "seat");
      child(seat, "close");
      ui->nodsPlayer.push_back(seat);
    }
    ui->Awake();  // the seat bags, now that the seats are there
    // The user is id 5 throughout: a desk counts him as seated when its players include that id.
    ui->m_userInfo = JsonValue::parse(R"({"id":5})");
  }
  static std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // A recorded request reads name|callback|arguments. The callback is dropped because it is not
  // known beforehand, so "myGameRoomState|cb|{"state":2}" becomes "myGameRoomState {"state":2}".
  std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const auto& s : Sent()) {
      const auto bar = s.find('|');
      out.push_back(s.substr(0, bar) + " " + s.substr(s.rfind('|') + 1));
    }
    return out;
  }
  AudioMainUI* ui = nullptr;
};

TEST_F(LobbyCountdownTest, StartsAtMostAtFifteenAndCountsWholeSecondsOfTheTick) {
  cfg::isPlatTrelk = false;
  // A start time that has already come leaves 0 seconds: no timer is started and the waiting mark
  // stays.
  ui->showTime(Now());
  EXPECT_EQ(ui->m_timeLeft, 0);
  EXPECT_EQ(ui->m_Timer, 0);
  EXPECT_TRUE(ui->nodWait->activeSelf());

  // 40 seconds ahead is cut to 15. Being far above the limit, the result stays 15 even if the
  // clock moves on a second during the call.
  ui->showTime(Now() + 40);
  EXPECT_EQ(ui->m_timeLeft, 15);
  EXPECT_NE(ui->m_Timer, 0);
  EXPECT_EQ(ui->labTime->text, "15");
  EXPECT_FALSE(ui->nodWait->activeSelf());

  // A tick need not be a whole second: 0.95 already counts as one (15 to 14), and 2.3 counts as
  // two (14 to 12).
  ui->TimerLogic(0.95f);
  EXPECT_EQ(ui->m_timeLeft, 14);
  ui->TimerLogic(2.3f);
  EXPECT_EQ(ui->m_timeLeft, 12);
  EXPECT_TRUE(ui->btnExit->activeSelf());
  // Set by hand to skip ahead. The exit button was still there at 12; the tick to 3 must hide it
  // together with the close marks of the seats.
  ui->m_timeLeft = 4;
  ui->TimerLogic(1.0f);
  EXPECT_EQ(ui->labTime->text, "3");
  EXPECT_FALSE(ui->btnExit->activeSelf());
  for (const auto& seat : ui->nodsPlayer) EXPECT_FALSE(seat->transform().Find("close")->gameObject()->activeSelf());
  // Reaching 0 stops the timer and empties the label, which never shows "0".
  ui->TimerLogic(3.0f);
  EXPECT_EQ(ui->m_timeLeft, 0);
  EXPECT_EQ(ui->m_Timer, 0);
  EXPECT_EQ(ui->labTime->text, "");
  EXPECT_TRUE(ui->nodWait->activeSelf());  // no countdown: the waiting mark again
}

TEST_F(LobbyCountdownTest, ReportsTheRoomStateAndForASeatedUserMyRoomStateTwo) {
  cfg::isPlatTrelk = true;
  FakeHost_Reset();  // the start-up's own requests
  // Only user 9 sits here, so the room's state is reported but none for user 5.
  ui->m_data = JsonValue::parse(R"({"players":[{"id":9,"idx":1}],"states":{"creator":9}})");
  ui->showTime(Now() + 10);
  EXPECT_EQ(Reports(), (std::vector<std::string>{R"(gameRoomState {"state":2})"}));
  // The timer is ended so that the next showTime begins a new countdown and reports again.
  ui->releaseTimer();

  FakeHost_Reset();
  ui->m_data = JsonValue::parse(R"({"players":[{"id":9,"idx":1},{"id":5,"idx":2}],"states":{"creator":9}})");
  ui->showTime(Now() + 10);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Reports(), (std::vector<std::string>{R"(gameRoomState {"state":2})", R"(myGameRoomState {"state":2})"}));
  // The callback name is what stands between the first and the last bar of the second request.
  // Answering under that name lets the lobby go on to its third request.
  const std::string callback =
      sent.back().substr(sent.back().find('|') + 1, sent.back().rfind('|') - sent.back().find('|') - 1);
  Answer(callback, "{}");
  engine::test::RunFrames(3);
  ASSERT_EQ(Reports().size(), 3u);
  EXPECT_EQ(Reports().back(), R"(couldChangeRoomType {"could":false})");

  // Without a countdown: 1 with a player, 0 without.
  ui->releaseTimer();
  EXPECT_EQ(ui->roomState(), 1);
  ui->m_data = JsonValue::parse(R"({"players":[]})");
  EXPECT_EQ(ui->roomState(), 0);
  // The setting outlives the test, so it is put back for those that follow.
  cfg::isPlatTrelk = false;
}

TEST_F(LobbyCountdownTest, SeatButtonsFollowTheDesk) {
  struct Case {
    const char* desk;
    bool exit, join, modify;
  };
  // In order: an empty desk offers only joining; the seated creator may leave and modify; with
  // three others one seat is free to join; with four others the desk is full and no button is
  // left.
  for (const Case& c : std::vector<Case>{
           {R"({})", false, true, false},
           {R"({"players":[{"id":5}],"states":{"creator":5}})", true, false, true},
           {R"({"players":[{"id":1},{"id":2},{"id":3}],"states":{"creator":1}})", false, true, false},
           {R"({"players":[{"id":1},{"id":2},{"id":3},{"id":4}]})", false, false, false}}) {
    ui->m_data = JsonValue::parse(c.desk);
    ui->refInfoView();
    EXPECT_EQ(ui->btnExit->activeSelf(), c.exit) << c.desk;
    EXPECT_EQ(ui->btnJoin->activeSelf(), c.join) << c.desk;
    EXPECT_EQ(ui->nodModify->activeSelf(), c.modify) << c.desk;
  }
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
