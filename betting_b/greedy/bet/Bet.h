#pragma once
// The Bet module of the greedy wheel: `BetModel` keeps the round's bet table (`Data.bets`) in
// step with the bet, other-bet and phase pushes and queues one record per incoming bet in
// `BET_RECORDS` (kept in the round data, for the board's coin flights); `BetView` is the
// board's core: it finds the wheel of the main view and draws it once, redraws it after bet
// pushes, redraws it in phases 1 and 3 and runs the light once in phase 2, sets the chip of
// the next tap from the chip row and places the standard edition's repeat bet.
//
//   auto bet = std::make_unique<Bet>(ctx, data);   // the module list's "Bet"
//
// Pushes that lack a member read without a default are skipped with a log line; a missing
// "myBets" entry counts as 0. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/greedy/model/Data.h"
#include "betting_b/greedy/mods/FerrisGridView.h"

namespace betting_b::greedy {

class BetModel final : public ModModelBase {
 public:
  BetModel(GameContext& context, Data& data) : ModModelBase(context), data_(data) {}
  // The bet, total-bet and phase services, in that order.
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  void onPhase(const DynValue& push);
  void onBet(const DynValue& push);
  void onOtherBet(const DynValue& push);
  void record(const std::string& unit, std::int64_t bet, const std::string& uid);

  Data& data_;
};

class BetView : public ModViewBase {
 public:
  BetView(GameContext& context, Data& data) : context_(context), data_(data) {}
  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;

  // The standard edition's repeat bet: the sum of the last round's own stakes, and placing
  // them again (a sum of 49 or less sends nothing).
  std::int64_t calcRebetSilver() const { return data_.calcRebetSilver(); }
  void onBtnRebetClick();

  FerrisGridView* wheel() const { return wheel_.lock().get(); }

 private:
  void bindChips(engine::ui::Node* bottom);

  GameContext& context_;
  Data& data_;
  engine::ui::NodePtr view_;
  std::weak_ptr<FerrisGridView> wheel_;
  std::int32_t drawnPhase_ = -1;  // the phase whose redraw or light has run
  Lifetime life_;
};

class BetViewFullScreen final : public BetView {
 public:
  using BetView::BetView;
};

class Bet final : public ModBase {
 public:
  Bet(GameContext& context, Data& data);
};

}  // namespace betting_b::greedy
