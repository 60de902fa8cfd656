#pragma once
// Two small modules of the greedy wheel that each show one message box: `SysNotice` (both
// editions) tells the viewer that the server is shutting down when a notice is pushed
// ("onNotice"); `LastReward` (the standard edition) tells the amount of an early win after a
// login or sync answer that reports one ("rewardDiamond", `Data.lastReward`); the carnival
// edition's (`LastRewardViewFullScreen` in the full-screen layout) says it with
// "carnival_early_win".

#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class SysNoticeModel final : public ModModelBase {
 public:
  SysNoticeModel(GameContext& context, std::string& notice) : ModModelBase(context), notice_(notice) {}
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  std::string& notice_;
};

class SysNoticeView final : public ModViewBase {
 public:
  SysNoticeView(GameContext& context, std::string& notice) : context_(context), notice_(notice) {}
  void update(const std::string& action) override;

 private:
  GameContext& context_;
  std::string& notice_;
};

class SysNotice final : public ModBase {
 public:
  // `notice`: the notice waiting to be shown (`SysNoticeModel.notice`), kept for the process.
  SysNotice(GameContext& context, std::string& notice);
};

// The game's waiting notice (`SysNoticeModel.notice`).
template <class Game>
std::string& SysNoticeOf() {
  static std::string notice;
  return notice;
}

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
