#pragma once
// The static facade between the host and the avatar side: the avatar data the host supplies
// (the user, another viewed user, four host slots, the local live info), its pulls and
// pushes through the avatar bridge, the events the avatar components listen to, the host's
// display settings, log forwarding, and host requests turned into loader calls.
//
// Threads: host callbacks run on host threads. The host-slot holders are immutable
// snapshots behind one lock, so a host thread never sees a half-written message; everything
// else is main-thread state.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "host/avatar_messages/LuAvatar.pb.h"

namespace Lumo {

enum class GeneralMessageType : int { None = 0, UnionAvatarLiveInfo = 1 };

class NativeBridge {
 public:
  using CustomizationPtr = std::shared_ptr<const norbrix::AvatarCustomizationData>;
  using LiveInfoPtr = std::shared_ptr<const norbrix::AvatarLiveInfo>;
  static constexpr int kHostSlots = 4;

  static void Initialize();

  // ---- state ---------------------------------------------------------------------------
  static std::shared_ptr<norbrix::AvatarCustomizationData>& UserCustomizationData();
  static std::shared_ptr<norbrix::AvatarLiveInfo>& LocalAvatarLiveInfo();
  static std::shared_ptr<norbrix::AvatarCustomizationData>& OthersCustomizationData();
  static CustomizationPtr HostCustomizationData(int slot);
  static void SetHostCustomizationData(int slot, CustomizationPtr data);
  static LiveInfoPtr HostAvatarLiveInfo(int slot);
  static void SetHostAvatarLiveInfo(int slot, LiveInfoPtr info);
  static std::atomic<bool> IsLiveCameraEnable;
  static std::atomic<bool> IsFrameCallbackEnable;
  static std::atomic<bool> IsMultihostLiving;

  // ---- events ----------------------------------------------------------------------------
  static engine::Event<CustomizationPtr, int>& HostCustomizationDataUpdateEvent();
  static engine::Event<bool>& OnCameraEnable();
  static engine::Event<>& OnUserGenderSwitch();
  static engine::Event<>& OnCustomizationDataUpdate();
  static engine::Event<int>& OnNativeSetHostLiveInfoEvent();

  // ---- pulls (main thread) ---------------------------------------------------------------
  static void LoadUserAvatarCustomizationFromNative();
  static std::shared_ptr<norbrix::AvatarCustomizationData> LoadOthersAvatarCustomizationFromNative();
  static void ReadHostAvatarCustomizationFromNative();
  static CustomizationPtr GetHostAvatarCustomizationFromNative(int slot);
  static LiveInfoPtr GetHostAvatarLiveInfoFromNative(int slot);
  static void ReadHostAvatarLiveInfoFromNative();
  static std::shared_ptr<norbrix::AvatarLiveInfo> GetLocalAvatarLiveInfoFromNative();
  static void FetchCustomizationData();

  // ---- pushes ---------------------------------------------------------------------------------
  static void SetLocalUserAvatarLiveInfoToNative();
  static void SetLocalUserAvatarLiveInfoSendToNative();
  static void SaveUserAvatarCustomization();
  static void TryClearAvatarLiveInfo();
  static void NotifyCustomizationDataUpdate();

  // ---- settings and requests (main thread) ---------------------------------------------
  static void SetTargetFrameRate(const std::string& text);
  static void SetQualityLevel(const std::string& text);
  static void SetLiveCameraEnable(const std::string& text);
  static void SetFrameCallbackEnable(const std::string& text);
  static void SetContentCatalogUrl(const std::string& text);
  static void ResetResourceVersionCode();
  static void AddResourcesDomain(const std::string& domain);
  static void DownloadResource(const std::string& address);
  static void SetAvatarDriveSource(const std::string& text);
  static void LoadScene(const std::string& sceneName);
  static void LoadScene(const std::string& sceneName, engine::LoadSceneMode mode);
  static void LoadGameFromMessage(const std::string& gameName, const std::string& gameContentCatalog,
                                  const std::string& gameEntryScene);
  static void UnloadCurrentScene();
  // False, and the size kept, for a size no display has (ScreenSettings::IsScreenSize).
  static bool SetRenderingResolution(int width, int height);
  static engine::Routine ScreenCapture(std::string photoPath);
  // Pairs of hexadecimal digits to bytes; nothing for text of odd length or with a
  // character that is not a hexadecimal digit.
  static std::optional<std::vector<uint8_t>> StringToByteArray(const std::string& hex);

  // ---- host callbacks (host threads) ------------------------------------------------------
  static void LoadGame(const char* gameName, const char* gameContentCatalog, const char* gameEntryScene);
  static void OnHostCustomizationDataUpdate(const unsigned char* data, int dataLength, int index);
  static void OnNativeSetHostLiveData(int index);
  static void GeneralMessageRecieve(int type, const unsigned char* data, int length);
  static unsigned char* GeneralMessageSend(int type, int* length);

  // Drops every held message and subscription (module quit).
  static void Reset();
};

// The component on the persistent "NativeBridge" object: the host's string messages.
class NativeBridge_Handle : public engine::Component {
 public:
  static NativeBridge_Handle* Instance();
  engine::Event<>& OnUpdate() { return onUpdate_; }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  engine::Event<> onUpdate_;
};

}  // namespace Lumo
