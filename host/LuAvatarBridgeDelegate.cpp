/*
 * Forwards each call of the module to the host function of the same name. A macro makes one
 * accessor per export, holding a static function object for it, and the public wrappers call
 * through these accessors after adapting the arguments: strings become C strings, booleans become
 * 32-bit ints and a length reference becomes a pointer. The wrappers keep no data and catch
 * nothing, so an error at an export reaches their caller.
 */
#include "host/LuAvatarBridgeDelegate.h"

#include "engine/core/Log.h"
#include "engine/host/HostExport.h"

namespace Lumo {
namespace {

// The signature is part of the type, so the compiler checks the wrappers' arguments against the
// list below.
template <class Sig>
using Export = engine::HostFunction<Sig>;

// The name is used twice: pasted into the accessor's name, and turned into the text looked up in
// the host library. A name in the list must therefore match the host's export letter for letter.
// The static is built at the accessor's first call, so loading the module does not touch the host
// library.
#define LU_EXPORT(name, sig) \
  Export<sig>& name##_export() {                            \
    static Export<sig> f{LuAvatarBridgeDelegate::plugin_name, #name}; \
    return f;                                               \
  }

// Each signature must agree with the host's own C declaration. The compiler cannot see the other
// side, so a wrong type or argument order here would show up only as bad values or a crash at run
// time.
LU_EXPORT(SetHostCustomizationDataUpdateCallback, void(HostCustomizationDataUpdateCallback))
LU_EXPORT(TrevikRegisterSetHostLiveInfoListener, void(SetHostLiveInfoListener))
LU_EXPORT(TrevikRegisterGeneralRecieveMessageCallback, void(GeneralRecieveMessageCallback))
LU_EXPORT(TrevikRegisterGeneralMessageSendCallback, void(GeneralMessageSendCallback))
LU_EXPORT(GetUserAvatarCustomizationData, unsigned char*(int*))
LU_EXPORT(SetUserAvatarCustomizationData, void(const unsigned char*, int))
LU_EXPORT(GetOthersAvatarCustomizationData, unsigned char*(int*))
LU_EXPORT(LockHostCustomizationData, void(int))
LU_EXPORT(GetHostAvatarCustomizationData, unsigned char*(int*, int))
LU_EXPORT(UnlockHostCustomizationData, void(int))
LU_EXPORT(GetHostAvatarLiveInfo, unsigned char*(int*, int))
LU_EXPORT(SetHostAvatarLiveInfo, void(const unsigned char*, int, int))
LU_EXPORT(GetLocalAvatarLiveInfo, unsigned char*(int*))
LU_EXPORT(SetLocalAvatarLiveInfo, void(const unsigned char*, int))
LU_EXPORT(SetLocalAvatarLiveInfoToSend, void(const unsigned char*, int))
LU_EXPORT(ClearAvatarLiveInfo, void())
LU_EXPORT(GetLocalHostIndex, int())
LU_EXPORT(TrevikInitializeComplete, void())
LU_EXPORT(OnLogPrint, void(const char*))
LU_EXPORT(SceneLoadProgress, void(float))
LU_EXPORT(SceneLoadCompleted, void())
LU_EXPORT(SceneLoadFailed, void())
LU_EXPORT(SceneUnloaded, void())
LU_EXPORT(ScreenCaptureSaved, void(const char*))
LU_EXPORT(UserAvatarCustomizationSaved, void(int))
LU_EXPORT(OnAvatarLoaded, void(int, int))
LU_EXPORT(OnAvatarCustomizationDataUpdate, void(int))
LU_EXPORT(OnAvatarItemUsed, void(const char*, int))
LU_EXPORT(OnAvatarItemStripped, void(const char*, int))
LU_EXPORT(OnAnimationPlayed, void(const char*, int, int))
LU_EXPORT(OnAvatarClicked, void(int))
LU_EXPORT(OnAvatarLiveInfoUpdate, void())
LU_EXPORT(OnAnyHostLiveInfoUpdate, void())
LU_EXPORT(OnAvatarRotate, void())
LU_EXPORT(OnCameraZoom, void())
LU_EXPORT(OnCameraPan, void())
LU_EXPORT(UndoCountUpdate, void(int))
LU_EXPORT(RedoCountUpdate, void(int))
LU_EXPORT(OnAvatarGenerated, void(const unsigned char*, int, const char*))
LU_EXPORT(OnMainCameraFrameRender, void(void*, int, int))

#undef LU_EXPORT

int B(bool v) { return v ? 1 : 0; }

}  // namespace

using D = LuAvatarBridgeDelegate;

// Only writes a log line; no export is resolved here, so it succeeds even without the host
// library.
void D::Initialize() { engine::Log::Info("LuAvatarBridge initialized"); }
// There is no separate export for this: the marker travels as an ordinary line through OnLogPrint,
// so the text itself is what the host has to go by.
void D::loadfailed() { OnLogPrint("__warning:DownloadDefaultResourcesError"); }

// The four registrations hand the function pointer on as it is and keep no copy. The function must
// stay callable for as long as the host may use it, which is why NativeBridge passes plain
// functions.
void D::SetHostCustomizationDataUpdateCallback(HostCustomizationDataUpdateCallback cb) {
  SetHostCustomizationDataUpdateCallback_export()(cb);
}
void D::TrevikRegisterSetHostLiveInfoListener(SetHostLiveInfoListener cb) {
  TrevikRegisterSetHostLiveInfoListener_export()(cb);
}
void D::TrevikRegisterGeneralRecieveMessageCallback(GeneralRecieveMessageCallback cb) {
  TrevikRegisterGeneralRecieveMessageCallback_export()(cb);
}
void D::TrevikRegisterGeneralMessageSendCallback(GeneralMessageSendCallback cb) {
  TrevikRegisterGeneralMessageSendCallback_export()(cb);
}

// The length is zeroed before the call, so a host that writes nothing there reports an empty
// buffer. Callers test both the length and the pointer before reading. The other getters with a
// length do the same.
unsigned char* D::GetUserAvatarCustomizationData(int& length) {
  length = 0;
  return GetUserAvatarCustomizationData_export()(&length);
}
void D::SetUserAvatarCustomizationData(const unsigned char* data, int length) {
  SetUserAvatarCustomizationData_export()(data, length);
}
unsigned char* D::GetOthersAvatarCustomizationData(int& length) {
  length = 0;
  return GetOthersAvatarCustomizationData_export()(&length);
}
// Must be paired with UnlockHostCustomizationData for the same index, with the buffer of
// GetHostAvatarCustomizationData read in between.
void D::LockHostCustomizationData(int index) { LockHostCustomizationData_export()(index); }
unsigned char* D::GetHostAvatarCustomizationData(int& length, int index) {
  length = 0;
  return GetHostAvatarCustomizationData_export()(&length, index);
}
void D::UnlockHostCustomizationData(int index) { UnlockHostCustomizationData_export()(index); }
// The caller takes over the returned buffer here, unlike with the other getters, and has to free
// it even when its content cannot be parsed.
unsigned char* D::GetHostAvatarLiveInfo(int& length, int index) {
  length = 0;
  return GetHostAvatarLiveInfo_export()(&length, index);
}
void D::SetHostAvatarLiveInfo(const unsigned char* data, int length, int index) {
  SetHostAvatarLiveInfo_export()(data, length, index);
}
unsigned char* D::GetLocalAvatarLiveInfo(int& length) {
  length = 0;
  return GetLocalAvatarLiveInfo_export()(&length);
}
void D::SetLocalAvatarLiveInfo(const unsigned char* data, int length) {
  SetLocalAvatarLiveInfo_export()(data, length);
}
// NativeBridge passes null with length 0 to say that there is no live info; the pair goes to the
// host unchanged.
void D::SetLocalAvatarLiveInfoToSend(const unsigned char* data, int length) {
  SetLocalAvatarLiveInfoToSend_export()(data, length);
}
void D::ClearAvatarLiveInfo() { ClearAvatarLiveInfo_export()(); }
int D::GetLocalHostIndex() { return GetLocalHostIndex_export()(); }

void D::TrevikInitializeComplete() { TrevikInitializeComplete_export()(); }
// The host gets a pointer into the caller's string, valid only until the call returns. This holds
// for the other text arguments below as well.
void D::OnLogPrint(const std::string& content) { OnLogPrint_export()(content.c_str()); }
void D::SceneLoadProgress(float progress) { SceneLoadProgress_export()(progress); }
void D::SceneLoadCompleted() { SceneLoadCompleted_export()(); }
void D::SceneLoadFailed() { SceneLoadFailed_export()(); }
void D::SceneUnloaded() { SceneUnloaded_export()(); }
void D::ScreenCaptureSaved(const std::string& path) { ScreenCaptureSaved_export()(path.c_str()); }
void D::UserAvatarCustomizationSaved(int gender) { UserAvatarCustomizationSaved_export()(gender); }
// The ABI's boolean is a 32-bit int, so true is sent as 1 and false as 0 instead of passing a C++
// bool.
void D::OnAvatarLoaded(bool succeeded, int index) { OnAvatarLoaded_export()(B(succeeded), index); }
void D::OnAvatarCustomizationDataUpdate(bool succeeded) { OnAvatarCustomizationDataUpdate_export()(B(succeeded)); }
void D::OnAvatarItemUsed(const std::string& key, bool succeeded) {
  OnAvatarItemUsed_export()(key.c_str(), B(succeeded));
}
void D::OnAvatarItemStripped(const std::string& key, bool succeeded) {
  OnAvatarItemStripped_export()(key.c_str(), B(succeeded));
}
void D::OnAnimationPlayed(const std::string& key, bool succeeded, int index) {
  OnAnimationPlayed_export()(key.c_str(), B(succeeded), index);
}
void D::OnAvatarClicked(int index) { OnAvatarClicked_export()(index); }
void D::OnAvatarLiveInfoUpdate() { OnAvatarLiveInfoUpdate_export()(); }
void D::OnAnyHostLiveInfoUpdate() { OnAnyHostLiveInfoUpdate_export()(); }
void D::OnAvatarRotate() { OnAvatarRotate_export()(); }
void D::OnCameraZoom() { OnCameraZoom_export()(); }
void D::OnCameraPan() { OnCameraPan_export()(); }
void D::UndoCountUpdate(int count) { UndoCountUpdate_export()(count); }
void D::RedoCountUpdate(int count) { RedoCountUpdate_export()(count); }
// The bytes travel with their length and may contain zeros, while the path ends at its first zero
// byte.
void D::OnAvatarGenerated(const unsigned char* data, int length, const std::string& imagePath) {
  OnAvatarGenerated_export()(data, length, imagePath.c_str());
}
// The texture handle is passed through as an opaque pointer and is not read here.
void D::OnMainCameraFrameRender(void* textureId, int width, int height) {
  OnMainCameraFrameRender_export()(textureId, width, height);
}

}  // namespace Lumo
