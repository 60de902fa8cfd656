#pragma once
// The bundles in use and the app object of each. Registering a bundle downloads nothing:
// scenes and resources always load by address through the director and the resource loader,
// resources under "Games/" + the bundle name.
//
//   BundleManager::getInstance()->loadBundle("Ludo", [](const Boxed& error, Bundle* bundle) { ... });
//   BundleManager::getInstance()->loadRes<cc::TextAsset>("Ludo", "lang/en", callback);
//
// Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/IApp.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

class Bundle {
 public:
  explicit Bundle(std::string bundleName) : name(std::move(bundleName)) {}
  std::string name;

  void preloadScene(const std::string& sceneName, const Boxed& param, cc::director::ProgressCallback onProgress,
                    std::function<void()> onLoaded, std::function<void()> onFailed = nullptr) {
    cc::director::preloadScene(sceneName, param, std::move(onProgress), std::move(onLoaded), std::move(onFailed));
  }
  template <class T>
  void load(const std::string& url, cc::resources::LoadCallback<T> callback) {
    cc::resources::load<T>(url, std::move(callback));
  }
};

class BundleManager {
 public:
  using Completed = std::function<void(const Boxed& error, std::shared_ptr<Bundle> bundle)>;

  static BundleManager* getInstance();
  static void delInstance();
  // The instance when there is one (none is made).
  static BundleManager* current();

  void init();
  void loadBundle(const std::string& name, Completed onCompleted);
  void initApp(const std::string& bundlename, const std::function<void(int)>& callback);
  void releaseBundle(const std::string& bundlename, bool clearCache);
  void uninit();

  std::shared_ptr<Bundle> getBundle(const std::string& name) const;
  static const GameDef::GNAMES::info* getBundleInfoByScene(const std::string& name);
  IApp* getAppByBundleName(const std::string& bundlename) const;
  IApp* getAppByGameName(const std::string& gamename) const;
  IApp* getAppByGameId(const std::string& gameid) const { return getAppByGameName(gameid); }

  template <class T>
  void loadRes(const std::string& bundle, const std::string& url, cc::resources::LoadCallback<T> callback) {
    auto record = getBundle(bundle);
    if (!record) return;
    record->load<T>("Games/" + bundle + "/" + url, std::move(callback));
  }

  // The registered names in the order they were first registered.
  const std::vector<std::string>& registered() const { return m_order; }

 private:
  std::map<std::string, std::shared_ptr<Bundle>> m_bundleCache;
  std::map<std::string, IApp*> m_bundleApp;
  std::map<std::string, Boxed> m_bundleClass;
  std::vector<std::string> m_order;
};

}  // namespace Tessaro::TrevikGame
