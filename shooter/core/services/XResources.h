#pragma once
// The shooter's one entry to its content: configuration tables, layouts, object templates,
// audio clips, special-skill data, UI packages and scenes, each kind at its own address.
// Every load comes in a waiting form (the asset, or nothing when the content system finds
// none) and a handle form (the content system's load handle, released by its holder).
//
//   auto table = XGame::XResources::LoadBytes("Configs/role");      // "Assets/DynamicAssets/Configs/role.bytes"
//   auto mould = XGame::XResources::LoadMould("Roles/1");           // an object document
//   co_await XGame::XResources::AddPackage("UI/Common", "Common");
//
// Nothing here releases a load: what the waiting forms loaded stays as long as the content
// system keeps it. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentSystem.h"
#include "engine/routine/Task.h"

namespace XGame {

class XResources {
 public:
  // The kinds of content, each with its address rule.
  enum class Kind { Bytes, Text, Audio, Mould, TeJi, Scene, FullPath, PackageDescription, PackageTexture };
  static std::string Address(Kind kind, std::string_view path);

  static std::optional<engine::Bytes> LoadBytes(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);
  // None when nothing is found, and (with one warning) when the asset is not a sound file.
  static engine::AudioClipPtr LoadAudio(std::string_view path);
  // The same at an address taken as it is (the cues of the UI's sound player).
  static engine::AudioClipPtr LoadAudioByFullPath(std::string_view address);
  static engine::AsyncOperationHandle<engine::Bytes> LoadAudioAsync(std::string_view path);
  // The clip of a finished audio load (LoadAudioAsync); none as for LoadAudio.
  static engine::AudioClipPtr ClipOf(const engine::AsyncOperationHandle<engine::Bytes>& handle);
  // Object templates: object documents (engine/core/Prefab.h).
  static engine::AsyncOperationHandle<nlohmann::json> LoadMouldAsync(std::string_view path);
  static std::optional<nlohmann::json> LoadMould(std::string_view path);
  // The special-skill data document.
  static std::optional<nlohmann::json> LoadTeJi(std::string_view path);
  template <class T>
  static engine::AsyncOperationHandle<T> LoadAsync(std::string_view path) {
    return engine::ContentSystem::LoadAssetAsync<T>(std::string(path));
  }

  // Scenes load at priority 100 and are activated once loaded.
  static constexpr int kScenePriority = 100;
  static engine::AsyncOperationHandle<engine::SceneInstance> LoadSceneAsync(
      std::string_view path, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  // Load and wait until the scene is active; false when it could not be loaded.
  static bool LoadScene(std::string_view path, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
  static bool LoadSceneByFullPath(std::string_view path, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);

  // Registers the UI package described at path + "_fui" under `assetNamePrefix`; its textures
  // come from "UI/" + item name. A package the UI framework ships (CoreHooks::addUiPackage) is
  // taken from it instead. Completes once the package is registered (or could not be, or the
  // game was released while its description loaded: then nothing is registered).
  static engine::Task<void> AddPackage(std::string path, std::string assetNamePrefix);
  // The end of the shooter's session: every UI package AddPackage registered is removed, so
  // that a package of another game under the same name is that game's own.
  static void RemovePackages();
};

}  // namespace XGame
