/*
 * Copies a login or sync reply into a plain record, member by member, and throws at the first one
 * that does not fit. The record is a local returned at the end, so a throw hands the caller no
 * half-read values.
 */
#include "betting_b/common/LoginReply.h"

namespace betting_b {

LoginReply LoginReply::Read(const DynValue& data, bool readsDiamond, bool tasks) {
  LoginReply r;
  const DynValue user = data.Get("user");
  if (!user.IsNull() && !user.IsObject()) throw DynValueError("\"user\" is not a record");
  // A balance that is no amount (missing, of another kind, below 0) leaves the one held.
  if (readsDiamond && user.Has("diamond")) r.diamond = AmountValue(user.Get("diamond"));
  const DynValue room = data.Get("roomInfo");
  // Without a room the fields below keep their defaults, and a status of 0 may then mean either no
  // room or a real 0; hasRoom tells them apart.
  if (!room.IsNull()) {
    if (!room.IsObject()) throw DynValueError("\"roomInfo\" is not a record");
    r.hasRoom = true;
    r.status = RequiredMember(room, "status").AsInt32();
    r.nextts = RequiredMember(room, "nextts").AsInt64();
    // Optional members are tested for presence first, because RequiredMember would refuse the
    // whole reply over an absent one.
    if (room.Has("phaseData")) {
      r.phaseRecord = RequiredMember(room, "phaseData", DynKind::Object);
      if (r.phaseRecord.Has("topRewardPlayers"))
        r.topRewardPlayers = FirstRows(RequiredMember(r.phaseRecord, "topRewardPlayers", DynKind::Array),
                                       "roomInfo.phaseData.topRewardPlayers");
      if (r.phaseRecord.Has("otherReward")) r.otherReward = r.phaseRecord.Get("otherReward").AsAmount();
    }
    r.historyUnit = RequiredMember(room, "historyUnit", DynKind::Array);
    if (room.Has("bet")) r.bet = RequiredMember(room, "bet", DynKind::Object);
  }
  if (data.Has("rewardDiamond")) r.lastReward = data.Get("rewardDiamond").AsAmount();
  r.betMax = RequiredMember(data, "betMax").AsAmount();
  if (tasks) {
    r.taskCount = RequiredMember(data, "taskCount").AsInt32();
    r.taskStatus = RequiredMember(data, "taskStatus").AsBool();
  }
  return r;
}

}  // namespace betting_b
