/*
 * Carries an avatar from customization data to a dressed object in the scene, as a coroutine.
 * Start reads the data, subscribes to later host updates and launches the first run; an update
 * only overwrites the one entry in cachedDatas, which Update turns into the next run once
 * loadingTask has finished. A run downloads the resources, then redresses the current avatar or
 * builds a new one and removes the old. The component can be destroyed while a run waits, so the
 * run holds it through a Ref and cleans up what it made.
 */
#include "avatar/scene/AvatarInitializer.h"

#include "avatar/component/TemplateFields.h"
#include "avatar/live_show/MultiHostLiveCameraController.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "avatar/scene/PrepareResources.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/text/Format.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using engine::Log;

// A std::exception from the host call stops here. The run calls this inside its own try block,
// where an escaping exception would be treated as a failed run and reported a second time.
void ReportOutcome(bool succeeded) {
  try {
    LuAvatarBridgeDelegate::OnAvatarCustomizationDataUpdate(succeeded);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

std::string DataText(const AvatarInitializer::DataPtr& data) { return data ? Norbrix::ToText(*data) : "null"; }

// A host slot's data as the avatar takes it: a copy of its own (the held snapshot stays as
// the host sent it).
AvatarInitializer::DataPtr OwnCopy(const std::shared_ptr<const Norbrix::AvatarCustomizationData>& data) {
  // Null stays null, which InstantiateAvatar takes as an order to show no avatar.
  return data ? std::make_shared<Norbrix::AvatarCustomizationData>(*data) : nullptr;
}

// The loading effects of one run: played for a new avatar, stopped however the run ends.
class LoadingEffects {
 public:
  void Play(const std::vector<engine::Ref<engine::ParticleEmitter>>& effects) {
    // The list is copied, so Stop can still reach the emitters after the initializer that holds
    // the original list is gone.
    effects_ = effects;
    for (auto& fx : effects_) {
      if (fx) fx->Play();
    }
  }
  void Stop() {
    for (auto& fx : effects_) {
      if (fx) fx->Stop();
    }
    // With the list cleared, a further Stop does nothing, so the run may stop the effects after
    // dressing, again at its end and once more through the destructor.
    effects_.clear();
  }
  // Covers the co_return paths that leave a run before an explicit Stop, such as a failed
  // instantiation.
  ~LoadingEffects() { Stop(); }

 private:
  std::vector<engine::Ref<engine::ParticleEmitter>> effects_;
};

}  // namespace

std::string AvatarInitializer::AvatarObjectName(CustomizationSource source) {
  if (auto slot = HostSlotOf(source)) return "Avatar_Host" + std::to_string(*slot);
  return "Avatar";
}

std::optional<int> AvatarInitializer::HostSlotOf(CustomizationSource source) {
  switch (source) {
    case CustomizationSource::Host: return 0;
    case CustomizationSource::Host1: return 1;
    case CustomizationSource::Host2: return 2;
    case CustomizationSource::Host3: return 3;
    default: return std::nullopt;
  }
}

// May throw while reading; Start catches that. The host slots go through OwnCopy, the other two
// sources pass on the pointer they get, and an unknown source gives null.
AvatarInitializer::DataPtr AvatarInitializer::TakeSourceData() const {
  switch (customizationSource) {
    case CustomizationSource::LocalUser: return NativeBridge::UserCustomizationData();
    case CustomizationSource::Others: return NativeBridge::LoadOthersAvatarCustomizationFromNative();
    default: break;
  }
  if (auto slot = HostSlotOf(customizationSource)) {
    return OwnCopy(NativeBridge::GetHostAvatarCustomizationFromNative(*slot));
  }
  return nullptr;
}

void AvatarInitializer::Start() {
  // Recorded before any run moves the object. Alignment is computed from this point each time, so
  // repeated runs do not add up their offsets.
  startPosition = transform().position();
  DataPtr data;
  bool taken = true;
  try {
    data = TakeSourceData();
  } catch (const std::exception& e) {
    // Host data that does not parse: the slot keeps what it held, nothing is dressed, and the
    // host hears that its data was not applied.
    Log::Exception(e);
    taken = false;
  }
  // Connected even when the first read failed, so a later update can still dress an avatar. The
  // handler captures a bare `this`, which is why OnDestroy must disconnect it.
  subscription_ = NativeBridge::HostCustomizationDataUpdateEvent().Connect(
      [this](const std::shared_ptr<const Norbrix::AvatarCustomizationData>& update, int slot) {
        OnHostCustomizationDataUpdate(update, slot);
      });
  if (!taken) {
    ReportOutcome(false);
    return;
  }
  loadingTask = InstantiateAvatar(this, std::move(data), customizationSource);
}

void AvatarInitializer::OnHostCustomizationDataUpdate(
    const std::shared_ptr<const Norbrix::AvatarCustomizationData>& data, int slot) {
  auto own = HostSlotOf(customizationSource);
  if (!own || *own != slot) return;
  DataPtr copy = OwnCopy(data);
  Log::Info(engine::text::Format("AvatarInitializer Debug index = {0} data = {1}", slot, DataText(copy)));
  // An entry holding null differs from an empty vector: the first removes the avatar in the next
  // run, the second starts no run. If A and then B arrive during a run, B replaces A and A is
  // never shown.
  if (cachedDatas.empty()) {
    cachedDatas.push_back(std::move(copy));
  } else {
    cachedDatas[0] = std::move(copy);
    Log::Info(engine::text::Format("AvatarInitializer Debug cachedDatas[0] set to {0}", DataText(cachedDatas[0])));
  }
}

void AvatarInitializer::Update() {
  if (Loading() || cachedDatas.empty()) return;
  DataPtr next = std::move(cachedDatas.front());
  // Emptied before the run starts, so data that arrives during it forms a new entry for the run
  // after.
  cachedDatas.clear();
  loadingTask = InstantiateAvatar(this, std::move(next), customizationSource);
}

void AvatarInitializer::OnDestroy() {
  // Set for a run that is still waiting: it reads this flag when it resumes, destroys its avatar
  // and sends no report.
  isDestroyed = true;
  subscription_.Disconnect();
  if (CurrentAvatar) engine::World::Destroy(CurrentAvatar->gameObject());
}

// The parameters are taken by value because the coroutine lives on after its caller has returned.
// A run without data sends no outcome to the host.
engine::Task<> AvatarInitializer::InstantiateAvatar(engine::Ref<AvatarInitializer> self, DataPtr data,
                                                    CustomizationSource source) {
  // The initializer may go while the run waits: `self` is then null, or isDestroyed is set.
  auto destroyed = [&self] { return !self || self->isDestroyed; };
  Log::Info(engine::text::Format("AvatarInitializer Debug InstantiateAvatar {0}", DataText(data)));
  if (!data) {
    if (self && self->CurrentAvatar) {
      engine::World::Destroy(self->CurrentAvatar->gameObject());
      self->CurrentAvatar = nullptr;
    }
    co_return;
  }

  LoadingEffects effects;
  engine::Ref<LuAvatar> current = self ? self->CurrentAvatar : nullptr;
  bool succeeded = true;
  std::exception_ptr error;
  try {
    if (source != CustomizationSource::Host) MultiHostLiveCameraController::isUpper = false;

    engine::Task<DefaultAvatarConfig::Ptr> configLoad = DefaultAvatarConfig::GetInstanceAsync();
    DefaultAvatarConfig::Ptr config = co_await configLoad;
    if (!config) {
      Log::Error("defaultAvatarConfig == null.Abort.");
      // The early exits report for themselves, because co_return passes over the ReportOutcome at
      // the end.
      ReportOutcome(false);
      co_return;
    }

    Log::Error("resourcesToDownload");
    auto download = engine::ContentSystem::DownloadDependenciesAsync(
        Utils::ParseResourcesFromCustomization(data.get(), *config), engine::MergeMode::Union, false);
    co_await download;
    Log::Error("assetLoading.Task");
    // The status is read before Release gives the handle back.
    const bool downloaded = download.Status() == engine::AsyncOperationStatus::Succeeded;
    if (download.IsValid()) engine::ContentSystem::Release(download);
    if (!downloaded) {
      Log::Error("assetLoading.Status != AsyncOperationStatus.Succeeded");
      ReportOutcome(false);
      co_return;
    }

    if (data->gender() != Norbrix::Gender::Female && data->gender() != Norbrix::Gender::Male) {
      // No template of that gender: what is shown stays.
      Log::Error("AvatarInitializer: no avatar template of gender " + std::to_string(static_cast<int>(data->gender())));
      ReportOutcome(false);
      co_return;
    }
    // Kept because CurrentAvatar is about to be overwritten. The old avatar stays in the scene
    // until its successor is dressed: with a female one shown and male data arriving, the male is
    // built and dressed first.
    engine::Ref<engine::GameObject> old = current ? current->gameObject() : nullptr;
    if (!current || current->Gender != data->gender()) {
      // Caught by the outer handler and logged; as the component is gone, no outcome is reported.
      if (!self) throw engine::MissingObjectError("the avatar initializer is gone");
      effects.Play(self->AvatarLoadingFX);
      Log::Info("CurrentAvatar instantiation");
      engine::AssetReference& templ =
          data->gender() == Norbrix::Gender::Male ? PrepareResources::MaleTemplate() : PrepareResources::FemaleTemplate();
      auto made = templ.InstantiateAsync(self->Container.get(), false);
      co_await made;
      Log::Info("TaskCompleted");

      LuAvatar* avatar = nullptr;
      try {
        if (made.Status() != engine::AsyncOperationStatus::Succeeded || !made.Result()) {
          Log::Info("AvatarNotSucceeded");
          if (made.IsValid()) engine::ContentSystem::Release(made);
          if (!destroyed()) ReportOutcome(false);
          co_return;
        }
        // OnDestroy could not know of an object that was still being made, so it is destroyed
        // here.
        if (destroyed()) {
          Log::Info("isDestroyed");
          engine::World::Destroy(made.Result().get());
          co_return;
        }
        avatar = made.Result()->GetComponent<LuAvatar>();
        if (!avatar) throw std::runtime_error("the avatar template has no LuAvatar");
        // Set before dressing, so that OnDestroy finds the new avatar if it comes during that
        // wait.
        self->CurrentAvatar = avatar;
        current = avatar;
      } catch (const std::exception& e) {
        Log::Info("CurrentAvatar instantiation failed");
        Log::Exception(e);
        // If the template has no LuAvatar, the throw comes before CurrentAvatar is set: the new
        // object goes and the old avatar stays.
        if (made.IsValid() && made.Result()) engine::World::Destroy(made.Result().get());
        if (!destroyed()) ReportOutcome(false);
        co_return;
      }

      // Source, handle and IsLiving are in place before the avatar is enabled and woken.
      avatar->gameObject()->SetName(AvatarObjectName(self->customizationSource));
      avatar->customizationSource = self->customizationSource;
      avatar->Handle = made;
      avatar->IsLiving = self->IsLiving;
      avatar->SetEnabled(true);
      if (self->IsLiveScene) {
        if (auto* pick = avatar->gameObject()->GetComponent<engine::BoxCollider>()) pick->SetEnabled(true);
      }
      avatar->Wake();
      engine::Task<> dressing = avatar->SetAvatarCustomizationData(data, true);
      co_await dressing;
      effects.Stop();
      if (source == CustomizationSource::Host && current) {
        MultiHostLiveCameraController::SetCameraTarget(current->BodyHeight * current->height, current->IsHighHeel());
      }
      if (old) engine::World::Destroy(old.get());
      if (!self || !current) co_return;  // nothing to move it under
      // From Container it moves under the initializer itself, so the alignment below carries it
      // along.
      current->transform().SetParent(&self->transform(), true);
    } else {
      engine::Task<> dressing = current->SetAvatarCustomizationData(data, true);
      co_await dressing;
    }

    if (self && self->AlignBodyTopHeight > 0 && current) {
      const glm::vec3& start = self->startPosition;
      // With start.y 0, AlignBodyTopHeight 2.5, BodyHeight 1.6 and height 1.25, the body is 2.0
      // tall and y becomes 0.5, which puts its top at 2.5.
      self->transform().SetPosition(
          glm::vec3(start.x, start.y + self->AlignBodyTopHeight - current->BodyHeight * data->height(), start.z));
    }
  } catch (...) {
    // Held until after the handler, so success and failure share the same clean-up and final
    // report.
    error = std::current_exception();
  }
  if (error) {
    Log::Exception(error);
    succeeded = false;
  }
  effects.Stop();

  if (destroyed()) {
    try {
      if (current) engine::World::Destroy(current->gameObject());
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
    co_return;
  }
  ReportOutcome(succeeded);
}

}  // namespace Lumo

// The quoted names are what templates refer to, so changing one breaks templates that use it.
// Members left out, such as CurrentAvatar and startPosition, are run-time state.
TREVIK_REGISTER_COMPONENT(
    Lumo::AvatarInitializer, "Lumo.AvatarInitializer",
    .Field("ImplementationTypeName", &Lumo::AvatarInitializer::ImplementationTypeName)
    .With(Lumo::fields::Enum("customizationSource", &Lumo::AvatarInitializer::customizationSource,
                             Lumo::kCustomizationSourceNames))
    .Field("Container", &Lumo::AvatarInitializer::Container)
    .Field("IsLiving", &Lumo::AvatarInitializer::IsLiving)
    .Field("IsLiveScene", &Lumo::AvatarInitializer::IsLiveScene)
    .Field("AvatarLoadingFX", &Lumo::AvatarInitializer::AvatarLoadingFX)
    .Field("AlignBodyTopHeight", &Lumo::AvatarInitializer::AlignBodyTopHeight));
