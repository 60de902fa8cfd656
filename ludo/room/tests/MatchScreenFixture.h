#pragma once
// The match screen's board and seats built as the scene lays them out (a 750 × 750 board, the
// player layer over it, four seat panels with their seats), the seats' tokens from the shipped
// token template.

#include <string>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/core/Prefab.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/tests/MatchFixture.h"
#include "ludo/toolkit/SceneNodeExtension.h"

namespace Tessaro::TrevikGame::test {

constexpr const char* kDeskNames[] = {"audiopub_lb", "audiopub_lt", "audiopub_rt", "audiopub_rb"};

inline void ExpectNear(glm::vec2 got, glm::vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

class MatchScreenFixture : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    prefab = Load<cc::Template>("Prefab/audio_chess.prefab");
    ASSERT_TRUE(prefab);
    root = engine::GameObject::Create("Canvas");
    screen = root->AddComponent<LudoAudioGameUI>();
    screen->mNodChessBg = engine::GameObject::Create("chessboard", root);
    screen->mNodChessBg->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({750, 750});
    screen->mNodChessBack = engine::GameObject::Create("chessback", root);
    screen->mNodLayPlayer = engine::GameObject::Create("layer_player", root);
    template_ = prefab->Instantiate(root);
    template_->SetActive(false);
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* panel = engine::GameObject::Create(std::string("desk") + std::to_string(i + 1), root);
      panel->AddComponent<engine::CanvasPlacement>()->SetSizeDelta({200, 120});
      auto* seat = engine::GameObject::Create(kDeskNames[i], panel)->AddComponent<LudoAudioPlayer>();
      seat->mFabChess = template_;
      seat->mGameUI = screen;
      screen->mNodPlayers.emplace_back(panel);
      seats[i] = seat;
    }
    screen->initPath();
  }

  // A seat's yard layer: four home spots at the corners of a square around (x, y).
  engine::GameObject* Yard(LudoAudioPlayer* seat, float x, float y) {
    engine::GameObject* yard = engine::GameObject::Create("yard", screen->mNodLayPlayer.get());
    yard->transform().SetLocalPosition({x, y, 0});
    engine::GameObject* layer = engine::GameObject::Create("layer_chess", yard);
    for (int n = 1; n <= 4; ++n) {
      engine::GameObject* spot = engine::GameObject::Create("chess" + std::to_string(n), layer);
      spot->transform().SetLocalPosition({(n % 2 ? -50.0f : 50.0f), (n <= 2 ? 50.0f : -50.0f), 0});
    }
    seat->setInitChessLay(yard);
    return yard;
  }

  // A seat set up on the screen with the record.
  LudoAudioPlayer* Seat(int desk, const std::string& record) {
    LudoAudioPlayer* seat = seats[desk - 1];
    seat->m_uiScript = screen;
    seat->init(desk, JsonValue::parse(record), screen->angle);
    return seat;
  }

  // A seated player (the seat's record with four tokens in the yard, at the corners of (x, y)),
  // with its path, in the screen's player list. Tests that seat players otherwise name their own.
  LudoAudioPlayer* Seated(int desk, int id, int idx, float x = 0, float y = 0) {
    LudoAudioPlayer* seat = Seat(desk, R"({"id":)" + std::to_string(id) + R"(,"idx":)" + std::to_string(idx) +
                                           R"(,"chesses":[{"pos":-1,"id":1},{"pos":-1,"id":2},{"pos":-1,"id":3},{"pos":-1,"id":4}]})");
    Yard(seat, x, y);
    seat->initPlayerPath(false);
    screen->m_players.resize(5);
    screen->m_players[static_cast<size_t>(desk)] = seat;
    return seat;
  }

  void Entry(const std::string& players, std::int32_t own) {
    screen->m_data = JsonValue::object();
    screen->m_data.set("players", JsonValue::parse(players));
    screen->m_MyPlayerId = own;
  }

  std::shared_ptr<const cc::Template> prefab;
  engine::GameObject* root = nullptr;
  engine::GameObject* template_ = nullptr;
  LudoAudioGameUI* screen = nullptr;
  LudoAudioPlayer* seats[4] = {};
};

}  // namespace Tessaro::TrevikGame::test
