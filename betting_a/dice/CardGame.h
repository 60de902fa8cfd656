#pragma once
// The dice reveal: when the reveal phase begins the cup lifts while the dice cycle their faces;
// when it has lifted the dice show the server's values, the winning area is lit, a result
// pop-up shows the dice and their sum when more than a second of the phase is left, and the
// history button shows this round's dice. With 3 s or less left the cup animation starts 3 s
// into its design, silently.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"

namespace engine::ui {
class Component;
class Node;
}  // namespace engine::ui
namespace qel::betting_a {
class MainView;
}

namespace qel::dice {

class Dice;
class DiceResult;

class CardGame : public betting_a::Singleton<CardGame> {
 public:
  explicit CardGame(betting_a::Game& game) : Singleton(game) {}

  std::optional<betting_a::PhaseData> _phaseData;
  bool _playing = false;
  bool _openBox = false;
  std::shared_ptr<DiceResult> popResult;
  std::vector<int32_t> history;

  void Init(betting_a::MainView& view);
  void OnData(const std::any&);
  void PhaseChange(const std::any&);
  void UpdateHistoryBtn(const std::any& = {});
  void HistoryRender(int index, engine::ui::Node* item);
  // The bet areas' part of a new bet phase: puts the cup back when it was lifted.
  void CloseBox();
  Dice* cup() const;

 private:
  void DoLogic();
  void FlipCards();
  void OnCupLifted();
  betting_a::MainView* view() const;
  bool shown() const;

  std::weak_ptr<engine::ui::Node> view_;
};

}  // namespace qel::dice
