#pragma once
// The round data of the horse race, one for the process: the connector, the viewer's profile
// and balance, the round phase with its deadline and per-phase records, the round's bets, the
// past winners, the top winners of the round, the room's bet limit and odds bands and the
// host pages. The route services give it every gate, login and sync answer (`handle`) and
// every "user" record (`updateUserProfile`); the Phase module applies the phase pushes.
//
//   Data& data = DataOf<HorseGame>::Ins();   // qel::horse::mod::Data::Ins()
//   data.phaseEntry(2).Get("raceResult");    // the race of the game phase
//
// A login or sync answer is read whole before anything changes: one that lacks a member the
// game relies on ("betMax", "hrScore", "taskCount", "taskStatus", and "status", "nextts",
// "historyUnit" of a "roomInfo"), or has one of the wrong kind, is refused with one log line.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModuleMain.h"

namespace betting_b::horse {

class Data final : public DataModel {
 public:
  static constexpr const char* kGateRoute = "gate.gateHandler.queryEntry";
  static constexpr const char* kLoginRoute = "connector.entryHandler.enter";
  static constexpr const char* kSyncRoute = "connector.entryHandler.syncData";
  static constexpr std::int32_t totalHistoryCount = 12;

  explicit Data(GameContext& context);

  // DataModel
  void handle(const DynValue& error, const DynValue& data, const std::string& router) override;
  void updateUserProfile(const DynValue& data) override;
  DynValue uid() const override { return uid_ ? DynValue(*uid_) : DynValue(); }
  void setUid(const std::string& uid) override { uid_ = uid; }

  // Enters `phase`; any phase entered from the reward phase starts without bets.
  void updatePhase(std::int32_t phase, std::int64_t ts);
  // In the game phase, puts the race's winner ("firstHorseInfo") at the front of `history`.
  void updateHistory();
  // The entry of `phaseData` for a phase ("0" to "3").
  DynValue phaseEntry(std::int32_t phase) const { return phaseData.Get(std::to_string(phase)); }
  void setPhaseEntry(std::int32_t phase, DynValue record) { phaseData.Set(std::to_string(phase), std::move(record)); }

  bool hasInitUserProfile = false;
  std::optional<UserProfile> userProfile;
  std::int64_t bet = 200;
  DynValue bets = DynValue::Object();
  std::vector<DynValue> history;
  std::int32_t phase = -1;
  std::int64_t phaseNextTS = 0;
  DynValue topRewardPlayers = DynValue::Array();
  std::int64_t otherReward = 0;
  DynValue phaseData;
  std::int64_t lastReward = 0;
  std::optional<std::string> minForceUpdateVersion;
  std::int64_t betMax = 0;
  DynValue hrScore;  // the odds bands, null before the first login answer
  std::optional<std::string> taskUrl;
  std::optional<std::string> ruleUrl;
  std::optional<std::string> rankingUrl;
  std::optional<std::string> exchangeShopUrl;

 private:
  void handleRoom(const DynValue& data);

  GameContext& context_;
  std::optional<std::string> uid_;
};

// The round data of `Game` (`Data.Ins`), made on first use.
template <class Game>
struct DataOf {
  static Data& Ins() {
    static Data& data = *std::make_unique<Data>(ContextOf<Game>()).release();
    return data;
  }
};

}  // namespace betting_b::horse
