/*
 * Creates the module's services, joins them by callbacks and takes them down again. init stores
 * the instances in static pointers, then installs the hooks through which NetData, NetSocket,
 * GameUtil and Account reach the charge and login services. The hooks capture nothing and look up
 * their target when they run, so they outlive one set of instances and work with the next. uninit
 * goes in two passes: it first stops services while the others still exist, then deletes the
 * instances and records each name for forgotten().
 */
#include "ludo/shell/G.h"

#include "engine/core/World.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/shell/ChargeManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/LoginManager.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/Radio.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/EventManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/XlsxDataManager.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cc/resources.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::vector<std::string>& Forgotten() {
  static std::vector<std::string> names;
  return names;
}

// The name is recorded after del returns, so the list holds finished deletions in the order they
// ran.
void Forget(const char* name, void (*del)()) {
  del();
  Forgotten().push_back(name);
}

}  // namespace

const std::vector<std::string>& G::forgotten() { return Forgotten(); }

void G::init() {
  Logger::info("G init");
  Manager = TrevikGame::Manager::getInstance();
  Socket = TrevikGame::NetSocket::getInstance();
  Http = TrevikGame::NetHttp::getInstance();
  Cache = TrevikGame::MsgCache::getInstance();
  AudioMgr = TrevikGame::AudioManager::getInstance();
  AssetsMgr = TrevikGame::AssetsManager::getInstance();
  BundleMgr = TrevikGame::BundleManager::getInstance();
  Sdk = TrevikGame::SdkManager::getInstance();
  Global = TrevikGame::Global::getInstance();
  Player = TrevikGame::Player::getInstance();
  // G has no pointer for Radio; the call is there so that the instance exists from the start.
  TrevikGame::Radio::getInstance();
  ChargeMgr = TrevikGame::ChargeManager::getInstance();
  NetData::hooks.charge = [](std::int32_t buyType, std::function<void(const JsonValue&)> done) {
    TrevikGame::ChargeManager::getInstance()->doTrelkCharge(buyType, std::move(done));
  };
  NetData::hooks.changeToLogin = [] { GameUtil::changeToLogin(); };
  InstallLoginFlow();
}

void G::InstallLoginFlow() {
  GameUtil::loginFlow.checkLogin = [] { LoginManager::getInstance()->checkLogin(); };
  GameUtil::loginFlow.checkLoginFinish = [] { LoginManager::getInstance()->checkLoginFinish(); };
  // The two null arguments mean that this path brings no callbacks of its own; just the touchable
  // flag is passed on.
  NetData::hooks.loginCheck = [](bool touchable) { LoginManager::getInstance()->checkLogin(nullptr, nullptr, touchable); };
  NetData::hooks.gameSignin = [](const Hashtable& gamedata) { TrevikGame::Account::getInstance()->siginEx(gamedata); };
  NetSocket::lobbySignin = [](const std::string& host, std::int32_t type, NetSocket::SigninCallback callback) {
    TrevikGame::Account::getInstance()->sigin(host, type, std::move(callback));
  };
  // Both Account queries use current() with a null check, so asking about the login state does not
  // itself create a LoginManager. Without one the answers are no callback and not touchable.
  TrevikGame::Account::exitCallback = []() -> TrevikGame::Account::ExitCallback {
    LoginManager* m = LoginManager::current();
    return m ? m->getGameExitCallback() : nullptr;
  };
  TrevikGame::Account::touchable = [] {
    LoginManager* m = LoginManager::current();
    return m && m->getTouchAble();
  };
  // Account and LoginManager are taken last, once the callbacks above are in place.
  TrevikGame::Account::getInstance();
  LoginManager::getInstance();
}

void G::preChangeUI() {
  EventHandler::clearEventListener(false);
  Dialog::clear(-1);
}

// Most steps of the first pass go through current() and a null check, so a launch that ended early
// does not build a service just to release it.
void G::uninit() {
  Logger::info("G uninit start");
  // Cutting the host's callbacks comes first, so that no answer or notice from the host arrives
  // while the services below are being stopped.
  GameCenterWrapper::UnInit();
  if (TrevikGame::NetSocket* socket = TrevikGame::NetSocket::current()) socket->release();
  Socket = nullptr;
  if (TrevikGame::NetHttp* http = TrevikGame::NetHttp::current()) http->release();
  Http = nullptr;
  // The cache is closed before it is emptied.
  if (TrevikGame::MsgCache* cache = TrevikGame::MsgCache::current()) {
    cache->closeCache();
    cache->clearCache();
  }
  Cache = nullptr;
  if (BundleManager* bundles = TrevikGame::BundleManager::current()) bundles->uninit();
  BundleMgr = nullptr;
  if (TrevikGame::Player* player = TrevikGame::Player::current()) player->release();
  Player = nullptr;
  ChargeMgr = nullptr;
  if (TrevikGame::AudioManager* audio = TrevikGame::AudioManager::getInstance()) audio->stopMusic();
  // This event has to go out before removeEvents near the end, while its listeners are still
  // registered.
  cc::director::emit(GameDef::EVENTS::NOTIFY_CLEAR_ICONSTATE);
  Dialog::clear(-1);
  // With the pop-ups goes the record of the voice-room network tip (and its retry); the
  // resynchronisation flag, the running game and the back-to-login mark start afresh too.
  NetData::reset();
  TipPop::forgetTemplate();
  EventManager::removeAll();
  EventHandler::clearEventListener(true);
  if (TrevikGame::Manager* manager = TrevikGame::Manager::current()) {
    manager->hideWaitAni();
    // The launch node is reached through Manager, so it is destroyed here, before Manager's own
    // instance is deleted below.
    if (engine::GameObject* launch = manager->getLaunchNode()) {
      Logger::info("G uninit launchNode");
      engine::World::Destroy(launch);
    }
  }
  Manager = nullptr;
  // Names from an earlier teardown are dropped, so forgotten() describes this run alone.
  Forgotten().clear();
  Forget("SdkManager", &TrevikGame::SdkManager::delInstance);
  Forget("ChargeManager", &TrevikGame::ChargeManager::delInstance);
  Forget("AudioManager", &TrevikGame::AudioManager::delInstance);
  Forget("AssetsManager", &TrevikGame::AssetsManager::delInstance);
  Forget("BundleManager", &TrevikGame::BundleManager::delInstance);
  Forget("NetSocket", &TrevikGame::NetSocket::delInstance);
  Forget("NetHttp", &TrevikGame::NetHttp::delInstance);
  Forget("MySocket", &TrevikGame::MySocket::delInstance);
  Forget("MsgCache", &TrevikGame::MsgCache::delInstance);
  Forget("User", &TrevikGame::User::delInstance);
  Forget("Account", &TrevikGame::Account::delInstance);
  Forget("LoginManager", &TrevikGame::LoginManager::delInstance);
  Forget("Global", &TrevikGame::Global::delInstance);
  Forget("Radio", &TrevikGame::Radio::delInstance);
  Forget("Player", &TrevikGame::Player::delInstance);
  Forget("Manager", &TrevikGame::Manager::delInstance);
  Forget("LangManager", &TrevikGame::LangManager::delInstance);
  Forget("BDLangManager", &TrevikGame::BDLangManager::delInstance);
  Forget("XlsxDataManager", &TrevikGame::XlsxDataManager::delInstance);
  Forget("UIText", &TrevikGame::UIText::delInstance);
  Forget("TextFixer", &TrevikGame::TextFixer::delInstance);
  // Pending timers are cleared before the timer instance goes. The lambda captures nothing, which
  // lets it convert to the plain function pointer that Forget takes.
  Forget("timer", [] {
    timer::clear();
    timer::delInstance();
  });
  // Director events and loaded resources go after the instances, so the deletions above still run
  // with both in place.
  cc::director::removeEvents();
  cc::resources::unloadAll();
  Logger::info("G uninit end");
}

}  // namespace Tessaro::TrevikGame
