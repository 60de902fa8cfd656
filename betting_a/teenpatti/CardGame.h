#pragma once
// The teen patti reveal: nine cards dealt face down during the bet phase (three per hand), then
// turned hand after hand when the reveal phase begins, each hand's rank shown and the winning
// hand lit. The server names every card, rank and the winner; the client only shows them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"

namespace engine::ui {
class Component;
class Node;
}
namespace qel::betting_a {
class MainView;
}

namespace qel::teenpatti {

class Card;

class CardGame : public betting_a::Singleton<CardGame> {
 public:
  enum class Rank { Nothing = 0, Pair = 1, Flush = 2, Straight = 3, StraightFlush = 4, Three = 5 };

  explicit CardGame(betting_a::Game& game) : Singleton(game) {}

  std::optional<betting_a::PhaseData> _phaseData;
  bool _playing = false;
  std::vector<std::shared_ptr<Card>> betCards;

  void Init(betting_a::MainView& view);
  int32_t WinIndex() const;
  // A child's position in the table component's coordinates.
  glm::vec2 GetBetPoint(engine::ui::Node* child) const;

  void OnData(const std::any&);
  void PhaseChange(const std::any&);
  void UpdateHistoryBtn(const std::any& = {});
  void InitCardTag(bool visible);
  int finishedHands() const { return finished_; }

 private:
  void DoLogic();
  void InitCards();
  std::shared_ptr<Card> GeCard(int32_t hand, int32_t column);
  void DealCards();
  void FlipCards();
  void PlayCards(int32_t hand);
  void OnCardTurned(Card& card);
  engine::ui::Component* table() const;
  engine::ui::Component* cards() const;
  engine::ui::Node* Slot(int32_t hand, int32_t column) const;
  bool shown() const;

  std::weak_ptr<engine::ui::Node> view_;
  int finished_ = 0;
};

}  // namespace qel::teenpatti
