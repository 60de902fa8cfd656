/* Stand-in for the host library "SceneBridge". */
#include "host/fakehost/FakeRecord.h"

/* These six slots start out null because they have static storage. Each holds just the pointer
   given last: a second registration replaces the first, and registering null empties the slot
   again. */
static LoadGameSceneListener g_loadGame;
static LoadVersionedGameSceneListener g_loadVersioned;
static LoadAvatarSceneListener g_loadAvatar;
static UnloadSceneListener g_unload;
static InitGameConfigsListener g_initConfigs;
static LoadConfigedGameListener g_loadConfiged;

FAKEHOST_API void RegisterLoadGameSceneListener(LoadGameSceneListener l) {
  /* The argument is recorded as "1" or "0", not as an address, so a test can compare it with a
     fixed text. The other five registrations do the same. */
  FAKE_CALL("RegisterLoadGameSceneListener", l ? "1" : "0");
  g_loadGame = l;
}
FAKEHOST_API void RegisterLoadVersionedGameSceneListener(LoadVersionedGameSceneListener l) {
  FAKE_CALL("RegisterLoadVersionedGameSceneListener", l ? "1" : "0");
  g_loadVersioned = l;
}
FAKEHOST_API void RegisterLoadAvatarSceneListener(LoadAvatarSceneListener l) {
  FAKE_CALL("RegisterLoadAvatarSceneListener", l ? "1" : "0");
  g_loadAvatar = l;
}
FAKEHOST_API void RegisterUnloadSceneListener(UnloadSceneListener l) {
  FAKE_CALL("RegisterUnloadSceneListener", l ? "1" : "0");
  g_unload = l;
}
FAKEHOST_API void RegisterInitGameConfigsListener(InitGameConfigsListener l) {
  FAKE_CALL("RegisterInitGameConfigsListener", l ? "1" : "0");
  g_initConfigs = l;
}
FAKEHOST_API void RegisterLoadConfigedGameListener(LoadConfigedGameListener l) {
  FAKE_CALL("RegisterLoadConfigedGameListener", l ? "1" : "0");
  g_loadConfiged = l;
}

void FakeSceneBridge_FireLoadGameScene(const char* gameName, const char* catalogUrl, const char* entryScene) {
  /* With an empty slot the call does nothing. Otherwise the listener has run on the caller's
     thread by the time this returns. */
  if (g_loadGame) g_loadGame(gameName, catalogUrl, entryScene);
}
void FakeSceneBridge_FireLoadVersionedGameScene(const char* gameName, const char* catalogUrl, const char* entryScene,
                                                const char* gameVersion, const char* appVersion, int device,
                                                int feature) {
  /* The two ints stand side by side, so swapping them would still compile. */
  if (g_loadVersioned) g_loadVersioned(gameName, catalogUrl, entryScene, gameVersion, appVersion, device, feature);
}
void FakeSceneBridge_FireLoadAvatarScene(const char* sceneName) {
  if (g_loadAvatar) g_loadAvatar(sceneName);
}
void FakeSceneBridge_FireUnloadScene(void) {
  if (g_unload) g_unload();
}
void FakeSceneBridge_FireInitGameConfigs(const char* configs) {
  if (g_initConfigs) g_initConfigs(configs);
}
void FakeSceneBridge_FireLoadConfigedGame(const char* gameName) {
  if (g_loadConfiged) g_loadConfiged(gameName);
}
/* Counts filled slots, from 0 to 6, since a C comparison yields 0 or 1. With just the load and
   unload listeners set it gives 2; registering one of them twice still gives 2. */
int FakeSceneBridge_ListenersRegistered(void) {
  return (g_loadGame != 0) + (g_loadVersioned != 0) + (g_loadAvatar != 0) + (g_unload != 0) +
         (g_initConfigs != 0) + (g_loadConfiged != 0);
}
