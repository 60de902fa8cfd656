/* Stand-in for the host library "LuAvatarBridge". Built twice: complete, and (with
   FAKE_PARTIAL) without TrevikInitializeComplete and OnCameraPan, for hosts that lack them. */
#include <stdint.h>
#include <pthread.h>
#include <string.h>

#include "host/fakehost/FakeRecord.h"

typedef struct {
  unsigned char* data;
  int length;
} Blob;

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static Blob g_user, g_others, g_local;
static Blob g_hostData[4], g_hostLive[4];
static int g_locked[4];
static int g_localHostIndex = 0;

static HostCustomizationDataUpdateCallback g_hostUpdate;
static SetHostLiveInfoListener g_setHostLive;
static GeneralRecieveMessageCallback g_receive;
static GeneralMessageSendCallback g_send;

static void blob_set(Blob* b, const unsigned char* data, int length) {
  pthread_mutex_lock(&g_lock);
  free(b->data);
  b->data = NULL;
  b->length = 0;
  if (data && length > 0) {
    b->data = malloc((size_t)length);
    if (b->data) {
      memcpy(b->data, data, (size_t)length);
      b->length = length;
    }
  }
  pthread_mutex_unlock(&g_lock);
}

static int slot_ok(int index) { return index >= 0 && index < 4; }

static void record_buffer(const char* name, const unsigned char* data, int length, const char* suffix) {
  char* hex = fake_hex(data, length);
  fake_record("%s(%s|%d%s)", name, hex ? hex : "", length, suffix ? suffix : "");
  free(hex);
}

/* ---- callback registrations --------------------------------------------------------------- */
FAKEHOST_API void SetHostCustomizationDataUpdateCallback(HostCustomizationDataUpdateCallback cb) {
  fake_record("SetHostCustomizationDataUpdateCallback(%d)", cb != NULL);
  g_hostUpdate = cb;
}
FAKEHOST_API void TrevikRegisterSetHostLiveInfoListener(SetHostLiveInfoListener cb) {
  fake_record("TrevikRegisterSetHostLiveInfoListener(%d)", cb != NULL);
  g_setHostLive = cb;
}
FAKEHOST_API void TrevikRegisterGeneralRecieveMessageCallback(GeneralRecieveMessageCallback cb) {
  fake_record("TrevikRegisterGeneralRecieveMessageCallback(%d)", cb != NULL);
  g_receive = cb;
}
FAKEHOST_API void TrevikRegisterGeneralMessageSendCallback(GeneralMessageSendCallback cb) {
  fake_record("TrevikRegisterGeneralMessageSendCallback(%d)", cb != NULL);
  g_send = cb;
}

/* ---- data exchange -------------------------------------------------------------------------- */
FAKEHOST_API unsigned char* GetUserAvatarCustomizationData(int* length) {
  fake_record("GetUserAvatarCustomizationData()");
  *length = g_user.length;
  return g_user.data;
}
FAKEHOST_API void SetUserAvatarCustomizationData(const unsigned char* data, int length) {
  record_buffer("SetUserAvatarCustomizationData", data, length, NULL);
  blob_set(&g_user, data, length);
}
FAKEHOST_API unsigned char* GetOthersAvatarCustomizationData(int* length) {
  fake_record("GetOthersAvatarCustomizationData()");
  *length = g_others.length;
  return g_others.data;
}
FAKEHOST_API void LockHostCustomizationData(int index) {
  fake_record("LockHostCustomizationData(%d)", index);
  if (slot_ok(index)) g_locked[index] = 1;
}
FAKEHOST_API unsigned char* GetHostAvatarCustomizationData(int* length, int index) {
  fake_record("GetHostAvatarCustomizationData(%d)", index);
  if (!slot_ok(index)) {
    *length = 0;
    return NULL;
  }
  *length = g_hostData[index].length;
  return g_hostData[index].data;
}
FAKEHOST_API void UnlockHostCustomizationData(int index) {
  fake_record("UnlockHostCustomizationData(%d)", index);
  if (slot_ok(index)) g_locked[index] = 0;
}
FAKEHOST_API unsigned char* GetHostAvatarLiveInfo(int* length, int index) {
  fake_record("GetHostAvatarLiveInfo(%d)", index);
  *length = 0;
  if (!slot_ok(index) || g_hostLive[index].length <= 0) return NULL;
  /* The module frees this copy with free(). */
  pthread_mutex_lock(&g_lock);
  unsigned char* copy = malloc((size_t)g_hostLive[index].length);
  if (copy) {
    memcpy(copy, g_hostLive[index].data, (size_t)g_hostLive[index].length);
    *length = g_hostLive[index].length;
  }
  pthread_mutex_unlock(&g_lock);
  return copy;
}
FAKEHOST_API void SetHostAvatarLiveInfo(const unsigned char* data, int length, int index) {
  char suffix[16];
  snprintf(suffix, sizeof suffix, "|%d", index);
  record_buffer("SetHostAvatarLiveInfo", data, length, suffix);
  if (slot_ok(index)) blob_set(&g_hostLive[index], data, length);
}
FAKEHOST_API unsigned char* GetLocalAvatarLiveInfo(int* length) {
  fake_record("GetLocalAvatarLiveInfo()");
  *length = g_local.length;
  return g_local.data;
}
FAKEHOST_API void SetLocalAvatarLiveInfo(const unsigned char* data, int length) {
  record_buffer("SetLocalAvatarLiveInfo", data, length, NULL);
}
FAKEHOST_API void SetLocalAvatarLiveInfoToSend(const unsigned char* data, int length) {
  record_buffer("SetLocalAvatarLiveInfoToSend", data, length, NULL);
}
FAKEHOST_API void ClearAvatarLiveInfo(void) { fake_record("ClearAvatarLiveInfo()"); }
FAKEHOST_API int GetLocalHostIndex(void) {
  fake_record("GetLocalHostIndex()");
  return g_localHostIndex;
}

/* ---- notices -------------------------------------------------------------------------------- */
#ifndef FAKE_PARTIAL
FAKEHOST_API void TrevikInitializeComplete(void) { fake_record("TrevikInitializeComplete()"); }
FAKEHOST_API void OnCameraPan(void) { fake_record("OnCameraPan()"); }
#endif
FAKEHOST_API void OnLogPrint(const char* content) { fake_record("OnLogPrint(%s)", FAKE_TEXT(content)); }
FAKEHOST_API void SceneLoadProgress(float progress) { fake_record("SceneLoadProgress(%.4f)", (double)progress); }
FAKEHOST_API void SceneLoadCompleted(void) { fake_record("SceneLoadCompleted()"); }
FAKEHOST_API void SceneLoadFailed(void) { fake_record("SceneLoadFailed()"); }
FAKEHOST_API void SceneUnloaded(void) { fake_record("SceneUnloaded()"); }
FAKEHOST_API void ScreenCaptureSaved(const char* path) { fake_record("ScreenCaptureSaved(%s)", FAKE_TEXT(path)); }
FAKEHOST_API void UserAvatarCustomizationSaved(int gender) { fake_record("UserAvatarCustomizationSaved(%d)", gender); }
FAKEHOST_API void OnAvatarLoaded(int succeeded, int index) { fake_record("OnAvatarLoaded(%d|%d)", succeeded, index); }
FAKEHOST_API void OnAvatarCustomizationDataUpdate(int succeeded) {
  fake_record("OnAvatarCustomizationDataUpdate(%d)", succeeded);
}
FAKEHOST_API void OnAvatarItemUsed(const char* itemKey, int succeeded) {
  fake_record("OnAvatarItemUsed(%s|%d)", FAKE_TEXT(itemKey), succeeded);
}
FAKEHOST_API void OnAvatarItemStripped(const char* itemKey, int succeeded) {
  fake_record("OnAvatarItemStripped(%s|%d)", FAKE_TEXT(itemKey), succeeded);
}
FAKEHOST_API void OnAnimationPlayed(const char* itemKey, int succeeded, int index) {
  fake_record("OnAnimationPlayed(%s|%d|%d)", FAKE_TEXT(itemKey), succeeded, index);
}
FAKEHOST_API void OnAvatarClicked(int index) { fake_record("OnAvatarClicked(%d)", index); }
FAKEHOST_API void OnAvatarLiveInfoUpdate(void) { fake_record("OnAvatarLiveInfoUpdate()"); }
FAKEHOST_API void OnAnyHostLiveInfoUpdate(void) { fake_record("OnAnyHostLiveInfoUpdate()"); }
FAKEHOST_API void OnAvatarRotate(void) { fake_record("OnAvatarRotate()"); }
FAKEHOST_API void OnCameraZoom(void) { fake_record("OnCameraZoom()"); }
FAKEHOST_API void UndoCountUpdate(int count) { fake_record("UndoCountUpdate(%d)", count); }
FAKEHOST_API void RedoCountUpdate(int count) { fake_record("RedoCountUpdate(%d)", count); }
FAKEHOST_API void OnAvatarGenerated(const unsigned char* data, int length, const char* imagePath) {
  char suffix[1100];
  snprintf(suffix, sizeof suffix, "|%s", FAKE_TEXT(imagePath));
  record_buffer("OnAvatarGenerated", data, length, suffix);
}
FAKEHOST_API void OnMainCameraFrameRender(void* textureId, int width, int height) {
  fake_record("OnMainCameraFrameRender(%llu|%d|%d)", (unsigned long long)(uintptr_t)textureId, width, height);
}

/* ---- test control --------------------------------------------------------------------------- */
void FakeAvatar_SetUserData(const unsigned char* data, int length) { blob_set(&g_user, data, length); }
void FakeAvatar_SetOthersData(const unsigned char* data, int length) { blob_set(&g_others, data, length); }
void FakeAvatar_SetHostData(int index, const unsigned char* data, int length) {
  if (slot_ok(index)) blob_set(&g_hostData[index], data, length);
}
void FakeAvatar_SetHostLiveInfo(int index, const unsigned char* data, int length) {
  if (slot_ok(index)) blob_set(&g_hostLive[index], data, length);
}
void FakeAvatar_SetLocalLiveInfo(const unsigned char* data, int length) { blob_set(&g_local, data, length); }
void FakeAvatar_SetLocalHostIndex(int index) { g_localHostIndex = index; }
int FakeAvatar_HostSlotLocked(int index) { return slot_ok(index) ? g_locked[index] : 0; }
void FakeAvatar_FireHostCustomizationDataUpdate(const unsigned char* data, int length, int index) {
  if (g_hostUpdate) g_hostUpdate(data, length, index);
}
void FakeAvatar_FireSetHostLiveInfo(int index) {
  if (g_setHostLive) g_setHostLive(index);
}
void FakeAvatar_FireGeneralRecieveMessage(int type, const unsigned char* data, int length) {
  if (g_receive) g_receive(type, data, length);
}
unsigned char* FakeAvatar_FireGeneralMessageSend(int type, int* length) {
  *length = 0;
  return g_send ? g_send(type, length) : NULL;
}

__attribute__((destructor)) static void FakeAvatar_Cleanup(void) {
  blob_set(&g_user, NULL, 0);
  blob_set(&g_others, NULL, 0);
  blob_set(&g_local, NULL, 0);
  for (int i = 0; i < 4; ++i) {
    blob_set(&g_hostData[i], NULL, 0);
    blob_set(&g_hostLive[i], NULL, 0);
  }
}
