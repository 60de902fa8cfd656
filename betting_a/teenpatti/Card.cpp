/*
 * Plays the motions of one card. The deal puts the card back on page 0 and drives position,
 * rotation and scale from one eased progress value, while the flip chains two transitions and
 * changes the page between them. Callbacks that touch the card hold it weakly, so they do nothing
 * once it is gone.
 */
#include "betting_a/teenpatti/Card.h"

#include "betting_a/common/Anims.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"

namespace qel::teenpatti {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

void Card::InitCard(const fa::ICard& card) {
  if (auto* face = Get<ui::Loader>("n36")) {
    face->SetUrl(ui::Package::GetItemUrl(game_.profile().name,
                                         "card_" + std::to_string(card.number) + "_" + std::to_string(card.suit)));
  }
}

void Card::DealCard(float startX, float startY, float targetX, float targetY, float delay) {
  SetXY(startX, startY);
  SetVisible(true);
  if (auto* c1 = Ctrl("c1")) c1->SetSelectedIndex(0);
  // An earlier flip leaves its own x scale on these two, so x goes back to 1 and y is kept.
  for (const char* n : {"n35", "n36"}) {
    if (auto* l = Get(n)) l->SetScale(1, l->scaleY());
  }
  ui::UiTweens::Kill(this);
  std::weak_ptr<ui::Node> weak = weak_from_this();
  fa::Game* game = &game_;
  auto update = [weak, startX, startY, targetX, targetY](float p) {
    auto self = weak.lock();
    if (!self) return;
    // At p = 0.5 the card stands at 45°, halfway along its path, at scale 0.65.
    self->SetRotation(90 + (0 - 90) * p);
    self->SetXY(startX + (targetX - startX) * p, startY + (targetY - startY) * p);
    const float s = 0.3f + (1 - 0.3f) * p;
    self->SetScale(s, s);
  };
  auto begin = [weak, game, delay](float) {
    auto self = weak.lock();
    if (!self) return;
    // The timer's handler holds the game, not the card. `delay` only travels in the payload; it is
    // not added to the 0.2 s.
    game->heartbeat().Add(0.2f, 1, ui::HandlerKey(self.get(), "flipSound"), [game, delay](const std::any&) {
      game->events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"flipCard", delay});
    });
  };
  auto done = [weak, targetX, targetY] {
    if (auto self = weak.lock()) {
      self->SetRotation(0);
      self->SetXY(targetX, targetY);
    }
  };
  engine::StartRoutine(fa::Anims::interp(game_, 0.4f, delay, fa::Anims::Modes::EaseOut, update, begin, done));
}

void Card::FlipCard(std::function<void(Card&)> callback) {
  ui::Transition* t0 = Trans("t0");
  ui::Transition* t1 = Trans("t1");
  if (t0) t0->Stop(false, false);
  if (t1) t1->Stop(false, false);
  if (auto* c1 = Ctrl("c1")) c1->SetSelectedIndex(0);
  if (auto* back = Get("n35")) back->SetScale(1, back->scaleY());
  // Without t0 the card stays on page 0 and `callback` does not run.
  if (!t0) return;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  // The cards of a hand share `pos` and turn together: hand 1 at once, hand 2 after 0.5 s, hand 3
  // after 1 s.
  t0->Play(
      [weak, callback] {
        auto self = std::static_pointer_cast<Card>(weak.lock());
        if (!self) return;
        if (auto* c1 = self->Ctrl("c1")) c1->SetSelectedIndex(1);
        if (auto* face = self->Get("n36")) face->SetScale(0.05f, face->scaleY());
        if (callback) callback(*self);
        if (auto* second = self->Trans("t1")) second->Play();
      },
      1, static_cast<float>(pos - 1) * 0.5f);
}

}  // namespace qel::teenpatti
