/*
 * Gets a user token over HTTP, signs in with it over the game socket and picks the screen that
 * follows. login leads to getToken, which puts the token into User's sid; LobbyPayload and
 * GamePayload read it from there, so the sid must be set before sigin or siginEx builds a payload.
 * Socket answers don't return to the sender: the listeners added by init receive them, with
 * mSigninCb linking a lobby request to its answer and mGameData and mSigninState doing so for a
 * game. After a game sign-in, NetData::getPlaying decides between a running game and a lobby
 * screen.
 */
#include "ludo/shell/Account.h"

#include <memory>

#include "engine/prefs/SecureStore.h"
#include "ludo/shell/AssetsManager.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// The holder is a function-local static, so it is built on first use and getInstance, delInstance
// and current share the same pointer.
std::unique_ptr<Account>& AccountInstance() {
  static std::unique_ptr<Account> instance;
  return instance;
}

constexpr const char* kTag = "Account";

void Log(const std::string& line) { Logger::info(Boxed(line)); }
std::string OneLine(const JsonValue& v) { return JSON::stringify(v).value_or(""); }
// An empty value gives "" instead of reaching toText, so a missing room or game id can be compared
// like a present one.
std::string Text(const JsonValue& v) { return v.isEmpty() ? std::string() : v.toText(); }
// The stored game mode, 0 when none is stored. Below, 8 selects the voice-room paths and 3 a
// different version record in LobbyPayload.
std::int32_t Mode() { return LocalDB::getInt(GameDef::LOCAL_TRELK_GAMEMODE, 0); }
std::string SceneName() { return Manager::current() ? Manager::current()->getSceneName() : std::string(); }
// Null while there is no Manager; SceneName gives "" in the same case.
engine::Component* Script() { return Manager::current() ? Manager::current()->getSceneScript() : nullptr; }

// For log lines only: no table gives "null", an empty one "{}", and one entry a=1 gives "{a:1,}"
// with the trailing comma kept.
std::string TableText(const std::optional<Hashtable>& table) {
  if (!table) return "null";
  std::string out = "{";
  for (const auto& [k, v] : *table) out += k + ":" + v.toText() + ",";
  return out + "}";
}

// Builds the two-element array that sign-in callbacks receive: the answer with 0 on success, the
// error code with 1 on failure. Error 11, for example, arrives as [11,1].
JsonValue Outcome(JsonValue first, std::int32_t flag) {
  JsonValue r = JsonValue::array();
  r.add(std::move(first));
  r.add(flag);
  return r;
}

// One entry per open id, so users who share a device don't read each other's token.
std::string TokenKey(const std::string& openid) { return std::string(GameDef::LOCAL_TOKEN) + "_" + openid; }

}  // namespace

Account* Account::getInstance() {
  if (!AccountInstance()) {
    // The instance is stored before init runs, so a call to current() during init already finds
    // it.
    AccountInstance() = std::make_unique<Account>();
    AccountInstance()->init();
  }
  return AccountInstance().get();
}

void Account::delInstance() { AccountInstance().reset(); }

Account* Account::current() { return AccountInstance().get(); }

// The key comes from the stored "userOpenid", so that setting has to be written before a token is
// read or cached; a changed open id selects another entry at once.
std::string Account::CachedToken() { return engine::SecureStore::Get(TokenKey(LocalDB::getString("userOpenid"))); }

void Account::CacheToken(const std::string& token) {
  engine::SecureStore::Set(TokenKey(LocalDB::getString("userOpenid")), token);
}

// Takes the open id as an argument, so it can also clear the entry of a user other than the one in
// "userOpenid".
void Account::ForgetToken(const std::string& openid) { engine::SecureStore::Set(TokenKey(openid), ""); }

void Account::init() {
  // Wraps a member function as a listener that looks up the account when the event arrives. It
  // captures no instance pointer, so an event after delInstance returns false instead of touching
  // a destroyed object.
  auto self = [](auto method) {
    return [method](auto&&... args) -> bool {
      Account* a = Account::current();
      return a && (a->*method)(args...);
    };
  };
  EventHandler::addEventListener("signin", self(&Account::signinGameOk), kTag);
  EventHandler::addEventListener("lobby.signin", self(&Account::signinLobbyOk), kTag);
  struct Icon {
    const char* event;
    const char* notice;
    void (Global::*set)(const JsonValue&);
  };
  // Ties each icon event to its notice and its Global setter, so that the three events share one
  // success listener and one error listener body.
  static const Icon icons[] = {{"gameicon", "notify_update_gameicon", &Global::setGameIconInfo},
                               {"shopicon", "notify_update_shopicon", &Global::setShopIconInfo},
                               {"profileicon", "notify_update_profileicon", &Global::setProfileIconInfo}};
  for (const Icon& icon : icons) {
    EventHandler::addEventListener(
        icon.event,
        [icon](const std::string&, const JsonValue& args, std::int32_t) {
          if (!args.isEmpty() && !(args.isObject() && args.count() == 0)) {
            (Global::getInstance()->*icon.set)(args);
            cc::director::emit(icon.notice, args);
          }
          return false;
        },
        kTag);
  }
  EventHandler::addErrorListener("signin", self(&Account::signinGameError), kTag);
  EventHandler::addErrorListener("lobby.signin", self(&Account::signinLobbyError), kTag);
  for (const Icon& icon : icons) {
    EventHandler::addErrorListener(
        icon.event,
        [icon](std::int32_t code, const std::string& event, const std::string& message) {
          std::string name = std::string(icon.event) == "gameicon"   ? "gameIconError"
                             : std::string(icon.event) == "shopicon" ? "shopIconError"
                                                                     : "profileIconError";
          Log("Account " + name + " code:" + std::to_string(code) + ",message:" + message);
          (Global::getInstance()->*icon.set)({});
          return event == icon.event;
        },
        kTag);
  }
}

void Account::login(const std::string& url, const JsonValue& params, LoginCallback callback) {
  Log("Account login url:" + url);
  // Stored before the request is sent, so the callback is in place however early the answer comes.
  // A second login replaces the callback of the first.
  mLoginCb = std::move(callback);
  NetHttp::getInstance()->send(
      url, params,
      [](const std::string& kind, const std::string& event, const JsonValue& args, std::int32_t id) {
        Account* a = Account::current();
        return a && a->getToken(kind, event, args, id);
      },
      "user.getToken");
}

// Outcome starts as 1 (failed) and becomes 0 only when a JsonResult leaves a usable token in the
// sid. Any other kind keeps 1, even when a token is cached, and the callback still gets the raw
// args.
bool Account::getToken(const std::string& kind, const std::string&, const JsonValue& args, std::int32_t) {
  Log("getToken======" + OneLine(args));
  std::int32_t outcome = 1;
  if (kind == "JsonResult") {
    // Each level is checked to be an object before it is read, so a malformed answer ends up as
    // "no token" rather than as a wrong-type access.
    const JsonValue result = args.isObject() ? args.get("result") : JsonValue();
    const JsonValue token = result.isObject() ? result.get("token") : JsonValue();
    const bool answered = token.isString() && !token.asString().empty();
    const std::string cached = CachedToken();
    if (!cached.empty()) {
      // The cached token holds, whether or not the answer brought one.
      User::getInstance()->sid(Boxed(cached));
      outcome = 0;
    } else if (answered) {
      CacheToken(token.asString());
      // The clock value is divided by 1000 to store seconds. It is written only along with a newly
      // cached token, so reusing a cached one keeps the earlier time.
      LocalDB::setFloat(GameDef::LOCAL_TOKENTIME, static_cast<float>(cc::Date::now() / 1000));
      User::getInstance()->sid(Boxed(token.asString()));
      outcome = 0;
    } else {
      // Neither a token in the answer nor a cached one: a failed request.
      Log("getToken: the answer holds no token");
    }
    if (outcome == 0) {
      const JsonValue expires = result.isObject() ? result.get("expires_in") : JsonValue();
      // The lifetime is stored also when the cached token was used, provided the answer carries an
      // integer; otherwise the former setting stays.
      if (expires.isInt()) LocalDB::setInt("expires_in", expires.asInt());
    }
  }
  if (mLoginCb) {
    // Runs a copy, so a callback that calls login again can replace mLoginCb without destroying
    // the function being executed.
    LoginCallback cb = mLoginCb;
    cb(outcome, args);
  }
  return false;
}

// Reads the sid, stored settings and SDK values at the moment of the call; a token set later needs
// a new payload.
JsonValue Account::LobbyPayload() {
  // Without the entry scene's configuration (logged by getInstance) the versions are empty.
  AssetsManager* assets = AssetsManager::getInstance();
  // Takes one of the AssetsManager getters and gives "" both when the component is absent and when
  // the configuration lacks that text.
  auto version = [assets](std::optional<std::string> (AssetsManager::*read)() const) {
    return assets ? (assets->*read)().value_or("") : std::string();
  };
  SdkManager* sdk = SdkManager::getInstance();
  const std::int32_t mode = Mode();
  JsonValue p = JsonValue::object();
  p.set("gameid", GameDef::APP_GAMEID);
  std::string macid = LocalDB::getString(GameDef::LOCAL_MACID_KEY);
  // With no stored id, a random one from Tools stands in, so the field is not left out.
  p.set("macid", macid.empty() ? Tools::getRandMacId() : macid);
  p.set("resver", version(&AssetsManager::getLuLudoVersion));
  p.set("apkver", sdk->getAppVer());
  p.set("platform", sdk->getPlatForm());
  p.set("device", cc::sys::os());
  p.set("osVersion", cc::sys::osVersion());
  User* user = User::getInstance();
  p.set("token", user->sid().toText());
  JsonValue ver = JsonValue::object();
  ver.set("appv", LocalDB::getString(GameDef::LOCAL_TRELK_APPVER));
  // Mode 3 sends the main and activity versions as resv2 and actv; other modes send the ludo
  // version as resv and add plat. Mode 0, for example, gives appv, resv, gameMode, os and plat.
  if (mode == 3) {
    ver.set("resv2", version(&AssetsManager::getLuMainVersion));
    ver.set("actv", version(&AssetsManager::getLuActVersion));
    ver.set("gameMode", mode);
    ver.set("os", LocalDB::getString(GameDef::LOCAL_TRELK_OS));
  } else {
    ver.set("resv", version(&AssetsManager::getLuLudoVersion));
    ver.set("gameMode", mode);
    ver.set("os", LocalDB::getString(GameDef::LOCAL_TRELK_OS));
    ver.set("plat", plat);
  }
  p.set("verinfo", ver);
  Boxed ip = sdk->getDunUserIp();
  // The ip field is left out when the SDK has no address, rather than sent empty.
  if (!ip.isEmpty()) p.set("ip", ip.toText());
  return p;
}

// Type 1 sends "lobby.signin", any other type "signin". The return value is true in every case and
// tells nothing about the sign-in itself; the result comes through the listeners.
bool Account::sigin(const std::string& host, std::int32_t type, SigninCallback callback) {
  mSigninCb = std::move(callback);
  mSiginType = type;
  const std::string event = type == 1 ? "lobby.signin" : "signin";
  const JsonValue payload = LobbyPayload();
  // The hook is optional: without one the flag is false.
  const bool touch = touchable && touchable();
  NetSocket* socket = NetSocket::getInstance();
  if (socket->isOnConnect()) {
    socket->send(event, payload, true, touch, false);
  } else {
    // The payload is captured by value because the connection may finish after this call has
    // returned. The socket is looked up again at that point, since logout or a release may have
    // come in between.
    socket->buildConnect(host, [event, payload, touch] {
      if (NetSocket* s = NetSocket::current()) s->send(event, payload, true, touch, false);
    });
  }
  return true;
}

// Stores the player info first, so it is set even when an update notice ends the sign-in early and
// when the callback runs.
bool Account::signinLobbyOk(const std::string&, const JsonValue& args, std::int32_t) {
  Player::getInstance()->setInfo(args);
  NetData::hideAudioNetDialog();
  // This path returns before the callback, which stays in mSigninCb, and before the version and
  // shield settings are updated.
  if (args.isObject() && args.has("apkverinfo")) {
    Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("有新版本发布,请前往更新"), [](std::int32_t) { Log("有新版本发布"); });
    return false;
  }
  const JsonValue vers = args.isObject() ? args.get("gamevers") : JsonValue();
  if (vers.isObject()) LocalDB::setObject(GameDef::LOCAL_SUBGAME_VERSION, vers);
  Log("useDun state:" + std::to_string(NetModel::isUseDun()));
  const JsonValue shield = args.isObject() ? args.get("shield") : JsonValue();
  // A missing or non-integer shield counts as 0, so a value from an earlier sign-in doesn't carry
  // over. The log line above shows the state before this change.
  NetModel::setUseDun(shield.isInt() ? shield.asInt() : 0);
  if (mSigninCb) {
    invalid = false;
    // The callback is taken out and the member cleared before the call: a callback that starts
    // another sigin sets a new mSigninCb, which must not be wiped afterwards.
    SigninCallback cb = std::move(mSigninCb);
    mSigninCb = nullptr;
    cb(Outcome(args, 0), {});
  }
  return false;
}

bool Account::signinLobbyError(std::int32_t code, const std::string& event, const std::string& message) {
  // A non-negative code counts only for the lobby event, while a negative one passes whatever its
  // event: code 5 for "signin" stops here, code -1 for "signin" goes on.
  if (code >= 0 && event != "lobby.signin") return false;
  Log("signinLobbyError code=" + std::to_string(code));
  // Marks the sign-in invalid and releases the socket, then carries on, so the waiting callback
  // still learns of code 11. The flag is cleared by the next lobby answer that finds a callback.
  if (code == 11) {
    invalid = true;
    // An update is required: the socket is released and the user is told through the host platform
    // or a dialog. The waiting callback is not run.
    logout();
  } else if (code == 666) {
    logout();
    if (cfg::isPlatTrelk) {
      SdkManager::getInstance()->request("onGameNeedUpdate", {}, nullptr);
    } else {
      Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("dating_pub_tip_99"));
    }
    return true;
  }
  // Leaves the callback in place, so a later answer or error can still complete the same sign-in.
  if (code == -103) return false;
  if (!mSigninCb) return false;
  SigninCallback cb = std::move(mSigninCb);
  mSigninCb = nullptr;
  return cb(Outcome(code, 1), message.empty() ? JsonValue() : JsonValue(message));
}

JsonValue Account::GamePayload() const {
  JsonValue p = JsonValue::object();
  std::string name;
  if (mGameData) {
    auto it = mGameData->find("gamename");
    if (it != mGameData->end()) name = it->second.toText();
  }
  p.set("gamename", name);
  p.set("token", User::getInstance()->sid().toText());
  p.set("iosflag", 0);
  const std::string room = LocalDB::getString(GameDef::LOCAL_AUDIOPK_ROOMID);
  // The room is sent only in mode 8, so a room id still stored from a voice room doesn't enter the
  // sign-in of another mode.
  if (!room.empty() && Mode() == 8) p.set("roomid", room);
  return p;
}

bool Account::siginEx(const std::optional<Hashtable>& gamedata) {
  // Without an argument the data of the previous call is used again, which lets a caller repeat
  // the last game sign-in. A given table replaces the old one whole; nothing is merged.
  if (gamedata) mGameData = gamedata;
  // 0 means a sign-in is under way; signinGameOk sets 1 and signinGameError sets -1, which is also
  // the value before the first attempt.
  mSigninState = 0;
  // A missing table or key counts as false, so both options are off unless the caller sets them.
  auto flag = [this](const char* key) {
    if (!mGameData) return false;
    auto it = mGameData->find(key);
    return it != mGameData->end() && cc::check(it->second);
  };
  const bool wait = flag("showwait");
  const bool touch = flag("touchable");
  const JsonValue payload = GamePayload();
  Log("Account siginEx audiopkRoomId==" + LocalDB::getString(GameDef::LOCAL_AUDIOPK_ROOMID) +
      ",gameMode==" + std::to_string(Mode()) + ",this.mGameData==" + TableText(mGameData) +
      ",this.mSigninState==" + std::to_string(mSigninState));
  NetSocket* socket = NetSocket::getInstance();
  if (socket->isOnConnect()) {
    socket->send("signin", payload, wait, touch, false);
  } else {
    std::string url;
    if (mGameData) {
      auto it = mGameData->find("serverUrl");
      if (it != mGameData->end()) url = it->second.toText();
    }
    socket->buildConnect(url, [payload, touch] {
      // The third argument is true here whatever "showwait" holds; that option matters only when
      // the socket is already connected.
      if (NetSocket* s = NetSocket::current()) s->send("signin", payload, true, touch, false);
    });
  }
  return true;
}

bool Account::signinGameError(std::int32_t code, const std::string& event, const std::string&) {
  // A negative code fails the sign-in whatever event it names; a non-negative one does so only for
  // "signin".
  if (code < 0 || event == "signin") mSigninState = -1;
  return false;
}

void Account::checkGamePlay(const JsonValue& args) {
  const JsonValue gameplay = NetData::getPlaying();
  const std::int32_t mode = Mode();
  const bool voice = mode == 8;
  const bool hasCode = args.isObject() && args.has("code");
  Log("checkGamePlay gameMode===" + std::to_string(mode) + ",code:" + (hasCode ? args.get("code").toText() : "undefined") +
      ",gameplay:" + OneLine(gameplay));
  const JsonValue gameid = gameplay.isObject() ? gameplay.get("gameid") : JsonValue();
  if (gameid.isString()) {
    // A running game other than audiopk ends the check here, even when args holds a code.
    if (gameid.asString() != GameDef::GIDS::audiopk) return;
    const std::string lastui = voice ? "AudioMainUI" : "MainUI";
    cc::BoundMethod room = voice ? cc::GetMethod(Script(), "getAudioRoomId") : cc::BoundMethod{};
    // The scene already shows the room of the running game, so no question is asked: with a deskid
    // the match opens, without one the scene script handles it. A different room, or a script
    // without getAudioRoomId, goes to the pop-up.
    if (room && room({}).toText() == Text(gameplay.get("roomid"))) {
      if (cc::check(gameplay, "deskid")) {
        JsonValue uidata = JsonValue::object();
        uidata.set("ui", lastui);
        uidata.set("type", "playing");
        uidata.set("states", gameplay.get("states"));
        GameUtil::swithUI(GameDef::GIDS::audiopk, uidata, true, true);
      } else {
        cc::CallMethod(Script(), "callExitGame", {Boxed(0), Boxed(gameplay)});
      }
      return;
    }
    ReturnPopUp(gameplay, lastui, mode, voice);
    return;
  }
  if (hasCode) NetData::backToLogin(true);
}

void Account::changeSiginEx(const std::string& gameid, ChangeCallback callback, const std::string& entertype) {
  const GameDef::GNAMES::info* app = GameDef::GNAMES::get(gameid);
  // An unknown key is answered before "signout" is sent, so the current game sign-in stays as it
  // is.
  if (!app) {
    if (callback) callback(0);
    return;
  }
  NetSocket::getInstance()->send("signout");
  Hashtable gamedata;
  // The audiomain app signs in under the name audiopk; other apps use their own gamename.
  gamedata["gamename"] = Boxed(app->gamename == GameDef::GIDS::audiomain ? std::string(GameDef::GIDS::audiopk) : app->gamename);
  gamedata["entertype"] = Boxed(entertype.empty() ? app->entertype : entertype);
  // The callback travels inside the game data, and signinGameOk runs it when no game is running
  // and the entertype matches a listed app. If a game is running, it is not called.
  if (callback) gamedata["callback"] = Boxed(Boxed::TableCallback([callback](const Boxed::Table&) { callback(1); }));
  siginEx(gamedata);
}

// Acts on the pop-up's button. OK enters the match when there is a deskid and otherwise calls back
// with 0; Cancel calls back with 1; other results do nothing. It is static and gets all it needs
// as arguments, so an open dialog doesn't depend on the account still existing.
void Account::doGamePlayLogic(const JsonValue& gameplay, const std::string& lastui, bool voice, std::int32_t result,
                              const ExitCallback& callback) {
  if (Text(gameplay.get("gameid")) != GameDef::GIDS::audiopk) return;
  if (result == TipPop::RESULT_OK) {
    if (cc::check(gameplay, "deskid")) {
      Log("doGamePlayLogic pkgame switchui");
      if (voice) {
        cc::BoundMethod room = cc::GetMethod(Script(), "getAudioRoomId");
        if (!room) return;
        const std::string id = room({}).toText();
        Log("doGamePlayLogic getAudioRoomId:" + id);
        // On this platform, moving to another room is left to the host. With the scene in room 12
        // and the game in room 15 the change is reported; with both in 12 the match opens
        // directly.
        if (id != Text(gameplay.get("roomid")) && cfg::isPlatTrelk) {
          return GameUtil::reportChangeGameRoom(GameDef::GIDS::audiopk, gameplay);
        }
      } else if (cfg::isPlatTrelk) {
        return GameUtil::reportChangeGameRoom(GameDef::GIDS::audiopk, gameplay);
      }
      JsonValue uidata = JsonValue::object();
      uidata.set("ui", lastui);
      uidata.set("type", "playing");
      uidata.set("states", gameplay.get("states"));
      GameUtil::swithUI(GameDef::GIDS::audiopk, uidata, true, true);
    } else if (callback) {
      callback(0, gameplay);
    }
  } else if (result == TipPop::RESULT_CANCEL) {
    if (callback) callback(1, gameplay);
  }
}

void Account::ReturnPopUp(const JsonValue& gameplay, const std::string& lastui, std::int32_t, bool voice) {
  // The exit callback is fetched when the dialog opens and kept by value, so a later change of the
  // hook doesn't affect this dialog.
  ExitCallback callback = exitCallback ? exitCallback() : nullptr;
  Dialog::show(voice ? Dialog::TYPE_VIPROOMBACK_TWOBTN : Dialog::TYPE_VIPROOMBACK_THREEBTN, Boxed("117"),
               [gameplay, lastui, voice, callback](std::int32_t r) { doGamePlayLogic(gameplay, lastui, voice, r, callback); });
}

bool Account::signinGameOk(const std::string&, const JsonValue&, std::int32_t) {
  mSigninState = 1;
  Log("signinGameOk this.mGameData==" + TableText(mGameData) + ",this.mSigninState==" + std::to_string(mSigninState));
  const JsonValue gameplay = NetData::getPlaying();
  const JsonValue gameidValue = gameplay.isObject() ? gameplay.get("gameid") : JsonValue();
  // No game is running: the sign-in is complete and the callback left by changeSiginEx may run.
  if (!gameidValue.isString()) {
    std::string entertype;
    Boxed action;
    if (mGameData) {
      if (auto it = mGameData->find("entertype"); it != mGameData->end()) entertype = it->second.toText();
      if (auto it = mGameData->find("callback"); it != mGameData->end()) action = it->second;
    }
    // The callback runs at most once, for the first listed app with this entertype, and not at all
    // when none matches.
    for (const auto& e : GameDef::GNAMES::getList()) {
      if (e.entertype != entertype) continue;
      if (const auto* f = action.getIf<Boxed::TableCallback>()) (*f)(nullptr);
      break;
    }
    User::getInstance()->InviteInfo(Boxed());
    return false;
  }
  const std::string gameid = gameidValue.asString();
  const std::int32_t mode = Mode();
  const bool voice = mode == 8;
  const std::string lastui = voice ? "AudioMainUI" : "MainUI";
  const std::string scene = SceneName();
  ExitCallback exit = exitCallback ? exitCallback() : nullptr;
  Log("signinGameOk gameplay==" + OneLine(gameplay));
  Log("signinGameOk gameMode==" + std::to_string(mode) + ",runScene==" + scene + ",isBackToLoginTag==" +
      (NetData::isBackToLogin() ? "True" : "False") + ",getGameExitCallback==" + (exit ? "Callback" : "null"));
  // Cleared only after the log line above has read it.
  NetData::setBackToLogin(false);
  // Opens the running game with its saved states. The references it captures are fine because it
  // is called only within this function.
  auto withStates = [&] {
    JsonValue uidata = JsonValue::object();
    uidata.set("ui", lastui);
    uidata.set("type", "playing");
    uidata.set("states", gameplay.get("states"));
    GameUtil::swithUI(gameid, uidata, true, true);
  };
  // With an exit callback, an audiopk game in another room leads to the pop-up and any other
  // running game opens at once. Without one, no question is asked and the code below picks the
  // screen.
  if (exit) {
    Log("signinGameOk show exitgame board!!!");
    if (gameid == GameDef::GIDS::audiopk) {
      cc::BoundMethod room = voice ? cc::GetMethod(Script(), "getAudioRoomId") : cc::BoundMethod{};
      if (room) {
        const std::string id = room({}).toText();
        Log("signinGameOk getAudioRoomId:" + id);
        if (id == Text(gameplay.get("roomid"))) {
          if (cc::check(gameplay, "deskid")) {
            withStates();
          } else {
            cc::CallMethod(Script(), "callExitGame", {Boxed(0), Boxed(gameplay)});
          }
          return false;
        }
      }
      ReturnPopUp(gameplay, lastui, mode, voice);
      return false;
    }
    withStates();
    return false;
  }
  if (cc::check(gameplay, "deskid")) {
    Log("signinGameOk2 has deskid switchui");
    // In voice mode on this platform, a game that is not audiopk is handed to the host instead of
    // being opened here.
    if (voice && cfg::isPlatTrelk && gameid != GameDef::GIDS::audiopk) {
      GameUtil::reportChangeGameRoom(gameid, {});
      return false;
    }
    JsonValue uidata = JsonValue::object();
    uidata.set("ui", lastui);
    uidata.set("type", "playing");
    GameUtil::swithUI(gameid, uidata, true, true);
    return false;
  }
  Log("signinGameOk2 not deskid switchui");
  JsonValue playing = JsonValue::object();
  playing.set("type", "playing");
  // A game without a deskid: a scene that is already showing gets the game through its script, and
  // only without a scene is a lobby screen opened, chosen by voice mode.
  if (!scene.empty()) {
    cc::CallMethod(Script(), "callExitGame", {Boxed(0), Boxed(gameplay)});
  } else if (!voice) {
    Manager::getInstance()->changeUI("MainUI", playing);
  } else if (cfg::isPlatTrelk && gameid != GameDef::GIDS::audiopk) {
    GameUtil::reportChangeGameRoom(gameid, {});
  } else {
    GameUtil::swithUI(GameDef::GIDS::audiomain, playing, true, true);
  }
  return false;
}

}  // namespace Tessaro::TrevikGame
