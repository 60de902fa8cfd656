/*
 * Runs the dice reveal as a chain of events: a data update or phase change leads to OnData, which
 * copies the reveal record and starts the cup, and the end of the cup animation leads to
 * OnCupLifted, which puts out the results. `_playing` blocks a second reveal until PhaseChange
 * clears it, while `_openBox` remembers for CloseBox that the cup has to go back. Init must come
 * first, since it stores the view and binds the handlers. The view is held weakly and looked up
 * again at each step, so a table that is gone is left alone.
 */
#include "betting_a/dice/CardGame.h"

#include <algorithm>

#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Utils.h"
#include "betting_a/dice/Dice.h"
#include "betting_a/dice/DiceDot.h"
#include "betting_a/dice/DiceResult.h"
#include "engine/ui/List.h"

namespace qel::dice {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

fa::MainView* CardGame::view() const { return dynamic_cast<fa::MainView*>(view_.lock().get()); }
bool CardGame::shown() const {
  auto* v = view();
  return v && v->parent();
}
Dice* CardGame::cup() const { return view() ? view()->Get<Dice>("n66") : nullptr; }

void CardGame::Init(fa::MainView& v) {
  view_ = v.weak_from_this();
  DoLogic();
}

void CardGame::DoLogic() {
  fa::EventCenter& events = game().events();
  events.bind(fa::GameEvent::DATA_UPDATE, this, &CardGame::OnData);
  events.bind(fa::GameEvent::PHASE_CHANGE, this, &CardGame::PhaseChange);
  events.bind(fa::GameEvent::UPDATE_HISTORY_ICON, this, &CardGame::UpdateHistoryBtn);
  UpdateHistoryBtn();
  _playing = false;
  _openBox = false;
  popResult.reset();
  if (auto* list = view() ? fa::Path<ui::List>(view(), {"n73", "n78"}) : nullptr) {
    list->itemRenderer = [this](int index, ui::Node* item) { HistoryRender(index, item); };
  }
}

void CardGame::OnData(const std::any&) {
  if (!shown()) return;
  fa::Data& data = game().Instance<fa::Data>();
  // Without dice in record 2 the call returns with `_playing` still false, so a later update can
  // start the reveal.
  if (data.phase != fa::PhaseModel::PHASE_GAME || !data.hasPhaseData(2) || !data.phaseData[2].rewardDices ||
      _playing) {
    return;
  }
  _phaseData = fa::Utils::ShallowCopy(&data.phaseData[2]);
  _playing = true;
  FlipCards();
}

void CardGame::FlipCards() {
  fa::Game& g = game();
  Dice* dice = cup();
  const int64_t left = std::max<int64_t>(g.Instance<fa::Data>().leftTime(), 0);
  ui::Transition* t0 = dice ? dice->Trans("t0") : nullptr;
  const float total = t0 ? t0->totalDuration() : 0;
  g.log().log("[CardGame]", "time", left, "totalTime", total);
  _openBox = true;
  if (!dice) return;
  std::weak_ptr<ui::Node> weakView = view_;
  // The animation may end after the view is gone; the result step is then dropped.
  auto done = [this, weakView] {
    if (weakView.lock()) OnCupLifted();
  };
  // `left` is in milliseconds, the play range in seconds. For a 4.5 s design, 5000 left plays it
  // from 0 with sound, while 2000 left plays 3 to 4.5.
  if (left > 3000) {
    dice->Play(1, 0, 0, total, done);
    g.events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"shaizi", 0});
  } else {
    // A design shorter than 3 s plays only its end.
    dice->Play(1, 0, std::min(3.0f, total), total, done);
  }
}

void CardGame::OnCupLifted() {
  fa::Game& g = game();
  const std::vector<int32_t> dices = _phaseData && _phaseData->rewardDices ? *_phaseData->rewardDices : std::vector<int32_t>{};
  // A missing die counts as 1: dices {4, 6} put 4 on n71, 6 on n73 and 1 on n72.
  auto value = [&](size_t i) { return i < dices.size() ? dices[i] : 1; };
  if (Dice* dice = cup()) {
    if (auto* d = dice->die("n71")) d->SetResult(value(0));
    if (auto* d = dice->die("n73")) d->SetResult(value(1));
    if (auto* d = dice->die("n72")) d->SetResult(value(2));
  }
  const int32_t winner = _phaseData ? _phaseData->prizePos.first(0) : 1;
  auto* table = view() ? view()->Get("n4") : nullptr;
  if (auto* area = table ? fa::Field<fa::CardItem>(table, "CardItem_" + std::to_string(winner)) : nullptr) {
    area->SetHighLight(true);
  }
  if (g.Instance<fa::Data>().leftTime() > 1000) {
    popResult = std::make_shared<DiceResult>(g, _phaseData.value_or(fa::PhaseData{}));
    popResult->Show();
  }
  UpdateHistoryBtn();
}

void CardGame::UpdateHistoryBtn(const std::any&) {
  fa::Game& g = game();
  fa::Data& data = g.Instance<fa::Data>();
  auto& rounds = g.Instance<fa::PhaseModel>().diceHistory;
  // The current round's dice win over the front history entry; with neither, `history` keeps its
  // former value. It is filled before SetNumItems because HistoryRender reads from it.
  if (data.hasPhaseData(2) && data.phaseData[2].rewardDices) {
    history = *data.phaseData[2].rewardDices;
  } else if (rounds && !rounds->empty()) {
    history = rounds->front().dices;
  }
  auto* button = view() ? view()->Get("n73") : nullptr;
  if (!button) return;
  if (auto* list = fa::Field<ui::List>(button, "n78")) list->SetNumItems(static_cast<int>(history.size()));
  if (auto* label = fa::Field<ui::TextField>(button, "n74")) label->SetText(fa::Utils::lang(g, "history_new"));
}

void CardGame::HistoryRender(int index, ui::Node* item) {
  if (index < 0 || static_cast<size_t>(index) >= history.size()) return;
  if (auto* icon = fa::Field<ui::Loader>(item, "n77")) {
    icon->SetUrl(ui::Package::GetItemUrl(game().profile().name,
                                         std::to_string(history[static_cast<size_t>(index)]) + "dian"));
  }
}

void CardGame::PhaseChange(const std::any&) {
  if (!shown()) return;
  // Must be cleared before the dispatch below, or OnData would return at once. The dispatch picks
  // up dice that arrived before the phase changed.
  _playing = false;
  if (game().Instance<fa::Data>().phase == fa::PhaseModel::PHASE_GAME) {
    game().events().Dispatch(fa::GameEvent::DATA_UPDATE);
    return;
  }
  if (popResult) {
    // The member is empty while Hide runs, and the local keeps its hold on the pop-up until Hide
    // returns.
    auto pop = std::move(popResult);
    popResult.reset();
    pop->Hide();
  }
}

void CardGame::CloseBox() {
  // A bet phase with no reveal before it leaves the cup as it is.
  if (!_openBox) return;
  _openBox = false;
  if (Dice* dice = cup()) dice->Stop();
}

}  // namespace qel::dice
