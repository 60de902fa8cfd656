// The match screen's board and seats built as the scene lays them out (a 750 × 750 board, the
// player layer over it, four seat panels with their seats), the seats' tokens from the shipped
// token template: board points, rotation and desks, the match data, seat paths, token
// placement from a record, clearing, and prop icons.

#include <cmath>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Prefab.h"
#include "engine/core/Settings.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/LudoItem.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "ludo/room/windows/WinAudioGameResult.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/toolkit/AudioManager.h"
#include "engine/core/World.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/cfg.h"
#include "tests/support/Peers.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/ZIndex.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

// Adds one helper to the shared fixture. The tests that use `screen` and `seats` drive the
// hand-built board directly, while those that call OpenedMatch get a second, separate screen from
// the shell and must not mix the two.
class MatchScreenTest : public MatchScreenFixture {
 protected:
  // The match screen the shell's app switch opened with the entry data, once the screen shown
  // before has gone (none within the bound).
  static LudoAudioGameUI* OpenedMatch(const char* entry) {
    // The old screen is held through a Ref, which reads as empty once its component is destroyed.
    // That makes it usable as a "has it gone yet" test; a raw pointer would keep its old value.
    // With no current scene the Ref starts empty and the wait below depends on the new screen
    // alone.
    engine::Ref<engine::Component> before(Manager::current() ? Manager::current()->getSceneScript() : nullptr);
    GameUtil::swithUI("audiopk", JsonValue::parse(entry));
    LudoAudioGameUI* ui = nullptr;
    // The screen is looked up again on each poll because the current scene may change between
    // frames. Finding a LudoAudioGameUI is not enough: when one match is opened over another, the
    // old screen has the same type and would satisfy the cast, so the wait also needs `before` to
    // be empty.
    RunUntil([&] {
      ui = Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
      return ui != nullptr && !before;
    });
    // If the old screen outlived the wait, `ui` may still point at it, so the caller gets null and
    // its ASSERT_TRUE fails, rather than the test checking the wrong screen.
    return before ? nullptr : ui;
  }
};

// Pins the table that turns a grid id into a board position. Ids 0 to 51 are the ring, 52 to 71
// the four home columns of five cells, 72 to 87 the four yards of four spots, and 88 to 91 the
// goal points around the centre. Seat paths, tokens, props and markers use these ids, so moving
// one point shifts them too.
TEST_F(MatchScreenTest, BoardPointsInBoardSpace) {
  // 52 ring cells + 4 × 5 home column cells + 4 × 4 yard spots + 4 goal points = 92.
  ASSERT_EQ(screen->m_allGridPosAry.size(), 92u);
  EXPECT_FLOAT_EQ(screen->getGridWidth(), 50);
  const std::vector<std::pair<int, glm::vec2>> points{
      {0, {-300, 50}},   {4, {-100, 50}},  {5, {-50, 100}},  {10, {-50, 350}}, {11, {0, 350}},   {12, {50, 350}},
      {17, {50, 100}},   {18, {100, 50}},  {23, {350, 50}},  {25, {350, -50}}, {26, {300, -50}}, {31, {50, -100}},
      {36, {50, -350}},  {38, {-50, -350}}, {43, {-50, -100}}, {44, {-100, -50}}, {49, {-350, -50}}, {50, {-350, 0}},
      {51, {-350, 50}},  {52, {-300, 0}},  {56, {-100, 0}},  {57, {0, 300}},   {61, {0, 100}},   {62, {300, 0}},
      {67, {0, -300}},   {71, {0, -100}},  {72, {-275, 275}}, {73, {-175, 275}}, {74, {-275, 175}}, {76, {175, 275}},
      {80, {175, -175}}, {84, {-275, -175}}, {87, {-175, -275}}, {88, {-50, 0}}, {89, {0, 50}},  {90, {50, 0}},
      {91, {0, -50}}};
  for (const auto& [id, want] : points) ExpectNear(screen->getGridVec2(id), want, "point " + std::to_string(id));
  // Each ring point is one cell from the next.
  for (int id = 0; id < 52; ++id) {
    // The modulo closes the ring, so id 51 at (-350, 50) is compared with id 0 at (-300, 50). The
    // diagonal length is allowed for the inner corners of the cross: from id 4 at (-100, 50) to id
    // 5 at (-50, 100) the step is 50 both ways, about 70.7 long.
    glm::vec2 d = screen->getGridVec2((id + 1) % 52) - screen->getGridVec2(id);
    float len = std::hypot(d.x, d.y);
    EXPECT_TRUE(std::abs(len - 50) < 1e-3 || std::abs(len - 50 * std::sqrt(2.0f)) < 1e-3) << id;
  }
  // 92 is the first id past the table. An id outside it gives the origin, which is also the
  // board's centre, so a caller cannot tell a bad id from the result alone.
  ExpectNear(screen->getGridVec2(92), {0, 0}, "off the board");

  // The board's rotation reaches the player layer.
  screen->m_MyPlayerIdx = 2;
  // Seat index 2 turns the board by 90 degrees, which maps (x, y) to (-y, x). Point 0 at (-300,
  // 50) therefore lands at (-50, -300), and yard spot 72 at (-275, 275) lands at (-275, -275).
  // getGridVec2 stays in unturned board space; getConvertGridVec2 gives the turned position in the
  // given node.
  screen->changeChessBoardDir();
  ExpectNear(screen->getConvertGridVec2(0, screen->mNodLayPlayer), {-50, -300}, "rotated point 0");
  ExpectNear(screen->getConvertGridVec2(72, screen->mNodLayPlayer), {-275, -275}, "rotated yard 72");
}

// A path lists the grid ids a seat's token passes, indexed by position: 0 to 50 on the ring, 51 to
// 55 in the home column, 56 to 59 the yard spots and 60 the goal point, 61 entries in all. Record
// data and props speak in grid ids while movement speaks in positions, so the two must not be
// confused.
TEST_F(MatchScreenTest, SeatPaths) {
  struct Case {
    int idx;
    std::vector<std::pair<int, int>> at;  // position id, grid id
  };
  // Seat indexes 2, 3, 4 and 1 start at grid 0, 13, 26 and 39. For index 1, position 12 is grid 51
  // and position 13 wraps to grid 0; the ring part ends at grid 37, two cells before its start.
  // Index 7 is out of range: it gets the path of index 2, except that its goal entry is 0.
  const std::vector<Case> cases{
      {2, {{0, 0}, {50, 50}, {51, 52}, {55, 56}, {56, 72}, {59, 75}, {60, 88}}},
      {1, {{0, 39}, {12, 51}, {13, 0}, {50, 37}, {51, 67}, {55, 71}, {56, 84}, {59, 87}, {60, 91}}},
      {3, {{0, 13}, {50, 11}, {51, 57}, {56, 76}, {60, 89}}},
      {4, {{0, 26}, {50, 24}, {51, 62}, {56, 80}, {60, 90}}},
      {7, {{0, 0}, {51, 52}, {56, 72}, {60, 0}}},
  };
  for (const auto& c : cases) {
    LudoAudioPlayer* seat = seats[0];
    // initPlayerPath fills the path only when it is empty, and the same seat serves each case, so
    // without this clear the later cases would read the path of the first one.
    seat->m_runGridPaths->clear();
    Seat(1, R"({"id":5,"idx":)" + std::to_string(c.idx) + "}")->initPlayerPath(false);
    const auto& path = seat->getGridPathData();
    ASSERT_EQ(path.size(), 61u) << c.idx;
    // 55 is the last home column cell, not the last path entry: the yard spots and the goal point
    // follow it in the list.
    EXPECT_EQ(seat->getVictoryPos(), 55);
    for (const auto& [pos, grid] : c.at) EXPECT_EQ(path[static_cast<size_t>(pos)], grid) << c.idx << " at " << pos;
  }
  LudoAudioPlayer* seat = seats[0];
  seat->m_runGridPaths->clear();
  Seat(1, R"({"id":5,"idx":1})")->initPlayerPath(false);
  // -3 means that the grid id is not on this seat's path. Index 1 starts at 39 and leaves the ring
  // at 37, so 38 is the one ring cell it does not use.
  EXPECT_EQ(seat->getPosByGrid(38), -3);  // the cell before the start cell
  EXPECT_EQ(seat->getPosByGrid(72), -3);  // another seat's yard
  EXPECT_EQ(seat->getPosByGrid(0), 13);
  // Built once: a new seat index keeps the path.
  Seat(1, R"({"id":5,"idx":3})")->initPlayerPath(false);
  EXPECT_EQ(seat->getGridPathData()[0], 39);
}

// Checks how seat indexes, which are fixed to the board, become desks, which are relative to the
// own player. The own seat is desk 1 and the others follow in index order, as (idx - own idx + 4)
// % 4 + 1. The match data must be set first, then resetPlayerIdx, and then changeChessBoardDir,
// which turns the board by the index just found.
TEST_F(MatchScreenTest, RotationAndDesks) {
  const std::string four = R"([{"id":11,"idx":1},{"id":12,"idx":2},{"id":13,"idx":3},{"id":14,"idx":4}])";
  for (int own = 1; own <= 4; ++own) {
    Entry(four, 10 + own);
    screen->resetPlayerIdx();
    screen->changeChessBoardDir();
    EXPECT_EQ(screen->angle, 90 * (own - 1)) << own;
    EXPECT_NEAR(SceneNodeExtension::getLocalAngle(screen->mNodChessBg), 90.0f * (own - 1), 1e-3) << own;
    EXPECT_EQ(screen->DeskOf(10 + own), 1) << own;
  }
  Entry(four, 13);
  screen->resetPlayerIdx();
  // The own index is 3 here. Player 11 with index 1 gives (1 - 3 + 4) % 4 + 1 = 3, player 14 with
  // index 4 gives 2, and player 12 with index 2 gives 4.
  EXPECT_EQ(screen->DeskOf(11), 3);
  EXPECT_EQ(screen->DeskOf(14), 2);
  EXPECT_EQ(screen->DeskOf(12), 4);

  // Empty desks follow desk 1's seat index around the board.
  screen->initData(JsonValue::parse(R"({"type":"join","args":{"players":[{"id":14,"idx":4},{"id":11,"idx":1}]}})"));
  for (auto* seat : seats) seat->m_uiScript = screen;
  screen->m_MyPlayerId = 14;
  screen->resetPlayerIdx();
  screen->changeChessBoardDir();
  // With own index 4, desks 2, 3 and 4 stand for indexes 1, 2 and 3. Only index 1 has a player;
  // the other two seats still get an index, so that their yards can be drawn, but their record has
  // no "id". That missing id is what marks a desk as empty.
  screen->InitDesks(true, false);
  EXPECT_EQ(seats[0]->getPlayerIdx(), 4);
  EXPECT_EQ(seats[1]->getPlayerIdx(), 1);
  EXPECT_EQ(seats[1]->getPlayerId(), 11);
  EXPECT_EQ(seats[2]->getPlayerIdx(), 2);
  EXPECT_FALSE(seats[2]->getPlayerInfo().has("id"));
  EXPECT_EQ(seats[3]->getPlayerIdx(), 3);
  EXPECT_EQ(screen->getDeskByPID(11), 2);
  EXPECT_EQ(screen->getPlayer(14), seats[0]);
  EXPECT_EQ(screen->getPlayer(99), nullptr);
  // All four desks are counted, although only two of them hold a player.
  EXPECT_EQ(screen->getDeskPlayerNum(), 4);

  // Bad entries are skipped with a log line; the rest are seated.
  Entry(R"([{"idx":2},{"id":21,"idx":9},{"id":22,"idx":2},{"id":23,"idx":"3"}])", 22);
  screen->resetPlayerIdx();
  EXPECT_EQ(screen->DeskOf(22), 1);
  EXPECT_EQ(screen->DeskOf(21), 0);
  EXPECT_EQ(screen->DeskOf(23), 0);
  screen->InitDesks(true, false);
  EXPECT_EQ(seats[0]->getPlayerId(), 22);
  // This 3 does not come from the rejected entry with idx "3". Desk 2 is empty and takes the index
  // after desk 1's index 2.
  EXPECT_EQ(seats[1]->getPlayerIdx(), 3);

  // Players changed during the match: ready is not applied, seated players get their paths.
  Entry(R"([{"id":31,"idx":2,"ready":1},{"id":32,"idx":4}])", 31);
  for (auto* seat : seats) seat->m_runGridPaths->clear();
  // Unlike the calls above, initPlayer does the whole sequence itself: it finds the own index,
  // turns the board to 90, seats the players and builds paths. The paths were cleared just before,
  // so the sizes below show which seats it built. Player 32 has index 4, so it sits at desk (4 -
  // 2) % 4 + 1 = 3 with a path starting at grid 26.
  screen->initPlayer();
  EXPECT_EQ(screen->angle, 90);
  EXPECT_FALSE(seats[0]->isReady());
  EXPECT_EQ(seats[0]->getGridPathData().size(), 61u);
  EXPECT_EQ(seats[2]->getPlayerId(), 32);
  EXPECT_EQ(seats[2]->getGridPathData().front(), 26);
  EXPECT_TRUE(seats[1]->getGridPathData().empty());  // an empty desk
}

// Checks how initData turns the entry data into m_data. Fields are lifted out of "args" to the top
// level, and "ui" is moved to LastUI, with "MainUI" when it is absent. What is lifted depends on
// the type, so code reading m_data cannot rely on, say, "players" being present after each kind of
// entry.
TEST_F(MatchScreenTest, MatchData) {
  struct Case {
    std::string entry;
    std::string want;  // the match data
    std::string last;
    bool watcher;
  };
  // A join lifts the fields of "args", drops "args" and adds an empty "watchinfos". A watch with
  // sync "1" keeps "args" and takes its props from the desk, so [2] wins over the [1] beside it. A
  // "playing" entry with sync "0" ends up with neither "args" nor "players".
  const std::vector<Case> cases{
      {R"({"type":"join","daju_id":"d1","args":{"players":[],"states":{"wingold2":"500"},"props":[1]}})",
       R"({"daju_id":"d1","type":"join","players":[],"states":{"wingold2":"500"},"props":[1],"watchinfos":{"ms":[],"n":0}})",
       "MainUI", false},
      {R"({"type":"watch","ui":"AudioMainUI","sync":"1","args":{"desk":{"props":[2]},"props":[1],"watchinfos":{"ms":[{"id":3}],"n":1},"result":{"w":1}}})",
       R"({"type":"watch","sync":"1","args":{"desk":{"props":[2]},"props":[1],"watchinfos":{"ms":[{"id":3}],"n":1},"result":{"w":1}},"props":[2],"watchinfos":{"ms":[{"id":3}],"n":1},"result":{"w":1}})",
       "AudioMainUI", true},
      {R"({"type":"playing","sync":"0","args":{"players":[]}})", R"({"type":"playing","sync":"0"})", "MainUI", false},
  };
  for (const auto& c : cases) {
    screen->initData(JsonValue::parse(c.entry));
    // Both sides go through the JSON parser and writer, so spacing in the expected text does not
    // matter.
    EXPECT_EQ(screen->m_data.toJson(), JsonValue::parse(c.want).toJson()) << c.entry;
    EXPECT_EQ(screen->LastUI, c.last);
    EXPECT_EQ(screen->isWatcher(), c.watcher);
    EXPECT_EQ(screen->getMsgType(), "audiopk.");
    EXPECT_TRUE(screen->isAudioPKRoom());
    EXPECT_FALSE(screen->isGame() || screen->isVipRoom() || screen->isFriendRoom() || screen->isTowerRoom());
  }
  // The player list has five slots so that a desk number can index it directly; slot 0 stays
  // empty. mNodPlayers counts from 0 instead, hence the shift by one in the loop, and desk 1 is
  // drawn on top with z index 5, down to 2 for desk 4.
  ASSERT_EQ(screen->m_players.size(), 5u);
  EXPECT_FALSE(screen->m_players[0]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(screen->m_players[static_cast<size_t>(i + 1)].get(), seats[i]);
    EXPECT_EQ(screen->mNodPlayers[static_cast<size_t>(i)]->GetComponent<ZIndex>()->zindex, 5 - i);
  }
  ExpectNear(screen->m_initPubSize, {200, 120}, "desk 1 panel");
}

// Follows one seat from its record to its tokens. In a record "pos" is a grid id, with -1 for a
// token in the yard and -2 for one that has reached the goal. The order matters: the yard must be
// given to the seat before initPlayerPath, which builds the path and then places the tokens on the
// yard's spots.
TEST_F(MatchScreenTest, TokensFromTheRecord) {
  LudoAudioPlayer* seat = Seat(1, R"({"id":5,"idx":2,"sex":1,"offline":1,"auto":true,"dooropen":"1","skipreroll":1,
      "chesses":[{"pos":-1,"id":2},{"pos":-2,"id":1},{"pos":5,"id":3}]})");
  EXPECT_EQ(seat->getSexId(), 1);
  EXPECT_TRUE(seat->isOffline());
  EXPECT_FALSE(seat->isAuto());      // only the integer 1 sets a flag
  EXPECT_FALSE(seat->isDoorOpen());
  EXPECT_TRUE(seat->isSkipReroll());
  // A record without "sex" gives 2. This seat also has no "id", and its other fields are not
  // needed for the check.
  EXPECT_EQ(Seat(2, R"({"idx":3})")->getSexId(), 2);
  engine::GameObject* yard = Yard(seat, -200, -200);
  seat->initPlayerPath(false);
  ASSERT_EQ(seat->getChessAry().size(), 3u);
  AudioChess* two = seat->getChessScriptById(2);
  AudioChess* one = seat->getChessScriptById(1);
  AudioChess* three = seat->getChessScriptById(3);
  ASSERT_TRUE(two && one && three);
  // A yard token sits at position 55 + its id, so token 2 is at 57, and the path of seat index 2
  // holds grid 73 there.
  EXPECT_EQ(two->getPosId(), 57);
  EXPECT_EQ(two->getGridId(), 73);
  // The yard stands at (-200, -200) and its spot 2 at (50, 50) inside it; a lone token is lifted
  // by another 25, giving (-150, -125).
  ExpectNear(SceneNodeExtension::getPosition(two->gameObject()), {-200 + 50, -200 + 50 + 25}, "token 2 on home spot 2");
  EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(two->gameObject()), 0.4f);
  EXPECT_TRUE(one->isVictory());
  // A finished token stays in the list with its game object switched off, so the list still has
  // three entries. It is shown in the goal display instead, which the log line and m_endPlayerNum
  // confirm.
  EXPECT_FALSE(one->gameObject()->activeSelf());
  EXPECT_EQ(seat->m_endPlayerNum, 1);
  EXPECT_EQ(Lines("showDestChess  start: chessid: 20001 show_num: 1").size(), 1u);
  EXPECT_EQ(three->getPosId(), 5);
  EXPECT_EQ(three->getGridId(), 5);
  ExpectNear(SceneNodeExtension::getPosition(three->gameObject()), screen->getGridVec2(5) + glm::vec2(0, 25),
             "token 3 on grid 5");
  EXPECT_EQ(three->gameObject()->parent(), screen->mNodLayPlayer.get());
  EXPECT_FALSE(seat->isChessAllWin());
  EXPECT_TRUE(seat->isChessOneWin());
  EXPECT_TRUE(seat->isChessRun(three->gameObject()));
  EXPECT_FALSE(seat->isChessRun(two->gameObject()));
  // The seat reports grid ids, but not in the form it received them: the yard token came in as -1
  // and goes out as its spot's grid id 73, while the finished token keeps -2.
  EXPECT_EQ(seat->getChessesData().toJson(), R"([{"pos":73,"id":2},{"pos":-2,"id":1},{"pos":5,"id":3}])");
  EXPECT_EQ(seat->getChessByGridId(5), std::vector<std::int32_t>{3});

  // Draw order: |int(local y) - screen height| in the yard, the cell's y for a token on the board.
  const int height = engine::Settings::screen().height;
  // Subtracting the screen height makes lower tokens draw over higher ones. The yard token uses
  // its own y, -125, lift included; the board token uses its cell's y of 100 and not the lifted
  // 125.
  EXPECT_EQ(two->gameObject()->GetComponent<ZIndex>()->zindex, std::abs(-125 - height));
  EXPECT_EQ(three->gameObject()->GetComponent<ZIndex>()->zindex, std::abs(100 - height));

  // The init pass puts all four tokens on their home spots, reusing the three.
  seat->initPlayerPath(true);
  ASSERT_EQ(seat->getChessAry().size(), 4u);
  for (int n = 1; n <= 4; ++n) {
    AudioChess* chess = seat->getChessScriptById(n);
    ASSERT_TRUE(chess) << n;
    EXPECT_EQ(chess->getPosId(), 55 + n);
    EXPECT_TRUE(chess->gameObject()->activeSelf());
    glm::vec2 spot = SceneNodeExtension::getPosition(SceneNodeExtension::getChildByName(yard, "layer_chess/chess" + std::to_string(n)));
    // The offset is the yard's (-200, -200) plus the 25 lift, so -175 in y.
    ExpectNear(SceneNodeExtension::getPosition(chess->gameObject()), spot + glm::vec2(-200, -175), "home " + std::to_string(n));
  }

  // clearAll hides every token and clears the flags; the record stays.
  seat->m_isAction = seat->m_isReady = seat->m_isRocketFly = seat->m_isHandMoving = seat->m_isWin = true;
  seat->m_shaiziAry = {6, 3};
  seat->m_addExpNum = 5;
  seat->clearAll();
  for (const auto& chess : seat->getChessAry()) EXPECT_FALSE(chess->activeSelf());
  EXPECT_FALSE(seat->m_isAction || seat->m_isReady || seat->m_isRocketFly || seat->m_isHandMoving || seat->m_isWin);
  EXPECT_TRUE(seat->getShaiziData().empty());
  EXPECT_EQ(seat->getAddExp(), 0);
  EXPECT_EQ(seat->m_endPlayerNum, 0);
  EXPECT_EQ(seat->getPlayerId(), 5);
  EXPECT_TRUE(seats[3]->isChessAllWin());  // no tokens
}

// Tokens sharing a cell shrink and spread over 0.2 W; a lone one stands 25 above its cell.
TEST_F(MatchScreenTest, SharedCellLayout) {
  screen->initData(JsonValue::parse(R"({"type":"join"})"));
  for (auto* seat : seats) seat->m_uiScript = screen;
  // The size has to be on the template before any token is made from it. With W = 100 the spread
  // is 20, so two tokens stand at -10 and 10, and three at -10, 0 and 10.
  template_->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({100, 100});
  const std::vector<std::pair<int, std::string>> records{
      {1, R"({"id":1,"idx":2,"chesses":[{"pos":10,"id":1},{"pos":-1,"id":2}]})"},
      {2, R"({"id":2,"idx":3,"chesses":[{"pos":10,"id":1},{"pos":30,"id":2}]})"},
      {3, R"({"id":3,"idx":4,"chesses":[{"pos":30,"id":1}]})"},
      {4, R"({"id":4,"idx":1,"chesses":[{"pos":30,"id":1}]})"}};
  for (const auto& [desk, record] : records) {
    Yard(Seat(desk, record), -300.0f + 150 * desk, -400);
    seats[desk - 1]->initPlayerPath(false);
  }
  // -1 lays out the occupied cells across all seats. It needs the tokens of the four seats in
  // place, so it comes after the loop; a token's offset depends on how many others share its cell.
  screen->refreshChesses(-1);
  const int height = engine::Settings::screen().height;
  const glm::vec2 g10 = screen->getGridVec2(10);
  AudioChess* a = seats[0]->getChessScriptById(1);
  AudioChess* b = seats[1]->getChessScriptById(1);
  EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(a->gameObject()), 0.3f);
  ExpectNear(SceneNodeExtension::getPosition(a->gameObject()), g10 + glm::vec2(-10, 15), "first on 10");
  ExpectNear(SceneNodeExtension::getPosition(b->gameObject()), g10 + glm::vec2(10, 15), "second on 10");
  EXPECT_EQ(a->offset_X, -10);
  EXPECT_EQ(b->offset_X, 10);
  EXPECT_EQ(b->gameObject()->GetComponent<ZIndex>()->zindex, std::abs(static_cast<int>(g10.y) + 10 - height));
  const glm::vec2 g30 = screen->getGridVec2(30);
  const float want[] = {-10, 0, 10};
  // Listed in desk order, which is also the order from left to right within the cell.
  AudioChess* three[] = {seats[1]->getChessScriptById(2), seats[2]->getChessScriptById(1), seats[3]->getChessScriptById(1)};
  for (int i = 0; i < 3; ++i) {
    ExpectNear(SceneNodeExtension::getPosition(three[i]->gameObject()), g30 + glm::vec2(want[i], 15), "three on 30");
  }
  // The lone yard token at its yard anchor, 25 up, at 0.4.
  AudioChess* yard = seats[0]->getChessScriptById(2);
  EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(yard->gameObject()), 0.4f);
  ExpectNear(SceneNodeExtension::getPosition(yard->gameObject()), glm::vec2(-150 + 50, -400 + 50 + 25), "yard anchor");
  // One cell alone: a cell without tokens lays out nothing.
  screen->refreshChesses(5);
  EXPECT_EQ(Lines("chessMap[5].length====0").size(), 1u);
}

// Props are found by id and cell together, since the same id may lie on several cells and appear
// twice on one.
TEST_F(MatchScreenTest, PropList) {
  engine::GameObject* tpl = engine::GameObject::Create("ludo_item", root);
  tpl->SetActive(false);
  tpl->AddComponent<LudoItem>();
  screen->mLudoItem = tpl;
  // Set directly because this test does not call initData, which would otherwise mark the room
  // type.
  screen->m_isAudioPKRoom = true;
  screen->initProps(JsonValue::parse(R"([{"propid":4,"id":9,"pos":17},{"id":3,"pos":20},{"id":4,"pos":17}])"));
  ASSERT_EQ(screen->m_ludoItems.size(), 3u);
  engine::GameObject* first = screen->getPropByIdPos(4, 17);
  EXPECT_EQ(first, screen->m_ludoItems[0].get());  // "propid" wins over "id"; the first match
  EXPECT_EQ(screen->getPropByIdPos(9, 17), nullptr);
  EXPECT_EQ(first->GetComponent<ZIndex>()->zindex, 80);
  ExpectNear(SceneNodeExtension::getPosition(screen->m_ludoItems[1]), screen->getGridVec2(20), "prop on 20");
  // "oldpos" names the cell the prop is on now and "pos" the one it goes to. An update that
  // matches no prop, as with id 5 below, adds nothing: the count is 4 only after setPropData adds
  // one to the three.
  screen->changePropData(JsonValue::parse(R"({"propid":3,"oldpos":20,"pos":22})"));
  ExpectNear(SceneNodeExtension::getPosition(screen->m_ludoItems[1]), screen->getGridVec2(22), "moved to 22");
  screen->changePropData(JsonValue::parse(R"({"propid":5,"oldpos":20,"pos":1})"));  // not on the board
  screen->setPropData(JsonValue::parse(R"({"id":5,"pos":3})"));
  ASSERT_EQ(screen->m_ludoItems.size(), 4u);
  EXPECT_TRUE(screen->getPropByIdPos(5, 3));
  screen->removeProp(first);
  EXPECT_EQ(screen->m_ludoItems.size(), 3u);
  // initProps replaces the list and does not add to it, so data that is not a list leaves the
  // board without props.
  screen->initProps(JsonValue::parse(R"({"not":"a list"})"));
  EXPECT_TRUE(screen->m_ludoItems.empty());
}

// Two seats with the same index and tokens get the same steps, but only the tokens of the
// logged-in user, id 5, can be moved. The user must be set before findChessForWalk, which compares
// the seat with it.
TEST_F(MatchScreenTest, MovableTokensForTheDice) {
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5}})"));
  const std::string chesses = R"("chesses":[{"pos":-1,"id":1},{"pos":54,"id":2},{"pos":-2,"id":3},{"pos":51,"id":4}])";
  LudoAudioPlayer* mine = Seat(1, R"({"id":5,"idx":2,)" + chesses + "}");
  LudoAudioPlayer* other = Seat(2, R"({"id":6,"idx":2,)" + chesses + "}");
  for (LudoAudioPlayer* seat : {mine, other}) {
    Yard(seat, 0, 0);
    seat->initPlayerPath(false);
    seat->findChessForWalk();  // no dice: nothing changes
    EXPECT_TRUE(seat->getChessScriptById(1)->getSteps().empty());
    // The goal is one step past position 55, so a move may end at 56 at most. The yard token needs
    // the 6 to come out. Token 2 on grid 54 is at position 53: 53 + 3 = 56 fits and 53 + 6 = 59 is
    // too far. Token 4 on grid 51 is at position 50, where 56 and 53 both fit. Token 3 has
    // finished and gets no steps.
    seat->m_shaiziAry = {6, 3};
    seat->findChessForWalk();
    EXPECT_EQ(seat->getChessScriptById(1)->getSteps(), std::vector<std::int32_t>{6});
    EXPECT_EQ(seat->getChessScriptById(2)->getPosId(), 53);
    EXPECT_EQ(seat->getChessScriptById(2)->getSteps(), std::vector<std::int32_t>{3});
    EXPECT_TRUE(seat->getChessScriptById(3)->getSteps().empty());
    EXPECT_EQ(seat->getChessScriptById(4)->getSteps(), (std::vector<std::int32_t>{6, 3}));
    const bool own = seat == mine;
    for (int id : {1, 2, 4}) EXPECT_EQ(seat->getChessScriptById(id)->isMoveEnable(), own) << id;
    EXPECT_FALSE(seat->getChessScriptById(3)->isMoveEnable());
  }
  EXPECT_EQ(mine->getCanMoveChess().size(), 3u);
}

// The turn on the engine clock: the countdown ring, the bobbing arrow, and its end.
TEST_F(MatchScreenTest, TurnCountdownAndArrow) {
  LudoAudioPlayer* seat = seats[0];
  auto part = [&](const char* name) {
    engine::GameObject* n = engine::GameObject::Create(name, seat->gameObject());
    n->AddComponent<engine::CanvasImage>();
    return n;
  };
  seat->img_diceBg = part("img_diceBg");
  seat->img_dice = part("img_dice");
  seat->pro_timer = part("pro_timer");
  seat->node_arrow = part("node_arrow");
  seat->node_head = part("node_head");
  Seat(1, R"({"id":5,"idx":2,"dices":[6,2]})");
  auto* ring = seat->pro_timer->GetComponent<engine::CanvasImage>();
  // A wait of 0 means the default countdown of 9.5 seconds; any other value tested is taken as the
  // length in seconds.
  for (const auto& [wait, length] : std::vector<std::pair<float, float>>{{0, 9.5f}, {4, 4}}) {
    seat->setTurn(true, wait);
    EXPECT_TRUE(seat->isReady());
    EXPECT_TRUE(seat->pro_timer->activeSelf());
    EXPECT_TRUE(seat->img_diceBg->activeSelf());
    // Stops 0.1 seconds before the end, then runs 0.2 more. For 9.5 that is 188 frames to 9.4
    // seconds, where the ring must still show something, and 4 frames to 9.6, where it must be
    // empty. The margin keeps rounding of the frame times from deciding the result.
    RunFrames(static_cast<int>(std::lround((length - 0.1f) / 0.05f)), 0.05);
    EXPECT_GT(ring->fillAmount(), 0.0f) << wait;
    RunFrames(4, 0.05);
    EXPECT_FLOAT_EQ(ring->fillAmount(), 0.0f) << wait;
  }
  // The arrow bobs 30 up and back every second from its rest height.
  seat->showArrow(true);
  // 10 frames of 0.05 are half a second, the top of the bob; the next 10 bring the arrow back to
  // its rest height.
  RunFrames(10, 0.05);
  EXPECT_NEAR(SceneNodeExtension::getPosition(seat->node_arrow).y, 30, 1e-3);
  RunFrames(10, 0.05);
  EXPECT_NEAR(SceneNodeExtension::getPosition(seat->node_arrow).y, 0, 1e-3);
  seat->m_isAction = true;
  // Ending the turn also drops the dice and the action flag and empties the ring, so nothing of
  // this turn is left when the next one begins.
  seat->setTurn(false, 0);
  EXPECT_TRUE(seat->getShaiziData().empty());
  EXPECT_FALSE(seat->isAction());
  EXPECT_FALSE(seat->pro_timer->activeSelf());
  EXPECT_FLOAT_EQ(ring->fillAmount(), 0.0f);
  EXPECT_FALSE(seat->img_diceBg->activeSelf());
}

// A resumed match: at the fourth yard template the seat whose turn it was gets it back.
TEST_F(MatchScreenTest, ResumedTurnRestoredAfterTheYards) {
  struct Case {
    std::string events;
    bool ready, action;
  };
  for (const auto& c : std::vector<Case>{{R"({"roll":{}})", true, false}, {R"({"move":{}})", false, true},
                                         {R"("none")", false, true}}) {
    screen->initData(JsonValue::parse(R"({"type":"join","args":{"players":[{"id":11,"idx":1},{"id":12,"idx":2}],
        "props":[{"id":4,"pos":9}]}})"));
    for (auto* seat : seats) seat->m_uiScript = screen;
    screen->m_MyPlayerId = 11;
    screen->resetPlayerIdx();
    screen->InitDesks(true, false);
    screen->mLudoItem = engine::GameObject::Create("ludo_item", root);
    screen->mLudoItem->AddComponent<LudoItem>();
    // The restore belongs to the first layout pass and runs only while this flag is set, so each
    // case sets it again. The pass clears it when it is done, as checked below.
    screen->m_isInitGame = true;
    screen->m_data.set("desk", JsonValue::parse(R"({"turnid":12,"state":"playing","events":)" + c.events + "}"));
    // The wait below looks for a log line that each case writes. Without the clear, the second
    // case would find the line of the first and check the seat too early.
    log.lines.clear();
    EventManager::emit("uinode-resize", {1.0f, 0});
    ASSERT_TRUE(RunUntil([&] { return !Lines("chessBoardAdapt backgame state:playing").empty(); })) << c.events;
    LudoAudioPlayer* seat = screen->getPlayer(12);
    EXPECT_EQ(seat->isReady(), c.ready) << c.events;
    EXPECT_EQ(seat->isAction(), c.action) << c.events;
    EXPECT_FALSE(screen->m_isInitGame);
    // Still one prop after each case, as the pass replaces the prop list.
    EXPECT_EQ(screen->m_ludoItems.size(), 1u);
  }
}

// The goal displays, door arrows and stop signs are lists indexed by seat index minus one, not by
// desk, because they belong to the board and turn with it.
TEST_F(MatchScreenTest, MarkersDoorsAndGoalDisplays) {
  engine::GameObject* marker = engine::GameObject::Create("marker", root);
  engine::GameObject::Create("txt", marker)->AddComponent<engine::CanvasText>();
  screen->mTestNode = marker;
  screen->showGridId(true);
  // The second call must reuse the markers of the first: 92 nodes, not 184.
  screen->showGridId(true);
  ASSERT_EQ(screen->m_testNodes.size(), 92u);
  ExpectNear(SceneNodeExtension::getPosition(screen->m_testNodes[72]), {-275, 275}, "marker 72");
  EXPECT_EQ(SceneNodeExtension::getChildByName(screen->m_testNodes[91], "txt")->GetComponent<engine::CanvasText>()->text, "91");
  screen->showGridId(false);
  EXPECT_FALSE(screen->m_testNodes[0]->activeSelf());

  for (int i = 0; i < 4; ++i) {
    screen->img_doorArrows.emplace_back(engine::GameObject::Create("arrow", root));
    screen->img_doorStops.emplace_back(engine::GameObject::Create("stop", root));
    engine::GameObject* dest = engine::GameObject::Create("dest", root);
    for (int n = 1; n <= 4; ++n) engine::GameObject::Create("chess" + std::to_string(n), dest)->AddComponent<engine::SkeletonView>();
    screen->img_destChess.emplace_back(dest);
  }
  screen->Awake();  // the scene's references are in place now
  EXPECT_FALSE(screen->img_doorArrows[0]->activeSelf());
  EXPECT_FALSE(SceneNodeExtension::getChildByName(screen->img_destChess[1], "chess3")->activeSelf());

  screen->initData(JsonValue::parse(R"({"type":"join","args":{"states":{"gametype":2}}})"));
  for (auto* seat : seats) seat->m_uiScript = screen;
  Seat(1, R"({"id":1,"idx":2,"dooropen":1})");
  Seat(2, R"({"id":2,"idx":3})");
  // Null updates the doors of the seated players together. With "gametype" 2 the door follows the
  // seat's own flag: index 2 has "dooropen" 1 and shows the arrow in slot 1, index 3 has none and
  // shows the stop sign in slot 2.
  screen->updateDoors(nullptr);
  EXPECT_TRUE(screen->img_doorArrows[1]->activeSelf());
  EXPECT_FALSE(screen->img_doorStops[1]->activeSelf());
  EXPECT_FALSE(screen->img_doorArrows[2]->activeSelf());
  EXPECT_TRUE(screen->img_doorStops[2]->activeSelf());
  screen->m_data.set("states", JsonValue::parse(R"({"gametype":1})"));
  // With "gametype" 1 the door of seat index 3 is open although its record still has no
  // "dooropen".
  screen->updateDoors(seats[1]);
  EXPECT_TRUE(screen->img_doorArrows[2]->activeSelf());
  EXPECT_FALSE(screen->img_doorStops[2]->activeSelf());

  // Two arrived tokens of seat index 2 in desk 3's display: the layout for two, their win loop.
  screen->showDestChess(2, 20001, 2, 2);
  engine::GameObject* dest = screen->img_destChess[1].get();
  EXPECT_FLOAT_EQ(SceneNodeExtension::getScale(dest), 0.7f);
  engine::GameObject* shown = SceneNodeExtension::getChildByName(dest, "chess2");
  ExpectNear(SceneNodeExtension::getPosition(shown), {20.1f, 8.5f}, "second of two");
  // The draw order counts down from 2000 by the whole part of the token's y, here 8.5, so lower
  // tokens lie in front.
  EXPECT_EQ(shown->GetComponent<ZIndex>()->zindex, 2000 - 8);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(SceneNodeExtension::getChildByName(dest, "chess3")->activeSelf());
  auto* view = shown->GetComponent<engine::SkeletonView>();
  // The animation's data may still be loading when the token is shown, so the test waits for it to
  // play before reading the name.
  ASSERT_TRUE(RunUntil([&] { return view->isPlaying(); }));
  EXPECT_EQ(view->animationName(), "win_static_green");
  EXPECT_TRUE(view->loop());
  // Five or more are shown where they stand.
  screen->showDestChess(2, 20001, 5, 2);
  ExpectNear(SceneNodeExtension::getPosition(shown), {20.1f, 8.5f}, "not re-placed");
  EXPECT_TRUE(SceneNodeExtension::getChildByName(dest, "chess4")->activeSelf());

  // Clearing a seat hides its goal display's tokens.
  seats[0]->clearAll();
  EXPECT_FALSE(shown->activeSelf());
}

// The named animations: a registered name shows its node and names it; an empty stop hides all.
TEST_F(MatchScreenTest, NamedAnimations) {
  engine::GameObject* a = engine::GameObject::Create("a", root);
  engine::GameObject* b = engine::GameObject::Create("b", root);
  a->SetActive(false);
  screen->m_aniNodes = {a, b};
  screen->m_aniNames = {"win", "lose"};
  screen->m_aniSounds = {"", ""};
  screen->playAnimation("win");
  EXPECT_TRUE(a->activeSelf());
  const Boxed name = SceneNodeExtension::Var(a)["aniname"];
  ASSERT_TRUE(name.getIf<std::string>());
  EXPECT_EQ(*name.getIf<std::string>(), "win");
  screen->playAnimation("none");
  // The unknown name also runs to the end and logs it; it just finds no node to show.
  EXPECT_EQ(Lines("LudoAudioGameUI.playAnimation end").size(), 2u);
  // Stopping by name leaves the node visible. Code that wants it hidden has to use the empty stop
  // below.
  screen->stopAnimation("win");
  EXPECT_TRUE(a->activeSelf());
  screen->stopAnimation("");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

// Bad entries must not stop the good ones: id 7 is not one of the four tokens, the entry for id 2
// has no "pos", and "x" is not an object. Only token 1 is left.
TEST_F(MatchScreenTest, BadTokenEntries) {
  LudoAudioPlayer* seat = Seat(1, R"({"id":5,"idx":2,"chesses":[{"pos":5,"id":7},{"pos":60,"id":1},{"id":2},"x"]})");
  Yard(seat, 0, 0);
  seat->initPlayerPath(false);
  ASSERT_EQ(seat->getChessAry().size(), 1u);
  // Grid 60 lies in the column 57 to 61 of seat index 3, so it is not on this path. The token is
  // still created, with the not-found position -3, and reports grid 51 instead of the 60 in its
  // record.
  EXPECT_EQ(seat->getChessScriptById(1)->getPosId(), -3);  // grid 60 is another seat's home column
  EXPECT_EQ(seat->getChessScriptById(1)->getGridId(), 51);
  LudoAudioPlayer* none = Seat(2, R"({"id":6,"idx":3})");
  Yard(none, 0, 0);
  none->initPlayerPath(true);  // no "chesses": nothing placed
  EXPECT_TRUE(none->getChessAry().empty());
}

// A prop is placed in the turned player layer, so its position must follow the board's rotation.
// Seat index 3 turns the board by 180 degrees, which moves cell 17 from (50, 100) to (-50, -100).
TEST_F(MatchScreenTest, PropIcon) {
  engine::GameObject* node = engine::GameObject::Create("item", screen->mNodLayPlayer.get());
  auto* item = node->AddComponent<LudoItem>();
  item->img_item = node->AddComponent<engine::CanvasImage>();
  screen->m_isAudioPKRoom = true;
  item->m_sceneScript = screen;
  screen->m_MyPlayerIdx = 3;
  screen->changeChessBoardDir();
  item->setData(JsonValue::parse(R"({"propid":4,"id":9,"pos":17})"));
  item->m_sceneScript = screen;  // the test's screen is not the shell's scene script
  item->updatePosition();
  EXPECT_EQ(item->getId(), 4);
  EXPECT_EQ(item->getPos(), 17);
  ExpectNear(SceneNodeExtension::getPosition(node), screen->getConvertGridVec2(17, screen->mNodLayPlayer), "cell 17");
  ExpectNear(SceneNodeExtension::getPosition(node), -screen->getGridVec2(17), "cell 17 turned 180");
  // The sprite is loaded in the background. The wait's own result is ignored because the assertion
  // after it checks the sprite.
  RunUntil([&] { return item->img_item->sprite != nullptr; });
  ASSERT_TRUE(item->img_item->sprite);
  EXPECT_EQ(item->img_item->sprite->name(), "Games/Ludo/Texture/other/dj_luzhang.png");

  engine::GameObject* other = engine::GameObject::Create("item2", screen->mNodLayPlayer.get());
  auto* empty = other->AddComponent<LudoItem>();
  empty->img_item = other->AddComponent<engine::CanvasImage>();
  empty->setId(6);
  // An id without an icon must stay without one, so a few frames are run to give a wrongly started
  // load the chance to show up.
  RunFrames(5);
  EXPECT_FALSE(empty->img_item->sprite);
}

// The shipped match scene opened by the shell's app switch, as a player joining.
TEST_F(MatchScreenTest, SceneOpenedByTheAppSwitch) {
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  GameUtil::swithUI("audiopk", JsonValue::parse(R"({"type":"join","args":{
      "players":[{"id":11,"idx":1,"offline":1},{"id":13,"idx":3,"ready":1,"chesses":[{"pos":-1,"id":1},{"pos":20,"id":2}]}],
      "states":{"creator":13,"boardid":30005,"wingold2":"800"}}})"));
  LudoAudioGameUI* ui = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    ui = Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
    return ui != nullptr;
  }));
  EXPECT_EQ(ui->getPlayerId(), 13);
  EXPECT_EQ(ui->angle, 180);
  EXPECT_TRUE(ui->m_isAnchor);
  EXPECT_EQ(ui->mLab_trophy->text, "800");
  LudoAudioPlayer* own = ui->getPlayer(13);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->getDeskId(), 1);
  EXPECT_TRUE(own->isReady());
  EXPECT_TRUE(own->isMine());
  LudoAudioPlayer* other = ui->getPlayer(11);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->getDeskId(), 3);
  EXPECT_TRUE(other->isOffline());
  EXPECT_EQ(ui->m_players[2]->getPlayerIdx(), 4);  // empty desks go on around the board
  EXPECT_EQ(ui->m_players[4]->getPlayerIdx(), 2);
  EXPECT_EQ(ui->m_curChessBoardId, 30001);  // the own seat's board skin, not "boardid"
  EXPECT_TRUE(ui->mNodLayPlayer->activeSelf());

  // The board images arrive; the yard layers follow the adapting node's report.
  ASSERT_TRUE(RunUntil([&] { return Lines("mNodChessBack load ok").size() == 1 && Lines("mNodChessBg load ok").size() == 1; }));
  EXPECT_TRUE(ui->mNodChessBack->activeSelf());
  EXPECT_TRUE(ui->mNodChessBg->activeSelf());
  EventManager::emit("uinode-resize", {1.0f, 0});
  // Tokens need the yard, and the yard is loaded after the resize report, so they appear some
  // frames later.
  ASSERT_TRUE(RunUntil([&] { return own->getInitChessLay() && own->getChessAry().size() == 2; }));
  EXPECT_EQ(own->getChessScriptById(1)->getPosId(), 56);
  // Grid 20 is position 7 for seat index 3, whose path starts at grid 13.
  EXPECT_EQ(own->getChessScriptById(2)->getPosId(), 7);
  EXPECT_FALSE(other->getChessAry().size());  // no "chesses" in its record
  EXPECT_TRUE(ui->m_backOk);
  ASSERT_TRUE(RunUntil([&] { return ui->m_nodLayAudo != nullptr; }));
  EXPECT_EQ(ui->m_nodLayAudo->GetComponent<ZIndex>()->zindex, 3002);
  EXPECT_FALSE(ui->m_nodLayAudo->activeSelf());
}

// Another player's board skin that this client lacks: that seat's yard is the default skin's,
// the layout pass ends, and the held-back match events are applied, until a backlog past the
// cache's bound makes the screen ask for the whole state.
TEST_F(MatchScreenTest, ABoardSkinThisClientLacksShowsTheDefaultYardAndTheMatchGoesOn) {
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  LudoAudioGameUI* ui = OpenedMatch(R"({"type":"join","args":{
      "players":[{"id":11,"idx":1,"items":[{"type":3,"itemid":39999}]},{"id":13,"idx":3}],
      "states":{"creator":13}}})");
  ASSERT_TRUE(ui);
  LudoAudioPlayer* other = ui->getPlayer(11);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->getChessBoardId(), 39999);
  // While this flag is set, match events wait in the cache. If a yard that cannot be loaded kept
  // the layout pass from ending, they would wait for good, so the default skin's yard has to count
  // as loaded.
  EXPECT_TRUE(ui->m_isInitGame);
  EventManager::emit("uinode-resize", {1.0f, 0});
  ASSERT_TRUE(RunUntil([&] { return !ui->m_isInitGame; }));
  EXPECT_FALSE(Lines("no yard initchess_rt of skin 39999: skin 30001").empty());
  ASSERT_TRUE(other->getInitChessLay());
  EXPECT_TRUE(other->getInitChessLay()->activeSelf());
  EXPECT_TRUE(ui->m_backOk);
  EXPECT_FALSE(other->isOffline());
  // Sent once the pass has ended: the seat going offline shows that the cache is being emptied
  // into the screen again.
  MsgCache::getInstance()->addMsg("audiopk.offline", JsonValue::parse(R"({"playerid":11})"), 0);
  EXPECT_TRUE(RunUntil([&] { return other->isOffline(); }));

  // A backlog past the cache's bound is dropped, and the screen asks for the whole state.
  auto server = ConnectGameServer();
  ASSERT_TRUE(server);
  // The <= is intended: it adds one event more than the cache holds. No frame runs inside the
  // loop, so the events pile up instead of being applied.
  for (std::size_t i = 0; i <= MsgCache::MAX_EVENTS; ++i) {
    MsgCache::getInstance()->addMsg("audiopk.online", JsonValue::parse(R"({"playerid":11})"), 0);
  }
  EXPECT_EQ(MsgCache::getInstance()->cacheSize(), 0u);
  EXPECT_TRUE(ui->m_syncinfoOk);
  auto line = server->Expect("frame");
  ASSERT_TRUE(line);
  auto frame = (*line)["frame"];
  // The "netstatus" field is removed before the comparison so that only the request's own content
  // is checked.
  frame["payload"].erase("netstatus");
  EXPECT_EQ(frame["event"], "audiopk.syncinfo");
  EXPECT_EQ(frame["payload"].dump(), R"({"pos":null})");
  // The sync flag and the network objects are shared by the whole process, so they are reset here
  // to keep them out of later tests. The connection is released before its object is deleted.
  NetData::setSyncFlag(0);
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

// Joining a desk whose match has just ended: the result the entry data holds shows at once;
// with a resync pending, the whole state is asked for ("changeui sync") instead.
TEST_F(MatchScreenTest, AJoinedMatchShowsItsStoredResultOrAsksForThePendingResync) {
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  const char* entry = R"({"type":"join","args":{"players":[{"id":11,"idx":1},{"id":13,"idx":3}],
      "states":{"creator":13},"result":{"players":[{"id":13,"rank":1},{"id":11,"rank":2}],"winps":[13]}}})";
  LudoAudioGameUI* ui = OpenedMatch(entry);
  ASSERT_TRUE(ui && ui->node_result);
  EXPECT_TRUE(ui->node_result->activeSelf());
  auto* window = ui->node_result->GetComponent<WinAudioGameResult>();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->rows().size(), 2u);
  EXPECT_TRUE(window->isWin);

  auto server = ConnectGameServer();
  ASSERT_TRUE(server);
  // Must be set before the screen opens, since the choice is made during the entry.
  NetData::setSyncFlag(1);
  ui = OpenedMatch(entry);
  ASSERT_TRUE(ui && ui->node_result);
  EXPECT_FALSE(ui->node_result->activeSelf());
  EXPECT_TRUE(ui->m_syncinfoOk);
  std::string sync;
  // The new screen may send other frames at its entry, so those are skipped until the sync request
  // comes. If it does not come, Expect returns nothing, the loop ends, `sync` stays empty and the
  // check below fails.
  while (auto line = server->Expect("frame")) {
    auto frame = (*line)["frame"];
    if (frame["event"] != "audiopk.syncinfo") continue;
    frame["payload"].erase("netstatus");
    sync = frame["payload"].dump();
    break;
  }
  EXPECT_EQ(sync, R"({"pos":"changeui sync"})");
  NetData::setSyncFlag(0);
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

// A match scene from content without the audio component runs silent, saying so once.
TEST_F(MatchScreenTest, WithoutTheAudioComponentTheScreenRunsSilent) {
  ASSERT_TRUE(AudioManager::getInstance());
  engine::World::Destroy(AudioManager::getInstance());
  // Destroy takes effect with the next frame, so one is run before the match is opened.
  RunFrames(1);
  log.lines.clear();
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  LudoAudioGameUI* ui = OpenedMatch(R"({"type":"join","args":{"players":[{"id":13,"idx":1}]}})");
  ASSERT_TRUE(ui);
  // Keeps watch on the canvas: the Ref turns empty when the object is really gone, which proves
  // that the teardown ran to its end.
  engine::Ref<engine::GameObject> canvas(ui->gameObject());
  Ludo::getInstance()->playSound("roll");
  engine::World::Destroy(canvas.get());
  RunFrames(2);
  EXPECT_FALSE(canvas);
  // Exactly one line, although both the entry and playSound ran without audio.
  EXPECT_EQ(Lines("AudioManager missing: the game runs silent").size(), 1u);
  EXPECT_FALSE(Lines("LudoAudioGameUI:onDestroy start").empty());
}

// In host mode the entry reports the room state: 0 for a watcher who did not create the room.
TEST_F(MatchScreenTest, RoomStateReportedToTheHost) {
  cfg::isPlatTrelk = true;
  Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
  struct Case {
    std::string type;
    std::int32_t creator;
    std::string mine;
  };
  for (const auto& c : std::vector<Case>{{"watch", 11, R"({"state":0})"}, {"watch", 13, R"({"state":3})"},
                                         {"join", 11, R"({"state":3})"}}) {
    // Empties the list of messages sent to the host, so that each case sees only its own.
    FakeHost_Reset();
    screen->onCreate(JsonValue::parse(R"({"type":")" + c.type + R"(","args":{"players":[{"id":11,"idx":1}],
        "states":{"creator":)" + std::to_string(c.creator) + "}}}"));
    std::vector<std::string> states;
    for (const auto& sent : Sent()) {
      // A message has parts divided by "|". The name before the first bar and the data after the
      // last are kept, and what lies between is left out of the comparison. The filter matches
      // both gameRoomState and myGameRoomState.
      if (sent.find("RoomState|") != std::string::npos) states.push_back(sent.substr(0, sent.find('|')) + " " + sent.substr(sent.rfind('|') + 1));
    }
    EXPECT_EQ(states, (std::vector<std::string>{R"(gameRoomState {"state":3})", "myGameRoomState " + c.mine}))
        << c.type << " " << c.creator;
    // A watcher sees the match from the seat of player 11, the one listed, even when the user 13
    // created the room. A player who joins keeps the own id.
    EXPECT_EQ(screen->getPlayerId(), c.type == "watch" ? 11 : 13);
  }
  // A static setting that would otherwise carry over into the tests run after this one.
  cfg::isPlatTrelk = false;
}

// What the screen sends at its entry, as the loopback game server receives it.
TEST_F(MatchScreenTest, EntrySendsToTheGameServer) {
  auto server = ConnectGameServer();
  ASSERT_TRUE(server);
  trevik::test::EventPeer& peer = *server;

  // Resuming a running match without its state: the icon lists, then "back".
  screen->onCreate(JsonValue::parse(R"({"type":"playing"})"));
  std::vector<std::string> frames;
  // Exactly four frames are read and compared in order, so a change in the order of the entry
  // requests fails the test as well.
  for (int i = 0; i < 4; ++i) {
    auto line = peer.Expect("frame");
    ASSERT_TRUE(line) << i;
    auto frame = (*line)["frame"];
    frame["payload"].erase("netstatus");
    frames.push_back(frame["event"].get<std::string>() + " " + frame["payload"].dump());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{R"(gameicon {"version":"1.4.4"})", R"(shopicon {"version":"1.4.4"})",
                                              R"(profileicon {"version":"1.4.4"})", "audiopk.back {}"}));
  EXPECT_TRUE(Manager::current()->waitShown());  // "back" waits for its answer
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

// Goes through the screen's life in order, counting one log line to tell whether the resize report
// still reaches it. The count staying at 1 is the proof that a report was not delivered.
TEST_F(MatchScreenTest, EnabledDisabledAndDestroyed) {
  // Enabled while the game runs: the adapting node's report reaches the screen.
  screen->initData(JsonValue::parse(R"({"type":"join","args":{"players":[{"id":11,"idx":1}]}})"));
  EventManager::emit("uinode-resize", {1.0f, 0});
  EXPECT_EQ(Lines("LudoAudioGameUI chessBoardAdapt scale=").size(), 1u);
  engine::GameObject::Create("child", screen->mNodChessBg.get());

  // Disabled: no report arrives, the board's children go.
  root->SetActive(false);
  EventManager::emit("uinode-resize", {1.0f, 0});
  EXPECT_EQ(Lines("LudoAudioGameUI chessBoardAdapt scale=").size(), 1u);
  // The board's children are destroyed with the next frame, so the count is read after one.
  RunFrames(1);
  EXPECT_EQ(screen->mNodChessBg->transform().childCount(), 0u);

  // Enabled while the game is released: nothing is subscribed.
  GameCenterWrapper::isGameRuning = false;
  root->SetActive(true);
  // Restored before the report is sent. The screen then stays silent because it did not subscribe
  // when it was enabled, and not because the game is marked as stopped.
  GameCenterWrapper::isGameRuning = true;
  EventManager::emit("uinode-resize", {1.0f, 0});
  EXPECT_EQ(Lines("LudoAudioGameUI chessBoardAdapt scale=").size(), 1u);
  EXPECT_EQ(Lines("LudoAudioGameUI onEnable: the game is not running").size(), 1u);

  // Destroyed: the seats are released and the icon lists forgotten.
  Global::getInstance()->setGameIconInfo(JsonValue::parse("[1]"));
  engine::Ref<LudoAudioPlayer> seat = seats[0];
  // The seats hang below the root and go with it. After this the fixture's raw pointers to the
  // screen, seats and template are dangling, so this has to stay the last step; the Ref taken
  // above can still be asked.
  engine::World::Destroy(root);
  RunFrames(1);
  EXPECT_FALSE(seat);
  EXPECT_TRUE(Global::getInstance()->getGameIconInfo().isEmpty());
  EXPECT_EQ(Lines("LudoAudioGameUI:onDestroy start").size(), 1u);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
