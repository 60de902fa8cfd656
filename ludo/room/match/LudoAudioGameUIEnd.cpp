// The match screen's end of a match: the result, the end test, the next match of a series, the
// quit dialog and the quit, dismiss and apply requests, a seat whose player left, the screen's
// windows, the countdown and the way back to the voice-room lobby.

#include <cmath>

#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

// Later in the event code calls several of these by name, among them cache_result, gameAgain,
// quitGame, preChangeUI and clearDesk, so a changed string here has to be changed there too.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<LudoAudioGameUI>;
  M::add("cache_result", &LudoAudioGameUI::cache_result);
  M::add("checkGameOver", &LudoAudioGameUI::checkGameOver);
  M::add("gameAgain", &LudoAudioGameUI::gameAgain);
  M::add("gameUnStart", &LudoAudioGameUI::gameUnStart);
  M::add("gameOver", &LudoAudioGameUI::gameOver);
  M::add("quitGame", &LudoAudioGameUI::quitGame);
  M::add("preChangeUI", &LudoAudioGameUI::preChangeUI);
  M::add("showQuit", &LudoAudioGameUI::showQuit);
  M::add("cmd_send_quit", &LudoAudioGameUI::cmd_send_quit);
  M::add("cmd_send_dismiss", &LudoAudioGameUI::cmd_send_dismiss);
  M::add("cmd_send_apply", &LudoAudioGameUI::cmd_send_apply);
  M::add("quitRoom", &LudoAudioGameUI::quitRoom);
  M::add("closeUIWindow", &LudoAudioGameUI::closeUIWindow);
  M::add("windowProcess", &LudoAudioGameUI::windowProcess);
  M::add("clearDesk", &LudoAudioGameUI::clearDesk);
  M::add("clearPlayer", &LudoAudioGameUI::clearPlayer);
  return true;
}();

void Info(const std::string& text) { Logger::info(Boxed(text)); }
void Debug(const std::string& text) { Logger::debug(Boxed(text)); }

// Missing, null, or an object, array or text without content.
bool IsEmpty(const JsonValue& v) {
  if (!v) return true;
  if (v.isObject() || v.isArray()) return v.count() == 0;
  return v.isString() && v.asString().empty();
}

// Numbers sent as text are not converted: "3" gives the fallback just as a missing value does.
std::int32_t IntOf(const JsonValue& v, std::int32_t fallback = 0) { return v.isInt() ? v.asInt() : fallback; }

// The state reported to the host when a result arrives. The event code's kStateGameRun is also 4
// but goes to setState; the two are unrelated.
constexpr std::int32_t kStateResult = 4;

}  // namespace

void LudoAudioGameUI::cache_result(std::string, JsonValue args, std::int32_t) {
  if (IsEmpty(args)) return;
  // The counter goes back to 0 so that low event counts are accepted again. With the counter left
  // at 57, onMessageCache would drop an event counted 1 as old.
  m_eventcount = 0;
  // A watcher who is not the anchor passes -1, which makes ReportHost send the room's state and
  // leave out the personal one.
  ReportHost(kStateResult, m_isWatcher && !m_isAnchor ? -1 : kStateResult);
  showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_AUDIORESULT), Boxed(args));
  if (!args.isObject()) return;
  JsonValue reward = args.get("platformReward");
  // An earlier reward stays in place when this result has none, while resultBadge below is cleared
  // first so that old badges are not shown again.
  if (!IsEmpty(reward)) m_platformReward = reward;
  resultBadge = JsonValue();
  JsonValue badge = args.get("badge");
  if (!IsEmpty(badge)) resultBadge = badge;
  StartCoroutine(BadgeResult());
}

// Counts the seats that have finished and reports the end once one player at most is still
// playing. If the mode's entry in GAME_PLAYERN is 4, three winners are enough.
bool LudoAudioGameUI::checkGameOver() {
  JsonValue states = getGameStates();
  const std::int32_t type = states.isObject() ? IntOf(states.get("gametype")) : 0;
  const std::int32_t mode = states.isObject() ? IntOf(states.get("gamemode")) : 0;
  std::int32_t winners = 0;
  for (const auto& seat : m_players) {
    // A player id of 0 marks a seat without a player.
    if (!seat || seat->getPlayerId() == 0) continue;
    if ((type == 1 || type == 2) && seat->isChessAllWin()) ++winners;
    if (type == 3 && seat->isChessOneWin()) ++winners;
  }
  Debug("LudoAudioGameUI checkGameOver winnum==" + std::to_string(winners));
  const auto& counts = GameDef::GAME_PLAYERN;
  // gamemode counts from 1 and indexes the table from 0. Missing states give mode 0, which answers
  // false here.
  if (mode < 1 || static_cast<std::size_t>(mode) > counts.size()) return false;
  return winners >= counts[static_cast<std::size_t>(mode - 1)] - 1;
}

// Rebuilds the match data from the payload, then works out whose seat is shown and who the anchor
// is, and at last sets up the seats and props. gamePlay does the same from a full state.
void LudoAudioGameUI::gameAgain(JsonValue args) {
  Info("LudoAudioGameUI gameAgain start");
  // The answers still to come belong to the match before.
  m_asked.Replaced();
  // By now the turn requests have been marked, but the match data is untouched, so an unreadable
  // payload leaves the old data in place.
  if (!args.isObject()) {
    Info("LudoAudioGameUI gameAgain: the payload is not an object");
    return;
  }
  if (!m_data) m_data = JsonValue::object();
  m_data.set("states", args.get("states"));
  JsonValue watch = args.get("watchinfos");
  // Without a usable list an empty one is stored, so that cache_watchjoin finds an object to add
  // to.
  const bool noWatch = !watch.isObject() || IntOf(watch.get("n")) < 1;
  m_data.set("watchinfos", noWatch ? JsonValue::parse(R"({"ms":[],"n":0})") : watch);
  setBase(m_data.get("states"));
  m_MyPlayerIdx = 1;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  JsonValue players = JsonValue::array();
  JsonValue given = GameUtil::seatPlayers(args.get("players"), "LudoAudioGameUI gameAgain: the players");
  if (given.isArray()) {
    for (const JsonValue& p : given.elements()) players.add(p);
  }
  m_data.set("players", players);
  Info("LudoAudioGameUI gameAgain this.m_data.players: " + players.toJson());
  // A watcher has no seat of their own and takes the id of the player with idx 1. For a watcher
  // m_MyPlayerId is therefore not the user's id, and code that means the user has to read
  // m_userInfo.
  if (m_isWatcher) {
    for (const JsonValue& p : players.elements()) {
      if (p.isObject() && IntOf(p.get("idx")) == 1 && p.get("id").isInt()) m_MyPlayerId = p.get("id").asInt();
    }
  } else if (m_userInfo.isObject() && m_userInfo.get("id").isInt()) {
    m_MyPlayerId = m_userInfo.get("id").asInt();
  }
  JsonValue states = m_data.get("states");
  m_isAnchor = states.isObject() && states.get("creator").isInt() && m_userInfo.isObject() &&
               m_userInfo.get("id").isInt() && states.get("creator").asInt() == m_userInfo.get("id").asInt();
  Info(std::string("LudoAudioGameUI gameAgain this.m_isAnchor==") + (m_isAnchor ? "true" : "false"));
  // initPlayer takes no arguments, so the data, the ids and the anchor flag have to be in place
  // before it runs.
  initPlayer();
  // A payload without props leaves the props of m_data as they are and skips initProps.
  if (args.has("props")) {
    m_data.set("props", args.get("props"));
    initProps(args.get("props"));
  }
  Info("LudoAudioGameUI gameAgain end");
}

void LudoAudioGameUI::gameUnStart(JsonValue) {
  Info("LudoAudioGameUI gameUnStart");
  Leave(false);
}

void LudoAudioGameUI::gameOver(JsonValue) { SdkManager::getInstance()->hideLoading("LudoAudioGameUI gameOver"); }

void LudoAudioGameUI::quitGame(bool again) {
  Debug(std::string("LudoAudioGameUI quitGame again===") + (again ? "true" : "false"));
  Dialog::clear(-1);
  mDlgExit.reset();
  // Must be set before preChangeUI, which reads it to decide whether the states and gameInfos go
  // along to the lobby.
  m_playAgain = again;
  // The seat request is made for a player, not a watcher, and while the result window is showing.
  if (cfg::isPlatTrelk && !m_isWatcher && node_result && node_result->activeInHierarchy()) {
    JsonValue seat = JsonValue::object();
    seat.set("type", JsonValue(2));
    SdkManager::getInstance()->request("setSeat", seat, nullptr);
  }
  preChangeUI(false);
  SdkManager::getInstance()->hideLoading("LudoAudioGameUI quitGame");
}

// Collects what the lobby screen needs and switches to it. After a failed return to the match
// (backerror) the data lacks the "ingame" key.
void LudoAudioGameUI::preChangeUI(bool backerror) {
  Info("LudoAudioGameUI preChangeUI this.LastUI:" + LastUI);
  if (AudioManager* audio = AudioManager::getInstance()) audio->stopMusic();
  JsonValue data = JsonValue::object();
  data.set("states", JsonValue());
  data.set("gameInfos", JsonValue());
  if (m_playAgain && m_data.isObject()) {
    if (m_data.has("states")) data.set("states", m_data.get("states"));
    if (m_data.has("gameInfos")) data.set("gameInfos", m_data.get("gameInfos"));
  }
  JsonValue infos = data.get("gameInfos");
  if (cfg::isPlatTrelk && infos.isObject()) {
    // The lobby gets its own copy: the match data keeps what the server sent.
    infos = JsonValue::parse(infos.toJson());
    infos.set("gameMatchId", JsonValue(""));
    if (infos.has("userDetailInfos")) {
      Player* player = Player::current();
      const JsonValue own = player ? player->getTrelkInfoBykey("openId") : JsonValue();
      JsonValue kept = JsonValue::array();
      JsonValue all = infos.get("userDetailInfos");
      // The list is cut down to the user's own entry; without an openId it becomes empty.
      // Comparing the JSON texts keeps types apart, so the text "12" does not match the number 12.
      if (all.isArray() && own) {
        for (const JsonValue& entry : all.elements()) {
          if (entry.isObject() && entry.get("openId").toJson() == own.toJson()) {
            kept.add(entry);
            break;
          }
        }
      }
      infos.set("userDetailInfos", kept);
    }
    data.set("gameInfos", infos);
  }
  data.set("platformReward", m_platformReward ? m_platformReward : JsonValue());
  m_changeuiOk = true;
  if (!backerror) data.set("ingame", JsonValue(true));
  Info("LudoAudioGameUI preChangeUI uidata:" + data.toJson());
  GameUtil::swithUI(GameDef::GIDS::audiomain, data, true, false);
  Info("LudoAudioGameUI preChangeUI end");
}

// Chooses the dialog text by role: a watcher, a player still in the match, or a player who has
// already finished. In gametype 3 one token home counts as finished, otherwise all of them must be
// home.
void LudoAudioGameUI::showQuit() {
  std::string key = "54";
  if (m_isWatcher) {
    key = "53";
  } else if (LudoAudioPlayer* own = OwnSeat()) {
    JsonValue states = getGameStates();
    const bool oneHome = states.isObject() && IntOf(states.get("gametype")) == 3 && own->isChessOneWin();
    if (oneHome || own->isChessAllWin()) key = "60";
  }
  engine::Ref<LudoAudioGameUI> self(this);
  mDlgExit = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed(key), [self](std::int32_t result) {
    if (self) self->cmd_send_quit(result);
  });
}

// Sends the request and leaves the screen open; cache_quit or cache_watchquit acts when the
// server's event comes back.
void LudoAudioGameUI::cmd_send_quit(std::int32_t result) {
  if (result != TipPop::RESULT_OK) return;
  JsonValue payload = JsonValue::object();
  payload.set("leave_room", JsonValue(1));
  NetSocket::getInstance()->send(m_MsgType + (m_isWatcher ? "watchquit" : "quit"), payload, true);
}

void LudoAudioGameUI::cmd_send_dismiss(std::int32_t result) {
  JsonValue states = getGameStates();
  if (result != TipPop::RESULT_OK || !states.isObject() || !states.has("roomid")) return;
  JsonValue payload = JsonValue::object();
  payload.set("roomid", states.get("roomid"));
  NetSocket::getInstance()->send(m_MsgType + "dismiss", payload, true);
}

void LudoAudioGameUI::cmd_send_apply(std::int32_t result) {
  if (result != TipPop::RESULT_OK) return;
  NetSocket::getInstance()->send(m_MsgType + "apply", JsonValue::object(), true);
}

// idx is the seat's index in m_players, not a player id; cache_quit converts with getDeskByPID
// first. The seat object is emptied but stays in the list, so the other indexes do not shift.
void LudoAudioGameUI::quitRoom(std::int32_t idx) {
  Info("LudoAudioGameUI:quitRoom idx==" + std::to_string(idx));
  LudoAudioPlayer* seat =
      idx >= 1 && static_cast<std::size_t>(idx) < m_players.size() ? m_players[static_cast<std::size_t>(idx)].get() : nullptr;
  if (seat) {
    seat->uninit();
    seat->initPlayerPath(true);
    refreshChesses(0);
  }
  Info("LudoAudioGameUI:quitRoom end");
}

void LudoAudioGameUI::closeUIWindow(std::int32_t winid, JsonValue uidata) {
  Info("LudoAudioGameUI closeUIWindow winid:" + std::to_string(winid));
  using W = LudoDef::WINS;
  // The id is mapped to a member pointer that stays null for an id not listed here. The close
  // event is still sent in that case, and also when the panel is not set.
  NodeRef LudoAudioGameUI::*panel = nullptr;
  switch (static_cast<W>(winid)) {
    case W::GAME_LEVELUP: panel = &LudoAudioGameUI::nodLayLevelUp; break;
    case W::GAME_SET: panel = &LudoAudioGameUI::node_setting; break;
    // The sound window opens as GAME_SETSCORE; either id closes it.
    case W::GAME_SOUNDSET:
    case W::GAME_SETSCORE: panel = &LudoAudioGameUI::node_sound; break;
    case W::GAME_PROP: panel = &LudoAudioGameUI::nodLayProp; break;
    case W::GAME_FACE: panel = &LudoAudioGameUI::nodLayFace; break;
    case W::GAME_AUDIORESULT: panel = &LudoAudioGameUI::node_result; break;
    default: break;
  }
  if (panel && this->*panel) (this->*panel)->SetActive(false);
  // The payload carries the two keys that windowProcess reads, "winid" and "data".
  JsonValue windata = JsonValue::object();
  windata.set("winid", JsonValue(winid));
  windata.set("data", uidata ? uidata : JsonValue());
  cc::director::emit("notify_window_close", windata);
}

void LudoAudioGameUI::windowProcess(const Boxed& windata) {
  const JsonValue* value = windata.getIf<JsonValue>();
  if (!value || !value->isObject()) return;
  JsonValue data = value->get("data");
  if (!data.isObject()) data = JsonValue::object();
  const std::int32_t winid = IntOf(value->get("winid"), -1);
  Info("windowProcess winid=" + std::to_string(winid) + " params=" + data.toJson());
  const JsonValue back = data.get("back");
  // Accepts true or a non-zero integer; a text or a missing value counts as no. cache_start closes
  // the result window with this flag set.
  const bool isBack = back.isBoolean() ? back.asBool() : back.isInt() && back.asInt() != 0;
  if (winid == static_cast<std::int32_t>(LudoDef::WINS::GAME_AUDIORESULT) && isBack) clearDesk();
}

void LudoAudioGameUI::clearDesk() {
  Info("LudoAudioGameUI:clearDesk start");
  for (const auto& seat : m_players) {
    if (seat) seat->clearAll();
  }
  feijiReset(false);
  // This also ends a running BadgeResult or AniOpen and a SetPlayerTurnDelay still waiting, so no
  // old turn change reaches the cleared board.
  StopAllCoroutines();
}

// With del false the seats are emptied but kept for reuse, as setMarryData needs. With del true
// the list goes too, and m_hasPlayers turns false so that a delayed turn change does nothing.
void LudoAudioGameUI::clearPlayer(bool del) {
  Info("LudoAudioGameUI:clearPlayer start");
  for (const auto& seat : m_players) {
    if (seat) seat->uninit();
  }
  if (del) {
    m_players.clear();
    m_hasPlayers = false;
  }
  Info("LudoAudioGameUI:clearPlayer end");
}

void LudoAudioGameUI::initTimer() {
  // An id of 0 means that no timer is running, so repeated calls do not schedule a second one.
  if (m_Timer != 0) return;
  m_Timer = timer::schedule(TimerCallback::bind(this, &LudoAudioGameUI::TimerLogic), 1.0f);
}

void LudoAudioGameUI::TimerLogic(float dt) {
  // Takes off whole seconds and stops at 0: with 5 left, a dt of 1.02 leaves 4.
  m_timeLeft = std::max(0, m_timeLeft - static_cast<std::int32_t>(std::floor(dt)));
}

void LudoAudioGameUI::releaseTimer() {
  if (m_Timer != 0) timer::unschedule(m_Timer);
  // Back to 0 so that initTimer can schedule again and a second release does not unschedule the
  // same id twice.
  m_Timer = 0;
  m_timeLeft = 0;
}

}  // namespace Tessaro::TrevikGame
