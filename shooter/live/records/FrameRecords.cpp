#include "shooter/live/records/FrameRecords.h"

#include <algorithm>

namespace XGame::XServerData {

void FrameCmdParam::Reset() {
  p1.clear();
  p2.clear();
}

void FrameCmd::Reset() {
  valid = true;
  c.clear();
  p.Reset();
}

std::unique_ptr<FrameCmd> FrameCmd::Clone() const { return std::make_unique<FrameCmd>(); }

bool FrameState::SceneData::ContainEnemyId(std::int32_t enemyId) const {
  return std::any_of(i.begin(), i.end(), [&](const EnemyData& e) { return e.id == enemyId; });
}

}  // namespace XGame::XServerData
