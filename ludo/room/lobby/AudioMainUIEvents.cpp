// The lobby screen's server side: the game-server events of the desk, a player leaving, the
// server errors, and the sign-in again after a reconnect.

#include <exception>

#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Takes the game server's answers, broadcasts and errors for the desk and turns them into seat
// changes, a countdown, host reports or the move to the match. onMessage drops late answers, then
// picks a branch by event name; a whole desk goes through LobbyRefresh, while single joins and
// quits edit the player list inside m_data. m_data is the shared state: it is updated before the
// seats are redrawn and before reports that read it. An eventid of 1 or more marks the answer to
// the user's own sitdown or quit, and m_isBackGame carries a pending way out from one event to the
// next.
void Info(const std::string& text) { Logger::info(Boxed(text)); }
std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }
JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }

// Anything that is not an int, a missing value included, reads as 0, so 0 cannot be told from
// absent.
std::int32_t IntOf(const JsonValue& v) { return v.isInt() ? v.asInt() : 0; }
std::int32_t IdOf(const JsonValue& record) { return IntOf(Get(record, "id")); }
// Accepts int or long, since a time may be too large for an int; 0 means no start is set, and
// callers test for more than 0.
std::int64_t StartOf(const JsonValue& states) {
  JsonValue s = Get(states, "starttime");
  return s.isInt() || s.isLong() ? s.asLong() : 0;
}

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

void HostSetSeat(std::int32_t type) {
  if (!cfg::isPlatTrelk) return;
  JsonValue args = JsonValue::object();
  args.set("type", JsonValue(type));
  SdkManager::getInstance()->request("setSeat", args, nullptr);
}

void HostMyRoomState(std::int32_t state) {
  if (!cfg::isPlatTrelk) return;
  JsonValue args = JsonValue::object();
  args.set("state", JsonValue(state));
  SdkManager::getInstance()->request("myGameRoomState", args, nullptr);
}

// A one-button dialog whose closing (whatever the button) returns to the login.
void DialogToLogin(const char* key) {
  Dialog::show(Dialog::TYPE_ONE_BTN, Boxed(key), [](std::int32_t) { NetData::backToLogin(true); });
}

}  // namespace

// The loading mark goes first, so a rejected desk does not leave it on screen. m_data is replaced
// only after CheckDesk passes; otherwise the old desk stays as it was.
void AudioMainUI::LobbyRefresh(const std::string& name, bool changeroom, const JsonValue& desk) {
  SdkManager::getInstance()->hideLoading(name);
  tipSkinTrail();
  JsonValue players = GameUtil::seatPlayers(Get(desk, "players"), "AudioMainUI: the desk's players");
  JsonValue states = Get(desk, "states");
  if (!CheckDesk(players.isArray() ? players : JsonValue(), states)) return;
  JsonValue made = desk.isObject() ? desk : JsonValue::object();
  if (!players.isArray()) {
    if (players) Info("AudioMainUI desk players is not an array: " + Text(players));
    // Later code gets an array here even when the payload had none, so an empty desk draws as free
    // seats.
    made.set("players", JsonValue::array());
  } else {
    made.set("players", players);
  }
  m_data = made;
  initPlayer();
  const std::int64_t start = StartOf(m_data.get("states"));
  // showTime makes its own reports through initTimer; without a start time the report has to be
  // made here.
  if (start > 0) {
    showTime(start);
  } else {
    reportMyGameRoomState(changeroom);
  }
}

void AudioMainUI::GoToMatch(const std::string& type, JsonValue args) {
  JsonValue data = JsonValue::object();
  data.set("ui", JsonValue("AudioMainUI"));
  data.set("type", JsonValue(type));
  data.set("args", args ? args : JsonValue::object());
  Info("AudioMainUI go to the match: " + Text(data));
  GameUtil::swithUI(GameDef::GIDS::audiopk, data, true, false);
}

void AudioMainUI::onMessage(std::string event, JsonValue args, std::int32_t eventid) {
  if (event.empty()) return;
  // Tested before any state is touched, so an answer from a desk already left cannot change the
  // new one.
  if (IsLate(event, eventid)) {
    Info("AudioMainUI onMessage: the answer " + std::to_string(eventid) + " of " + event +
         " comes after the lobby asked again, dropped");
    return;
  }
  m_isNetInit = false;
  Info("AudioMainUI onMessage event:" + event + ",eventid:" + std::to_string(eventid));
  const AudioMainDef::WINS& wins = AudioMainDef::WINS::get();
  if (event == "audiopk.syncinfo" || event == "audiopk.back") {
    const bool back = event == "audiopk.back";
    // The user is on the way out, so the desk is not shown again: a quit is sent, and its answer
    // ends the matter in QuitAnswer.
    if (back && m_isBackGame) {
      JsonValue quit = JsonValue::object();
      quit.set("leave_room", JsonValue(1));
      NetSocket::getInstance()->send("audiopk.quit", quit, true);
      return;
    }
    if (!args.isObject()) return;
    const std::int32_t state = IntOf(args.get("state"));
    // State 4 makes the lobby ask for the desk by room id, but only on syncinfo; state 2 carries a
    // desk to show, and state 1 a match to enter.
    if (state == 4 && !back) {
      const std::string roomId = currentRoomId();
      if (!roomId.empty() && !m_isNetInit) {
        m_isNetInit = true;
        JsonValue join = JsonValue::object();
        join.set("roomid", JsonValue(roomId));
        SendDesk("audiopk.watchjoin", join);
      }
    } else if (state == 2) {
      LobbyRefresh(back ? "AudioMainUI back" : "AudioMainUI syncinfo", true, Get(args, "deskinfo"));
    } else if (state == 1) {
      args.set("sync", JsonValue(1));
      GoToMatch("playing", args);
    }
  } else if (event == "audiopk.watchjoin") {
    if (!args.isObject()) return;
    JsonValue players = GameUtil::seatPlayers(args.get("players"), "AudioMainUI watchjoin: the players");
    JsonValue states = args.get("states");
    if (!CheckDesk(players.isArray() ? players : JsonValue(), states)) return;
    if (states) m_data.set("states", states);
    // A "desk" value means a match is under way, so the lobby is left at once. A seated player
    // whose record has no "quit" goes in as "playing"; one who quit, or who never sat, goes in as
    // "watch".
    if (args.has("desk") && args.get("desk")) {
      Show(btnExit, false);
      Show(btnJoin, false);
      const std::int32_t me = myId();
      const bool playing = isSeatPlayer(players, me) && !isQuitPlayer(players, me);
      GoToMatch(playing ? "playing" : "watch", args);
      return;
    }
    JsonValue desk = m_data;
    desk.set("players", players);
    LobbyRefresh("AudioMainUI watchjoin", m_timeLeft == 0, desk);
  } else if (event == "audiopk.join") {
    JsonValue player = Get(args, "player");
    // The user's own seat comes with the sitdown answer, so their own join is skipped here.
    if (!player.isObject() || IdOf(player) == myId()) return;
    JsonValue players = m_data.get("players");
    // The single player is wrapped as a one-element list so the usual desk check applies; args
    // stands in for the states because it holds the starttime.
    if (!CheckDesk(JsonValue::parse("[" + player.toJson() + "]"), args)) return;
    if (!players.isArray()) {
      players = JsonValue::array();
      m_data.set("players", players);
    }
    // A repeated join does not add a second record, and a full desk does not grow past its seats;
    // the seats are redrawn either way.
    if (!isSeatPlayer(players, IdOf(player))) {
      if (players.count() < GameUtil::kSeats) {
        players.add(player);
      } else {
        Info("AudioMainUI join: every seat is taken, player " + std::to_string(IdOf(player)) + " is not added");
      }
    }
    joinPlayer();
    const std::int64_t start = StartOf(args);
    // A countdown already running is left alone, and only the room state is reported.
    if (start > 0 && m_timeLeft == 0) {
      showTime(start);
    } else {
      reportGameRoomState();
    }
  } else if (event == "audiopk.sitdown") {
    if (eventid < 1) return;
    JsonValue players = GameUtil::seatPlayers(Get(args, "players"), "AudioMainUI sitdown: the players");
    JsonValue states = Get(args, "states");
    if (!CheckDesk(players, states)) return;
    // States and players are each replaced only when sent, so a partial answer keeps the rest of
    // the desk.
    if (states) m_data.set("states", states);
    if (players) {
      m_data.set("players", players);
      joinPlayer();
    }
    HostSetSeat(1);
    const std::int64_t start = StartOf(states);
    if (start > 0) {
      if (m_timeLeft == 0) {
        showTime(start);
      } else {
        // The countdown was started by an earlier event, so this only tells the host that the user
        // now takes part in it.
        reportMyGameRoomState(false, 2);
      }
    } else {
      reportMyGameRoomState(m_timeLeft == 0);
    }
  } else if (event == "audiopk.quit") {
    if (eventid >= 1) {
      QuitAnswer();
    } else if (args.isObject()) {
      PlayerQuit(args);
    }
  } else if (event == "audiopk.startgame") {
    Show(btnJoin, false);
    Show(btnExit, false);
    const std::int32_t me = myId();
    // The test for 0 matters: a record without an id also reads as 0, and would otherwise match a
    // user whose info is not set.
    const bool mine = me != 0 && isSeatPlayer(Get(args, "players"), me);
    GoToMatch(mine ? "join" : "watch", args);
  } else if (event == "audiopk.changerule") {
    // Closed before the payload is looked at, so the window goes away even when args is unusable.
    closeUIWindow(wins.GAMESET);
    if (!args.isObject()) return;
    JsonValue states = args.get("states");
    m_data.set("states", states);
    SetDeskTexts(states);
    JsonValue creator = Get(states, "creator");
    // The creator gets one notice and other seated players another; someone only watching gets
    // none.
    if (creator.isInt() && creator.asInt() == myId()) {
      Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("dating_audiopk_tip_7"));
    } else if (userSeated()) {
      Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("dating_audiopk_tip_6"));
    }
  } else if (event == "audiopk.changeskin") {
    if (!args.isObject()) return;
    m_data.set("states", args.get("states"));
    closeUIWindow(wins.SHOPDETAIL);
  }
}

void AudioMainUI::QuitAnswer() {
  NetData::setPlaying({});
  if (!m_isBackGame) return;
  // Cleared before initGame; left set, the next "audiopk.back" would send a quit instead of
  // showing the desk.
  m_isBackGame = false;
  HostSetSeat(4);
  initGame();
}

void AudioMainUI::PlayerQuit(const JsonValue& args) {
  const std::int32_t playerid = IntOf(args.get("playerid"));
  const std::int32_t me = myId();
  JsonValue players = m_data.get("players");
  if (players.isArray()) {
    bool removed = false;
    JsonValue kept = JsonValue::array();
    for (const JsonValue& p : players.elements()) {
      // Only the first record with this id is dropped; any others stay in the list.
      if (!removed && IdOf(p) == playerid) {
        removed = true;
        continue;
      }
      kept.add(p);
    }
    if (removed) {
      m_data.set("players", kept);
      kickPlayer();
    }
    // One player cannot start a match. With players 7 and 9, when 9 quits only 7 is kept: the
    // countdown stops, the creator may change the room again, and if 7 is the user the host gets
    // state 1. The timer is released before the room report below, which then gives 1 and not 2.
    if (kept.count() == 1) {
      releaseTimer();
      reportCouldChangeRoom(true);
      if (removed && IdOf(kept.at(0)) == me) HostMyRoomState(1);
    }
    if (removed) {
      reportGameRoomState();
    } else {
      reportMyGameRoomState(m_timeLeft == 0);
    }
  }
  // Stands outside the player-list block, so the host is told even when the desk has no list, and
  // comes last so that 0 is the final state sent.
  if (IntOf(args.get("kickout")) == 2 && playerid == me) {
    HostMyRoomState(0);
    HostSetSeat(2);
  }
}

// The branches run in order and codes come before events: a sitdown failing with code 1008 shows
// the dialog and never reaches the room change further down.
bool AudioMainUI::onError(std::int32_t code, std::string event, std::string message) {
  m_isNetInit = false;
  Info("AudioMainUI onError code:" + std::to_string(code) + ",event:" + event + ",message:" + message);
  if (code == 10) {
    JsonValue args = JsonValue::object();
    args.set("code", JsonValue(10));
    Account::getInstance()->checkGamePlay(args);
    return true;
  }
  if (code == 1008) {
    Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("dating_audiopk_tip_8"));
    return true;
  }
  if (code == 19) {
    if (event == "audiopk.back") {
      // Set before the call, because QuitAnswer returns early without it. The eventid of 1 makes
      // the made-up quit pass as an answer rather than as another player leaving.
      m_isBackGame = true;
      onMessage("audiopk.quit", JsonValue::object(), 1);
    }
    return true;
  }
  // Message "11", or running outside the host, falls through to the final false.
  if (event == "audiopk.sitdown" && message != "11" && cfg::isPlatTrelk) {
    JsonValue args = JsonValue::object();
    args.set("gameType", JsonValue(4));
    args.set("type", JsonValue(1));
    SdkManager::getInstance()->request("changeGameRoom", args, [](const JsonValue&) {
      Info("AudioMainUI sitdown error, changeGameRoom callback ok");
    });
    return true;
  }
  if (event == "audiopk.watchjoin") {
    if (message != "gvp1") {
      DialogToLogin("dating_gvp_tip_33");
    } else if (!cfg::isPlatTrelk) {
      DialogToLogin("dating_gvp_tip_11");
    } else {
      JsonValue args = JsonValue::object();
      args.set("roomId", JsonValue(m_audioRoomId));
      SdkManager::getInstance()->request("getGameRoomType", args, [](const JsonValue& a) {
        JsonValue result = Get(a, "result"), isGame = Get(a, "isGameType");
        // Both flags must be present and true; otherwise no dialog is shown and the user stays
        // where they are.
        if (result.isBoolean() && result.asBool() && isGame.isBoolean() && isGame.asBool()) {
          DialogToLogin("dating_gvp_tip_11");
        }
      });
    }
    return true;
  }
  if (event == "audiopk.back") {
    NetData::backToLogin(true);
    return false;
  }
  return false;
}

void AudioMainUI::ReloadConnect(Boxed event) {
  Info("AudioMainUI ReloadConnect event:" + event.toText());
  if (isUIWindowShow(AudioMainDef::WINS::get().SHOPLIST)) closeUIWindow(AudioMainDef::WINS::get().SHOPLIST);
  signGame(Boxed(std::string("ReloadConnect")));
}

void AudioMainUI::showNotify() {
  try {
    Info("AudioMainUI showNotify");
    // The layer is empty until its window is first loaded, so both its existence and its
    // visibility are tested before the list is told to refresh.
    if (nodLayShopList && nodLayShopList->activeSelf()) {
      cc::director::emit(AudioMainDef::EVENTS::REF_SHOPLIST, Boxed(std::string("showNotify")));
    }
  } catch (const std::exception& e) {
    Info(std::string("AudioMainUI showNotify failed: ") + e.what());
  }
}

void AudioMainUI::hideNotify() { Info("AudioMainUI hideNotify"); }

}  // namespace Tessaro::TrevikGame
