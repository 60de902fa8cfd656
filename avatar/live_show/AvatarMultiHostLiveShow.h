#pragma once
// The multi-host live show: the scene of up to four hosts' avatars side by side. When it wakes
// it loads the room's live scene additively from the content catalog. Once the host app says
// the local user has joined the live as one of the hosts (host message "JoinLive"), every
// refresh of the local host's live data (or of any host's, in union mode) has the camera's pose
// and the turn of the local host's avatar added at the end of the frame and handed to the host
// app for sending, at most once per frame.
//
// Host messages to its object: "JoinLive", "DetachLive", "CameraSwitch" (mode) and
// "SetUnionMessageSend" ("true"/"false" in any case). The live-data notice may come from a host
// thread; it only sets an atomic flag.

#include <atomic>
#include <memory>
#include <string>

#include "engine/content/ContentSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Task.h"

namespace Lumo {

class AvatarMultiHostLiveShow : public engine::Component {
 public:
  // What the live-data notice reaches from any thread.
  struct NoticeState {
    // The local live data is to be completed and sent at the end of this frame.
    std::atomic<bool> HostLiveInfoUpdatedThisFrame{false};
    // Union mode: every host's refresh sends, and the host is told to fetch the union message.
    std::atomic<bool> UnionMessageSend{false};
  };

  AvatarMultiHostLiveShow();

  bool isLiving = false;
  // Raised with true when the user joins the live, false when the user leaves it.
  engine::Event<bool> OnJoinLive;
  bool isDestroyed = false;
  // The live scene loaded while the show lived.
  bool isAwaked = false;
  engine::AsyncOperationHandle<engine::SceneInstance> LiveSceneHandle;
  // The full-body preset has not been applied as the fallback yet.
  bool cameraOnes = true;

  const std::shared_ptr<NoticeState>& notices() const { return notices_; }
  bool HostLiveInfoUpdatedThisFrame() const { return notices_->HostLiveInfoUpdatedThisFrame; }
  bool UnionMessageSend() const { return notices_->UnionMessageSend; }

  void JoinLive(const std::string& ignored = {});
  void DetachLive(const std::string& ignored = {});
  void CameraSwitch(const std::string& mode);
  // Logs the value; a text that is not true or false (in any case) changes nothing.
  void SetUnionMessageSend(const std::string& text);
  // A host's live data was refreshed (host slot); safe from any thread.
  void NativeBridge_OnNativeSetHostLiveInfoEvent(int index);
  // The local host's avatar while living ("Avatar_Host" + the local host index), or null.
  engine::GameObject* CurrentLivingAvatar();

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The local host index of the host app, when it is a host slot (0 to 3); else logged, none.
  static std::optional<int> LocalHostIndex();

 private:
  static engine::Task<> WakeUp(engine::Ref<AvatarMultiHostLiveShow> self);
  // Adds the avatar's turn and the camera's pose to the local slot's data and sends it.
  void SendLocalLiveInfo();
  void ReleaseLiveScene();

  std::shared_ptr<NoticeState> notices_ = std::make_shared<NoticeState>();
  engine::Ref<engine::GameObject> currentLivingAvatar_;
  engine::Connection liveInfoNotice_;
};

}  // namespace Lumo
