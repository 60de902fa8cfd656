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
#include "ludo/shell/Player.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/ZIndex.h"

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

  LudoAudioPlayer* Seated(int desk, int id, int idx, float x = 0, float y = 0) {
    LudoAudioPlayer* seat = Seat(desk, R"({"id":)" + std::to_string(id) + R"(,"idx":)" + std::to_string(idx) +
                                           R"(,"chesses":[{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}]})");
    Yard(seat, x, y);
    seat->initPlayerPath(false);
    screen->m_players.resize(5);
    screen->m_players[static_cast<size_t>(desk)] = seat;
    return seat;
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
    ASSERT_TRUE(RunUntil([&] { return chess->m_skeChess->isPlaying(); }, 300));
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
      EXPECT_TRUE(RunUntil([&] { return chess->getPosId() == seat->getVictoryPos() + 2; }, 300));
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

}  // namespace

}  // namespace Tessaro::TrevikGame::test
