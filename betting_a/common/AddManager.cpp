/*
 * Fetches assets through the content system and keeps the handles of those that arrived in a map
 * by address. The typed loaders all go through LoadUiAsset, which fills that map, and unpack the
 * asset they want from the handle. The UI toolkit's resolver only reads the map, so assets have to
 * be loaded before the package that uses them is added. Dispose gives the handles back and
 * unregisters the packages, whose resolvers point at this object.
 */
#include "betting_a/common/AddManager.h"

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/ContentSource.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "engine/routine/Unhandled.h"
#include "engine/ui/Package.h"

namespace qel::betting_a {
namespace {

// Only names the kind for the log. A texture or clip pointer that is null still gives its kind,
// since just the variant's alternative is looked at.
const char* AssetText(const Asset& asset) {
  if (std::holds_alternative<std::string>(asset)) return "TextAsset";
  if (std::holds_alternative<std::shared_ptr<const engine::Texture>>(asset)) return "Texture";
  if (std::holds_alternative<engine::AudioClipPtr>(asset)) return "AudioClip";
  return "null";
}

AssetKind ToAssetKind(engine::ui::ResourceKind kind) {
  switch (kind) {
    case engine::ui::ResourceKind::Text: return AssetKind::Text;
    case engine::ui::ResourceKind::Texture: return AssetKind::Texture;
    case engine::ui::ResourceKind::Sound: return AssetKind::AudioClip;
  }
  return AssetKind::Other;
}

// A cached asset as the UI toolkit takes it: the text, the image file as a toolkit texture of
// the same name and size, or the sound clip itself.
engine::ui::Resource ToUiResource(const Asset* asset) {
  if (!asset) return {};
  if (auto* text = std::get_if<std::string>(asset)) return *text;
  if (auto* texture = std::get_if<std::shared_ptr<const engine::Texture>>(asset)) {
    // The variant can hold a texture pointer that is null, which the lines below would
    // dereference.
    if (!*texture) return {};
    return std::make_shared<engine::ui::Texture>(
        engine::ui::Texture{(*texture)->name, (*texture)->width, (*texture)->height, nullptr});
  }
  if (auto* clip = std::get_if<engine::AudioClipPtr>(asset)) return *clip;
  return {};
}

}  // namespace

AddManager::AddManager(Game& game) : game_(game) {}
// Does not call Dispose. The owner calls it first, because the handles are released and the
// resolvers capturing this are removed only there.
AddManager::~AddManager() = default;

void AddManager::Announce(const std::string& path, bool sucess) {
  game_.events().Dispatch(AssetLoadEvent::LOAD_ASSET_COMPLETE, LOAD_ASSET_COMPLETE{path, sucess});
}

// A cached address is answered at once, without an event and without comparing kinds: an address
// first loaded as text gives its text handle to LoadUiTexture too, which then returns null.
engine::Task<AssetHandlePtr> AddManager::LoadUiAsset(std::string path, AssetKind kind) {
  if (auto it = fguiDic_.find(path); it != fguiDic_.end()) co_return it->second;
  Log& log = game_.log();
  log.log("[AddManager]", "LoadUiAsset", "start", path);
  AssetHandlePtr handle;
  try {
    engine::Task<AssetHandlePtr> load = game_.content().LoadAsync(path, kind);
    handle = co_await load;
    log.log("[AddManager]", "LoadUiAsset", "handle", handle ? handle->Describe() : std::string("null"));
    if (handle && handle->succeeded) {
      log.log("[AddManager]", "LoadUiAsset", "asset", path, AssetText(handle->asset));
      if (!std::holds_alternative<std::monostate>(handle->asset)) {
        // The slot is looked up only after the wait, since two requests for one address can both
        // miss the cache and load. The inequality test keeps a handle that is already stored from
        // being released.
        auto& slot = fguiDic_[path];
        // Another load of the same address finished first: its handle goes now.
        if (slot && slot != handle) game_.content().Release(slot);
        slot = handle;
        Announce(path, true);
      } else {
        log.log("[AddManager]", "LoadUiAsset", "result is null", path);
        game_.content().Release(handle);
      }
    } else {
      if (handle) game_.content().Release(handle);
      Announce(path, false);
    }
  } catch (const std::exception& e) {
    // When the load throws, handle is still null here. The exception stops at this point, so Load
    // goes on with the next address of its label.
    log.log("[AddManager]", "LoadUiAsset", "error", path, e.what());
  }
  co_return handle;
}

// The alternative is tested before std::get, which would throw on a handle that holds another kind
// or nothing. The text is returned as a copy.
engine::Task<std::optional<std::string>> AddManager::LoadUiTextAsset(std::string path) {
  engine::Task<AssetHandlePtr> load = LoadUiAsset(std::move(path), AssetKind::Text);
  AssetHandlePtr handle = co_await load;
  if (handle && std::holds_alternative<std::string>(handle->asset)) co_return std::get<std::string>(handle->asset);
  co_return std::nullopt;
}

engine::Task<std::shared_ptr<const engine::Texture>> AddManager::LoadUiTexture(std::string path) {
  engine::Task<AssetHandlePtr> load = LoadUiAsset(std::move(path), AssetKind::Texture);
  AssetHandlePtr handle = co_await load;
  using T = std::shared_ptr<const engine::Texture>;
  if (handle && std::holds_alternative<T>(handle->asset)) co_return std::get<T>(handle->asset);
  co_return nullptr;
}

engine::Task<engine::AudioClipPtr> AddManager::LoadAudiClipAsset(std::string path) {
  engine::Task<AssetHandlePtr> load = LoadUiAsset(std::move(path), AssetKind::AudioClip);
  AssetHandlePtr handle = co_await load;
  if (handle && std::holds_alternative<engine::AudioClipPtr>(handle->asset)) {
    co_return std::get<engine::AudioClipPtr>(handle->asset);
  }
  co_return nullptr;
}

// Awaits one asset before starting the next and drops the results, as the point is to fill the
// cache. A sound clip is not cached by this; LoadAudiClipAsset has to be awaited for it before the
// toolkit can get it.
engine::Task<> AddManager::Load(std::string lableName) {
  engine::Task<std::vector<AssetLocation>> lookup = game_.content().LoadLocationsAsync(lableName);
  std::vector<AssetLocation> locations = co_await lookup;
  for (const auto& loc : locations) {
    if (loc.kind == AssetKind::Text) {
      engine::Task<std::optional<std::string>> load = LoadUiTextAsset(loc.primaryKey);
      co_await load;
    } else if (loc.kind == AssetKind::Texture) {
      engine::Task<std::shared_ptr<const engine::Texture>> load = LoadUiTexture(loc.primaryKey);
      co_await load;
    } else {
      Announce(loc.primaryKey, true);
    }
  }
}

// The pointer leads into the cached handle, so it is not to be kept beyond Dispose. Null handles
// are never stored, hence no check on it->second.
const Asset* AddManager::GetUiAsset(const std::string& key) const {
  auto it = fguiDic_.find(key);
  return it == fguiDic_.end() ? nullptr : &it->second->asset;
}

const Asset* AddManager::PackageLoadFunc(const std::string& name, const std::string& /*extension*/,
                                         AssetKind /*kind*/, ReleaseMode& releaseMode) const {
  releaseMode = ReleaseMode::Unload;
  return GetUiAsset(name);
}

void AddManager::AddPackage(const std::string& pacakName) {
  for (const auto& p : packages_) {
    if (p == pacakName) return;
  }
  packages_.push_back(pacakName);
  // The resolver captures this and looks in the cache when the toolkit asks, not now. The release
  // mode it receives is not passed on.
  engine::ui::Package::Add(pacakName, [this](const std::string& name, const std::string& extension,
                                             engine::ui::ResourceKind kind) {
    ReleaseMode mode = ReleaseMode::Unload;
    return ToUiResource(PackageLoadFunc(name, extension, ToAssetKind(kind), mode));
  });
}

void AddManager::Dispose() {
  // The map is emptied before the first release, so a lookup made meanwhile finds nothing. A
  // second Dispose finds both containers empty and does nothing.
  auto handles = std::move(fguiDic_);
  fguiDic_.clear();
  for (auto& [key, handle] : handles) game_.content().Release(handle);
  for (const auto& name : packages_) {
    // Skips a package that is no longer registered.
    if (engine::ui::Package::GetByName(name)) engine::ui::Package::Remove(name);
  }
  packages_.clear();
}

}  // namespace qel::betting_a
