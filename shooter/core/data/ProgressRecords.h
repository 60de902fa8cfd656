#pragma once
// Plain progress records made from server answers: the relative seconds of an answer become
// moments (ServerTime.h) when it is parsed, and the battle pass keeps its level rules.

#include <optional>
#include <vector>

#include "shooter/core/data/ServerTime.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

// One activity: plays left for stamina and for gems, when they refresh, its level.
struct MyActiveInfo {
  int Id = 0;
  int LeftTimes = 0;
  int CanBuyTimes = 0;
  std::optional<Moment> RefreshTime;
  bool IsUnLocked = false;
  int Lv = 0;

  // `Lv` is raised to 1 when the answer's is smaller; `RefreshTime` is now plus its seconds.
  static MyActiveInfo Parse(const Msg::ActiveInfo& info);
};

// One job. `State`: 0 when the job's off-work time is negative, 1 while working (`EndTime`
// ahead), 2 when the off-work time is 0; only a working job has an end time.
struct MyWorkingInfo {
  int Id = 0;
  int LeftTimes = 0;
  std::optional<Moment> EndTime;
  int State = 0;
  bool IsUnLocked = false;

  static MyWorkingInfo Parse(const Msg::WorkingInfo& info);
};

// The current advert offer.
struct MyAdPromotionInfo {
  int Id = 0;
  int AdTimes = 0;
  std::optional<Moment> EndTime;
  int ShowTimes = 0;

  static MyAdPromotionInfo Parse(const Msg::GetAdPromotionA& answer);
};

// The battle-pass state. `mNeedScore` holds the score each level needs, the season's normal
// levels in table order, then one entry per repeat of the final reward; `CurLv` counts from 1.
class MyBpInfo {
 public:
  int TotalScore = 0;
  int CurScore = 0;
  int CurLv = 0;
  int MaxScore = 0;
  bool IsVip = false;
  int Season = 0;
  std::vector<bool> ReceiveState;
  std::vector<bool> ReceiveVipState;
  std::optional<Moment> SeasonEndTime;
  std::optional<Moment> NextSeasonBeginTime;
  int FinalRewardReceiveTimes = 0;
  int FinalRewardNeedScore = 0;
  std::vector<int> mNeedScore;

  // The state of a battle-pass answer over the `battle_pass` and `battle_pass_config` tables.
  // A claim mark is true unless it is exactly "0"; the claim lists are filled up with false
  // to the season's number of normal levels.
  static MyBpInfo Parse(const Msg::BattlePassInfoA& answer);

  // Level and score within the level of a total score. Without any need entry `CurLv` is 1
  // and `MaxScore` 0.
  void SetCurScore(int total);
  // The score level `index` (from 0) needs; 0 with a warning outside the list.
  int GetNeedScore(int index) const;
  // Whole days of the season already passed.
  int GetCurBpUnlockIndex() const;
  // Whether the final reward can be claimed now.
  bool CanReceiveFinalReward() const;
};

}  // namespace XGame
