/* Stand-in for the host library "GameCenterBridge". */
#include "host/fakehost/FakeRecord.h"

static NativeProtocolCallback g_callback;
static DebugFunction g_debug;
static LoadGameListener g_loadGame;

FAKEHOST_API void RegisterNativeProtocolCallback(NativeProtocolCallback cb) {
  fake_record("RegisterNativeProtocolCallback(%d)", cb != NULL);
  g_callback = cb;
}
FAKEHOST_API void SetDebugFunction(DebugFunction fn) {
  fake_record("SetDebugFunction(%d)", fn != NULL);
  g_debug = fn;
}
FAKEHOST_API void NativeProtocol(const char* method, const char* callback, const char* parameters) {
  fake_record("NativeProtocol(%s|%s|%s)", FAKE_TEXT(method), FAKE_TEXT(callback), FAKE_TEXT(parameters));
}
FAKEHOST_API void RegisterLoadGameListener(LoadGameListener l) {
  fake_record("RegisterLoadGameListener(%d)", l != NULL);
  g_loadGame = l;
}
FAKEHOST_API void GameLoadCompleted(void) { fake_record("GameLoadCompleted()"); }
FAKEHOST_API void GameLoadFailed(void) { fake_record("GameLoadFailed()"); }
FAKEHOST_API void GameLoadProgress(float progress) { fake_record("GameLoadProgress(%.4f)", (double)progress); }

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
