// The match result window of the shipped match scene: its countdown, the rows in rank order
// with prizes, colours and pictures, the pop-in of rows and banner with the win or loss sound,
// the play-again button and the friend buttons against the loopback game server and the host.

#include <algorithm>
#include <fstream>

#include "engine/canvas/CanvasInput.h"
#include "engine/canvas/TestSupport.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/room/windows/ResultListItem.h"
#include "ludo/room/windows/WinAudioGameResult.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

std::vector<std::string> HostRequests(const std::string& method) {
  std::vector<std::string> out;
  for (const auto& s : fakehost::ArgumentsOf("NativeProtocol")) {
    if (s.rfind(method + "|", 0) == 0) out.push_back(s.substr(s.rfind('|') + 1));
  }
  return out;
}

std::string LastCallback(const std::string& method) {
  std::string name;
  for (const auto& s : fakehost::ArgumentsOf("NativeProtocol")) {
    if (s.rfind(method + "|", 0) == 0) name = s.substr(s.find('|') + 1, s.rfind('|') - s.find('|') - 1);
  }
  return name;
}

std::shared_ptr<const engine::Sprite> Picture(const std::string& name) {
  return engine::Sprite::Whole(name, std::make_shared<const engine::Texture2D>(2, 2));
}

class ResultWindowTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5,"openId":"o5"}})"));
    std::ifstream in(LUDO_ASSETS "/ludo_match/LudoAudioGameUI.json");
    canvas = engine::Instantiate(nlohmann::json::parse(in)["objects"][0], nullptr);
    HideLoadingView();
    screen = canvas->GetComponent<LudoAudioGameUI>();
    ASSERT_TRUE(screen && screen->node_result);
    window = screen->node_result->GetComponent<WinAudioGameResult>();
    ASSERT_TRUE(window && window->listItem);
    screen->m_isAudioPKRoom = true;
    screen->m_MyPlayerId = 5;
    screen->m_data = JsonValue::parse(R"({"states":{"creator":5}})");
    window->m_sceneScript = screen;
    auto* row = window->listItem->GetComponent<ResultListItem>();
    row->imgWins = {Picture("rank1"), Picture("rank2")};
    row->imgGoldban = {Picture("plate1"), Picture("plate2")};
  }
  void TearDown() override {
    cfg::isPlatTrelk = false;
    engine::World::Destroy(canvas);
    MatchFixture::TearDown();
  }

  void Open(const std::string& payload) {
    screen->showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_AUDIORESULT), Boxed(JsonValue::parse(payload)));
  }
  std::vector<ResultListItem*> Rows() const {
    std::vector<ResultListItem*> out;
    for (const auto& row : window->rows()) {
      if (row) out.push_back(row->GetComponent<ResultListItem>());
    }
    return out;
  }
  static std::string Ids(const std::vector<ResultListItem*>& rows) {
    std::string ids;
    for (auto* r : rows) ids += (ids.empty() ? "" : ",") + r->m_itemInfo.get("id").toJson();
    return ids;
  }
  static bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }
  template <class C>
  static bool Shown(const engine::Ref<C>& comp) {
    return comp && comp->gameObject()->activeSelf();
  }
  engine::CanvasInput* Input() {
    if (!input) input = engine::GameObject::Create("input", canvas)->AddComponent<engine::CanvasInput>();
    return input;
  }
  // A finger on the window's button of that name, where it lies on the screen, through the
  // canvases' hit test.
  void Tap(const std::string& name) {
    Input();
    engine::GameObject* control = window->gameObject()->FindInChildren(name);
    ASSERT_TRUE(control) << name;
    ASSERT_TRUE(engine::test::TapCanvas(control));
  }
  // A finger on a row's button where it lies on the screen.
  void TapRowButton(const engine::Ref<engine::GameObject>& button) {
    Input();
    ASSERT_TRUE(button);
    ASSERT_TRUE(engine::test::TapCanvas(button.get()));
  }
  // The rows popped in (the last one at 0.3 + 0.1 × its index + 0.3 seconds).
  bool PoppedIn() {
    return RunUntil([&] {
      for (auto* row : Rows()) {
        if (SceneNodeExtension::getScale(row->gameObject()) < 0.95f) return false;
      }
      return true;
    });
  }

  static std::string Frame(trevik::test::EventPeer& peer) {
    auto line = peer.Expect("frame");
    if (!line) return "none";
    auto frame = (*line)["frame"];
    frame["payload"].erase("netstatus");
    return frame["event"].get<std::string>() + " " + frame["payload"].dump();
  }
  static void Disconnect() {
    NetSocket::getInstance()->release();
    NetSocket::delInstance();
    MySocket::delInstance();
  }

  engine::GameObject* canvas = nullptr;
  LudoAudioGameUI* screen = nullptr;
  WinAudioGameResult* window = nullptr;
  engine::CanvasInput* input = nullptr;
};

TEST_F(ResultWindowTest, CountdownFromTheEventTime) {
  cfg::isPlatTrelk = true;
  struct Case {
    const char* states;
    size_t reports;
  };
  for (const Case& c : std::vector<Case>{{R"({"creator":5})", 1}, {R"({"creator":9})", 0}}) {
    FakeHost_Reset();
    screen->m_data.set("states", JsonValue::parse(c.states));
    Open(R"({"eventtime":)" + std::to_string(Tools::getTimeSecs() + 20) + "}");
    ASSERT_TRUE(Shown(window->labTime));
    EXPECT_EQ(window->labTime->text, "5") << "at most 5 seconds";
    std::vector<std::string> seen;  // each number shown, once
    // The timers keep frame times as 32-bit floats, so a frame of exactly one second can end a
    // rounding short of the one-second tick (which then comes a frame later, two seconds at
    // once); frames a little longer than a second give one tick each.
    for (int i = 0; i < 12 && window->m_timeLeft > 0; ++i) {
      engine::test::RunLongFrame(1.01);
      const std::string last = seen.empty() ? "5" : seen.back();
      if (Shown(window->labTime) && window->labTime->text != last) seen.push_back(window->labTime->text);
    }
    EXPECT_EQ(window->m_timeLeft, 0);
    EXPECT_FALSE(Shown(window->labTime));
    EXPECT_EQ(seen, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_EQ(HostRequests("couldChangeRoomType"), std::vector<std::string>(c.reports, R"({"could":true})")) << c.states;
    screen->closeUIWindow(9, {});
  }

  // In the past: no countdown; without an event time it stays as it was.
  FakeHost_Reset();
  Open(R"({"eventtime":)" + std::to_string(Tools::getTimeSecs() - 30) + "}");
  EXPECT_FALSE(Shown(window->labTime));
  EXPECT_EQ(window->labTime->text, "");
  engine::test::RunLongFrames(8, 1.0);
  EXPECT_TRUE(HostRequests("couldChangeRoomType").empty());
  window->refWinData(Boxed(JsonValue::parse(R"({"eventtime":)" + std::to_string(Tools::getTimeSecs() + 3) + "}")));
  window->refWinData(Boxed(JsonValue::parse("{}")));
  EXPECT_EQ(window->labTime->text, "3");
  // Closing stops it.
  screen->closeUIWindow(9, {});
  EXPECT_EQ(window->m_timeLeft, 0);
  engine::test::RunLongFrames(5, 1.0);
  EXPECT_TRUE(HostRequests("couldChangeRoomType").empty());
}

// Event times at the ends of the 64-bit range: the countdown is the longest or none, and the
// time left is worked out without wrapping.
TEST_F(ResultWindowTest, AnEventTimeAtTheLimitsGivesTheLongestCountdownOrNone) {
  struct Case {
    const char* eventtime;
    const char* shown;  // "" hidden
  };
  for (const Case& c : std::vector<Case>{{"-9223372036854775808", ""}, {"9223372036854775807", "5"}}) {
    Open(std::string(R"({"eventtime":)") + c.eventtime + "}");
    EXPECT_EQ(Shown(window->labTime), *c.shown != '\0') << c.eventtime;
    EXPECT_EQ(window->labTime->text, c.shown) << c.eventtime;
    screen->closeUIWindow(9, {});
  }
}

// A rank counts from 1: a row of rank 0 or of the lowest 32-bit number is shown as one without
// a rank (after the ranked rows, no badge, no plate), as a rank of -1 is.
TEST_F(ResultWindowTest, ARankBelowOneIsNoRank) {
  for (const char* rank : {"0", "-2147483648", "-1"}) {
    Open(std::string(R"({"players":[{"id":11,"rank":)") + rank + R"(,"nick":"c"},{"id":9,"rank":2,"nick":"b"}],
         "winps":[11],"states":{"wingold2":[900,300]}})");
    auto rows = Rows();
    ASSERT_EQ(Ids(rows), "9,11") << rank;
    EXPECT_FALSE(Shown(rows[1]->NodGoldban)) << rank;
    EXPECT_TRUE(Shown(rows[1]->img_rank)) << rank << ": the winner's mark";
    EXPECT_EQ(rows[1]->lab_gold->text, "0") << rank;
    EXPECT_EQ(rows[1]->lab_name->color, glm::vec4(1)) << rank;
    screen->closeUIWindow(9, {});
  }
}

// A result listing more players than the match has seats shows a row for the first four.
TEST_F(ResultWindowTest, AResultOfMorePlayersThanSeatsShowsARowForEachSeat) {
  for (int players : {5, 5000}) {
    std::string list = "[";
    for (int i = 1; i <= players; ++i) {
      list += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(20 + i) + R"(,"rank":)" + std::to_string(i) + "}";
    }
    Open(R"({"players":)" + list + "]}");
    EXPECT_EQ(Ids(Rows()), "21,22,23,24") << players;
    screen->closeUIWindow(9, {});
  }
  EXPECT_EQ(Lines("WinAudioGameResult refWinData: the players: 5 entries, the first 4 shown").size(), 1u);
}

TEST_F(ResultWindowTest, RowsInRankOrderWithPrizesAndColours) {
  cfg::isPlatTrelk = true;
  FakeHost_Reset();
  Open(R"({"players":[{"id":9,"rank":2,"nick":"b","openid":"p9"},{"id":11,"rank":-1,"nick":"c","openid":"p11"},
                      7,{"id":5,"rank":1,"nick":"a","openid":"p5"},{"id":12,"rank":3,"nick":"d","openid":"p12"}],
           "winps":[9,5],"states":{"wingold2":[900,300]}})");
  auto rows = Rows();
  ASSERT_EQ(Ids(rows), "5,9,12,11");
  const glm::vec4 gold{168 / 255.0f, 107 / 255.0f, 10 / 255.0f, 1}, silver{75 / 255.0f, 117 / 255.0f, 165 / 255.0f, 1},
      other{191 / 255.0f, 234 / 255.0f, 241 / 255.0f, 1};
  struct Want {
    const char* prize;
    bool plate;
    const char* badge;  // rank badge picture, "" hidden
    bool mine;
  };
  const Want want[] = {{"900", true, "rank1", true}, {"300", true, "rank2", false}, {"0", false, "", false},
                       {"0", false, "", false}};
  for (size_t i = 0; i < rows.size(); ++i) {
    ResultListItem* r = rows[i];
    EXPECT_EQ(r->lab_gold->text, want[i].prize) << i;
    EXPECT_EQ(Shown(r->NodGoldban), want[i].plate) << i;
    EXPECT_EQ(Shown(r->img_rank), *want[i].badge != '\0') << i;
    if (*want[i].badge) {
      EXPECT_EQ(r->img_rank->sprite->name(), want[i].badge) << i;
    }
    EXPECT_EQ(Shown(r->img_Mine), want[i].mine) << i;
    EXPECT_FALSE(Shown(r->nodBtnAdd));
    EXPECT_FALSE(Shown(r->nodBtnGift));
  }
  EXPECT_EQ(rows[0]->lab_name->color, gold);
  EXPECT_EQ(rows[0]->NodGoldban->sprite->name(), "plate1");
  EXPECT_TRUE(Shown(rows[0]->img_Win));
  EXPECT_EQ(rows[1]->lab_name->color, silver);
  EXPECT_EQ(rows[1]->NodGoldban->sprite->name(), "plate2");
  EXPECT_TRUE(Shown(rows[1]->img_Lose));
  EXPECT_EQ(rows[2]->lab_name->color, other);
  EXPECT_TRUE(Shown(rows[2]->img_soLose));
  EXPECT_EQ(rows[3]->lab_name->color, glm::vec4(1)) << "rank -1 keeps the template's look";
  EXPECT_EQ(rows[3]->lab_name->text, "c");
  EXPECT_EQ(HostRequests("isMyFriend"),
            (std::vector<std::string>{R"({"openId":"p9"})", R"({"openId":"p12"})", R"({"openId":"p11"})"}));
  EXPECT_TRUE(window->isWin);

  // Prize reads: missing or short prize lists, a rank of the wrong type, a friend room.
  struct Case {
    const char* payload;
    const char* prize;
    bool friendRoom;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"players":[{"id":9,"rank":2}],"winps":[9]})", "0", false},
           {R"({"players":[{"id":9,"rank":2}],"winps":[9],"states":{"wingold2":[900]}})", "0", false},
           {R"({"players":[{"id":9,"rank":"2"}],"winps":[9],"states":{"wingold2":[900,300]}})", "0", false},
           {R"({"players":[{"id":9,"rank":2}],"winps":"9","states":{"wingold2":[900,300]}})", "0", false},
           {R"({"players":[{"id":9,"rank":2}],"winps":[9],"states":{"wingold2":[900,300]}})", "300", true},
       }) {
    screen->m_isFriendRoom = c.friendRoom;
    window->refWinData(Boxed(JsonValue::parse(c.payload)));
    rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << c.payload;
    EXPECT_EQ(rows[0]->lab_gold->text, c.prize) << c.payload;
    EXPECT_FALSE(Shown(rows[0]->NodGoldban)) << c.payload;
  }
  screen->m_isFriendRoom = false;
  for (const char* bad : {R"({"players":{"id":9}})", R"({"players":"x"})", "[1]"}) {
    window->refWinData(Boxed(JsonValue::parse(bad)));
    EXPECT_TRUE(Rows().empty()) << bad;
  }
}

TEST_F(ResultWindowTest, RowsAndBannerPopInWithTheSound) {
  AudioManager* audio = AudioManager::getInstance();
  struct Case {
    const char* winps;
    const char* sound;
  };
  // The sound of this opening: one more one-shot of its clip (loaded on the way, so it may come
  // after the pop-in).
  auto played = [&](const std::string& clip) {
    const auto& shots = audio->effectSource()->oneShots();
    return std::count_if(shots.begin(), shots.end(), [&](const auto& shot) { return shot->name == clip; });
  };
  for (const Case& c : std::vector<Case>{{"[5]", "Games/Ludo/Sound/win.mp3"}, {"[9]", "Games/Ludo/Sound/loss.mp3"}}) {
    const auto before = played(c.sound);
    Open(std::string(R"({"players":[{"id":5,"rank":1},{"id":9,"rank":2},{"id":11,"rank":3}],"winps":)") + c.winps + "}");
    auto rows = window->rows();
    ASSERT_EQ(rows.size(), 3u);
    engine::Ref<engine::GameObject> banner = window->isWin ? window->ani_win : window->ani_lose;
    EXPECT_TRUE(Shown(banner));
    EXPECT_FALSE(Shown(window->isWin ? window->ani_lose : window->ani_win));
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(banner), 0.1f);
    for (const auto& row : rows) EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(row), 0.0f);
    RunFrames(5, 0.05);  // 0.25 s: the first row still waits
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(rows[0]), 0.0f);
    RunFrames(30, 0.05);
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(rows[0]), 1.0f);
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(rows[1]), 0.95f);
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(rows[2]), 0.95f);
    EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(banner), 1.0f);
    EXPECT_TRUE(RunUntil([&] { return played(c.sound) == before + 1; })) << c.sound;
    screen->closeUIWindow(9, {});
    EXPECT_TRUE(window->rows().empty());
    RunFrames(1);
    for (const auto& row : rows) EXPECT_FALSE(row) << "closing destroys the rows";
  }
}

TEST_F(ResultWindowTest, PlayAgainIsTappedAndTheOwnReadyHidesIt) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  Open(R"({"players":[{"id":5,"rank":1},{"id":9,"rank":2,"openid":"p9"}]})");
  for (const char* icon : {"gameicon", "shopicon", "profileicon"}) EXPECT_EQ(Frame(*peer), std::string(icon) + R"( {"version":"1.4.4"})");
  ASSERT_TRUE(Shown(window->btnAgain));
  Tap("btn_back");  // sends nothing
  Tap("btn_more");
  EXPECT_EQ(Frame(*peer), R"(audiopk.ready {})");
  EXPECT_EQ(NetSocket::getInstance()->waitEvent(), std::optional<std::string>("audiopk.ready"));
  // The server's "ready": another player's changes nothing, the own hides the button.
  screen->onMessageCache("audiopk.ready", JsonValue::parse(R"({"playerid":9})"), 0);
  EXPECT_TRUE(Shown(window->btnAgain));
  screen->onMessageCache("audiopk.ready", JsonValue::parse(R"({"playerid":5})"), 0);
  EXPECT_FALSE(Shown(window->btnAgain));
  EXPECT_TRUE(window->m_isReady);
  // A watcher never sees it, nor a match outside the voice room.
  screen->m_isWatcher = true;
  window->refWinData(Boxed(JsonValue::parse("{}")));
  EXPECT_FALSE(Shown(window->btnAgain));
  screen->m_isWatcher = false;
  screen->m_isAudioPKRoom = false;
  window->refWinData(Boxed(JsonValue::parse("{}")));
  EXPECT_FALSE(Shown(window->btnAgain));
  screen->m_isAudioPKRoom = true;

  // Playing again leaves with the again flag.
  window->reportGameAgain(false);
  EXPECT_FALSE(screen->m_changeuiOk);
  window->reportGameAgain(true);
  EXPECT_TRUE(screen->m_changeuiOk);
  EXPECT_TRUE(screen->m_playAgain);
  Disconnect();
}

TEST_F(ResultWindowTest, TheFriendButtonsAskTheHostInHostModeOnly) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  Open(R"({"players":[{"id":5,"rank":1},{"id":9,"rank":2,"openid":"p9"}]})");
  ResultListItem* row = Rows().at(1);
  EXPECT_FALSE(Shown(row->nodBtnAdd));
  EXPECT_FALSE(Shown(row->nodBtnGift));
  // The row hides both buttons and nothing shows them again; shown here, a finger on them
  // reaches the row's handler.
  ASSERT_TRUE(PoppedIn());
  row->nodBtnAdd->SetActive(true);
  row->nodBtnGift->SetActive(true);
  UseDialogTemplate();
  FakeHost_Reset();
  TapRowButton(row->nodBtnAdd);
  EXPECT_TRUE(HostRequests("addMyFriend").empty());
  cfg::isPlatTrelk = true;
  for (const char* answer : {R"({"result":true})", R"({"result":false})"}) {
    TapRowButton(row->nodBtnAdd);
    Answer(LastCallback("addMyFriend"), answer);
    RunFrames(3);
  }
  EXPECT_EQ(HostRequests("addMyFriend"), (std::vector<std::string>(2, R"({"openId":"p9"})")));
  EXPECT_FALSE(Shown(row->nodBtnAdd));
  for (int i = 0; i < 6; ++i) {  // the icon lists of the filling above, then the refusal's notice
    std::string f = Frame(*peer);
    if (f.rfind("kaca", 0) == 0) {
      EXPECT_EQ(f, R"(kaca {"action":"resultaddfriend"})");
      break;
    }
    ASSERT_NE(f, "none");
  }
  ASSERT_EQ(Dialog::dialogs.size(), 1u);
  EXPECT_EQ(Dialog::dialogs.begin()->second->m_info, "113");
  TapRowButton(row->nodBtnGift);
  EXPECT_EQ(HostRequests("showSendFriendGift"), std::vector<std::string>{R"({"openId":"p9"})"});
  Disconnect();
}

// The rows are laid out: for every number of players they lie apart on the screen from the top
// down once popped in, each reached by a finger, and a finger on the second of three rows' add
// button asks for the second player.
TEST_F(ResultWindowTest, TheRowsLieApartAndAFingerOnTheSecondOfThreeReachesIt) {
  cfg::isPlatTrelk = true;
  for (int players : {1, 3, 4}) {
    SCOPED_TRACE(players);
    std::string list = "[";
    for (int i = 1; i <= players; ++i) {
      list += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(20 + i) + R"(,"rank":)" + std::to_string(i) +
              R"(,"openid":"p)" + std::to_string(i) + R"("})";
    }
    Open(R"({"players":)" + list + "]}");
    ASSERT_EQ(Rows().size(), static_cast<size_t>(players));
    ASSERT_TRUE(PoppedIn());
    std::vector<engine::GameObject*> rows;
    for (auto* row : Rows()) rows.push_back(row->gameObject());
    EXPECT_TRUE(engine::test::EntriesApart(rows));
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_LT(engine::test::CanvasCentre(*rows[i])->y, engine::test::CanvasCentre(*rows[i - 1])->y) << "from the top down";
    }
    if (players == 3) {
      ResultListItem* second = Rows().at(1);
      second->nodBtnAdd->SetActive(true);
      FakeHost_Reset();
      TapRowButton(second->nodBtnAdd);
      EXPECT_EQ(HostRequests("addMyFriend"), std::vector<std::string>{R"({"openId":"p2"})"});
    }
    screen->closeUIWindow(9, {});
  }
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
