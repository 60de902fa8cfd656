// The match screen's buttons and its side of the host app: requests to the game server and the
// host, the match windows, the host's answers and notices and the return to the foreground.

#include <charconv>
#include <exception>

#include "engine/canvas/CanvasInput.h"
#include "ludo/room/match/LudoAudioGameUI.h"
#include "ludo/room/match/LudoAudioPlayer.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/room/match/Ludo.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/MySocket.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// The lambda runs once during static initialisation. The bool exists only to trigger it and is not
// read. These methods are registered under their text names, so renaming one means keeping the
// string that callers use.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<LudoAudioGameUI>;
  M::add("MainBtnClicked", &LudoAudioGameUI::MainBtnClicked);
  M::add("PlayBtnClicked", &LudoAudioGameUI::PlayBtnClicked);
  M::add("ChatBtnClicked", &LudoAudioGameUI::ChatBtnClicked);
  M::add("onHeadClick", &LudoAudioGameUI::onHeadClick);
  M::add("onHeadItemClick", &LudoAudioGameUI::onHeadItemClick);
  M::add("cancelAuto", &LudoAudioGameUI::cancelAuto);
  M::add("changeGameMic", &LudoAudioGameUI::changeGameMic);
  M::add("showUIWindow", &LudoAudioGameUI::showUIWindow);
  M::add("showNotify", &LudoAudioGameUI::showNotify);
  M::add("hideNotify", &LudoAudioGameUI::hideNotify);
  M::add("reportGameStart", &LudoAudioGameUI::reportGameStart);
  return true;
}();

void Info(const std::string& text) { Logger::info(Boxed(text)); }
std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// The notice's JSON object; none (logged) when its text is not one.
JsonValue Notice(const char* handler, const Boxed& text) {
  // The pointer is null when the box holds no string. parsed then stays empty and takes the same
  // path as text that is not JSON.
  const std::string* s = text.getIf<std::string>();
  JsonValue parsed;
  try {
    // parse throws on malformed text. The catch keeps a bad notice from throwing out of the event
    // handler.
    if (s) parsed = JsonValue::parse(*s);
  } catch (const std::exception&) {
    parsed = JsonValue();
  }
  // Valid JSON such as [1] or 5 is turned away too, so handlers can call get() on the result
  // without checking its type. They need only test for the empty value.
  if (!parsed.isObject()) {
    Info(std::string("LudoAudioGameUI ") + handler + ": the notice is not a JSON object: " + text.toText());
    return {};
  }
  return parsed;
}

// Only a JSON boolean true counts. A missing result, 1 or "true" gives false, as does an answer
// that is not an object.
bool TrueResult(const JsonValue& infos) {
  JsonValue r = infos.isObject() ? infos.get("result") : JsonValue();
  return r.isBoolean() && r.asBool();
}

// A string comes back without quotes and other values as their JSON text, so an id sent as 42 and
// one sent as "42" compare equal. An empty value gives an empty string.
std::string TextOf(const JsonValue& v) { return !v ? std::string() : v.isString() ? v.asString() : v.toJson(); }

// Only whole numbers count. 12.5, "100" or a missing key gives 0, which balanceChange treats as no
// news.
std::int64_t Amount(const JsonValue& v) { return v.isInt() || v.isLong() ? v.asLong() : 0; }

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

using Handler = void (LudoAudioGameUI::*)(const Boxed&);
// One table serves both subscribing and unsubscribing, so a notice added here is covered in both
// directions.
const std::pair<const char*, Handler> kNotices[] = {
    {GameDef::SDK_EVENTS::SDK_BALANCECHANGE, &LudoAudioGameUI::balanceChange},
    {GameDef::SDK_EVENTS::SDK_GAMEINVITE, &LudoAudioGameUI::gameInvite},
    {GameDef::SDK_EVENTS::SDK_SHOWMESSAGE, &LudoAudioGameUI::showMessage},
    {GameDef::SDK_EVENTS::SDK_UNREADBADGE, &LudoAudioGameUI::unReadBadge},
    {GameDef::SDK_EVENTS::SDK_WEBVIEWCLOSE, &LudoAudioGameUI::webviewClose},
    {GameDef::SDK_EVENTS::SDK_GAMECHAT, &LudoAudioGameUI::gameChatResult},
    {GameDef::SDK_EVENTS::SDK_GAMEMICSTATUS, &LudoAudioGameUI::gameMicResult},
};

}  // namespace

// Call with true to subscribe and with false to unsubscribe. The listener is bound afresh each
// time, so removal relies on it matching by object and method, not by identity.
void LudoAudioGameUI::HostNotices(bool on) {
  for (const auto& [name, handler] : kNotices) {
    auto listener = cc::director::Listener::bind(this, handler);
    if (on) {
      cc::director::on(name, listener);
    } else {
      cc::director::off(name, listener);
    }
  }
}

// The click handlers get no sender, so they find the button through the input's selected object.
// The result is empty when there is no input or no selection. The names compared in the handlers
// must match the names of the scene objects.
std::string LudoAudioGameUI::SelectedName() const {
  engine::CanvasInput* input = engine::CanvasInput::current();
  engine::GameObject* selected = input ? input->selectedObject() : nullptr;
  return selected ? selected->name() : std::string();
}

// May be null, so callers check before using it.
LudoAudioPlayer* LudoAudioGameUI::OwnSeat() const { return getPlayer(m_MyPlayerId); }

void LudoAudioGameUI::MainBtnClicked() {
  const std::string name = SelectedName();
  Info("LudoAudioGameUI MainBtnClicked btnname:" + name);
  if (name == "btn_show") {
    showGridId(!m_showGridId);
  } else if (name == "btn_setting") {
    // m_data may still be empty on the first click. The ptype written below stays in it, so a
    // later btn_face click passes it along as well.
    if (!m_data) m_data = JsonValue::object();
    // The first flag set wins: a room marked both VIP and tower gives 1, and one with no flag
    // gives 5.
    const std::int32_t ptype = m_isVipRoom ? 1 : m_isFriendRoom ? 2 : m_isTowerRoom ? 3 : m_isAudioPKRoom ? 4 : 5;
    m_data.set("ptype", JsonValue(ptype));
    showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_SETSCORE), Boxed(m_data));
  } else if (name == "btn_sound_close") {
    // node_sound is the panel that showUIWindow opens for GAME_SETSCORE, so this closes what
    // btn_setting opened.
    Show(node_sound, false);
  } else if (name == "btn_face") {
    showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_FACE), Boxed(m_data));
  }
}

void LudoAudioGameUI::PlayBtnClicked(Boxed) {
  const std::string name = SelectedName();
  Info("LudoAudioGameUI PlayBtnClicked btnname:" + name);
  if (name.empty()) return;
  LudoAudioPlayer* seat = OwnSeat();
  // Shared by the typed and the ordinary roll. It uses seat without a check, so callers must first
  // make sure it is not null, ready and the player's own. Clearing ready before sending makes a
  // second tap fail that check. cancelAuto comes last, so the roll message goes out ahead of any
  // auto message.
  auto roll = [this, seat](JsonValue payload) {
    seat->setReady(false);
    seat->prePlayDiceAni();
    payload.set("eventcount", JsonValue(m_eventcount));
    SendTurn(m_MsgType + "roll", payload);
    cancelAuto();
  };
  if (name == "btn_yao") {
    // A chosen die is a developer aid: only while its input is shown.
    if (!mEditYao || (cfg::isPlatTrelk && !cfg::SHOW_TEST)) return;
    const std::string& text = mEditYao->text();
    std::int32_t v = 0;
    // The whole text must be one number: an empty field, "6a" and " 6" are refused, as is a value
    // too large for 32 bits. The v < 1 test drops zero and negatives.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1) return;
    // 11 and 10 are commands, not dice: 11 runs action_face with 7 on the own seat and 10 asks for
    // a sync. Other values go out as the dice field, and only when the seat is ready.
    if (v == 11) {
      if (seat) Later(seat, "action_face", {Boxed(7)});
    } else if (v == 10) {
      cmd_send_syncinfo(JsonValue("diannum"));
    } else if (seat && seat->isReady() && seat->isMine()) {
      JsonValue payload = JsonValue::object();
      payload.set("dice", JsonValue(v));
      roll(payload);
    }
  } else if (name == "dice") {
    if (m_isWatcher || !seat || !seat->isReady() || !seat->isMine()) return;
    roll(JsonValue::object());
  } else if (name == "btn_reroll") {
    if (m_isWatcher || !seat) return;
    if (seat->getDiceAniIsPlaying()) {
      Info("LudoGameUI btn_reroll getDiceAniIsPlaying true");
      return;
    }
    // A tap before a reroll is allowed only shows the tip. Nothing is sent.
    if (!seat->isReadyReroll()) {
      seat->setRerollTipView(true);
      return;
    }
    // The overload without an argument reads the flag and the one with a bool sets it.
    if (seat->IsUseBadgeReroll()) seat->IsUseBadgeReroll(false);
    seat->setRerollTipView(false);
    // Cleared before the request goes out, so a second tap ends in the tip branch above and does
    // not send another reroll.
    seat->setReadyReroll(false);
    seat->resetChessStates();
    JsonValue payload = JsonValue::object();
    payload.set("eventcount", JsonValue(m_eventcount));
    // A reroll uses the same "roll" message as a normal roll. This field tells the two apart.
    payload.set("reroll", JsonValue(1));
    SendTurn(m_MsgType + "roll", payload);
    cancelAuto();
  } else if (name == "btn_auto") {
    if (m_isWatcher) return;
    JsonValue payload = JsonValue::object();
    payload.set("state", JsonValue(0));
    payload.set("eventcount", JsonValue(m_eventcount));
    SendTurn(m_MsgType + "auto", payload);
  }
}

// Sends the auto message with state 0, and only when the own seat is in auto play. The seat's flag
// is not changed here, so calls made before it changes each send again. Rolls, rerolls and a
// player's tap on the lower left head come through here.
void LudoAudioGameUI::cancelAuto() {
  LudoAudioPlayer* seat = OwnSeat();
  if (!seat || !seat->isAuto()) return;
  JsonValue payload = JsonValue::object();
  payload.set("state", JsonValue(0));
  payload.set("eventcount", JsonValue(m_eventcount));
  SendTurn(m_MsgType + "auto", payload);
}

// Only shows or hides the layer. It neither changes the seat's auto state nor sends anything.
void LudoAudioGameUI::showAutoTip(bool autoPlay) {
  Info(std::string("LudoAudioGameUI showAutoTip auto==") + (autoPlay ? "true" : "false"));
  Show(m_nodLayAudo, autoPlay);
}

void LudoAudioGameUI::showUIWindow(std::int32_t winid, Boxed uidata) {
  using W = LudoDef::WINS;
  struct Window {
    W id;
    // A pointer to member, because the static table is shared by all instances. The panel is
    // looked up on the current object at the time of the call.
    NodeRef LudoAudioGameUI::*panel;
    const char* event;
  };
  static const Window kWindows[] = {
      {W::GAME_LEVELUP, &LudoAudioGameUI::nodLayLevelUp, LudoDef::EVENTS::NOTIFY_GAME_LEVELUP},
      {W::GAME_SET, &LudoAudioGameUI::node_setting, LudoDef::EVENTS::NOTIFY_GAMESET},
      {W::GAME_SETSCORE, &LudoAudioGameUI::node_sound, LudoDef::EVENTS::NOTIFY_SETSCORE},
      {W::GAME_PROP, &LudoAudioGameUI::nodLayProp, LudoDef::EVENTS::NOTIFY_GAMEPROP},
      {W::GAME_FACE, &LudoAudioGameUI::nodLayFace, LudoDef::EVENTS::NOTIFY_GAMEFACE},
      {W::GAME_AUDIORESULT, &LudoAudioGameUI::node_result, LudoDef::EVENTS::NOTIFY_GAME_AUDIORESULT},
  };
  for (const Window& w : kWindows) {
    if (static_cast<std::int32_t>(w.id) != winid) continue;
    // The panel is activated before the event goes out, so listeners it sets up on activation can
    // receive uidata. With a null panel the event is still sent. An unknown winid matches no row
    // and does nothing.
    Show(this->*w.panel, true);
    cc::director::emit(w.event, uidata);
    return;
  }
}

void LudoAudioGameUI::ChatBtnClicked() {
  const std::string name = SelectedName();
  Info("LudoAudioGameUI TrelkBtnClicked btnname:" + name);
  // The host answers later, when the screen may be gone. The callback therefore tests this
  // reference instead of using a bare this.
  engine::Ref<LudoAudioGameUI> self(this);
  if (name == "btn_duihua") {
    if (cfg::isPlatTrelk) {
      SdkManager::getInstance()->request("openChat", JsonValue::object(), [self](const JsonValue& a) {
        if (self) self->reportGameChat(a);
      });
    }
  } else if ((name == "btn_yuyin_kaiqi" || name == "btn_yuyin_close") && m_trelkInfo.isObject()) {
    // The microphone buttons do nothing until m_trelkInfo holds an object, as the openId comes
    // from it. btn_yuyin_kaiqi sends micStatus 0 and btn_yuyin_close sends 1.
    changeGameMic(TextOf(m_trelkInfo.get("openId")), name == "btn_yuyin_kaiqi" ? 0 : 1);
  }
}

// Sends the request only. The answer is merely logged, and a seat's microphone display is updated
// in gameMicResult when the host's notice arrives.
void LudoAudioGameUI::changeGameMic(std::string openid, std::int32_t status) {
  Info("LudoAudioGameUI changeGameMic openid====" + openid + ",status===" + std::to_string(status));
  if (!cfg::isPlatTrelk) return;
  JsonValue params = JsonValue::object();
  params.set("openId", JsonValue(openid));
  params.set("micStatus", JsonValue(status));
  engine::Ref<LudoAudioGameUI> self(this);
  SdkManager::getInstance()->request("switchAudio", params, [self](const JsonValue& a) {
    if (self) self->reportGameMic(a);
  });
}

void LudoAudioGameUI::reportGameMic(const JsonValue& infos) {
  Info("LudoAudioGameUI reportGameMic infos====" + Text(infos));
}

void LudoAudioGameUI::reportGameChat(const JsonValue& infos) {
  Info("LudoAudioGameUI reportGameChat infos====" + Text(infos));
}

void LudoAudioGameUI::onHeadClick(std::string pos) {
  Info("LudoAudioGameUI onHeadClick pos===" + pos);
  // 0 means no seat to open: seats are addressed from 1 here, and an unknown pos leaves it at 0.
  std::int32_t slot = 0;
  if (pos == "lb") {
    // For a seated player the lower left head cancels auto play. For a watcher it opens the
    // profile like the other heads.
    if (!m_isWatcher) {
      cancelAuto();
      return;
    }
    slot = 1;
  } else if (pos == "lt") {
    slot = 2;
  } else if (pos == "rt") {
    slot = 3;
  } else if (pos == "rb") {
    slot = 4;
  }
  // Guards against fewer seats than positions: with 3 entries in m_players, "rt" gives slot 3 and
  // is refused.
  if (slot == 0 || static_cast<std::size_t>(slot) >= m_players.size()) return;
  LudoAudioPlayer* seat = m_players[static_cast<std::size_t>(slot)].get();
  if (seat && seat->getPlayerInfo()) reportOpenProfile(seat->getPlayerInfo());
}

void LudoAudioGameUI::reportOpenProfile(const JsonValue& infos) {
  Info("LudoAudioGameUI reportOpenProfile infos===" + Text(infos));
  if (!infos.isObject() || !cfg::isPlatTrelk || !infos.has("openid")) return;
  JsonValue params = JsonValue::object();
  params.set("openId", infos.get("openid"));
  SdkManager::getInstance()->request("openProfile", params, nullptr);
}

void LudoAudioGameUI::onHeadItemClick(std::string pos) {
  Info("LudoAudioGameUI onHeadItemClick pos===" + pos);
  std::int32_t slot = 0;
  // The lower left head opens the prop window only in VIP and audio PK rooms. Elsewhere slot stays
  // 0 and the tap is ignored.
  if (pos == "lb" && (m_isVipRoom || m_isAudioPKRoom)) {
    slot = 1;
  } else if (pos == "lt") {
    slot = 2;
  } else if (pos == "rt") {
    slot = 3;
  } else if (pos == "rb") {
    slot = 4;
  }
  if (slot == 0 || static_cast<std::size_t>(slot) >= m_players.size()) return;
  LudoAudioPlayer* seat = m_players[static_cast<std::size_t>(slot)].get();
  if (!seat || !seat->getPlayerInfo()) return;
  Later(seat, "closePorpTip");
  JsonValue data = JsonValue::object();
  // The window receives only the player's id, not the whole player record.
  data.set("id", seat->getPlayerInfo().get("id"));
  showUIWindow(static_cast<std::int32_t>(LudoDef::WINS::GAME_PROP), Boxed(data));
}

// Does nothing unless the host's answer has result true. The anchor's client then tells the host
// that the room type can no longer change, and every client asks for the game settings, which
// arrive in configResult.
void LudoAudioGameUI::reportGameStart(JsonValue infos) {
  Info("LudoAudioGameUI reportGameStart infos====" + Text(infos) + ",this.m_isAnchor==" + (m_isAnchor ? "true" : "false"));
  if (!TrueResult(infos)) return;
  if (m_isAnchor) {
    JsonValue could = JsonValue::object();
    could.set("could", JsonValue(false));
    SdkManager::getInstance()->request("couldChangeRoomType", could, nullptr);
  }
  engine::Ref<LudoAudioGameUI> self(this);
  SdkManager::getInstance()->request("getGameConfigs", JsonValue::object(), [self](const JsonValue& a) {
    if (self) self->configResult(a);
  });
}

void LudoAudioGameUI::configResult(const JsonValue& infos) {
  if (!infos) return;
  Player* player = Player::getInstance();
  // Stored in Player first, because m_trelkInfo is read back from there at the end and would
  // otherwise miss these settings.
  player->setTrelkInfo(infos);
  JsonValue music = infos.isObject() ? infos.get("bgMusicSwitch") : JsonValue();
  if (music.isBoolean() && music.asBool()) Ludo::getInstance()->playMusic("bgmusic");
  m_trelkInfo = player->getTrelkAllInfo();
}

// Last step of leaving: webviewClose asks the player, the host is told the game has ended, and
// quit is sent only if its answer has result true.
void LudoAudioGameUI::reportGameExit(const JsonValue& infos) {
  Info("LudoAudioGameUI reportGameExit infos====" + Text(infos));
  if (TrueResult(infos)) SdkManager::getInstance()->request("quit", JsonValue(), nullptr);
}

void LudoAudioGameUI::webviewClose(const Boxed&) {
  Info("LudoAudioGameUI webviewClose");
  // An open dialog is taken down first, even when m_backOk then stops the rest, so a repeated
  // close does not stack a second one.
  if (mDlgExit) {
    Dialog::hide(mDlgExit->Tag(), false);
    mDlgExit.reset();
  }
  if (!m_backOk) return;
  // While the result panel is not showing, the usual showQuit runs. Once it shows, the player is
  // asked through the dialog below.
  if (!node_result || !node_result->activeSelf()) {
    Later(this, "showQuit");
    return;
  }
  engine::Ref<LudoAudioGameUI> self(this);
  mDlgExit = Dialog::show(Dialog::TYPE_TWO_BTN, Boxed("53"), [self](std::int32_t result) {
    // Only result 0 goes on to report the end of the game. Other results just leave the dialog.
    if (result != 0 || !cfg::isPlatTrelk) return;
    JsonValue params = JsonValue::object();
    params.set("status", JsonValue("end"));
    SdkManager::getInstance()->request("reportGameState", params, [self](const JsonValue& a) {
      if (self) self->reportGameExit(a);
    });
  });
}

void LudoAudioGameUI::gameChatResult(const Boxed& text) {
  JsonValue notice = Notice("gameChatResult", text);
  if (!notice) return;
  const std::string openId = TextOf(notice.get("openId"));
  const std::string content = TextOf(notice.get("chatContent"));
  Info("LudoAudioGameUI gameChatResult openId====" + openId + ",chatContent==" + content);
  // Empty seats are skipped and the first seat with the same openId shows the text. If none
  // matches, the message is dropped.
  for (const auto& seat : m_players) {
    if (seat && seat->getPlayerInfo().isObject() && TextOf(seat->getPlayerInfo().get("openId")) == openId) {
      Later(seat.get(), "showChat", {Boxed(true), Boxed(content)});
      return;
    }
  }
}

void LudoAudioGameUI::gameMicResult(const Boxed& text) {
  JsonValue notice = Notice("gameMicResult", text);
  if (!notice) return;
  const std::string openId = TextOf(notice.get("openId"));
  JsonValue status = notice.get("status");
  // A status that is missing or not a boolean counts as off.
  const bool on = status.isBoolean() && status.asBool();
  Info("LudoAudioGameUI gameMicResult openId====" + openId + ",status==" + (on ? "true" : "false"));
  for (const auto& seat : m_players) {
    if (!seat || !seat->getPlayerInfo().isObject() || TextOf(seat->getPlayerInfo().get("openId")) != openId) continue;
    // Off closes the display for whichever seat matched. On opens it for the own seat, while
    // another player's seat keeps its own isMicOpen() value: if that is false, it stays closed.
    const bool open = !on ? false : seat->getPlayerId() == m_MyPlayerId ? true : seat->isMicOpen();
    Later(seat.get(), "setVolOpen", {Boxed(open)});
    return;
  }
}

void LudoAudioGameUI::balanceChange(const Boxed& text) {
  JsonValue notice = Notice("balanceChange", text);
  if (!notice) return;
  const std::int64_t diamond = Amount(notice.get("diamond"));
  const std::int64_t coin = Amount(notice.get("coin"));
  Info("LudoAudioGameUI balanceChange diamond:" + std::to_string(diamond) + ",coin:" + std::to_string(coin));
  Player* player = Player::getInstance();
  // Only positive amounts are stored, so a key that is absent leaves the old value alone:
  // {"coin":500} sets gold to 500 and does not touch roomcard. Diamonds are kept under roomcard.
  if (coin > 0) player->setInfoBykey("gold", Boxed(coin));
  if (diamond >= 1) player->setInfoBykey("roomcard", Boxed(diamond));
}

void LudoAudioGameUI::gameInvite(const Boxed& text) {
  JsonValue notice = Notice("gameInvite", text);
  if (!notice) return;
  Info("LudoAudioGameUI gameInvite roomId:" + TextOf(notice.get("roomId")) + ",inviteOpenId:" +
       TextOf(notice.get("inviteOpenId")) + ",roomType:" + TextOf(notice.get("roomType")));
  // Kept in mDlgExit, so the next webviewClose takes this tip down too.
  mDlgExit = Dialog::show(Dialog::TYPE_TIP, Boxed("dating_pub_tip_109"));
}

void LudoAudioGameUI::showMessage(const Boxed& text) {
  JsonValue notice = Notice("showMessage", text);
  if (notice) Info("LudoAudioGameUI showMessage:" + notice.toJson());
}

void LudoAudioGameUI::unReadBadge(const Boxed& text) {
  JsonValue notice = Notice("unReadBadge", text);
  if (notice) Info("LudoAudioGameUI unReadBadge count====" + TextOf(notice.get("count")));
}

// Acts on the sync flag: 2 raises a socket error, 1 asks for a resync, and other values do
// nothing.
void LudoAudioGameUI::showNotify() {
  Info("LudoAudioGameUI showNotify start");
  const std::int32_t flag = NetData::getSyncFlag();
  Info("flag==========" + std::to_string(flag));
  NetSocket* net = NetSocket::current();
  if (flag == 2) {
    // Reset before the error is raised, so the next return to the foreground does not raise it
    // again.
    NetData::setSyncFlag(0);
    // In the socket's error-frame shape, so that its error handling reads the code.
    if (net && MySocket::current()) net->onError(JsonValue::parse(R"({"error":{"code":-102}})"), true);
  } else {
    ResyncIfPending(JsonValue());
  }
}

// The result tells whether a resync was pending, not whether a request went out: with the flag at
// 1 it is true even without a socket. The flag is left as it is here.
bool LudoAudioGameUI::ResyncIfPending(const JsonValue& reason) {
  if (NetData::getSyncFlag() != 1) return false;
  if (NetSocket::current() && MySocket::current()) cmd_send_syncinfo(reason);
  return true;
}

void LudoAudioGameUI::hideNotify() {
  Info("LudoAudioGameUI hideNotify start");
  Info("LudoAudioGameUI hideNotify end");
}

}  // namespace Tessaro::TrevikGame
