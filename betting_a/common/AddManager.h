#pragma once
// The asset loader of a family-A game: loads the game's assets by address from the content
// system, keeps one load handle per address while the game runs (a failed load is not kept,
// so the next request loads again), answers the UI toolkit's requests for the resources of
// the game's UI package from those handles, and releases everything at Dispose.
//
//   co_await assets.Load("teenpatti_main");       // every text and texture of the label
//   assets.AddPackage("teenpatti");               // the UI package, from the cached assets
//   std::optional<std::string> version = co_await assets.LoadUiTextAsset("version");
//
// After each load of an address that was not cached the game's event bus gets
// "LOAD_ASSET_COMPLETE" with the address and the outcome. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_a/common/ContentSource.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;

class AddManager {
 public:
  // How the UI toolkit treats a resource the resolver gave: unload (the loader owns it) or
  // destroy.
  enum class ReleaseMode { Unload, Destroy };

  explicit AddManager(Game& game);
  ~AddManager();

  // Every text asset and texture of the label, one after the other; other kinds (sound
  // clips) are only announced. Fails when the label's locations cannot be read.
  engine::Task<> Load(std::string lableName);
  // The handle of the address: the cached one, or a new load (never fails).
  engine::Task<AssetHandlePtr> LoadUiAsset(std::string path, AssetKind kind);
  engine::Task<std::optional<std::string>> LoadUiTextAsset(std::string path);
  engine::Task<std::shared_ptr<const engine::Texture>> LoadUiTexture(std::string path);
  engine::Task<engine::AudioClipPtr> LoadAudiClipAsset(std::string path);
  // The asset of the cached handle; none when the address is not cached. Never loads.
  const Asset* GetUiAsset(const std::string& key) const;

  // Registers the UI package once; its description, atlases and sounds come from
  // PackageLoadFunc, so only what is cached by then reaches the toolkit.
  void AddPackage(const std::string& pacakName);
  // The UI toolkit's resolver: the cached asset of the resource name; extension and kind are
  // not looked at.
  const Asset* PackageLoadFunc(const std::string& name, const std::string& extension, AssetKind kind,
                               ReleaseMode& releaseMode) const;

  // Releases every handle and removes the packages it added.
  void Dispose();

  const std::vector<std::string>& packages() const { return packages_; }
  size_t cachedCount() const { return fguiDic_.size(); }
  bool IsCached(const std::string& key) const { return fguiDic_.count(key) != 0; }

 private:
  void Announce(const std::string& path, bool sucess);

  Game& game_;
  std::vector<std::string> packages_;
  std::map<std::string, AssetHandlePtr> fguiDic_;
};

}  // namespace qel::betting_a
