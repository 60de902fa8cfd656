/*
 * Routes what the game socket receives to the listeners and turns connection failures into a new
 * try, the next server or a return to the login check. An event first updates the shared data and
 * is offered to the scene-bound listeners, then to the game-wide ones; an error goes the other way
 * round, game-wide first. Negative error codes stay with the reconnect logic here, while codes
 * from 0 up go on to NetData, which shows the pop-ups. The state is static, and delayed work runs
 * from timers and dialog callbacks, which read that state as it is at the later moment.
 */
#include "ludo/shell/EventHandler.h"

#include <algorithm>

#include "ludo/shell/Account.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetConfig.h"
#include "ludo/shell/NetModel.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/shell/Radio.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

void Log(const std::string& line) { Logger::info(Boxed(line)); }

void ReleaseSocket() {
  if (NetSocket* socket = NetSocket::current()) socket->release();
}

void SendTel() { NetSocket::getInstance()->send("tel"); }

// Offers the call from the last registered listener to the first and stops at the first one that
// returns true; entries without a callback are skipped. The arguments are passed on as they are,
// not forwarded, so one listener cannot move a value away from the next.
template <class F, class... A>
bool OfferNewestFirst(std::vector<typename ListenerTable<F>::Entry> list, A&&... args) {
  // A copy: a listener may add or remove listeners while it runs.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->callback && it->callback(args...)) return true;
  }
  return false;
}

// Text is read up to the first character that is no digit, so "12abc" gives 12. Text without a
// leading number, or one out of range, makes stoll throw and gives 0.
std::int64_t LongOf(const JsonValue& v) {
  try {
    return v.isString() ? std::stoll(v.asString()) : v.asLong();
  } catch (const std::exception&) {
    return 0;
  }
}

// Empty when there is no Manager, which checkAudioNetError accepts like the audio scene.
std::string SceneName() {
  Manager* m = Manager::current();
  return m ? m->getSceneName() : std::string();
}

}  // namespace

// ---- EventHandler ----

void EventHandler::addEventListener(const std::string& event, NetEventListener callback, std::optional<std::string> tag) {
  mEventListeners.add(event, std::move(callback), std::move(tag));
}

void EventHandler::addErrorListener(const std::string& event, NetErrorListener callback, std::optional<std::string> tag) {
  mErrorListeners.add(event, std::move(callback), std::move(tag));
}

void EventHandler::clearEventListener(bool all) {
  NetData::mEventListeners.lists.clear();
  NetData::mErrorListeners.lists.clear();
  if (!all) return;
  mEventListeners.lists.clear();
  mErrorListeners.lists.clear();
}

// Connection bookkeeping comes before the listeners, so it happens even when one of them takes the
// event. The game-wide listeners hear the event only when NetData::handleEvent returned false.
bool EventHandler::handleEvent(const std::string& event, const JsonValue& args, std::int32_t id) {
  if (event == "lobby.signin") {
    if (NetSocket* socket = NetSocket::current()) {
      socket->stopTimeout();
      socket->startPing();
    }
    // A working connection ends the run of failures: after one failure the count goes from 1 back
    // to 0, so the next failure tries the same server again.
    setTelCount(-1);
  } else if (event == "tel") {
    setTelCount(-1);
  }
  // The resync that checkCache asked for has arrived; names with a prefix, such as
  // "ludo.syncinfo", count too.
  if (event == "syncinfo" || event.ends_with(".syncinfo")) NetData::mSyncFlag = 0;
  if (NetData::handleEvent(event, args, id)) return true;
  if (auto* list = mEventListeners.find(event)) {
    return OfferNewestFirst<NetEventListener>(*list, event, args, id);
  }
  return false;
}

// Goes through the lists of all event names, not just the list for this event, so an error
// listener must check the event it is given. Names are taken in order of first registration, and
// within a name the newest listener comes first.
bool NetData::OfferError(ListenerTable<NetErrorListener>& table, std::int32_t code, const std::string& event,
                         const std::string& message) {
  auto lists = table.lists;  // a copy: a listener may change the table
  for (const auto& [name, list] : lists) {
    if (OfferNewestFirst<NetErrorListener>(list, code, event, message)) return true;
  }
  return false;
}

bool EventHandler::handleError(std::int32_t code, const std::string& event, const std::string& message) {
  Log("EventHandler handleError errrcode===" + std::to_string(code));
  if (event == "tel") setTelCount(-1);
  // A game-wide listener that returns true stops everything below, including the reconnect.
  if (NetData::OfferError(mErrorListeners, code, event, message)) return true;
  // Codes from 0 up are left to NetData and its scene-bound listeners; negative codes never reach
  // those from here.
  if (code >= 0) {
    bool taken = NetData::handleError(code, event, message);
    Log("EventHandler handleError end");
    return taken;
  }
  switch (code) {
    case NetConfig::SocketError::ERROR_SOCKET_TIMEOUT1:
    case NetConfig::SocketError::ERROR_SOCKET_CLOSING:
    case NetConfig::SocketError::ERROR_SOCKET_OTHERS:
      // The new try is left to a timer instead of running inside this error call. It counts as a
      // failure, so a second one in a row moves on to another server.
      timer::setTimeout([](float) { setTelCount(1); }, 1);
      break;
    case NetConfig::SocketError::ERROR_SOCKET_TIMEOUT:
      // After this timeout the player sees a dialog first, and the failure is counted only when
      // its callback runs.
      NetSocket::getInstance()->showTimeoutDialog([](std::int32_t) { setTelCount(1); }, 0);
      break;
    case NetConfig::SocketError::ERROR_SOCKET_CONNECT:
      // A failed connect skips the count and goes straight to the next server; the old socket is
      // released first.
      timer::setTimeout(
          [](float) {
            ReleaseSocket();
            retry();
          },
          1);
      break;
    default:
      break;
  }
  Log("EventHandler handleError end");
  return false;
}

// A positive step records a failure and acts on it, while a zero or negative step only lowers the
// count, which stops at 0. From 0, the first +1 gives 1 and sends "tel" again; the next +1 gives
// 2, resets the count to 0 and calls retry.
void EventHandler::setTelCount(std::int32_t inc) {
  mTelCount = std::max(0, mTelCount + inc);
  if (inc <= 0) return;
  // The old socket has to go before "tel" is sent again through getInstance.
  ReleaseSocket();
  if (mTelCount <= 1) {
    SendTel();
    return;
  }
  mTelCount = 0;
  retry();
}

// Moves to the next server and sends "tel" there, with the count back at 0 so that the new server
// also gets its second try. When nextUrl has nothing more to offer, the player is led back to the
// login check.
void EventHandler::retry() {
  if (NetModel::nextUrl(false)) {
    mTelCount = 0;
    NetSocket::getInstance()->setHost(NetModel::getGameSvr());
    SendTel();
    return;
  }
  auto action = [] {
    Log("EventHandler checkAudioNetError do callback");
    NetData::ResetServer();
    NetData::backToLogin(false);
  };
  // When the audio tip takes over, its timer runs the action later and the ordinary pop-up must
  // not appear as well.
  if (NetData::checkAudioNetError("29", action)) return;
  // The return to login waits for the button, but ResetServer below runs at once, before the
  // player answers.
  Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("29"), [](std::int32_t r) { NetData::backToLogin(r != 0); });
  NetData::ResetServer();
}

void EventHandler::checkCache() {
  MsgCache* cache = MsgCache::getInstance();
  // A backlog of exactly keepCount is still kept. Once the cache is dropped, the flag stays 1
  // until a syncinfo event or NetData::reset clears it, or setSyncFlag changes it.
  if (cache->cacheSize() > static_cast<std::size_t>(NetConfig::keepCount)) {
    cache->clearCache();
    NetData::mSyncFlag = 1;
  }
}

bool EventHandler::checkPlaying() { return NetData::checkPlaying(); }

// Both HTTP handlers take nothing: they answer false for every event.
bool EventHandler::HttpResult(const std::string&, const JsonValue&, std::int32_t) { return false; }
bool EventHandler::HttpError(const std::string&, const JsonValue&, std::int32_t) { return false; }

// ---- NetData ----

void NetData::addEventListener(const std::string& event, NetEventListener callback, std::optional<std::string> tag) {
  mEventListeners.add(event, std::move(callback), std::move(tag));
}

void NetData::addErrorListener(const std::string& event, NetErrorListener callback, std::optional<std::string> tag) {
  mErrorListeners.add(event, std::move(callback), std::move(tag));
}

// Without a tag nothing is removed, unlike removeErrorListener, which then drops the whole event.
// With a tag only the oldest matching entry goes, so a tag registered twice needs two calls.
void NetData::removeEventListener(const std::string& event, const std::optional<std::string>& tag) {
  if (!tag) return;
  auto* list = mEventListeners.find(event);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& e) { return e.tag == tag; });
  if (it != list->end()) list->erase(it);
  // An emptied list is dropped together with its name, so a later registration puts the name at
  // the end of the table.
  if (list->empty()) mEventListeners.drop(event);
}

void NetData::removeErrorListener(const std::string& event, const std::optional<std::string>& tag) {
  if (!tag) return mErrorListeners.drop(event);
  auto* list = mErrorListeners.find(event);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& e) { return e.tag == tag; });
  if (it != list->end()) list->erase(it);
  if (list->empty()) mErrorListeners.drop(event);
}

namespace {

void OneButton(const Boxed& text, DialogCallback closed = nullptr) {
  Dialog::show(Dialog::TYPE_ONE_BTN, text, std::move(closed));
}

void LoginCheck() {
  if (NetData::hooks.loginCheck) {
    NetData::hooks.loginCheck(false);
  } else {
    Log("NetData: no login check installed");
  }
}

void HideWait() {
  if (Manager* m = Manager::current()) m->hideWaitAni();
}

// A forced sign-out or a board notice; answers true.
bool Board(const JsonValue& args) {
  const JsonValue type = args.isObject() ? args.get("type") : JsonValue();
  // Only the integer 0 means a forced sign-out; a missing type, or args that are no object, ends
  // up as a plain notice. Below this block args is known to be an object.
  if (!(type.isInt() && type.asInt() == 0)) {
    OneButton(Boxed(args.isObject() ? args.get("msg") : JsonValue()));
    return true;
  }
  ReleaseSocket();
  // A missing code becomes -1, which matches none of the special cases below.
  const std::int32_t code = args.get("code").isInt() ? args.get("code").asInt() : -1;
  if (!cfg::isPlatTrelk) {
    // Outside the host the token is forgotten and the login check starts only after the player
    // closes the message; code 11 is the one that costs the token.
    OneButton(Boxed(args.get("msg")), [code](std::int32_t) {
      if (code == 11) {
        HideWait();
        NetData::delUserToken("board");
      }
      LoginCheck();
    });
    return true;
  }
  if (code == 8) {
    HideWait();
    OneButton(Boxed("21"), [](std::int32_t) { LoginCheck(); });
    return true;
  }
  // Inside the host code 11 shows no message: loading and wait displays are hidden, the token is
  // forgotten and the login check follows at once. Codes other than 8 and 11 go directly to the
  // login check.
  if (code == 11) {
    SdkManager::getInstance()->hideLoading("NetData board code==11");
    HideWait();
    NetData::delUserToken("board");
  }
  LoginCheck();
  return true;
}

}  // namespace

const std::vector<std::string> NetData::INCR_NAME = {"gold", "addr", "nick", "avatar", "roomcard",
                                                     "gvp", "phone", "imguri", "self_gold", "matchticket"};

// Applies what an event says about the user and the connection, then offers it to the scene-bound
// listeners. Most steps run one after the other rather than as alternatives, so one event can show
// a notice, change the player and still reach the listeners. True means the event is used up and
// the game-wide listeners will not see it.
bool NetData::handleEvent(const std::string& event, const JsonValue& args, std::int32_t id) {
  const bool object = args.isObject();
  if (event == "radio" && object) {
    JsonValue record = JsonValue::object();
    record.set("rType", args.get("type"));
    record.set("content", HttpUtility::UrlDecode(args.get("msg").toText()));
    record.set("times", args.get("times"));
    const JsonValue type = args.get("type");
    // Type 2 replaces the default radio data with a list of this one record; other types are added
    // to the home radio.
    if (type.isInt() && type.asInt() == 2) {
      JsonValue list = JsonValue::array();
      list.add(record);
      Radio::getInstance()->setDefalutRadioData(list);
    } else {
      Radio::getInstance()->addHomeRadioData(record);
    }
  }
  if (event == "lobby.signin") {
    setSigninGameName(std::nullopt);
    Global::getInstance()->setLobbyData(args);
    JsonValue infos = object ? args.get("infos") : JsonValue();
    // Each sign-in sets mPlaying anew, so a game from an earlier session cannot linger. An entry
    // made from matchinfo has no gameid at its top level, so checkPlaying answers false for it.
    if (infos.isObject() && infos.has("gameid")) {
      mPlaying = infos;
    } else if (object && args.has("matchinfo")) {
      JsonValue playing = JsonValue::object();
      playing.set("matchinfo", args.get("matchinfo"));
      mPlaying = playing;
    } else {
      mPlaying = JsonValue();
    }
  } else if (event == "signin") {
    if (object && args.has("gamename")) setSigninGameName(args.get("gamename").toText());
  } else if (event == "signout") {
    setSigninGameName(std::nullopt);
  }
  if (event == "cast.notice") OneButton(Boxed(object ? args.get("content") : JsonValue()));
  if (event == "emergency" && object && args.get("shieldactivation").isInt()) {
    NetModel::setUseDun(args.get("shieldactivation").asInt());
  }
  if (cfg::isPlatTrelk && object) {
    if (event == "ludo.refbattlepass") SdkManager::getInstance()->request("refreshBattlePass", args.get("battle"), nullptr);
    if (event == "ludo.refactivity") {
      // Only the fields that came are copied; without them the request still goes out with an
      // empty object.
      JsonValue params = JsonValue::object();
      if (args.get("task").isObject()) params.set("getn", args.get("task").get("getn"));
      if (args.has("events")) params.set("events", args.get("events"));
      SdkManager::getInstance()->request("refreshGameActivity", params, nullptr);
    }
  }
  if (event == "server.closed") {
    OneButton(Boxed("66"), [](std::int32_t) {
      if (cfg::isPlatTrelk) SdkManager::getInstance()->request("quit", JsonValue::object(), nullptr);
    });
  }
  // Board answers true in each of its cases, so listeners registered for "board" are not reached
  // from here.
  if (event == "board") return Board(args);
  if (object) {
    JsonValue error = args.get("error");
    // An event with an error text becomes a tip and ends here, before its update fields could
    // change the player.
    if (error.isObject() && !error.get("message").isEmpty() && !error.get("message").toText().empty()) {
      Dialog::show(Dialog::TYPE_TIP, Boxed(error.get("message").toText()));
      return true;
    }
    bool changed = false;
    Player* player = Player::current();
    // The sign-in event is left out: its data has already gone to Global as a whole.
    if (event != "lobby.signin") {
      if (JsonValue update = args.get("info_update"); update.isObject()) {
        if (player) player->updateInfo(update);
        cc::director::emit("refUserInfo");
        cc::director::emit("notify_update_playerinfo", args);
        if (cfg::isPlatTrelk) {
          JsonValue balance = JsonValue::array();
          // Entry types are 0 for gold, 1 for room cards and 2 for gvp. Amounts are sent as text,
          // so 250 gold becomes type 0 with value "250", while gvp goes on as it came.
          auto entry = [&](std::int32_t type, JsonValue value) {
            JsonValue e = JsonValue::object();
            e.set("type", type);
            e.set("value", value);
            balance.add(e);
          };
          // The host's wallet hears only the amounts the player now holds.
          if (auto gold = Player::AmountOf(update.get("gold"))) entry(0, std::to_string(*gold));
          if (auto cards = Player::AmountOf(update.get("roomcard"))) entry(1, std::to_string(*cards));
          if (!update.get("gvp").isEmpty()) entry(2, update.get("gvp"));
          if (balance.count() > 0) {
            JsonValue params = JsonValue::object();
            params.set("balance", balance);
            SdkManager::getInstance()->request("refreshWallet", params, nullptr);
          }
        }
        changed = true;
      }
      if (JsonValue items = args.get("item_update"); !items.isEmpty()) {
        if (player) player->updateItems(items, true);
        cc::director::emit("refShopList", "item_update");
        changed = true;
      }
      if (JsonValue props = args.get("prop_update"); !props.isEmpty()) {
        if (player) player->updateProps(props, true);
        changed = true;
      }
      if (JsonValue chips = args.get("chip_update"); !chips.isEmpty()) {
        if (player) player->updateChips(chips, true);
        changed = true;
      }
    }
    if (event == "cast.user.update") {
      if (player) {
        JsonValue gold = args.get("gold");
        // Gold may come bare or wrapped one level deep: 250 and {"gold": 250} both end up as 250.
        if (gold.isObject()) gold = gold.get("gold");
        if (args.has("gold")) player->setAmount("gold", gold);
        // Only fields present in the event are written; the others keep their values.
        for (const char* k : {"addr", "nick", "avatar", "gvp", "phone"}) {
          if (args.has(k)) player->setInfoBykey(k, Boxed(args.get(k)));
        }
        if (args.has("roomcard")) player->setAmount("roomcard", args.get("roomcard"));
        if (args.has("imguri")) {
          Log("NetData args.imguri:" + args.get("imguri").toText());
          player->setInfoBykey("imguri", Boxed(args.get("imguri")));
        }
      }
      if (args.has("reward")) cc::director::emit("notify_update_playerinfo", args);
      if (args.has("gift_daily")) {
        const bool first = args.get("gift_daily").isString() && args.get("gift_daily").asString() == "first";
        Dialog::show(first ? Dialog::TYPE_AUDIO_GIFT_F : Dialog::TYPE_AUDIO_GIFT, Boxed(args.get("gift_gold")));
      }
      changed = true;
    } else if (event == "roomcard") {
      if (player) player->setAmount("roomcard", args.get("roomcard"));
      changed = true;
    }
    // This runs after the gold of cast.user.update, so self_gold wins when an event carries both.
    if (args.has("self_gold")) {
      if (player) player->setAmount("gold", args.get("self_gold"));
      changed = true;
    }
    if (args.has("default_notice")) Radio::getInstance()->setDefalutRadioData(args.get("default_notice"));
    if (args.get("kefuinfo").isObject()) LocalDB::setString("kefuinfo", args.get("kefuinfo").get("content").toText());
    if (args.get("pay_notice").isObject()) LocalDB::setString("pay_notice", args.get("pay_notice").get("content").toText());
    for (const char* k : {"lc_match_reward", "lc_ad"}) {
      if (args.has(k)) Global::getInstance()->setData(k, Boxed(args.get(k)));
    }
    // One matching field is enough, so an event with both gold and nick emits refUserInfo once
    // here. Returning at this point skips the scene-bound listeners below, while false still lets
    // the game-wide ones have the event.
    if (changed) {
      for (const auto& name : INCR_NAME) {
        if (args.has(name)) {
          cc::director::emit("refUserInfo");
          return false;
        }
      }
    }
  }
  if (event == "ping") return false;
  if (auto* list = mEventListeners.find(event)) {
    return OfferNewestFirst<NetEventListener>(*list, event, args, id);
  }
  return false;
}

void NetData::delUserToken(const std::string& tag) {
  // The log tells whether a token is cached, not what it is.
  Log("NetData delUserToken tag:" + tag + " token:" + std::string(Account::CachedToken().empty() ? "" : "***"));
  Account::ForgetToken(LocalDB::getString("userOpenid"));
}

// Scene-bound listeners come first. When one takes the error, or the code is 0 or less, no pop-up
// is shown and the 9999 case below is not reached.
bool NetData::handleError(std::int32_t code, const std::string& event, const std::string& message) {
  const bool taken = OfferError(mErrorListeners, code, event, message);
  if (code < 1 || taken) return taken;
  // A top-up of the buy type; for gold and room cards a successful answer refreshes the screens
  // with the user's new amount.
  auto charge = [](std::int32_t buyType) {
    return [buyType](std::int32_t result) {
      if (result != TipPop::RESULT_OK) return;
      if (!hooks.charge) return Log("NetData charge: no wallet top-up installed");
      std::function<void(const JsonValue&)> done = [buyType](const JsonValue& answer) {
        if (buyType == 2 || !cc::check(answer, "code", 1)) return;
        const char* field = buyType == 1 ? "roomcard" : "gold";
        Player* player = Player::current();
        // The new amount is read from Player, not from the answer. Room cards are turned into a
        // number, so "12" is sent as 12, while gold goes out in the form Player holds.
        JsonValue amount = player ? player->getInfoBykey(field) : JsonValue();
        JsonValue update = JsonValue::object();
        update.set(field, buyType == 1 ? JsonValue(LongOf(amount)) : amount);
        JsonValue args = JsonValue::object();
        args.set("info_update", update);
        cc::director::emit("notify_update_playerinfo", args);
      };
      hooks.charge(buyType, buyType == 2 ? nullptr : done);
    };
  };
  // The message, not the code, picks the pop-up. Text that matches none of the known keys is shown
  // as a tip as it stands.
  if (message == "8") {
    Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("58"), charge(1));
  } else if (message == "11") {
    Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("57"), charge(0));
  } else if (message == "7") {
    Dialog::show(Dialog::TYPE_TIP, Boxed("20"));
  } else if (message == "gvp1") {
    Dialog::show(Dialog::TYPE_TIP_NOBTN, Boxed("dating_gvp_tip_11"));
  } else if (message == "gvp2") {
    Dialog::show(Dialog::TYPE_TIP_NOBTN, Boxed("dating_gvp_tip_10"));
  } else if (message == "gvp3") {
    Dialog::show(Dialog::TYPE_TIP_NOBTN, Boxed("dating_gvp_tip_33"));
  } else if (message == "gvp4") {
    Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("dating_gvp_tip_8"), charge(2));
  } else if (!message.empty()) {
    Dialog::show(Dialog::TYPE_TIP, Boxed(message));
  }
  if (code == 9999) {
    ReleaseSocket();
    if (hooks.changeToLogin) hooks.changeToLogin();
  }
  return taken;
}

// True means a game with a gameid is pending, even when that id has no usable entry and is only
// logged. The sign-in itself is left to the gameSignin hook.
bool NetData::checkPlaying() {
  const std::int32_t mode = LocalDB::getInt("game_trelk_mode", -1);
  Log("NetData checkPlaying runscene=======" + SceneName() + ",gameMode==" + std::to_string(mode));
  if (!mPlaying.isObject() || mPlaying.get("gameid").isEmpty()) return false;
  const std::string gameid = mPlaying.get("gameid").toText();
  const GameDef::GNAMES::info* entry = GameDef::GNAMES::get(gameid);
  if (entry && !entry->gamename.empty()) {
    Log("NetData checkPlaying siginEx start");
    if (hooks.gameSignin) hooks.gameSignin(entry->ToTable());
  } else {
    Log("error game index is " + gameid);
  }
  return true;
}

// The flag, the autologin settings and the socket are dealt with before the hook runs, so a login
// check that asks isBackToLogin gets the new value.
void NetData::backToLogin(bool tag) {
  Log("NetData backToLogin start");
  mBackToLogin = tag;
  LocalDB::setInt("game_autologin_type", -1);
  Global::getInstance()->setData("AutoLG", false);
  ReleaseSocket();
  mSigninGameName.reset();
  if (hooks.loginCheck) {
    hooks.loginCheck(false);
  } else {
    Log("NetData backToLogin: no login check installed");
  }
  Log("NetData backToLogin end");
}

void NetData::ResetServer() {
  const std::int32_t flag = NetModel::isUseDun();
  Log("NetData ResetServer flag==" + std::to_string(flag));
  if (flag == NetModel::DUN_OPEN) return;
  // Flags 0 and 2 become 0, and any other flag that gets this far becomes 2, so two calls in a row
  // lead from 2 to 0.
  NetModel::setUseDun(flag == 0 || flag == 2 ? 0 : 2);
}

// Answers true when the audio tip takes over a connection error, which needs one of four messages,
// no user data, mode 8 and either no scene name or "AudioMainUI". The callback then runs from the
// timer. A newer call replaces the stored callback, while a tip or timer already there is reused.
bool NetData::checkAudioNetError(const std::string& message, std::function<void()> callback) {
  mAudioNetCallback = std::move(callback);
  Player* player = Player::current();
  JsonValue user = player ? player->getAllInfo() : JsonValue();
  const std::int32_t mode = LocalDB::getInt("game_trelk_mode", -1);
  const std::string scene = SceneName();
  Log("NetData checkAudioNetError message==" + message + ",runscene==" + scene + ",gameMode==" + std::to_string(mode) +
      ",userinfo==" + user.toJson());
  const bool kind = message == "4" || message == "24" || message == "29" || message == "30";
  const bool takes = kind && user.isEmpty() && mode == 8 && (scene.empty() || scene == "AudioMainUI");
  Log(std::string("NetData checkAudioNetError result==") + (takes ? "true" : "false"));
  if (!takes) return false;
  if (!mAudioNetDialog) mAudioNetDialog = Dialog::show(Dialog::TYPE_AUDIO_NETTIP, Boxed("dating_audiopk_tip_9"));
  initAudioNetTimer();
  return true;
}

void NetData::initAudioNetTimer() {
  Log("NetData initAudioNetTimer start");
  // A nonzero id means the timer is already running; it is not started again, so repeated errors
  // cannot keep pushing the callback back.
  if (mAudioNetTimer != 0) return;
  mAudioNetTimer = timer::schedule(
      [](float) {
        // The callback is moved into a local and the timer released before it runs, so it runs
        // once, and a new audio error raised inside it can start a fresh timer.
        auto callback = std::exchange(mAudioNetCallback, nullptr);
        releaseAudioNetTimer();
        if (callback) callback();
      },
      3.0f);
}

void NetData::releaseAudioNetTimer() {
  Log("NetData releaseAudioNetTimer start");
  timer::unschedule(mAudioNetTimer);
  // Zero stands for no timer; without this reset initAudioNetTimer would never start another.
  mAudioNetTimer = 0;
}

// Also cancels the waiting callback, so a return to login planned by retry no longer happens once
// the tip is hidden this way.
void NetData::hideAudioNetDialog() {
  Log("NetData hideAudioNetDialog start");
  if (mAudioNetDialog) Dialog::hide(mAudioNetDialog->Tag());
  mAudioNetDialog.reset();
  releaseAudioNetTimer();
  mAudioNetCallback = nullptr;
}

void NetData::setSigninGameName(const std::optional<std::string>& name) {
  Log("NetData setSigninGameName:" + name.value_or(""));
  mSigninGameName = name;
}

// Drops the pending timer and callback along with the shared state. The listener tables and hooks
// are not touched; EventHandler::clearEventListener empties the tables.
void NetData::reset() {
  mSyncFlag = 0;
  mPlaying = JsonValue();
  mSigninGameName.reset();
  mBackToLogin = false;
  releaseAudioNetTimer();
  mAudioNetDialog.reset();
  mAudioNetCallback = nullptr;
}

}  // namespace Tessaro::TrevikGame
