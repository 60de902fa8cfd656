/*
 * Turns a phase push into round data. The same `read` serves as the service's push check and as
 * the first step of update, so a push that passes the check can also be applied. The view only
 * remembers the phase it last saw.
 */
#include "betting_b/greedy/mods/Phase.h"

#include <memory>

#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/QEGame.h"
#include "betting_b/common/ServiceDef.h"

namespace betting_b::greedy {

void PhaseModel::init() {
  registerService(ServiceDef::PHASE);
  // The check is tied to the life token because it uses `this`.
  getService(ServiceDef::PHASE.name).setPushCheck([this](const DynValue& data) { return read(data).has_value(); },
                                                  life_.token());
}

std::optional<PhaseModel::Push> PhaseModel::read(const DynValue& data) const {
  // Fields are gathered in a local Push, so one that fails halfway has changed no round data.
  Push push;
  try {
    push.status = data.Get("status").AsInt32();
    push.nextts = data.Get("nextts").AsInt64();
    push.record = data.Get("phaseData");
    // "pos" must be present even when no cell has won: a "pos" of 0 passes, an empty "phaseData"
    // does not.
    if (!push.record.IsObject() || !push.record.Has("pos")) {
      context_.log("phase push skipped: no \"phaseData\" with \"pos\"", engine::LogType::Error);
      return std::nullopt;
    }
    push.pos = push.record.Get("pos").AsInt32();
  } catch (const DynValueError& e) {
    context_.log(std::string("phase push skipped: ") + e.what(), engine::LogType::Error);
    return std::nullopt;
  }
  return push;
}

void PhaseModel::update(const DynValue& data, const std::string& service, const DynValue&) {
  if (service != "onPhaseChange") return;
  const std::optional<Push> push = read(data);
  if (!push) return;
  data_.updatePhase(push->status, push->nextts);
  data_.setPhaseEntry(push->status, push->record);
  // On a wheel of 8 cells, 9 is logged and stored as 0; a plain 0 is stored without a log line.
  if (push->pos < 1 || push->pos > Data::kCells) {
    if (push->pos != 0)
      context_.log("the winning cell " + std::to_string(push->pos) + " is not on the wheel: none", engine::LogType::Warning);
    data_.pos = 0;
  } else {
    data_.pos = push->pos;
  }
  // Comes last, when the phase, its record and the winning cell are all in place.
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
