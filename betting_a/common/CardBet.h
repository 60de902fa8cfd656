#pragma once
// The betting side of a family-A table: the chip bar and the selected chip, taps on the bet
// areas, the bet request and its answer, the chips on the table (the player's own and other
// players'), the stake labels, the bet countdown, the top-5 list beside the table and the
// continue-bet button that repeats the previous round's bets.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_a/common/Data.h"
#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Task.h"
#include "engine/ui/Node.h"

namespace engine::ui {
class Component;
class List;
}

namespace qel::betting_a {

class Bet;
class CardItem;
class MainView;

class CardBet : public Singleton<CardBet> {
 public:
  // The most chips one amount is drawn as; the labels still show the whole amount.
  static constexpr size_t kMaxChipsPerAmount = 50;

  explicit CardBet(Game& game) : Singleton(game) {}

  int32_t _selectedIndex = 0;
  std::vector<std::shared_ptr<Bet>> betPools;
  // A bet area draws at most the row limit of the chips laid in the bet phase (the payout's
  // chips have their cap per amount); the stake totals still show every stake.
  engine::RowLimit pileRows{"[CardBet] the chips of a bet area"};
  std::vector<int32_t> betCosts;
  std::map<int32_t, std::vector<std::shared_ptr<Bet>>> bets;
  std::vector<UserBet> historyBets;
  std::vector<UserBet> tempBets;
  bool _continueBetLoading = false;
  // Counts the tables laid for a new round: a bet's answer that comes after its round's table
  // was cleared for the next round is of no table here.
  std::uint64_t tableRound = 0;
  std::vector<BetArea> betAreas;  // roulette
  int32_t _betAreaCount = 0;
  bool isplaying = false;  // roulette

  // Takes the prices when they are usable (positive, ascending, at least one); otherwise betting
  // stays off, with one log line.
  bool SetPrices(const std::vector<int32_t>& prices);
  static bool IsStake(const UserBet& bet);
  bool bettingOn() const { return !betCosts.empty(); }
  // The greedy split of an amount into chips, largest first; a rest below the smallest price is
  // dropped, and at most `maxChips` chips are made (chips to draw keep the default cap; the
  // continue bet re-sends its whole amount). Nothing without prices.
  std::vector<UserBet> GetBetDataByCoin(double silverCoin, int32_t pos, size_t maxChips = kMaxChipsPerAmount) const;

  void Init(MainView& view);
  // Taps: on a bet area (its name "CardItem_n") and on the continue-bet button.
  engine::Task<> ItemClick(std::string areaName);
  engine::Task<> OnContinueBet();
  engine::Task<> RequestBets(std::vector<UserBet> list);

  std::shared_ptr<Bet> GetBetObj(int32_t cost, int32_t pos);
  void PlayBet(bool isSelf, int32_t cost, int32_t pos, const std::string& uid, float delay,
               std::function<void()> callBack);
  void PlayBets(const std::vector<BetData>& list, bool isSelf, float totalTime);
  void UpdateBetsPosition();
  void PlayTimeAni(bool isPlay);

  glm::vec2 GetBetPoint(engine::ui::Node* target) const;
  engine::ui::Node* GetCompoentByUid(const std::string& uid) const;
  glm::vec2 GetVector2ByUid(const std::string& uid) const;

  // The parts of the table (none while there is no view).
  MainView* view() const;
  engine::ui::Component* table() const;
  CardItem* Area(int32_t pos) const;
  engine::ui::Component* sidePanel() const;
  engine::ui::List* top5List() const;
  engine::ui::Component* playersEntry() const;
  engine::ui::Node* chipButton(size_t index) const;
  bool onStage() const;

  // Event handlers.
  void Update(const std::any&);
  void PhaseChange(const std::any&);
  void UpdatePosStat(const std::any&);
  void UpdateTop5(const std::any&);
  void InitBetTime();
  void InitContinuedBtn();
  void InitTop5Rewards();

 private:
  void DoLogic();
  void Tick(const std::any&);
  void OnRenderUser(int index, engine::ui::Node* entry);
  std::vector<std::string> ChipButtonNames() const;
  engine::ui::Node* ChipFace(engine::ui::Node* button) const;
  engine::ui::Node* PlayersStart() const;
  std::vector<TopRewardInfo>& ShownTop5();

  std::weak_ptr<engine::ui::Node> view_;
};

}  // namespace qel::betting_a
