// A match seat playing the props its walks landed on, the effects on its tokens and over the
// screen (with the shield after them), the golden-die holder, thrown items, prop tips and emoji
// faces, on the engine clock with timed effect skeletons.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/LudoItem.h"
#include "ludo/room/tests/MatchScreenFixture.h"
#include "engine/core/Time.h"
#include "ludo/room/match/Shaizi.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/ZIndex.h"
#include "tests/support/Peers.h"

namespace Tessaro::TrevikGame::test {

namespace {

using engine::test::RunFrames;

engine::SkeletonView* SkeletonOf(engine::GameObject* node) {
  return node ? node->GetComponentInChildren<engine::SkeletonView>(true) : nullptr;
}

// An effect template: a skeleton (on the node itself, or on its child "node" for a screen
// effect) whose animations last `seconds`.
std::string Effect(const std::string& name, const std::vector<std::string>& animations, double seconds, bool screen) {
  nlohmann::json anims = nlohmann::json::array();
  for (const auto& a : animations) anims.push_back({{"name", a}, {"duration", seconds}});
  nlohmann::json skeleton = {{"type", "SkeletonView"}, {"fields", {{"skeletonData", {{"name", name}, {"animations", anims}}}}}};
  nlohmann::json node = {{"name", name}, {"active", false}};
  if (screen) {
    node["children"] = nlohmann::json::array({{{"name", "node"}, {"components", {skeleton}}}});
  } else {
    node["children"] = nlohmann::json::array({{{"name", "ske"}, {"components", {skeleton}}}});
  }
  return node.dump();
}

class SeatPropsTest : public MatchScreenFixture {
 protected:
  void SetUp() override {
    MatchScreenFixture::SetUp();
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":5}})"));
    screen->m_data = JsonValue::object();
    screen->m_data.set("states", JsonValue::parse(R"({"gametype":2})"));
    screen->mNodLayGame = engine::GameObject::Create("layer_game", root);
    screen->mNodAniBadge = engine::GameObject::Create("ani_badge", root);
    for (const auto& [name, anim] : std::vector<std::pair<std::string, std::string>>{
             {"node_4", "eff_luzhang"}, {"node_5", "eff_zhadan"}, {"node_6", "eff_xuanyun"}}) {
      Template(Effect(name, {anim}, 0.5, false), screen->mNodAniBadge.get());
    }
    screen->mLudoItem = engine::GameObject::Create("ludo_item", root);
    screen->mLudoItem->AddComponent<LudoItem>();
    screen->mLudoItem->SetActive(false);
    for (const char* name : {"mask_3", "mask_18"}) {
      Template(Effect(name, {"animation"}, 0.5, true), screen->mNodAniBadge.get());
    }
  }

  // A template under the node, keeping the document's name.
  static engine::GameObject* Template(const std::string& document, engine::GameObject* under) {
    const nlohmann::json doc = nlohmann::json::parse(document);
    engine::GameObject* made = engine::Instantiate(doc, under);
    made->SetName(doc["name"].get<std::string>());
    return made;
  }

  // The copies of a template under a node, by name prefix.
  static std::vector<engine::GameObject*> Copies(engine::GameObject* under, const std::string& prefix) {
    std::vector<engine::GameObject*> out;
    if (!under) return out;
    for (const auto& child : under->children()) {
      if (child->name().starts_with(prefix)) out.push_back(child.get());
    }
    return out;
  }

  long Played(const std::string& name) {
    long n = 0;
    for (const auto& clip : AudioManager::getInstance()->effectSource()->oneShots()) {
      std::string file = clip->name.substr(clip->name.rfind('/') + 1);
      if (file.substr(0, file.find('.')) == name) ++n;
    }
    return n;
  }
};

// A bomb on the walked token: "eff_zhadan" plays on a copy of effect 5 under the token, the
// board prop goes at once, and at the effect's end the token dies and goes home. With a shield
// pending the token stays and the shield effect 18 plays after the bomb, spending the shield.
TEST_F(SeatPropsTest, BombSendsTheTokenHomeUnlessShielded) {
  for (bool shield : {false, true}) {
    SCOPED_TRACE(shield ? "shield" : "no shield");
    LudoAudioPlayer* seat = Seated(1, 5, 2);
    AudioChess* chess = seat->getChessScriptById(2);
    ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->isPlaying(); }));
    chess->setPosId(10);
    seat->m_moveChess = chess->gameObject();
    screen->initProps(JsonValue::parse(R"([{"propid":5,"pos":23},{"propid":4,"pos":23}])"));
    seat->isResist = shield;

    seat->BombHandler(JsonValue::parse(R"({"oldpos":23})"), nullptr);  // no "propid": ignored
    EXPECT_TRUE(Copies(chess->gameObject(), "node_5").empty());
    seat->BombHandler(JsonValue::parse(R"({"propid":5,"oldpos":23,"pos":23})"), nullptr);
    auto bombs = Copies(chess->gameObject(), "node_5");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(SkeletonOf(bombs[0])->animationName(), "eff_zhadan");
    EXPECT_EQ(screen->getPropByIdPos(5, 23), nullptr);
    EXPECT_NE(screen->getPropByIdPos(4, 23), nullptr);
    engine::Ref<engine::GameObject> bomb(bombs[0]);
    RunFrames(6, 0.1);
    EXPECT_FALSE(bomb);
    if (shield) {
      EXPECT_EQ(chess->m_skeChess->animationName(), "static_green");  // refused
      auto masks = Copies(screen->mNodLayGame.get(), "mask_18");
      ASSERT_EQ(masks.size(), 1u);
      EXPECT_TRUE(masks[0]->activeSelf());
      EXPECT_TRUE(seat->isResist);
      engine::Ref<engine::GameObject> mask(masks[0]);
      RunFrames(6, 0.1);
      EXPECT_FALSE(seat->isResist);
      EXPECT_FALSE(mask);
      EXPECT_EQ(chess->getPosId(), 10);
    } else {
      EXPECT_EQ(chess->m_skeChess->animationName(), "die_green");
      EXPECT_TRUE(Copies(screen->mNodLayGame.get(), "mask_18").empty());
      EXPECT_TRUE(RunUntil([&] { return chess->getPosId() == seat->getVictoryPos() + 2; }));
    }
    RunFrames(20, 0.1);
    seat->clearAll();
  }
}

// The effect helpers: a token effect under a given parent at (0, offset) scaled (s, s, 0), its
// on-end before the shield; a screen effect sized to the screen on the game layer; a missing
// template plays nothing.
TEST_F(SeatPropsTest, TokenAndScreenEffects) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  AudioChess* chess = seat->getChessScriptById(1);
  engine::GameObject* parent = engine::GameObject::Create("parent", root);
  std::vector<std::string> order;
  seat->isResist = true;
  seat->action_badgeChess(chess, 6, "eff_xuanyun", parent, 1, -90, 0.3f, [&] {
    order.push_back(seat->isResist ? "end, shield pending" : "end, shield spent");
  });
  auto copies = Copies(parent, "node_6");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->transform().localPosition(), glm::vec3(0, -90, 0));
  EXPECT_EQ(copies[0]->transform().localScale(), glm::vec3(0.3f, 0.3f, 0));
  RunFrames(6, 0.1);
  EXPECT_EQ(order, std::vector<std::string>{"end, shield pending"});
  ASSERT_EQ(Copies(screen->mNodLayGame.get(), "mask_18").size(), 1u);  // the shield after the effect
  RunFrames(6, 0.1);
  EXPECT_FALSE(seat->isResist);

  int ended = 0;
  seat->action_badgeScreen(3, "", [&] { ++ended; });
  auto masks = Copies(screen->mNodLayGame.get(), "mask_3");
  ASSERT_EQ(masks.size(), 1u);
  const auto& size = engine::Settings::screen();
  EXPECT_EQ(masks[0]->GetComponent<engine::CanvasPlacement>()->sizeDelta(),
            glm::vec2(static_cast<float>(size.width), static_cast<float>(size.height)));
  RunFrames(6, 0.1);
  EXPECT_EQ(ended, 1);
  RunFrames(1);
  EXPECT_TRUE(Copies(screen->mNodLayGame.get(), "mask_3").empty());

  seat->action_badgeChess(chess, 77, "eff_none", nullptr, 1, 0, 1, [&] { ++ended; });
  seat->action_badgeScreen(77, "", [&] { ++ended; });
  RunFrames(6, 0.1);
  EXPECT_EQ(ended, 1);
}

// checkPropInfo: nothing while a transfer is pending or with no record; one record per call,
// removed once handled; the answer is always false.
TEST_F(SeatPropsTest, PropRecordsOnePerCall) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  AudioChess* chess = seat->getChessScriptById(1);
  chess->setPosId(10);
  seat->m_moveChess = chess->gameObject();
  screen->initProps(JsonValue::parse(R"([{"propid":4,"pos":23},{"propid":5,"pos":23}])"));
  seat->setPropInfo(JsonValue::parse(R"([{"propid":4,"oldpos":23},{"propid":5,"oldpos":23}])"));
  seat->isTransfer = true;
  EXPECT_FALSE(seat->checkPropInfo());
  EXPECT_EQ(seat->getPropInfo().count(), 2u);
  EXPECT_NE(screen->getPropByIdPos(4, 23), nullptr);
  seat->isTransfer = false;
  EXPECT_FALSE(seat->checkPropInfo());
  EXPECT_EQ(seat->getPropInfo().toJson(), R"([{"propid":5,"oldpos":23}])");
  EXPECT_EQ(screen->getPropByIdPos(4, 23), nullptr);
  EXPECT_NE(screen->getPropByIdPos(5, 23), nullptr);
  EXPECT_EQ(Copies(chess->gameObject(), "node_4").size(), 1u);
  EXPECT_FALSE(seat->checkPropInfo());
  EXPECT_EQ(seat->getPropInfo().count(), 0u);
  EXPECT_FALSE(seat->checkPropInfo());
  // During a flight a rocket waits in the one slot; a third replaces the second.
  seat->m_isRocketFly = true;
  seat->setPropInfo(JsonValue::parse(R"([{"propid":1,"oldpos":5,"movepos":9},{"propid":1,"oldpos":6,"movepos":9}])"));
  seat->checkPropInfo();
  seat->checkPropInfo();
  EXPECT_TRUE(seat->m_isTwoRocketFly);
  EXPECT_EQ(seat->m_TwoPropInfo.get("oldpos").asInt(), 6);
  seat->m_isRocketFly = seat->m_isTwoRocketFly = false;
  // Roadblock: "eff_luzhang", then the daze "eff_xuanyun" on the same token.
  RunFrames(9, 0.1);
  auto dazes = Copies(chess->gameObject(), "node_6");
  ASSERT_EQ(dazes.size(), 1u);
  EXPECT_EQ(SkeletonOf(dazes[0])->animationName(), "eff_xuanyun");
  // Records without "propid" are ignored by the handlers.
  seat->LuzhangHandler(JsonValue::parse(R"({"oldpos":23})"));
  seat->TortoiesHandler(JsonValue::parse(R"({"oldpos":23})"));
  EXPECT_EQ(Copies(chess->gameObject(), "node_4").size(), 0u);
  EXPECT_TRUE(Copies(screen->mNodLayGame.get(), "mask_3").empty());
}

// A rocket to the goal, with a second rocket reported meanwhile: the token marked home with
// "goal", the board rocket hidden, z-index 2999, "rocket", the UFO sequence on the engine clock,
// a 1 s move to the landing point, the exact landing, the rocket moved to its new cell; the
// second flies next and the refresh polling waits until neither flies.
TEST_F(SeatPropsTest, RocketFlights) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  AudioChess* chess = seat->getChessScriptById(1);
  ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->isPlaying() && chess->m_skeUfo->skeletonData != nullptr; }));
  const auto& path = seat->getGridPathData();
  chess->setPosId(10);
  chess->setMoving(true);
  seat->m_moveChess = chess->gameObject();
  screen->initProps(JsonValue::parse("[{\"propid\":1,\"pos\":" + std::to_string(path[10]) + "},{\"propid\":1,\"pos\":" +
                                     std::to_string(path[20]) + "}]"));
  const long goals = Played("goal"), rockets = Played("rocket");
  // Off the path, or no rocket at "oldpos": nothing flies.
  EXPECT_FALSE(seat->RocketFlyHandler(JsonValue::parse(R"({"propid":1,"oldpos":0,"movepos":91})")));
  EXPECT_FALSE(seat->RocketFlyHandler(JsonValue::parse(R"({"propid":1,"oldpos":77,"movepos":-2})")));
  EXPECT_FALSE(seat->m_isRocketFly);
  EXPECT_EQ(Lines("is off the path").size(), 1u);

  const std::string first = "{\"propid\":1,\"oldpos\":" + std::to_string(path[10]) + ",\"pos\":" +
                            std::to_string(path[30]) + ",\"movepos\":" + std::to_string(path[15]) + "}";
  const std::string second = "{\"propid\":1,\"oldpos\":" + std::to_string(path[20]) + ",\"pos\":" +
                             std::to_string(path[40]) + ",\"movepos\":-2}";
  // The walk ends on the rocket: the flight starts and the refresh polling waits.
  seat->setPropInfo(JsonValue::parse("[" + first + "]"));
  seat->runOver();
  EXPECT_TRUE(seat->m_isRocketFly);
  EXPECT_EQ(chess->getPosId(), 15);
  EXPECT_TRUE(RunUntil([&] { return Played("rocket") == rockets + 1; }));
  EXPECT_FALSE(screen->getPropByIdPos(1, path[10])->activeSelf());
  EXPECT_EQ(chess->gameObject()->GetComponent<ZIndex>()->zindex, 2999);
  EXPECT_TRUE(chess->m_skeUfo->gameObject()->activeSelf());
  EXPECT_TRUE(chess->isMoving());
  // A second rocket reported during the flight waits.
  seat->setPropInfo(JsonValue::parse("[" + second + "]"));
  EXPECT_FALSE(seat->checkPropInfo());
  EXPECT_TRUE(seat->m_isTwoRocketFly);
  EXPECT_EQ(seat->getPropInfo().count(), 0u);

  ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->animationName() == "qizi_ufo_1_green"; }));
  EXPECT_EQ(chess->mUnRegisterEventActions.size(), 1u);  // the UFO's listener was dropped
  ASSERT_TRUE(RunUntil([&] { return chess->m_skeUfo->animationName() == "ufo_loop"; }));
  EXPECT_TRUE(chess->m_skeUfo->loop());
  EXPECT_TRUE(seat->getChessIsMoving());
  ASSERT_TRUE(RunUntil([&] { return chess->m_skeUfo->animationName() == "ufo_fang"; }));
  EXPECT_EQ(chess->m_skeChess->animationName(), "qizi_ufo_2_green");
  EXPECT_EQ(Lines("LudoAudioGameUI refreshChesses gridId=0").size(), 0u);
  ASSERT_TRUE(RunUntil([&] { return Lines("ACTION_PIECE_DOWN over m_isTwoRocketFly==true").size() == 1; }));
  // Exactly on the landing point; the first rocket moved on; the second flight started at once.
  glm::vec2 land = screen->getConvertGridVec2(path[15], screen->mNodLayPlayer);
  ExpectNear(SceneNodeExtension::getPosition(chess->gameObject()), land + glm::vec2(0, LudoDef::CHESS_OFFSET),
             "landing");
  engine::GameObject* moved = screen->getPropByIdPos(1, path[30]);
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->activeSelf());
  EXPECT_TRUE(seat->m_isRocketFly);
  EXPECT_FALSE(seat->m_isTwoRocketFly);
  EXPECT_TRUE(chess->isVictory());  // the second goes to the goal, with "goal"
  EXPECT_EQ(chess->getPosId(), 60);
  EXPECT_TRUE(RunUntil([&] { return Played("goal") == goals + 1; }));
  EXPECT_EQ(Lines("LudoAudioGameUI refreshChesses gridId=0").size(), 0u);
  ASSERT_TRUE(RunUntil([&] { return Lines("ACTION_PIECE_DOWN over m_isTwoRocketFly==false").size() == 1; }));
  EXPECT_FALSE(seat->m_isRocketFly);
  EXPECT_FALSE(chess->m_skeUfo->gameObject()->activeSelf());
  EXPECT_NE(screen->getPropByIdPos(1, path[40]), nullptr);
  // runOver put the token in the goal display; the polling re-laid the board once.
  EXPECT_FALSE(chess->gameObject()->activeSelf());
  EXPECT_EQ(seat->m_endPlayerNum, 1);
  EXPECT_TRUE(RunUntil([&] { return Lines("LudoAudioGameUI refreshChesses gridId=0").size() == 1; }));
}

// The golden die: the holder hidden; 1 s later a die inside it, "huodetouzi", a copy of the
// prop flying from its cell to the holder in 1 s, then "gettouzi" and gone; the holder shown
// and the board prop moved. A roll with "propid" takes the last die; clearing the seat all.
TEST_F(SeatPropsTest, GoldenDice) {
  LudoAudioPlayer* seat = Seated(1, 5, 2);
  seat->img_goldDice = engine::GameObject::Create("img_goldDice", seats[0]->gameObject());
  seat->img_goldDice->transform().SetLocalPosition({40, 40, 0});
  screen->initProps(JsonValue::parse(R"([{"propid":2,"pos":30}])"));
  seat->setPropInfo(JsonValue::parse(R"([{"propid":2,"oldpos":30,"pos":44,"playerid":5}])"));
  const long gets = Played("huodetouzi"), lands = Played("gettouzi");
  EXPECT_FALSE(seat->checkPropInfo());
  EXPECT_FALSE(seat->img_goldDice->activeSelf());
  RunFrames(9, 0.1);
  EXPECT_EQ(seat->img_goldDice->transform().childCount(), 0u);
  RunFrames(3, 0.1);
  ASSERT_EQ(seat->img_goldDice->transform().childCount(), 1u);
  EXPECT_EQ(seat->img_goldDice->transform().GetChild(0)->gameObject()->GetComponent<LudoItem>()->getId(), 2);
  EXPECT_TRUE(seat->img_goldDice->activeSelf());
  // The copy flies now, for 1 s of game time; the sound plays once its clip has loaded, which
  // takes real time, in which frames run on.
  engine::GameObject* flying = nullptr;
  for (const auto& child : screen->mNodLayPlayer->children()) {
    auto* item = child->GetComponent<LudoItem>();
    if (item && child->GetComponent<ZIndex>() && child->GetComponent<ZIndex>()->zindex == 3001) flying = child.get();
  }
  ASSERT_NE(flying, nullptr);
  engine::Ref<engine::GameObject> fly(flying);
  EXPECT_TRUE(RunUntil([&] { return Played("huodetouzi") == gets + 1; }));
  EXPECT_NE(screen->getPropByIdPos(2, 44), nullptr);
  RunFrames(12, 0.1);
  EXPECT_FALSE(fly);
  EXPECT_TRUE(RunUntil([&] { return Played("gettouzi") == lands + 1; }));

  seat->initGoldDice(JsonValue::parse(R"([{"propid":2},{"propid":2},{"propid":2}])"));
  RunFrames(1);
  EXPECT_EQ(seat->img_goldDice->transform().childCount(), 3u);
  seat->showRollAction(JsonValue::parse(R"({"dice":3,"propid":2})"));
  EXPECT_EQ(seat->img_goldDice->transform().childCount(), 2u);
  seat->clearAll();
  RunFrames(1);
  EXPECT_EQ(seat->img_goldDice->transform().childCount(), 0u);

  // No seat for "playerid", no prop at "oldpos": a log line, nothing flies or moves.
  screen->initProps(JsonValue::parse(R"([{"propid":2,"pos":30}])"));
  screen->propFlyToPlayer(JsonValue::parse(R"({"propid":2,"oldpos":30,"playerid":77})"));
  EXPECT_EQ(Lines("propFlyToPlayer: no seat of player 77").size(), 1u);
  seat->setPropInfo(JsonValue::parse(R"([{"propid":2,"oldpos":31,"pos":44,"playerid":5}])"));
  seat->checkPropInfo();
  EXPECT_EQ(Lines("no golden die at 31").size(), 1u);
  EXPECT_EQ(seat->getPropInfo().count(), 0u);
}

// The shipped match scene: its seats with their holders and prop buttons, the sample effect,
// item, tip and emoji templates with timed skeletons. The UTC clock follows the engine clock.
const std::string kYard = R"([{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}])";

class SeatPropsSceneTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    engine::Time::SetUtcClock([] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'800'000'000'000LL) +
                                                   std::chrono::milliseconds(static_cast<long long>(engine::Time::time() * 1000)));
    });
    Player::getInstance()->setInfo(JsonValue::parse(R"({"user":{"id":13}})"));
    GameUtil::swithUI("audiopk", JsonValue::parse(std::string(R"({"type":"join","args":{
        "players":[{"id":11,"idx":1,"chesses":)" + kYard + R"(},{"id":12,"idx":2,"chesses":)" + kYard + R"(},
                   {"id":13,"idx":3,"chesses":)" + kYard + R"(,"props":[{"propid":2},{"propid":2}]}],
        "states":{"gametype":2}}})")));
    ASSERT_TRUE(RunUntil([&] {
      ui = Manager::current() ? dynamic_cast<LudoAudioGameUI*>(Manager::current()->getSceneScript()) : nullptr;
      return ui != nullptr && ui->getPlayer(13) && ui->getPlayer(13)->mGameUI && ui->getPlayer(12);
    }));
    own = ui->getPlayer(13);
  }
  void TearDown() override {
    engine::Time::SetUtcClock({});
    MatchFixture::TearDown();
  }
  static std::vector<engine::GameObject*> Children(const NodeRef& node) {
    std::vector<engine::GameObject*> out;
    for (const auto& c : node->children()) out.push_back(c.get());
    return out;
  }
  LudoAudioGameUI* ui = nullptr;
  LudoAudioPlayer* own = nullptr;
};

// The seat's set-up fills the golden-die holder from the record's "props".
TEST_F(SeatPropsSceneTest, HolderFromTheRecord) {
  ASSERT_TRUE(own->img_goldDice);
  EXPECT_EQ(own->img_goldDice->transform().childCount(), 2u);
}

// Three items thrown in a row at one seat: each flies 0.6 s from the sender's head to the
// target's, plays its hit, and lands its icon in the prop button's holder; the prop button
// keeps only the newest icon. A watcher's item starts at the layer's origin. An item without
// a template does nothing.
TEST_F(SeatPropsSceneTest, ThrownItems) {
  LudoAudioPlayer* sender = ui->getPlayer(11);
  // Another player's seat: the local player's own prop button (desk 1) shows only to watchers.
  LudoAudioPlayer* target = ui->getPlayer(12);
  ASSERT_TRUE(target && target->mBtnUseProp && target->mBtnUseProp->activeInHierarchy());
  engine::GameObject* holder = SceneNodeExtension::getChildByName(target->mBtnUseProp, "rongqi");
  ASSERT_TRUE(holder && ui->mNodLayGame);
  for (int i = 0; i < 3; ++i) {
    const double start = engine::Time::time();
    sender->action_item(target, 1, false);
    ASSERT_FALSE(sender->m_item.empty());
    NodeRef item = sender->m_item.back();
    ExpectNear(SceneNodeExtension::getPosition(item), Tools::convetOtherNodeSpaceAR(sender->node_head, ui->mNodLayGame),
               "from the sender's head");
    EXPECT_EQ(SceneNodeExtension::Var(item)["targetplayer"].object<LudoAudioPlayer>(), target);
    engine::GameObject* icon = SceneNodeExtension::getChildByName(item, "itemicon");
    ASSERT_TRUE(RunUntil([&] { return !icon->activeSelf(); }));
    EXPECT_GE(engine::Time::time() - start, 0.6 - 1e-6);
    ExpectNear(SceneNodeExtension::getPosition(item), Tools::convetOtherNodeSpaceAR(target->node_head, ui->mNodLayGame),
               "at the target's head");
    EXPECT_TRUE(SceneNodeExtension::getChildByName(item, "node")->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !item; }));
  }
  RunFrames(10, 0.1);
  auto icons = Children(holder);
  ASSERT_EQ(icons.size(), 1u);
  ExpectNear(SceneNodeExtension::getPosition(NodeRef(icons[0])), {0, -10}, "landed");
  EXPECT_NEAR(SceneNodeExtension::getScale(NodeRef(icons[0])), 0.5f, 1e-5);
  EXPECT_TRUE(RunUntil([&] {
    long n = 0;
    for (const auto& clip : AudioManager::getInstance()->effectSource()->oneShots()) n += clip->name.find("prop_1") != std::string::npos;
    return n == 3;
  }));

  // The "pushprop" event throws from the sender's seat.
  ui->onMessageCache("audiopk.pushprop", JsonValue::parse(R"({"playerid":13,"senderid":11,"propid":1})"), 0);
  ASSERT_EQ(sender->m_item.size(), 1u);
  EXPECT_TRUE(Lines("action_item failed").empty());
  ASSERT_TRUE(RunUntil([&] { return sender->m_item.empty(); }));

  own->action_item(own, 1, true);
  ExpectNear(SceneNodeExtension::getPosition(own->m_item.back()), {0, 0}, "a watcher's item");
  own->action_item(own, 9, false);
  EXPECT_EQ(own->m_item.size(), 1u);
}

// The tortoise: screen effect 3 on the game layer, the board prop removed; at its end the
// tortoise icon lands in the debuff holder (0.5 s to scale 0.3, 0.5 s to (0, -10));
// ClearDebuff empties the holder.
TEST_F(SeatPropsSceneTest, TortoiseDebuff) {
  ui->initProps(JsonValue::parse(R"([{"propid":3,"pos":12}])"));
  own->TortoiesHandler(JsonValue::parse(R"({"propid":3,"oldpos":12})"));
  EXPECT_EQ(ui->getPropByIdPos(3, 12), nullptr);
  engine::GameObject* mask = SceneNodeExtension::getChildByName(ui->mNodLayGame, "mask_3(Clone)");
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(mask->activeSelf());
  RunFrames(14, 0.1);
  EXPECT_EQ(own->img_debuff->transform().childCount(), 0u);
  RunFrames(3, 0.1);
  ASSERT_EQ(own->img_debuff->transform().childCount(), 1u);
  RunFrames(12, 0.1);
  NodeRef icon(own->img_debuff->transform().GetChild(0)->gameObject());
  EXPECT_NEAR(SceneNodeExtension::getScale(icon), 0.3f, 1e-5);
  ExpectNear(SceneNodeExtension::getPosition(icon), {0, -10}, "landed");
  EXPECT_TRUE(icon->activeSelf());
  ui->onMessageCache("audiopk.action", JsonValue::parse(R"({"playerid":13})"), 0);
  RunFrames(1);
  EXPECT_EQ(own->img_debuff->transform().childCount(), 0u);
}

// Prop tips open once per seat: desk 1 bobs its own tip by 10 every 0.5 s and hides it after
// 5000 ms; another desk loads its tip template once onto the player layer at z-index 3001.
TEST_F(SeatPropsSceneTest, PropTips) {
  LudoAudioPlayer* first = nullptr;
  LudoAudioPlayer* other = nullptr;
  for (int id : {11, 12, 13}) {
    LudoAudioPlayer* seat = ui->getPlayer(id);
    if (seat->getDeskId() == 1) first = seat;
    if (seat->getDeskId() != 1 && !other) other = seat;
  }
  ASSERT_TRUE(first && other);
  const float y = SceneNodeExtension::getPosition(first->mTipsPorp).y;
  first->openPorpTip();
  EXPECT_TRUE(first->isOpenTips);
  EXPECT_TRUE(first->mTipsPorp->activeSelf());
  float low = y, high = y;
  const double start = engine::Time::time();
  while (first->mTipsPorp->activeSelf() && engine::Time::time() - start < 6) {
    RunFrames(1, 0.05);
    low = std::min(low, SceneNodeExtension::getPosition(first->mTipsPorp).y);
    high = std::max(high, SceneNodeExtension::getPosition(first->mTipsPorp).y);
  }
  EXPECT_NEAR(high, y + 10, 0.5);
  EXPECT_NEAR(low, y, 0.5);
  EXPECT_NEAR(engine::Time::time() - start, 5, 0.15);
  EXPECT_FALSE(first->mTipsPorp->activeSelf());
  first->openPorpTip();  // once per seat
  EXPECT_FALSE(first->mTipsPorp->activeSelf());

  other->openPorpTip();
  EXPECT_FALSE(other->mTipsPorp->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(other->node_tipsprop); }));
  EXPECT_EQ(other->node_tipsprop->parent(), ui->mNodLayPlayer.get());
  EXPECT_EQ(other->node_tipsprop->GetComponent<ZIndex>()->zindex, 3001);
  EXPECT_EQ(other->node_tipsprop->name().rfind(LudoAudioPlayer::NAMES_TIPSPROP[static_cast<size_t>(other->getDeskId() - 1)], 0), 0u);
  other->closePorpTip();
  EXPECT_FALSE(other->node_tipsprop->activeSelf());
}

// action_face(7): the emoji skeleton plays "animation" once on the effect holder and goes at
// its end; a face without an asset shows nothing. The die face component loads its picture.
TEST_F(SeatPropsSceneTest, EmojiFacesAndTheDieFace) {
  own->action_face(7);
  ASSERT_TRUE(RunUntil([&] { return own->mNodPlayerEff->GetComponent<engine::SkeletonView>() != nullptr; }));
  auto* view = own->mNodPlayerEff->GetComponent<engine::SkeletonView>();
  EXPECT_TRUE(own->mNodPlayerEff->activeSelf());
  EXPECT_EQ(view->animationName(), "animation");
  EXPECT_FALSE(view->loop());
  RunFrames(17, 0.1);
  EXPECT_EQ(own->mNodPlayerEff->GetComponent<engine::SkeletonView>(), nullptr);
  EXPECT_EQ(Lines("action_face over").size(), 1u);
  LudoAudioPlayer* other = ui->getPlayer(11);
  other->action_face(99);
  RunFrames(60);
  EXPECT_EQ(other->mNodPlayerEff->GetComponent<engine::SkeletonView>(), nullptr);

  engine::GameObject* die = engine::GameObject::Create("die");
  die->AddComponent<engine::CanvasImage>();
  die->AddComponent<Shaizi>()->setNum(3, 10002);
  ASSERT_TRUE(RunUntil([&] { return die->GetComponent<engine::CanvasImage>()->sprite != nullptr; }));
  EXPECT_NE(die->GetComponent<engine::CanvasImage>()->sprite->name().find("touzi_10002_3"), std::string::npos);
}

// Against the loopback server's match with scripted props: seat 1's bot walks onto a rocket
// that flies its token on to a golden die, seat 2's bot walks onto a bomb; then it is the
// user's turn. The tokens end where the server has them and the board's props follow.
TEST_F(SeatPropsSceneTest, ScriptedPropsAgainstTheServer) {
  auto peer = ConnectGameServer();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(RunUntil([&] { return Lines("mNodChessBg load ok").size() == 1; }));
  EventManager::emit("uinode-resize", {1.0f, 0});
  ASSERT_TRUE(RunUntil([&] { return ui->m_backOk; }));
  ui->initProps(JsonValue::parse(R"([{"propid":1,"pos":41},{"propid":2,"pos":46},{"propid":5,"pos":3}])"));

  ASSERT_TRUE(peer->Do({{"cmd", "desk"}, {"roomid", "r1"}, {"user", {{"id", 13}}},
                        {"bots", {{{"id", 11}}, {{"id", 12}}}}, {"gametype", 2}, {"need", 3}, {"countdown", 1}}));
  ASSERT_TRUE(peer->Do({{"cmd", "match"}, {"dice", {6, 2, 6, 3}},
                        {"props", nlohmann::json::parse(R"([{"propid":1,"pos":41,"movepos":46,"next":10},
                            {"propid":2,"pos":46,"next":20},{"propid":5,"pos":3}])")}}));
  NetSocket::getInstance()->send("audiopk.sitdown", JsonValue::object(), false);
  ASSERT_TRUE(RunUntil([&] { return Lines("audiopk.sitdown").size() >= 2; }));
  ASSERT_TRUE(peer->Do({{"cmd", "clock"}, {"advance", 5}}));
  int events = 0;
  ASSERT_TRUE(RunUntil([&] {
    auto state = peer->Do({{"cmd", "matchstate"}});
    if (state && (*state)["match"].is_object()) events = (*state)["match"]["eventcount"].get<int>();
    return events > 0 && (*state)["match"]["turn"] == 13;
  }));
  LudoAudioPlayer* first = ui->getPlayer(11);
  LudoAudioPlayer* second = ui->getPlayer(12);
  AudioChess* flown = first->getChessScriptById(1);
  AudioChess* bombed = second->getChessScriptById(1);
  ASSERT_TRUE(RunUntil([&] {
    return ui->getEventCount() == events && !first->m_isRocketFly && !first->getChessIsMoving() &&
           !second->getChessIsMoving() && bombed->getPosId() == second->getVictoryPos() + 1;
  }));
  EXPECT_EQ(flown->getGridId(), 46);
  EXPECT_EQ(Lines("RocketFlyHandler ACTION_PIECE_DOWN over").size(), 1u);
  EXPECT_EQ(Lines("action_chessBadge badge_id==5").size(), 1u);
  EXPECT_EQ(bombed->getPosId(), second->getVictoryPos() + 1);  // its yard spot
  ASSERT_TRUE(RunUntil([&] { return first->img_goldDice->transform().childCount() == 1; }));
  std::vector<std::pair<int, int>> props;
  for (const auto& node : ui->m_ludoItems) {
    if (node) props.emplace_back(node->GetComponent<LudoItem>()->getId(), node->GetComponent<LudoItem>()->getPos());
  }
  EXPECT_EQ(props, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
  EXPECT_TRUE(ui->getPropByIdPos(1, 10)->activeSelf());
  NetSocket::getInstance()->release();
  NetSocket::delInstance();
  MySocket::delInstance();
}

}  // namespace

}  // namespace Tessaro::TrevikGame::test
