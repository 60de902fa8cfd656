#pragma once
// The module's side of the host library "LuAvatarBridge": one wrapper per host export. Each
// export is resolved at its first call and cached; a missing one throws
// engine::HostExportError at that call (and is tried again at the next).

#include <cstdint>
#include <string>

#include "host/HostBridgeAbi.h"

namespace Lumo {

class LuAvatarBridgeDelegate {
 public:
  static constexpr const char* plugin_name = "LuAvatarBridge";

  static void Initialize();
  // Tells the host that the default avatar resources failed to download.
  static void loadfailed();

  // Callback registrations.
  static void SetHostCustomizationDataUpdateCallback(HostCustomizationDataUpdateCallback callback);
  static void TrevikRegisterSetHostLiveInfoListener(SetHostLiveInfoListener callback);
  static void TrevikRegisterGeneralRecieveMessageCallback(GeneralRecieveMessageCallback callback);
  static void TrevikRegisterGeneralMessageSendCallback(GeneralMessageSendCallback callback);

  // Data exchange. Buffers the host returns stay the host's, except GetHostAvatarLiveInfo's,
  // which the caller frees with free().
  static unsigned char* GetUserAvatarCustomizationData(int& length);
  static void SetUserAvatarCustomizationData(const unsigned char* data, int length);
  static unsigned char* GetOthersAvatarCustomizationData(int& length);
  static void LockHostCustomizationData(int index);
  static unsigned char* GetHostAvatarCustomizationData(int& length, int index);
  static void UnlockHostCustomizationData(int index);
  static unsigned char* GetHostAvatarLiveInfo(int& length, int index);
  static void SetHostAvatarLiveInfo(const unsigned char* data, int length, int index);
  static unsigned char* GetLocalAvatarLiveInfo(int& length);
  static void SetLocalAvatarLiveInfo(const unsigned char* data, int length);
  static void SetLocalAvatarLiveInfoToSend(const unsigned char* data, int length);
  static void ClearAvatarLiveInfo();
  static int GetLocalHostIndex();

  // Notices.
  static void TrevikInitializeComplete();
  static void OnLogPrint(const std::string& content);
  static void SceneLoadProgress(float progress);
  static void SceneLoadCompleted();
  static void SceneLoadFailed();
  static void SceneUnloaded();
  static void ScreenCaptureSaved(const std::string& path);
  static void UserAvatarCustomizationSaved(int gender);
  static void OnAvatarLoaded(bool succeeded, int index);
  static void OnAvatarCustomizationDataUpdate(bool succeeded);
  static void OnAvatarItemUsed(const std::string& itemKey, bool succeeded);
  static void OnAvatarItemStripped(const std::string& itemKey, bool succeeded);
  static void OnAnimationPlayed(const std::string& itemKey, bool succeeded, int index);
  static void OnAvatarClicked(int index);
  static void OnAvatarLiveInfoUpdate();
  static void OnAnyHostLiveInfoUpdate();
  static void OnAvatarRotate();
  static void OnCameraZoom();
  static void OnCameraPan();
  static void UndoCountUpdate(int count);
  static void RedoCountUpdate(int count);
  static void OnAvatarGenerated(const unsigned char* data, int length, const std::string& imagePath);
  static void OnMainCameraFrameRender(void* textureId, int width, int height);
};

}  // namespace Lumo
