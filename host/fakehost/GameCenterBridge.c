/* Stand-in for the host library "GameCenterBridge". */
#include "host/fakehost/FakeRecord.h"

static NativeProtocolCallback g_callback;
static DebugFunction g_debug;
static LoadGameListener g_loadGame;

FAKEHOST_API void RegisterNativeProtocolCallback(NativeProtocolCallback cb) {
  FAKE_CALL("RegisterNativeProtocolCallback", cb ? "1" : "0");
  g_callback = cb;
}
FAKEHOST_API void SetDebugFunction(DebugFunction fn) {
  FAKE_CALL("SetDebugFunction", fn ? "1" : "0");
  g_debug = fn;
}
FAKEHOST_API void NativeProtocol(const char* method, const char* callback, const char* parameters) {
  FAKE_CALL("NativeProtocol", FAKE_TEXT(method), FAKE_TEXT(callback), FAKE_TEXT(parameters));
}
FAKEHOST_API void RegisterLoadGameListener(LoadGameListener l) {
  FAKE_CALL("RegisterLoadGameListener", l ? "1" : "0");
  g_loadGame = l;
}
FAKEHOST_API void GameLoadCompleted(void) { FAKE_CALL0("GameLoadCompleted"); }
FAKEHOST_API void GameLoadFailed(void) { FAKE_CALL0("GameLoadFailed"); }
FAKEHOST_API void GameLoadProgress(float progress) {
  FakeNumber p = fake_float(progress);
  FAKE_CALL("GameLoadProgress", p.s);
}

void FakeGameCenter_FireNativeProtocolCallback(const char* method, const char* parameters) {
  if (g_callback) g_callback(method, parameters);
}
void FakeGameCenter_FireDebug(const char* text) {
  if (g_debug) g_debug(text);
}
void FakeGameCenter_FireLoadGame(const char* gameName, const char* catalog, const char* entryScene) {
  if (g_loadGame) g_loadGame(gameName, catalog, entryScene);
}
int FakeGameCenter_HasCallbacks(void) { return g_callback != NULL && g_debug != NULL; }
