#include "betting_b/greedy/mods/Phase.h"

#include <memory>

#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"

namespace betting_b::greedy {

void PhaseModel::init() { registerService(ServiceDef::PHASE); }

void PhaseModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  if (service != "onPhaseChange") return;
  std::int32_t status = 0, pos = 0;
  std::int64_t nextts = 0;
  DynValue record;
  try {
    status = data.Get("status").AsInt32();
    nextts = data.Get("nextts").AsInt64();
    record = data.Get("phaseData");
    if (!record.IsObject() || !record.Has("pos")) {
      context_.log("phase push skipped: no \"phaseData\" with \"pos\"", engine::LogType::Error);
      return;
    }
    pos = record.Get("pos").AsInt32();
  } catch (const DynValueError& e) {
    context_.log(std::string("phase push skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  data_.updatePhase(status, nextts);
  data_.setPhaseEntry(status, record);
  data_.pos = pos;
  data_.updateHistory();
}

void PhaseView::update(const std::string&) { lastPhase = data_.phase; }

Phase::Phase(GameContext& context, Data& data) {
  setModel(std::make_unique<PhaseModel>(context, data));
  const bool fullScreen = FullScreenLayout(context, data);
  if (fullScreen)
    setView(std::make_unique<PhaseViewFullScreen>(data));
  else
    setView(std::make_unique<PhaseView>(data));
}

}  // namespace betting_b::greedy
