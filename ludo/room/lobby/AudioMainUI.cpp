// The lobby screen's life (creation, enabling, destruction), the entry into the desk, the seats
// and the return to (or from) a running match. Its scene fields and by-name methods are
// registered here.

#include "ludo/room/lobby/AudioMainUI.h"

#include <chrono>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/LoginManager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/AudioManager.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Only the initializer matters: it runs during static initialization and enters the methods under
// their text names. Callers by name depend on these strings, so renaming a C++ method must not
// change its string.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<AudioMainUI>;
  M::add("onCreate", &AudioMainUI::onCreate);
  M::add("onMessage", &AudioMainUI::onMessage);
  M::add("onError", &AudioMainUI::onError);
  M::add("ReloadConnect", &AudioMainUI::ReloadConnect);
  M::add("showNotify", &AudioMainUI::showNotify);
  M::add("hideNotify", &AudioMainUI::hideNotify);
  M::add("getAudioRoomId", &AudioMainUI::getAudioRoomId);
  M::add("getAudioOnSeat", &AudioMainUI::getAudioOnSeat);
  M::add("getGameStates", &AudioMainUI::getGameStates);
  M::add("callExitGame", &AudioMainUI::callExitGame);
  M::add("signGame", &AudioMainUI::signGame);
  M::add("MainBtnClick", &AudioMainUI::MainBtnClick);
  M::add("tipSkinTrail", &AudioMainUI::tipSkinTrail);
  return true;
}();

constexpr const char* kRoomIdKey = "game_audiopk_roomid";
constexpr const char* kTestRoomIdKey = "roomid_test";
constexpr const char* kEnterTimeKey = "entergame_time";
constexpr std::int32_t kNickWidths = 8;

void Info(const std::string& text) { Logger::info(Boxed(text)); }
std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }

// Gives an empty value for anything that isn't an object, so callers can look into data of unknown
// shape without testing it first.
JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }
// Strings come back without quotes and other values as JSON text, so a room id sent as 12 and one
// sent as "12" compare equal.
std::string TextOf(const JsonValue& v) { return !v ? std::string() : v.isString() ? v.asString() : v.toJson(); }

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}
void Show(engine::GameObject* node, bool on) {
  if (node) node->SetActive(on);
}

void SetText(const engine::Ref<engine::CanvasText>& label, const std::string& text) {
  if (label) label->text = text;
}

engine::Ref<engine::CanvasImage> ImageOf(engine::GameObject* node) {
  return node ? node->GetComponent<engine::CanvasImage>() : nullptr;
}

// 0 stands for "no id": a missing id and one that isn't an int both end up there.
std::int32_t IdOf(const JsonValue& record) {
  JsonValue id = Get(record, "id");
  return id.isInt() ? id.asInt() : 0;
}

// The bag entry of a seat as an object (none when absent).
engine::GameObject* BagNode(const engine::Ref<engine::GameObject>& seat, const char* key) {
  if (!seat) return nullptr;
  return SceneNodeExtension::Var(seat)[std::string(key)].object<engine::GameObject>();
}

engine::GameObject* Child(const engine::Ref<engine::GameObject>& node, std::string_view path) {
  return node ? SceneNodeExtension::getChildByName(node, path) : nullptr;
}

// Doesn't write the cut text back itself, so with a label the caller must assign the result; until
// then the label was last given the full nick here.
std::string CutNick(engine::CanvasText* label, const std::string& nick) {
  if (!label) return Tools::formatNick(nick, kNickWidths);
  label->text = nick;
  return Tools::formatNick(*label, kNickWidths);
}

// Without a language manager the key itself is shown instead of a text.
std::string LangText(const char* key) {
  LangManager* lang = LangManager::getInstance();
  return lang ? lang->getLocalString(std::string(key)) : std::string(key);
}

}  // namespace

// ---- life ----

AudioMainUI::AudioMainUI() {
  RegisterMessage("MainBtnClick", [this](const std::string& arg) { MainBtnClick(Boxed(arg)); });
}

void AudioMainUI::Awake() {
  Info("AudioMainUI onLoad");
  m_audioRoomId.clear();
  m_audioOnSeat = false;
  if (cfg::isPlatTrelk) {
    // The answer may come after the screen is gone, so the callback holds a Ref and tests it
    // rather than capturing this.
    engine::Ref<AudioMainUI> self(this);
    SdkManager::getInstance()->request("getGameAudioRoomInfo", JsonValue::object(), [self](const JsonValue& a) {
      if (self) self->gameAudioRoomInfo(a);
    });
  }
  for (std::size_t i = 0; i < nodsPlayer.size(); ++i) {
    const NodeRef& seat = nodsPlayer[i];
    if (!seat) continue;
    // Each seat's parts are looked up once and kept in the seat's bag. setPlayerNodeData and
    // hidePlayerKickClose find them there by key, so this has to run before any seat is drawn.
    SceneNodeVar& bag = SceneNodeExtension::Var(seat);
    bag["img_head"] = Boxed(Child(seat, "tx"));
    bag["img_headFrame"] = Boxed(Child(seat, "headFrame"));
    bag["img_nameFrame"] = Boxed(Child(seat, "nickFrame"));
    engine::GameObject* nick = Child(seat, "nickFrame/nick");
    auto* label = nick ? nick->GetComponent<engine::CanvasText>() : nullptr;
    bag["txt_name"] = Boxed(nick);
    engine::GameObject* close = Child(seat, "close");
    bag["img_close"] = Boxed(close);
    Show(close, false);
    if (label) label->text.clear();
    // Seat numbers start at 1, like the desk records' idx: nodsPlayer[0] is seat 1. The type must
    // stay std::int32_t, since setPlayerNodeData reads the entry back as exactly that.
    bag["txt_pos"] = Boxed(static_cast<std::int32_t>(i + 1));
    // An empty pdata marks the seat as free.
    bag["pdata"] = Boxed(JsonValue());
  }
}

void AudioMainUI::OnEnable() {
  // Leaving here keeps m_subscribed false, so the matching OnDisable has nothing to remove.
  if (!GameCenterWrapper::isGameRuning) {
    Info("AudioMainUI onEnable: the game is not running");
    return;
  }
  if (AudioManager* audio = AudioManager::getInstance()) audio->stopMusic();
  cc::director::on("notify_update_playerinfo", cc::director::Listener::bind(this, &AudioMainUI::updatePlayerInfos));
  cc::director::on(GameDef::SDK_EVENTS::SDK_BALANCECHANGE, cc::director::Listener::bind(this, &AudioMainUI::balanceChange));
  cc::director::on(GameDef::SDK_EVENTS::SDK_GAMEINVITE, cc::director::Listener::bind(this, &AudioMainUI::gameInvite));
  cc::director::on(GameDef::SDK_EVENTS::SDK_WEBVIEWCLOSE, cc::director::Listener::bind(this, &AudioMainUI::webviewClose));
  m_subscribed = true;
  for (const TextRef& label : {labGold, labDiamond, labNick, labTime, labBet, labGameType}) SetText(label, "");
  Show(btnJoin, false);
  Show(btnExit, false);
  Show(nodWait, false);
  Show(nodModify, false);
  m_audioTestRoomId = LocalDB::getString(kTestRoomIdKey);
  // The stored id is the one the last good platform answer left behind; it serves until
  // gameAudioRoomInfo brings a new one.
  m_audioRoomId = cfg::isPlatTrelk ? LocalDB::getString(kRoomIdKey) : m_audioTestRoomId;
}

void AudioMainUI::OnDisable() {
  if (!m_subscribed) return;
  // Each off must name the same event and method as its on in OnEnable; a listener added there
  // needs its counterpart here.
  cc::director::off("notify_update_playerinfo", cc::director::Listener::bind(this, &AudioMainUI::updatePlayerInfos));
  cc::director::off(GameDef::SDK_EVENTS::SDK_BALANCECHANGE, cc::director::Listener::bind(this, &AudioMainUI::balanceChange));
  cc::director::off(GameDef::SDK_EVENTS::SDK_GAMEINVITE, cc::director::Listener::bind(this, &AudioMainUI::gameInvite));
  cc::director::off(GameDef::SDK_EVENTS::SDK_WEBVIEWCLOSE, cc::director::Listener::bind(this, &AudioMainUI::webviewClose));
  m_subscribed = false;
}

void AudioMainUI::OnDestroy() {
  // The loop runs over the addresses of the fields, so the reset to nullptr reaches the members
  // and not copies of them.
  for (NodeRef* layer : {&nodLayAudioRule, &nodLayGameProp, &nodLayGameSet, &nodLayShopDetail, &nodLayShopList}) {
    if (*layer) SceneNodeExtension::destroy(*layer);
    *layer = nullptr;
  }
  releaseTimer();
  if (Global* global = Global::current()) {
    global->setGameIconInfo({});
    global->setShopIconInfo({});
    global->setProfileIconInfo({});
  }
}

void AudioMainUI::gameAudioRoomInfo(const JsonValue& infos) {
  Info("AudioMainUI gameAudioRoomInfo infos:" + Text(infos));
  JsonValue result = Get(infos, "result");
  // Only a boolean true counts. After any other answer the room id and the seat wish stay as they
  // were.
  if (!result.isBoolean() || !result.asBool()) return;
  m_audioRoomId = TextOf(Get(infos, "roomId"));
  // Stored under the key OnEnable reads, so the id survives the screen being disabled and enabled
  // again.
  LocalDB::setString(kRoomIdKey, m_audioRoomId);
  JsonValue onSeat = Get(infos, "onSeat");
  m_audioOnSeat = onSeat.isBoolean() && onSeat.asBool();
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  // Catches up when initGame ran before the room id was known: it then sent no entry request and
  // left m_isNetInit false. Once a request has gone out, a later answer only updates the fields.
  if (!m_isNetInit && m_userInfo.isObject()) initGame();
}

const std::string& AudioMainUI::currentRoomId() const {
  return cfg::isPlatTrelk ? m_audioRoomId : m_audioTestRoomId;
}

// ---- entering the desk ----

void AudioMainUI::onCreate(JsonValue data) {
  Info("AudioMainUI onCreate data:" + Text(data));
  m_data = data.isObject() ? data : JsonValue::object();
  m_asked.Replaced();
  Player* player = Player::current();
  // Stays empty while the player isn't initialized, which sends the code below through the login
  // instead of straight to signGame.
  m_userInfo = player && player->isInit() ? player->getAllInfo() : JsonValue();
  // Cleared so that the initGame at the end of this entry sends its request again, even on a
  // screen that entered before.
  m_isNetInit = false;
  m_isCreator = false;
  // Draws the seats from the new data right away, without waiting for sign-in. m_data must be set
  // by then, as the seats and the creator are read from it.
  initPlayer();
  if (m_userInfo.isObject()) {
    signGame(Boxed(std::string("onCreate")));
    return;
  }
  engine::Ref<AudioMainUI> self(this);
  // The first callback goes on with the sign-in; the second gets a result with the data of a match
  // and leaves the decision to exitGame.
  LoginManager::getInstance()->checkLogin(
      [self](std::int32_t) {
        if (self) self->signGame(Boxed(std::string("checkLogin")));
      },
      [self](std::int32_t result, const JsonValue& gameplay) {
        if (self) self->exitGame(result, gameplay);
      });
}

void AudioMainUI::signGame(Boxed pos) {
  const std::optional<std::string>& signed_in = NetData::getSigninGameName();
  Info("AudioMainUI signGame pos:" + pos.toText() + ",signin:" + signed_in.value_or(""));
  // Already signed in to this game: no second sign-in, and a possible "ingame" mark stays in
  // m_data, so initGame asks for a sync.
  if (signed_in && *signed_in == GameDef::GIDS::audiopk) {
    initGame();
    return;
  }
  engine::Ref<AudioMainUI> self(this);
  Hashtable gamedata;
  gamedata["gamename"] = Boxed(std::string(GameDef::GIDS::audiopk));
  gamedata["entertype"] = Boxed(std::string("joinaudiomain"));
  gamedata["callback"] = Boxed(Boxed::TableCallback([self](const Boxed::Table&) {
    if (!self) return;
    // After a fresh sign-in the mark is dropped, so initGame chooses between "playing" and a
    // normal join instead of a sync.
    if (self->m_data.isObject()) self->m_data.remove("ingame");
    self->initGame();
  }));
  Account::getInstance()->siginEx(gamedata);
}

void AudioMainUI::ShowUserInfo() {
  if (!m_userInfo.isObject()) return;
  SetText(labDiamond, TextOf(m_userInfo.get("roomcard")));
  SetText(labGold, TextOf(m_userInfo.get("gold")));
  if (labNick) SetText(labNick, CutNick(labNick.get(), TextOf(m_userInfo.get("nick"))));
  const std::string avatar = TextOf(m_userInfo.get("avatar"));
  // Ten characters or fewer aren't taken as a picture, and the head then keeps what it shows.
  if (avatar.size() > 10 && nodHead) GameUtil::DrawHead(ImageOf(nodHead.get()), avatar);
  if (m_userInfo.has("headFrame")) {
    const std::string frame = TextOf(m_userInfo.get("headFrame"));
    if (frame.size() > 10) {
      Show(nodHeadFrame, true);
      if (nodHeadFrame) GameUtil::DrawHead(ImageOf(nodHeadFrame.get()), frame);
    }
  } else {
    Show(nodHeadFrame, false);
  }
  JsonValue nameFrame = m_userInfo.get("nameFrame");
  GameUtil::DrawNickFrame(nameFrame.isString() ? std::optional<std::string>(nameFrame.asString()) : std::nullopt,
                          nodNickFrame);
}

void AudioMainUI::SendDesk(const std::string& event, JsonValue args) { m_asked.Send(event, std::move(args), true); }

bool AudioMainUI::IsLate(const std::string& event, std::int32_t eventid) const { return m_asked.IsLate(event, eventid); }

// Can run several times for one entry, from signGame, gameAudioRoomInfo and exitGame. The labels
// and buttons are reset each time, but m_isNetInit lets only one entry request out until onCreate
// clears it.
void AudioMainUI::initGame() {
  Info("AudioMainUI initGame m_isNetInit:" + std::string(m_isNetInit ? "true" : "false"));
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  ShowUserInfo();
  m_timeLeft = 0;
  SetText(labTime, "");
  SetText(labBet, "");
  SetText(labGameType, "");
  Show(nodWait, true);
  Show(btnJoin, false);
  Show(btnExit, false);
  Show(nodModify, false);
  if (!m_data.isObject()) m_data = JsonValue::object();
  const std::string roomId = currentRoomId();
  // Without a room id no request goes out and m_isNetInit stays false, so a later call can still
  // enter.
  if (!roomId.empty()) {
    if (!m_isNetInit) {
      // "ingame" wins over "playing", and with neither the user joins as a watcher. With
      // {"playing": true} the mark is removed and audiopk.back is sent; a second call finds
      // m_isNetInit set and sends nothing.
      if (m_data.has("ingame")) {
        // Set before the send, here and in the other branches, so that a call arriving during the
        // send can't start a second entry.
        m_isNetInit = true;
        SendDesk("audiopk.syncinfo");
      } else if (m_data.has("playing")) {
        m_data.remove("playing");
        m_isNetInit = true;
        SendDesk("audiopk.back");
      } else {
        JsonValue args = JsonValue::object();
        args.set("roomid", JsonValue(roomId));
        m_isNetInit = true;
        SendDesk("audiopk.watchjoin", args);
      }
    }
    // Emptied first, so that rewards of an earlier entry don't linger when this one brings none;
    // an empty list opens no window.
    m_platformRewardData = JsonValue();
    JsonValue reward = m_data.get("platformReward");
    if (reward.isArray() && reward.count() > 0) {
      m_platformRewardData = Tools::clone(reward);
      OpenWindow(AudioMainDef::WINS::get().BADGESPLIT, m_platformRewardData);
    }
  }
  NetSocket* socket = NetSocket::getInstance();
  // Asked for on each call, with or without a room.
  for (const char* icon : {"gameicon", "shopicon", "profileicon"}) socket->send(icon, Global::getIconVerInfo());
  const std::int64_t entered = LocalDB::getLong(kEnterTimeKey);
  if (entered > 0) {
    LocalDB::remove(std::string(kEnterTimeKey) + cfg::PLATFORM_ARGS);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    Info("EnterGameTime: " + std::to_string(now - entered) + " ms");
  }
}

// ---- seats ----

engine::GameObject* AudioMainUI::seatNode(std::int32_t n) const {
  // Takes the 1-based seat number: with four seats, 1 to 4 give a node, while 0 and 5 give none.
  // The test for n < 1 comes first because a negative number would turn huge in the cast.
  if (n < 1 || static_cast<std::size_t>(n) > nodsPlayer.size()) return nullptr;
  return nodsPlayer[static_cast<std::size_t>(n - 1)].get();
}

// An empty result means the seat is free or there is no seat node; callers use it directly as the
// test for an occupied seat.
JsonValue AudioMainUI::seatRecord(const NodeRef& seat) {
  if (!seat) return {};
  Boxed v = SceneNodeExtension::Var(seat)[std::string("pdata")];
  if (const auto* record = v.getIf<JsonValue>()) return *record;
  return {};
}

// Accepts or rejects the desk data as a whole: one bad record is enough for false. Missing players
// or a missing starttime pass, since an update need not carry them.
bool AudioMainUI::CheckDesk(const JsonValue& players, const JsonValue& states) const {
  if (players) {
    if (!players.isArray()) {
      Info("AudioMainUI bad desk players: " + Text(players));
      return false;
    }
    for (const JsonValue& p : players.elements()) {
      JsonValue idx = Get(p, "idx");
      // The idx must be an int from 1 to 4. An idx of 0 or 5, or the text "2", rejects the whole
      // list.
      if (!p.isObject() || !idx.isInt() || idx.asInt() < 1 || idx.asInt() > AudioMainDef::SEAT_MAXN) {
        Info("AudioMainUI bad seat record: " + Text(p));
        return false;
      }
    }
  }
  JsonValue start = Get(states, "starttime");
  if (start && !start.isInt() && !start.isLong()) {
    Info("AudioMainUI bad starttime: " + Text(start));
    return false;
  }
  return true;
}

// Redraws every seat from m_data, unlike joinPlayer and kickPlayer, which touch only some. A seat
// without a record is drawn as free, and if two records claim the same idx the first one wins.
void AudioMainUI::initPlayer() {
  if (Player* player = Player::current(); player && player->isInit()) m_userInfo = player->getAllInfo();
  const JsonValue players = m_data.isObject() ? m_data.get("players") : JsonValue();
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(nodsPlayer.size()); ++n) {
    JsonValue shown;
    if (players.isArray()) {
      for (const JsonValue& p : players.elements()) {
        JsonValue idx = Get(p, "idx");
        if (idx.isInt() && idx.asInt() == n) {
          shown = p;
          break;
        }
      }
    }
    setPlayerNodeData(nodsPlayer[static_cast<std::size_t>(n - 1)], shown);
  }
  refInfoView();
  // At most 3 players means one of the 4 seats is free. With a full or missing list m_audioOnSeat
  // stays set, so a later call can still act on it.
  if (players.isArray() && players.count() <= 3 && m_audioOnSeat) {
    if (!isSeatPlayer(players, myId())) {
      JsonValue args = JsonValue::object();
      args.set("onSeat", JsonValue(true));
      SendDesk("audiopk.sitdown", args);
    }
    // The wish is used up even when the user was already seated and nothing was sent; otherwise a
    // later redraw could seat a user who had stood up.
    m_audioOnSeat = false;
  }
}

// Fills free seats only. A seat that already shows a player keeps its record, even if the list now
// holds another one for that idx.
void AudioMainUI::joinPlayer() {
  const JsonValue players = m_data.get("players");
  if (players.isArray()) {
    for (const JsonValue& p : players.elements()) {
      JsonValue idx = Get(p, "idx");
      engine::GameObject* seat = idx.isInt() ? seatNode(idx.asInt()) : nullptr;
      if (seat && !seatRecord(seat)) setPlayerNodeData(seat, p);
    }
  }
  refInfoView();
}

void AudioMainUI::kickPlayer() {
  const JsonValue players = m_data.get("players");
  for (const NodeRef& seat : nodsPlayer) {
    JsonValue shown = seatRecord(seat);
    // Goes by player id, not by seat: a shown player whose id is still in the list stays where he
    // is drawn. Free seats are drawn as free once more.
    if (!shown || !isSeatPlayer(players, IdOf(shown))) setPlayerNodeData(seat, {});
  }
  refInfoView();
}

void AudioMainUI::hidePlayerKickClose() {
  for (const NodeRef& seat : nodsPlayer) {
    if (seatRecord(seat)) Show(BagNode(seat, "img_close"), false);
  }
}

// Draws one seat from a record, or as free when the record isn't an object. The kick button
// depends on m_data's "states", so m_data has to be up to date before the call.
void AudioMainUI::setPlayerNodeData(const NodeRef& seat, const JsonValue& record) {
  if (!seat) return;
  SceneNodeVar& bag = SceneNodeExtension::Var(seat);
  const bool occupied = record.isObject();
  // Stored before any picture is requested, because the download callbacks below read pdata to
  // learn whether the seat is still taken.
  bag["pdata"] = Boxed(occupied ? record : JsonValue());
  engine::GameObject* close = BagNode(seat, "img_close");
  engine::GameObject* head = BagNode(seat, "img_head");
  engine::GameObject* frame = BagNode(seat, "img_headFrame");
  engine::GameObject* nickFrame = BagNode(seat, "img_nameFrame");
  engine::GameObject* nick = BagNode(seat, "txt_name");
  auto* label = nick ? nick->GetComponent<engine::CanvasText>() : nullptr;
  // Hidden up front; only the creator test at the end shows it again, so the button of an earlier
  // player can't stay.
  Show(close, false);
  const std::int32_t pos = [&] {
    Boxed p = bag[std::string("txt_pos")];
    const auto* n = p.getIf<std::int32_t>();
    return n ? *n : 0;
  }();
  if (!occupied) {
    if (head) GameUtil::DrawHead(ImageOf(head), "audio_defaulthead");
    if (label) label->text = LangText("dating_audiopk_tip_1");
    Show(frame, false);
    // Only the image is switched off, not its object: the nick label is a child of this node, and
    // deactivating the node would hide the text as well.
    if (auto image = ImageOf(nickFrame)) image->SetEnabled(false);
    return;
  }
  engine::Ref<engine::GameObject> seatRef(seat);
  if (record.has("avatar")) {
    Show(head, true);
    const std::string avatar = TextOf(record.get("avatar"));
    if (head) {
      // A text of up to 10 characters gets the default head; from 11 on it is drawn as the
      // player's own picture.
      if (avatar.size() < 11) {
        GameUtil::DrawHead(ImageOf(head), "defaulthead");
      } else {
        engine::Ref<engine::GameObject> headRef(head);
        // The player may leave while the picture is loading, and the late picture would then sit
        // on a free seat. The callback puts the free-seat head back in that case and does nothing
        // when the seat is occupied, also by someone new.
        GameUtil::DrawHead(ImageOf(head), avatar, [seatRef, headRef, pos](engine::GameObject*) {
          if (!seatRef || seatRecord(seatRef)) return;
          Info("AudioMainUI setPlayerNodeData img_head DownloadFinish posid:" + std::to_string(pos) + ",data==null");
          if (headRef) GameUtil::DrawHead(ImageOf(headRef.get()), "audio_defaulthead");
        });
      }
    }
  }
  if (record.has("headFrame")) {
    const std::string url = TextOf(record.get("headFrame"));
    if (url.size() > 10) {
      Show(frame, true);
      engine::Ref<engine::GameObject> frameRef(frame);
      if (frame) {
        // The same check for a late head frame, but a free seat shows no frame, so the node is
        // hidden instead of redrawn.
        GameUtil::DrawHead(ImageOf(frame), url, [seatRef, frameRef, pos](engine::GameObject*) {
          if (!seatRef || seatRecord(seatRef)) return;
          Info("AudioMainUI setPlayerNodeData img_headFrame DownloadFinish posid:" + std::to_string(pos) +
               ",data==null");
          if (frameRef) frameRef->SetActive(false);
        });
      }
    } else {
      Show(frame, false);
    }
  } else {
    Show(frame, false);
  }
  if (label) label->text = CutNick(label, TextOf(record.get("nick")));
  if (record.has("nameFrame")) {
    JsonValue nf = record.get("nameFrame");
    GameUtil::DrawNickFrame(nf.isString() ? std::optional<std::string>(nf.asString()) : std::nullopt, nickFrame);
  } else if (auto image = ImageOf(nickFrame)) {
    image->SetEnabled(false);
  }
  const JsonValue states = m_data.isObject() ? m_data.get("states") : JsonValue();
  JsonValue creator = Get(states, "creator");
  // The kick button is for the room's creator and never on his own seat. With creator 7 and the
  // user being 7, a record with id 9 shows it and the one with id 7 doesn't; for user 9 no seat
  // shows it.
  if (creator.isInt() && creator.asInt() == myId() && IdOf(record) != creator.asInt()) Show(close, true);
}

// ---- a running match ----

void AudioMainUI::exitGame(std::int32_t result, const JsonValue& gamePlay) {
  Info("AudioMainUI exitGame result:" + std::to_string(result) + ",gamePlay:" + Text(gamePlay));
  JsonValue gameid = Get(gamePlay, "gameid");
  // A match of another game is left alone here.
  if (!gameid.isString() || gameid.asString() != GameDef::GIDS::audiopk) return;
  // Asks for the way back at once, without going through initGame or its m_isNetInit guard.
  // Results other than 1 and 0 do nothing.
  if (result == 1) {
    m_isBackGame = true;
    SendDesk("audiopk.back");
  } else if (result == 0) {
    if (cc::check(gamePlay, "deskid")) return;
    // Compared as text, so number and string ids match. A match in another room is only reported,
    // and this screen doesn't enter it.
    if (TextOf(gamePlay.get("roomid")) != currentRoomId()) {
      GameUtil::reportChangeGameRoom(GameDef::GIDS::audiopk, gamePlay);
      return;
    }
    NetData::setPlaying({});
    if (!m_data.isObject()) m_data = JsonValue::object();
    // The mark makes initGame send audiopk.back instead of a join, provided a room id is known, no
    // entry request went out before and m_data has no "ingame".
    m_data.set("playing", JsonValue(true));
    initGame();
  }
}

}  // namespace Tessaro::TrevikGame

// Stands outside the namespace, hence the full names. Each string is the key its field is
// registered under, so renaming a member must leave the string as it is, and a new scene field
// needs its own entry here.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::AudioMainUI, "Tessaro.TrevikGame.AudioMainUI",
                          .Field("labGold", &Tessaro::TrevikGame::AudioMainUI::labGold)
                          .Field("labDiamond", &Tessaro::TrevikGame::AudioMainUI::labDiamond)
                          .Field("labNick", &Tessaro::TrevikGame::AudioMainUI::labNick)
                          .Field("nodHead", &Tessaro::TrevikGame::AudioMainUI::nodHead)
                          .Field("nodHeadFrame", &Tessaro::TrevikGame::AudioMainUI::nodHeadFrame)
                          .Field("nodNickFrame", &Tessaro::TrevikGame::AudioMainUI::nodNickFrame)
                          .Field("labBet", &Tessaro::TrevikGame::AudioMainUI::labBet)
                          .Field("labGameType", &Tessaro::TrevikGame::AudioMainUI::labGameType)
                          .Field("nodsPlayer", &Tessaro::TrevikGame::AudioMainUI::nodsPlayer)
                          .Field("labTime", &Tessaro::TrevikGame::AudioMainUI::labTime)
                          .Field("nodWait", &Tessaro::TrevikGame::AudioMainUI::nodWait)
                          .Field("btnJoin", &Tessaro::TrevikGame::AudioMainUI::btnJoin)
                          .Field("btnExit", &Tessaro::TrevikGame::AudioMainUI::btnExit)
                          .Field("nodModify", &Tessaro::TrevikGame::AudioMainUI::nodModify)
                          .Field("nodLayGameSet", &Tessaro::TrevikGame::AudioMainUI::nodLayGameSet)
                          .Field("nodLayShopList", &Tessaro::TrevikGame::AudioMainUI::nodLayShopList)
                          .Field("nodLayShopDetail", &Tessaro::TrevikGame::AudioMainUI::nodLayShopDetail)
                          .Field("nodLayGameProp", &Tessaro::TrevikGame::AudioMainUI::nodLayGameProp)
                          .Field("BadgeResult", &Tessaro::TrevikGame::AudioMainUI::BadgeResult)
                          .Field("nodLayAudioRule", &Tessaro::TrevikGame::AudioMainUI::nodLayAudioRule)
                          .Field("shopIcon", &Tessaro::TrevikGame::AudioMainUI::shopIcon));
