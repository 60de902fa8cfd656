#pragma once
// The message boxes of the greedy wheel: the family's `SysNotice` (both editions, the server is
// shutting down) and `LastReward`: the standard edition tells the amount of an early win after a
// login or sync answer that reports one ("rewardDiamond", `Data.lastReward`); the carnival
// edition's (`LastRewardViewFullScreen` in the full-screen layout) says it with
// "carnival_early_win".

#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/SysNotice.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class LastRewardModel final : public ModModelBase {
 public:
  using ModModelBase::ModModelBase;
};

class LastRewardView : public ModViewBase {
 public:
  LastRewardView(GameContext& context, Data& data) : context_(context), data_(data) {}
  void update(const std::string& action) override;

 private:
  GameContext& context_;
  Data& data_;
};

class LastRewardViewFullScreen final : public LastRewardView {
 public:
  using LastRewardView::LastRewardView;
};

class LastReward final : public ModBase {
 public:
  LastReward(GameContext& context, Data& data);
};

}  // namespace betting_b::greedy
