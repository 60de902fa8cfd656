/*
 * Starts the boot work without waiting for it: the asset loads and the delayed report run on while
 * Start asks for the login scene in the same call.
 */
#include "shooter/core/BootUpMgr.h"

#include "engine/input/Input.h"
#include "engine/routine/Awaitables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/LoadingMask.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/core/services/XResources.h"

namespace XGame {

// Static and using no member of the object, so it can finish after the scene change has destroyed
// the component.
engine::Task<> BootUpMgr::ReportLogin() {
  try {
    co_await engine::Delay(kStatisticsDelayMs, ShooterSession::Token());
  } catch (const engine::OperationCanceledException&) {
    // The session's token cuts the delay short; nothing is then reported and loginReports keeps
    // its value.
    co_return;  // the game was released meanwhile
  }
  StatisticalHelper::SetDeviceId();
  StatisticalHelper::ChangeScene(StatisticalHelper::ESceneType::StartLogin, true);
  ++loginReports;
}

void BootUpMgr::Start() {
  for (const char* mould : {"MiniBoss/1", "Bosses/1", "Effects/羁绊2_持续"}) {
    moulds_.push_back(XResources::LoadMouldAsync(mould));
  }
  clip_ = XResources::LoadAudioAsync("audio/鸡被解救2");
  engine::input::Input::SetMultiTouchEnabled(false);
  if (CoreHooks::initUIConfig) CoreHooks::initUIConfig();
  (void)ReportLogin();
  CoreHooks::SceneChange change;
  change.type = LoadingMask::kPlainChange;
  change.nextScene = kLoginScene;
  LoadingMask::Show(change);
}

}  // namespace XGame
