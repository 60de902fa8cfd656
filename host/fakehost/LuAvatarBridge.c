/* Stand-in for the host library "LuAvatarBridge". Built twice: complete, and (with
   FAKE_PARTIAL) without TrevikInitializeComplete and OnCameraPan, for hosts that lack them. */
#include <stdint.h>
#include <pthread.h>
#include <string.h>

#include "host/fakehost/FakeRecord.h"

/* Plays the avatar side of the host: exports record their call, and some also store or return data
   kept in blobs, an owned buffer with its length. The FakeAvatar functions at the end fill those
   blobs and fire the registered callbacks, without log entries of their own. Data a test sets
   therefore comes back from the matching getter, and user data and host live info that the module
   sets replace what the test had put there. The notices in between change no state; they only turn
   their arguments into texts for the log. */
typedef struct {
  unsigned char* data;
  int length;
} Blob;

/* Private to this file and separate from the call log's mutex of the same name. It is held while a
   blob is replaced and while host live info is copied out. */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static Blob g_user, g_others, g_local;
/* One blob per host index, 0 to 3. The exports and test functions check an index with slot_ok
   before using it here. */
static Blob g_hostData[4], g_hostLive[4];
/* Set and cleared by the lock and unlock exports and read back by FakeAvatar_HostSlotLocked. It is
   a note for the test: storing into a slot does not look at it. */
static int g_locked[4];
static int g_localHostIndex = 0;

/* These four stay null until the module registers, and firing a null one does nothing. */
static HostCustomizationDataUpdateCallback g_hostUpdate;
static SetHostLiveInfoListener g_setHostLive;
static GeneralRecieveMessageCallback g_receive;
static GeneralMessageSendCallback g_send;

/* Replaces the blob with a private copy of the data, so the caller keeps its own buffer. Null
   data, a length of 0 or less, or a failed allocation leaves the blob empty, with null data and
   length 0 together. The old block is freed first: pointers handed out earlier by a getter end
   here, and the data passed in must not lie inside this blob. */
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

/* Records a call whose first two arguments are a buffer and its length; `extra` is one more
   argument text or NULL. A null buffer is recorded as "(null)", an empty one as "". */
static void record_buffer(const char* name, const unsigned char* data, int length, const char* extra) {
  /* The bytes 0a ff with length 2 become the texts "0aff" and "2". The length is logged as given,
     so -1 stays "-1" beside an empty hex text. Both texts must outlive FAKE_CALL, which passes on
     pointers only. */
  char* hex = data ? fake_hex(data, length) : NULL;
  const char* text = data ? (hex ? hex : "") : "(null)";
  FakeNumber n = fake_int(length);
  /* Two calls are needed because FAKE_CALL takes the argument count from the list as written: a
     NULL extra would count as a third argument and reach strlen in FakeHost_Call. */
  if (extra) {
    FAKE_CALL(name, text, n.s, extra);
  } else {
    FAKE_CALL(name, text, n.s);
  }
  free(hex);
}

/* ---- callback registrations --------------------------------------------------------------- */
FAKEHOST_API void SetHostCustomizationDataUpdateCallback(HostCustomizationDataUpdateCallback cb) {
  FAKE_CALL("SetHostCustomizationDataUpdateCallback", cb ? "1" : "0");
  g_hostUpdate = cb;
}
FAKEHOST_API void TrevikRegisterSetHostLiveInfoListener(SetHostLiveInfoListener cb) {
  FAKE_CALL("TrevikRegisterSetHostLiveInfoListener", cb ? "1" : "0");
  g_setHostLive = cb;
}
FAKEHOST_API void TrevikRegisterGeneralRecieveMessageCallback(GeneralRecieveMessageCallback cb) {
  FAKE_CALL("TrevikRegisterGeneralRecieveMessageCallback", cb ? "1" : "0");
  g_receive = cb;
}
FAKEHOST_API void TrevikRegisterGeneralMessageSendCallback(GeneralMessageSendCallback cb) {
  FAKE_CALL("TrevikRegisterGeneralMessageSendCallback", cb ? "1" : "0");
  g_send = cb;
}

/* ---- data exchange -------------------------------------------------------------------------- */
FAKEHOST_API unsigned char* GetUserAvatarCustomizationData(int* length) {
  FAKE_CALL0("GetUserAvatarCustomizationData");
  *length = g_user.length;
  /* Returns the stored block itself, not a copy. It remains owned here and is valid only until the
     blob is next replaced; with nothing stored the answer is null and length 0. */
  return g_user.data;
}
FAKEHOST_API void SetUserAvatarCustomizationData(const unsigned char* data, int length) {
  record_buffer("SetUserAvatarCustomizationData", data, length, NULL);
  /* Stored as well as recorded, so the next GetUserAvatarCustomizationData returns what the module
     saved. */
  blob_set(&g_user, data, length);
}
FAKEHOST_API unsigned char* GetOthersAvatarCustomizationData(int* length) {
  FAKE_CALL0("GetOthersAvatarCustomizationData");
  *length = g_others.length;
  return g_others.data;
}
FAKEHOST_API void LockHostCustomizationData(int index) {
  FakeNumber a = fake_int(index);
  FAKE_CALL("LockHostCustomizationData", a.s);
  /* An index outside 0 to 3 still appears in the log but changes nothing. */
  if (slot_ok(index)) g_locked[index] = 1;
}
FAKEHOST_API unsigned char* GetHostAvatarCustomizationData(int* length, int index) {
  FakeNumber a = fake_int(index);
  FAKE_CALL("GetHostAvatarCustomizationData", a.s);
  /* A bad index gets the same answer as an empty slot: null with length 0. */
  if (!slot_ok(index)) {
    *length = 0;
    return NULL;
  }
  *length = g_hostData[index].length;
  return g_hostData[index].data;
}
FAKEHOST_API void UnlockHostCustomizationData(int index) {
  FakeNumber a = fake_int(index);
  FAKE_CALL("UnlockHostCustomizationData", a.s);
  if (slot_ok(index)) g_locked[index] = 0;
}
FAKEHOST_API unsigned char* GetHostAvatarLiveInfo(int* length, int index) {
  FakeNumber a = fake_int(index);
  FAKE_CALL("GetHostAvatarLiveInfo", a.s);
  *length = 0;
  /* Length is already 0 here, so a bad index, an empty slot and a failed allocation all give null
     with length 0. */
  if (!slot_ok(index) || g_hostLive[index].length <= 0) return NULL;
  /* The module frees this copy with free(). */
  pthread_mutex_lock(&g_lock);
  /* Unlike the customization getters, this hands ownership to the caller, hence a fresh block for
     each call. Allocating and copying under the lock keeps blob_set from freeing or resizing the
     source midway. */
  unsigned char* copy = malloc((size_t)g_hostLive[index].length);
  if (copy) {
    memcpy(copy, g_hostLive[index].data, (size_t)g_hostLive[index].length);
    *length = g_hostLive[index].length;
  }
  pthread_mutex_unlock(&g_lock);
  return copy;
}
FAKEHOST_API void SetHostAvatarLiveInfo(const unsigned char* data, int length, int index) {
  FakeNumber i = fake_int(index);
  /* The index goes last, as in the export itself: bytes 01 02 for index 3 are logged as
     "SetHostAvatarLiveInfo(0102|2|3)". */
  record_buffer("SetHostAvatarLiveInfo", data, length, i.s);
  if (slot_ok(index)) blob_set(&g_hostLive[index], data, length);
}
FAKEHOST_API unsigned char* GetLocalAvatarLiveInfo(int* length) {
  FAKE_CALL0("GetLocalAvatarLiveInfo");
  *length = g_local.length;
  return g_local.data;
}
FAKEHOST_API void SetLocalAvatarLiveInfo(const unsigned char* data, int length) {
  /* Only recorded. GetLocalAvatarLiveInfo keeps answering with what FakeAvatar_SetLocalLiveInfo
     stored. */
  record_buffer("SetLocalAvatarLiveInfo", data, length, NULL);
}
FAKEHOST_API void SetLocalAvatarLiveInfoToSend(const unsigned char* data, int length) {
  record_buffer("SetLocalAvatarLiveInfoToSend", data, length, NULL);
}
FAKEHOST_API void ClearAvatarLiveInfo(void) { FAKE_CALL0("ClearAvatarLiveInfo"); }
FAKEHOST_API int GetLocalHostIndex(void) {
  FAKE_CALL0("GetLocalHostIndex");
  return g_localHostIndex;
}

/* ---- notices -------------------------------------------------------------------------------- */
#ifndef FAKE_PARTIAL
FAKEHOST_API void TrevikInitializeComplete(void) { FAKE_CALL0("TrevikInitializeComplete"); }
FAKEHOST_API void OnCameraPan(void) { FAKE_CALL0("OnCameraPan"); }
#endif
FAKEHOST_API void OnLogPrint(const char* content) { FAKE_CALL("OnLogPrint", FAKE_TEXT(content)); }
FAKEHOST_API void SceneLoadProgress(float progress) {
  /* The number sits in a named local because the log call receives a pointer into it; 0.5 is
     logged as "0.5000". */
  FakeNumber p = fake_float(progress);
  FAKE_CALL("SceneLoadProgress", p.s);
}
FAKEHOST_API void SceneLoadCompleted(void) { FAKE_CALL0("SceneLoadCompleted"); }
FAKEHOST_API void SceneLoadFailed(void) { FAKE_CALL0("SceneLoadFailed"); }
FAKEHOST_API void SceneUnloaded(void) { FAKE_CALL0("SceneUnloaded"); }
FAKEHOST_API void ScreenCaptureSaved(const char* path) { FAKE_CALL("ScreenCaptureSaved", FAKE_TEXT(path)); }
FAKEHOST_API void UserAvatarCustomizationSaved(int gender) {
  FakeNumber a = fake_int(gender);
  FAKE_CALL("UserAvatarCustomizationSaved", a.s);
}
FAKEHOST_API void OnAvatarLoaded(int succeeded, int index) {
  FakeNumber s = fake_int(succeeded), i = fake_int(index);
  FAKE_CALL("OnAvatarLoaded", s.s, i.s);
}
FAKEHOST_API void OnAvatarCustomizationDataUpdate(int succeeded) {
  FakeNumber a = fake_int(succeeded);
  FAKE_CALL("OnAvatarCustomizationDataUpdate", a.s);
}
FAKEHOST_API void OnAvatarItemUsed(const char* itemKey, int succeeded) {
  FakeNumber s = fake_int(succeeded);
  FAKE_CALL("OnAvatarItemUsed", FAKE_TEXT(itemKey), s.s);
}
FAKEHOST_API void OnAvatarItemStripped(const char* itemKey, int succeeded) {
  FakeNumber s = fake_int(succeeded);
  FAKE_CALL("OnAvatarItemStripped", FAKE_TEXT(itemKey), s.s);
}
FAKEHOST_API void OnAnimationPlayed(const char* itemKey, int succeeded, int index) {
  FakeNumber s = fake_int(succeeded), i = fake_int(index);
  FAKE_CALL("OnAnimationPlayed", FAKE_TEXT(itemKey), s.s, i.s);
}
FAKEHOST_API void OnAvatarClicked(int index) {
  FakeNumber a = fake_int(index);
  FAKE_CALL("OnAvatarClicked", a.s);
}
FAKEHOST_API void OnAvatarLiveInfoUpdate(void) { FAKE_CALL0("OnAvatarLiveInfoUpdate"); }
FAKEHOST_API void OnAnyHostLiveInfoUpdate(void) { FAKE_CALL0("OnAnyHostLiveInfoUpdate"); }
FAKEHOST_API void OnAvatarRotate(void) { FAKE_CALL0("OnAvatarRotate"); }
FAKEHOST_API void OnCameraZoom(void) { FAKE_CALL0("OnCameraZoom"); }
FAKEHOST_API void UndoCountUpdate(int count) {
  FakeNumber a = fake_int(count);
  FAKE_CALL("UndoCountUpdate", a.s);
}
FAKEHOST_API void RedoCountUpdate(int count) {
  FakeNumber a = fake_int(count);
  FAKE_CALL("RedoCountUpdate", a.s);
}
FAKEHOST_API void OnAvatarGenerated(const unsigned char* data, int length, const char* imagePath) {
  /* FAKE_TEXT turns a null path into the text "(null)", so the extra argument is never NULL and
     the entry always has three arguments. */
  record_buffer("OnAvatarGenerated", data, length, FAKE_TEXT(imagePath));
}
FAKEHOST_API void OnMainCameraFrameRender(void* textureId, int width, int height) {
  /* The handle is logged as a decimal number and never dereferenced: pointer value 0x10 gives
     "16", null gives "0". */
  FakeNumber id = fake_int((long long)(uintptr_t)textureId), w = fake_int(width), h = fake_int(height);
  FAKE_CALL("OnMainCameraFrameRender", id.s, w.s, h.s);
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
/* A bad index reads as not locked. */
int FakeAvatar_HostSlotLocked(int index) { return slot_ok(index) ? g_locked[index] : 0; }
void FakeAvatar_FireHostCustomizationDataUpdate(const unsigned char* data, int length, int index) {
  /* Passes the caller's buffer straight through; the host data blob is not updated, so a test that
     wants the getter to agree must also call FakeAvatar_SetHostData. */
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
  /* With no callback registered the result is null, and the length was zeroed beforehand so that
     it matches. */
  return g_send ? g_send(type, length) : NULL;
}

/* Runs when the library is unloaded or the process exits. Going through blob_set frees each buffer
   and also resets its pointer and length, so no blob is left pointing at freed memory. */
__attribute__((destructor)) static void FakeAvatar_Cleanup(void) {
  blob_set(&g_user, NULL, 0);
  blob_set(&g_others, NULL, 0);
  blob_set(&g_local, NULL, 0);
  for (int i = 0; i < 4; ++i) {
    blob_set(&g_hostData[i], NULL, 0);
    blob_set(&g_hostLive[i], NULL, 0);
  }
}
