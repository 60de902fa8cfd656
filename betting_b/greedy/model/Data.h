#pragma once
// The round data of the greedy wheel, one per game for the process: the connector, the
// viewer's profile and balance, the round phase with its deadline and per-phase records, the
// bets of this round and of the last one, the recent winning cells, the room's limits and
// multipliers and the host pages. The route services give it every gate, login and sync
// answer (`handle`) and every "user" record (`updateUserProfile`); the Phase module applies
// the phase pushes.
//
//   Data& data = DataOf<GreedyGame>::Ins();   // qel::greedy::mod::Data::Ins()
//   data.phase;                               // -1 until a login answer with "roomInfo"
//
// A login or sync answer is read whole before anything changes: one that lacks a required
// member, or has one of the wrong kind, is refused with one log line. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModuleMain.h"
#include "betting_b/greedy/Edition.h"

namespace betting_b::greedy {

class Data final : public DataModel {
 public:
  static constexpr const char* kGateRoute = "gate.gateHandler.queryEntry";
  static constexpr const char* kLoginRoute = "connector.entryHandler.enter";
  static constexpr const char* kSyncRoute = "connector.entryHandler.syncData";
  // The wheel's cells, 1 to 8: `pos` and the history hold only these (0: none).
  static constexpr std::int32_t kCells = 8;

  Data(GameContext& context, const Edition& edition);

  // DataModel
  void handle(const DynValue& error, const DynValue& data, const std::string& router) override;
  void updateUserProfile(const DynValue& data) override;
  DynValue uid() const override { return uid_ ? DynValue(*uid_) : DynValue(); }
  void setUid(const std::string& uid) override { uid_ = uid; }

  // Enters `phase`; leaving or re-entering the reward phase moves `bets` to `lastGameBet`.
  void updatePhase(std::int32_t phase, std::int64_t ts);
  // Puts the phase-2 result at the front of `history`.
  void updateHistory();
  // The entry of `phaseData` for a phase.
  DynValue phaseEntry(std::int32_t phase) const { return phaseData.Get(std::to_string(phase)); }
  void setPhaseEntry(std::int32_t phase, DynValue record) { phaseData.Set(std::to_string(phase), std::move(record)); }

  // The carnival edition's bet-again: the stake of the last round, and placing it again.
  std::int64_t calcRebetSilver() const;
  void onBtnRebetClick();
  // Posts the last round's own stakes again: {"bets": [{"unit": "3", "bet": 200}, ...]}, one
  // entry per cell with a stake above 0, in cell order, without a reply callback.
  void postRebet();

  const Edition& edition() const { return edition_; }

  std::int32_t totalHistoryCount;
  std::string rid;
  std::int32_t port = 0;
  bool hasInitUserProfile = false;
  std::optional<UserProfile> userProfile;
  std::int64_t bet = 200;
  DynValue bets = DynValue::Object();
  DynValue lastGameBet = DynValue::Object();
  // The bet records that the bet pushes queued for the board (`BetModel.BET_RECORDS`):
  // {"unit": text, "bet": 64-bit, "uid": text}, in push order.
  DynValue BET_RECORDS = DynValue::Array();
  DynValue sysBanker;
  std::vector<std::int32_t> history;
  std::int32_t phase = -1;
  std::int64_t phaseNextTS = 0;
  DynValue topRewardPlayers = DynValue::Array();
  std::int64_t otherReward = 0;
  DynValue phaseData;
  std::int64_t lastReward = 0;
  std::optional<std::string> minForceUpdateVersion;
  std::int64_t betMax = 0;
  std::optional<std::vector<std::int32_t>> multis;
  std::optional<std::string> taskUrl;
  std::optional<std::string> ruleUrl;
  std::optional<std::string> rankingUrl;
  std::optional<std::string> exchangeShopUrl;
  std::int32_t pos = 0;
  // The carnival edition's.
  std::int32_t score = 0;
  DynValue maxRewardUsers = DynValue::Array();
  DynValue myRanking;
  DynValue ranking = DynValue::Array();
  std::int64_t restSeconds = 0;
  std::int32_t rank = 0;

 private:
  void handleGate(const DynValue& data);
  void handleRoom(const DynValue& data);

  GameContext& context_;
  const Edition& edition_;
  std::optional<std::string> uid_;
};

// Whether the edition's modules take their full-screen views: the carnival edition, unless the
// screen type is half screen (the type of the moment the module is built).
bool FullScreenLayout(GameContext& context, const Data& data);

// The round data of `Game` (`Data.Ins`), made on first use.
template <class Game>
struct DataOf {
  static Data& Ins() {
    static Data& data = *std::make_unique<Data>(ContextOf<Game>(), EditionOf(Game::profile)).release();
    return data;
  }
};

}  // namespace betting_b::greedy
