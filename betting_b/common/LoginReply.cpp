#include "betting_b/common/LoginReply.h"

namespace betting_b {

LoginReply LoginReply::Read(const DynValue& data, bool readsDiamond, bool tasks) {
  LoginReply r;
  const DynValue user = data.Get("user");
  if (!user.IsNull() && !user.IsObject()) throw DynValueError("\"user\" is not a record");
  if (readsDiamond && user.Has("diamond")) r.diamond = user.Get("diamond").AsInt64();
  const DynValue room = data.Get("roomInfo");
  if (!room.IsNull()) {
    if (!room.IsObject()) throw DynValueError("\"roomInfo\" is not a record");
    r.hasRoom = true;
    r.status = RequiredMember(room, "status").AsInt32();
    r.nextts = RequiredMember(room, "nextts").AsInt64();
    if (room.Has("phaseData")) {
      r.phaseRecord = RequiredMember(room, "phaseData", DynKind::Object);
      if (r.phaseRecord.Has("topRewardPlayers"))
        r.topRewardPlayers = RequiredMember(r.phaseRecord, "topRewardPlayers", DynKind::Array);
      if (r.phaseRecord.Has("otherReward")) r.otherReward = r.phaseRecord.Get("otherReward").AsInt64();
    }
    r.historyUnit = RequiredMember(room, "historyUnit", DynKind::Array);
    if (room.Has("bet")) r.bet = RequiredMember(room, "bet", DynKind::Object);
  }
  if (data.Has("rewardDiamond")) r.lastReward = data.Get("rewardDiamond").AsInt64();
  r.betMax = RequiredMember(data, "betMax").AsInt64();
  if (tasks) {
    r.taskCount = RequiredMember(data, "taskCount").AsInt32();
    r.taskStatus = RequiredMember(data, "taskStatus").AsBool();
  }
  return r;
}

}  // namespace betting_b
