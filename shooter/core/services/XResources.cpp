/*
 * Turns short content paths into addresses and loads what lies there through the content system.
 * Address holds the naming rules; the loaders either return the load handle at once or block on it
 * through Wait. Sounds arrive as raw bytes and become clips in ClipFrom. UI packages take a longer
 * way: AddPackage is a coroutine that loads a description and registers a callback through which
 * the toolkit asks for textures, while Added collects the package names that RemovePackages later
 * takes out.
 */
#include "shooter/core/services/XResources.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/ShooterSession.h"

namespace XGame {
namespace {

constexpr std::string_view kDynamicAssets = "Assets/DynamicAssets/";

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string Dynamic(std::string_view path, std::string_view extension) {
  return std::string(kDynamicAssets).append(path).append(extension);
}

// Starts a load and waits for it; the result when it succeeded.
template <class T>
std::optional<T> Wait(engine::AsyncOperationHandle<T> handle) {
  handle.WaitForCompletion();
  // Result() is read only after a success; a failed load becomes nullopt, so callers need no
  // status check of their own.
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) return std::nullopt;
  return handle.Result();
}

engine::AudioClipPtr ClipFrom(const std::string& address, const engine::Bytes& bytes) {
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  if (!engine::AudioClip::LooksLikeAudio(data)) {
    engine::Log::Warning("XResources: " + address + " is not a sound file");
    return nullptr;
  }
  return std::make_shared<const engine::AudioClip>(engine::AudioClip{address, std::move(data)});
}

// The texture of a package item, asked for by the UI toolkit: from "UI/" + item name.
engine::ui::Resource LoadPackageTexture(const std::string& path, const std::string& name, const std::string& extension,
                                        engine::ui::ResourceKind kind) {
  engine::Log::Warning("XResources: package " + path + " loads " + name);
  const char* typeName = engine::ui::ResourceKindName(kind);
  // Only textures are served here; any other kind gets an empty resource.
  if (kind != engine::ui::ResourceKind::Texture) {
    engine::Log::Info(std::string("该类型未处理！！！！") + typeName);
    return {};
  }
  std::string address = XResources::Address(XResources::Kind::PackageTexture, name);
  // The address is looked up before it is loaded, so a missing texture ends in an error that names
  // the package item.
  auto locations = engine::ContentSystem::LoadResourceLocationsAsync(address);
  locations.WaitForCompletion();
  bool found = locations.Status() == engine::AsyncOperationStatus::Succeeded && !locations.Result().empty();
  // Released only after `found` is computed, since that reads the result through this handle.
  engine::ContentSystem::Release(locations);
  if (!found) {
    engine::Log::Error("不存在的东西" + address + extension + "   " + typeName + " " + name);
    return {};
  }
  auto texture = Wait(engine::ContentSystem::LoadAssetAsync<engine::Texture>(address));
  if (!texture) return {};
  auto out = std::make_shared<engine::ui::Texture>();
  out->name = texture->name;
  out->width = texture->width;
  out->height = texture->height;
  return out;
}

}  // namespace

// Pure text building, with no check that the asset exists. Audio gets neither folder nor
// extension, only lower case: "Sound/Hit" gives "sound/hit". A scene "Scenes/Main" gives
// "Assets/Scenes/Main.trevik".
std::string XResources::Address(Kind kind, std::string_view path) {
  switch (kind) {
    case Kind::Bytes: return Dynamic(path, ".bytes");
    case Kind::Text: return Dynamic(path, ".txt");
    case Kind::Audio: return Lower(path);
    case Kind::Mould:
      // A path that already holds the assets folder gets just the extension, as Dynamic would put
      // the folder in twice: "Assets/DynamicAssets/Roles/1" gives
      // "Assets/DynamicAssets/Roles/1.vorm".
      if (path.find(kDynamicAssets) != std::string_view::npos) return std::string(path) + ".vorm";
      return Dynamic(path, ".vorm");
    case Kind::TeJi: return Dynamic(path, ".asset");
    case Kind::Scene: return "Assets/" + std::string(path) + ".trevik";
    case Kind::FullPath: return std::string(path);
    case Kind::PackageDescription: return std::string(path) + "_fui";
    case Kind::PackageTexture: return "UI/" + std::string(path);
  }
  return std::string(path);
}

std::optional<engine::Bytes> XResources::LoadBytes(std::string_view path) {
  return Wait(engine::ContentSystem::LoadAssetAsync<engine::Bytes>(Address(Kind::Bytes, path)));
}

std::optional<std::string> XResources::LoadText(std::string_view path) {
  return Wait(engine::ContentSystem::LoadAssetAsync<std::string>(Address(Kind::Text, path)));
}

engine::AsyncOperationHandle<engine::Bytes> XResources::LoadAudioAsync(std::string_view path) {
  return engine::ContentSystem::LoadAssetAsync<engine::Bytes>(Address(Kind::Audio, path));
}

engine::AudioClipPtr XResources::ClipOf(const engine::AsyncOperationHandle<engine::Bytes>& handle) {
  // A load still running gives null just as a failed one does, so call this after completion.
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) return nullptr;
  return ClipFrom(handle.DebugName(), handle.Result());
}

engine::AudioClipPtr XResources::LoadAudio(std::string_view path) { return LoadAudioByFullPath(Address(Kind::Audio, path)); }

// The address keeps its case here; LoadAudio has lowered its path before calling.
engine::AudioClipPtr XResources::LoadAudioByFullPath(std::string_view path) {
  std::string address(path);
  auto bytes = Wait(engine::ContentSystem::LoadAssetAsync<engine::Bytes>(address));
  return bytes ? ClipFrom(address, *bytes) : nullptr;
}

engine::AsyncOperationHandle<nlohmann::json> XResources::LoadMouldAsync(std::string_view path) {
  return engine::ContentSystem::LoadAssetAsync<nlohmann::json>(Address(Kind::Mould, path));
}

std::optional<nlohmann::json> XResources::LoadMould(std::string_view path) { return Wait(LoadMouldAsync(path)); }

std::optional<nlohmann::json> XResources::LoadTeJi(std::string_view path) {
  return Wait(engine::ContentSystem::LoadAssetAsync<nlohmann::json>(Address(Kind::TeJi, path)));
}

engine::AsyncOperationHandle<engine::SceneInstance> XResources::LoadSceneAsync(std::string_view path,
                                                                               engine::LoadSceneMode mode) {
  return engine::ContentSystem::LoadSceneAsync(Address(Kind::Scene, path), mode, true, kScenePriority);
}

namespace {
bool WaitForScene(std::string address, engine::LoadSceneMode mode) {
  auto handle = engine::ContentSystem::LoadSceneAsync(std::move(address), mode, true, XResources::kScenePriority);
  handle.WaitForCompletion();
  // Loading alone is not enough: a scene that loaded without being activated also counts as false.
  return handle.Status() == engine::AsyncOperationStatus::Succeeded && handle.Result().activated();
}
}  // namespace

bool XResources::LoadScene(std::string_view path, engine::LoadSceneMode mode) {
  return WaitForScene(Address(Kind::Scene, path), mode);
}

bool XResources::LoadSceneByFullPath(std::string_view path, engine::LoadSceneMode mode) {
  return WaitForScene(Address(Kind::FullPath, path), mode);
}

namespace {

// The names of the UI packages registered now.
std::set<std::string> PackageNames() {
  // Names are copied, so the snapshot does not depend on the packages staying registered.
  std::set<std::string> names;
  for (const engine::ui::Package* package : engine::ui::Package::All()) names.insert(package->name());
  return names;
}

// The UI packages AddPackage registered in this session.
std::set<std::string>& Added() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void XResources::RemovePackages() {
  // The exchange empties the record before the first removal, so a second call finds nothing to
  // do. The result of each removal is ignored.
  for (const std::string& name : std::exchange(Added(), {})) (void)engine::ui::Package::Remove(name);
}

// Both strings are taken by value, so they live in the coroutine's frame and outlast the caller's
// arguments across the wait.
engine::Task<void> XResources::AddPackage(std::string path, std::string assetNamePrefix) {
  // However it ends: what it registered is the shooter's.
  struct Record {
    // Taken before anything is registered; the destructor compares against it on every way out.
    // With {A} before and {A, B} after, only B is recorded, so RemovePackages leaves A alone.
    std::set<std::string> before = PackageNames();
    ~Record() {
      for (const std::string& name : PackageNames()) {
        if (!before.contains(name)) Added().insert(name);
      }
    }
  } record;
  engine::Log::Info(path + "start");
  // A true result from the hook ends the work here, and the destructor above still records what
  // the hook registered.
  if (CoreHooks::addUiPackage && CoreHooks::addUiPackage(path, assetNamePrefix)) co_return;
  std::string descriptionAddress = Address(Kind::PackageDescription, path);
  auto description = engine::ContentSystem::LoadAssetAsync<std::string>(descriptionAddress);
  // Read before the coroutine suspends and compared after it: 3 before and 4 after means a session
  // ended during the wait, and registering now would leave a package behind in a session that is
  // over.
  const std::uint64_t ended = ShooterSession::Ended();
  co_await description;
  if (ShooterSession::Ended() != ended) co_return;  // the game was released meanwhile
  bool loaded = description.Status() == engine::AsyncOperationStatus::Succeeded;
  engine::Log::Info((loaded ? std::string("TextAsset") : std::string("null")) + " " + descriptionAddress);
  if (!loaded) {
    engine::Log::Error("XResources: no UI package description at " + descriptionAddress);
    co_return;
  }
  std::string text = description.Result();
  try {
    // The callback captures copies of the path and text, so it depends on neither this frame nor
    // the load handle.
    engine::ui::Package::Add(assetNamePrefix, [path, text](const std::string& name, const std::string& extension,
                                                           engine::ui::ResourceKind kind) -> engine::ui::Resource {
      // The description is already loaded, so a request for ".json" text is answered from the
      // copy, whatever name it asks for; everything else goes to LoadPackageTexture.
      if (kind == engine::ui::ResourceKind::Text && extension == ".json") return text;
      return LoadPackageTexture(path, name, extension, kind);
    });
  } catch (const engine::ui::PackageError& error) {
    // A package error is logged and goes no further, so the awaiting caller cannot tell it from a
    // success.
    engine::Log::Error("XResources: UI package " + path + ": " + error.what());
  }
}

}  // namespace XGame
