// The lobby screen from the shipped scene: its creation, the entry into the desk (desk request,
// icon requests, badge rewards, the entry time), the sign-in, the seats with the automatic
// sit-down, and bad desk payloads.

#include "ludo/room/tests/LobbyFixture.h"
#include "engine/core/World.h"
#include "ludo/shell/LoginManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {
namespace {

// Follows the lobby scene from its creation to a filled desk. The host's answer gives the room id,
// and initGame then sends one desk request, chosen by flags in m_data, followed by the icon
// requests, and opens the badge window if there are rewards. m_isNetInit marks a desk request as
// sent and holds back a second one. Desk answers come in through onMessage and fill the seats.
// Frames returns what was sent since its last call, so the order of the checks matters.
class LobbyEntryTest : public LobbyFixture {};

// Each initGame checked here sends these three in this order, with or without a desk request
// before them.
const std::vector<std::string> kIcons = {R"(gameicon {"version":"1.4.4"})", R"(shopicon {"version":"1.4.4"})",
                                         R"(profileicon {"version":"1.4.4"})"};

// The head is taken by value, so the expected frames of a case stay unchanged when the icon
// requests are appended.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(LobbyEntryTest, TheSceneFillsTheSeatBagsAndAsksTheHostForTheRoom) {
  BuildLobby();
  ASSERT_TRUE(ui);
  ASSERT_EQ(ui->nodsPlayer.size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    // The bag keys differ from the names of the scene nodes they stand for: "img_head" holds the
    // child "tx", for example. Renaming a node in the scene would leave its key unfilled.
    SceneNodeVar& bag = SceneNodeExtension::Var(Seat(n));
    EXPECT_EQ(bag[std::string("img_head")].object<engine::GameObject>()->name(), "tx");
    EXPECT_EQ(bag[std::string("img_headFrame")].object<engine::GameObject>()->name(), "headFrame");
    EXPECT_EQ(bag[std::string("img_nameFrame")].object<engine::GameObject>()->name(), "nickFrame");
    EXPECT_EQ(bag[std::string("txt_name")].object<engine::GameObject>()->name(), "nick");
    EXPECT_EQ(bag[std::string("img_close")].object<engine::GameObject>(), Kick(n));
    // The seat number is stored as a 32-bit integer and counts from 1. getIf gives null for
    // another type, so a change of the stored type would break this line.
    EXPECT_EQ(*bag[std::string("txt_pos")].getIf<std::int32_t>(), n);
    EXPECT_FALSE(Kick(n)->activeSelf());
  }
  for (auto* t : {ui->labGold.get(), ui->labDiamond.get(), ui->labNick.get(), ui->labTime.get()}) ASSERT_TRUE(t);
  EXPECT_TRUE(ui->shopIcon);
  EXPECT_FALSE(ui->btnJoin->activeSelf());
  EXPECT_FALSE(ui->nodWait->activeSelf());
  ASSERT_FALSE(HostCalls().empty());
  EXPECT_EQ(HostCalls().back(), "getGameAudioRoomInfo {}");

  // The host's answer stores the room and, with the user known, enters the desk.
  AnswerHost("getGameAudioRoomInfo", R"({"result":true,"roomId":"r77","onSeat":true})");
  EXPECT_EQ(ui->m_audioRoomId, "r77");
  EXPECT_EQ(LocalDB::getString("game_audiopk_roomid"), "r77");
  EXPECT_TRUE(ui->getAudioOnSeat());
  EXPECT_EQ(Frames(), With({R"(audiopk.watchjoin {"roomid":"r77"})"}, kIcons));
  // Set once the desk request is out, so a further entry does not ask again.
  EXPECT_TRUE(ui->m_isNetInit);
  EXPECT_EQ(ui->labGold->text, "10");
  EXPECT_EQ(ui->labDiamond->text, "3");
  EXPECT_EQ(ui->labNick->text, "me");
  EXPECT_TRUE(ui->nodWait->activeSelf());
}

// A lobby scene from content without the audio component runs silent, saying so once.
TEST_F(LobbyEntryTest, WithoutTheAudioComponentTheLobbyRunsSilent) {
  // Checked first, since the test proves nothing if the component was not there to begin with.
  ASSERT_TRUE(AudioManager::getInstance());
  engine::World::Destroy(AudioManager::getInstance());
  engine::test::RunFrames(1);
  log.lines.clear();
  BuildLobby();
  ASSERT_TRUE(ui);
  // Switching the object off and on runs its enable step again. The "x" shows that the label is
  // really cleared, and the message about the missing component must still appear only once.
  ui->gameObject()->SetActive(false);
  ui->labGold->text = "x";
  ui->gameObject()->SetActive(true);
  EXPECT_EQ(ui->labGold->text, "");  // enabled again: its texts cleared
  EXPECT_EQ(Lines("AudioManager missing: the game runs silent").size(), 1u);
}

TEST_F(LobbyEntryTest, TheDeskRequestFollowsTheEntryFlags) {
  BuildLobby();
  struct Case {
    const char* data;
    std::vector<std::string> frames;
  };
  // "ingame" asks for the state of the desk, "playing" goes back to the running game, and with
  // neither flag the user joins as a watcher, the only request that carries the room id.
  const std::vector<Case> cases = {
      {R"({"ingame":1})", {"audiopk.syncinfo {}"}},
      {R"({"playing":true})", {"audiopk.back {}"}},
      {R"({})", {R"(audiopk.watchjoin {"roomid":"r1"})"}},
  };
  for (const Case& c : cases) {
    ui->m_data = JsonValue::parse(c.data);
    // The case before left this flag set, which would hold back the desk request of this one.
    ui->m_isNetInit = false;
    ui->m_audioRoomId = "r1";
    ui->initGame();
    EXPECT_EQ(Frames(), With(c.frames, kIcons)) << c.data;
    // The "playing" flag is used up by the entry, so a later one does not ask to go back again.
    EXPECT_FALSE(ui->m_data.has("playing")) << c.data;
    // A second entry while the request is out sends no desk request.
    ui->initGame();
    EXPECT_EQ(Frames(), kIcons) << c.data;
  }
}

TEST_F(LobbyEntryTest, WithoutARoomThereIsNoDeskRequestAndNoBadgeWindow) {
  BuildLobby();
  ui->m_audioRoomId.clear();
  ui->m_data = JsonValue::parse(R"({"platformReward":[{"id":1}]})");
  std::vector<std::string> shown;
  cc::director::on("notify_event_audio_badgeresult", cc::director::Listener([&](const Boxed& b) { shown.push_back(b.toText()); }));
  ui->initGame();
  EXPECT_EQ(Frames(), kIcons);
  EXPECT_FALSE(ui->m_isNetInit);
  // The badge window opens only after its template has loaded, so a single frame would not show
  // that it stays closed.
  engine::test::RunFrames(30);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(ui->BadgeResult);

  // With a room the rewards open the badge window with a copy, once its template arrived.
  ui->m_audioRoomId = "r1";
  ui->initGame();
  ASSERT_TRUE(RunUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown.back(), R"([{"id":1}])");
  ASSERT_TRUE(ui->BadgeResult);
  EXPECT_TRUE(ui->BadgeResult->activeSelf());
  EXPECT_EQ(ui->BadgeResult->transform().parent()->gameObject()->name(), "root");
  // The window keeps its own copy of the rewards, so later changes to the desk data do not reach
  // it.
  EXPECT_FALSE(ui->m_platformRewardData.isSame(ui->m_data.get("platformReward")));
}

TEST_F(LobbyEntryTest, TheEntryTimeIsLoggedOnceAndRemoved) {
  BuildLobby();
  // Without a room no desk request goes out, yet the entry time is still logged.
  ui->m_audioRoomId.clear();
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  LocalDB::setLong("entergame_time", now - 250);
  ui->initGame();
  ASSERT_EQ(Lines("EnterGameTime: ").size(), 1u);
  // A removed key reads as 0, and so the second initGame finds no time to log.
  EXPECT_EQ(LocalDB::getLong("entergame_time"), 0);
  ui->initGame();
  EXPECT_EQ(Lines("EnterGameTime: ").size(), 1u);
}

TEST_F(LobbyEntryTest, SignInRunsTheLoginCheckOrTheGameSignInOrEntersAtOnce) {
  BuildLobby();
  ui->m_audioRoomId = "r1";
  // Without user info: the login check with the lobby's callbacks.
  Player::getInstance()->release();
  // The player was released, so there is no user info and onCreate starts the login check; the
  // exit callback now held by the login manager shows it.
  ui->onCreate(JsonValue());
  EXPECT_TRUE(LoginManager::getInstance()->getGameExitCallback());
  // The user info is needed again, or the next onCreate calls would end in the login check too.
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5}})"));

  // Signed in to another game: the game sign-in for the lobby's entry.
  NetData::setSigninGameName(std::string("store"));
  ui->onCreate(JsonValue::parse(R"({"ingame":1})"));
  auto frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].rfind("signin ", 0), 0u) << frames[0];
  EXPECT_NE(frames[0].find(R"("gamename":"audiopk")"), std::string::npos) << frames[0];
  // The desk request has to wait for the answer to the sign-in, so the flag is still off.
  EXPECT_FALSE(ui->m_isNetInit);

  // Signed in to "audiopk": the desk at once.
  NetData::setSigninGameName(std::string("audiopk"));
  ui->onCreate(JsonValue::parse(R"({"ingame":1})"));
  EXPECT_EQ(Frames(), With({"audiopk.syncinfo {}"}, kIcons));
}

TEST_F(LobbyEntryTest, TheHostsSeatFlagSitsDownOnceWhenASeatIsFree) {
  BuildLobby();
  ui->m_userInfo = Player::getInstance()->getAllInfo();
  ui->m_audioOnSeat = true;
  // All four seats are taken by others. The host's flag is kept rather than dropped, so that the
  // user can sit down when a seat becomes free.
  ui->m_data = JsonValue::parse(R"({"players":[{"id":1,"idx":1},{"id":2,"idx":2},{"id":3,"idx":3},{"id":4,"idx":4}]})");
  ui->initPlayer();
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(ui->m_audioOnSeat);  // tried again at the next refresh
  EXPECT_FALSE(ui->btnJoin->activeSelf());  // a fifth user

  // Three players leave seat 3 free, since the third one has idx 4. The request names no seat; it
  // only passes the flag on.
  ui->m_data = JsonValue::parse(R"({"players":[{"id":1,"idx":1},{"id":2,"idx":2},{"id":3,"idx":4}]})");
  ui->initPlayer();
  EXPECT_EQ(Frames(), std::vector<std::string>{R"(audiopk.sitdown {"onSeat":true})"});
  EXPECT_FALSE(ui->m_audioOnSeat);
  // The flag was cleared with the first request, so this refresh sends nothing, although the desk
  // data still shows a free seat.
  ui->initPlayer();
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(ui->btnJoin->activeSelf());
  // Seats are filled by idx and not by place in the list: user 3 is third in the list but belongs
  // to seat 4.
  EXPECT_FALSE(AudioMainUI::seatRecord(Seat(3)));
  EXPECT_EQ(AudioMainUI::seatRecord(Seat(4)).get("id").asInt(), 3);
}

TEST_F(LobbyEntryTest, BadDeskPayloadsAreLoggedAndLeaveTheSeatsAsTheyAre) {
  BuildLobby();
  cfg::isPlatTrelk = false;
  ui->m_userInfo = Player::getInstance()->getAllInfo();
  // A good payload first puts user 1 in seat 2, so the loop can tell seats that were kept from
  // seats that were cleared.
  ui->onMessage("audiopk.watchjoin", JsonValue::parse(R"({"players":[{"id":1,"idx":2,"nick":"a"}]})"), 1);
  ASSERT_EQ(AudioMainUI::seatRecord(Seat(2)).get("id").asInt(), 1);
  // Seats run from 1 to 4, so idx 5 and 0 are both refused. The third payload has a valid seat and
  // only a bad start time, yet seat 1 stays empty: the whole payload is checked before a seat is
  // changed.
  for (const char* bad : {R"({"players":[{"id":7,"idx":5}]})", R"({"players":[{"id":7,"idx":0}]})",
                          R"({"players":[{"id":7,"idx":1}],"states":{"starttime":"soon"}})"}) {
    ui->onMessage("audiopk.watchjoin", JsonValue::parse(bad), 1);
    EXPECT_EQ(AudioMainUI::seatRecord(Seat(2)).get("id").asInt(), 1) << bad;
    EXPECT_FALSE(AudioMainUI::seatRecord(Seat(1))) << bad;
  }
  EXPECT_EQ(Lines("AudioMainUI bad seat record").size(), 2u);
  EXPECT_EQ(Lines("AudioMainUI bad starttime").size(), 1u);
  // Players that are not a list: an empty desk.
  ui->onMessage("audiopk.syncinfo", JsonValue::parse(R"({"state":2,"deskinfo":{"players":{"id":1}}})"), 1);
  // Unlike a bad record, this does not keep the old desk: the object is replaced by an empty list,
  // and seat 2 is cleared.
  EXPECT_EQ(Lines("is not an array").size(), 1u);
  EXPECT_TRUE(ui->m_data.get("players").isArray());
  EXPECT_EQ(ui->m_data.get("players").count(), 0u);
  EXPECT_FALSE(AudioMainUI::seatRecord(Seat(2)));
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
