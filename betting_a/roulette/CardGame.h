#pragma once
// The roulette reveal: the wheel panel slides in, the disc turns and the ball runs and drops
// into the winning pocket, the number shows, the panel slides out during the last second of
// the phase and then the winning bet areas are lit. A viewer who comes after the phase end
// sees the result at once. The history button shows the latest numbers with their colours.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"

namespace engine::ui {
class Node;
}
namespace qel::betting_a {
class MainView;
}

namespace qel::roulette {

class Wheel;
class WheelBall;

class CardGame : public betting_a::Singleton<CardGame> {
 public:
  explicit CardGame(betting_a::Game& game) : Singleton(game) {}

  std::optional<betting_a::PhaseData> _phaseData;
  bool _playing = false;
  bool _openBox = false;  // cleared by the bet areas at a new bet phase
  std::vector<int32_t> history;
  double timer = 0;

  void Init(betting_a::MainView& view);
  void OnData(const std::any&);
  void PhaseChange(const std::any&);
  void StartWheel();
  void StopWheel();
  // The per-frame spin step.
  void UpdateHandler(const std::any& = {});
  void ShowResult(const std::any& = {});
  // Lights the bet areas in `areas` and clears the others.
  void SetHighLight(const std::vector<int32_t>& areas);
  void UpdateHistoryBtn(const std::any& = {});
  void HistoryRender(int index, engine::ui::Node* item);
  Wheel* wheel() const;
  WheelBall* ball() const;
  bool spinning() const;

 private:
  void DoLogic();
  betting_a::MainView* view() const;
  bool shown() const;
  void ShowNumber(engine::ui::Node* face, int32_t number) const;

  std::weak_ptr<engine::ui::Node> view_;
};

}  // namespace qel::roulette
