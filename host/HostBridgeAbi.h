/* The host app's bridge libraries, as the module calls them: library names, export names and
   the shapes of their arguments and of the callbacks the module registers. Text is
   zero-terminated UTF-8 valid for the call; a boolean is a 32-bit int (1 true, 0 false); a
   buffer is an address with a separate 32-bit length. */
#ifndef TREVIK_HOST_BRIDGE_ABI_H
#define TREVIK_HOST_BRIDGE_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- "SceneBridge" ---------------------------------------------------------------------- */
typedef void (*LoadGameSceneListener)(const char* gameName, const char* catalogUrl, const char* entryScene);
typedef void (*LoadVersionedGameSceneListener)(const char* gameName, const char* catalogUrl,
                                               const char* entryScene, const char* gameVersion,
                                               const char* appVersion, int device, int feature);
typedef void (*LoadAvatarSceneListener)(const char* sceneName);
typedef void (*UnloadSceneListener)(void);
typedef void (*InitGameConfigsListener)(const char* configs);
typedef void (*LoadConfigedGameListener)(const char* gameName);

/* ---- "GameCenterBridge" ----------------------------------------------------------------- */
typedef void (*NativeProtocolCallback)(const char* method, const char* parameters);
typedef void (*DebugFunction)(const char* text);
typedef void (*LoadGameListener)(const char* gameName, const char* gameContentCatalog, const char* gameEntryScene);

/* ---- "LuAvatarBridge" ------------------------------------------------------------------- */
typedef void (*HostCustomizationDataUpdateCallback)(const unsigned char* data, int dataLength, int index);
typedef void (*SetHostLiveInfoListener)(int index);
typedef void (*GeneralRecieveMessageCallback)(int type, const unsigned char* data, int length);
typedef unsigned char* (*GeneralMessageSendCallback)(int type, int* length);

#ifdef __cplusplus
}
#endif

#endif
