#pragma once
// The voice-room lobby app "LuAudioMain" (game id "audiomain"): its bundle name and a cache of
// the assets the lobby and its windows load from that bundle (window templates, shop pictures).
//
//   LuAudioMain::getInstance()->loadResource<cc::Template>(
//       "Prefab/layer_audiorule.prefab", [](std::shared_ptr<const cc::Template> t) { ... });
//
// One instance per process, made (and initialised) on first use; the app factory makes it for
// "LuAudioMain", and the bundle registry's "clearData" drops it. A load delivers on the main
// thread; one that brings no asset calls nothing back. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ludo/room/AppResCache.h"
#include "ludo/toolkit/IApp.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LuAudioMain : public IApp {
 public:
  static LuAudioMain* getInstance();
  // The instance when there is one (none is made).
  static LuAudioMain* current();

  // IApp. The lobby offers no config, speech lines, rules text, sounds or music.
  void clearData() override;
  void initGame(const Hashtable& params) override;
  Boxed getConfig() override { throw AppNotImplemented("LuAudioMain getConfig"); }
  Boxed getMsgType(const std::string& gameid) override;
  std::vector<std::string> getCacheEvents() override { return *cacheEvents(); }
  std::string getLangJsonName() override { return {}; }
  std::string getLangTableName() override { return {}; }
  std::string getBundleName() override { return m_bundleName; }

  // The (always empty) event list, made on the first call; the same list after.
  const std::shared_ptr<const std::vector<std::string>>& cacheEvents();

  // Hooks of the app switch; the lobby has nothing to do in them.
  void preCreateGameOk(std::string gameid, JsonValue args);
  void setDeskBgIdx(Boxed idx);  // the lobby's message type, whatever it is

  using Cached = AppRes::Cached;
  using ResMap = AppRes::ResMap;
  // Empties and drops the cache; a load without a cache is handed over and not kept.
  void unloadResource();
  const std::shared_ptr<ResMap>& resMap() const { return m_resMap; }

  // The asset at url (with extension) of the lobby bundle: from the cache at once, else loaded,
  // cached and handed over. A cached asset of another type is a std::bad_cast.
  template <class T>
  void loadResource(const std::string& url, std::function<void(std::shared_ptr<const T>)> callback);

  std::string m_bundleName;

 private:
  std::shared_ptr<const std::vector<std::string>> mCaches;
  std::shared_ptr<ResMap> m_resMap;
};

template <class T>
void LuAudioMain::loadResource(const std::string& url, std::function<void(std::shared_ptr<const T>)> callback) {
  AppRes::load<T>(m_resMap, m_bundleName, url, std::move(callback), AppRes::OtherType::Throw);
}

}  // namespace Tessaro::TrevikGame
