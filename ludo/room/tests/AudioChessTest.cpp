// The board token made from the shipped token template, on a small seat that records what the
// token asks of it: movability on the path, its look (scale, light ring and its pulse), its
// animations and their listeners on the engine's frame time, badge effects, and touches and
// step choices.

#include "ludo/room/match/AudioChess.h"

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/canvas/TestSupport.h"
#include "ludo/room/match/SceneInput.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/ZIndex.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame::test {

// The match screen's part the token uses.
class ChessScreen : public engine::Component {
 public:
  int resorts = 0;
  void PlayerChessHierarchy() { ++resorts; }
};

// A seat with a path built as the match seat builds it, recording the token's requests.
class TestSeat : public engine::Component, public ChessSeat {
 public:
  bool mine = true;
  std::int32_t chessSkin = 20002;
  std::vector<std::string> calls;

  void Build(std::int32_t idx) {
    static constexpr std::int32_t kStart[] = {0, 39, 0, 13, 26};
    m_playerInfo = JsonValue::parse(R"({"id":7})");
    m_playerInfo.set("idx", JsonValue(idx));
    m_runGridPaths->clear();
    for (int i = 0; i <= 50; ++i) m_runGridPaths->push_back((kStart[idx] + i) % 52);
    for (int i = 0; i < 5; ++i) m_runGridPaths->push_back(52 + (idx - 1) * 5 + i);
    m_victoryPos = static_cast<std::int32_t>(m_runGridPaths->size()) - 1;
    for (int i = 0; i < 4; ++i) m_runGridPaths->push_back(72 + (idx - 1) * 4 + i);
    m_runGridPaths->push_back(91);
  }

  bool isMine() const override { return mine; }
  std::int32_t getChessId() const override { return chessSkin; }
  std::int32_t getDiceId() const override { return 10002; }
  void chessBeSelect(std::int32_t id) override { calls.push_back("chessBeSelect " + std::to_string(id)); }
  void clearOtherChessSelectState(std::int32_t id) override {
    calls.push_back("clearOtherChessSelectState " + std::to_string(id));
  }
  void clearOtherChessMoveState(std::int32_t id) override {
    calls.push_back("clearOtherChessMoveState " + std::to_string(id));
  }
  void setShaiziNum(std::int32_t n) override { calls.push_back("setShaiziNum " + std::to_string(n)); }
  void goRun(const JsonValue& data) override { calls.push_back(std::string("goRun ") + (data.isEmpty() ? "none" : "data")); }
};

namespace {

using engine::test::RunFrames;

[[maybe_unused]] const bool kScreen = [] {
  cc::Methods<ChessScreen>::add("PlayerChessHierarchy", &ChessScreen::PlayerChessHierarchy);
  return true;
}();

class AudioChessTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    prefab = Load<cc::Template>("Prefab/audio_chess.prefab");
    ASSERT_TRUE(prefab);
    engine::GameObject* board = engine::GameObject::Create("board");
    screen = board->AddComponent<ChessScreen>();
    seat = engine::GameObject::Create("seat", board)->AddComponent<TestSeat>();
    seat->m_uiScript = screen;
    seat->Build(1);
  }

  // A token of the seat placed as the seat places it.
  AudioChess* Token(std::int32_t id = 1, std::int32_t posId = 56) {
    engine::GameObject* go = prefab->Instantiate(seat->gameObject());
    auto* chess = go->GetComponent<AudioChess>();
    chess->setParent(seat, engine::GameObject::Create("home", seat->gameObject()));
    chess->setPosId(posId);
    chess->setChessId(id);
    return chess;
  }
  // A token whose character data arrived and plays "static".
  AudioChess* AnimatedToken(std::int32_t seatIndex = 1) {
    AudioChess* chess = Token();
    chess->InitAction(seatIndex, LudoDef::ACTION_STATIC);
    RunUntil([&] { return chess->m_skeChess->isPlaying() && chess->m_skeUfo->skeletonData; });
    return chess;
  }
  // What was emitted under the name, in order.
  std::vector<Boxed>& Listen(const char* name) {
    auto& got = emitted[name];
    cc::director::on(name, cc::director::Listener([&got](const Boxed& b) { got.push_back(b); }));
    return got;
  }

  std::shared_ptr<const cc::Template> prefab;
  ChessScreen* screen = nullptr;
  TestSeat* seat = nullptr;
  std::map<std::string, std::vector<Boxed>> emitted;
};

TEST_F(AudioChessTest, MovabilityOnThePath) {
  AudioChess* chess = Token(1, 57);  // in the yard
  EXPECT_TRUE(chess->isChessInitPos());
  EXPECT_TRUE(chess->checkIsCanMove({6}));
  EXPECT_FALSE(chess->checkIsCanMove({5, 3}));
  chess->setPosId(52);
  EXPECT_FALSE(chess->isChessInitPos());
  EXPECT_TRUE(chess->checkIsCanMove({4}));  // 56: the goal
  EXPECT_FALSE(chess->checkIsCanMove({5}));
  EXPECT_TRUE(chess->checkIsCanMove({5, 1}));
  chess->setPosId(-3);
  EXPECT_EQ(chess->getGridId(), 38);  // the cell before seat 1's start cell 39
  for (std::int32_t s = 1; s <= 6; ++s) EXPECT_TRUE(chess->checkIsCanMove({s})) << s;
  chess->setPosId(60);
  EXPECT_EQ(chess->getGridId(), 91);
  chess->setVictory(true);
  EXPECT_FALSE(chess->checkIsCanMove({6}));
  EXPECT_FALSE(chess->checkIsCanMove({1, 2, 3}));

  seat->Build(2);
  AudioChess* other = Token(2, -3);
  EXPECT_EQ(other->getGridId(), 51);  // before seat 2's start cell 0
  other->setPosId(61);  // off the path: the grid id stays
  EXPECT_EQ(other->getGridId(), 51);
  EXPECT_EQ(other->getPosId(), 61);
}

TEST_F(AudioChessTest, ScaleLightRingAndVictoryFlag) {
  AudioChess* chess = Token();
  ASSERT_NE(chess->gameObject()->GetComponent<ZIndex>(), nullptr);
  EXPECT_EQ(chess->gameObject()->GetComponent<ZIndex>()->zindex, 80);
  EXPECT_EQ(chess->mLabId->text, "1");  // stand-alone: the id on the debug label
  chess->gameObject()->SetActive(false);
  chess->gameObject()->SetActive(true);
  EXPECT_TRUE(chess->mLabId->text.empty());  // emptied when enabled again
  cfg::isPlatTrelk = true;
  chess->setChessId(3);
  EXPECT_TRUE(chess->mLabId->text.empty());
  cfg::isPlatTrelk = false;
  chess->gameObject()->transform().SetLocalScale(glm::vec3(0.3f));
  chess->setMoveEnable(false);
  EXPECT_EQ(chess->gameObject()->transform().localScale().x, 0.3f);
  chess->gameObject()->transform().SetLocalScale(glm::vec3(0.31f));
  chess->setMoveEnable(false);
  EXPECT_FLOAT_EQ(chess->gameObject()->transform().localScale().x, 0.4f);
  EXPECT_FALSE(chess->img_light->activeSelf());

  // Movable on the local user's seat: the ring at 1.7 pulses to 1.9 and back in 0.5 s steps.
  const int resorts = screen->resorts;
  chess->setMoveEnable(true);
  EXPECT_TRUE(chess->isMoveEnable());
  EXPECT_TRUE(chess->isClick);
  EXPECT_GT(screen->resorts, resorts);
  engine::Transform& ring = chess->img_light->transform();
  EXPECT_TRUE(chess->img_light->activeSelf());
  EXPECT_FLOAT_EQ(ring.localScale().x, 1.7f);
  RunFrames(15, 1.0 / 30);
  EXPECT_NEAR(ring.localScale().x, 1.9f, 0.02f);
  RunFrames(15, 1.0 / 30);
  EXPECT_NEAR(ring.localScale().x, 1.7f, 0.02f);
  RunFrames(7, 1.0 / 30);
  EXPECT_GT(ring.localScale().x, 1.75f);  // pulsing on
  chess->setMoveEnable(true);              // shown again: one pulse, from 1.7
  EXPECT_FLOAT_EQ(ring.localScale().x, 1.7f);
  RunFrames(15, 1.0 / 30);
  EXPECT_NEAR(ring.localScale().x, 1.9f, 0.02f);
  chess->setMoveEnable(false);
  EXPECT_FALSE(chess->img_light->activeSelf());

  // Another user's seat shows no ring; single mode does.
  seat->mine = false;
  chess->setMoveEnable(true);
  EXPECT_FALSE(chess->img_light->activeSelf());
  EXPECT_TRUE(chess->isShowLight);
  seat->mSingle = true;
  chess->showLight(true);
  EXPECT_TRUE(chess->img_light->activeSelf());

  for (bool victory : {true, false}) {
    seat->canExpendExtra = true;
    chess->setVictory(victory);
    EXPECT_FALSE(seat->canExpendExtra);
    EXPECT_EQ(chess->isVictory(), victory);
  }
}

TEST_F(AudioChessTest, AnimationsInTheSeatsColourLoopOnlyForStaticAndWin) {
  struct Case {
    std::int32_t seat;
    std::string action;
    std::string played;
    bool loop;
  };
  for (const Case& c : std::vector<Case>{{1, "static", "static_red", true},
                                         {2, "win", "win_green", true},
                                         {3, "win_static", "win_static_yellow", false},
                                         {4, "tiao", "tiao_blue", false}}) {
    AudioChess* chess = AnimatedToken(c.seat);
    EXPECT_EQ(chess->M_Type(), LudoDef::ColourOf(c.seat));
    EXPECT_EQ(chess->m_skeChess->skeletonData->name(), "20002_SkeletonData");  // the seat's token skin
    EXPECT_EQ(chess->m_skeUfo->skeletonData->name(), "20001_SkeletonData");
    chess->setAction(c.action, 1, nullptr);
    EXPECT_EQ(chess->m_skeChess->animationName(), c.played);
    EXPECT_EQ(chess->m_skeChess->loop(), c.loop) << c.action;
  }
}

TEST_F(AudioChessTest, ListenersStayUntilUnregisteredAndBadgeCopiesGoAtTheirEnd) {
  AudioChess* chess = AnimatedToken();
  int calls = 0;
  chess->setAction("static", 1, [&] { ++calls; });  // 1.5 s a loop for skin 20002
  RunFrames(45, 0.1);                                 // 4.5 s: three loops
  EXPECT_EQ(calls, 3);
  chess->setAction("tiao", 2, nullptr);  // 0.6 s at twice the speed: the listener hears its end
  RunFrames(4, 0.1);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(chess->m_skeChess->isPlaying());
  chess->UnRegisterAll();
  EXPECT_TRUE(chess->mUnRegisterEventActions.empty());
  chess->setAction("static", 1, nullptr);
  RunFrames(45, 0.1);
  EXPECT_EQ(calls, 4);

  // The UFO: a "loop" animation loops; the frame segment runs 2 s to 4 s of it.
  chess->setUFOVisible(true);
  EXPECT_TRUE(chess->m_skeUfo->gameObject()->activeSelf());
  chess->setUFOAction(LudoDef::ACTION_UFO_STATIC, LudoDef::ACTION_UFO_TIME, nullptr);
  EXPECT_TRUE(chess->m_skeUfo->loop());
  EXPECT_FLOAT_EQ(chess->m_skeUfo->timeScale, 1.5f);
  chess->UFOActionFrame();
  EXPECT_FLOAT_EQ(chess->m_skeUfo->time(), 2.0f);
  EXPECT_FLOAT_EQ(chess->m_skeUfo->timeScale, 1.0f);
  chess->setUFOAction(LudoDef::ACTION_UFO_UP, 1, nullptr);
  EXPECT_FALSE(chess->m_skeUfo->loop());

  // A badge effect plays on a copy of its template, which goes when the effect ends.
  engine::GameObject* effects = engine::GameObject::Create("effects");
  engine::GameObject* badge = engine::Instantiate(nlohmann::json::parse(R"({ "name": "node_6", "active": false,
      "children": [ { "name": "ske", "components": [ { "type": "SkeletonView", "fields": { "skeletonData":
        { "name": "badge", "animations": [ { "name": "eff_xuanyun", "duration": 0.5 } ] } } } ] } ] })"),
                                                  effects);
  int done = 0;
  chess->setBadgeAction(badge, LudoDef::ACTION_XUANYUN, nullptr, 1, 30, 0.8f, [&] { ++done; });
  engine::Transform* copy = nullptr;
  for (const auto& child : chess->gameObject()->children()) {
    if (child->name().starts_with("node_6")) copy = &child->transform();
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->gameObject()->activeSelf());
  EXPECT_EQ(copy->localPosition(), glm::vec3(0, 30, 0));
  EXPECT_EQ(copy->localScale(), glm::vec3(0.8f, 0.8f, 0));
  engine::Ref<engine::GameObject> copyRef(copy->gameObject());
  RunFrames(6, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(copyRef);
  EXPECT_FALSE(badge->activeSelf());  // the template itself is left as it was
  EXPECT_EQ(chess->mUnRegisterEventActions.size(), 1u);

  // clearAll: idle, no steps, no listeners, UFO and ring hidden.
  chess->addStep(3);
  chess->clearAll();
  EXPECT_TRUE(chess->getSteps().empty());
  EXPECT_TRUE(chess->mUnRegisterEventActions.empty());
  EXPECT_FALSE(chess->m_skeUfo->gameObject()->activeSelf());
  EXPECT_FALSE(chess->img_light->activeSelf());
  EXPECT_FALSE(chess->isMoveEnable());
}

TEST_F(AudioChessTest, WalkingTurnsLightAndSelectionOff) {
  AudioChess* chess = AnimatedToken();
  chess->setMoveEnable(true);
  chess->setAction("tiao", 1, nullptr);
  chess->gameObject()->transform().SetLocalScale(glm::vec3(0.3f));
  const int resorts = screen->resorts;
  chess->setMoving(true);
  EXPECT_TRUE(chess->isMoving());
  EXPECT_FALSE(chess->isShowLight);
  EXPECT_FALSE(chess->img_light->activeSelf());
  EXPECT_FALSE(chess->isSelect());
  EXPECT_EQ(chess->m_skeChess->animationName(), "static_red");
  EXPECT_FLOAT_EQ(chess->gameObject()->transform().localScale().x, 0.4f);
  EXPECT_GT(screen->resorts, resorts);
  chess->setAgainMoving(false);
  EXPECT_FALSE(chess->isMoving());
}

TEST_F(AudioChessTest, TheTokensTouchHandlerItselfSelectsOnlyAnActingLocalTokenAndChoicesWalk) {
  AudioChess* chess = Token(2, 10);
  chess->addStep(4);
  chess->addStep(0);  // not a step
  chess->setMoveEnable(true);
  seat->m_isAction = true;

  seat->m_isAuto = true;
  chess->touchClick();
  EXPECT_EQ(Lines("isauto,cannot touch!!!").size(), 1u);
  EXPECT_TRUE(seat->calls.empty());
  seat->m_isAuto = false;

  struct Case {
    const char* what;
    bool mine, single, action, rocket, enabled, selects;
  };
  for (const Case& c : std::vector<Case>{{"acting local seat", true, false, true, false, true, true},
                                         {"single mode", false, true, true, false, true, true},
                                         {"another user's seat", false, false, true, false, true, false},
                                         {"not acting", true, false, false, false, true, false},
                                         {"rocket flying", true, false, true, true, true, false},
                                         {"not movable", true, false, true, false, false, false}}) {
    seat->calls.clear();
    seat->mine = c.mine;
    seat->mSingle = c.single;
    seat->m_isAction = c.action;
    seat->m_isRocketFly = c.rocket;
    chess->setMoveEnable(c.enabled);
    chess->touchClick();
    EXPECT_EQ(seat->calls == std::vector<std::string>{"chessBeSelect 2"}, c.selects) << c.what;
  }
  seat->mine = true;
  seat->mSingle = false;

  // One step value walks at once.
  auto& hide = Listen(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI);
  auto& ask = Listen(LudoDef::EVENTS::NOTIFY_WAISHAIZI);
  seat->calls.clear();
  chess->setMoveEnable(true);
  chess->setSelect(true);
  EXPECT_EQ(seat->calls, (std::vector<std::string>{"setShaiziNum 4", "clearOtherChessMoveState 2", "goRun none",
                                                   "clearOtherChessSelectState 2"}));
  EXPECT_EQ(hide.size(), 1u);
  EXPECT_TRUE(ask.empty());
  EXPECT_TRUE(seat->m_isHandMoving);
  EXPECT_TRUE(chess->isMoving());
  EXPECT_FALSE(chess->isClick);
}

TEST_F(AudioChessTest, SeveralStepValuesAskForTheBubbleOnTheShiftCells) {
  auto& ask = Listen(LudoDef::EVENTS::NOTIFY_WAISHAIZI);
  struct Case {
    std::int32_t seatIndex, gridId;
    std::vector<std::int32_t> steps;
    float x;
  };
  // Grid ids by position: seat 1 starts at 39 (position p is grid (39 + p) mod 52), seat 2 at 0.
  for (const Case& c : std::vector<Case>{{1, 50, {2, 5}, 40},
                                         {1, 24, {2, 5}, -40},
                                         {1, 30, {2, 5}, 0},
                                         {1, 49, {1, 2, 3, 4}, 116},
                                         {1, 25, {1, 2, 3}, -78},
                                         {2, 11, {6, 1}, 40},
                                         {2, 37, {6, 1, 3, 5}, -116}}) {
    seat->Build(c.seatIndex);
    AudioChess* chess = Token(3, (c.gridId - (c.seatIndex == 1 ? 39 : 0) + 52) % 52);
    ASSERT_EQ(chess->getGridId(), c.gridId);
    chess->setSteps(&c.steps);
    chess->gameObject()->transform().SetLocalScale(glm::vec3(1));
    seat->calls.clear();
    ask.clear();
    chess->setSelect(true);
    ASSERT_EQ(ask.size(), 1u);
    const auto* table = ask[0].getIf<Boxed::Table>();
    ASSERT_TRUE(table && *table);
    const glm::vec3 origin = chess->gameObject()->transform().position();
    const auto* at = (**table)["newpos"].getIf<glm::vec2>();
    ASSERT_NE(at, nullptr);
    EXPECT_NEAR(at->x - origin.x, c.x, 1e-3) << c.seatIndex << " at " << c.gridId;
    EXPECT_NEAR(at->y - origin.y, 70, 1e-3);
    EXPECT_EQ((**table)["Script"].object<AudioChess>(), chess);
    const auto* steps = (**table)["m_stepAry"].getIf<JsonValue>();
    ASSERT_TRUE(steps && steps->isArray());
    ASSERT_EQ(steps->count(), c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_EQ(steps->at(i).asInt(), c.steps[i]);
    EXPECT_EQ((**table)["DiceId"].toText(), "10002");
    EXPECT_EQ(seat->calls, (std::vector<std::string>{"clearOtherChessSelectState 3"}));
    EXPECT_FALSE(chess->isMoving());  // waiting for the choice
  }

  // The choice walks the chosen value; one outside 1..n is ignored with a log line.
  AudioChess* chess = Token(4, 10);
  const std::vector<std::int32_t> two{6, 2};
  chess->setSteps(&two);
  chess->setSteps(nullptr);  // ignored
  seat->calls.clear();
  for (const char* bad : {"0", "3", "x", "", "1x"}) chess->selectClick(nullptr, bad);
  EXPECT_TRUE(seat->calls.empty());
  EXPECT_EQ(Lines("AudioChess selectClick").size(), 5u);
  auto& hide = Listen(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI);
  cc::CallMethod(chess, "selectClick", {Boxed(), Boxed("2")});  // as the bubble's button calls it
  EXPECT_EQ(seat->calls, (std::vector<std::string>{"setShaiziNum 2", "clearOtherChessMoveState 4", "goRun none"}));
  EXPECT_EQ(hide.size(), 1u);
  EXPECT_TRUE(seat->m_isHandMoving);
}

// The scene design's bindings, tapped where a finger would on the shipped match scene: a token
// on its player layer takes the touch and an acting local seat selects it, and the scene's
// step-choice bubble shows a button per step value at the token's bubble point and hands the
// tapped button's choice to the token.
TEST_F(AudioChessTest, ATapOnTheTokenAndOnTheScenesStepChoiceBubbleReachTheToken) {
  engine::GameObject* match = ShowMatchScene();
  engine::GameObject* players = SceneNodeExtension::getChildByName(match, "Root/layer_game/layer_player");
  engine::GameObject* node = SceneNodeExtension::getChildByName(match, "Root/layer_game/node_waishaizi");
  ASSERT_TRUE(players && node);
  players->SetActive(true);  // as the match shows it once it is made
  screen->gameObject()->SetParent(players, false);
  auto* choice = node->GetComponent<StepChoiceBubble>();
  ASSERT_TRUE(choice && choice->bubble && choice->buttons.size() == 4u);
  engine::GameObject* bubble = choice->bubble.get();
  EXPECT_FALSE(bubble->activeSelf());  // as the scene has it
  RunFrames(1);
  auto label = [&](int i) { return bubble->transform().GetChild(i)->Find("lab")->gameObject()->GetComponent<engine::CanvasText>()->text; };

  // A tap on the token: an acting local seat selects it.
  AudioChess* chess = Token(2, 10);
  RunFrames(1);
  chess->setMoveEnable(true);
  seat->m_isAction = true;
  ASSERT_TRUE(engine::test::TapCanvas(chess->gameObject()));
  EXPECT_EQ(seat->calls, (std::vector<std::string>{"chessBeSelect 2"}));

  // Two step values: the bubble shows two buttons with the values, at the token's bubble point.
  const std::vector<std::int32_t> steps{6, 2};
  chess->setSteps(&steps);
  chess->setSelect(true);
  ASSERT_TRUE(bubble->activeSelf());
  EXPECT_EQ(choice->token(), chess);
  const glm::vec2 at = chess->checkPosition();
  EXPECT_NEAR(bubble->transform().position().x, at.x, 1e-3);
  EXPECT_NEAR(bubble->transform().position().y, at.y, 1e-3);
  EXPECT_EQ(label(0), "6");
  EXPECT_EQ(label(1), "2");
  EXPECT_TRUE(choice->buttons[1]->activeSelf());
  EXPECT_FALSE(choice->buttons[2]->activeSelf());
  EXPECT_FALSE(choice->buttons[3]->activeSelf());

  // A tap on the second button walks the second value and hides the bubble.
  seat->calls.clear();
  engine::GameObject* second = choice->buttons[1].get();
  ASSERT_TRUE(engine::test::TapCanvas(second));
  EXPECT_EQ(seat->calls, (std::vector<std::string>{"setShaiziNum 2", "clearOtherChessMoveState 2", "goRun none"}));
  EXPECT_FALSE(bubble->activeSelf());
  EXPECT_EQ(choice->token(), nullptr);
  EXPECT_FALSE(engine::test::LandsOnCanvas(second, *engine::test::CanvasCentre(*second))) << "the bubble is gone";

  // With no bubble up no finger reaches a button; the choice handler itself reaches no token.
  seat->calls.clear();
  choice->selectClick("1");
  EXPECT_TRUE(seat->calls.empty());
  EXPECT_EQ(Lines("StepChoiceBubble selectClick 1: no token waits for a choice").size(), 1u);

  // A disabled bubble listens no more.
  node->SetActive(false);
  chess->setSelect(true);
  EXPECT_EQ(choice->token(), nullptr);
}

}  // namespace
}  // namespace Tessaro::TrevikGame::test
