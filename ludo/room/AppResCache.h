#pragma once
// The asset cache of a Ludo app (lobby and match): assets of the app's bundle by address,
// kept once they arrived and handed over at once on the next load.
//
//   AppRes::load<cc::Template>(m_resMap, m_bundleName, "Prefab/x.prefab", callback, AppRes::OtherType::Reload);
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "ludo/shell/BundleManager.h"

namespace Tessaro::TrevikGame::AppRes {

struct Cached {
  std::type_index type = typeid(void);
  std::shared_ptr<const void> asset;
};
using ResMap = std::map<std::string, Cached>;

// What a load does when the address is cached as another type: load it anew, or throw
// std::bad_cast.
enum class OtherType { Reload, Throw };

// The asset at url of the bundle: from the cache within the call, else loaded, cached (when
// there is a cache) and handed over. One that does not arrive calls nothing.
template <class T>
void load(const std::shared_ptr<ResMap>& map, const std::string& bundle, const std::string& url,
          std::function<void(std::shared_ptr<const T>)> callback, OtherType otherType) {
  if (map) {
    auto it = map->find(url);
    if (it != map->end()) {
      if (it->second.type == std::type_index(typeid(T))) {
        auto asset = std::static_pointer_cast<const T>(it->second.asset);
        if (callback) callback(asset);
        return;
      }
      if (otherType == OtherType::Throw) throw std::bad_cast();
    }
  }
  std::weak_ptr<ResMap> cache = map;
  BundleManager::getInstance()->loadRes<T>(bundle, url, [url, cache, callback](bool, std::shared_ptr<const T> asset) {
    if (!asset) return;
    if (auto m = cache.lock()) (*m)[url] = Cached{typeid(T), asset};
    if (callback) callback(asset);
  });
}

}  // namespace Tessaro::TrevikGame::AppRes
