/*
 * Carries a phase push from the service into the round data, then lets the view pick the music
 * from the phase stored there. The same read() serves as the push check and as the parser in
 * update, so both accept the same pushes.
 */
#include "betting_b/horse/model/Phase.h"

#include <memory>

#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"

namespace betting_b::horse {

void PhaseModel::init() {
  registerService(ServiceDef::PHASE);
  // The service must be registered before it is fetched; the token ties the check, which captures
  // `this`, to this model's life.
  getService(ServiceDef::PHASE.name).setPushCheck([this](const DynValue& data) { return read(data).has_value(); },
                                                  life_.token());
}

std::optional<std::pair<std::int32_t, std::int64_t>> PhaseModel::read(const DynValue& data) const {
  try {
    return std::make_pair(data.Get("status").AsInt32(), data.Get("nextts").AsInt64());
  } catch (const DynValueError& e) {
    context_.log(std::string("phase push skipped: ") + e.what(), engine::LogType::Error);
    return std::nullopt;
  }
}

void PhaseModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  if (service != "onPhaseChange") return;
  const auto push = read(data);
  if (!push) return;
  const auto [status, nextts] = *push;
  // The order matters: updateHistory looks at the phase and at the race record stored by the two
  // calls before it.
  data_.updatePhase(status, nextts);
  data_.setPhaseEntry(status, data.Get("phaseData"));
  data_.updateHistory();
}

void PhaseView::update(const std::string&) {
  if (data_.phase == PhaseModel::PHASE_GAME) {
    // Phases 1, 2, 3, 1 ask for "01", "02", "01" and then nothing, because the tune chosen on
    // entering the reward phase carries on into betting.
    if (playMusic_) playMusic_("02", true);
  } else if (lastPhase != PhaseModel::PHASE_REWARD) {
    if (playMusic_) playMusic_("01", true);
  }
  lastPhase = data_.phase;
}

Phase::Phase(GameContext& context, Data& data, MusicPlayer playMusic) {
  setModel(std::make_unique<PhaseModel>(context, data));
  setView(std::make_unique<PhaseView>(data, std::move(playMusic)));
}

}  // namespace betting_b::horse
