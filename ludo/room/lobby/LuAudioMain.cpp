/*
 * Makes, registers and drops the single lobby app object with its asset cache. getInstance stores
 * the object and then runs initGame, which looks up the bundle name and makes the cache that
 * loadResource works with. clearData releases the cache, the event list and finally the object, so
 * a pointer taken earlier must not be used after it; the next getInstance builds a new one.
 */
#include "ludo/room/lobby/LuAudioMain.h"

#include "ludo/shell/AppFactory.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

// A local static is ready whenever it is first asked for, whatever the order of static
// initialisation.
std::unique_ptr<LuAudioMain>& Instance() {
  static std::unique_ptr<LuAudioMain> instance;
  return instance;
}

[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<LuAudioMain>::base<IApp>();
  cc::Methods<LuAudioMain>::add("preCreateGameOk", &LuAudioMain::preCreateGameOk);
  cc::Methods<LuAudioMain>::add("setDeskBgIdx", &LuAudioMain::setDeskBgIdx);
  // The maker only runs when the factory calls it, so registering at start-up creates no app.
  AppFactory::setMaker("LuAudioMain", [] { return static_cast<IApp*>(LuAudioMain::getInstance()); });
  return true;
}();

}  // namespace

LuAudioMain* LuAudioMain::getInstance() {
  if (!Instance()) {
    Instance() = std::make_unique<LuAudioMain>();
    Instance()->initGame({});
  }
  return Instance().get();
}

LuAudioMain* LuAudioMain::current() { return Instance().get(); }

void LuAudioMain::clearData() {
  Logger::info(Boxed("LuAudioMain clearData"));
  unloadResource();
  mCaches.reset();
  // Last: this drops the instance itself.
  if (Instance().get() == this) Instance().reset();
}

void LuAudioMain::initGame(const Hashtable& /*params*/) {
  Logger::info(Boxed("LuAudioMain initGame"));
  const auto* entry = GameDef::GNAMES::get(GameDef::GIDS::audiomain);
  // A game id without an entry leaves the bundle name empty.
  m_bundleName = entry ? entry->bdname : std::string();
  m_resMap = std::make_shared<ResMap>();
}

Boxed LuAudioMain::getMsgType(const std::string& /*gameid*/) { return Boxed(std::string()); }

const std::shared_ptr<const std::vector<std::string>>& LuAudioMain::cacheEvents() {
  if (!mCaches) mCaches = std::make_shared<const std::vector<std::string>>();
  return mCaches;
}

void LuAudioMain::preCreateGameOk(std::string /*gameid*/, JsonValue /*args*/) {}

void LuAudioMain::setDeskBgIdx(Boxed /*idx*/) {}

void LuAudioMain::unloadResource() {
  // Emptied before it is released, since another holder of the shared map would otherwise keep the
  // assets alive.
  if (m_resMap) m_resMap->clear();
  m_resMap.reset();
}

}  // namespace Tessaro::TrevikGame
