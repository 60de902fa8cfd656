#include "shooter/ui/lobby/GuideMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "shooter/ui/lobby/LobbyData.h"

namespace XGame {

void GuideMgr::BeginGuide() {
  const int g = lobby::User().guideIndex;
  engine::Log::Info("GuideMgr BeginGuide " + std::to_string(g));
  mTarget.reset();
  mJumpToLvUp = g == 5;
  mNeedJump = g == 21 || g == 31;
  mCurIndex = g;
}

void GuideMgr::ResetForTesting() {
  mGuideWindow = nullptr;
  mWaitResult = 0;
  mCurIndex = 0;
  mJumpToLvUp = false;
  mNeedWait = false;
  mNeedJump = false;
  mCurChickId = -1;
  mTarget.reset();
}

}  // namespace XGame
