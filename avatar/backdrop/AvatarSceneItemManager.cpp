/*
 * Works out which backdrop a manager should show and swaps it in. Begin and each data notice pass
 * the source's data to ApplyAvatarCustomize, which picks a content key for SetAvatarScene; the
 * host's messages reach SetAvatarScene directly or by way of the default configuration.
 * SetAvatarScene loads the asset, instantiates its template under the host object, and only then
 * removes the old children and releases the old load. After each wait it compares its own number
 * with changes_, the counter shared by all changes of one manager.
 */
#include "avatar/backdrop/AvatarSceneItemManager.h"

#include <exception>
#include <stdexcept>

#include "avatar/component/TemplateFields.h"
#include "avatar/scene/DefaultAvatarConfig.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

constexpr int32_t kAvatarSceneItem = static_cast<int32_t>(AvatarSceneItemType::AvatarScene);

// Swallows what a release throws, so that cleanup cannot stop a change or Destroy halfway. The
// handle may be an empty one, as CurrentAvatarSceneHandle is until the first backdrop has been
// shown.
void ReleaseQuietly(const DataAssetHandle<AvatarScene>& handle) {
  try {
    DataAssets::Release(handle);
  } catch (...) {
  }
}

}  // namespace

std::shared_ptr<AvatarScene> AvatarScene::FromDocument(const nlohmann::json& doc) {
  auto scene = std::make_shared<AvatarScene>();
  scene->SceneTemplate = engine::AssetReference(document::String(document::Member(doc, "SceneTemplate"), "SceneTemplate"));
  return scene;
}

std::shared_ptr<AvatarScene3D> AvatarScene3D::FromDocument(const nlohmann::json& doc) {
  auto scene = std::make_shared<AvatarScene3D>();
  // Goes through the base reader, so both kinds read the same field in the same way.
  scene->SceneTemplate = AvatarScene::FromDocument(doc)->SceneTemplate;
  return scene;
}

AvatarSceneItemManager::AvatarSceneItemManager() {
  ImplementationTypeName = "LuAvatarHotfix.AvatarSceneItemManagerImplementation";
  // The returned task is dropped and the change runs on by itself; the message's sender learns the
  // outcome through OnAvatarItemUsed.
  RegisterMessage("SetAvatarScene", [this](const std::string& address) { (void)SetAvatarScene(address); });
  RegisterMessage("SetDefaultAvatarScene", [this](const std::string&) { (void)SetDefaultAvatarScene(); });
}

std::shared_ptr<IAvatarSceneItemManager> AvatarSceneItemManager::CreateImplementation() {
  return std::make_shared<AvatarSceneItemManagerImplementation>(this);
}

// ---- the source's data ---------------------------------------------------------------------------

std::shared_ptr<const Norbrix::AvatarCustomizationData> AvatarSceneItemManagerImplementation::SourceData(bool& known) const {
  // `known` tells a source without data of its own (false) from one whose data is merely absent
  // (true with a null result). Callers skip the first, while ApplyAvatarCustomize logs the second
  // as an error. Without a host the source counts as Host1 and so is not known.
  known = true;
  switch (host ? host->CustomizationSource : CustomizationSource::Host1) {
    case CustomizationSource::LocalUser:
      return NativeBridge::UserCustomizationData();
    case CustomizationSource::Host:
      return NativeBridge::HostCustomizationData(0);
    case CustomizationSource::Others:
      return NativeBridge::OthersCustomizationData();
    default:
      known = false;
      return nullptr;
  }
}

engine::Routine AvatarSceneItemManagerImplementation::Begin() {
  bool known = false;
  auto data = SourceData(known);
  if (known) (void)ApplyAvatarCustomize(std::move(data), true);
  // A weak pointer keeps the connection from holding the manager alive; a notice that comes after
  // its end does nothing.
  std::weak_ptr<AvatarSceneItemManagerImplementation> weak = weak_from_this();
  customizationUpdate_ = NativeBridge::OnCustomizationDataUpdate().Connect([weak] {
    if (auto self = weak.lock()) self->NativeBridge_OnCustomizationDataUpdate();
  });
  return NoBegin();
}

void AvatarSceneItemManagerImplementation::NativeBridge_OnCustomizationDataUpdate() {
  bool known = false;
  auto data = SourceData(known);
  if (known) (void)ApplyAvatarCustomize(std::move(data), true);
}

void AvatarSceneItemManagerImplementation::Destroy() {
  customizationUpdate_.Disconnect();
  ReleaseQuietly(CurrentAvatarSceneHandle);
  CurrentAvatarSceneHandle = {};
}

engine::Task<> AvatarSceneItemManagerImplementation::ApplyAvatarCustomize(
    std::shared_ptr<const Norbrix::AvatarCustomizationData> data, bool async) {
  // Keeps the object alive until the coroutine ends, since its owner may let go of it during the
  // wait for the configuration.
  auto self = shared_from_this();
  try {
    if (!data) throw std::runtime_error("AvatarSceneItemManager: no customisation data for its source");
    // (Not a conditional expression: GCC 12 mishandles the temporaries of a co_await inside one.)
    DefaultAvatarConfig::Ptr config;
    if (async) {
      config = co_await DefaultAvatarConfig::GetInstanceAsync();
    } else {
      config = DefaultAvatarConfig::GetInstance();
    }
    std::string key;
    if (const auto* item = Norbrix::Find(data->sceneitems(), kAvatarSceneItem)) {
      key = item->key();
    } else {
      if (!config) throw std::runtime_error("AvatarSceneItemManager: no default avatar configuration");
      const std::string* fallback = config->DefaultAvatarSceneItems.Find(AvatarSceneItemType::AvatarScene);
      // With no default configured, the backdrop on screen is left as it is.
      if (!fallback) co_return;
      key = *fallback;
    }
    (void)SetAvatarScene(key, async);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

engine::Task<> AvatarSceneItemManagerImplementation::SetDefaultAvatarScene() {
  auto self = shared_from_this();
  DefaultAvatarConfig::Ptr config = co_await DefaultAvatarConfig::GetInstanceAsync();
  if (!config) {
    engine::Log::Error("AvatarSceneItemManager: no default avatar configuration");
    co_return;
  }
  if (const std::string* key = config->DefaultAvatarSceneItems.Find(AvatarSceneItemType::AvatarScene)) {
    // Awaited, unlike in ApplyAvatarCustomize, so the returned task completes only once the change
    // has ended.
    co_await SetAvatarScene(*key, true);
  }
}

// ---- a change of backdrop ------------------------------------------------------------------------

engine::Task<bool> AvatarSceneItemManagerImplementation::SetAvatarScene(std::string address) {
  return SetAvatarScene(std::move(address), true);
}

engine::Task<bool> AvatarSceneItemManagerImplementation::SetAvatarScene(std::string address, bool async) {
  auto self = shared_from_this();
  engine::Log::Info("SetAvatarScene " + address);
  // Taken before the first wait, so the order of calls decides and not the order in which loads
  // finish. If beach takes 1 and city takes 2, beach finds 1 != 2 when it resumes, releases its
  // load and returns false, while city goes on.
  const uint64_t change = ++changes_;
  // A newer change began meanwhile (or the manager is gone): that one decides what shows.
  auto superseded = [this, change] { return change != changes_ || !host; };
  // The host hears of each change once: one overtaken by a newer change did not show.
  auto overtaken = [this, &address] {
    if (host) LuAvatarBridgeDelegate::OnAvatarItemUsed(address, false);
  };
  // The user's data as the change began: the backdrop is recorded there, also when the user's
  // data was replaced while it loaded (the avatar generator puts the user's own back).
  const std::shared_ptr<Norbrix::AvatarCustomizationData> user = NativeBridge::UserCustomizationData();
  // Any kind, so that an AvatarScene3D is taken as the AvatarScene it is.
  DataAssetHandle<AvatarScene> handle = DataAssets::LoadAny(address).As<AvatarScene>();
  if (async) {
    co_await handle;
  } else {
    // Blocks for the asset alone; the template below is instantiated asynchronously in both modes.
    handle.WaitForCompletion();
  }
  if (superseded()) {
    ReleaseQuietly(handle);
    overtaken();
    co_return false;
  }
  std::shared_ptr<const AvatarScene> scene = handle.Result();
  // A load can succeed and still give no AvatarScene, as when the key names something else; that
  // counts as a failure too.
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded || !scene) {
    ReleaseQuietly(handle);
    engine::Log::Info("SetAvatarScene " + address + " failed");
    LuAvatarBridgeDelegate::OnAvatarItemUsed(address, false);
    co_return false;
  }
  // The backdrop on screen and its load stay until the new one has been made.
  engine::GameObject* root = host->gameObject();
  auto made = scene->SceneTemplate.InstantiateAsync(root);
  co_await made;
  // Checked again because a newer change may have begun, or the host gone, while the template was
  // being made. Neither the instance nor the asset belongs to the manager yet, so both are
  // released here.
  if (superseded()) {
    if (made.IsValid()) engine::ContentSystem::Release(made);
    ReleaseQuietly(handle);
    overtaken();
    co_return false;
  }
  if (made.Status() != engine::AsyncOperationStatus::Succeeded || !made.Result()) {
    if (made.IsValid()) engine::ContentSystem::Release(made);
    ReleaseQuietly(handle);
    engine::Log::Error("SetAvatarScene " + address + ": the backdrop template '" + scene->SceneTemplate.AssetGUID() +
                       "' did not instantiate");
    LuAvatarBridgeDelegate::OnAvatarItemUsed(address, false);
    co_return false;
  }
  engine::GameObject* backdrop = made.Result().get();
  root = host->gameObject();
  for (const auto& child : root->children()) {
    // Removes every child except the new backdrop, so nothing else may be kept directly under the
    // manager's object.
    if (child.get() != backdrop) engine::World::Destroy(child.get());
  }
  ReleaseQuietly(CurrentAvatarSceneHandle);
  // From here the manager owns this load, until the next successful change or Destroy releases it.
  CurrentAvatarSceneHandle = handle;
  // Other sources show the backdrop without recording it, and so does a local user who had no data
  // when the change began.
  if (host->CustomizationSource == CustomizationSource::LocalUser && user) {
    Norbrix::SceneItemConfig item;
    item.set_key(address);
    (*user->mutable_sceneitems())[kAvatarSceneItem] = std::move(item);
  }
  engine::Log::Info("SetAvatarScene " + address + " completed");
  LuAvatarBridgeDelegate::OnAvatarItemUsed(address, true);
  co_return true;
}

}  // namespace Lumo

// The comma expression registers both kinds during static initialization; its final true only
// gives the constant a value.
[[maybe_unused]] static const bool kAvatarSceneKinds =
    (Lumo::DataAssets::RegisterKind<Lumo::AvatarScene>(Lumo::AvatarScene::kKind),
     Lumo::DataAssets::RegisterKind<Lumo::AvatarScene3D>("AvatarScene3D"), true);

// The source is set in an object's fields by name, such as "LocalUser" or "Host2", through the
// name table.
TREVIK_REGISTER_COMPONENT(Lumo::AvatarSceneItemManager, "Lumo.AvatarSceneItemManager",
                          .Field("ImplementationTypeName", &Lumo::AvatarSceneItemManager::ImplementationTypeName)
                              .With(Lumo::fields::Enum("CustomizationSource", &Lumo::AvatarSceneItemManager::CustomizationSource,
                                                       Lumo::kCustomizationSourceNames)));
