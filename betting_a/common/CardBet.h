#pragma once
// The betting side of a family-A table: the chip prices, the chip split, and (with the bet
// areas) the taps, bet requests, chips on the table, stake labels, countdown, top-5 list and
// the continue-bet offer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "betting_a/common/Records.h"
#include "betting_a/common/Singleton.h"

namespace qel::betting_a {

class Bet;
class MainView;

class CardBet : public Singleton<CardBet> {
 public:
  // The most chips one amount is drawn as; the labels still show the whole amount.
  static constexpr size_t kMaxChipsPerAmount = 50;

  explicit CardBet(Game& game) : Singleton(game) {}

  std::vector<int32_t> betCosts;

  // Takes the prices of the login answer when they are usable (positive, ascending, at least
  // one); otherwise betting stays off, with one log line.
  bool SetPrices(const std::vector<int32_t>& prices);
  bool bettingOn() const { return !betCosts.empty(); }

  // The greedy split of an amount into chips, largest first; a rest below the smallest price
  // is dropped, and at most kMaxChipsPerAmount chips are made. Nothing without prices.
  std::vector<UserBet> GetBetDataByCoin(double silverCoin, int32_t pos) const;
};

}  // namespace qel::betting_a
