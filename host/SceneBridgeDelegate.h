#pragma once
// The module's side of the host library "SceneBridge": six listeners that the host calls on
// its own threads; each logs the request and hands it to the main thread.

#include "host/Logger.h"

namespace Lumo {

class SceneBridgeDelegate {
 public:
  static constexpr const char* PluginName = "SceneBridge";
  static Logger& logger();
  // Registers the six listeners; a missing export throws to the caller.
  static void Initialize();

  static void OnLoadGameScene(const char* gameName, const char* catalogUrl, const char* entryScene);
  static void OnLoadVersionedGameScene(const char* gameName, const char* catalogUrl, const char* entryScene,
                                       const char* gameVersion, const char* appVersion, int device, int feature);
  static void OnLoadAvatarScene(const char* sceneName);
  static void OnUnloadScene();
  static void OnInitGameConfigs(const char* configs);
  static void OnLoadConfigedGame(const char* gameName);
};

}  // namespace Lumo
