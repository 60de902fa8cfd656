/* Stand-in for the host library "GameCenterBridge". The callbacks are registered by the
   module's thread and fired from any thread the test likes, also while the module starts or
   quits: they are read and written atomically. */
#include "host/fakehost/FakeRecord.h"

/* Records what the module calls on this bridge and keeps three callbacks that the Fire functions
   invoke on the caller's thread. The release store on registering pairs with the acquire load on
   firing, so a firing thread also sees what the module wrote before it registered. */
#define FAKE_SET(slot, value) __atomic_store_n(&(slot), (value), __ATOMIC_RELEASE)
#define FAKE_GET(slot) __atomic_load_n(&(slot), __ATOMIC_ACQUIRE)

static NativeProtocolCallback g_callback;
static DebugFunction g_debug;
static LoadGameListener g_loadGame;

FAKEHOST_API void RegisterNativeProtocolCallback(NativeProtocolCallback cb) {
  /* Recorded before the store, so the log already holds the registration when the callback can
     first fire. A null callback is logged as "0" and clears the slot. */
  FAKE_CALL("RegisterNativeProtocolCallback", cb ? "1" : "0");
  FAKE_SET(g_callback, cb);
}
FAKEHOST_API void SetDebugFunction(DebugFunction fn) {
  FAKE_CALL("SetDebugFunction", fn ? "1" : "0");
  FAKE_SET(g_debug, fn);
}
FAKEHOST_API void NativeProtocol(const char* method, const char* callback, const char* parameters) {
  FAKE_CALL("NativeProtocol", FAKE_TEXT(method), FAKE_TEXT(callback), FAKE_TEXT(parameters));
}
FAKEHOST_API void RegisterLoadGameListener(LoadGameListener l) {
  FAKE_CALL("RegisterLoadGameListener", l ? "1" : "0");
  FAKE_SET(g_loadGame, l);
}
FAKEHOST_API void GameLoadCompleted(void) { FAKE_CALL0("GameLoadCompleted"); }
FAKEHOST_API void GameLoadFailed(void) { FAKE_CALL0("GameLoadFailed"); }
FAKEHOST_API void GameLoadProgress(float progress) {
  FakeNumber p = fake_float(progress);
  FAKE_CALL("GameLoadProgress", p.s);
}

void FakeGameCenter_FireNativeProtocolCallback(const char* method, const char* parameters) {
  /* Loaded once into a local, so a callback cleared by another thread between the test and the
     call cannot turn this into a call through null. */
  NativeProtocolCallback cb = FAKE_GET(g_callback);
  if (cb) cb(method, parameters);
}
void FakeGameCenter_FireDebug(const char* text) {
  DebugFunction fn = FAKE_GET(g_debug);
  if (fn) fn(text);
}
void FakeGameCenter_FireLoadGame(const char* gameName, const char* catalog, const char* entryScene) {
  LoadGameListener l = FAKE_GET(g_loadGame);
  if (l) l(gameName, catalog, entryScene);
}
int FakeGameCenter_HasCallbacks(void) { return FAKE_GET(g_callback) != NULL && FAKE_GET(g_debug) != NULL; }
