// The match screen's event handling: the two delivery paths, the pump, the event counter, the
// handlers of the match events and the full-state answers.

#include <exception>

#include "engine/anim/Skeleton.h"
#include "engine/routine/Awaitables.h"
#include "ludo/room/match/AudioChess.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/BadgeManager.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/MsgCache.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

constexpr std::int32_t kStateGameRun = 4;
constexpr double kSecondsPerBadgeStep = 6;

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<LudoAudioGameUI>;
  M::add("onMessage", &LudoAudioGameUI::onMessage);
  M::add("onError", &LudoAudioGameUI::onError);
  M::add("ReloadConnect", &LudoAudioGameUI::ReloadConnect);
  return true;
}();

void Info(const std::string& text) { Logger::info(Boxed(text)); }
void Debug(const std::string& text) { Logger::debug(Boxed(text)); }

std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// Narrower than the test of the same name in the match-end code: an empty array or an empty text
// does not count as empty here.
bool IsEmpty(const JsonValue& v) { return !v || (v.isObject() && v.count() == 0); }

std::string StateText(const JsonValue& desk) {
  JsonValue s = desk.isObject() ? desk.get("state") : JsonValue();
  return s.isString() ? s.asString() : std::string();
}

}  // namespace

// Passes the call to cc::CallMethod right here; this method keeps no queue of its own. A standard
// exception is logged and goes no further, so one failing method does not stop the handler that
// called it. A null target is skipped.
void LudoAudioGameUI::Later(engine::Component* target, const char* name, std::vector<Boxed> args) const {
  Debug(std::string("LudoAudioGameUI call ") + name);
  if (!target) return;
  try {
    cc::CallMethod(target, name, args);
  } catch (const std::exception& e) {
    Info(std::string("LudoAudioGameUI ") + name + " failed: " + e.what());
  }
}

void LudoAudioGameUI::Leave(bool backError) {
  if (backError) {
    Later(this, "preChangeUI", {Boxed(true)});
  } else {
    Later(this, "quitGame", {Boxed(false)});
  }
}

// Gives null for a missing id, one that is not an integer, or a player without a seat. A non-null
// result also proves that args is an object, which is why handlers call args.get after it without
// a further test.
LudoAudioPlayer* LudoAudioGameUI::SeatOf(const JsonValue& args, const char* key) const {
  JsonValue id = args.isObject() ? args.get(key) : JsonValue();
  if (!id) return nullptr;
  if (!id.isInt()) {
    Info(std::string("LudoAudioGameUI bad ") + key + ": " + id.toJson());
    return nullptr;
  }
  return getPlayer(id.asInt());
}

// The answer tells whether the badge manager has taken the event over. cache_rollstart depends on
// it: on false it has to change the turn itself.
bool LudoAudioGameUI::CheckBadge(const JsonValue& args, LudoAudioPlayer* seat, bool withScreen) {
  Debug("LudoAudioGameUI checkBadgeEvent " + Text(args) + (withScreen ? " screen" : "") +
        (seat ? " seat:" + std::to_string(seat->getPlayerId()) : std::string()));
  return BadgeManager::getInstance()->checkBadgeEvent(args, seat, withScreen ? this : nullptr);
}

void LudoAudioGameUI::ReportHost(std::int32_t state, std::int32_t mine) {
  if (!cfg::isPlatTrelk) return;
  JsonValue all = JsonValue::object();
  all.set("state", JsonValue(state));
  SdkManager::getInstance()->request("gameRoomState", all, nullptr);
  // A negative value means that there is no personal state to report.
  if (mine < 0) return;
  JsonValue own = JsonValue::object();
  own.set("state", JsonValue(mine));
  SdkManager::getInstance()->request("myGameRoomState", own, nullptr);
}

// On the platform the screen leaves from inside the host's answer, whatever that answer says;
// elsewhere it leaves at once.
void LudoAudioGameUI::ReportEndThenLeave(const char* tag) {
  if (!cfg::isPlatTrelk) {
    Leave(false);
    return;
  }
  JsonValue params = JsonValue::object();
  params.set("status", JsonValue("end"));
  engine::Ref<LudoAudioGameUI> self(this);
  const std::string prefix = std::string("LudoAudioGameUI ") + tag + " reportGameState infos====";
  SdkManager::getInstance()->request("reportGameState", params, [self, prefix](const JsonValue& answer) {
    Info(prefix + Text(answer));
    if (self) self->Leave(false);
  });
}

// ---- delivery paths ----

void LudoAudioGameUI::onMessage(std::string event, JsonValue args, std::int32_t eventid) {
  // The flag is true while a full state has been asked for and has not come yet, contrary to what
  // its name suggests. Direct messages arriving in that time are dropped, "signout" included.
  if (m_syncinfoOk) {
    Info("m_syncinfoOk");
    return;
  }
  // This path handles just these four events; the match events go through onMessageCache.
  if (event == "signout") {
    Leave(false);
  } else if (event == m_MsgType + "back") {
    cache_back(event, args, eventid);
  } else if (event == m_MsgType + "check") {
    cache_check(event, args, eventid);
  } else if (event == m_MsgType + "skipreroll") {
    cache_skipreroll(event, args, eventid);
  }
}

void LudoAudioGameUI::Update() {
  // Holds cached events back while the screen is being set up or a token or dice is moving, so
  // that an event does not overtake the animation of the one before. m_backOk is set by
  // cache_syncinfo.
  if (m_isRound || !m_backOk || m_isInitGame || m_isBackGame || isAniPlaying()) return;
  if (MsgCache* cache = MsgCache::current()) cache->handleMsg();
}

bool LudoAudioGameUI::isAniPlaying() {
  for (const auto& seat : m_players) {
    if (!seat) continue;
    if (seat->getChessIsMoving()) return true;
    if (seat->getDiceAniIsPlaying()) {
      // The method runs from Update, so the flag limits this line to one entry per animation; a
      // pass that finds nothing playing arms it again.
      if (!printAniIsPlaying) {
        Info("LudoAudioGameUI diceani is playing , playerid:" + std::to_string(seat->getPlayerId()));
        printAniIsPlaying = true;
      }
      return true;
    }
  }
  printAniIsPlaying = false;
  return false;
}

// Filters an event in a fixed order: a late answer, a full state still awaited, an unreadable
// payload, a count that is old or too far ahead. What passes moves the counter on and goes to its
// handler. The return value is false on every path.
bool LudoAudioGameUI::onMessageCache(const std::string& event, const JsonValue& args, std::int32_t eventid) {
  Info("LudoAudioGameUI onMessageCache event:" + event);
  if (IsLate(event, eventid)) {
    Info("LudoAudioGameUI onMessageCache: the answer " + std::to_string(eventid) + " of " + event +
         " was asked for in the match before, dropped");
    return false;
  }
  // The prefix is cut off only at the start of the name. With a prefix of "abc_" the event
  // "abc_move" becomes "move"; a name without the prefix is used as it is.
  const std::string name = event.rfind(m_MsgType, 0) == 0 ? event.substr(m_MsgType.size()) : event;
  // The full state will replace the board, so events before it are dropped without touching the
  // counter.
  if (m_syncinfoOk && name != "syncinfo") {
    Info("syncinfo start: " + event);
    return false;
  }
  // An event that cannot be read (no payload, or one that is no object) is missing from the
  // board all the same: as for a count that places an event nowhere, the whole state says where
  // the match stands. A full state's own payload is its handler's to judge.
  if (name != "syncinfo" && !args.isObject()) {
    Info("LudoAudioGameUI onMessageCache " + event + ": the payload is not an object, resync");
    if (!m_syncinfoOk) cmd_send_syncinfo(JsonValue("event"));
    return false;
  }
  // A full state sets the counter itself, whatever count it carries.
  JsonValue count = args.isObject() ? args.get("eventcount") : JsonValue();
  // An event without a count skips the order checks and leaves the counter alone.
  if (name != "syncinfo" && count) {
    if (!count.isInt()) {
      // A count that places the event nowhere: the whole state says where the match stands.
      Info("LudoAudioGameUI onMessageCache bad eventcount: " + count.toJson() + ", resync");
      if (!m_syncinfoOk) cmd_send_syncinfo(JsonValue("eventcount"));
      return false;
    }
    // Drops repeats and old events: with the counter at 12, counts 9 and 12 are ignored and 13 is
    // taken.
    if (m_eventcount >= count.asInt()) {
      Debug("this.m_eventcount >= args.eventcount !!!! this.m_eventcount==" + std::to_string(m_eventcount));
      return false;
    }
    // More events missed than the event cache holds back: as with a backlog that long, the
    // whole state puts the board right (taking the count would drop every event after it).
    if (std::int64_t{count.asInt()} - m_eventcount > static_cast<std::int64_t>(MsgCache::MAX_EVENTS)) {
      Info("LudoAudioGameUI onMessageCache " + event + ": count " + count.toJson() + " is more than " +
           std::to_string(MsgCache::MAX_EVENTS) + " past " + std::to_string(m_eventcount) + ", resync");
      if (!m_syncinfoOk) cmd_send_syncinfo(JsonValue("eventcount"));
      return false;
    }
    // Moved on before the handler runs, so an event whose handler throws counts as seen, and a
    // repeat of it is dropped.
    m_eventcount = count.asInt();
  }
  try {
    // An event name that matches none of these is ignored without a log line, though its count has
    // already been taken.
    if (name == "start") cache_start(event, args, eventid);
    else if (name == "rollstart") cache_rollstart(event, args, eventid);
    else if (name == "roll") cache_roll(event, args, eventid);
    else if (name == "ready") cache_ready(event, args, eventid);
    else if (name == "action") cache_action(event, args, eventid);
    else if (name == "move") cache_move(event, args, eventid);
    else if (name == "result") Later(this, "cache_result", {Boxed(event), Boxed(args), Boxed(eventid)});
    else if (name == "quit") cache_quit(event, args, eventid);
    else if (name == "offline") cache_offline(event, args, eventid);
    else if (name == "online") cache_online(event, args, eventid);
    else if (name == "pushprop") cache_pushprop(event, args, eventid);
    else if (name == "face") cache_face(event, args, eventid);
    else if (name == "dismiss") cache_dismiss(event, args, eventid);
    else if (name == "destorydesk") cache_destroydesk(event, args, eventid);
    else if (name == "apply") cache_apply(event, args, eventid);
    else if (name == "agree") cc::director::emit("notify_event_dismiss_ref", args);
    else if (name == "speak" || name == "message") cache_chat(event, args, eventid, 1);
    else if (name == "auto") cache_auto(event, args, eventid);
    else if (name == "watchjoin") cache_watchjoin(event, args, eventid);
    else if (name == "watchquit") cache_watchquit(event, args, eventid);
    else if (name == "marry") {
      // Only the first successful "marry" is used: setMarryData fills m_marryData, which blocks
      // later ones.
      if (!m_marryData && args.isObject() && args.get("result").isInt() && args.get("result").asInt() == 1) {
        setMarryData(args);
      }
    } else if (name == "syncinfo") cache_syncinfo(event, args, eventid);
  } catch (const std::exception& e) {
    Info("LudoAudioGameUI onMessageCache " + event + " failed: " + e.what());
  }
  return false;
}

// Returns true for the "move" and "back" errors, which it deals with completely, and false for the
// others, including the roll error that also asks for the full state.
bool LudoAudioGameUI::onError(std::int32_t code, std::string event, std::string message) {
  Info("LudoAudioGameUI onError code:" + std::to_string(code) + ",event:" + event + ",message:" + message);
  // Cleared first because the failed request may have been the one for the full state; left set,
  // it would keep both delivery paths dropping events. The resyncs below set it again.
  m_syncinfoOk = false;
  if (event == m_MsgType + "move") {
    // Running tokens are stopped before the full state is requested, so that the rejected move
    // does not play on while the answer is under way.
    for (const auto& seat : m_players) {
      if (seat) seat->stopMoveAction();
    }
    cmd_send_syncinfo(JsonValue("onerror move"));
    return true;
  }
  if (event == m_MsgType + "back") {
    Leave(true);
    return true;
  }
  if (event == m_MsgType + "roll" && message == "8") cmd_send_syncinfo(JsonValue("onerror roll"));
  return false;
}

void LudoAudioGameUI::ReloadConnect(Boxed event) {
  const std::string* name = event.getIf<std::string>();
  Info("LudoAudioGameUI ReloadConnect event:" + (name ? *name : std::string()));
  // Stays on the screen just for the full-state request; another event name, or a value that is no
  // text, leaves the match.
  if (!name || *name != m_MsgType + "syncinfo") Leave(false);
}

// Turn requests go through m_asked so that IsLate can later tell an answer to this match from one
// asked for in the match before; gameAgain marks that change with Replaced.
void LudoAudioGameUI::SendTurn(const std::string& event, JsonValue payload) { m_asked.Send(event, std::move(payload)); }

bool LudoAudioGameUI::IsLate(const std::string& event, std::int32_t eventid) const { return m_asked.IsLate(event, eventid); }

void LudoAudioGameUI::cmd_send_syncinfo(const JsonValue& pos) {
  Info("LudoAudioGameUI cmd_send_syncinfo start");
  // From here on both delivery paths drop events, until cache_syncinfo or onError clears the flag.
  m_syncinfoOk = true;
  JsonValue payload = JsonValue::object();
  // An explicit JSON null is sent when no position is given, so the "pos" key is still in the
  // payload.
  payload.set("pos", pos ? pos : JsonValue::parse("null"));
  NetSocket::getInstance()->send(m_MsgType + "syncinfo", payload, true);
}

// ---- handlers ----

void LudoAudioGameUI::cache_start(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue states = args.isObject() ? args.get("states") : JsonValue();
  JsonValue games = states.isObject() ? states.get("curgames") : JsonValue();
  // curgames 1 is the first match of a series and needs nothing here; from 2 on the result window
  // is closed and the next match is set up.
  if (IsEmpty(args) || !games.isInt() || games.asInt() <= 1) return;
  JsonValue back = JsonValue::object();
  back.set("back", JsonValue(true));
  Later(this, "closeUIWindow", {Boxed(static_cast<std::int32_t>(LudoDef::WINS::GAME_AUDIORESULT)), Boxed(back)});
  Later(this, "gameAgain", {Boxed(args)});
  // Comes after gameAgain because that works out m_isAnchor anew. A watcher who is not the anchor
  // reports 0 as the personal state.
  ReportHost(3, m_isWatcher && !m_isAnchor ? 0 : 3);
}

void LudoAudioGameUI::cache_rollstart(const std::string&, const JsonValue& args, std::int32_t) {
  engine::Ref<LudoAudioPlayer> seat(SeatOf(args));
  if (!seat) return;
  // The extra outlasts one rollstart: the first finds the flag false and sets it, the next takes
  // the extra away.
  if (seat->getExtra() && seat->getCanExpendExtra()) {
    seat->badge_Extra(false);
  } else {
    seat->setCanExpendExtra(true);
  }
  if (engine::Ref<LudoAudioPlayer> target{seat->getMbPlayer()}) {
    engine::GameObject* thunder =
        target->node_head ? SceneNodeExtension::getChildByName(target->node_head, "thunder") : nullptr;
    auto* view = thunder ? thunder->GetComponent<engine::SkeletonView>() : nullptr;
    if (view) {
      thunder->SetActive(true);
      engine::Ref<engine::GameObject> node(thunder);
      // Connected before the animation is set, so its end cannot be missed. The animation loops,
      // and the first completed pass hides the node and clears the seat's target.
      m_thunder = view->Complete().Connect([node, seat](engine::SkeletonView&, const std::string&) {
        if (node) node->SetActive(false);
        if (seat) seat->setMbPlayer(nullptr);
      });
      view->SetAnimation(0, "eff_thunder", true);
    } else {
      // With no effect to play, the target is cleared at once; otherwise the next rollstart would
      // find it again.
      seat->setMbPlayer(nullptr);
    }
  }
  // When the badge manager takes the event, the turn change is left to the badge path;
  // badge_StartDestAndOut ends with the same routine.
  if (!CheckBadge(args, seat.get(), true)) StartCoroutine(SetPlayerTurnDelay(0, args));
}

engine::Routine LudoAudioGameUI::SetPlayerTurnDelay(std::int32_t waitTime, JsonValue args) {
  // waitTime counts badges, not seconds: 2 waits for 12 seconds, and 0 goes on without waiting.
  if (waitTime > 0) co_await engine::WaitForSeconds{waitTime * kSecondsPerBadgeStep};
  Info("LudoAudioGameUI SetPlayerTurnDelay start");
  JsonValue id = args.isObject() ? args.get("playerid") : JsonValue();
  // Tested after the wait, because the seats may have been cleared in the meantime.
  if (!m_hasPlayers || !id.isInt()) co_return;
  for (const auto& seat : m_players) {
    // Goes over all the seats, so the same pass that gives one player the turn takes it from the
    // others.
    if (seat) seat->setTurn(seat->getPlayerId() == id.asInt(), 0);
  }
}

void LudoAudioGameUI::cache_roll(const std::string&, const JsonValue& args, std::int32_t) {
  LudoAudioPlayer* seat = SeatOf(args);
  if (!seat) return;
  seat->showRollAction(args);
  CheckBadge(args, seat, true);
}

void LudoAudioGameUI::cache_ready(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue id = args.isObject() ? args.get("playerid") : JsonValue();
  if (id.isInt() && id.asInt() == m_MyPlayerId) cc::director::emit(LudoDef::EVENTS::NOTIFY_GAME_AUDIOREADY, true);
}

void LudoAudioGameUI::cache_action(const std::string&, const JsonValue& args, std::int32_t) {
  LudoAudioPlayer* seat = SeatOf(args);
  if (!seat) return;
  // Cleared on every seat first, so that at most one seat is left waiting for an action.
  for (const auto& s : m_players) {
    if (s) s->setAction(false);
  }
  JsonValue chesses = args.get("chesses");
  JsonValue first = chesses.isArray() && chesses.count() == 1 ? chesses.at(0) : JsonValue();
  JsonValue cells = first.isArray() && first.count() > 1 ? first.at(1) : JsonValue();
  JsonValue delay = args.get("changedelay");
  // Holds the player's own action back when there is exactly one token with exactly one cell and
  // changedelay is 1. A chesses value of [[7,[12]]] qualifies; [[7,[12,18]]] or two tokens do not.
  const bool waitServer = seat->getPlayerId() == m_MyPlayerId && cells.isArray() && cells.count() == 1 &&
                          delay.isInt() && delay.asInt() == 1;
  if (waitServer) {
    Debug("wait server notify action !!!!");
  } else {
    seat->setAction(true);
  }
  Later(seat, "ClearDebuff");
}

// Compares the server's end cell with the place of a token the player has already moved on this
// screen. True tells cache_move to stop, either because the payload is unusable or because the
// full state has been requested.
bool LudoAudioGameUI::OwnMoveMismatch(LudoAudioPlayer* seat, const JsonValue& args) {
  seat->setHandMoving(false);
  JsonValue id = args.get("chessid");
  JsonValue path = args.get("path");
  AudioChess* chess = id.isInt() ? seat->getChessScriptById(id.asInt()) : nullptr;
  if (!chess || !path.isArray() || path.count() == 0 || !path.at(path.count() - 1).isInt()) {
    Info("LudoAudioGameUI cache_move: bad own move " + Text(args));
    return true;
  }
  std::int32_t target = path.at(path.count() - 1).asInt();
  // A path ending in -2 means the end of the seat's own route, so it is replaced by the last grid
  // cell. With a route ending in 57 the token has to stand on 57 to match.
  if (target == -2) {
    const auto& cells = seat->getGridPathData();
    target = cells.empty() ? -2 : cells.back();
  }
  if (target == chess->getGridId()) return false;
  Info("LudoAudioGameUI cache_move own token at " + std::to_string(chess->getGridId()) + ", server " +
       std::to_string(target));
  // Stopped before the request, so that the wrong move does not go on while the full state is
  // under way.
  seat->stopMoveAction();
  cmd_send_syncinfo(JsonValue("move"));
  return true;
}

void LudoAudioGameUI::cache_move(const std::string&, const JsonValue& args, std::int32_t) {
  cc::director::emit(LudoDef::EVENTS::NOTIFY_YINWAISHAIZI);
  LudoAudioPlayer* seat = SeatOf(args);
  if (!seat) return;
  JsonValue exp = args.get("exp");
  if (exp.isInt() && exp.asInt() > 0) seat->setAddExp(exp.asInt());
  const bool own = seat->getPlayerId() == m_MyPlayerId;
  // The player's own hand move is already on the board, so it is checked against the server and
  // not run a second time. Other moves are played from the path by goRun.
  if (own && seat->isHandMoving()) {
    if (OwnMoveMismatch(seat, args)) return;
  } else {
    JsonValue path = args.get("path");
    if (path && !path.isArray()) {
      Info("LudoAudioGameUI cache_move: bad path " + path.toJson());
      return;
    }
    seat->goRun(args);
  }
  if (args.has("home")) {
    seat->setGoHomeInfo(args.get("home"));
    // The home info is stored first and handled here when the own token is already at rest and no
    // rocket is flying; otherwise it stays with the seat.
    if (own && !seat->getChessIsMoving() && !seat->isRocketFly()) seat->checkGohomeInfo();
  }
  if (args.has("props")) {
    seat->setPropInfo(args.get("props"));
    // With props, the badge check and the prop check run together and need the own token to be at
    // rest. Without props the badge check below runs regardless of movement.
    if (own && !seat->getChessIsMoving()) {
      CheckBadge(args, seat, false);
      Later(seat, "checkPropInfo");
    }
  } else if (own) {
    CheckBadge(args, seat, false);
  }
}

void LudoAudioGameUI::cache_quit(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue id = args.isObject() ? args.get("playerid") : JsonValue();
  if (!id.isInt()) return;
  // The user's id comes before m_MyPlayerId because a watcher's m_MyPlayerId belongs to the player
  // in the first seat.
  const std::int32_t own = m_userInfo.get("id").isInt() ? m_userInfo.get("id").asInt() : m_MyPlayerId;
  if (id.asInt() != own) {
    const std::int32_t desk = getDeskByPID(id.asInt());
    if (desk >= 1 && getPlayer(id.asInt())) Later(this, "quitRoom", {Boxed(desk)});
    return;
  }
  // With the result window open the user stays to see the result and leaves from there.
  if (node_result && node_result->activeInHierarchy()) return;
  if (!cfg::isPlatTrelk) {
    Leave(false);
    return;
  }
  JsonValue params = JsonValue::object();
  params.set("status", JsonValue("end"));
  // On the platform this handler does not call Leave. It asks the host to quit, and only if the
  // answer's result is true or a non-zero integer.
  SdkManager::getInstance()->request("reportGameState", params, [](const JsonValue& answer) {
    JsonValue result = answer.isObject() ? answer.get("result") : JsonValue();
    if (result.isBoolean() ? result.asBool() : (result.isInt() && result.asInt() != 0)) {
      SdkManager::getInstance()->request("quit", JsonValue(), nullptr);
    }
  });
}

void LudoAudioGameUI::cache_offline(const std::string&, const JsonValue& args, std::int32_t) {
  if (m_isWatcher) return;
  if (LudoAudioPlayer* seat = SeatOf(args)) seat->setOffline(true);
}

void LudoAudioGameUI::cache_online(const std::string&, const JsonValue& args, std::int32_t) {
  if (m_isWatcher) return;
  if (LudoAudioPlayer* seat = SeatOf(args)) seat->setOffline(false);
}

void LudoAudioGameUI::cache_pushprop(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue prop = args.isObject() ? args.get("propid") : JsonValue();
  if (!prop.isInt()) return;
  // Closed before the target is looked up, so the window goes away even when that player has no
  // seat here.
  Later(this, "closeUIWindow", {Boxed(static_cast<std::int32_t>(LudoDef::WINS::GAME_PROP)), Boxed()});
  LudoAudioPlayer* target = SeatOf(args);
  if (!target) return;
  // Without a known sender the target plays the item on itself, and the last argument tells
  // action_item so.
  if (LudoAudioPlayer* sender = SeatOf(args, "senderid")) {
    Later(sender, "action_item", {Boxed(target), Boxed(prop.asInt()), Boxed(false)});
  } else {
    Later(target, "action_item", {Boxed(target), Boxed(prop.asInt()), Boxed(true)});
  }
}

void LudoAudioGameUI::cache_face(const std::string&, const JsonValue& args, std::int32_t) {
  // The window closes even if the seat or the face id turns out to be unusable.
  Later(this, "closeUIWindow", {Boxed(static_cast<std::int32_t>(LudoDef::WINS::GAME_FACE)), Boxed()});
  LudoAudioPlayer* seat = SeatOf(args);
  JsonValue face = args.isObject() ? args.get("faceid") : JsonValue();
  if (seat && face.isInt()) Later(seat, "action_face", {Boxed(face.asInt())});
}

void LudoAudioGameUI::cache_dismiss(const std::string&, const JsonValue&, std::int32_t eventid) {
  // A positive eventid belongs to an answer to a request; only the event sent without one ends the
  // match here.
  if (eventid > 0) return;
  ReportHost(5, m_isWatcher && !m_isAnchor ? -1 : 5);
  Leave(false);
}

void LudoAudioGameUI::cache_destroydesk(const std::string&, const JsonValue&, std::int32_t eventid) {
  if (eventid <= 0) Leave(false);
}

void LudoAudioGameUI::cache_apply(const std::string&, const JsonValue&, std::int32_t) {}

void LudoAudioGameUI::cache_chat(const std::string&, const JsonValue& args, std::int32_t eventid, std::int32_t type) {
  if (eventid > 0) return;
  if (LudoAudioPlayer* seat = SeatOf(args, "id")) Later(seat, "action_chat", {Boxed(type), Boxed(args)});
}

void LudoAudioGameUI::cache_auto(const std::string&, const JsonValue& args, std::int32_t) {
  if (m_isWatcher) return;
  LudoAudioPlayer* seat = SeatOf(args);
  if (!seat) return;
  JsonValue state = args.get("state");
  // Anything other than the integer 1, a missing state included, switches the automatic play off.
  seat->setAuto(state.isInt() && state.asInt() == 1);
}

void LudoAudioGameUI::cache_watchjoin(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue player = args.isObject() ? args.get("player") : JsonValue();
  JsonValue watch = m_data ? m_data.get("watchinfos") : JsonValue();
  if (!player.isObject() || !watch.isObject()) return;
  JsonValue ms = watch.get("ms");
  if (!ms.isArray()) {
    ms = JsonValue::array();
    // The new list is stored before it is filled, so the ms.add at the end relies on JsonValue
    // arrays being shared and not copied.
    watch.set("ms", ms);
  }
  for (const JsonValue& m : ms.elements()) {
    // A watcher already on the list is not added twice. The ids are compared as JSON text, so they
    // must match in type as well.
    if (m.isObject() && m.get("id").toJson() == player.get("id").toJson()) return;
  }
  ms.add(player);
}

void LudoAudioGameUI::cache_watchquit(const std::string&, const JsonValue& args, std::int32_t) {
  JsonValue id = args.isObject() ? args.get("playerid") : JsonValue();
  if (!id) return;
  // The user's own departure as a watcher ends the screen, after a report to the host on the
  // platform; for another watcher the entry is removed below.
  if (m_isWatcher && id.isInt() && id.asInt() == (m_userInfo.get("id").isInt() ? m_userInfo.get("id").asInt() : 0)) {
    ReportEndThenLeave("cache_watchquit");
    return;
  }
  JsonValue watch = m_data ? m_data.get("watchinfos") : JsonValue();
  JsonValue ms = watch.isObject() ? watch.get("ms") : JsonValue();
  if (!ms.isArray()) return;
  JsonValue kept = JsonValue::array();
  bool removed = false;
  for (const JsonValue& m : ms.elements()) {
    // Removes the first entry with this id and keeps later ones.
    if (!removed && m.isObject() && m.get("id").toJson() == id.toJson()) {
      removed = true;
      continue;
    }
    kept.add(m);
  }
  watch.set("ms", kept);
}

void LudoAudioGameUI::cache_syncinfo(const std::string&, const JsonValue& args, std::int32_t) {
  if (IsEmpty(args) || !args.isObject()) {
    // Cleared before leaving, so the flag does not go on blocking messages when no state could be
    // applied.
    m_syncinfoOk = false;
    Leave(false);
    return;
  }
  Syncinfo(args);
  // Opens the pump in Update, which stays closed until a first full state has been applied.
  m_backOk = true;
  m_syncinfoOk = false;
}

void LudoAudioGameUI::cache_back(const std::string&, const JsonValue& args, std::int32_t) {
  if (!args.isObject()) return;
  JsonValue deskinfo = args.get("deskinfo");
  JsonValue states = deskinfo.isObject() ? deskinfo.get("states") : JsonValue();
  if (args.get("state").isInt() && args.get("state").asInt() == 1 && states) {
    if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
    // Worked out before ReportHost, whose second argument depends on it.
    m_isAnchor = states.isObject() && states.get("creator").isInt() && m_userInfo.get("id").isInt() &&
                 states.get("creator").asInt() == m_userInfo.get("id").asInt();
    Debug(std::string("LudoAudioGameUI cache_back m_isAnchor:") + (m_isAnchor ? "true" : "false"));
    ReportHost(3, m_isWatcher && !m_isAnchor ? 0 : 3);
  }
  if (IsEmpty(args)) return;
  // Set before Syncinfo, which reads it further down: gamePlay then stores the props without
  // setting them up, and reloadgame gives no seat the turn. Update also holds its events while it
  // is true.
  m_isBackGame = true;
  Syncinfo(args);
}

void LudoAudioGameUI::cache_check(const std::string&, const JsonValue&, std::int32_t) { Leave(false); }

void LudoAudioGameUI::cache_skipreroll(const std::string&, const JsonValue& args, std::int32_t) {
  LudoAudioPlayer* seat = SeatOf(args);
  if (!seat) return;
  JsonValue state = args.get("state");
  seat->setSkipReroll(state.isInt() && state.asInt() == 1);
}

// ---- full state ----

void LudoAudioGameUI::Syncinfo(const JsonValue& args) {
  Info("LudoAudioGameUI Syncinfo start");
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  // A first value for the user's own id; gamePlay replaces it for a watcher with the id of the
  // first seat's player.
  if (m_userInfo.get("id").isInt()) m_MyPlayerId = m_userInfo.get("id").asInt();
  Info("LudoAudioGameUI Syncinfo this.m_MyPlayerId=" + std::to_string(m_MyPlayerId) +
       ",this.m_isBackGame=" + (m_isBackGame ? "true" : "false"));
  // The desk is cleared before the state is applied, so that running animations and delayed turn
  // changes of the old board cannot reach the new one.
  Later(this, "clearDesk");
  JsonValue state = args.get("state");
  // A missing state, or one that is not an integer, becomes 0 and is logged as unknown with the
  // board left cleared.
  switch (state.isInt() ? state.asInt() : 0) {
    case 1:
      gamePlay(args);
      break;
    case 2:
      gameUnStart(args);
      break;
    case 3:
      gameOver(args);
      break;
    case 4:
      ReportEndThenLeave("Syncinfo");
      break;
    default:
      Info("LudoAudioGameUI Syncinfo: unknown state " + Text(state));
  }
  Info("LudoAudioGameUI Syncinfo end");
}

// Fills the match data from deskinfo in the same order as gameAgain and then hands the desk to
// reloadgame, which restores the counter and the turn. The ids and the player list must be set
// before initPlayer.
void LudoAudioGameUI::gamePlay(const JsonValue& args) {
  JsonValue deskinfo = args.get("deskinfo");
  if (!deskinfo.isObject()) {
    Info("LudoAudioGameUI gamePlay: no deskinfo");
    return;
  }
  if (!m_data) m_data = JsonValue::object();
  m_data.set("states", deskinfo.get("states"));
  JsonValue watch = deskinfo.get("watchinfos");
  const bool noWatch = !watch.isObject() || !watch.get("n").isInt() || watch.get("n").asInt() < 1;
  m_data.set("watchinfos", noWatch ? JsonValue::parse(R"({"ms":[],"n":0})") : watch);
  JsonValue desk = deskinfo.get("desk");
  m_data.set("desk", desk);
  setBase(m_data.get("states"));
  m_MyPlayerIdx = 1;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  JsonValue players = JsonValue::array();
  JsonValue given = GameUtil::seatPlayers(deskinfo.get("players"), "LudoAudioGameUI gamePlay: the players");
  if (given.isArray()) {
    for (const JsonValue& p : given.elements()) players.add(p);
  }
  m_data.set("players", players);
  if (m_isWatcher) {
    for (const JsonValue& p : players.elements()) {
      if (p.isObject() && p.get("idx").isInt() && p.get("idx").asInt() == 1 && p.get("id").isInt()) {
        m_MyPlayerId = p.get("id").asInt();
      }
    }
  } else if (m_userInfo.get("id").isInt()) {
    m_MyPlayerId = m_userInfo.get("id").asInt();
  }
  JsonValue states = m_data.get("states");
  m_isAnchor = states.isObject() && states.get("creator").isInt() && m_userInfo.get("id").isInt() &&
               states.get("creator").asInt() == m_userInfo.get("id").asInt();
  Info(std::string("LudoAudioGameUI gamePlay this.m_isAnchor==") + (m_isAnchor ? "true" : "false"));
  initPlayer();
  if (desk.isObject() && desk.has("props")) {
    m_data.set("props", desk.get("props"));
    // On a return to the match the props are kept in m_data but not set up here.
    if (!m_isBackGame) initProps(desk.get("props"));
  }
  reloadgame(desk, deskinfo.get("result"));
}

void LudoAudioGameUI::reloadgame(const JsonValue& desk, const JsonValue& result) {
  Info("LudoAudioGameUI reloadGame start");
  setState(kStateGameRun);
  JsonValue count = desk.isObject() ? desk.get("eventcount") : JsonValue();
  // Event counting continues from the state: with 40 stored, event 40 is dropped as already
  // contained and 41 is taken. Without a count it starts from 0.
  m_eventcount = count.isInt() ? count.asInt() : 0;
  const std::string state = StateText(desk);
  if (state == "playing") {
    LudoAudioPlayer* seat = m_isBackGame ? nullptr : SeatOf(desk, "turnid");
    if (seat) {
      JsonValue events = desk.get("events");
      // Restores what the player in turn has to do. No events object means an action is due,
      // "roll" gives the turn for the dice, and "move" asks for an action; with both present,
      // "roll" wins.
      if (!events.isObject()) {
        seat->setAction(true);
      } else if (events.has("roll")) {
        seat->setTurn(true, 0);
      } else if (events.has("move")) {
        seat->setAction(true);
      }
    }
  } else if (state == "idle" || state == "result") {
    // A match that is already over goes through the same handler as a live result, which sets the
    // counter back to 0. An empty result does nothing there.
    Later(this, "cache_result", {Boxed(m_MsgType + "result"), Boxed(result), Boxed(0)});
  }
  Info("LudoAudioGameUI reloadGame end");
}

void LudoAudioGameUI::setMarryData(const JsonValue& args) {
  Info("LudoAudioGameUI setMarryData start");
  m_marryData = args;
  if (!m_data) m_data = JsonValue::object();
  m_data.set("states", args.get("states"));
  m_data.set("players", GameUtil::seatPlayers(args.get("players"), "LudoAudioGameUI setMarryData: the players"));
  // Replaces the count that onMessageCache has just taken from the "marry" event itself, so the
  // match that follows can count from the start.
  m_eventcount = 0;
  // The old seats are emptied but kept, before initPlayer sets them up with the new players.
  Later(this, "clearPlayer", {Boxed(false)});
  initPlayer();
  playAnimation("matchok");
  Info("LudoAudioGameUI setMarryData end");
}

void LudoAudioGameUI::setState(std::int32_t state) {
  Info("LudoAudioGameUI setState aaa this.m_state = " + std::to_string(m_state) + ",state = " + std::to_string(state));
  m_state = state;
  Info("LudoAudioGameUI setState bbb this.m_state = " + std::to_string(m_state) + ",state = " + std::to_string(state));
}

}  // namespace Tessaro::TrevikGame
