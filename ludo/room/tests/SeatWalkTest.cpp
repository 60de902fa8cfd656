// A match seat walking its tokens on the test board: own walks (around the board, into the
// goal, blocked, out of the yard), the step animation on the engine clock, server walks and
// their bad input, the end of a walk (goal, star, refresh polling) and captures.

#include <algorithm>
#include <memory>

#include "engine/anim/Skeleton.h"
#include "engine/core/World.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/LudoItem.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/ZIndex.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

class SeatWalkTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    MatchScreenFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5}})"));
    States(R"({"gametype":2})");
  }

  void States(const std::string& states) {
    screen->m_data = JsonValue::object();
    screen->m_data.set("states", JsonValue::parse(states));
  }

  // The grid ids whose raised points the walk's steps move to.
  std::vector<int> Cells(LudoAudioPlayer* seat) {
    std::vector<int> cells;
    if (!seat->m_chessTween) return cells;
    for (const auto& step : *seat->m_chessTween->list) {
      if (!step->list) continue;
      for (const auto& part : *step->list) {
        auto move = std::dynamic_pointer_cast<cc::MoveTo>(part);
        if (!move) continue;
        int found = -99;
        for (int g = 0; g < 92; ++g) {
          glm::vec2 p = screen->getConvertGridVec2(g, screen->mNodLayPlayer);
          if (glm::length(p + glm::vec2(0, LudoDef::CHESS_OFFSET) - move->_value) < 1e-3f) found = g;
        }
        cells.push_back(found);
      }
    }
    return cells;
  }

  // The local user walks the token by n.
  void OwnWalk(LudoAudioPlayer* seat, AudioChess* chess, int n) {
    chess->setMoving(true);
    seat->m_isHandMoving = true;
    seat->m_shaiziNum = n;
    seat->m_shaiziAry = {n};
    seat->goRun(JsonValue());
  }

  // Sounds played so far, by name.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& clip : AudioManager::getInstance()->effectSource()->oneShots()) {
      std::string name = clip->name;
      name = name.substr(name.rfind('/') + 1);
      names.push_back(name.substr(0, name.find('.')));
    }
    return names;
  }
  long Played(const std::string& name) {
    auto all = Sounds();
    return std::count(all.begin(), all.end(), name);
  }

  bool Finish(LudoAudioPlayer* seat) {
    return RunUntil([&] { return !seat->getChessIsMoving(); });
  }
};

TEST_F(SeatWalkTest, OwnWalksAroundTheBoardAndIntoTheGoal) {
  struct Case {
    int gametype;
    bool door;
    int from, n;
    std::vector<int> cells;
    int pos, grid;
    bool goal;
  };
  // Seat index 2: track 0..51 from cell 0, home column 52..56, goal 88.
  const std::vector<Case> cases{
      {2, false, 48, 5, {49, 50, 51, 0, 1}, 1, 1, false},
      {2, false, 49, 2, {50, 51}, -3, 51, false},
      {2, true, 52, 4, {54, 55, 56, 88}, 60, 88, true},
      {2, true, 52, 3, {54, 55, 56}, 55, 56, false},
      {1, false, 52, 4, {54, 55, 56, 88}, 60, 88, true},
      {2, false, -3, 4, {0, 1, 2, 3}, 3, 3, false},
      {2, true, -3, 4, {0, 1, 2, 3}, 3, 3, false},
  };
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.from) + "+" + std::to_string(c.n) + " door " + std::to_string(c.door);
    States(R"({"gametype":)" + std::to_string(c.gametype) + "}");
    seat->m_isDoorOpen = c.door;
    AudioChess* chess = seat->getChessScriptById(1);
    chess->setVictory(false);
    chess->gameObject()->SetActive(true);
    chess->setPosId(c.from);
    const long goals = Played("goal");
    OwnWalk(seat, chess, c.n);
    EXPECT_EQ(Cells(seat), c.cells) << what;
    EXPECT_EQ(chess->getPosId(), c.pos) << what;
    EXPECT_EQ(chess->getGridId(), c.grid) << what;  // the predicted final cell from the start
    EXPECT_EQ(chess->isVictory(), c.goal) << what;
    EXPECT_TRUE(seat->getShaiziData().empty()) << what;
    ASSERT_TRUE(Finish(seat)) << what;
    if (c.goal) {
      EXPECT_TRUE(RunUntil([&] { return Played("goal") == goals + 1; })) << what;
    }
  }
}

// A roadblock just before the track's end or the goal ends the own walk there: neither the cells
// after the track's end nor the goal are walked.
TEST_F(SeatWalkTest, ARoadblockBeforeTheWrapOrTheGoalEndsTheWalkThere) {
  screen->mLudoItem = engine::GameObject::Create("ludo_item", root);
  screen->mLudoItem->AddComponent<LudoItem>();
  LudoAudioPlayer* seat = Seated(1, 5, 2);  // seat index 2: track 0..51, home column 52..56, goal 88
  struct Case {
    int gametype;
    bool door;
    int block;  // the roadblock's cell
    int from, n;
    std::vector<int> cells;
    int pos;
  };
  for (const Case& c : {Case{2, false, 50, 47, 6, {48, 49, 50}, 50}, Case{2, true, 56, 52, 5, {54, 55, 56}, 55}}) {
    const std::string what = "roadblock at " + std::to_string(c.block);
    States(R"({"gametype":)" + std::to_string(c.gametype) + "}");
    seat->m_isDoorOpen = c.door;
    screen->initProps(JsonValue::parse(R"([{"propid":4,"pos":)" + std::to_string(c.block) + "}]"));
    AudioChess* chess = seat->getChessScriptById(1);
    chess->setPosId(c.from);
    const long goals = Played("goal");
    OwnWalk(seat, chess, c.n);
    EXPECT_EQ(Cells(seat), c.cells) << what;
    EXPECT_EQ(chess->getPosId(), c.pos) << what;
    EXPECT_FALSE(chess->isVictory()) << what;
    ASSERT_TRUE(Finish(seat)) << what;
    EXPECT_EQ(Played("goal"), goals) << what;
  }
}

TEST_F(SeatWalkTest, RoadblockAndLeavingTheYard) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  screen->mLudoItem = engine::GameObject::Create("ludo_item", root);
  screen->mLudoItem->AddComponent<LudoItem>();
  screen->initProps(JsonValue::parse(R"([{"propid":4,"pos":12}])"));
  AudioChess* chess = seat->getChessScriptById(2);
  chess->setPosId(10);
  OwnWalk(seat, chess, 5);
  EXPECT_EQ(Cells(seat), (std::vector<int>{11, 12}));
  EXPECT_EQ(chess->getPosId(), 12);
  ASSERT_TRUE(Finish(seat));

  // Out of the yard with a 6: one step to the start cell, scaling as it goes.
  AudioChess* home = seat->getChessScriptById(3);
  ASSERT_TRUE(home->isChessInitPos());
  OwnWalk(seat, home, 6);
  EXPECT_EQ(Cells(seat), std::vector<int>{0});
  EXPECT_EQ(home->getPosId(), 0);
  auto group = (*seat->m_chessTween->list)[0];
  EXPECT_TRUE(std::any_of(group->list->begin(), group->list->end(), [](const cc::TweenPtr& t) {
    auto s = std::dynamic_pointer_cast<cc::ScaleTo>(t);
    return s && std::abs(s->_value.x - 0.4f) < 1e-6f && s->_time == 0.2f;
  }));
  ASSERT_TRUE(Finish(seat));
  EXPECT_NEAR(SceneNodeExtension::getScale(home->gameObject()), 0.4f, 1e-6);

  // Without a walking token or a length the walk ends at once.
  seat->m_isHandMoving = true;
  seat->m_shaiziNum = 3;
  seat->goRun(JsonValue());
  EXPECT_FALSE(seat->getChessIsMoving());
  EXPECT_EQ(seat->getShaiziNum(), 0);
}

// A touch selects the token (which walks its one step) and deselects the others.
TEST_F(SeatWalkTest, SelectionAndTokenStates) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  AudioChess* chosen = seat->getChessScriptById(1);
  AudioChess* other = seat->getChessScriptById(2);
  chosen->setPosId(10);
  other->setPosId(20);
  seat->m_shaiziAry = {4};
  seat->findChessForWalk();
  other->m_isSelect = true;
  seat->chessBeSelect(1);
  EXPECT_FALSE(other->isSelect());
  EXPECT_FALSE(other->isMoveEnable());
  EXPECT_TRUE(seat->getChessIsMoving());
  EXPECT_EQ(chosen->getPosId(), 14);
  EXPECT_EQ(Lines("call cancelAuto").size(), 1u);
  ASSERT_TRUE(Finish(seat));

  seat->findChessForWalk();
  for (const auto& node : seat->getChessAry()) node->GetComponent<AudioChess>()->setMoveEnable(true);
  seat->clearOtherChessMoveState(0);
  for (const auto& node : seat->getChessAry()) EXPECT_FALSE(node->GetComponent<AudioChess>()->isMoveEnable());
  other->setSelect(true);
  seat->clearOtherChessSelectState(0);
  EXPECT_FALSE(other->isSelect());
}

// Each step: "tiao" at time scale 2, 0.2 s to the raised point, "move"; runOver 0.1 s after.
TEST_F(SeatWalkTest, StepAnimationOnTheEngineClock) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  AudioChess* chess = seat->getChessScriptById(1);
  ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->isPlaying(); }));
  chess->setPosId(10);
  const long moves = Played("move");
  OwnWalk(seat, chess, 3);
  RunFrames(1, 0.01);
  EXPECT_EQ(chess->m_skeChess->animationName(), "tiao_green");
  EXPECT_FLOAT_EQ(chess->m_skeChess->timeScale, 2);
  // 0.7 s in frames of 0.05 s: not ended before; each of the four timed steps is seen to end
  // in the frame after its animator's (the tween layer's animators report after the routines).
  RunFrames(13, 0.05);
  EXPECT_TRUE(seat->getChessIsMoving());
  RunFrames(5, 0.05);
  EXPECT_FALSE(seat->getChessIsMoving());
  ExpectNear(SceneNodeExtension::getPosition(chess->gameObject()),
             screen->getConvertGridVec2(13, screen->mNodLayPlayer) + glm::vec2(0, 25), "at cell 13");
  EXPECT_EQ(chess->m_skeChess->animationName(), "static_green");
  EXPECT_FLOAT_EQ(chess->m_skeChess->timeScale, 1);
  EXPECT_FALSE(chess->isMoving());
  EXPECT_FALSE(chess->isMoveEnable());
  EXPECT_TRUE(RunUntil([&] { return Played("move") == moves + 3; }));
}

// Double dice: twice the die walked, the die itself sent and taken off the list.
TEST_F(SeatWalkTest, DoubleDiceWalkSendsTheDie) {
  auto server = ConnectGameServer();
  ASSERT_TRUE(server);
  trevik::test::EventPeer& peer = *server;

  LudoAudioPlayer* seat = Seated(1, 5, 2);
  seat->node_shuangbei = engine::GameObject::Create("shuangbei", seat->gameObject());
  seat->badge_Shuangbei(true);
  EXPECT_TRUE(seat->node_shuangbei->activeSelf());
  screen->m_eventcount = 17;
  AudioChess* chess = seat->getChessScriptById(4);
  chess->setPosId(20);
  chess->setMoving(true);
  seat->m_isHandMoving = true;
  seat->m_shaiziAry = {6, 3};
  seat->m_shaiziNum = 3;
  seat->goRun(JsonValue());
  EXPECT_EQ(chess->getPosId(), 26);
  EXPECT_EQ(Cells(seat).size(), 6u);
  EXPECT_EQ(seat->getShaiziData(), std::vector<std::int32_t>{6});
  EXPECT_FALSE(seat->getShuangbei());
  EXPECT_FALSE(seat->node_shuangbei->activeSelf());
  auto line = peer.Expect("frame");
  ASSERT_TRUE(line);
  auto frame = (*line)["frame"];
  frame["payload"].erase("netstatus");
  EXPECT_EQ(frame["event"], "audiopk.move");
  EXPECT_EQ(frame["payload"], nlohmann::json::parse(R"({"chessid":4,"step":3,"eventcount":17})"));
  ASSERT_TRUE(Finish(seat));
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

TEST_F(SeatWalkTest, ServerWalks) {
  LudoAudioPlayer* seat = Seated(2, 6, 3);  // seat index 3: track from cell 13, goal 89
  seat->m_shaiziAry = {6, 2};
  seat->isShuangBei = true;
  AudioChess* chess = seat->getChessScriptById(2);
  // Out of the yard: the yard cell is the current one and is not walked; -1 is the home spot.
  seat->goRun(JsonValue::parse(R"({"playerid":6,"chessid":2,"step":6,"path":[77,-1,13]})"));
  EXPECT_FALSE(seat->getShuangbei());
  EXPECT_EQ(Cells(seat), (std::vector<int>{-99, 13}));  // the home spot is no cell
  EXPECT_EQ(chess->getPosId(), 0);
  EXPECT_EQ(seat->getShaiziData(), std::vector<std::int32_t>{2});
  EXPECT_EQ(Lines("checkBadgeEvent").size(), 1u);
  ASSERT_TRUE(Finish(seat));

  // Into the goal.
  chess->setPosId(54);
  seat->goRun(JsonValue::parse(R"({"playerid":6,"chessid":2,"step":2,"path":[61,-2]})"));
  EXPECT_EQ(Cells(seat), (std::vector<int>{61, 89}));
  EXPECT_EQ(chess->getPosId(), 60);
  EXPECT_TRUE(chess->isVictory());
  ASSERT_TRUE(Finish(seat));
  EXPECT_EQ(seat->m_endPlayerNum, 1);

  // No cell to walk to: ended at once.
  AudioChess* other = seat->getChessScriptById(1);
  other->setPosId(5);
  seat->goRun(JsonValue::parse(R"({"playerid":6,"chessid":1,"step":1,"path":[18]})"));
  EXPECT_FALSE(seat->getChessIsMoving());
  EXPECT_FALSE(other->isMoving());

  // A move of step 0 walks its path as given.
  seat->goRun(JsonValue::parse(R"({"playerid":6,"chessid":1,"step":0,"path":[18,19]})"));
  EXPECT_EQ(Cells(seat), std::vector<int>{19});
  EXPECT_EQ(other->getPosId(), 6);
  ASSERT_TRUE(Finish(seat));
}

// A move the seat cannot walk (a cell off its path, a token it lacks, no path, more cells than
// its whole path) walks nothing and asks the server for the whole state.
TEST_F(SeatWalkTest, AServerMoveItCannotWalkAsksForTheWholeState) {
  auto server = ConnectGameServer();
  ASSERT_TRUE(server);
  LudoAudioPlayer* seat = Seated(2, 6, 3);
  AudioChess* chess = seat->getChessScriptById(1);
  chess->setPosId(5);
  std::string endless = R"({"chessid":1,"step":2,"path":[18)";
  for (int i = 0; i < 61; ++i) endless += ",19";
  endless += "]}";
  for (const std::string& bad : {std::string(R"({"chessid":1,"step":2,"path":[18,72]})"),
                                 std::string(R"({"chessid":5,"step":2,"path":[19]})"), std::string(R"({"chessid":1,"step":2})"),
                                 endless}) {
    log.lines.clear();
    screen->m_syncinfoOk = false;
    seat->goRun(JsonValue::parse(bad));
    EXPECT_FALSE(seat->getChessIsMoving()) << bad;
    EXPECT_EQ(chess->getPosId(), 5) << bad;
    EXPECT_EQ(Lines("walks nothing").size(), 1u) << bad;
    EXPECT_TRUE(screen->m_syncinfoOk) << bad;
    auto line = server->Expect("frame");
    ASSERT_TRUE(line) << bad;
    auto frame = (*line)["frame"];
    frame["payload"].erase("netstatus");
    EXPECT_EQ(frame["event"], "audiopk.syncinfo") << bad;
    EXPECT_EQ(frame["payload"], nlohmann::json::parse(R"({"pos":"move"})")) << bad;
  }
  // While that request is out, another bad move does not ask again.
  seat->goRun(JsonValue::parse(R"({"chessid":5,"step":2,"path":[19]})"));
  seat->goRun(JsonValue::parse(R"({"chessid":1,"step":1,"path":[18,19]})"));  // then a walkable one
  EXPECT_TRUE(seat->getChessIsMoving());
  ASSERT_TRUE(Finish(seat));
  NetSocket::getInstance()->send("marker", JsonValue::object(), false);
  auto next = server->Expect("frame");
  ASSERT_TRUE(next);
  EXPECT_EQ((*next)["frame"]["event"], "marker");
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

// The end of a walk into the goal: win loop, star to the head, goal display; in game type 3 the
// other running tokens fly home; the refresh polling waits out a rocket flight.
TEST_F(SeatWalkTest, RunOverInTheGoal) {
  States(R"({"gametype":3,"prop":1})");
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  seat->node_head = engine::GameObject::Create("head", seat->gameObject());
  seat->node_head->transform().SetLocalPosition({40, -60, 0});
  screen->mFabStar = engine::GameObject::Create("star", root);
  screen->mFabStar->SetActive(false);
  seat->m_isDoorOpen = true;
  AudioChess* runner = seat->getChessScriptById(2);
  runner->setPosId(30);
  AudioChess* chess = seat->getChessScriptById(1);
  ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->isPlaying(); }));
  chess->setPosId(54);
  seat->m_isRocketFly = true;
  seat->setAddExp(20);
  log.lines.clear();
  OwnWalk(seat, chess, 2);
  ASSERT_TRUE(Finish(seat));
  EXPECT_EQ(Lines("call setExpAni").size(), 1u);  // the pending experience, shown once
  EXPECT_EQ(seat->getAddExp(), 0);
  EXPECT_EQ(Lines("call checkPropInfo").size(), 1u);
  EXPECT_EQ(chess->m_skeChess->animationName(), "win_static_green");
  EXPECT_FALSE(chess->gameObject()->activeSelf());
  EXPECT_EQ(seat->m_endPlayerNum, 1);
  // The star leaves the goal cell.
  engine::GameObject* star = nullptr;
  for (size_t i = 0; i < screen->mNodLayPlayer->transform().childCount(); ++i) {
    engine::GameObject* c = screen->mNodLayPlayer->transform().GetChild(i)->gameObject();
    if (c->name().find("star") == 0 && c->activeSelf()) star = c;
  }
  ASSERT_TRUE(star);
  EXPECT_EQ(star->GetComponent<ZIndex>()->zindex, 3001);
  EXPECT_NEAR(SceneNodeExtension::getScale(star), 1.5f, 1e-6);
  engine::Ref<engine::GameObject> flying(star);
  // Game type 3: the other token on the track goes home in 0.5 s.
  EXPECT_EQ(runner->getPosId(), 57);
  RunFrames(11, 0.05);
  glm::vec2 spot = Tools::convetOtherNodeSpaceAR(runner->m_initChessNode, screen->mNodLayPlayer);
  ExpectNear(SceneNodeExtension::getPosition(runner->gameObject()), spot + glm::vec2(0, 25), "home again");
  // The rocket flight holds the polling back.
  RunFrames(10, 0.05);
  EXPECT_TRUE(Lines("LudoAudioGameUI refreshChesses gridId=0").empty());
  seat->m_isRocketFly = false;
  RunFrames(3, 0.05);
  EXPECT_EQ(Lines("LudoAudioGameUI refreshChesses gridId=0").size(), 1u);
  RunFrames(10, 0.05);
  EXPECT_EQ(Lines("LudoAudioGameUI refreshChesses gridId=0").size(), 1u);
  // The star reached the head and went, with "getexp".
  EXPECT_FALSE(flying);
  EXPECT_TRUE(RunUntil([&] { return Played("getexp") == 1; }));
}

// A capture: the door opens, a star flies from the captured cell, the captured token dies,
// goes to its home spot in 0.1 s with "kill" and the board zoomed for 2 s.
TEST_F(SeatWalkTest, Capture) {
  for (int i = 0; i < 4; ++i) {
    screen->img_doorArrows.emplace_back(engine::GameObject::Create("arrow", root));
    screen->img_doorStops.emplace_back(engine::GameObject::Create("stop", root));
  }
  LudoAudioPlayer* hunter = Seated(1, 5, 2);
  LudoAudioPlayer* prey = Seated(2, 6, 3, 200, 200);
  engine::GameObject* board = engine::GameObject::Create("Root", root);
  prey->mRoot = board;
  AudioChess* victim = prey->getChessScriptById(2);
  ASSERT_TRUE(RunUntil([&] { return victim->m_skeChess->isPlaying(); }));
  victim->setPosId(10);  // cell 23
  prey->isResist = true;
  prey->goHome(JsonValue(2));
  EXPECT_EQ(victim->m_skeChess->animationName(), "static_yellow");  // refused under a shield
  prey->isResist = false;

  hunter->setGoHomeInfo(JsonValue::parse(R"({"playerid":6,"chessid":2})"));
  ASSERT_TRUE(hunter->checkGohomeInfo());
  EXPECT_FALSE(hunter->checkGohomeInfo());  // cleared
  EXPECT_TRUE(hunter->isDoorOpen());
  EXPECT_TRUE(screen->img_doorArrows[1]->activeSelf());
  EXPECT_FALSE(screen->img_doorStops[1]->activeSelf());
  EXPECT_EQ(Lines("starFlyToPlayer chessGrid====23").size(), 1u);
  EXPECT_EQ(victim->m_skeChess->animationName(), "die_yellow");
  EXPECT_NEAR(board->transform().localScale().x, 3, 1e-6);
  ASSERT_TRUE(RunUntil([&] { return victim->getPosId() == 57; }));
  EXPECT_EQ(victim->m_skeChess->animationName(), "static_yellow");
  EXPECT_TRUE(prey->getChessIsMoving());
  ASSERT_TRUE(Finish(prey));
  ExpectNear(SceneNodeExtension::getPosition(victim->gameObject()),
             Tools::convetOtherNodeSpaceAR(victim->m_initChessNode, screen->mNodLayPlayer), "home spot");
  EXPECT_TRUE(RunUntil([&] { return Played("kill") == 1; }));
  EXPECT_EQ(Lines("call action_face").size(), 2u);
  // The captured seat's end of the walk re-lays the board.
  EXPECT_TRUE(RunUntil([&] { return Lines("LudoAudioGameUI refreshChesses gridId=0").size() == 1; }));
  RunFrames(40, 0.05);
  EXPECT_NEAR(board->transform().localScale().x, 1, 1e-6);
}

// The die of the shipped match scene's own seat (dice skin 10002): rolls, the reroll offer and
// its price, rerolls.
class SeatDiceTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
    GameUtil::swithUI("audiopk", JsonValue::parse(R"({"type":"join","args":{
        "players":[{"id":11,"idx":1},{"id":13,"idx":3,"items":[{"type":1,"itemid":10002}]}],
        "states":{"rerollcost":5}}})"));
    ASSERT_TRUE(RunUntil([&] {
      ui = Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
      return ui != nullptr && ui->getPlayer(13) && ui->getPlayer(13)->mGameUI;
    }));
    own = ui->getPlayer(13);
    other = ui->getPlayer(11);
    reroll = own->node_reroll.get();
    ASSERT_TRUE(reroll && own->ani_dice && other->ani_dice);
  }
  engine::GameObject* Child(const char* path) { return SceneNodeExtension::getChildByName(reroll, path); }
  std::string Text(engine::GameObject* node) { return node->GetComponent<engine::CanvasText>()->text; }
  std::string Face(LudoAudioPlayer* seat) {
    auto* image = seat->img_dice->GetComponent<engine::CanvasImage>();
    return image->sprite ? image->sprite->name() : std::string();
  }
  float Fill(const engine::Ref<engine::GameObject>& node) {
    return node->GetComponent<engine::CanvasImage>()->fillAmount();
  }
  LudoAudioGameUI* ui = nullptr;
  LudoAudioPlayer* own = nullptr;
  LudoAudioPlayer* other = nullptr;
  engine::GameObject* reroll = nullptr;
};

TEST_F(SeatDiceTest, OwnRollOpensTheRerollOffer) {
  own->setTurn(true, 0);
  own->prePlayDiceAni();
  ASSERT_EQ(own->ani_dice->transform().childCount(), 1u);
  auto* rolling = own->ani_dice->transform().GetChild(0)->gameObject()->GetComponent<engine::SkeletonView>();
  ASSERT_TRUE(rolling);
  EXPECT_EQ(rolling->animationName(), "animation");
  EXPECT_TRUE(rolling->loop());
  EXPECT_FALSE(own->img_dice->activeSelf());

  own->showRollAction(JsonValue::parse(R"({"playerid":13,"dice":3,"eventcount":4})"));
  EXPECT_EQ(own->getShaiziData(), std::vector<std::int32_t>{3});
  EXPECT_FALSE(own->ani_dice->activeSelf());
  EXPECT_TRUE(own->img_dice->activeSelf());
  EXPECT_TRUE(own->isReadyReroll());
  EXPECT_TRUE(reroll->activeSelf());
  EXPECT_EQ(Text(own->lab_reroll.get()), "5");
  EXPECT_TRUE(Child("btn_reroll/biaoji/zuanshi")->activeSelf());
  EXPECT_FALSE(Child("btn_reroll/biaoji/chongroll")->activeSelf());
  EXPECT_EQ(Text(Child("btn_reroll/biaoji/zuanshi/price")), "2");
  EXPECT_TRUE(own->getDiceAniIsPlaying());
  RunFrames(3, 0.05);
  EXPECT_TRUE(own->getDiceAniIsPlaying());
  RunFrames(2, 0.05);
  EXPECT_FALSE(own->getDiceAniIsPlaying());  // 0.2 s after the end
  EXPECT_TRUE(own->chongrolling);
  // "action" during the window: the countdown waits for the window's end, then runs 7 s.
  own->setAction(true);
  RunFrames(37, 0.05);
  EXPECT_FALSE(own->chongrolling);
  EXPECT_FLOAT_EQ(Fill(own->pro_reroll), 0);
  EXPECT_GT(Fill(own->pro_timer), 0.9f);
  RunFrames(130, 0.05);
  EXPECT_GT(Fill(own->pro_timer), 0.0f);
  RunFrames(14, 0.05);
  EXPECT_FLOAT_EQ(Fill(own->pro_timer), 0);
  EXPECT_TRUE(RunUntil([&] { return Face(own) == "Games/Ludo/Texture/other/touzi_10002_3.png"; }));

  // A badge's free reroll: price "0".
  own->IsUseBadgeReroll(true);
  EXPECT_EQ(Text(own->lab_reroll.get()), "0");
  own->showReroll(true);
  EXPECT_EQ(Text(own->lab_reroll.get()), "0");
  EXPECT_EQ(Text(Child("btn_reroll/biaoji/zuanshi/price")), "0");
  own->IsUseBadgeReroll(false);
  EXPECT_EQ(Text(Child("btn_reroll/biaoji/zuanshi/price")), "2");
  // Reroll cards held: their mark instead of the diamond price.
  Player::getInstance()->setProps(JsonValue::parse(R"([{"itemid":1001,"itemn":2}])"));
  own->showReroll(true);
  EXPECT_TRUE(Child("btn_reroll/biaoji/chongroll")->activeSelf());
  EXPECT_FALSE(Child("btn_reroll/biaoji/zuanshi")->activeSelf());
  EXPECT_EQ(Text(Child("btn_reroll/biaoji/zuanshi/price")), "");
  // No cost in the states: "2".
  ui->m_data.set("states", JsonValue::parse(R"({"rerollcost":0})"));
  own->showReroll(true);
  EXPECT_EQ(Text(own->lab_reroll.get()), "2");
}

TEST_F(SeatDiceTest, TowerRoomsAndWatchers) {
  ui->m_isTowerRoom = true;
  ui->m_data.set("states", JsonValue::parse(R"({"reroll":0})"));
  own->showRollAction(JsonValue::parse(R"({"dice":3})"));
  EXPECT_FALSE(reroll->activeSelf());
  ui->m_data.set("states", JsonValue::parse(R"({"reroll":1})"));
  own->showReroll(true);
  EXPECT_TRUE(reroll->activeSelf());

  ui->m_isTowerRoom = false;
  ui->m_isWatcher = true;
  own->showReroll(true);
  EXPECT_FALSE(reroll->activeSelf());
  EXPECT_FLOAT_EQ(SceneNodeExtension::getOpacity(Child("btn_reroll")), 0);
  EXPECT_FALSE(Child("zuanshi_di2")->activeSelf());
}

TEST_F(SeatDiceTest, RerollsAndTheDiceList) {
  own->setShaiziData(JsonValue::parse("[3]"));
  own->setShaiziData(JsonValue::parse(R"({"a":1})"));
  own->m_isAction = true;
  own->canExpendExtra = true;
  const long rolls = AudioManager::getInstance()->effectSource()->oneShotCount();
  // A reroll of the own seat plays the rolling die; its end records the die.
  own->showRollAction(JsonValue::parse(R"({"dice":6,"reroll":1})"));
  EXPECT_TRUE(own->getShaiziData().empty());
  EXPECT_FALSE(own->isAction());
  EXPECT_FALSE(own->getCanExpendExtra());
  for (const auto& node : own->getChessAry()) EXPECT_FALSE(node->GetComponent<AudioChess>()->isMoveEnable());
  EXPECT_TRUE(own->ani_dice->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !own->ani_dice->activeSelf(); }));
  EXPECT_EQ(own->getShaiziData(), std::vector<std::int32_t>{6});
  EXPECT_FALSE(own->isReadyReroll());  // no new offer after a reroll
  EXPECT_TRUE(RunUntil([&] { return AudioManager::getInstance()->effectSource()->oneShotCount() > rolls; }));
  // The die is tappable again after a reroll that gave a 6, not after one that did not.
  own->onDiceClick("dice");
  EXPECT_EQ(Lines("call PlayBtnClicked").size(), 1u);
  own->showRollNum(4, true);
  own->onDiceClick("dice");
  EXPECT_EQ(Lines("call PlayBtnClicked").size(), 1u);

  own->m_shaiziAry = {6, 4, 4};
  own->removeOneShaizi(4);
  EXPECT_EQ(own->getShaiziData(), (std::vector<std::int32_t>{6, 4}));
  own->removeOneShaizi(2);
  EXPECT_EQ(own->getShaiziData(), (std::vector<std::int32_t>{6, 4}));

  // Another player's roll animates on its seat; a roll without a die shows nothing.
  other->showRollAction(JsonValue::parse(R"({"dice":5})"));
  EXPECT_TRUE(other->ani_dice->activeSelf());
  EXPECT_TRUE(other->getShaiziData().empty());
  ASSERT_TRUE(RunUntil([&] { return other->getShaiziData() == std::vector<std::int32_t>{5}; }));
  other->showRollAction(JsonValue::parse(R"({"playerid":11})"));
  EXPECT_EQ(Lines("has no die 1 to 6").size(), 1u);
  EXPECT_EQ(other->getShaiziData(), std::vector<std::int32_t>{5});
}

// A die rolled on a hidden seat (the seat panels are hidden while the board is laid out again
// after a whole state) cannot play to its end: it ends at once, and the match's events go on.
TEST_F(SeatDiceTest, ADieRolledOnAHiddenSeatEndsAtOnce) {
  for (const auto& panel : ui->mNodPlayers) panel->SetActive(false);
  other->showRollAction(JsonValue::parse(R"({"dice":5})"));
  EXPECT_EQ(other->getShaiziData(), std::vector<std::int32_t>{5});
  EXPECT_EQ(Lines("die rolled on a hidden seat, ended at once").size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return !other->getDiceAniIsPlaying(); }));
  EXPECT_FALSE(ui->isAniPlaying());
  // Shown again, a roll plays its die to the end as before.
  for (const auto& panel : ui->mNodPlayers) panel->SetActive(true);
  other->showRollAction(JsonValue::parse(R"({"dice":2})"));
  EXPECT_TRUE(other->ani_dice->activeSelf());
  EXPECT_EQ(other->getShaiziData(), std::vector<std::int32_t>{5});
  ASSERT_TRUE(RunUntil([&] { return other->getShaiziData() == std::vector<std::int32_t>{5, 2}; }));
  EXPECT_EQ(Lines("die rolled on a hidden seat, ended at once").size(), 1u);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
