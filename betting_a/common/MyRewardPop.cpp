/*
 * Fills in the amount won and, once the pop-up's animation ends, dispatches the events for the win
 * sound and the balance.
 */
#include "betting_a/common/MyRewardPop.h"

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/GenComponent.h"

namespace qel::betting_a {

MyRewardPop::MyRewardPop(Game& game, PhaseData payload)
    : PopupBase(game, game.profile().name, "Popup_zhongjiang", std::move(payload)) {
  PopupOptions o;
  o.type = PopupType::display;
  setOptions(o);
}

void MyRewardPop::OnCreate() {
  engine::ui::Component* pane = contentPane();
  Game* game = &game_;
  // The callback captures the game and this token instead of the pop-up, and does nothing once the
  // game's token has expired.
  std::weak_ptr<void> alive = game_.aliveToken();
  if (auto* t0 = TransOf(pane, "t0")) {
    t0->Play([game, alive] {
      if (alive.expired()) return;
      game->events().Dispatch(GameEvent::PLAY_BET_AUDIO, PLAY_BET_AUDIO{"score2", 0});
      game->events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
    });
  }
  // A round without a reward counts as 0, and an amount below 1 is shown as "0".
  const int64_t won = _data.myReward ? _data.myReward->silverCoin : 0;
  if (auto* amount = Path<engine::ui::TextField>(pane, {"n0", "n3"})) amount->SetText(won < 1 ? "0" : std::to_string(won));
}

}  // namespace qel::betting_a
