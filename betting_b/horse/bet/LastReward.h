#pragma once
// The LastReward module of the horse race: at each synchronisation of the modules, the early
// win the latest login or sync answer reported ("rewardDiamond", `Data.lastReward`) in a
// notice. Main thread only.

#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/horse/model/Data.h"

namespace betting_b::horse {

class LastRewardModel final : public ModModelBase {
 public:
  using ModModelBase::ModModelBase;
};

class LastRewardView final : public ModViewBase {
 public:
  LastRewardView(GameContext& context, const Data& data) : context_(context), data_(data) {}
  void setView(const engine::ui::NodePtr& view) override {
    if (view) _view = view;
  }
  void update(const std::string& action) override;

 private:
  GameContext& context_;
  const Data& data_;
  engine::ui::NodePtr _view;
};

class LastReward final : public ModBase {
 public:
  LastReward(GameContext& context, const Data& data);
};

}  // namespace betting_b::horse
