#pragma once
// The preloaded assets of the sprite-sheet animations and the swf cache built over them.
//
//   AddressableManager addressables(ctx, profile);
//   co_await addressables.Init();                 // labels "swf", "sprites", "json"
//   AssetManager swfs(addressables, ticks, profile);
//   auto swf = swfs.getSwf("saima01");            // saima01/saima01_swf, _json and the sheet
//
// The preload caches keep every loaded asset (and its content handle) for the life of their
// manager; a key that failed to load is tried again by the next Init. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "betting_b/common/Game.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameProfile.h"
#include "betting_b/common/Swf.h"
#include "engine/content/AsyncOperationHandle.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Task.h"

namespace betting_b {

// Every asset under one label, loaded as T (std::string or engine::SpriteSheet).
template <class T>
class AssetPreload {
 public:
  // Loads each key found under `tag` that is not loaded yet; the locations are asked for only
  // while no key is known. `logKeys`: "key:" + member name after each member.
  engine::Task<> DoPreload(std::string tag, const GameContext* log, bool logKeys);
  // The preloaded asset, or none; never starts a load.
  const T* Load(const std::string& address) const;
  // Releases every handle and forgets every key.
  void ClearAssets();

  std::map<std::string, engine::AsyncOperationHandle<T>> AssetsList;
  // The keys found under the label: one member per primary key, with that key once per
  // location, in the order found.
  std::vector<std::pair<std::string, std::vector<std::string>>> KeyList;

 private:
  engine::Task<> Preload(std::string tag, const GameContext* log);
};

class AddressableManager {
 public:
  AddressableManager(const GameContext* context, const SwfProfile& profile) : context_(context), profile_(profile) {}
  // Preloads "swf", "sprites" and "json", one after another.
  engine::Task<> Init();
  void ClearResouce() {}

  AssetPreload<std::string> assetSwf;
  AssetPreload<engine::SpriteSheet> assetSprites;
  AssetPreload<std::string> assetJson;

 private:
  const GameContext* context_;
  SwfProfile profile_;
};

// The preloaded resources by address and kind: "swf" and "json" a text parsed as JSON (on
// every call), "sprite" the sprite array itself; none when not preloaded or of another kind.
using SwfResource = std::variant<std::monostate, Value, engine::SpriteSheet>;
struct RES {
  static SwfResource getRes(const AddressableManager& assets, const std::string& name, const std::string& ext);
};

// One Swf per animation name, built from the preloaded assets over one shared sprite store.
class AssetManager {
 public:
  AssetManager(const AddressableManager& assets, SwfTicks& ticks, const SwfProfile& profile)
      : assets_(assets), ticks_(ticks), profile_(profile) {}
  std::shared_ptr<Swf> getSwf(const std::string& name, int fps = 24);
  const std::shared_ptr<SwfAssetManager>& getSwfAssetManager();
  const std::map<std::string, std::shared_ptr<Swf>>& GetSwfList() const { return dicSwfData; }
  void addUpdateEventByName(const std::string& name);
  void removeUpdateEventByName(const std::string& name);
  void removeAllSwfUpdateEventListener();
  void deleteAllSwf();

 private:
  const AddressableManager& assets_;
  SwfTicks& ticks_;
  SwfProfile profile_;
  std::shared_ptr<SwfAssetManager> assetsManager;
  std::map<std::string, std::shared_ptr<Swf>> dicSwfData;
};

// One game's preloader and swf cache (H and P), made once and never destroyed, like the game's
// context; the cache's swf objects tick with the game's Ticker.
template <class Game>
AddressableManager& AddressablesOf() {
  static AddressableManager& manager =
      *std::make_unique<AddressableManager>(&ContextOf<Game>(), Game::profile.swf).release();
  return manager;
}
template <class Game>
AssetManager& AssetManagerOf() {
  static AssetManager& manager =
      *std::make_unique<AssetManager>(AddressablesOf<Game>(), Ticker<Game>::ticks(), Game::profile.swf).release();
  return manager;
}
// Gives the game component the preloading of its start-up and the tear-down of its swf
// objects and ticker.
template <class Game>
void UseSwfAssets(GameHooks& hooks) {
  hooks.initAddressables = [] { return AddressablesOf<Game>().Init(); };
  hooks.deleteAllSwf = [] { AssetManagerOf<Game>().deleteAllSwf(); };
  hooks.clearTicker = [] { Ticker<Game>::ticks().clearAll(); };
}

}  // namespace betting_b
