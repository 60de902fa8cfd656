#pragma once
// The loader's side of the host library "GameCenterBridge": the load-game listener and the
// three reports of a game load.

#include "host/HostBridgeAbi.h"

namespace Lumo {

class GameCenterBridgeDelegate {
 public:
  static constexpr const char* gamecenter_plugin_name = "GameCenterBridge";

  static void Initialize();
  static void RegisterLoadGameListener(LoadGameListener listener);
  static void GameLoadCompleted();
  static void GameLoadFailed();
  static void GameLoadProgress(float progress);
};

}  // namespace Lumo
