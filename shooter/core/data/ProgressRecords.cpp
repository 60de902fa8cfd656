#include "shooter/core/data/ProgressRecords.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

// Row 1 of `battle_pass_config`, or null (the lookup logs it).
std::shared_ptr<const Config::battle_pass_config::Record> PassConfig() {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::battle_pass_config>(), 1);
}

// How often the final reward repeats: each repeat is one more level of the pass, so a table's
// count takes the row limit (a count below 0 repeats it never).
int FinalRewardMaxTimes() {
  const auto row = PassConfig();
  if (!row) return 0;
  engine::RowLimit repeats{"battle_pass_config: the final reward's repeats (bp_final_reward_max_times)"};
  return static_cast<int>(repeats.of(row->bp_final_reward_max_times()));
}

// The claim marks of the answer's text, at most the row limit of them (a pass has no more
// levels).
std::vector<bool> ClaimMarks(std::string_view text) {
  std::vector<bool> marks;
  if (text.empty()) return marks;
  engine::RowLimit rows{"battle pass: the claim marks"};
  for (std::size_t at = 0; rows.of(marks.size() + 1) > marks.size();) {
    const std::size_t comma = text.find(',', at);
    marks.push_back(text.substr(at, comma - at) != "0");
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return marks;
}

}  // namespace

MyActiveInfo MyActiveInfo::Parse(const Msg::ActiveInfo& info) {
  MyActiveInfo out;
  out.Id = info.activeid();
  out.LeftTimes = info.powerlefttimes();
  out.CanBuyTimes = info.gemlefttimes();
  out.IsUnLocked = info.isunlocked();
  out.Lv = std::max(info.curlv(), 1);
  out.RefreshTime = ServerTime::FromNow(info.refreshtime());
  return out;
}

MyWorkingInfo MyWorkingInfo::Parse(const Msg::WorkingInfo& info) {
  MyWorkingInfo out;
  out.Id = info.jobcfgid();
  out.LeftTimes = info.lefttimes();
  out.IsUnLocked = info.isunlocked();
  if (info.offworktime() == 0) {
    out.State = 2;
  } else if (info.offworktime() < 0) {
    out.State = 0;
  } else {
    out.State = 1;
    out.EndTime = ServerTime::FromNow(info.offworktime());
  }
  return out;
}

MyAdPromotionInfo MyAdPromotionInfo::Parse(const Msg::GetAdPromotionA& answer) {
  MyAdPromotionInfo out;
  out.Id = answer.cfgid();
  out.AdTimes = answer.adtimes();
  out.EndTime = ServerTime::FromNow(answer.remainingtime());
  out.ShowTimes = answer.showtimes();
  return out;
}

MyBpInfo MyBpInfo::Parse(const Msg::BattlePassInfoA& answer) {
  MyBpInfo out;
  out.IsVip = answer.isvip();
  out.Season = answer.season();
  out.FinalRewardReceiveTimes = answer.finalrewardreceivetimes();
  out.ReceiveState = ClaimMarks(answer.receivestate());
  out.ReceiveVipState = ClaimMarks(answer.receivevipstate());
  out.SeasonEndTime = ServerTime::FromNow(answer.seasonendtime());
  out.NextSeasonBeginTime = ServerTime::FromNow(answer.nextseasonbegintime());

  // The claim lists are filled up to the season's levels: a level is counted among the
  // season's normal levels, not by its row's place in the whole table, so rows of other
  // seasons and of the paid pass do not add marks that could never be claimed.
  // A season's levels past the row limit are refused, the rest kept.
  engine::RowLimit levels{"battle_pass: the season's levels"};
  for (const auto& row : CfgMgr::GetTable<Config::battle_pass>()->records()) {
    if (row.season() != out.Season) continue;
    if (row.is_buy() == 0) {
      const std::size_t level = out.mNeedScore.size();
      if (levels.of(level + 1) <= level) continue;
      if (out.ReceiveState.size() <= level) out.ReceiveState.push_back(false);
      if (out.ReceiveVipState.size() <= level) out.ReceiveVipState.push_back(false);
      out.mNeedScore.push_back(row.need_score());
    } else if (row.is_buy() == 2) {
      out.FinalRewardNeedScore = row.need_score();
    }
  }
  const int repeats = FinalRewardMaxTimes();
  for (int i = 0; i < repeats; ++i) out.mNeedScore.push_back(out.FinalRewardNeedScore);
  out.SetCurScore(answer.curscore());
  return out;
}

void MyBpInfo::SetCurScore(int total) {
  TotalScore = total;
  CurLv = 1;
  std::int64_t rest = total;  // wide, so a broken table cannot overflow it
  for (int need : mNeedScore) {
    if (rest < need) break;
    ++CurLv;
    rest -= need;
  }
  MaxScore = mNeedScore.empty()
                 ? 0
                 : mNeedScore[std::min<std::size_t>(static_cast<std::size_t>(CurLv - 1), mNeedScore.size() - 1)];
  CurScore = static_cast<int>(std::min<std::int64_t>(rest, MaxScore));
}

int MyBpInfo::GetNeedScore(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mNeedScore.size()) {
    engine::Log::Warning("MyBpInfo: no battle-pass level " + std::to_string(index));
    return 0;
  }
  return mNeedScore[static_cast<std::size_t>(index)];
}

int MyBpInfo::GetCurBpUnlockIndex() const {
  const auto row = PassConfig();
  const std::int64_t duration = row ? row->bp_season_dur() : 0;
  return static_cast<int>((duration - TimeHelper::GetNowTimeSpanSec(SeasonEndTime)) / 86400);
}

bool MyBpInfo::CanReceiveFinalReward() const {
  const int repeats = FinalRewardMaxTimes();
  if (FinalRewardReceiveTimes >= repeats) return false;
  const auto unclaimed = [](const std::vector<bool>& marks) {
    return std::find(marks.begin(), marks.end(), false) != marks.end();
  };
  if (unclaimed(ReceiveState) || unclaimed(ReceiveVipState)) return false;
  return CurLv > static_cast<int>(mNeedScore.size()) - repeats || CurScore >= MaxScore;
}

}  // namespace XGame
