#pragma once
// The payout of a family-A table, once per payout phase: the chips of the losing areas fly off,
// the winnings arrive as new chips on the winning area (roulette: on each winning area), the
// winning chips fly to their owners (the top-5 entries beside the table, the viewer, and the
// "players" entry for everyone else, each entry showing what it won), the viewer's win shows
// in a pop-up for 3 s, then a countdown to the end of the phase. With 3 s or less left only the
// countdown shows.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"

namespace engine::ui {
class Node;
}

namespace qel::betting_a {

class Bet;
class MainView;
class MyRewardPop;

// Flight parameter records of the payout; no step of the sequence uses them.
struct BetFlyParm {
  float rate = 0, scale = 0, tp = 0;
};
struct BetFlyParm2 {
  float x = 0, y = 0, scale = 0, time = 0;
};

class CardReward : public Singleton<CardReward> {
 public:
  static constexpr int TIME_GAME = 3000;
  static constexpr int TIME_MY_REWARD = 3000;
  static constexpr int GAME = 0;
  static constexpr int MYREWARD = 1;
  static constexpr int WAITING = 2;

  using Chips = std::vector<std::shared_ptr<Bet>>;

  explicit CardReward(Game& game) : Singleton(game) {}

  bool _playing = false;
  std::optional<PhaseData> _phaseData;
  std::shared_ptr<MyRewardPop> myReward;
  int status = -1;
  Chips bets;              // roulette: this payout's chips
  // Chips that stand for more than their price: the last chip of an amount that needed more
  // chips than are drawn. Emptied when a payout brings its chips.
  std::map<const Bet*, int64_t> _carried;
  bool isplaying = false;  // roulette: the countdown's closing animation has started

  void Init(MainView& view);
  void Update(const std::any&);
  void PhaseChange(const std::any&);

  // The steps of the sequence.
  void Next();
  void UpdateStatus();
  void RemoveBet(std::function<void()> next);
  void PlayGame();
  void AddBet(std::function<void()> next);
  void DealBets();
  void PlaySelf(const Chips& mine);
  // Flies the chips (their centres) to `target` in groups of three, a step of
  // min(0.1, totalTime / n) apart; `next` runs when the last has arrived (at once for none).
  void PlayBet(const Chips& chips, glm::vec2 target, std::function<void()> next, float totalTime);
  // New chips for an amount, largest first, on the winning area (roulette: on `area`), owned
  // by `uid`; a rest below the smallest price is dropped. At most CardBet::kMaxChipsPerAmount
  // chips are drawn; then the last one carries the value of those left out.
  Chips GetBetsBySiliveCoin(double amount, const std::string& area, const std::string& uid);
  // The value of the chips: their prices plus what they carry.
  int64_t GetSilverByBets(const Chips& chips) const;
  void ShowMyReward();
  void ShowWaiting();
  void InitTime(const std::any& = {});
  bool isRemoveFromUI() const;

  // The viewer's user id.
  std::string viewerId() const;

 private:
  void DoLogic();
  void Wait(float seconds, std::function<void()> then);
  glm::vec2 TopCentre() const;
  glm::vec2 BankCentre() const;
  // Brings new chips from `start` (their centre's x there when `centred`) to random spots of
  // their areas' drop regions.
  void Land(const Chips& chips, glm::vec2 start, bool centred, std::function<void()> next);
  engine::ui::Node* ListEntryOf(const std::string& uid) const;
  void ShowAmount(engine::ui::Node* entry, const std::string& text) const;
  std::function<void()> Reveal(engine::ui::Node* entry) const;
  MainView* view() const;

  std::weak_ptr<engine::ui::Node> view_;
  uint64_t waits_ = 0;
};

}  // namespace qel::betting_a
