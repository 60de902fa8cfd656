#include "betting_a/common/CardBet.h"

#include <cmath>

#include "betting_a/common/Game.h"

namespace qel::betting_a {

bool CardBet::SetPrices(const std::vector<int32_t>& prices) {
  bool usable = !prices.empty();
  for (size_t i = 0; usable && i < prices.size(); ++i) {
    if (prices[i] <= 0 || (i > 0 && prices[i] <= prices[i - 1])) usable = false;
  }
  if (!usable) {
    betCosts.clear();
    game().log().log("[CardBet]", "bet prices not usable, betting is off", ToJson(prices).dump());
    return false;
  }
  betCosts = prices;
  return true;
}

std::vector<UserBet> CardBet::GetBetDataByCoin(double silverCoin, int32_t pos) const {
  std::vector<UserBet> result;
  if (silverCoin <= 0 || betCosts.empty()) return result;
  double amount = silverCoin;
  const double smallest = betCosts.front();
  for (size_t i = betCosts.size(); i-- > 0;) {
    const double price = betCosts[i];
    if (amount >= price) {
      const double n = std::floor(amount / price);
      for (double k = 0; k < n && result.size() < kMaxChipsPerAmount; ++k) result.push_back(UserBet{betCosts[i], pos});
      amount = std::fmod(amount, price);
    }
    if (amount < smallest) break;
  }
  return result;
}

}  // namespace qel::betting_a
