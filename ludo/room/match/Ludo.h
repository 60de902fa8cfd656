#pragma once
// The match app "Ludo" (game id "audiopk"): the match events the shell's event cache holds
// back, the match's message type and bundle, sounds and music of the match bundle, the paths
// of its pictures, skeleton data and templates, loaders of those, a per-app asset cache and
// the token component of a scene object.
//
//   Ludo::getInstance()->playSound("roll");
//   Ludo::getInstance()->loadResource<cc::Template>("Prefab/audio_tuoguan.prefab",
//                                                   [](std::shared_ptr<const cc::Template> t) { ... });
//   Ludo::getInstance()->setSpriteFrameByPath(image, Ludo::getDicePathById(3, 10002), nullptr);
//
// One instance per process, made (and initialised) on first use; the app factory makes it for
// "Ludo", and the bundle registry's "clearData" drops it. Loads deliver on the main thread;
// one that brings no asset calls nothing back (but a yard template's, see setInitChessPath).
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/anim/Skeleton.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/room/AppResCache.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/toolkit/IApp.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/resources.h"

namespace Tessaro::TrevikGame {

class Ludo : public IApp {
 public:
  // Match event names that the cache holds back, and those of VIP rooms.
  static const std::array<std::string, 24>& EVENTS();
  static const std::array<std::string, 2>& VIPROOMEVENTS();

  static Ludo* getInstance();
  // The instance when there is one (none is made).
  static Ludo* current();

  // IApp.
  void clearData() override;
  void initGame(const Hashtable& params) override;
  Boxed getConfig() override;
  Boxed getMsgType(const std::string& gameid) override;
  std::vector<std::string> getCacheEvents() override { return *cacheEvents(); }
  // The match has no canned speech lines: the empty text.
  std::string getSpeakRes(std::int32_t sex, std::int32_t idx) override;
  std::string getGameRule(const Boxed& states) override;
  std::string getLangJsonName() override { return {}; }
  std::string getLangTableName() override { return {}; }
  std::string getBundleName() override { return m_bundleName; }
  void playSound(const std::string& name) override;
  void playMusic(const std::string& name) override;

  // The event-name list, built on the first call ("audiopk." + each name); the same list after.
  const std::shared_ptr<const std::vector<std::string>>& cacheEvents();
  const std::string& gameId() const { return m_gameId; }

  // The asset cache.
  using Cached = AppRes::Cached;
  using ResMap = AppRes::ResMap;
  // Empties and drops the cache (initGame makes a new one); none while dropped.
  void unloadResource() { m_resMap.reset(); }
  const std::shared_ptr<ResMap>& resMap() const { return m_resMap; }

  // The asset at url (with extension) of the match bundle: from the cache at once, else loaded,
  // cached and handed over. Without a cache (after unloadResource) it is loaded and handed over
  // without being kept.
  template <class T>
  void loadResource(const std::string& url, std::function<void(std::shared_ptr<const T>)> callback);

  // The component named at index winid of LudoDef::SCRIPTS on a live node; none otherwise.
  static engine::Component* getScript(const engine::Ref<engine::GameObject>& node, std::int32_t winid);

  // Paths (without extension) of the match bundle.
  static std::string getDicePathById(std::int32_t num, std::int32_t id);
  static std::string getChessPathById(std::int32_t idx, std::int32_t id);
  static std::string getChessSkeletonPathById(std::int32_t idx, std::int32_t id);
  static std::string getPeopleSkeletonDataPathById(std::int32_t id);
  static std::string getChatPathById(std::int32_t id);
  static std::string getAudioChessBoardPathById(std::int32_t id);
  static std::string getAudioPlayerBgPathById(std::int32_t deskid, std::int32_t idx, std::int32_t id);
  static std::string getInitChessPathById(std::int32_t id, const std::string& name);

  // Loaders of such paths from the match bundle. A target destroyed meanwhile is left alone
  // (and the callback not called).
  using Done = std::function<void()>;
  void setSpriteFrameByPath(const engine::Ref<engine::CanvasImage>& image, const std::string& path, Done callback);
  void setPeopleSkeletonDataPath(const engine::Ref<engine::SkeletonView>& skeleton, const std::string& path,
                                 Done callback);
  // A yard template: the callback gets it, or none when it did not load.
  using setAudioPubAction = std::function<void(std::shared_ptr<const cc::Template>)>;
  void setInitChessPath(const std::string& path, setAudioPubAction callback);

  // The skin id of a type from a player's items list (an array of {"type", "itemid"}).
  static std::int32_t getItemIdByType(const JsonValue& list, std::int32_t type);

  std::string m_bundleName;

 private:
  std::shared_ptr<const std::vector<std::string>> mCaches;
  std::string m_gameId;
  std::shared_ptr<ResMap> m_resMap;
};

template <class T>
void Ludo::loadResource(const std::string& url, std::function<void(std::shared_ptr<const T>)> callback) {
  AppRes::load<T>(m_resMap, m_bundleName, url, std::move(callback), AppRes::OtherType::Reload);
}

}  // namespace Tessaro::TrevikGame
