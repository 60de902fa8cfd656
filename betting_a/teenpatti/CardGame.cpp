/*
 * Runs the card show from the game's events: a data update in the bet phase deals the cards, and
 * one in the reveal phase turns them from a copy of the payload. `_playing` keeps repeated updates
 * from starting a show twice; a deal or a turn sets it and a phase change clears it. The last card
 * of each hand brings up the hand's tag, and the third tag to finish lights the winner. Init() has
 * to come first, because the table is looked up through the view it stores.
 */
#include "betting_a/teenpatti/CardGame.h"

#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Utils.h"
#include "betting_a/teenpatti/Card.h"

namespace qel::teenpatti {

namespace ui = engine::ui;
namespace fa = qel::betting_a;

// The view is held weakly, so this instance does not keep it alive. It is stored before DoLogic(),
// which already needs the table to place the cards.
void CardGame::Init(fa::MainView& view) {
  view_ = view.weak_from_this();
  DoLogic();
}

// False once the view is destroyed or taken off its parent; the data and phase handlers then
// ignore their events.
bool CardGame::shown() const {
  auto v = view_.lock();
  return v && v->parent();
}

ui::Component* CardGame::table() const {
  auto v = std::dynamic_pointer_cast<fa::MainView>(view_.lock());
  return v ? v->Get<ui::Component>("n4") : nullptr;
}
ui::Component* CardGame::cards() const { return table() ? fa::Field<ui::Component>(table(), "cards") : nullptr; }
// Hand 2, column 3 is the node "pos_3" inside "CardItem_2"; null when either is not there.
ui::Node* CardGame::Slot(int32_t hand, int32_t column) const {
  auto* t = table();
  auto* area = t ? fa::Field<ui::Node>(t, "CardItem_" + std::to_string(hand)) : nullptr;
  return area ? fa::Field<ui::Node>(area, "pos_" + std::to_string(column)) : nullptr;
}

void CardGame::DoLogic() {
  fa::EventCenter& events = game().events();
  events.bind(fa::GameEvent::DATA_UPDATE, this, &CardGame::OnData);
  events.bind(fa::GameEvent::PHASE_CHANGE, this, &CardGame::PhaseChange);
  events.bind(fa::GameEvent::UPDATE_HISTORY_ICON, this, &CardGame::UpdateHistoryBtn);
  InitCards();
  UpdateHistoryBtn();
  _playing = false;
  InitCardTag(false);
}

// A payload without `prizePos` names position 0, which no hand has; 1 only before any payload.
int32_t CardGame::WinIndex() const { return _phaseData ? _phaseData->prizePos.first(0) : 1; }

// A node's xy is relative to its parent, so it goes through global coordinates to reach the
// table's. The callers use the result as a position inside the "cards" layer, which fits as long
// as that layer shares the table's origin. A null child or table gives (0, 0).
glm::vec2 CardGame::GetBetPoint(ui::Node* child) const {
  auto* t = table();
  if (!child || !t) return {0, 0};
  glm::vec2 global = child->parent() ? child->parent()->LocalToGlobal(child->xy()) : child->xy();
  return t->GlobalToLocal(global);
}

// Old cards are dropped from both the list and the layer before new ones are made. The list is
// filled hand by hand, so hand 2, column 3 is at index 5. Without a layer it stays empty.
void CardGame::InitCards() {
  betCards.clear();
  auto* layer = cards();
  if (!layer) return;
  layer->RemoveChildren();
  for (int32_t hand = 1; hand <= 3; ++hand) {
    for (int32_t column = 1; column <= 3; ++column) {
      auto card = GeCard(hand, column);
      if (!card) continue;
      layer->AddChild(card);
      card->SetVisible(false);
    }
  }
}

std::shared_ptr<Card> CardGame::GeCard(int32_t hand, int32_t column) {
  // The cast succeeds only if Card was registered for "Component10" before this call; otherwise
  // the slot gets no card.
  auto card = std::dynamic_pointer_cast<Card>(ui::Package::CreateObject(game().profile().name, "Component10"));
  if (!card) return nullptr;
  betCards.push_back(card);
  card->SetScale(1, 1);
  card->SetRotation(0);
  card->pos = hand;
  card->col = column;
  return card;
}

void CardGame::OnData(const std::any&) {
  if (!shown()) return;
  fa::Data& data = game().Instance<fa::Data>();
  if (data.phase == fa::PhaseModel::PHASE_BET) {
    if (_playing) return;
    DealCards();
    return;
  }
  // A payload without cards leaves `_playing` false, so a later update in the same phase can still
  // start the turn.
  if (data.phase == fa::PhaseModel::PHASE_GAME && data.hasPhaseData(2) && data.phaseData[2].rewardCards && !_playing) {
    // The copy outlives the round: WinIndex() and the tags read it until the next reveal replaces
    // it.
    _phaseData = fa::Utils::ShallowCopy(&data.phaseData[2]);
    _playing = true;
    FlipCards();
  }
}

void CardGame::DealCards() {
  fa::Data& data = game().Instance<fa::Data>();
  auto* layer = cards();
  if (!shown() || data.phase != fa::PhaseModel::PHASE_BET || _playing || !layer) return;
  _playing = true;
  const float delays[3] = {0, 0.4f, 0.8f};
  // Columns are the outer loop, so each hand gets its first card before any gets its second. A
  // flight takes 0.4 s, the same as the step between delays, so one column lands as the next sets
  // off.
  for (int32_t column = 1; column <= 3; ++column) {
    for (int32_t hand = 1; hand <= 3; ++hand) {
      for (auto& card : betCards) {
        if (card->pos != hand || card->col != column || card->parent() != layer) continue;
        const glm::vec2 target = GetBetPoint(Slot(hand, column));
        // Adding a card that is already in the layer moves it to the top, so later cards fly over
        // earlier ones.
        layer->AddChild(card);
        card->DealCard(layer->width() / 2 - card->width() / 2, -2 * card->height(), target.x, target.y,
                       delays[column - 1]);
      }
    }
  }
}

void CardGame::FlipCards() {
  finished_ = 0;
  // This hides the tags and also writes the new ranks into them, so `_phaseData` must already be
  // set.
  InitCardTag(false);
  for (int32_t hand = 1; hand <= 3; ++hand) PlayCards(hand);
}

void CardGame::PlayCards(int32_t hand) {
  auto* layer = cards();
  if (!_phaseData || !_phaseData->rewardCards || !layer) return;
  const auto& hands = *_phaseData->rewardCards;
  // A hand the payload does not list is not turned and never counts as finished.
  if (static_cast<size_t>(hand) > hands.size()) return;
  const fa::HandsInfo& info = hands[static_cast<size_t>(hand - 1)];
  size_t i = 0;
  for (int32_t column = 1; column <= 3; ++column) {
    for (auto& card : betCards) {
      if (card->pos != hand || card->col != column || card->parent() != layer) continue;
      if (i >= info.cards.size()) return;
      // A viewer who joined after the deal has hidden cards that never flew, so each is shown and
      // put at its slot here.
      card->SetVisible(true);
      card->InitCard(info.cards[i++]);
      const glm::vec2 at = GetBetPoint(Slot(hand, column));
      card->SetXY(at.x, at.y);
      card->FlipCard([this](Card& c) { OnCardTurned(c); });
    }
  }
}

// The three cards of a hand turn together, so column 1 alone asks for the sound and column 3 alone
// brings up the tag.
void CardGame::OnCardTurned(Card& card) {
  fa::Game& g = game();
  if (card.col == 1) g.events().Dispatch(fa::GameEvent::PLAY_BET_AUDIO, fa::PLAY_BET_AUDIO{"flipCard", 0});
  if (card.col != 3) return;
  auto* t = table();
  auto* tag = t ? fa::Field<ui::Node>(t, "cardTag_" + std::to_string(card.pos)) : nullptr;
  if (!tag) return;
  tag->SetVisible(true);
  ui::Transition* t0 = fa::TransOf(tag, "t0");
  auto finish = [this] {
    // Runs once for each tag; the first two calls only count, and the third goes on to the history
    // button and the winner.
    if (++finished_ != 3) return;
    UpdateHistoryBtn();
    auto* tb = table();
    // A winner of 0 looks for "CardItem_0", finds no such hand and ends in the log line.
    if (auto* area = tb ? fa::Field<fa::CardItem>(tb, "CardItem_" + std::to_string(WinIndex())) : nullptr) {
      area->SetHighLight(true);
    } else {
      game().log().log("[CardGame]", "no hand", WinIndex());
    }
  };
  if (t0) {
    t0->Play(finish);
  } else {
    // A tag without a transition still counts, so the winner does not wait for it.
    finish();
  }
}

void CardGame::InitCardTag(bool visible) {
  auto* t = table();
  if (!t) return;
  for (int32_t k = 1; k <= 3; ++k) {
    auto* tag = fa::Field<ui::Node>(t, "cardTag_" + std::to_string(k));
    if (!tag) continue;
    tag->SetVisible(visible);
    // The labels are filled even while the tags are being hidden, so OnCardTurned() only has to
    // make a tag visible.
    if (_phaseData && _phaseData->rewardCards && static_cast<size_t>(k) <= _phaseData->rewardCards->size()) {
      const int32_t rank = (*_phaseData->rewardCards)[static_cast<size_t>(k - 1)].rank;
      // The hands' ranks are 0 (a high card) to 5 (three of a kind); another names no hand.
      if (auto* label = fa::Path<ui::TextField>(tag, {"n32", "n33"})) {
        label->SetText(rank >= 0 && rank <= 5 ? fa::Utils::lang(game(), "card_rank_" + std::to_string(rank)) : std::string());
      }
    }
  }
}

// The reveal payload comes first, then the front of the history, then position 1. With no payload
// and a history of {3, 1} the icon is "pos_icon_3".
void CardGame::UpdateHistoryBtn(const std::any&) {
  fa::Game& g = game();
  fa::Data& data = g.Instance<fa::Data>();
  int32_t position = 1;
  if (data.hasPhaseData(2)) {
    position = data.phaseData[2].prizePos.first(0);
  } else if (auto& h = g.Instance<fa::PhaseModel>().history; h && !h->empty()) {
    position = h->front();
  }
  auto v = std::dynamic_pointer_cast<fa::MainView>(view_.lock());
  auto* button = v ? v->Get("n16") : nullptr;
  if (!button) return;
  if (auto* icon = fa::Field<ui::Loader>(button, "n16")) {
    icon->SetUrl(ui::Package::GetItemUrl(g.profile().name, "pos_icon_" + std::to_string(position)));
  }
  if (auto* text = fa::Field<ui::TextField>(button, "n15")) text->SetText(fa::Utils::lang(g, "history_new"));
}

void CardGame::PhaseChange(const std::any&) {
  if (!shown()) return;
  // Cleared before the dispatch below, because OnData() starts no turn while it is set.
  _playing = false;
  const int32_t phase = game().Instance<fa::Data>().phase;
  if (phase == fa::PhaseModel::PHASE_BET) InitCardTag(false);
  // Starts the turn from data already held; the deal in the bet phase waits for the next data
  // update instead.
  if (phase == fa::PhaseModel::PHASE_GAME) game().events().Dispatch(fa::GameEvent::DATA_UPDATE);
}

}  // namespace qel::teenpatti
