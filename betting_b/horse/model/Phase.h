#pragma once
// The Phase module of the horse race: applies the phase pushes ("onPhaseChange") to the round
// data, puts the race's winner into the history when the race begins, and switches the
// background music between the bet tune ("01") and the race tune ("02").

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <utility>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/horse/model/Data.h"

namespace betting_b::horse {

class PhaseModel final : public ModModelBase {
 public:
  static constexpr std::int32_t PHASE_BET = 1;
  static constexpr std::int32_t PHASE_GAME = 2;
  static constexpr std::int32_t PHASE_REWARD = 3;

  PhaseModel(GameContext& context, Data& data) : ModModelBase(context), data_(data) {}
  // Registers on the phase service, whose pushes this model checks for all modules: a push it
  // cannot apply reaches none of them.
  void init() override;
  // Applies a push of "onPhaseChange"; one whose "status" or "nextts" is missing or not a
  // number is logged and skipped.
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  // "status" and "nextts" of the push; none, with a log line, when they do not read.
  std::optional<std::pair<std::int32_t, std::int64_t>> read(const DynValue& data) const;

  Data& data_;
};

// Asks for a music track (name, looping); the sound manager ignores the track it already plays.
using MusicPlayer = std::function<void(const std::string& name, bool loop)>;

class PhaseView final : public ModViewBase {
 public:
  PhaseView(const Data& data, MusicPlayer playMusic) : data_(data), playMusic_(std::move(playMusic)) {}
  void update(const std::string& action) override;
  std::int32_t lastPhase = 0;

 private:
  const Data& data_;
  MusicPlayer playMusic_;
};

class Phase final : public ModBase {
 public:
  Phase(GameContext& context, Data& data, MusicPlayer playMusic);
};

}  // namespace betting_b::horse
