#pragma once
// What the login and sync replies of the greedy wheel and the horse race carry alike, read
// whole before the round data takes any of it: a member that is missing where it is required,
// or of the wrong kind, throws DynValueError and the reply is refused as a whole. Each game
// reads its own members beside these.
//
//   const LoginReply r = LoginReply::Read(data, /*readsDiamond=*/userProfile.has_value());
//   if (r.hasRoom) updatePhase(r.status, r.nextts);

#include <cstdint>
#include <optional>

#include "betting_b/common/DynValue.h"

namespace betting_b {

struct LoginReply {
  std::optional<std::int64_t> diamond;  // "user"."diamond", when asked for and an amount (AmountValue)
  bool hasRoom = false;                 // whether there is a "roomInfo"
  std::int32_t status = 0;              // of "roomInfo", required there
  std::int64_t nextts = 0;              // of "roomInfo", required there
  DynValue phaseRecord;                 // "roomInfo"."phaseData", an object; null without one
  DynValue topRewardPlayers;            // of the phase record, a list; null without
  std::int64_t otherReward = 0;         // of the phase record
  DynValue historyUnit;                 // "roomInfo"."historyUnit", a list, required there
  DynValue bet;                         // "roomInfo"."bet", an object; null without
  std::int64_t lastReward = 0;          // "rewardDiamond"
  std::int64_t betMax = 0;              // required
  std::int32_t taskCount = 0;           // required unless `tasks` is false
  bool taskStatus = false;              // required unless `tasks` is false

  // `readsDiamond`: the balance is taken from "user"; `tasks`: the reply carries the task
  // members.
  static LoginReply Read(const DynValue& data, bool readsDiamond, bool tasks = true);
};

}  // namespace betting_b
