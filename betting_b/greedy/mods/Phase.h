#pragma once
// The Phase module of the greedy wheel: the one place that applies a phase push
// ("onPhaseChange") to the round data. The carnival edition draws it with the full-screen view
// unless the layout is the half-screen one; both views only note the phase.

#include <cstdint>
#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class PhaseModel final : public ModModelBase {
 public:
  static constexpr std::int32_t PHASE_BET = 1;
  static constexpr std::int32_t PHASE_GAME = 2;
  static constexpr std::int32_t PHASE_REWARD = 3;

  PhaseModel(GameContext& context, Data& data) : ModModelBase(context), data_(data) {}
  void init() override;
  // Applies a push of "onPhaseChange"; one without "phaseData" or its "pos" is skipped.
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  Data& data_;
};

class PhaseView : public ModViewBase {
 public:
  explicit PhaseView(Data& data) : data_(data) {}
  void update(const std::string& action) override;
  std::int32_t lastPhase = 0;

 private:
  Data& data_;
};

class PhaseViewFullScreen final : public PhaseView {
 public:
  using PhaseView::PhaseView;
};

class Phase final : public ModBase {
 public:
  Phase(GameContext& context, Data& data);
};

}  // namespace betting_b::greedy
