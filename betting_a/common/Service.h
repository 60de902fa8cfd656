#pragma once
// The endpoints of a family-A game server. Each answers with its record, or none on any
// failure; `ignoreError` endpoints report only 501, 507 and 508 to the player. (The server's
// development login and its silver grant are not offered: nothing here calls them, and a
// client must not be able to grant silver.)

#include "betting_a/common/Api.h"
#include "betting_a/common/Records.h"

namespace qel::betting_a {

class Game;

class Service {
 public:
  static engine::Task<std::optional<LoginData>> createLogin(Game& game, const LoginParams& params);
  static engine::Task<std::optional<UserBetResponse>> bet(Game& game, const UserBetParam& params,
                                                           std::shared_ptr<std::string> failure = nullptr);
  static engine::Task<std::optional<PingResponse>> ping(Game& game, const PingParam& params);
  // Teen patti and roulette (teen patti reports its errors, roulette does not).
  static engine::Task<std::optional<HistoryResponse>> history(Game& game);
  // Dice.
  static engine::Task<std::optional<DiceHistoryResponse>> diceHistory(Game& game);
  static engine::Task<std::optional<BalanceResponse>> balance(Game& game);
  static engine::Task<std::optional<TaskInfoResponse>> getTaskInfo(Game& game);
  // Roulette.
  static engine::Task<std::optional<Top5Response>> getTop5(Game& game);

  static CreateAPIOptions IgnoreError() { return CreateAPIOptions{false, true}; }
};

}  // namespace qel::betting_a
