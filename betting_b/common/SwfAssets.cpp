#include "betting_b/common/SwfAssets.h"

#include <algorithm>

#include "betting_b/common/Game.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Json.h"

namespace betting_b {

template <class T>
engine::Task<> AssetPreload<T>::Preload(std::string tag, const GameContext* log) {
  auto found = engine::ContentSystem::LoadResourceLocationsAsync(tag);
  co_await found;
  std::vector<engine::ResourceLocation> locations;
  if (found.Status() == engine::AsyncOperationStatus::Succeeded) locations = found.Result();
  if (log) log->log("locations : " + ListText(locations));
  for (const engine::ResourceLocation& location : locations) {
    auto member = std::find_if(KeyList.begin(), KeyList.end(), [&](const auto& m) { return m.first == location.primaryKey; });
    if (member == KeyList.end()) member = KeyList.insert(KeyList.end(), {location.primaryKey, {}});
    member->second.push_back(location.primaryKey);
  }
  if (found.IsValid()) engine::ContentSystem::Release(found);
}

template <class T>
engine::Task<> AssetPreload<T>::DoPreload(std::string tag, const GameContext* log, bool logKeys) {
  if (KeyList.empty()) {
    auto preload = Preload(tag, log);
    co_await preload;
  }
  for (const auto& [name, keys] : KeyList) {
    for (const std::string& key : keys) {
      if (AssetsList.count(key)) continue;
      auto load = engine::ContentSystem::LoadAssetAsync<T>(key);
      co_await load;
      if (load.Status() == engine::AsyncOperationStatus::Succeeded) {
        AssetsList.emplace(key, load);
      } else if (load.IsValid()) {
        engine::ContentSystem::Release(load);
      }
    }
    if (logKeys && log) log->log("key:" + name);
  }
}

template <class T>
const T* AssetPreload<T>::Load(const std::string& address) const {
  auto it = AssetsList.find(address);
  if (it == AssetsList.end() || it->second.Status() != engine::AsyncOperationStatus::Succeeded) return nullptr;
  return &it->second.Result();
}

template <class T>
void AssetPreload<T>::ClearAssets() {
  for (auto& [key, handle] : AssetsList) {
    if (handle.IsValid()) engine::ContentSystem::Release(handle);
  }
  AssetsList.clear();
  KeyList.clear();
}

template class AssetPreload<std::string>;
template class AssetPreload<engine::SpriteSheet>;

engine::Task<> AddressableManager::Init() {
  auto swf = assetSwf.DoPreload("swf", context_, profile_.logsPreloadKeys);
  co_await swf;
  auto sprites = assetSprites.DoPreload("sprites", context_, profile_.logsPreloadKeys);
  co_await sprites;
  auto json = assetJson.DoPreload("json", context_, profile_.logsPreloadKeys);
  co_await json;
}

SwfResource RES::getRes(const AddressableManager& assets, const std::string& name, const std::string& ext) {
  auto parsed = [](const std::string* text) -> SwfResource {
    if (!text) return {};
    std::optional<Value> value = engine::ParseJson<Value>(*text);
    if (!value) return {};
    return std::move(*value);
  };
  if (ext == "swf") return parsed(assets.assetSwf.Load(name));
  if (ext == "json") return parsed(assets.assetJson.Load(name));
  if (ext == "sprite") {
    if (const engine::SpriteSheet* sheet = assets.assetSprites.Load(name)) return *sheet;
  }
  return {};
}

const std::shared_ptr<SwfAssetManager>& AssetManager::getSwfAssetManager() {
  if (!assetsManager) assetsManager = std::make_shared<SwfAssetManager>();
  return assetsManager;
}

std::shared_ptr<Swf> AssetManager::getSwf(const std::string& name, int fps) {
  if (auto it = dicSwfData.find(name); it != dicSwfData.end()) {
    addUpdateEventByName(name);
    return it->second;
  }
  SwfResource swfData = RES::getRes(assets_, name + "/" + name + "_swf", "swf");
  if (!std::holds_alternative<Value>(swfData)) return nullptr;
  auto registerSheet = [&] {
    SwfResource sheet = RES::getRes(assets_, name + "/" + name, "sprite");
    if (auto* sprites = std::get_if<engine::SpriteSheet>(&sheet)) getSwfAssetManager()->addSpriteSheet(name, *sprites);
  };
  if (!profile_.checksJsonFirst) registerSheet();
  SwfResource jsonData = RES::getRes(assets_, name + "/" + name + "_json", "json");
  if (!std::holds_alternative<Value>(jsonData)) return nullptr;
  if (profile_.checksJsonFirst) registerSheet();
  auto swf = Swf::Create(std::move(std::get<Value>(swfData)), std::move(std::get<Value>(jsonData)),
                         getSwfAssetManager(), ticks_, fps, profile_.fractionalTime);
  dicSwfData[name] = swf;
  return swf;
}

void AssetManager::addUpdateEventByName(const std::string& name) {
  auto it = dicSwfData.find(name);
  if (it == dicSwfData.end()) return;
  it->second->removeUpdateEventListener();
  it->second->addUpdateEventListener();
}

void AssetManager::removeUpdateEventByName(const std::string& name) {
  if (auto it = dicSwfData.find(name); it != dicSwfData.end()) it->second->removeUpdateEventListener();
}

void AssetManager::removeAllSwfUpdateEventListener() {
  for (auto& [name, swf] : dicSwfData) {
    removeUpdateEventByName(name);
    swf->clearUpdateQueue();
  }
}

void AssetManager::deleteAllSwf() {
  removeAllSwfUpdateEventListener();
  dicSwfData.clear();
}

}  // namespace betting_b
