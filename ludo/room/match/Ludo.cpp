/*
 * Owns the single match app object and answers the shell's questions about it: message type, event
 * names, bundle, sounds. The static path helpers build names without an extension, and the loaders
 * add ".png", ".asset" or ".prefab" before asking the bundle manager. Loads capture their target
 * and callback rather than the app object, so a result may arrive after clearData has destroyed
 * it.
 */
#include "ludo/room/match/Ludo.h"

#include <exception>

#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/AppFactory.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {

namespace {

// A function-local static is built on first use, so the holder is ready even for code that runs
// during static initialisation.
std::unique_ptr<Ludo>& Instance() {
  static std::unique_ptr<Ludo> instance;
  return instance;
}

// The game id of the match in the app table.
constexpr const char* kGameId = "audiopk";

// Runs during static initialisation but only stores the maker; the app object is made when the
// maker is first called. The maker hands out a plain pointer, and ownership stays with Instance().
[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<Ludo>::base<IApp>();
  AppFactory::setMaker("Ludo", [] { return static_cast<IApp*>(Ludo::getInstance()); });
  return true;
}();

}  // namespace

const std::array<std::string, 24>& Ludo::EVENTS() {
  static const std::array<std::string, 24> names{"join",  "getlongtitude", "agree",   "apply",   "ready",   "result",
                                                 "movestart", "roll",       "move",    "marry",   "start",   "rollstart",
                                                 "quit",  "offline",       "online",  "dismiss", "speak",   "message",
                                                 "action", "syncinfo",     "auto",    "pushprop", "face",   "destorydesk"};
  return names;
}

const std::array<std::string, 2>& Ludo::VIPROOMEVENTS() {
  static const std::array<std::string, 2> names{"watchquit", "watchjoin"};
  return names;
}

Ludo* Ludo::getInstance() {
  if (!Instance()) {
    Instance() = std::make_unique<Ludo>();
    Instance()->initGame({});
  }
  return Instance().get();
}

Ludo* Ludo::current() { return Instance().get(); }

void Ludo::clearData() {
  Logger::info(Boxed("Ludo clearData"));
  // Emptied before it is released, because resMap() hands out shared pointers: another holder of
  // the map then sees it empty instead of keeping the assets alive.
  if (m_resMap) m_resMap->clear();
  m_resMap.reset();
  mCaches.reset();
  // Last: this drops the instance itself.
  if (Instance().get() == this) Instance().reset();
}

void Ludo::initGame(const Hashtable& /*params*/) {
  Logger::info(Boxed("Ludo initGame"));
  // A game id missing from the table leaves the bundle name empty instead of failing here.
  const auto* entry = GameDef::GNAMES::get(kGameId);
  m_bundleName = entry ? entry->bdname : std::string();
  m_resMap = std::make_shared<ResMap>();
}

Boxed Ludo::getConfig() { throw AppNotImplemented("Ludo getConfig"); }

std::string Ludo::getGameRule(const Boxed& /*states*/) { throw AppNotImplemented("Ludo getGameRule"); }

std::string Ludo::getSpeakRes(std::int32_t /*sex*/, std::int32_t /*idx*/) { return {}; }

Boxed Ludo::getMsgType(const std::string& gameid) {
  // An empty id keeps the one stored before; the returned type is the same either way.
  if (!gameid.empty()) m_gameId = gameid;
  return Boxed(LudoDef::MSGTYPE_AUDIOPKROOM);
}

// Joins both name lists behind the game id, 24 + 2 = 26 entries such as "audiopk.join". The result
// refers to a member, so copy the shared pointer if it must outlive clearData.
const std::shared_ptr<const std::vector<std::string>>& Ludo::cacheEvents() {
  if (!mCaches) {
    auto list = std::make_shared<std::vector<std::string>>();
    for (const auto& name : EVENTS()) list->push_back(std::string(kGameId) + "." + name);
    for (const auto& name : VIPROOMEVENTS()) list->push_back(std::string(kGameId) + "." + name);
    mCaches = std::move(list);
  }
  return mCaches;
}

void Ludo::playSound(const std::string& name) {
  // Uses the fixed game id, not m_gameId, so an id stored by getMsgType has no effect on where
  // sounds are looked up.
  if (auto* audio = AudioManager::getInstance()) audio->playSound(name, kGameId, false, nullptr);
}

void Ludo::playMusic(const std::string& name) {
  if (auto* audio = AudioManager::getInstance()) audio->playMusic(name, kGameId, true, nullptr);
}

engine::Component* Ludo::getScript(const engine::Ref<engine::GameObject>& node, std::int32_t winid) {
  const auto& scripts = LudoDef::SCRIPTS();
  // The range is checked before the table is indexed, so an unknown window id gives null.
  if (winid < 0 || static_cast<size_t>(winid) >= scripts.size() || !node) return nullptr;
  return SceneNodeExtension::getComponent(node, scripts[static_cast<size_t>(winid)]);
}

// The skin id comes first in the name, the reverse of the parameters: num 3 and id 10002 give
// "Texture/other/touzi_10002_3".
std::string Ludo::getDicePathById(std::int32_t num, std::int32_t id) {
  return "Texture/other/touzi_" + std::to_string(id) + "_" + std::to_string(num);
}

std::string Ludo::getChessPathById(std::int32_t idx, std::int32_t id) {
  return "Texture/other/chess_" + std::to_string(id) + "_" + std::to_string(idx);
}

// The seat index plays no part: a token uses the same skeleton data as the people skin of that id,
// for example "Spine/people/10001/10001_SkeletonData".
std::string Ludo::getChessSkeletonPathById(std::int32_t /*idx*/, std::int32_t id) {
  return getPeopleSkeletonDataPathById(id);
}

std::string Ludo::getPeopleSkeletonDataPathById(std::int32_t id) {
  const std::string skin = std::to_string(id);
  return "Spine/people/" + skin + "/" + skin + "_SkeletonData";
}

std::string Ludo::getChatPathById(std::int32_t id) { return "Texture/other/chatbox_" + std::to_string(id); }

std::string Ludo::getAudioChessBoardPathById(std::int32_t id) {
  return "Texture/audiobig/" + std::to_string(id) + "/chessboard";
}

// The skin id picks the folder and idx the picture in it; the desk id is ignored.
std::string Ludo::getAudioPlayerBgPathById(std::int32_t /*deskid*/, std::int32_t idx, std::int32_t id) {
  return "Texture/audiobig/" + std::to_string(id) + "/chessbg_" + std::to_string(idx);
}

std::string Ludo::getInitChessPathById(std::int32_t id, const std::string& name) {
  return "Prefab/" + std::to_string(id) + "_" + name;
}

void Ludo::setSpriteFrameByPath(const engine::Ref<engine::CanvasImage>& image, const std::string& path, Done callback) {
  engine::Ref<engine::CanvasImage> target = image;
  BundleManager::getInstance()->loadRes<engine::Sprite>(
      m_bundleName, path + ".png", [target, callback](bool, std::shared_ptr<const engine::Sprite> sprite) {
        // Target and sprite are tested on delivery, since the image can be destroyed while the
        // load runs. The callback comes after the assignment, so it finds the new sprite in place.
        if (!sprite || !target) return;
        target->sprite = std::move(sprite);
        if (callback) callback();
      });
}

void Ludo::setPeopleSkeletonDataPath(const engine::Ref<engine::SkeletonView>& skeleton, const std::string& path,
                                     Done callback) {
  engine::Ref<engine::SkeletonView> target = skeleton;
  BundleManager::getInstance()->loadRes<engine::SkeletonData>(
      m_bundleName, path + ".asset", [target, callback](bool, std::shared_ptr<const engine::SkeletonData> data) {
        if (!data || !target) return;
        target->skeletonData = std::move(data);
        if (callback) callback();
      });
}

void Ludo::setInitChessPath(const std::string& path, setAudioPubAction callback) {
  Logger::info(Boxed("Ludo setInitChessPath:" + path));
  BundleManager::getInstance()->loadRes<cc::Template>(
      m_bundleName, path + ".prefab", [callback](bool, std::shared_ptr<const cc::Template> prefab) {
        // Unlike the two loaders above, this one also reports a failed load, as a null template,
        // so the callback must test its argument.
        if (callback) callback(std::move(prefab));
      });
}

// The first entry of the wanted type decides. If its "itemid" is missing, zero or not convertible,
// the search ends and the default below applies, even if a later entry has the same type.
std::int32_t Ludo::getItemIdByType(const JsonValue& list, std::int32_t type) {
  if (!list.isEmpty() && list.isArray()) {
    for (const JsonValue& entry : list.elements()) {
      try {
        if (entry.isEmpty() || !entry.isObject() || !cc::check(entry, "type", type)) continue;
      } catch (const std::exception&) {
        continue;  // a "type" that is no number is no entry of this type
      }
      std::int32_t itemid = 0;
      try {
        itemid = cc::isValid(entry, "itemid") ? cc::toInt32(entry.get("itemid")) : 0;
      } catch (const std::exception&) {
        itemid = 0;
      }
      if (itemid != 0) return itemid;
      break;
    }
  }
  // Types 1 to 5 have a default skin: type 3 gives 3 * 10000 + 1 = 30001. Any other type gives 0,
  // so callers must expect 0 as "no skin".
  return type >= 1 && type <= 5 ? type * 10000 + 1 : 0;
}

}  // namespace Tessaro::TrevikGame
