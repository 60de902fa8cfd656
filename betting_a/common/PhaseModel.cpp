/*
 * Polls the server on a heartbeat timer and fetches the round history. Each poll takes a number
 * when sent, and its answer goes to Data unless a newer one has already been taken, while a count
 * of open polls holds back new ones when answers are slow.
 */
#include "betting_a/common/PhaseModel.h"

#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/Service.h"
#include "engine/routine/Unhandled.h"

namespace qel::betting_a {

void PhaseModel::startPing() {
  game().heartbeat().Add(1.0f, -1, this, &PhaseModel::update);
  // The first poll goes out at once instead of waiting for the timer.
  RequestPing();
}

void PhaseModel::update(const std::any&) {
  if (outstanding_ >= kMaxOutstanding) {
    game().log().log("[PhaseMode]", "skip", outstanding_);
    return;
  }
  RequestPing();
}

void PhaseModel::RequestPing() {
  engine::Task<> ping = Ping();
  (void)ping;
}

engine::Task<> PhaseModel::Ping() {
  Game& g = game();
  PingParam param;
  param.ts = g.Instance<Data>().reqTime;
  ++outstanding_;
  const uint64_t poll = ++sent_;
  engine::Task<std::optional<PingResponse>> ask = Service::ping(g, param);
  std::optional<PingResponse> answer = co_await ask;
  // Lowered before the answer is judged, so a late or empty one frees its place too.
  --outstanding_;
  if (answer) {
    // If poll 6 is answered before poll 5, taken_ is 6 and the answer to 5 is dropped. An empty
    // answer skips this check, leaves taken_ alone and is still handed to Data.
    if (poll < taken_) {
      g.log().log("[PhaseMode]", "late", poll, taken_);
      co_return;
    }
    taken_ = poll;
  }
  try {
    g.Instance<Data>().handleSeverData(answer);
  } catch (const std::exception& e) {
    g.log().log("[PhaseMode]", e.what(), engine::DescribeException(std::current_exception()));
  }
}

engine::Task<> PhaseModel::HistorySync() {
  Game& g = game();
  if (g.profile().dice()) {
    engine::Task<std::optional<DiceHistoryResponse>> ask = Service::diceHistory(g);
    std::optional<DiceHistoryResponse> answer = co_await ask;
    // Without an answer the earlier history stays and no update is dispatched.
    if (!answer) co_return;
    diceHistory = answer->history;
  } else {
    engine::Task<std::optional<HistoryResponse>> ask = Service::history(g);
    std::optional<HistoryResponse> answer = co_await ask;
    if (!answer) co_return;
    history = answer->history;
  }
  g.events().Dispatch(GameEvent::UPDATE_HISTORY_ICON);
}

}  // namespace qel::betting_a
