/*
 * Runs content loading. A load call starts the shared Runtime when needed, makes an operation,
 * returns its handle and detaches a coroutine that ends the operation with Succeed or Fail. Asset
 * loads wait for the main catalog, find the key in the registered locators, acquire the bundles,
 * then read and build the value on a worker thread. The maps in Runtime let callers share work:
 * one download and one live bundle operation per hash, one asset operation per type and key. Those
 * maps have no lock, so work handed to the worker threads uses only what it captured.
 */
#include "engine/content/ContentSystem.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <variant>

#include "engine/content/ContentCache.h"
#include "engine/content/ContentHash.h"
#include "engine/content/Downloader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Prefab.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Task.h"
#include "engine/routine/Unhandled.h"
#include "engine/routine/WorkQueue.h"

namespace engine {
namespace fs = std::filesystem;

namespace detail {

// Shared by a scene operation and the SceneInstance values made from it. It holds `document` until
// activation moves it out, and `load` from then on; `released` tells the surviving copies that the
// operation has let its result go.
struct SceneState {
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  int priority = 0;
  std::optional<nlohmann::json> document;
  std::shared_ptr<SceneLoadOperation> load;
  bool released = false;
};

namespace {

using Nothing = std::monostate;

// Limits on what is fetched into memory: a hash file needs 64 digits and perhaps some white space,
// and a catalog may take 64 << 20 = 67,108,864 bytes.
constexpr int64_t kMaxHashBytes = 1024;
constexpr int64_t kMaxCatalogBytes = int64_t{64} << 20;

// A view, not a copy: the bytes must outlive the text.
std::string_view AsText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether the file at `path` is the bundle of this hash, byte for byte. Any thread.
bool IsCopyOf(const fs::path& path, const std::string& hash) {
  try {
    return Sha256::HexOfFile(path) == hash;
  } catch (...) {
    return false;  // unreadable or gone
  }
}

// A download into the cache that is under way; every operation that needs the bundle waits
// for the same one.
struct PendingDownload {
  std::shared_ptr<TransferProgress> progress;
  // Finished by RunDownload after success and failure alike, so whoever waits on it must look at
  // `error` next.
  std::shared_ptr<ManualOperation> done = std::make_shared<ManualOperation>();
  std::exception_ptr error;
  // Both paths are kept here so that ClearCache can spare the files of a transfer under way.
  fs::path tempPath;
  fs::path finalPath;
};

// The operation behind a loaded bundle, shared by the assets that need it. It counts as loaded
// only once `archive` is set, which RunBundle does just before it ends the operation with success.
class BundleOperation : public TypedOperation<ContentBundle> {
 public:
  using TypedOperation::TypedOperation;
  std::string hash;
  fs::path path;
  std::shared_ptr<BundleArchive> archive;
  // Null when the file came from the cache. When set, the copy was fetched for this load, and the
  // repair code takes that as a reason not to fetch it again.
  std::shared_ptr<PendingDownload> download;
  // Found damaged and dropped from the cache (DropDamaged).
  bool dropped = false;

 protected:
  void DropResult() override {
    // Gives up only this operation's reference; a read still running on a worker holds its own, so
    // the archive stays open until that read ends.
    archive.reset();
    TypedOperation::DropResult();
  }
};

class SceneOperation : public TypedOperation<SceneInstance> {
 public:
  using TypedOperation::TypedOperation;
  std::shared_ptr<SceneState> state;

 protected:
  void DropResult() override {
    if (state) {
      // Copies of the SceneInstance can outlive this operation; the flag makes them report
      // themselves invalid, and the parsed document is freed.
      state->released = true;
      state->document.reset();
    }
    TypedOperation::DropResult();
  }
  // Activation can finish without frames: let the scene manager activate at once.
  bool CompleteNow() override {
    // Only activation can be hurried. While the bundles are still loading there is no scene load
    // to wait for, and the caller learns from isDone() that the operation is not finished.
    if (!isDone() && state && state->load && !state->load->isDone()) state->load->WaitForCompletion();
    return isDone();
  }
};

struct Instance {
  Ref<GameObject> object;
  // Weak, so that being listed here does not keep the operation alive or add to the use count that
  // DropUnused reads.
  std::weak_ptr<ContentOperation> op;
  std::string key;  // the template it was made from
};

// Tries the configured folder, then the application's temporary cache path, then its persistent
// path, then the system's temporary folder, with /tmp when even that lookup fails.
fs::path DefaultCacheFolder(const ContentSettings& settings) {
  if (!settings.cacheFolder.empty()) return settings.cacheFolder;
  const auto& app = Settings::application();
  if (!app.temporaryCachePath.empty()) return fs::path(app.temporaryCachePath) / "content";
  if (!app.persistentDataPath.empty()) return fs::path(app.persistentDataPath) / "content";
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  return (ec ? fs::path("/tmp") : temp) / "trevik-content";
}

std::string Trim(std::string text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  // base() turns the reverse iterator into the position after the last character kept: " ab \n"
  // becomes "ab". Text of white space only is already empty by now.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

// Like the settings slot below, made at first use and kept outside the Runtime, so a value set
// before the start, or between a shutdown and a new start, still counts.
InternalIdTransform& TransformSlot() {
  static InternalIdTransform transform;
  return transform;
}

ContentSettings& SettingsSlot() {
  static ContentSettings settings;
  return settings;
}

// The state of one run of the content system. Detached coroutines hold it by shared_ptr, so it can
// outlive its slot; after each wait they look at `stopped` before changing what Stop has cleared.
class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  // The settings are copied, so a change made through ContentSystem::settings() takes effect with
  // the next Runtime, not this one.
  explicit Runtime(const ContentSettings& s)
      : settings(s), cache(std::make_shared<ContentCache>(DefaultCacheFolder(s))) {
    downloader = std::make_unique<Downloader>(
        Downloader::Options{s.maxConcurrentDownloads, s.connectTimeoutMs, s.stallTimeoutSeconds});
    io = std::make_unique<WorkQueue>(
        [] { return std::make_exception_ptr(ContentException("the content system has stopped")); });
  }

  void Stop() {
    // Set before anything else, so that a coroutine resumed during or after the stop does not
    // register a catalog or begin another fetch.
    stopped = true;
    unusedAssetsHook.Disconnect();
    // Both sets of threads stop before the operations are abandoned and the maps emptied.
    downloader->Stop();
    io->Stop();
    for (auto& op : ops) op->Abandon();
    ops.clear();
    contentOps.clear();
    bundles.clear();
    assets.clear();
    instances.clear();
    downloads.clear();
    locators.clear();
  }

  // A new operation, kept by the runtime until it is released or found unused. One that
  // loads content (`loadsContent`: bundles, assets, scenes, instances) keeps it loaded while
  // it lives; others are let go as soon as they have ended and no handle refers to them.
  template <class Op>
  std::shared_ptr<Op> Make(std::string name, bool loadsContent = false) {
    auto op = std::make_shared<Op>(std::move(name));
    // Sweeping only when the list has doubled keeps the cost per new operation small. The first
    // sweep comes at 2 * 64 = 128 operations; if 100 survive it, the next comes at 200.
    if (ops.size() >= 2 * pruneAt) {
      for (auto& o : ops) {
        // A use count of 1 means that only the list itself still refers to the operation. Content
        // operations are left to DropUnused, and the start's operation stays because
        // InitializeAsync hands it out again.
        if (!o->destroyed() && o->isDone() && o.use_count() == 1 && !contentOps.count(o.get()) && o != initOp) {
          o->Discard();
        }
      }
      // A second pass, so that the list does not change while the loop above walks it.
      std::erase_if(ops, [&](const auto& o) {
        if (!o->destroyed()) return false;
        // The set holds bare addresses: one left behind could match a later operation placed at
        // the same address.
        contentOps.erase(o.get());
        return true;
      });
      pruneAt = std::max<size_t>(64, ops.size());
    }
    ops.push_back(op);
    if (loadsContent) contentOps.insert(op.get());
    return op;
  }

  // Drops the ended operations that no handle refers to any more (and, through them, what
  // they held), and the instances whose objects are gone.
  void DropUnused() {
    // Collected first and discarded afterwards, because discarding runs onDestroy, which erases
    // from `instances` while this loop would still be walking it.
    std::vector<std::shared_ptr<ContentOperation>> orphans;
    for (auto& [id, instance] : instances) {
      if (!instance.object) {
        if (auto op = instance.op.lock()) orphans.push_back(op);
      }
    }
    for (auto& op : orphans) op->Discard();
    // These extra references would keep the use counts above 1 in the loop below.
    orphans.clear();
    // Repeated until a pass drops nothing: discarding an asset's operation can free the bundle
    // operation it held, and that one may stand earlier in the list.
    for (bool dropped = true; dropped;) {
      dropped = false;
      for (auto& op : ops) {
        // The runtime's own reference is the only one left.
        if (!op->destroyed() && op->isDone() && op.use_count() == 1 && op != initOp) {
          op->Discard();
          dropped = true;
        }
      }
    }
    std::erase_if(ops, [&](const auto& o) {
      if (!o->destroyed()) return false;
      contentOps.erase(o.get());
      return true;
    });
  }

  void Register(const std::shared_ptr<ResourceLocator>& locator) {
    // The remembered hash belonged to the catalog being replaced; left in place, it would have
    // UpdateCatalogs fetch this one again.
    remoteHashes.erase(locator->LocatorId());
    for (auto& existing : locators) {
      if (existing->LocatorId() == locator->LocatorId()) {
        // Replaced in place, so a catalog keeps its rank in the lookup order when it is updated.
        existing = locator;
        return;
      }
    }
    locators.push_back(locator);
  }

  std::shared_ptr<ResourceLocator> FindLocator(std::string_view id) const {
    for (const auto& l : locators) {
      if (l->LocatorId() == id) return l;
    }
    return nullptr;
  }

  // Results follow the order in which the catalogs were registered, so with a key known to two of
  // them the earlier one's entry comes first.
  std::vector<ResourceLocation> LocateAll(std::string_view key, std::optional<ResourceType> type) const {
    std::vector<ResourceLocation> out;
    for (const auto& l : locators) l->Locate(key, type, out);
    return out;
  }

  // The first location of the key whose type is one of `types`.
  ResourceLocation LocateOne(const std::string& key, const std::vector<ResourceType>& types,
                             const char* wanted) const {
    // Looked up without a type so that the two failures can be told apart: a key no catalog has,
    // and a key whose assets are all of other types.
    auto all = LocateAll(key, std::nullopt);
    if (all.empty()) {
      throw InvalidKeyException(key, "No content for the key '" + key + "' in the registered catalogs");
    }
    for (auto& loc : all) {
      if (std::find(types.begin(), types.end(), loc.resourceType) != types.end()) return loc;
    }
    throw InvalidKeyException(key, "The content for the key '" + key + "' is a " +
                                       ResourceTypeName(all.front().resourceType) + " asset, which does not load as " +
                                       wanted);
  }

  // The bundles that the keys need, each once, in the order first needed.
  std::vector<ResourceLocation> BundlesFor(const std::vector<std::string>& keys, bool strict) const {
    // A strict call fails at the first unknown key. Otherwise unknown keys are logged and skipped,
    // and the call fails only when not one key is known: of "a" and an unknown "b", the bundles of
    // "a" are returned. An empty list of keys gives an empty result.
    std::vector<ResourceLocation> out;
    std::set<std::string> seen;
    bool anyKnown = false;
    for (const auto& key : keys) {
      auto locations = LocateAll(key, std::nullopt);
      if (locations.empty()) {
        if (strict) throw InvalidKeyException(key, "No content for the key '" + key + "' in the registered catalogs");
        Log::Warning("No content for the key '" + key + "' in the registered catalogs; skipped");
        continue;
      }
      anyKnown = true;
      for (const auto& loc : locations) {
        for (const auto& dep : loc.dependencies) {
          // Compared by hash rather than by name, so the same bundle listed in two catalogs counts
          // once.
          if (seen.insert(dep.hash).second) out.push_back(dep);
        }
      }
    }
    if (!anyKnown && !keys.empty()) {
      throw InvalidKeyException(keys.front(), "None of the keys is in the registered catalogs");
    }
    return out;
  }

  // The address to fetch from, after the application's transform. A transform that throws a
  // standard exception or gives nothing becomes a ContentException naming the location. The cache
  // is keyed by the catalog URL and the bundle hash as they were before the transform, so changing
  // it does not orphan cached files.
  std::string FetchUrl(const ResourceLocation& location) const {
    std::string id;
    try {
      id = ContentSystem::TransformInternalId(location);
    } catch (const std::exception& e) {
      throw ContentException("The internal-id transform failed for " + location.internalId + ": " + e.what());
    }
    if (id.empty()) throw ContentException("The internal-id transform gave an empty id for " + location.internalId);
    return id;
  }

  Task<FetchResult> FetchToMemory(const ResourceLocation& location, int64_t maxBytes) {
    FetchRequest request;
    request.url = FetchUrl(location);
    request.maxBytes = maxBytes;
    return downloader->Fetch(std::move(request));
  }
  // One of a catalog's files (its data or its hash file) at `url`, found by `key`.
  Task<FetchResult> FetchCatalogFile(const std::string& url, const std::string& key, ResourceType type,
                                     int64_t maxBytes) {
    // Catalog files are dressed as locations so that the transform sees them as it sees bundles,
    // and can tell them apart by key and type.
    ResourceLocation location;
    location.internalId = url;
    location.primaryKey = key;
    location.resourceType = type;
    return FetchToMemory(location, maxBytes);
  }

  // A bundle that is loaded now; nullptr when it is not.
  std::shared_ptr<BundleOperation> LoadedBundle(const std::string& hash) const {
    auto it = bundles.find(hash);
    if (it == bundles.end()) return nullptr;
    auto op = it->second.lock();
    // An operation still opening its file has no archive yet and counts as not loaded.
    return op && !op->destroyed() && op->archive ? op : nullptr;
  }

  // The bundle's download when it is not in the cache (shared with whoever needs it too).
  std::shared_ptr<PendingDownload> EnsureCached(const ResourceLocation& bundle);

  std::shared_ptr<BundleOperation> AcquireBundle(const ResourceLocation& bundle);

  // A bundle whose copy is the server's own bytes (its hash is the catalog's) and yet does not
  // open or has a member that fails its check: published damaged. Fetching it again brings the
  // same bytes, so its copy stays, and the loads that need what is damaged fail with this line
  // until a catalog names another hash.
  void NoteBrokenPublish(const std::string& name, const std::string& hash, const std::exception_ptr& error) {
    // IsPublishedCopy, RunBundle and LoadedBundleSource look here first, which saves hashing the
    // whole file again.
    brokenPublishes.insert(hash);
    Log::Error("The bundle " + name + " is damaged as published (its bytes are those the catalog names); not " +
               "fetched again until a catalog names another copy: " + DescribeException(error));
  }

  // A bundle found damaged: its cached file goes, and the next load of the bundle fetches it
  // again. Once per loaded bundle: a later finding of the same copy leaves the new file alone.
  void DropDamaged(BundleOperation& bundle) {
    if (bundle.dropped) return;
    bundle.dropped = true;
    // The map may already point to a newer operation for the same hash. The entry is erased only
    // when it is this bundle's own or its operation is gone.
    auto it = bundles.find(bundle.hash);
    if (it != bundles.end()) {
      auto current = it->second.lock();
      if (!current || current.get() == &bundle) bundles.erase(it);
    }
    // With a download of this hash under way, the file at the final path may already be the new
    // copy, so it is left alone.
    if (!downloads.count(bundle.hash)) cache->RemoveBundle(bundle.hash);
  }

  ContentSettings settings;
  std::shared_ptr<ContentCache> cache;
  std::unique_ptr<Downloader> downloader;
  std::unique_ptr<WorkQueue> io;
  bool stopped = false;

  std::vector<std::shared_ptr<ResourceLocator>> locators;
  // Filled by RunCheckForUpdates and read by RunUpdateCatalogs when it is given no ids.
  std::map<std::string, std::string> remoteHashes;  // locator id -> hash the last check saw
  std::set<std::string> brokenPublishes;            // bundle hashes found damaged as published
  std::shared_ptr<TypedOperation<std::shared_ptr<ResourceLocator>>> initOp;
  std::map<std::string, std::shared_ptr<PendingDownload>> downloads;  // by bundle hash
  // Weak here and in `assets`: the maps let callers find an operation that is alive, while `ops`
  // and the holders decide how long it lives.
  std::map<std::string, std::weak_ptr<BundleOperation>> bundles;      // by bundle hash
  std::map<std::string, std::weak_ptr<ContentOperation>> assets;      // by result type and key
  std::map<int, Instance> instances;                                   // by object instance id
  Connection unusedAssetsHook;

  // The operations begun and not ended yet.
  size_t Pending() const {
    size_t pending = 0;
    for (const auto& op : ops) pending += !op->destroyed() && !op->isDone() ? 1 : 0;
    return pending;
  }

 private:
  // The runtime's strong references. An ended operation whose count has fallen to 1 is held by
  // this list alone.
  std::vector<std::shared_ptr<ContentOperation>> ops;
  std::set<const ContentOperation*> contentOps;
  size_t pruneAt = 64;
};

// The running content system. Made when the library loads, so that it is still there while the
// scenes of a process that ends without a quit go (their objects may call in).
std::shared_ptr<Runtime>& RuntimeSlot() {
  static std::shared_ptr<Runtime> runtime;
  return runtime;
}
// The comma calls RuntimeSlot() for its effect and keeps true as the value. Statics go in the
// reverse order of their making, so a slot made this early goes late.
[[maybe_unused]] const bool g_runtimeSlotMade = (RuntimeSlot(), true);

// Stops the runtime's threads when a process ends without a quit: routines waiting on a load
// can keep the runtime alive past its slot, and its threads must not outlive the engine state
// they post to and log through, nor OpenSSL, which cleans up at exit. Made with the first
// runtime, after that state and after OpenSSL's start, so that it goes before both.
struct ThreadsStopAtExit {
  // OpenSSL registers its exit cleanup during this call, before this object's destructor is
  // registered; exit handlers run last in, first out, so the threads stop before OpenSSL cleans
  // up.
  ThreadsStopAtExit() { OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr); }
  ~ThreadsStopAtExit() {
    if (const auto& rt = RuntimeSlot()) rt->Stop();
  }
};
// True while Shutdown runs, so that a callback calling in during the stop gets an error from Start
// instead of a second Runtime.
bool g_shuttingDown = false;

template <class T>
AsyncOperationHandle<T> FailedHandle(std::string name, std::exception_ptr error) {
  // Reports a failure to begin in the same form as one during the load, so callers handle a single
  // kind of error. The operation is not listed in the Runtime, which may not exist at this point.
  auto op = std::make_shared<TypedOperation<T>>(std::move(name));
  op->Fail(error);
  return AsyncOperationHandle<T>(op);
}

// Lets a task run on by itself.
void Detach(Task<>&&) {}

// Every co_await below awaits a named object: temporaries with destructors inside a co_await
// expression are destroyed twice by some compilers.

// The start of the content system while it is still under way, else none.
std::shared_ptr<AsyncOperation> PendingInit(const Runtime& rt) {
  if (rt.initOp && !rt.initOp->isDone()) return rt.initOp;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Catalogs

// Fetches a catalog (through its hash file and the cache) and makes its locator.
Task<std::shared_ptr<ResourceLocator>> FetchCatalog(std::shared_ptr<Runtime> rt, std::string url,
                                                    std::string providerSuffix, std::string locatorId) {
  // Works from the small hash file outward. When the server's hash equals the cached one, the
  // cached text serves and the catalog itself is not fetched; when it differs, the catalog is
  // fetched; when it cannot be had, the catalog is fetched all the same and the cached copy stands
  // in if that fails.
  const bool isMain = locatorId == ContentSystem::kMainCatalogId;
  const std::string hashUrl = CatalogHashUrl(url);
  auto cache = rt->cache;
  auto readCached =
      rt->io->Run<std::optional<ContentCache::CachedCatalog>>([cache, url] { return cache->ReadCatalog(url); });
  std::optional<ContentCache::CachedCatalog> cached = std::move(*co_await readCached);

  std::string remoteHash;
  if (!hashUrl.empty()) {
    // A missing hash is only a warning: `remoteHash` stays empty, which the code below reads as
    // unknown.
    std::exception_ptr hashError;
    try {
      auto fetch = rt->FetchCatalogFile(hashUrl, isMain ? ContentSystem::kMainCatalogHashKey : hashUrl,
                                        ResourceType::CatalogHash, kMaxHashBytes);
      FetchResult fetched = std::move(co_await fetch);
      remoteHash = Trim(std::move(fetched.body));
    } catch (...) {
      hashError = std::current_exception();
    }
    if (hashError) Log::Warning("The hash of the catalog " + url + " is not available: " + DescribeException(hashError));
  }

  std::string text;
  std::string hash;
  bool fromCache = false;
  std::optional<ContentCatalog> catalog;
  for (;;) {
    if (cached && !remoteHash.empty() && cached->hash == remoteHash) {
      text = std::move(cached->text);
      hash = remoteHash;
      fromCache = true;
    } else {
      std::exception_ptr catalogError;
      try {
        auto fetch = rt->FetchCatalogFile(url, isMain ? ContentSystem::kMainCatalogId : url, ResourceType::CatalogData,
                                          kMaxCatalogBytes);
        FetchResult fetched = std::move(co_await fetch);
        text = std::move(fetched.body);
      } catch (...) {
        catalogError = std::current_exception();
      }
      if (catalogError) {
        // A known hash that got this far differs from the cached one, so the old copy is out of
        // date and the error stands. Only with no answer about the hash may the cached copy be
        // used.
        if (!cached || !remoteHash.empty()) std::rethrow_exception(catalogError);
        // The server cannot be reached: the copy from the last time serves.
        Log::Warning("Using the cached copy of the catalog " + url + ": " + DescribeException(catalogError));
        text = std::move(cached->text);
        hash = cached->hash;
        fromCache = true;
      } else {
        // May be empty. The catalog is then used but not written to the cache, and its locator
        // reports no hash.
        hash = remoteHash;
      }
    }
    std::exception_ptr parseError;
    try {
      catalog.emplace(ContentCatalog::Parse(text));
    } catch (...) {
      parseError = std::current_exception();
    }
    if (!parseError) break;
    // A freshly fetched catalog that does not parse is final; only a copy from the cache gets
    // another try.
    if (!fromCache) std::rethrow_exception(parseError);
    // A cached copy that is damaged is dropped; while the server answers, it is fetched again.
    Log::Warning("The cached copy of the catalog " + url + " is damaged: " + DescribeException(parseError));
    // Done here and not in the handler above, since co_await is not allowed inside a catch block.
    auto drop = rt->io->Run<bool>([cache, url] {
      cache->RemoveCatalog(url);
      return true;
    });
    co_await drop;
    // Without a hash the cached copy was already the fallback for a failed fetch, so there is
    // nothing left to try.
    if (remoteHash.empty()) std::rethrow_exception(parseError);
    // With no cached copy the next pass has to fetch, and its result either ends the loop or
    // throws, so there are two passes at most.
    cached.reset();
    fromCache = false;
  }

  if (!fromCache && !hash.empty()) {
    std::exception_ptr writeError;
    try {
      // Captures its own copies, because the worker runs on its own and `hash` is needed again for
      // the locator. A failed write costs only the next start's saving, so it is logged and the
      // catalog is used.
      auto write = rt->io->Run<bool>([cache, url, text, hash] {
        cache->WriteCatalog(url, text, hash);
        return true;
      });
      co_await write;
    } catch (...) {
      writeError = std::current_exception();
    }
    if (writeError) Log::Warning("The catalog " + url + " is not cached: " + DescribeException(writeError));
  }
  // Taken out before the catalog is moved into the locator on the next statement.
  std::string id = locatorId.empty() ? catalog->id : locatorId;
  co_return std::make_shared<ResourceLocator>(std::move(id), url, std::move(providerSuffix), std::move(hash),
                                              std::move(*catalog));
}

// Ends the start's operation in each case. With no main catalog configured it succeeds with a null
// locator, and content then comes from catalogs loaded by call. Nothing awaits this task, so
// errors are caught and handed to the operation.
Task<> RunInitialize(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<std::shared_ptr<ResourceLocator>>> op) {
  const std::string url = rt->settings.mainCatalogUrl;
  if (url.empty()) {
    op->Succeed(nullptr);
    co_return;
  }
  std::shared_ptr<ResourceLocator> locator;
  std::exception_ptr error;
  try {
    auto fetch = FetchCatalog(rt, url, {}, ContentSystem::kMainCatalogId);
    locator = co_await fetch;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
    co_return;
  }
  // Stop has emptied the list of locators by then, so a catalog that arrives late is not put back
  // into it.
  if (!rt->stopped) rt->Register(locator);
  op->Succeed(locator);
}

void BeginInitialize(const std::shared_ptr<Runtime>& rt) {
  // Stored before the coroutine begins, so that PendingInit finds it for loads asked for
  // meanwhile.
  rt->initOp = rt->Make<TypedOperation<std::shared_ptr<ResourceLocator>>>("InitializeContent");
  Detach(RunInitialize(rt, rt->initOp));
}

// A catalog loaded by itself; `locatorId` empty: registered under the catalog's own id.
Task<> RunLoadCatalog(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<std::shared_ptr<ResourceLocator>>> op,
                      std::string url, std::string suffix, std::string locatorId) {
  // Waits for the start so that the main catalog is registered ahead of this one and ranks first
  // in lookups. The outcome of the start is not looked at: a failed main catalog does not fail
  // this load.
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::shared_ptr<ResourceLocator> locator;
  std::exception_ptr error;
  try {
    auto fetch = FetchCatalog(rt, url, suffix, locatorId);
    locator = co_await fetch;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
    co_return;
  }
  if (!rt->stopped) rt->Register(locator);
  op->Succeed(locator);
}

Task<> RunCheckForUpdates(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<std::vector<std::string>>> op) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::vector<std::string> changed;
  std::exception_ptr error;
  // A copy, because catalogs may be registered or removed while the loop waits on a fetch.
  auto locators = rt->locators;
  try {
    for (const auto& locator : locators) {
      // A catalog whose URL does not end in ".json" has no hash file to compare, so it is passed
      // over.
      if (locator->hashUrl().empty()) continue;
      auto fetch = rt->FetchCatalogFile(
          locator->hashUrl(),
          locator->LocatorId() == ContentSystem::kMainCatalogId ? ContentSystem::kMainCatalogHashKey : locator->hashUrl(),
          ResourceType::CatalogHash, kMaxHashBytes);
      FetchResult fetched = std::move(co_await fetch);
      std::string remote = Trim(std::move(fetched.body));
      // A catalog that was loaded without a hash compares as changed against any hash the server
      // gives.
      if (remote != locator->catalogHash()) {
        changed.push_back(locator->LocatorId());
        rt->remoteHashes[locator->LocatorId()] = remote;
      }
    }
  } catch (...) {
    // One failed fetch fails the whole check, but the hashes noted before it stay in
    // `remoteHashes` for a later update.
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(std::move(changed));
  }
}

Task<> RunUpdateCatalogs(std::shared_ptr<Runtime> rt,
                         std::shared_ptr<TypedOperation<std::vector<std::shared_ptr<ResourceLocator>>>> op,
                         std::vector<std::string> ids) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  // No ids means the catalogs that earlier checks found changed, less those removed since.
  if (ids.empty()) {
    for (const auto& [id, hash] : rt->remoteHashes) {
      if (rt->FindLocator(id)) ids.push_back(id);
    }
  }
  std::vector<std::shared_ptr<ResourceLocator>> updated;
  std::exception_ptr error;
  try {
    for (const auto& id : ids) {
      auto current = rt->FindLocator(id);
      if (!current) throw InvalidKeyException(id, "No registered catalog has the id '" + id + "'");
      // The id is passed on so that the new catalog replaces the old one even when the id inside
      // its text is another.
      auto fetch = FetchCatalog(rt, current->catalogUrl(), current->providerSuffix(), id);
      std::shared_ptr<ResourceLocator> fresh = co_await fetch;
      // Registered one by one: when a later catalog fails, the earlier ones stay updated although
      // the operation fails.
      if (!rt->stopped) rt->Register(fresh);
      updated.push_back(std::move(fresh));
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(std::move(updated));
  }
}

// ---------------------------------------------------------------------------------------
// Bundles

Task<> RunDownload(std::shared_ptr<Runtime> rt, std::shared_ptr<PendingDownload> pending, ResourceLocation bundle) {
  // Fetches one bundle to its temp path and on to its final path, with size and hash expected as
  // the catalog gives them, then wakes the operations that wait on `pending`. The order at the end
  // matters: the entry leaves the map, the error is set, and only then is `done` finished.
  std::exception_ptr error;
  try {
    FetchRequest request;
    request.url = rt->FetchUrl(bundle);
    request.file = pending->tempPath;
    request.moveTo = pending->finalPath;
    request.expectedSize = bundle.size;
    request.expectedHash = bundle.hash;
    request.progress = pending->progress;
    auto fetch = rt->downloader->Fetch(std::move(request));
    co_await fetch;
  } catch (...) {
    error = std::current_exception();
  }
  // Erased before the waiters resume, so that one asking EnsureCached again starts anew and is not
  // handed this finished download. The comparison spares a later download stored under the same
  // hash.
  auto it = rt->downloads.find(bundle.hash);
  if (it != rt->downloads.end() && it->second == pending) rt->downloads.erase(it);
  pending->error = error;
  // Brings the progress to the full size, whatever the last report was.
  if (!error) pending->progress->received.store(bundle.size);
  pending->done->Finish(error ? DescribeException(error) : std::string());
}

std::shared_ptr<PendingDownload> Runtime::EnsureCached(const ResourceLocation& bundle) {
  // Downloads under way are looked up before the disk, so two loads of one bundle share a
  // transfer. A null result means that a file of the right size is already in the cache.
  auto it = downloads.find(bundle.hash);
  if (it != downloads.end()) return it->second;
  if (cache->HasBundle(bundle.hash, bundle.size)) return nullptr;
  auto pending = std::make_shared<PendingDownload>();
  pending->progress = std::make_shared<TransferProgress>(bundle.size);
  pending->tempPath = cache->NewTempPath();
  pending->finalPath = cache->BundlePath(bundle.hash);
  // Entered before RunDownload begins, as that coroutine erases the entry when it ends.
  downloads[bundle.hash] = pending;
  Detach(RunDownload(shared_from_this(), pending, bundle));
  return pending;
}

// Waits for the bundle's download, if there is one, and opens the file on a worker. A cached file
// that does not open is removed and fetched once more within the same load; a file that was just
// downloaded gets no second try.
Task<> RunBundle(std::shared_ptr<Runtime> rt, std::shared_ptr<BundleOperation> op, ResourceLocation bundle) {
  std::exception_ptr error;
  std::shared_ptr<BundleArchive> archive;
  try {
    for (;;) {
      if (op->download) {
        std::shared_ptr<AsyncOperation> done = op->download->done;
        co_await done;
        if (op->download->error) std::rethrow_exception(op->download->error);
      }
      auto cache = rt->cache;
      fs::path path = op->path;
      std::string name = bundle.primaryKey;
      std::string hash = bundle.hash;
      // Shared with the worker, which sets it before its job ends; the coroutine reads it only
      // after waiting for that job. Starting it from the known broken hashes skips hashing the
      // file again.
      auto published = std::make_shared<bool>(rt->brokenPublishes.count(hash) != 0);
      auto open = rt->io->Run<std::shared_ptr<BundleArchive>>([cache, path, name, hash, published] {
        try {
          return BundleArchive::Open(path, name);
        } catch (const BundleDamagedException&) {
          // A damaged file is not kept, and the next load fetches it again; but the server's
          // own bytes stay, as a new fetch would bring them again.
          if (!*published) *published = IsCopyOf(path, hash);
          if (!*published) cache->RemoveBundle(hash);
          throw;
        } catch (...) {
          // A refused file is not kept: the next load fetches it again.
          *published = false;
          cache->RemoveBundle(hash);
          throw;
        }
      });
      std::exception_ptr openError;
      try {
        archive = *co_await open;
      } catch (...) {
        openError = std::current_exception();
      }
      if (!openError) break;
      if (*published) {
        rt->NoteBrokenPublish(bundle.primaryKey, hash, openError);
        std::rethrow_exception(openError);
      }
      // A file from the cache that does not open is fetched once more, for this load too.
      if (op->download || rt->stopped) std::rethrow_exception(openError);
      Log::Warning("The cached bundle " + bundle.primaryKey + " does not open; fetching it again: " +
                   DescribeException(openError));
      op->download = rt->EnsureCached(bundle);
      // Null here means that a file of the right size still lies in the cache, so its removal did
      // not work; opening it again would only repeat the failure.
      if (!op->download) std::rethrow_exception(openError);
      op->AddTransfer(op->download->progress);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
    co_return;
  }
  // The operation was released while the file was being opened; the local reference is dropped and
  // no result is set.
  if (op->destroyed()) co_return;
  // Set before Succeed, so that whoever resumes on the success finds the archive in place.
  op->archive = archive;
  op->Succeed(ContentBundle{bundle.primaryKey, bundle.hash, bundle.size, op->path, op->download != nullptr});
}

std::shared_ptr<BundleOperation> Runtime::AcquireBundle(const ResourceLocation& bundle) {
  auto it = bundles.find(bundle.hash);
  if (it != bundles.end()) {
    auto existing = it->second.lock();
    // A failed operation is not handed out again, so the next load of the bundle makes a new
    // attempt.
    if (existing && !existing->destroyed() && existing->status() != AsyncOperationStatus::Failed) {
      // One more count for this caller, so that the release by an earlier one does not end the
      // bundle for both.
      existing->AddRef();
      return existing;
    }
  }
  auto op = Make<BundleOperation>("LoadBundle " + bundle.primaryKey, true);
  op->hash = bundle.hash;
  op->path = cache->BundlePath(bundle.hash);
  op->download = EnsureCached(bundle);
  if (op->download) op->AddTransfer(op->download->progress);
  // Weak, because the runtime owns the operation and a strong reference in its callback would tie
  // the two together in a cycle.
  std::weak_ptr<Runtime> weakRuntime = weak_from_this();
  // `self` is only compared, not followed. By the time this runs the map may hold a newer
  // operation for the hash, and that entry must stay.
  op->onDestroy = [weakRuntime, hash = bundle.hash, self = op.get()] {
    auto rt = weakRuntime.lock();
    if (!rt) return;
    auto found = rt->bundles.find(hash);
    if (found == rt->bundles.end()) return;
    auto current = found->second.lock();
    if (!current || current.get() == self) rt->bundles.erase(found);
  };
  bundles[bundle.hash] = op;
  Detach(RunBundle(shared_from_this(), op, bundle));
  return op;
}

// Loads an asset's bundles into `op`; the bundle that holds the asset.
Task<std::shared_ptr<BundleOperation>> LoadBundlesOf(std::shared_ptr<Runtime> rt, std::shared_ptr<ContentOperation> op,
                                                     ResourceLocation location) {
  std::vector<std::shared_ptr<BundleOperation>> list;
  // Acquires every bundle before waiting for any, so their downloads run side by side.
  for (const auto& dep : location.dependencies) {
    auto bundle = rt->AcquireBundle(dep);
    if (bundle->download) op->AddTransfer(bundle->download->progress);
    list.push_back(bundle);
    // Ties the bundle's life to the operation that needs it.
    op->Hold(bundle);
  }
  for (const auto& bundle : list) {
    std::shared_ptr<AsyncOperation> wait = bundle;
    co_await wait;
    // The first bundle in the list that failed decides the error. A bundle that ended without
    // success and without an exception still has to stop the load.
    if (bundle->status() != AsyncOperationStatus::Succeeded) {
      if (bundle->exception()) std::rethrow_exception(bundle->exception());
      throw ContentException(bundle->name() + " did not complete");
    }
  }
  // The locator puts the asset's own bundle first among the dependencies, so the list must not be
  // empty here.
  co_return list.front();
}

bool IsDamage(const std::exception_ptr& error) {
  try {
    // An exception_ptr can be examined only by throwing it again, so `error` must not be null.
    std::rethrow_exception(error);
  } catch (const BundleDamagedException&) {
    return true;
  } catch (...) {
  }
  return false;
}

// Whether the copy of `bundle` is the server's own bytes (it hashes to what the catalog names):
// then its damage was published, and a new fetch brings the same. On the content system's
// threads; found once per bundle hash.
Task<bool> IsPublishedCopy(std::shared_ptr<Runtime> rt, std::shared_ptr<BundleOperation> bundle) {
  if (rt->brokenPublishes.count(bundle->hash)) co_return true;
  if (rt->stopped) co_return false;
  // Captures the path and hash by value, so the worker does not touch the operation.
  auto check = rt->io->Run<bool>([path = bundle->path, hash = bundle->hash] { return IsCopyOf(path, hash); });
  bool same = false;
  try {
    same = *co_await check;
  } catch (...) {
    same = false;  // the content system stopped meanwhile
  }
  co_return same;
}

// A bundle that turned out damaged (`error`) is dropped and fetched again into `op`, when its
// copy came from the cache changed; the new copy. Rethrows `error` when the copy is the
// server's own bytes (a broken publish: it stays, and is not fetched again), when the copy was
// fetched by this load already (`retried`) or came from the server, or when the error is no
// damage; a fetch that fails fails with its error, and the next load fetches the bundle.
Task<std::shared_ptr<BundleOperation>> FetchAgain(std::shared_ptr<Runtime> rt, std::shared_ptr<ContentOperation> op,
                                                  std::shared_ptr<BundleOperation> bundle, ResourceLocation location,
                                                  std::exception_ptr error, bool retried) {
  // Anything but damage, such as a missing member or text that does not parse, would be the same
  // in a new copy.
  if (!IsDamage(error)) std::rethrow_exception(error);
  auto published = IsPublishedCopy(rt, bundle);
  // Settled before the drop below, which removes the file that is to be hashed.
  if (co_await published) {
    rt->NoteBrokenPublish(location.dependencies.empty() ? bundle->hash : location.dependencies.front().primaryKey,
                          bundle->hash, error);
    std::rethrow_exception(error);
  }
  // Dropped even when this load gives up on the next line, so that the next load of the bundle
  // begins with a fetch.
  rt->DropDamaged(*bundle);
  if (retried || bundle->download || rt->stopped || location.dependencies.empty()) std::rethrow_exception(error);
  Log::Warning("The cached bundle " + location.dependencies.front().primaryKey + " is damaged; fetching it again: " +
               DescribeException(error));
  // The damaged operation has left the map, so this gives a new operation or one that another load
  // has started since.
  auto again = rt->AcquireBundle(location.dependencies.front());
  if (again->download) op->AddTransfer(again->download->progress);
  // The old bundle stays held by `op` as well; holding the new one keeps it loaded for as long as
  // the asset.
  op->Hold(again);
  std::shared_ptr<AsyncOperation> wait = again;
  co_await wait;
  if (again->status() != AsyncOperationStatus::Succeeded) {
    if (again->exception()) std::rethrow_exception(again->exception());
    throw ContentException(again->name() + " did not complete");
  }
  co_return again;
}

// Reads an asset of `bundle` on a thread of the content system and makes it into a T there;
// a damaged cached bundle is fetched again (FetchAgain) and the asset read from the new copy.
// Nothing is checked beyond what the read checks, so a load from an intact cache costs what it
// did.
template <class T, class Make>
Task<T> ReadAsset(std::shared_ptr<Runtime> rt, std::shared_ptr<ContentOperation> op,
                  std::shared_ptr<BundleOperation> bundle, ResourceLocation location, Make make) {
  // The step of the loop sets `retried`, so a second damaged read makes FetchAgain throw; an asset
  // is read twice at most.
  for (bool retried = false;; retried = true) {
    // A reference for the worker, so that the archive stays open if the bundle is released during
    // the read.
    std::shared_ptr<BundleArchive> archive = bundle->archive;
    auto read = rt->io->Run<T>([archive, location, make] { return make(archive->Read(location.internalId)); });
    std::optional<T> value;
    std::exception_ptr error;
    try {
      value.emplace(std::move(*co_await read));
    } catch (...) {
      error = std::current_exception();
    }
    // Handled after the try block, because the repair has to wait and a catch block cannot hold a
    // co_await.
    if (value) co_return std::move(*value);
    auto fetch = FetchAgain(rt, op, bundle, location, error, retried);
    bundle = co_await fetch;
  }
}

// ---------------------------------------------------------------------------------------
// Assets

template <class T>
struct AssetKind;

// Each kind says which catalog types may be loaded as T, gives the wording for the error when none
// fits, and, except for sprite sheets, makes a T from the member's bytes on a worker thread.
// Templates, scenes and sprite sheets are JSON documents too, so they can be read as plain JSON.
template <>
struct AssetKind<nlohmann::json> {
  static constexpr const char* name = "JSON";
  static std::vector<ResourceType> types() {
    return {ResourceType::Json, ResourceType::Template, ResourceType::Scene, ResourceType::SpriteSheet};
  }
  static nlohmann::json Make(Bytes bytes, const ResourceLocation& loc) {
    std::string why;
    auto doc = ParseJson(AsText(bytes), &why);
    if (!doc) throw ContentException("The asset '" + loc.primaryKey + "' is not valid JSON: " + why);
    return std::move(*doc);
  }
};

template <>
struct AssetKind<std::string> {
  static constexpr const char* name = "text";
  static std::vector<ResourceType> types() {
    return {ResourceType::Text, ResourceType::Json, ResourceType::Template, ResourceType::Scene};
  }
  static std::string Make(Bytes bytes, const ResourceLocation&) { return std::string(bytes.begin(), bytes.end()); }
};

template <>
struct AssetKind<Bytes> {
  static constexpr const char* name = "bytes";
  // Lists every asset type, as any member can be had as raw bytes.
  static std::vector<ResourceType> types() {
    return {ResourceType::Bytes,    ResourceType::Text,    ResourceType::Json,       ResourceType::Scene,
            ResourceType::Template, ResourceType::Texture, ResourceType::SpriteSheet};
  }
  static Bytes Make(Bytes bytes, const ResourceLocation&) { return bytes; }
};

template <>
struct AssetKind<Texture> {
  static constexpr const char* name = "a texture";
  static std::vector<ResourceType> types() { return {ResourceType::Texture}; }
  static Texture Make(Bytes bytes, const ResourceLocation& loc) { return TextureFromFile(loc.primaryKey, std::move(bytes)); }
};

// Has no Make: a sheet needs the texture its document names, so RunLoadAsset reads the document as
// JSON and loads that texture's bundle before building the sheet.
template <>
struct AssetKind<SpriteSheet> {
  static constexpr const char* name = "a sprite sheet";
  static std::vector<ResourceType> types() { return {ResourceType::SpriteSheet}; }
};

// ---------------------------------------------------------------------------------------
// Assets named by documents

// Template and scene fields that name assets ({"asset": key}, Assets.h) read them from the
// bundles loaded now.
class LoadedBundleSource : public AssetSource {
 public:
  // Weak, so that the source registered with Assets does not keep a stopped runtime alive.
  explicit LoadedBundleSource(std::weak_ptr<Runtime> runtime) : runtime_(std::move(runtime)) {}

  Bytes Read(const std::string& key) override {
    auto rt = runtime_.lock();
    if (!rt) throw ContentException("the content system is not running");
    // Takes the first location of the key, whatever its type, just as LoadNamedAssets does; the
    // two must agree, or the building would look in a bundle that nobody loaded.
    auto locations = rt->LocateAll(key, std::nullopt);
    if (locations.empty()) {
      throw InvalidKeyException(key, "No content for the key '" + key + "' in the registered catalogs");
    }
    const ResourceLocation& location = locations.front();
    if (location.dependencies.empty()) throw ContentException("The asset '" + key + "' is in no bundle");
    // Reading cannot wait, so the bundle must be open already. For sheets, templates and scenes
    // LoadNamedAssets sees to that beforehand.
    auto bundle = rt->LoadedBundle(location.dependencies.front().hash);
    if (!bundle) {
      throw ContentException("The asset '" + key + "' is in the bundle '" + location.dependencies.front().primaryKey +
                             "', which is not loaded");
    }
    try {
      return bundle->archive->Read(location.internalId);
    } catch (const BundleDamagedException&) {
      // Read while a scene or an instance is built, which cannot wait for a fetch: this load
      // fails, and the next one fetches the bundle again, unless this copy is the server's own
      // (just downloaded, its hash checked): that one stays.
      if (bundle->download || rt->brokenPublishes.count(bundle->hash)) {
        rt->NoteBrokenPublish(location.dependencies.front().primaryKey, bundle->hash, std::current_exception());
      } else {
        rt->DropDamaged(*bundle);
      }
      throw;
    }
  }

 private:
  std::weak_ptr<Runtime> runtime_;
};

// The content keys that asset fields name anywhere in a document, in document order; the
// walk keeps its own list of what is left, so no depth of the document deepens the stack.
void CollectAssetKeys(const nlohmann::json& doc, std::vector<std::string>& keys) {
  // The pointers lead into `doc`, which must not change during the walk.
  std::vector<const nlohmann::json*> left{&doc};
  while (!left.empty()) {
    const nlohmann::json& value = *left.back();
    left.pop_back();
    if (!value.is_structured()) continue;
    if (std::string key = Assets::KeyOf(value); !key.empty()) keys.push_back(std::move(key));
    // Pushed in reverse because the list is taken from its end: for the array a, b it pushes b and
    // then a, and a comes out first. A value that names an asset is searched further as well.
    for (auto it = value.crbegin(); it != value.crend(); ++it) left.push_back(&*it);
  }
}

// Loads into `op` the bundles of the assets that a document names, and of those that the
// named documents name in turn, so that building it finds them loaded. A key that no
// catalog has is left to the building, which reports it.
Task<> LoadNamedAssets(std::shared_ptr<Runtime> rt, std::shared_ptr<ContentOperation> op, const nlohmann::json& document) {
  static const std::string kMark = "\"asset\"";
  std::vector<std::string> pending;
  // The document is read here, ahead of the first wait; afterwards only the keys taken from it are
  // used.
  CollectAssetKeys(document, pending);
  std::set<std::string> seen;
  while (!pending.empty()) {
    std::string key = std::move(pending.back());
    pending.pop_back();
    // Each key is followed once, which also ends the walk when two templates name each other.
    if (!seen.insert(key).second) continue;
    auto locations = rt->LocateAll(key, std::nullopt);
    if (locations.empty() || locations.front().dependencies.empty()) continue;
    ResourceLocation location = locations.front();
    auto load = LoadBundlesOf(rt, op, location);
    std::shared_ptr<BundleOperation> bundle = co_await load;
    // Only these two types are searched for further names; for the others, such as a texture,
    // having the bundle loaded is enough.
    if (location.resourceType != ResourceType::Json && location.resourceType != ResourceType::Template) continue;
    // Read here, as the building reads: a document is small, and a hop to another thread
    // would cost each named document a frame.
    Bytes bytes;
    for (bool retried = false;; retried = true) {
      std::exception_ptr error;
      try {
        bytes = bundle->archive->Read(location.internalId);
      } catch (...) {
        error = std::current_exception();
      }
      if (!error) break;
      auto fetch = FetchAgain(rt, op, bundle, location, error, retried);
      bundle = co_await fetch;
    }
    // A quick look through the bytes spares parsing a document that names no asset.
    if (std::search(bytes.begin(), bytes.end(), kMark.begin(), kMark.end()) == bytes.end()) continue;
    // A document that does not parse is left to the building too.
    if (std::optional<nlohmann::json> named = ParseJson(AsText(bytes))) CollectAssetKeys(*named, pending);
  }
}

// Waits for the start, finds the entry, loads its bundles, then reads and makes the value. The
// steps after the start share one try block, so a failure in any of them ends the operation with
// that error.
template <class T>
Task<> RunLoadAsset(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<T>> op, std::string key) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::exception_ptr error;
  std::optional<T> value;
  try {
    // Found only after the wait, when the main catalog is registered; an earlier lookup could miss
    // its keys.
    ResourceLocation location = rt->LocateOne(key, AssetKind<T>::types(), AssetKind<T>::name);
    auto load = LoadBundlesOf(rt, op, location);
    std::shared_ptr<BundleOperation> bundle = co_await load;
    if constexpr (std::is_same_v<T, SpriteSheet>) {
      // The sheet's texture is read from its bundle, loaded with it, on this thread.
      auto read = ReadAsset<nlohmann::json>(rt, op, bundle, location, [location](Bytes bytes) {
        return AssetKind<nlohmann::json>::Make(std::move(bytes), location);
      });
      nlohmann::json document = std::move(co_await read);
      auto named = LoadNamedAssets(rt, op, document);
      co_await named;
      // Reads the texture through Assets, so it has to come after the wait for the named bundles.
      value.emplace(Sprite::SheetFromDocument(document));
    } else {
      auto read = ReadAsset<T>(rt, op, bundle, location,
                               [location](Bytes bytes) { return AssetKind<T>::Make(std::move(bytes), location); });
      value.emplace(std::move(co_await read));  // the task's value is not used again
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(std::move(*value));
  }
}

Task<> RunInstantiate(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<Ref<GameObject>>> op, std::string key,
                      Ref<GameObject> parent, bool hadParent, bool worldSpace) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::exception_ptr error;
  GameObject* instance = nullptr;
  try {
    // Called only for its exception: the JSON load below would also accept a scene or a plain JSON
    // asset under this key.
    rt->LocateOne(key, {ResourceType::Template}, "a template");
    // Goes through the public call so that instances of one template share a single loaded
    // document.
    auto asset = ContentSystem::LoadAssetAsync<nlohmann::json>(key);
    // Keeps the template, and through it the bundles, loaded for as long as the instance's
    // operation lives.
    op->Hold(asset.InternalOp());
    co_await asset;
    if (asset.Status() != AsyncOperationStatus::Succeeded) {
      if (asset.OperationException()) std::rethrow_exception(asset.OperationException());
      throw ContentException("The template '" + key + "' was released before it loaded");
    }
    // Looked at again after each wait: an operation released meanwhile must not build an object
    // that nobody would own.
    if (!op->destroyed()) {
      auto named = LoadNamedAssets(rt, op, asset.Result());
      co_await named;
    }
    if (!op->destroyed()) {
      // The Ref is empty both for no parent and for a destroyed one; the flag tells them apart, so
      // the instance does not end up at the root by accident.
      if (hadParent && !parent) throw ContentException("The parent of '" + key + "' was destroyed before it loaded");
      // A template whose instance makes the same template again under itself (a component of
      // it that shows content of its own kind) would grow without end, one level a load.
      for (GameObject* above = parent.get(); above; above = above->parent()) {
        // Walks up from the parent: a "panel" asked for anywhere below an instance of "panel" is
        // refused, while one beside it is made. The pointer is compared as well as the id, so that
        // an entry left from another object does not count.
        auto made = rt->instances.find(above->GetInstanceID());
        if (made != rt->instances.end() && made->second.object.get() == above && made->second.key == key) {
          throw ContentException("The template '" + key + "' is not made inside an instance of itself");
        }
      }
      instance = Instantiate(asset.Result(), parent.get(), worldSpace);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
    co_return;
  }
  // No error and no instance: the operation was released on the way, so there is nothing to
  // report.
  if (!instance) co_return;
  // Entered before Succeed, so that a completion callback can already call ReleaseInstance on the
  // object.
  rt->instances[instance->GetInstanceID()] = Instance{Ref<GameObject>(instance), op, key};
  std::weak_ptr<Runtime> weakRuntime = rt;
  op->onDestroy = [weakRuntime, id = instance->GetInstanceID()] {
    auto runtime = weakRuntime.lock();
    if (!runtime) return;
    auto it = runtime->instances.find(id);
    if (it == runtime->instances.end()) return;
    // The entry is erased before the object is destroyed, so code that runs during the destruction
    // no longer finds the instance listed. The Ref is empty when the object has already gone by
    // other means.
    Ref<GameObject> object = it->second.object;
    runtime->instances.erase(it);
    if (object) World::Destroy(object.get());
  };
  op->Succeed(Ref<GameObject>(instance));
}

// ---------------------------------------------------------------------------------------
// Downloads and locations

Task<> RunDownloadSize(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<int64_t>> op,
                       std::vector<std::string> keys, bool strict) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::exception_ptr error;
  int64_t total = 0;
  try {
    // Each bundle counts once however many keys need it. One still being downloaded counts with
    // its full size, because its file is in place only after the final rename.
    for (const auto& bundle : rt->BundlesFor(keys, strict)) {
      // Sizes are the catalog's claims: their sum saturates rather than wrap.
      if (!rt->cache->HasBundle(bundle.hash, bundle.size)) total = SaturatingAdd(total, bundle.size);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(total);
  }
}

Task<> RunDownloadDependencies(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<Nothing>> op,
                               std::vector<std::string> keys, bool strict) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::exception_ptr error;
  try {
    std::vector<std::shared_ptr<PendingDownload>> pending;
    // Starts the missing downloads first and waits afterwards, so they overlap. The bundles are
    // only brought into the cache, not opened.
    for (const auto& bundle : rt->BundlesFor(keys, strict)) {
      if (auto download = rt->EnsureCached(bundle)) {
        op->AddTransfer(download->progress);
        pending.push_back(std::move(download));
      }
    }
    for (const auto& download : pending) {
      std::shared_ptr<AsyncOperation> done = download->done;
      co_await done;
      // Keeps the first error but waits for the rest, so the operation ends only when no transfer
      // it started or joined is still running.
      if (download->error && !error) error = download->error;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(Nothing{});
  }
}

Task<> RunLocations(std::shared_ptr<Runtime> rt, std::shared_ptr<TypedOperation<std::vector<ResourceLocation>>> op,
                    std::string key, std::optional<ResourceType> type) {
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  // A key that nothing matches gives an empty list, not a failure.
  op->Succeed(rt->LocateAll(key, type));
}

// ---------------------------------------------------------------------------------------
// Scenes

Task<> RunLoadScene(std::shared_ptr<Runtime> rt, std::shared_ptr<SceneOperation> op, std::string key,
                    LoadSceneMode mode, bool activateOnLoad, int priority) {
  // Loads the scene's document and the bundles of what it names, stores both outcome and document
  // in a SceneState, and activates the scene unless the caller wants to do that later through
  // SceneInstance.
  std::shared_ptr<AsyncOperation> init = PendingInit(*rt);
  co_await init;
  std::exception_ptr error;
  try {
    ResourceLocation location = rt->LocateOne(key, {ResourceType::Scene}, "a scene");
    auto load = LoadBundlesOf(rt, op, location);
    std::shared_ptr<BundleOperation> bundle = co_await load;
    auto read = ReadAsset<nlohmann::json>(rt, op, bundle, location, [location](Bytes bytes) {
      std::string why;
      auto doc = ParseJson(AsText(bytes), &why);
      if (!doc) throw ContentException("The scene '" + location.primaryKey + "' is not a scene document: " + why);
      // The shape is checked on the worker, so that taking the name below cannot fail on a
      // document that is no object or whose name is no string.
      if (!doc->is_object() || (doc->contains("objects") && !(*doc)["objects"].is_array()) ||
          (doc->contains("name") && !(*doc)["name"].is_string())) {
        throw ContentException("The scene '" + location.primaryKey + "' is not a scene document");
      }
      return std::move(*doc);
    });
    nlohmann::json document = std::move(co_await read);
    if (!op->destroyed()) {
      auto named = LoadNamedAssets(rt, op, document);
      co_await named;
    }
    if (!op->destroyed()) {
      auto state = std::make_shared<SceneState>();
      // Read before the document is moved into the state; a document without a name takes the key.
      state->name = document.value("name", key);
      state->mode = mode;
      state->priority = priority;
      state->document = std::move(document);
      // Set before activation begins, so that CompleteNow can reach the scene load and finish it
      // without frames.
      op->state = state;
      // Without activation the operation succeeds with the parsed document waiting in the state.
      if (activateOnLoad) {
        auto activation = SceneInstance(state).ActivateAsync();
        co_await activation;
        if (activation->failed()) throw ContentException("The scene '" + key + "' failed to activate: " + activation->error());
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    op->Fail(error);
  } else if (op->state) {
    // Without a state the operation was released while loading, and it is left as it is.
    op->Succeed(SceneInstance(op->state));
  }
}

Task<> RunUnloadScene(std::shared_ptr<TypedOperation<Nothing>> op, AsyncOperationHandle<SceneInstance> scene,
                      bool releaseHandle) {
  // A scene still loading is waited for first, so that there is a definite scene to unload.
  if (!scene.IsDone()) co_await scene;
  std::exception_ptr error;
  if (scene.IsValid()) {
    SceneInstance instance = scene.Result();
    // A scene that was loaded but not activated has nothing in the scene manager; releasing its
    // handle is enough.
    if (instance.activated() && instance.scene().IsValid()) {
      auto unload = SceneManager::UnloadSceneAsync(instance.scene());
      co_await unload;
      if (unload->failed()) {
        error = std::make_exception_ptr(ContentException("Unloading the scene " + instance.name() +
                                                         " failed: " + unload->error()));
      }
    }
    // Released even when the unloading failed. Validity is asked again because the handle may have
    // been released during the wait.
    if (releaseHandle && scene.IsValid()) ContentSystem::Release(scene);
  }
  if (error) {
    op->Fail(error);
  } else {
    op->Succeed(Nothing{});
  }
}

void SweepUnusedAssets() {
  // The local reference keeps the runtime alive through the sweep, whose callbacks may call in.
  if (auto rt = RuntimeSlot()) rt->DropUnused();
}

// Gives the running Runtime or makes one. If the constructor throws, for instance because the
// cache folder cannot be made, the slot stays empty and the next call tries again.
std::shared_ptr<Runtime> Start() {
  auto& slot = RuntimeSlot();
  if (slot) return slot;
  if (g_shuttingDown) throw ContentException("the content system is shutting down");
  // Made once per process, by the first start that gets this far; later runtimes are found through
  // the slot.
  static ThreadsStopAtExit stopAtExit;
  auto rt = std::make_shared<Runtime>(SettingsSlot());
  rt->unusedAssetsHook = SceneManager::unloadingUnusedAssets().Connect([] { SweepUnusedAssets(); });
  // Filled before the main catalog's load begins, so that code reached from there which calls in
  // finds this runtime and does not make another.
  slot = rt;
  Assets::SetSource(std::make_shared<LoadedBundleSource>(rt));
  BeginInitialize(rt);
  return rt;
}

}  // namespace
}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------
// SceneInstance

std::string SceneInstance::name() const { return state_ ? state_->name : std::string(); }

// Until activation has ended, the instance is valid as long as its operation has not been
// released; afterwards it follows the scene itself, so a scene unloaded by other means makes it
// invalid.
bool SceneInstance::IsValid() const {
  if (!state_ || state_->released) return false;
  if (!state_->load || !state_->load->isDone()) return true;
  return state_->load->scene().IsValid();
}

bool SceneInstance::activated() const { return state_ && state_->load && state_->load->isDone(); }

Scene SceneInstance::scene() const { return activated() ? state_->load->scene() : Scene(); }

// Hands the document to the scene manager, once. Refusals come back as an operation already
// finished with an error, so the caller can wait on the result in each case.
std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
  auto fail = [](const std::string& why) {
    auto op = std::make_shared<ManualOperation>();
    op->Finish(why);
    return std::shared_ptr<AsyncOperation>(op);
  };
  if (!state_ || state_->released) return fail("the scene instance is not valid");
  // A second call joins the first activation, since the document has already been moved out.
  if (state_->load) return state_->load;
  if (!state_->document) return fail("the scene instance holds no scene");
  std::shared_ptr<SceneLoadOperation> load;
  try {
    load = SceneManager::LoadSceneAsync(state_->name, std::move(*state_->document), state_->mode);
  } catch (const std::exception& e) {
    // The document may have been moved from, so it is dropped; a later call then reports that no
    // scene is held.
    state_->document.reset();
    return fail(std::string("the scene document was refused: ") + e.what());
  }
  state_->document.reset();
  load->priority = state_->priority;
  load->allowSceneActivation = true;
  state_->load = load;
  return load;
}

// ---------------------------------------------------------------------------------------
// ContentSystem

ContentSettings& ContentSystem::settings() { return SettingsSlot(); }

// Start already begins the main catalog's load, so this joins the operation under way or finished,
// and begins a new one only when the last ended in failure.
AsyncOperationHandle<std::shared_ptr<ResourceLocator>> ContentSystem::InitializeAsync(bool autoReleaseHandle) {
  std::shared_ptr<Runtime> rt;
  try {
    rt = Start();
  } catch (...) {
    return FailedHandle<std::shared_ptr<ResourceLocator>>("InitializeContent", std::current_exception());
  }
  if (rt->initOp->isDone() && rt->initOp->status() == AsyncOperationStatus::Failed) BeginInitialize(rt);
  // The operation is shared between callers, so each handle needs a count of its own.
  rt->initOp->AddRef();
  AsyncOperationHandle<std::shared_ptr<ResourceLocator>> handle(rt->initOp);
  if (autoReleaseHandle) handle.Completed([](const AsyncOperationHandle<>& h) { Release(h); });
  return handle;
}

void ContentSystem::Shutdown() {
  auto& slot = RuntimeSlot();
  if (!slot) return;
  g_shuttingDown = true;
  // The slot is emptied before the stop, so calls made by abandoned operations see no running
  // system.
  auto rt = std::move(slot);
  slot.reset();
  Assets::SetSource(nullptr);
  rt->Stop();
  // Cleared again, so that a later call may start a new runtime.
  g_shuttingDown = false;
}

AsyncOperationHandle<std::shared_ptr<ResourceLocator>> ContentSystem::LoadContentCatalogAsync(std::string url,
                                                                                             std::string providerSuffix,
                                                                                             bool autoReleaseHandle) {
  // Made before the url is moved from, and outside the try block so that the failed handle can use
  // it too.
  std::string name = "LoadContentCatalog " + url;
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<std::shared_ptr<ResourceLocator>>>(name);
    // Set before the coroutine begins, as a load that ends quickly must already find it.
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<std::shared_ptr<ResourceLocator>> handle(op);
    Detach(RunLoadCatalog(rt, op, std::move(url), std::move(providerSuffix), {}));
    return handle;
  } catch (...) {
    return FailedHandle<std::shared_ptr<ResourceLocator>>(name, std::current_exception());
  }
}

AsyncOperationHandle<std::shared_ptr<ResourceLocator>> ContentSystem::LoadMainCatalogAsync(std::string url,
                                                                                          bool autoReleaseHandle) {
  std::string name = "LoadMainCatalog " + url;
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<std::shared_ptr<ResourceLocator>>>(name);
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<std::shared_ptr<ResourceLocator>> handle(op);
    // The fixed id makes the new catalog take the place of the main one registered before,
    // whatever id its text gives.
    Detach(RunLoadCatalog(rt, op, std::move(url), {}, kMainCatalogId));
    return handle;
  } catch (...) {
    return FailedHandle<std::shared_ptr<ResourceLocator>>(name, std::current_exception());
  }
}

std::vector<std::shared_ptr<const ResourceLocator>> ContentSystem::ResourceLocators() {
  std::vector<std::shared_ptr<const ResourceLocator>> out;
  if (auto rt = RuntimeSlot()) out.assign(rt->locators.begin(), rt->locators.end());
  return out;
}

bool ContentSystem::RemoveResourceLocator(std::string_view locatorId) {
  auto rt = RuntimeSlot();
  if (!rt) return false;
  auto it = std::find_if(rt->locators.begin(), rt->locators.end(),
                         [&](const auto& l) { return l->LocatorId() == locatorId; });
  if (it == rt->locators.end()) return false;
  // The id is read through the locator, so this comes before the locator is erased. Operations
  // already loaded from the catalog are not touched.
  rt->remoteHashes.erase((*it)->LocatorId());
  rt->locators.erase(it);
  return true;
}

AsyncOperationHandle<std::vector<std::string>> ContentSystem::CheckForCatalogUpdates(bool autoReleaseHandle) {
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<std::vector<std::string>>>("CheckForCatalogUpdates");
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<std::vector<std::string>> handle(op);
    Detach(RunCheckForUpdates(rt, op));
    return handle;
  } catch (...) {
    return FailedHandle<std::vector<std::string>>("CheckForCatalogUpdates", std::current_exception());
  }
}

AsyncOperationHandle<std::vector<std::shared_ptr<ResourceLocator>>> ContentSystem::UpdateCatalogs(
    std::vector<std::string> locatorIds, bool autoReleaseHandle) {
  using Result = std::vector<std::shared_ptr<ResourceLocator>>;
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<Result>>("UpdateCatalogs");
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<Result> handle(op);
    Detach(RunUpdateCatalogs(rt, op, std::move(locatorIds)));
    return handle;
  } catch (...) {
    return FailedHandle<Result>("UpdateCatalogs", std::current_exception());
  }
}

void ContentSystem::SetInternalIdTransform(InternalIdTransform transform) { TransformSlot() = std::move(transform); }

const InternalIdTransform& ContentSystem::GetInternalIdTransform() { return TransformSlot(); }

std::string ContentSystem::TransformInternalId(const ResourceLocation& location) {
  const auto& transform = TransformSlot();
  // With no transform set, the location's own id is the address to fetch from.
  return transform ? transform(location) : location.internalId;
}

template <class T>
AsyncOperationHandle<T> ContentSystem::LoadAssetAsync(std::string key) {
  std::string name = "LoadAsset " + key;
  try {
    auto rt = Start();
    // The type is part of the key, so one asset loaded as text and as JSON makes two operations;
    // the newline parts the type name from the key.
    std::string registryKey = std::string(typeid(T).name()) + '\n' + key;
    auto it = rt->assets.find(registryKey);
    if (it != rt->assets.end()) {
      // The cast holds because the registry key names T, so only operations of this type are
      // stored under it.
      auto existing = std::static_pointer_cast<TypedOperation<T>>(it->second.lock());
      if (existing && !existing->destroyed() && existing->status() != AsyncOperationStatus::Failed) {
        existing->AddRef();
        return AsyncOperationHandle<T>(existing);
      }
    }
    auto op = rt->Make<TypedOperation<T>>(name, true);
    std::weak_ptr<Runtime> weakRuntime = rt;
    // The same rule as for bundles: an entry is erased only when it is this operation's own or its
    // operation is gone.
    op->onDestroy = [weakRuntime, registryKey, self = op.get()] {
      auto runtime = weakRuntime.lock();
      if (!runtime) return;
      auto found = runtime->assets.find(registryKey);
      if (found == runtime->assets.end()) return;
      auto current = found->second.lock();
      if (!current || current.get() == self) runtime->assets.erase(found);
    };
    // Registered before the load begins, so that a request for the same asset during it joins this
    // operation.
    rt->assets[registryKey] = op;
    AsyncOperationHandle<T> handle(op);
    Detach(RunLoadAsset<T>(rt, op, std::move(key)));
    return handle;
  } catch (...) {
    return FailedHandle<T>(name, std::current_exception());
  }
}

// The template's body lives in this source file, so the types offered to callers are made here. A
// new type needs an AssetKind and a line of its own.
template AsyncOperationHandle<nlohmann::json> ContentSystem::LoadAssetAsync<nlohmann::json>(std::string);
template AsyncOperationHandle<std::string> ContentSystem::LoadAssetAsync<std::string>(std::string);
template AsyncOperationHandle<Bytes> ContentSystem::LoadAssetAsync<Bytes>(std::string);
template AsyncOperationHandle<Texture> ContentSystem::LoadAssetAsync<Texture>(std::string);
template AsyncOperationHandle<SpriteSheet> ContentSystem::LoadAssetAsync<SpriteSheet>(std::string);

AsyncOperationHandle<Ref<GameObject>> ContentSystem::InstantiateAsync(std::string key, GameObject* parent,
                                                                      bool instantiateInWorldSpace) {
  std::string name = "Instantiate " + key;
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<Ref<GameObject>>>(name, true);
    AsyncOperationHandle<Ref<GameObject>> handle(op);
    // The parent goes in as a Ref, since it may be destroyed during the load; the flag records
    // whether one was given at all.
    Detach(RunInstantiate(rt, op, std::move(key), Ref<GameObject>(parent), parent != nullptr, instantiateInWorldSpace));
    return handle;
  } catch (...) {
    return FailedHandle<Ref<GameObject>>(name, std::current_exception());
  }
}

bool ContentSystem::ReleaseInstance(GameObject* instance) {
  auto rt = RuntimeSlot();
  if (!rt || !instance) return false;
  auto it = rt->instances.find(instance->GetInstanceID());
  // The pointer is compared too, so that an entry kept under the same id for another object does
  // not match. False tells the caller that the object is not one of this system's instances.
  if (it == rt->instances.end() || it->second.object.get() != instance) return false;
  auto op = it->second.op.lock();
  if (!op || op->destroyed()) return false;
  // Only releases the operation; destroying the object is left to its onDestroy callback.
  op->Release();
  return true;
}

AsyncOperationHandle<int64_t> ContentSystem::GetDownloadSizeAsync(std::string key) {
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<int64_t>>("GetDownloadSize " + key);
    AsyncOperationHandle<int64_t> handle(op);
    // A single key is strict: an unknown one fails the operation. The overload for several keys
    // skips unknown ones as long as one is known.
    Detach(RunDownloadSize(rt, op, {std::move(key)}, true));
    return handle;
  } catch (...) {
    return FailedHandle<int64_t>("GetDownloadSize", std::current_exception());
  }
}

AsyncOperationHandle<int64_t> ContentSystem::GetDownloadSizeAsync(std::vector<std::string> keys) {
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<int64_t>>("GetDownloadSize (" + std::to_string(keys.size()) + " keys)");
    AsyncOperationHandle<int64_t> handle(op);
    Detach(RunDownloadSize(rt, op, std::move(keys), false));
    return handle;
  } catch (...) {
    return FailedHandle<int64_t>("GetDownloadSize", std::current_exception());
  }
}

AsyncOperationHandle<> ContentSystem::DownloadDependenciesAsync(std::string key, bool autoReleaseHandle) {
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<Nothing>>("DownloadDependencies " + key);
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<> handle(op);
    Detach(RunDownloadDependencies(rt, op, {std::move(key)}, true));
    return handle;
  } catch (...) {
    return FailedHandle<Nothing>("DownloadDependencies", std::current_exception());
  }
}

AsyncOperationHandle<> ContentSystem::DownloadDependenciesAsync(std::vector<std::string> keys, MergeMode,
                                                                bool autoReleaseHandle) {
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<Nothing>>("DownloadDependencies (" + std::to_string(keys.size()) + " keys)");
    op->autoRelease = autoReleaseHandle;
    AsyncOperationHandle<> handle(op);
    Detach(RunDownloadDependencies(rt, op, std::move(keys), false));
    return handle;
  } catch (...) {
    return FailedHandle<Nothing>("DownloadDependencies", std::current_exception());
  }
}

AsyncOperationHandle<std::vector<ResourceLocation>> ContentSystem::LoadResourceLocationsAsync(
    std::string key, std::optional<ResourceType> type) {
  using Result = std::vector<ResourceLocation>;
  try {
    auto rt = Start();
    auto op = rt->Make<TypedOperation<Result>>("LoadResourceLocations " + key);
    AsyncOperationHandle<Result> handle(op);
    Detach(RunLocations(rt, op, std::move(key), type));
    return handle;
  } catch (...) {
    return FailedHandle<Result>("LoadResourceLocations", std::current_exception());
  }
}

AsyncOperationHandle<ContentBundle> ContentSystem::LoadBundleAsync(const ResourceLocation& location) {
  std::string name = "LoadBundle " + location.primaryKey;
  try {
    // The location comes from the caller and may not have been through Parse, so what the cache
    // relies on is checked again: the hash becomes a file name and the size is compared with the
    // file's.
    if (location.resourceType != ResourceType::Bundle || !IsSha256Hex(location.hash) || location.size < 0) {
      throw ContentException("'" + location.primaryKey + "' is not a bundle location");
    }
    auto rt = Start();
    return AsyncOperationHandle<ContentBundle>(rt->AcquireBundle(location));
  } catch (...) {
    return FailedHandle<ContentBundle>(name, std::current_exception());
  }
}

AsyncOperationHandle<SceneInstance> ContentSystem::LoadSceneAsync(std::string key, LoadSceneMode mode,
                                                                  bool activateOnLoad, int priority) {
  std::string name = "LoadScene " + key;
  try {
    auto rt = Start();
    auto op = rt->Make<SceneOperation>(name, true);
    op->priority = priority;
    AsyncOperationHandle<SceneInstance> handle(std::static_pointer_cast<TypedOperation<SceneInstance>>(op));
    Detach(RunLoadScene(rt, op, std::move(key), mode, activateOnLoad, priority));
    return handle;
  } catch (...) {
    return FailedHandle<SceneInstance>(name, std::current_exception());
  }
}

AsyncOperationHandle<> ContentSystem::UnloadSceneAsync(const AsyncOperationHandle<SceneInstance>& handle,
                                                       bool autoReleaseHandle) {
  // Needs no runtime, so the operation is made directly and the coroutine keeps it alive until it
  // ends.
  auto op = std::make_shared<TypedOperation<Nothing>>("UnloadScene " + handle.DebugName());
  AsyncOperationHandle<> result(op);
  if (!handle.IsValid()) {
    op->Fail(std::make_exception_ptr(ContentException("UnloadSceneAsync: the scene handle is not valid")));
    return result;
  }
  // The flag concerns the scene's handle, which the coroutine releases after the unload; the
  // handle returned here stays with the caller.
  Detach(RunUnloadScene(op, handle, autoReleaseHandle));
  return result;
}

void ContentSystem::Release(const AsyncOperationHandle<>& handle) {
  if (!handle.IsValid()) {
    Log::Warning("Release: the operation handle is not valid");
    return;
  }
  handle.InternalOp()->Release();
}

fs::path ContentSystem::CachePath() {
  if (auto rt = RuntimeSlot()) return rt->cache->root();
  // Without a running system this names the folder that a start with the present settings would
  // use, and does not start one.
  return DefaultCacheFolder(SettingsSlot());
}

bool ContentSystem::ClearCache() {
  auto rt = RuntimeSlot();
  if (!rt) {
    try {
      // Nothing is in use without a runtime, so everything goes. The constructor makes missing
      // folders first, so clearing a cache that does not exist yet succeeds.
      ContentCache cache(DefaultCacheFolder(SettingsSlot()));
      return cache.Clear({});
    } catch (const std::exception& e) {
      Log::Error(std::string("ClearCache: ") + e.what());
      return false;
    }
  }
  std::set<fs::path> keep;
  for (const auto& [hash, weak] : rt->bundles) {
    // Files of bundles still opening are kept as well as those already open, since the worker may
    // be about to read them.
    if (auto op = weak.lock(); op && !op->destroyed()) keep.insert(op->path);
  }
  for (const auto& [hash, pending] : rt->downloads) {
    // A transfer may be renamed from one path to the other during the clearing, so both are
    // spared.
    keep.insert(pending->tempPath);
    keep.insert(pending->finalPath);
  }
  return rt->cache->Clear(keep);
}

std::vector<std::string> ContentSystem::LoadedBundleNames() {
  std::vector<std::string> out;
  if (auto rt = RuntimeSlot()) {
    for (const auto& [hash, weak] : rt->bundles) {
      if (auto op = weak.lock(); op && !op->destroyed() && op->archive) out.push_back(op->archive->name());
    }
  }
  // The map is ordered by hash, so the names are sorted to give callers a steady order.
  std::sort(out.begin(), out.end());
  return out;
}

size_t ContentSystem::PendingOperations() {
  auto rt = RuntimeSlot();
  // Does not start the system: with none running there is nothing pending.
  return rt ? rt->Pending() : 0;
}

TREVIK_ON_QUIT(ContentSystemShutdown, 0) { ContentSystem::Shutdown(); }

}  // namespace engine
