// The live-room stand-in's developer operations, which nothing in the module calls: in the
// module of development builds only, and in the tests.
#include <nlohmann/json.hpp>

#include "shooter/core/CoreHooks.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/XResources.h"
#include "engine/core/Json.h"

namespace XGame {

bool MockMgr::LoadLauncherLevel() {
  if (CoreHooks::releaseLiveRoom) CoreHooks::releaseLiveRoom();
  if (m_nextScene.empty()) return false;
  return XResources::LoadSceneByFullPath(m_nextScene, engine::LoadSceneMode::Single);
}

void MockMgr::BackMain() { (void)XResources::LoadSceneAsync(kRoomScene, engine::LoadSceneMode::Single); }

void MockMgr::SendGameBarrageNotify() {
  nlohmann::ordered_json notice;
  notice["text"] = "mock barrage";
  notice["state"] = 0;
  notice["type"] = 1;
  if (CoreHooks::sdkMock) CoreHooks::sdkMock(kBarrageNotice, engine::WriteJson(notice));
}

}  // namespace XGame
