/*
 * Takes the user from a cached token, or from none, to a finished lobby sign-in. checkLogin signs
 * in directly with a token; otherwise ButtonTrelk gets one, through a host code on the platform or
 * a test login elsewhere, and loginResult leads back to signin. The answers of all steps come back
 * through callbacks that look the manager up again, so an answer arriving after delInstance is
 * ignored. One failure counter is shared by the code request, the token request and the sign-in.
 * signinResult ends the flow and decides which screen or script continues.
 */
#include "ludo/shell/LoginManager.h"

#include <memory>

#include "engine/prefs/SecureStore.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Secrets.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Sole owner of the manager. Pointers from getInstance or current are borrowed and end with
// delInstance.
std::unique_ptr<LoginManager>& LoginInstance() {
  static std::unique_ptr<LoginManager> instance;
  return instance;
}

void Log(const std::string& line) { Logger::info(Boxed(line)); }
// A missing token and an empty one both read "null" in the log; the mask shows only that there is
// a value.
std::string Masked(const std::optional<std::string>& secret) {
  return secret && !secret->empty() ? std::string(kSecretMask) : std::string("null");
}
std::string SceneName() { return Manager::current() ? Manager::current()->getSceneName() : std::string(); }

}  // namespace

LoginManager* LoginManager::getInstance() {
  if (!LoginInstance()) {
    LoginInstance() = std::make_unique<LoginManager>();
    // The instance is stored before init runs, so current() already finds it during init.
    LoginInstance()->init();
  }
  return LoginInstance().get();
}

void LoginManager::delInstance() { LoginInstance().reset(); }

LoginManager* LoginManager::current() { return LoginInstance().get(); }

void LoginManager::init() {
  Log("LoginManager init");
  // The id is generated once and then reused on later launches, since it is kept in the local
  // store. The stand-alone login sends it as its device value.
  if (LocalDB::getString(GameDef::LOCAL_MACID_KEY).empty()) {
    LocalDB::setString(GameDef::LOCAL_MACID_KEY, Tools::getRandMacId());
  }
  cc::director::on("notify_event_del_token", cc::director::Listener([](const Boxed&) {
                     if (LoginManager* m = LoginManager::current()) m->delUserToken("notify_event_del_token");
                   }));
}

// Starts a fresh check: both callbacks are replaced and the failure count starts at 0. The
// callback is run by checkLoginFinish, not from here.
void LoginManager::checkLogin(CheckCallback callback, Account::ExitCallback exitCallback, bool touchable) {
  Log("LoginManager checkLogin start");
  m_checkCallback = std::move(callback);
  m_checkGameExitCallback = std::move(exitCallback);
  m_touchAble = touchable;
  const std::string token = Account::CachedToken();
  // An empty cached string is turned into "no token", so the later tests need only ask whether the
  // optional is set.
  m_userToken = token.empty() ? std::nullopt : std::optional<std::string>(token);
  m_retryCount = 0;
  Log("LoginManager checkLogin token:" + Masked(m_userToken));
  Log("LoginManager checkLogin scene:" + SceneName());
  Global* global = Global::getInstance();
  bool marker = cc::check(global->getData("AutoLG"));
  const std::int32_t type = LocalDB::getInt(GameDef::AUTOLOGIN_TYPENAME, -1);
  Log("LoginManager checkLogin AutoLG:" + std::string(marker ? "True" : "False") + ",type:" + std::to_string(type));
  // A type of 0 or more, stored by an earlier successful sign-in, counts like the AutoLG marker.
  // The default -1 means none was stored.
  if (type >= 0) marker = true;
  if (marker && type == GameDef::LOGIN_TRELK) global->setData("login_type", GameDef::LOGIN_TRELK);
  if (!m_userToken) return ButtonTrelk();
  User::getInstance()->sid(Boxed(*m_userToken));
  Log("有token 自动登陆:" + Masked(m_userToken));
  signin();
}

// The return value of signinResult goes back to the account code. It is false if the manager is
// gone by then.
void LoginManager::signin() {
  Account::getInstance()->sigin(NetModel::getGameSvr(), 1, [](const JsonValue& ret, const JsonValue& message) {
    LoginManager* m = LoginManager::current();
    return m && m->signinResult(ret, message);
  });
}

void LoginManager::AskCode() {
  SdkManager::getInstance()->request("getCode", JsonValue::object(), [](const JsonValue& answer) {
    LoginManager* m = LoginManager::current();
    if (!m) return;
    const JsonValue code = answer.isObject() ? answer.get("code") : JsonValue();
    // An answer that is no object, or a code that is missing, empty or not a string, becomes
    // nullopt. trelk_code then counts it as one failed try.
    m->trelk_code(code.isString() && !code.asString().empty() ? std::optional<std::string>(code.asString())
                                                               : std::nullopt);
  });
}

// Picks the way by what is at hand: a token signs in, the platform asks the host for a code, and a
// stand-alone build logs in with test values. loginResult and signinResult delete the token before
// coming here, which forces a new one.
void LoginManager::ButtonTrelk() {
  Global::getInstance()->setData("login_type", GameDef::LOGIN_TRELK);
  if (m_userToken) {
    User::getInstance()->sid(Boxed(*m_userToken));
    Log("ButtonTrelk 有token 自动登陆:" + Masked(m_userToken));
    signin();
    return;
  }
  if (cfg::isPlatTrelk) return AskCode();
  // Stand-alone test builds: a guest token with fixed test values.
  JsonValue params = JsonValue::object();
  params.set("ch", "test");
  params.set("imei", LocalDB::getString(GameDef::LOCAL_MACID_KEY));
  params.set("url", "http://localhost/");
  Account::getInstance()->login(NetModel::getUsHost() + cfg::userServer,
                                params, [](std::int32_t ret, const JsonValue& args) {
                                  if (LoginManager* m = LoginManager::current()) m->loginResult(ret, args);
                                });
}

void LoginManager::Tell(const char* message, std::function<void()> action) {
  // In the voice room before the user's data arrived the network tip takes it instead.
  if (NetData::checkAudioNetError("24", action)) return;
  // The action runs when the pop-up reports back, so it must not rely on the caller's locals still
  // existing.
  Dialog::show(Dialog::TYPE_ONE_BTN, Boxed(message), [action](std::int32_t) {
    if (action) action();
  });
}

void LoginManager::trelk_code(const std::optional<std::string>& code) {
  Log("trelk_code code:" + Masked(code));
  if (code) {
    // The old token goes first, in memory and in the store, so it can't be used while the code is
    // being traded for a new one.
    delUserToken("trelk_code");
    engine::SecureStore::Set(GameDef::LOCAL_TRELK_URLCODE, *code);
    JsonValue params = JsonValue::object();
    params.set("code", *code);
    JsonValue app = Player::getInstance()->getTrelkInfoBykey("appName");
    params.set("app", app.isEmpty() ? std::string() : app.toText());
    Account::getInstance()->login(NetModel::getUsHost() + cfg::userSeverWx, params,
                                  [](std::int32_t ret, const JsonValue& args) {
                                    if (LoginManager* m = LoginManager::current()) m->loginResult(ret, args);
                                  });
    return;
  }
  ++m_retryCount;
  Log("trelk_code m_retryCount:" + std::to_string(m_retryCount));
  // With RETRY_COUNT at 3, the first and second missing code ask the host again at once. The third
  // sets the count back to 0 and shows the message, and closing that starts a new round.
  if (m_retryCount < RETRY_COUNT) return AskCode();
  m_retryCount = 0;
  Tell("30", [] {
    if (LoginManager* m = LoginManager::current()) m->AskCode();
  });
}

// A token answer of 0 goes on to the sign-in without clearing the count, so failures of the token
// request and of the sign-in add up until a sign-in succeeds or the limit is reached.
void LoginManager::loginResult(std::int32_t ret, const JsonValue& args) {
  if (ret == 0) return signin();
  ++m_retryCount;
  Log("loginResult this.m_retryCount===" + std::to_string(m_retryCount));
  // The arguments are captured by copy because this may run much later, when the user closes the
  // pop-up.
  auto followUp = [args] {
    LoginManager* m = LoginManager::current();
    if (!m) return;
    if (cfg::isPlatTrelk) {
      m->delUserToken("loginResult");
      m->ButtonTrelk();
    } else if (cc::check(args, "code", -100)) {
      NetModel::nextUrl(false);
    }
  };
  // Failures one and two are followed up at once; the third tells the user first and restarts the
  // count.
  if (m_retryCount > 2) {
    m_retryCount = 0;
    return Tell("24", followUp);
  }
  followUp();
}

bool LoginManager::signinResult(const JsonValue& ret, const JsonValue& message) {
  // The answer is an array with a code at index 0 and the result at index 1. Only an integer 0
  // there is a success, so [11, 1], a short array or another kind of value is a failure.
  const JsonValue flag = ret.isArray() && ret.count() > 1 ? ret.at(1) : JsonValue();
  Log("signinResult ret:" + flag.toText());
  if (!flag.isInt() || flag.asInt() != 0) {
    Log("登录大厅失败");
    ++m_retryCount;
    Log("signinResult m_retryCount:" + std::to_string(m_retryCount));
    const JsonValue code = ret.isArray() && ret.count() > 0 ? ret.at(0) : JsonValue();
    // Code 11 drops the token and logs in anew. Other failures try the same token again.
    const bool rejected = code.isInt() && code.asInt() == 11;
    auto followUp = [rejected] {
      LoginManager* m = LoginManager::current();
      if (!m) return;
      if (rejected) {
        m->delUserToken("signinResult");
        m->ButtonTrelk();
      } else {
        m->signin();
      }
    };
    if (m_retryCount > 2) {
      m_retryCount = 0;
      if (message.isEmpty()) return false;
      Tell("24", followUp);
      return true;
    }
    followUp();
    return false;
  }
  Log("登录大厅成功");
  m_retryCount = 0;
  Global* global = Global::getInstance();
  Boxed type = global->getData("login_type");
  const std::int32_t* kind = type.getIf<std::int32_t>();
  // Stored for the next launch, where checkLogin reads it. Without an integer login type the
  // platform login is assumed.
  LocalDB::setInt(GameDef::AUTOLOGIN_TYPENAME, kind ? *kind : GameDef::LOGIN_TRELK);
  cc::director::emit("refUserInfo");
  // A running match takes over here, so none of the screen handling below is done.
  if (NetData::checkPlaying()) return true;
  const std::string scene = SceneName();
  const GameDef::GNAMES::info* infos = GameUtil::getGameInfosByScene(scene);
  Log("登录场景:" + scene);
  // Cleared before the call because checkLoginFinish runs the check callback only while no exit
  // callback is set.
  m_checkGameExitCallback = nullptr;
  checkLoginFinish();
  // No scene name means no screen has been entered yet, so the stored game mode picks the first
  // one. The -1 written at launch leads to MainUI.
  if (scene.empty()) {
    const std::int32_t mode = LocalDB::getInt(GameDef::LOCAL_TRELK_GAMEMODE, 0);
    Log("signinResult gameMode=======" + std::to_string(mode));
    if (mode == 8) {
      GameUtil::swithUI(GameDef::GIDS::audiomain, {}, true, false);
    } else {
      Manager::getInstance()->changeUI("MainUI");
    }
    return true;
  }
  bool reload = scene == "LudoAudioGameUI";
  if (!reload && scene == "MainUI") {
    Log("signinResult backToLogin:" + scene);
    reload = true;
  }
  if (!reload) {
    if (!infos) return true;
    // The voice-room lobby signs in under the audiopk game name, not the one listed for its scene.
    const std::string gameName = scene == "AudioMainUI" ? std::string(GameDef::GIDS::audiopk) : infos->gamename;
    const std::string signedIn = NetData::getSigninGameName().value_or("");
    const std::int32_t state = Account::getInstance()->getSigninState();
    Log("signinResult gameSigninName:" + gameName + ",curSigninName:" + signedIn +
        ",signinState:" + std::to_string(state));
    // Nothing to reconnect if the state is 0 or the signed-in game is already the one this scene
    // belongs to.
    if (state == 0 || signedIn == gameName) return true;
  }
  engine::Component* script = Manager::current() ? Manager::current()->getSceneScript() : nullptr;
  // The scene script is free to leave ReloadConnect out; the call is made only if the method is
  // found.
  if (cc::BoundMethod method = cc::GetMethod(script, "ReloadConnect")) method({Boxed()});
  return true;
}

void LoginManager::checkLoginFinish() {
  Log(std::string("LoginManager checkLoginFinish this.m_checkGameExitCallback==") +
      (m_checkGameExitCallback ? "Callback" : "null"));
  if (m_checkCallback && !m_checkGameExitCallback) {
    // The copy keeps the function alive if it replaces or clears m_checkCallback while it runs.
    CheckCallback cb = m_checkCallback;
    cb(CHECK_STATE_OVER);
  }
  m_checkCallback = nullptr;
  m_checkGameExitCallback = nullptr;
  m_touchAble = false;
}

// Forgets the token both here and in the account store, under the user's stored open id. The tag
// only names the caller in the log.
void LoginManager::delUserToken(const std::string& tag) {
  Log("delUserToken tag:" + tag);
  const std::optional<std::string> old = m_userToken;
  m_userToken.reset();
  Account::ForgetToken(LocalDB::getString("userOpenid"));
  Log("delUserToken oldToken:" + Masked(old));
  Log("delUserToken curToken:" + Masked(m_userToken));
}

}  // namespace Tessaro::TrevikGame
