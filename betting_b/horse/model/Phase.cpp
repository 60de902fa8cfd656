#include "betting_b/horse/model/Phase.h"

#include <memory>

#include "betting_b/common/ServiceDef.h"

namespace betting_b::horse {

void PhaseModel::init() { registerService(ServiceDef::PHASE); }

void PhaseModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  if (service != "onPhaseChange") return;
  std::int32_t status = 0;
  std::int64_t nextts = 0;
  try {
    status = data.Get("status").AsInt32();
    nextts = data.Get("nextts").AsInt64();
  } catch (const DynValueError& e) {
    context_.log(std::string("phase push skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  data_.updatePhase(status, nextts);
  data_.setPhaseEntry(status, data.Get("phaseData"));
  data_.updateHistory();
}

void PhaseView::update(const std::string&) {
  if (data_.phase == PhaseModel::PHASE_GAME) {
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
