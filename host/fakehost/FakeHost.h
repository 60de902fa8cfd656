/* Stand-in host bridge libraries for tests and the host simulator. Each library exports the
   host functions under their real names; every call is recorded, in order, in one log shared
   by the three libraries; registered callbacks are kept and can be fired from any thread;
   data the host would return is set by the test.

   Call log entries read "Export(arg1|arg2|...)": text as is, numbers in decimal, buffers as
   lower-case hex ("(null)" for a null buffer).

   A program that plays the host (the host simulator) installs a sink instead: it then sees
   every call as it is made, with the same argument texts one by one, and the call log is left
   as it is. */
#ifndef TREVIK_FAKE_HOST_H
#define TREVIK_FAKE_HOST_H

#include "host/HostBridgeAbi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FAKEHOST_API __attribute__((visibility("default")))

/* libFakeHostLog.so: the shared call log. */
FAKEHOST_API void FakeHost_Record(const char* entry);
/* One call of an export: goes to the sink when one is installed, else into the call log as
   "exportName(argv[0]|argv[1]|...)". */
FAKEHOST_API void FakeHost_Call(const char* exportName, int argc, const char* const* argv);
/* The sink runs on the thread that called the export, possibly several at once. Install it
   before the module starts and remove it (NULL) after the module has quit. */
typedef void (*FakeHostSink)(void* user, const char* exportName, int argc, const char* const* argv);
FAKEHOST_API void FakeHost_SetSink(FakeHostSink sink, void* user);
FAKEHOST_API int FakeHost_CallCount(const char* exportName);
FAKEHOST_API int FakeHost_LogSize(void);
/* Copies entry i (0-based) into out (size bytes, always terminated); returns its length or -1. */
FAKEHOST_API int FakeHost_LogAt(int i, char* out, int size);
FAKEHOST_API void FakeHost_Reset(void);

/* libSceneBridge.so */
FAKEHOST_API void FakeSceneBridge_FireLoadGameScene(const char* gameName, const char* catalogUrl, const char* entryScene);
FAKEHOST_API void FakeSceneBridge_FireLoadVersionedGameScene(const char* gameName, const char* catalogUrl,
                                                             const char* entryScene, const char* gameVersion,
                                                             const char* appVersion, int device, int feature);
FAKEHOST_API void FakeSceneBridge_FireLoadAvatarScene(const char* sceneName);
FAKEHOST_API void FakeSceneBridge_FireUnloadScene(void);
FAKEHOST_API void FakeSceneBridge_FireInitGameConfigs(const char* configs);
FAKEHOST_API void FakeSceneBridge_FireLoadConfigedGame(const char* gameName);
FAKEHOST_API int FakeSceneBridge_ListenersRegistered(void); /* how many of the six are set */

/* libGameCenterBridge.so */
FAKEHOST_API void FakeGameCenter_FireNativeProtocolCallback(const char* method, const char* parameters);
FAKEHOST_API void FakeGameCenter_FireDebug(const char* text);
FAKEHOST_API void FakeGameCenter_FireLoadGame(const char* gameName, const char* catalog, const char* entryScene);
FAKEHOST_API int FakeGameCenter_HasCallbacks(void); /* 1 when the protocol callback and debug function are set */

/* libLuAvatarBridge.so */
FAKEHOST_API void FakeAvatar_SetUserData(const unsigned char* data, int length);
FAKEHOST_API void FakeAvatar_SetOthersData(const unsigned char* data, int length);
FAKEHOST_API void FakeAvatar_SetHostData(int index, const unsigned char* data, int length);
FAKEHOST_API void FakeAvatar_SetHostLiveInfo(int index, const unsigned char* data, int length);
FAKEHOST_API void FakeAvatar_SetLocalLiveInfo(const unsigned char* data, int length);
FAKEHOST_API void FakeAvatar_SetLocalHostIndex(int index);
FAKEHOST_API int FakeAvatar_HostSlotLocked(int index);
FAKEHOST_API void FakeAvatar_FireHostCustomizationDataUpdate(const unsigned char* data, int length, int index);
FAKEHOST_API void FakeAvatar_FireSetHostLiveInfo(int index);
FAKEHOST_API void FakeAvatar_FireGeneralRecieveMessage(int type, const unsigned char* data, int length);
/* Calls the module's send callback; returns its buffer (owned by the module) and length. */
FAKEHOST_API unsigned char* FakeAvatar_FireGeneralMessageSend(int type, int* length);

#ifdef __cplusplus
}
#endif

#endif
