/*
 * Ties each server call to its endpoint path and to the record type its answer is read into. The
 * methods keep no state: each starts CreateApi on the game's own api and hands its task back to
 * the caller.
 */
#include "betting_a/common/Service.h"

#include "betting_a/common/Game.h"

namespace qel::betting_a {

engine::Task<std::optional<LoginData>> Service::createLogin(Game& game, const LoginParams& params) {
  return game.api().CreateApi<LoginData>("user/login", params, IgnoreError());
}

// No options are passed, unlike the quiet calls that use IgnoreError. The failure pointer may be
// null and is moved on into the call.
engine::Task<std::optional<UserBetResponse>> Service::bet(Game& game, const UserBetParam& params,
                                                          std::shared_ptr<std::string> failure) {
  return game.api().CreateApi<UserBetResponse>("user/bet", params, std::nullopt, std::move(failure));
}

engine::Task<std::optional<PingResponse>> Service::ping(Game& game, const PingParam& params) {
  return game.api().CreateApi<PingResponse>("user/ping", params, IgnoreError());
}

engine::Task<std::optional<HistoryResponse>> Service::history(Game& game) {
  // Left empty for teen patti, so CreateApi gets no options there.
  std::optional<CreateAPIOptions> options;
  if (!game.profile().teenPatti()) options = IgnoreError();
  return game.api().CreateApi<HistoryResponse>("user/history", EmptyParam{}, options);
}

// Same path as history, but read into the dice record, so the caller must pick the method that
// fits its game.
engine::Task<std::optional<DiceHistoryResponse>> Service::diceHistory(Game& game) {
  return game.api().CreateApi<DiceHistoryResponse>("user/history", EmptyParam{}, IgnoreError());
}

engine::Task<std::optional<BalanceResponse>> Service::balance(Game& game) {
  return game.api().CreateApi<BalanceResponse>("user/balance", EmptyParam{}, IgnoreError());
}

engine::Task<std::optional<TaskInfoResponse>> Service::getTaskInfo(Game& game) {
  return game.api().CreateApi<TaskInfoResponse>("user/getTaskInfo", EmptyParam{}, IgnoreError());
}

engine::Task<std::optional<Top5Response>> Service::getTop5(Game& game) {
  return game.api().CreateApi<Top5Response>("game/top5", EmptyParam{}, IgnoreError());
}

}  // namespace qel::betting_a
