#pragma once
// The Phase module of the greedy wheel: the one place that applies a phase push
// ("onPhaseChange") to the round data. The carnival edition draws it with the full-screen view
// unless the layout is the half-screen one; both views only note the phase.

#include <cstdint>
#include <optional>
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
  // Registers on the phase service, whose pushes this model checks for all modules: a push it
  // cannot apply reaches none of them.
  void init() override;
  // Applies a push of "onPhaseChange"; one without "phaseData" or its "pos" is skipped.
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  struct Push {
    std::int32_t status = 0;
    std::int64_t nextts = 0;
    DynValue record;
    std::int32_t pos = 0;
  };
  // The push read; none, with a log line, when it cannot be applied.
  std::optional<Push> read(const DynValue& data) const;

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
