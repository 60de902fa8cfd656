/*
 * Drives the roulette reveal from the game's events. OnData starts one spin per round when the
 * game phase has its result; StartWheel slides the panel in, then UpdateHandler passes the elapsed
 * time to the disc and the ball on every beat. The ball's end makes the wheel slide out, and the
 * wheel's GAME_HIDE_COMPLETE comes back to ShowResult, which lights the winning areas. The
 * _playing flag, set by OnData and cleared by PhaseChange, keeps later polls of the same phase
 * from starting the spin again.
 */
#include "betting_a/roulette/CardGame.h"

#include <algorithm>

#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Utils.h"
#include "betting_a/roulette/Wheel.h"
#include "betting_a/roulette/WheelBall.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"

namespace qel::roulette {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

// The view is held weakly, so every use looks it up again and must allow for null once the table
// is gone.
fa::MainView* CardGame::view() const { return dynamic_cast<fa::MainView*>(view_.lock().get()); }
bool CardGame::shown() const {
  auto* v = view();
  return v && v->parent();
}
Wheel* CardGame::wheel() const { return view() ? view()->Get<Wheel>("n75") : nullptr; }
WheelBall* CardGame::ball() const { return wheel() ? wheel()->ball() : nullptr; }
// Asks the heartbeat instead of keeping a flag: false while the panel still slides in, and still
// true after the ball has settled, until StopWheel removes the handler.
bool CardGame::spinning() const { return game().heartbeat().Exists(ui::HandlerKey::Method(this, &CardGame::UpdateHandler)); }

void CardGame::Init(fa::MainView& v) {
  view_ = v.weak_from_this();
  DoLogic();
}

void CardGame::DoLogic() {
  fa::Game& g = game();
  // Without a wheel or a ball no event is bound, so the table stays up but shows neither reveal
  // nor history.
  if (!wheel() || !ball()) {
    g.log().log("[CardGame]", "the table has no wheel");
    return;
  }
  fa::EventCenter& events = g.events();
  events.bind(fa::GameEvent::DATA_UPDATE, this, &CardGame::OnData);
  events.bind(fa::GameEvent::PHASE_CHANGE, this, &CardGame::PhaseChange);
  events.bind(fa::GameEvent::UPDATE_HISTORY_ICON, this, &CardGame::UpdateHistoryBtn);
  events.bind(fa::GameEvent::GAME_HIDE_COMPLETE, this, &CardGame::ShowResult);
  UpdateHistoryBtn();
  _playing = false;
  if (auto* list = fa::Path<ui::List>(view(), {"n73", "n1", "n89"})) {
    list->itemRenderer = [this](int index, ui::Node* item) { HistoryRender(index, item); };
  }
}

void CardGame::OnData(const std::any&) {
  if (!shown()) return;
  fa::Data& data = game().Instance<fa::Data>();
  // A poll can report the bet phase before PHASE_CHANGE has cleared _playing; the wheel is then
  // left alone until that event has come.
  if (data.phase == fa::PhaseModel::PHASE_BET && _playing) return;
  if (data.phase == fa::PhaseModel::PHASE_REWARD) UpdateHistoryBtn();
  if (data.phase != fa::PhaseModel::PHASE_GAME) {
    StopWheel();
    return;
  }
  // Data may arrive some polls after the phase began, so the start waits for it. The record is
  // kept in _phaseData because ShowResult needs it only when the panel has slid out.
  if (data.hasPhaseData(2) && !_playing) {
    _phaseData = fa::Utils::ShallowCopy(&data.phaseData[2]);
    _playing = true;
    data.updateHistory();
    StartWheel();
  }
}

void CardGame::StartWheel() {
  fa::Game& g = game();
  const int64_t left = std::max<int64_t>(g.Instance<fa::Data>().leftTime(), 0);
  g.log().log("[CardGame]", "StartWheel", left, g.global().loginData ? g.global().loginData->gameMilliSeconds : 0);
  Wheel* w = wheel();
  WheelBall* b = ball();
  if (!w || !b) return;
  // The wheel's reset works out the resting height that PlayInAni slides to, so it must come
  // first.
  w->reset();
  b->reset();
  if (auto* c1 = view()->Ctrl("c1")) c1->SetSelectedIndex(1);
  // The time left is in milliseconds and a passed phase end counts as 0: -500 becomes 0 and goes
  // straight to the result, without slide-in or frame handler.
  if (left <= 5) {
    w->DisplayResult();
    return;
  }
  g.heartbeat().Remove(ui::HandlerKey::Method(this, &CardGame::UpdateHandler));
  // The slide may end after the game is gone, so the token is checked before anything is reached
  // through this.
  std::weak_ptr<void> alive = g.aliveToken();
  w->PlayInAni([this, alive] {
    if (alive.expired()) return;
    // The clock starts when the panel has landed, not when the slide began, so disc and ball both
    // begin at about 0 s.
    timer = engine::Time::realtimeSinceStartup();
    game().events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"wheel", 0});
    game().heartbeat().Add(0.001f, 0, this, &CardGame::UpdateHandler);
  });
}

void CardGame::StopWheel() {
  if (auto* v = view()) {
    if (auto* c1 = v->Ctrl("c1")) c1->SetSelectedIndex(0);
  }
  game().events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"wheel", 0, true});
  game().heartbeat().Remove(ui::HandlerKey::Method(this, &CardGame::UpdateHandler));
}

void CardGame::UpdateHandler(const std::any&) {
  // Elapsed time is absolute, not summed per frame: after skipped or hidden frames the wheel and
  // ball jump to where they should be by now.
  const double elapsed = engine::Time::realtimeSinceStartup() - timer;
  try {
    Wheel* w = wheel();
    WheelBall* b = ball();
    if (w && b && w->visible() && w->onStage() && b->onStage()) {
      w->Step(elapsed);
      b->Step(elapsed);
    }
  } catch (...) {
    // The next frame runs again.
  }
}

void CardGame::ShowResult(const std::any&) {
  if (!_phaseData || !_phaseData->prizePos.present) return;
  // The slide-out can end after the phase has moved on; lighting areas then would mark the old
  // result on a new round.
  if (game().Instance<fa::Data>().phase != fa::PhaseModel::PHASE_GAME) return;
  SetHighLight(_phaseData->prizePos.values);
}

void CardGame::SetHighLight(const std::vector<int32_t>& areas) {
  fa::CardBet& bet = game().Instance<fa::CardBet>();
  for (int32_t k = 1; k <= bet._betAreaCount; ++k) {
    // Each area is set either way, so the last round's lights go out too: {2} with three areas
    // gives off, on, off, and an empty list clears them all.
    if (fa::CardItem* area = bet.Area(k)) area->SetHighLight(std::find(areas.begin(), areas.end(), k) != areas.end());
  }
}

void CardGame::ShowNumber(ui::Node* face, int32_t number) const {
  if (!face) return;
  // A number without a pocket shows as "0" with colour index 0.
  const fa::WheelItem* pocket = game().Instance<fa::Data>().Pocket(number);
  if (auto* text = fa::Field<ui::TextField>(face, "n84")) text->SetText(pocket ? std::to_string(number) : "0");
  if (auto* c1 = fa::CtrlOf(face, "c1")) c1->SetSelectedIndex(pocket ? pocket->color : 0);
}

void CardGame::UpdateHistoryBtn(const std::any&) {
  // The copy is what HistoryRender reads by index, so it is renewed before the list is given its
  // new length.
  history = game().Instance<fa::Data>().history;
  if (!view()) return;
  if (auto* list = fa::Path<ui::List>(view(), {"n73", "n1", "n89"})) list->SetNumItems(static_cast<int>(history.size()));
  ShowNumber(fa::Path<ui::Node>(view(), {"n73", "n0", "n87"}), history.empty() ? 0 : history.front());
}

void CardGame::HistoryRender(int index, ui::Node* item) {
  // An index outside the copy leaves the item as it was.
  if (index < 0 || static_cast<size_t>(index) >= history.size()) return;
  ShowNumber(fa::Field<ui::Node>(item, "n87"), history[static_cast<size_t>(index)]);
}

void CardGame::PhaseChange(const std::any&) {
  if (!shown()) return;
  _playing = false;
  // The game phase's data may have come while _playing was still set from the round before, and
  // OnData ignored it. Sending DATA_UPDATE again, after the flag is cleared, starts the spin
  // without waiting for the next poll.
  if (game().Instance<fa::Data>().phase == fa::PhaseModel::PHASE_GAME) game().events().Dispatch(fa::GameEvent::DATA_UPDATE);
}

}  // namespace qel::roulette
