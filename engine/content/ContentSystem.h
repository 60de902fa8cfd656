#pragma once
// The remote content system: content catalogs fetched over HTTP(S), bundles downloaded into a
// cache folder and checked by size and hash, assets and scenes loaded by address.
//
//   ContentSystem::settings().cacheFolder = "/data/cache/content";   // before the first call
//   auto catalog = ContentSystem::LoadContentCatalogAsync("https://cdn.example/games/ludo/catalog.json", "ludo");
//   co_await catalog;
//   auto scene = ContentSystem::LoadSceneAsync("LudoMain", LoadSceneMode::Single, false);
//   while (!scene.IsDone()) { report(scene.GetDownloadStatus().percent()); co_await NextFrame{}; }
//   if (scene.Status() == AsyncOperationStatus::Succeeded) co_await scene.Result().ActivateAsync();
//   ...
//   ContentSystem::Release(scene);
//
// Every call starts the content system when it is not running yet (InitializeAsync). Calls,
// handles and completion notices belong to the main thread; downloads and file work run on
// threads of the content system and hand their results to the main thread. A download, once
// started, runs to its end (into the cache) even when the operation that asked for it is
// released; several operations that need one bundle share one download.
//
// Locations pass through the internal-id transform just before they are fetched, so it can
// rewrite the URLs of catalogs (ResourceType::CatalogData), their hash files
// (ResourceType::CatalogHash; primary key kMainCatalogHashKey for the main catalog) and
// bundles (ResourceType::Bundle). A catalog's bundles are given relative to the catalog's URL
// or absolutely; either way the transform sees the absolute URL.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AsyncOperationHandle.h"
#include "engine/content/BundleArchive.h"
#include "engine/content/ContentCatalog.h"
#include "engine/content/ContentException.h"
#include "engine/content/ResourceLocation.h"
#include "engine/core/Assets.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class GameObject;

struct ContentSettings {
  // The catalog that InitializeAsync loads as the main catalog (none when empty).
  std::string mainCatalogUrl;
  // Empty: "content" in the application's temporary cache folder (or its persistent data
  // folder, or the system's temporary folder).
  std::filesystem::path cacheFolder;
  int maxConcurrentDownloads = 4;
  long connectTimeoutMs = 15000;
  long stallTimeoutSeconds = 30;
};

// A loaded bundle (LoadBundleAsync).
struct ContentBundle {
  std::string name;
  std::string hash;
  int64_t size = 0;
  std::filesystem::path path;
  // Fetched from the server by this load rather than found in the cache.
  bool downloaded = false;
};

enum class MergeMode { Union };

namespace detail {
struct SceneState;
}

// A scene loaded by address. Before activation it holds the scene's document; ActivateAsync
// builds and activates it through the scene manager.
class SceneInstance {
 public:
  SceneInstance() = default;
  explicit SceneInstance(std::shared_ptr<detail::SceneState> state) : state_(std::move(state)) {}

  std::string name() const;
  // Loaded and not released (and, once activated, still loaded in the scene manager).
  bool IsValid() const;
  bool activated() const;
  // The engine scene; valid once activated.
  Scene scene() const;
  // Activates the scene; the operation completes when it is active (a later frame, or at once
  // with WaitForCompletion). Later calls return the same operation. An instance that is not
  // valid gives an operation that has failed.
  std::shared_ptr<AsyncOperation> ActivateAsync() const;

 private:
  std::shared_ptr<detail::SceneState> state_;
};

class ContentSystem {
 public:
  // The locator id of the main catalog, and the primary key of its hash file's location.
  static constexpr const char* kMainCatalogId = "MainCatalog";
  static constexpr const char* kMainCatalogHashKey = "MainCatalogHash";

  // Read when the content system starts.
  static ContentSettings& settings();

  // Starts the content system: the cache folder, the worker threads, and the main catalog
  // when settings().mainCatalogUrl is set. Later calls hand out the same operation; after a
  // failed start a call tries again. Its result is the main catalog's locator (none without
  // one).
  static AsyncOperationHandle<std::shared_ptr<ResourceLocator>> InitializeAsync(bool autoReleaseHandle = false);
  // Stops the threads, ends the downloads and forgets every catalog and loaded asset (quit,
  // tests). Handles still held become invalid; the cache folder stays.
  static void Shutdown();

  // Catalogs.
  // Loads a catalog and registers it as a resource locator under the catalog's id (a locator
  // with that id is replaced). The hash file beside it is fetched first; when it matches the
  // cached copy of this catalog the cached copy is used, so an unchanged catalog is not
  // fetched again. Without a reachable server a cached copy is used.
  static AsyncOperationHandle<std::shared_ptr<ResourceLocator>> LoadContentCatalogAsync(
      std::string url, std::string providerSuffix = {}, bool autoReleaseHandle = false);
  // Loads a catalog as the main catalog, also after the start: registered under
  // kMainCatalogId (replacing the main catalog there is), its hash fetched with the primary
  // key kMainCatalogHashKey, its data with the primary key kMainCatalogId, as at the start.
  static AsyncOperationHandle<std::shared_ptr<ResourceLocator>> LoadMainCatalogAsync(std::string url,
                                                                                     bool autoReleaseHandle = false);
  static std::vector<std::shared_ptr<const ResourceLocator>> ResourceLocators();
  static bool RemoveResourceLocator(std::string_view locatorId);
  // The ids of the registered catalogs whose hash file changed since they were loaded.
  static AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates(bool autoReleaseHandle = true);
  // Loads these catalogs again (empty: those the last check found changed) and registers the
  // new ones in their place.
  static AsyncOperationHandle<std::vector<std::shared_ptr<ResourceLocator>>> UpdateCatalogs(
      std::vector<std::string> locatorIds = {}, bool autoReleaseHandle = true);

  static void SetInternalIdTransform(InternalIdTransform transform);
  static const InternalIdTransform& GetInternalIdTransform();
  // The id a location is fetched by: the transform's answer, or its internal id.
  static std::string TransformInternalId(const ResourceLocation& location);

  // Assets. T is nlohmann::json (json, template, scene and sprite-sheet documents),
  // std::string (text and JSON documents), Bytes (any asset), Texture or SpriteSheet (a
  // sprite-sheet document's sprites over its texture, which loads with it; see Sprite.h). Loading a key that is loaded already (as
  // the same T) hands out the same operation again.
  template <class T>
  static AsyncOperationHandle<T> LoadAssetAsync(std::string key);
  // Instantiates a template under `parent` (nullptr: a root of the active scene). The
  // instance keeps its template loaded until ReleaseInstance, or until it has been destroyed
  // and unused assets are unloaded.
  static AsyncOperationHandle<Ref<GameObject>> InstantiateAsync(std::string key, GameObject* parent = nullptr,
                                                                bool instantiateInWorldSpace = false);
  // Destroys an instance made by InstantiateAsync and releases its operation; false for
  // other objects.
  static bool ReleaseInstance(GameObject* instance);

  // Downloads. Sizes count the bundles that are not in the cache, each once.
  static AsyncOperationHandle<int64_t> GetDownloadSizeAsync(std::string key);
  static AsyncOperationHandle<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads and loads the bundles that the keys need; they stay loaded until the handle is
  // released. Keys that no catalog knows are skipped (it fails when none is known).
  static AsyncOperationHandle<> DownloadDependenciesAsync(std::string key, bool autoReleaseHandle = false);
  static AsyncOperationHandle<> DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode mode,
                                                          bool autoReleaseHandle = false);
  // Every location of the key (address or label) in the registered catalogs; empty when none.
  static AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(
      std::string key, std::optional<ResourceType> type = std::nullopt);
  // Downloads (when needed) and loads the bundle at a bundle location.
  static AsyncOperationHandle<ContentBundle> LoadBundleAsync(const ResourceLocation& location);

  // Scenes. With activateOnLoad the handle completes once the scene is active; without, once
  // its content is loaded (SceneInstance::ActivateAsync then activates it). The priority goes
  // to the scene manager's load operation.
  static AsyncOperationHandle<SceneInstance> LoadSceneAsync(std::string key,
                                                            LoadSceneMode mode = LoadSceneMode::Single,
                                                            bool activateOnLoad = true, int priority = 100);
  // Unloads the scene of a scene handle and releases the handle (with autoReleaseHandle).
  static AsyncOperationHandle<> UnloadSceneAsync(const AsyncOperationHandle<SceneInstance>& handle,
                                                 bool autoReleaseHandle = true);

  // Counts a handle's operation down; an invalid handle is logged and ignored.
  static void Release(const AsyncOperationHandle<>& handle);

  // The cache.
  static std::filesystem::path CachePath();
  // Removes the cached bundles (but those loaded now) and catalogs; false when something
  // could not be removed.
  static bool ClearCache();

  // Names of the bundles loaded now.
  static std::vector<std::string> LoadedBundleNames();
  // Operations begun and not ended yet (catalog loads and updates, downloads, asset, scene and
  // instance loads); 0 while the content system is not running. What waits for its content
  // to settle waits until this is 0.
  static size_t PendingOperations();
};

}  // namespace engine
