/*
 * Runs a live with several hosts. WakeUp loads the live scene next to the current one, removes the
 * old camera and connects to the notices of new host data. Those notices only raise a flag in a
 * state shared with the host threads; LateUpdate takes the flag once per frame and, while living,
 * sends the local slot's data with the avatar's turn and the camera's pose. JoinLive and
 * DetachLive switch the living state. The loaded scene is given back by OnDestroy, or by WakeUp if
 * the show went during the load.
 */
#include "avatar/live_show/AvatarMultiHostLiveShow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/component/ImplementationSupport.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/wardrobe/Utils.h"
#include "host/avatar_messages/messages.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/Unhandled.h"
#include "engine/render/Camera.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using detail::NullReference;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// In union mode any slot's refresh sends, otherwise only the local slot's.
void Note(AvatarMultiHostLiveShow::NoticeState& state, int index) {
  // With local slot 2, a refresh of slot 0 is ignored unless union mode is on. This can run on a
  // host thread, so it touches the shared state and not the component.
  if (state.UnionMessageSend || index == LuAvatarBridgeDelegate::GetLocalHostIndex()) {
    state.HostLiveInfoUpdatedThisFrame = true;
  }
}

}  // namespace

AvatarMultiHostLiveShow::AvatarMultiHostLiveShow() {
  // Registered at construction, before Awake starts the load, so handling a message does not
  // depend on the live scene being there.
  RegisterMessage("JoinLive", [this](const std::string& text) { JoinLive(text); });
  RegisterMessage("DetachLive", [this](const std::string& text) { DetachLive(text); });
  RegisterMessage("CameraSwitch", [this](const std::string& mode) { CameraSwitch(mode); });
  RegisterMessage("SetUnionMessageSend", [this](const std::string& text) { SetUnionMessageSend(text); });
}

// ---- host messages ---------------------------------------------------------------------------

void AvatarMultiHostLiveShow::JoinLive(const std::string&) {
  engine::Log::Info("MultiHostLiveDebug JoinLive");
  // The event is raised on a change, so a second JoinLive raises nothing. The bridge's flag is
  // written each time.
  if (!isLiving) {
    isLiving = true;
    OnJoinLive.Raise(true);
  }
  NativeBridge::IsMultihostLiving = true;
}

void AvatarMultiHostLiveShow::DetachLive(const std::string&) {
  engine::Log::Info("MultiHostLiveDebug DetachLive");
  // Mirrors JoinLive: listeners hear of the end once, and a repeated detach only writes the
  // bridge's flag again.
  if (isLiving) {
    isLiving = false;
    OnJoinLive.Raise(false);
  }
  NativeBridge::IsMultihostLiving = false;
}

void AvatarMultiHostLiveShow::CameraSwitch(const std::string& mode) {
  engine::Log::Info("SetCameraSwitch");
  MultiHostLiveCameraController::CameraSwitch(mode);
}

void AvatarMultiHostLiveShow::SetUnionMessageSend(const std::string& text) {
  engine::Log::Info("SetUnionMessageSend " + text);
  std::string lower = text;
  // The character is taken as unsigned because tolower is undefined for negative values. Case does
  // not matter, and a text other than true or false leaves the mode as it was.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") {
    notices_->UnionMessageSend = true;
  } else if (lower == "false") {
    notices_->UnionMessageSend = false;
  }
}

// ---- live data -----------------------------------------------------------------------------------

std::optional<int> AvatarMultiHostLiveShow::LocalHostIndex() {
  // Valid slots run from 0 to kHostSlots - 1. Callers get no value otherwise and must not index
  // with the raw number.
  const int index = LuAvatarBridgeDelegate::GetLocalHostIndex();
  if (index < 0 || index >= NativeBridge::kHostSlots) {
    engine::Log::Error("AvatarMultiHostLiveShow: the local host index " + std::to_string(index) + " is not a host slot");
    return std::nullopt;
  }
  return index;
}

void AvatarMultiHostLiveShow::NativeBridge_OnNativeSetHostLiveInfoEvent(int index) { Note(*notices_, index); }

// Finds the local host's avatar by name, "Avatar_Host2" for slot 2, and remembers it. The
// reference turns null when the object is destroyed, and a failed search is not remembered, so
// both lead to a new search. Leaving the live drops the reference.
engine::GameObject* AvatarMultiHostLiveShow::CurrentLivingAvatar() {
  if (!isLiving) {
    currentLivingAvatar_ = nullptr;
    return nullptr;
  }
  if (engine::GameObject* cached = currentLivingAvatar_.get()) return cached;
  std::optional<int> index = LocalHostIndex();
  if (!index) return nullptr;
  currentLivingAvatar_ = engine::GameObject::Find("Avatar_Host" + std::to_string(*index));
  return currentLivingAvatar_.get();
}

// The flag is taken even when the show is not living, so a notice from before joining does not
// cause a send later.
void AvatarMultiHostLiveShow::LateUpdate() {
  // Taken at once: a notice that comes while this frame sends is kept for the next frame.
  if (notices_->HostLiveInfoUpdatedThisFrame.exchange(false) && isLiving) SendLocalLiveInfo();

  // Outside a live, and unless the camera is in its upper mode, the camera position follows slot
  // 0. While that slot has no data the photo position is set instead, but at most once, and no
  // longer after a position has been received.
  if (!isLiving && !MultiHostLiveCameraController::isUpper) {
    auto live = NativeBridge::GetHostAvatarLiveInfoFromNative(0);
    if (live && live->has_cameraposition()) {
      const glm::vec3 position = Utils::ToVector3(live->cameraposition());
      if (Finite(position)) {
        MultiHostLiveCameraController::CameraPosition = position;
        cameraOnes = false;
      }
    } else if (!live && cameraOnes) {
      cameraOnes = false;
      MultiHostLiveCameraController::CameraPosition = MultiHostLiveCameraController::PhotoBody;
    }
  }
}

// The order matters: the new snapshot is stored first, then the union notice goes out, then the
// stored data is serialized and announced. The two parts catch their exceptions separately, so a
// failure while building the snapshot still lets the slot's earlier data be sent.
void AvatarMultiHostLiveShow::SendLocalLiveInfo() {
  std::optional<int> index = LocalHostIndex();
  if (!index) return;
  try {
    if (engine::GameObject* avatar = CurrentLivingAvatar()) {
      // The slot's snapshot is never changed in place: host threads may be reading it.
      auto held = NativeBridge::HostAvatarLiveInfo(*index);
      auto next = held ? std::make_shared<Norbrix::AvatarLiveInfo>(*held) : std::make_shared<Norbrix::AvatarLiveInfo>();
      *next->mutable_avatarrotation() = Utils::ToVector4f(avatar->transform().rotation());
      if (engine::Camera* camera = engine::Camera::main()) {
        const engine::Transform& t = camera->gameObject()->transform();
        *next->mutable_cameraposition() = Utils::ToVector3f(t.position());
        *next->mutable_camerarotation() = Utils::ToVector4f(t.rotation());
        next->set_camerafov(camera->fieldOfView);
      } else {
        engine::Log::Error("AvatarMultiHostLiveShow: the main camera does not exist");
      }
      NativeBridge::SetHostAvatarLiveInfo(*index, std::move(next));
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  if (notices_->UnionMessageSend) LuAvatarBridgeDelegate::OnAnyHostLiveInfoUpdate();
  try {
    // Read back from the slot, so what goes out is what the slot holds, including the case where
    // no avatar was found and nothing new was stored.
    if (auto local = NativeBridge::HostAvatarLiveInfo(*index)) {
      const Norbrix::Bytes bytes = Norbrix::SerializeForWire(*local);
      LuAvatarBridgeDelegate::SetLocalAvatarLiveInfoToSend(bytes.data(), static_cast<int>(bytes.size()));
      LuAvatarBridgeDelegate::OnAvatarLiveInfoUpdate();
    }
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

// ---- life cycle ----------------------------------------------------------------------------------

void AvatarMultiHostLiveShow::Awake() { (void)WakeUp(engine::Ref<AvatarMultiHostLiveShow>(this)); }

// The show may be destroyed at either wait, so after the load it is reached through self.get() and
// checked. The local handle keeps the scene reachable for clean-up when the show is gone.
engine::Task<> AvatarMultiHostLiveShow::WakeUp(engine::Ref<AvatarMultiHostLiveShow> self) {
  engine::AsyncOperationHandle<engine::SceneInstance> handle;
  try {
    DefaultAvatarConfig::Ptr config = co_await DefaultAvatarConfig::GetInstanceAsync();
    NativeBridge::CustomizationPtr data = NativeBridge::HostCustomizationData(0);
    if (!config || !data) throw NullReference("no host data or no configuration");
    engine::Log::Info("liveScene = " + data->livescene() + " DefaultLiveScene = " + config->DefaultLiveScene);
    const std::string key = data->livescene().empty() ? config->DefaultLiveScene : data->livescene();
    engine::Ref<engine::GameObject> oldCamera;
    // Looked up before the load: afterwards the search could return a camera of the new scene, and
    // the wrong one would be destroyed.
    if (auto* camera = engine::World::FindObjectOfType<engine::Camera>()) oldCamera = camera->gameObject();
    handle = engine::ContentSystem::LoadSceneAsync(key, engine::LoadSceneMode::Additive, true, 100);
    if (auto* show = self.get()) show->LiveSceneHandle = handle;
    co_await handle;
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded || !handle.Result().IsValid()) {
      // No live scene: the show stays as it was, with its camera, not awake; a later wake-up
      // loads again.
      engine::Log::Error("MultiHostLiveDebug live scene " + key + " did not load: " +
                         engine::DescribeException(handle.OperationException()));
      try {
        if (handle.IsValid()) engine::ContentSystem::Release(handle);
      } catch (...) {
        engine::Log::Error("release scene exception");
      }
      if (auto* show = self.get()) show->LiveSceneHandle = {};
      co_return;
    }
    // Destroyed only after the new scene has loaded, so a failed load does not leave the show
    // without its camera.
    if (engine::GameObject* old = oldCamera.get()) engine::World::Destroy(old);
    if (AvatarMultiHostLiveShow* show = self.get(); show && !show->isDestroyed) {
      // From here OnDestroy is in charge of releasing the scene. If the show was destroyed
      // earlier, this block is skipped and the code after the try does it, so the scene is
      // released by one of the two.
      show->isAwaked = true;
      std::weak_ptr<NoticeState> notices = show->notices_;
      // The host thread reaches only the shared flags, never the component.
      show->liveInfoNotice_ = NativeBridge::OnNativeSetHostLiveInfoEvent().Connect([notices](int index) {
        if (auto state = notices.lock()) Note(*state, index);
      });
      // From here the hosts' live data reaches the show; a host (or a script) waits for this.
      engine::Log::Info("MultiHostLiveDebug live scene " + key + " loaded");
      co_return;
    }
  } catch (const NullReference&) {
    engine::Log::Info("[avatar]  null  AvatarMultiHostLiveShow awake");
    co_return;
  }
  // The show went while its live scene loaded: the scene goes too.
  std::exception_ptr unloadError;
  // A failed unload is caught and kept for the log, so the release of the handle below still takes
  // place.
  try {
    if (handle.IsValid() && handle.Status() == engine::AsyncOperationStatus::Succeeded && handle.Result().IsValid()) {
      engine::Log::Info("UnloadLiveScene");
      co_await engine::ContentSystem::UnloadSceneAsync(handle, false);
    }
  } catch (...) {
    unloadError = std::current_exception();
  }
  if (unloadError) engine::Log::Error("handle.Result.Scene == null " + engine::DescribeException(unloadError));
  engine::Log::Info("release livescene");
  try {
    if (handle.IsValid()) engine::ContentSystem::Release(handle);
  } catch (...) {
    engine::Log::Error("release scene exception");
  }
}

// Exceptions stop here, so the destruction of the show runs to its end even when the release
// fails.
void AvatarMultiHostLiveShow::ReleaseLiveScene() {
  engine::Log::Info("release livescene");
  try {
    if (LiveSceneHandle.IsValid()) engine::ContentSystem::Release(LiveSceneHandle);
  } catch (...) {
    engine::Log::Error("release scene exception");
  }
}

// The destroyed mark is what a WakeUp still waiting for its scene checks. Notices are cut off
// before the scene is released, and a show that never woke leaves the scene to WakeUp.
void AvatarMultiHostLiveShow::OnDestroy() {
  isDestroyed = true;
  NativeBridge::IsMultihostLiving = false;
  liveInfoNotice_.Disconnect();
  if (isAwaked) ReleaseLiveScene();
}

}  // namespace Lumo

TREVIK_REGISTER_COMPONENT(Lumo::AvatarMultiHostLiveShow, "Lumo.AvatarMultiHostLiveShow");
