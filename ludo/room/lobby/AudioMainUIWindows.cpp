// The lobby screen's windows (layers loaded on first use through the lobby app and shown over
// the lobby), its buttons, the host notices that change the balances, and the one-time
// skin-trial tip.

#include <charconv>
#include <exception>

#include "engine/prefs/Prefs.h"
#include "ludo/room/UIWindow.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/room/windows/WinAudioShopList.h"
#include "ludo/shell/ChargeManager.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

void Info(const std::string& text) { Logger::info(Boxed(text)); }
// A missing value is logged as "null" instead of being serialised.
std::string Text(const JsonValue& v) { return v ? v.toJson() : std::string("null"); }
// Anything but an object yields no value, so lookups can be nested without checks in between:
// Get(Get(result, "args"), "coin") is simply empty when "args" is missing.
JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }
// Text comes back bare, without JSON quotes, so the number 120 and the text "120" both reach a
// label as 120; a missing value gives an empty string.
std::string TextOf(const JsonValue& v) { return !v ? std::string() : v.isString() ? v.asString() : v.toJson(); }
// Only a value held as int or long counts; an amount sent as text is refused.
bool Whole(const JsonValue& v) { return v.isInt() || v.isLong(); }

void SetText(const engine::Ref<engine::CanvasText>& label, const std::string& text) {
  if (label) label->text = text;
}

// The notice's JSON object; none (logged) when its text is not one.
JsonValue Notice(const char* handler, const Boxed& text) {
  JsonValue parsed;
  if (const auto* json = text.getIf<JsonValue>()) {
    parsed = *json;
  } else if (const std::string* s = text.getIf<std::string>()) {
    // A parse error must not leave the handler: it ends in the same logged "not a JSON object"
    // path as an array or a plain number.
    try {
      parsed = JsonValue::parse(*s);
    } catch (const std::exception&) {
      parsed = JsonValue();
    }
  }
  if (!parsed.isObject()) {
    Info(std::string("AudioMainUI ") + handler + ": the notice is not a JSON object: " + text.toText());
    return {};
  }
  return parsed;
}

// The template of a window that the lobby loads itself; none for the others.
const char* TemplateOf(const AudioMainDef::WINS_INFO& win) {
  // Windows are told apart by address, not by content. Callers must pass the entry of WINS::get()
  // itself, because a copy of it would match nothing here or in Layer.
  const auto& wins = AudioMainDef::WINS::get();
  if (&win == &wins.GAMESET) return "Prefab/layer_audiogameset.prefab";
  if (&win == &wins.SHOPLIST) return "Prefab/layer_shoplist.prefab";
  if (&win == &wins.AUDIORULE) return "Prefab/layer_audiorule.prefab";
  if (&win == &wins.BADGESPLIT) return "Prefab/layer_GetBadgeResult.prefab";
  if (&win == &wins.GAMEPROP) return "Prefab/layer_audiopropintro.prefab";
  return nullptr;
}

// Reads a button's parameter whatever form it was stored in. What cannot be read becomes 0, so
// callers cannot tell a bad parameter from a real 0.
std::int32_t IntParam(const Boxed& b) {
  if (const auto* i = b.getIf<std::int32_t>()) return *i;
  if (const auto* l = b.getIf<std::int64_t>()) return static_cast<std::int32_t>(*l);
  if (const auto* j = b.getIf<JsonValue>(); j && j->isInt()) return j->asInt();
  if (const auto* s = b.getIf<std::string>()) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
    // from_chars also succeeds on a numeric prefix, hence the check of end: "12" gives 12, while
    // "12a", an empty text and a number beyond 32 bits give 0.
    return ec == std::errc() && end == s->data() + s->size() ? v : 0;
  }
  return 0;
}

}  // namespace

// ---- windows ----

AudioMainUI::NodeRef* AudioMainUI::Layer(const Window& win) {
  // The address of the field is returned, not its node, so that OpenWindow can see whether the
  // layer is loaded and store it in place. Null means that the lobby keeps no field for the
  // window.
  const auto& wins = AudioMainDef::WINS::get();
  if (&win == &wins.GAMESET) return &nodLayGameSet;
  if (&win == &wins.SHOPLIST) return &nodLayShopList;
  if (&win == &wins.SHOPDETAIL) return &nodLayShopDetail;
  if (&win == &wins.GAMEPROP) return &nodLayGameProp;
  if (&win == &wins.BADGESPLIT) return &BadgeResult;
  if (&win == &wins.AUDIORULE) return &nodLayAudioRule;
  return nullptr;
}

void AudioMainUI::showUIWindow(const Window& win, const JsonValue& data) {
  Info("AudioMainUI showUIWindow " + win.scpname + " data:" + Text(data));
  if (!data) Info("AudioMainUI showUIWindow " + win.scpname + " without data");
  // A window without a field, or with one not yet filled, is passed on as an empty reference
  // together with its notify name. Nothing is loaded here; that is OpenWindow's work.
  NodeRef* layer = Layer(win);
  UIWindow::show(layer ? *layer : NodeRef(), win.notify, Boxed(data));
}

// The next window is shown even when the first has no layer to hide. It goes through showUIWindow,
// so its template is not loaded on this path.
void AudioMainUI::closeUIWindow(const Window& win, const Window* next, const JsonValue& nextData) {
  if (engine::GameObject* layer = getUIWindow(win)) UIWindow::hide(layer);
  if (next) showUIWindow(*next, nextData);
}

engine::GameObject* AudioMainUI::getUIWindow(const Window& win) const {
  const auto& wins = AudioMainDef::WINS::get();
  if (&win == &wins.GAMESET) return nodLayGameSet.get();
  if (&win == &wins.SHOPLIST) return nodLayShopList.get();
  if (&win == &wins.SHOPDETAIL) return nodLayShopDetail.get();
  if (&win == &wins.GAMEPROP) return nodLayGameProp.get();
  return nullptr;
}

bool AudioMainUI::isUIWindowShow(const Window& win) const { return UIWindow::isShown(getUIWindow(win)); }

// Hands the shop icon's link to a newly made shop list. The first component that offers "GetUrl"
// ends the search, even if its result is not text; if the call throws, the error is logged and the
// list keeps the link it had.
void AudioMainUI::ShopUrlToList(const NodeRef& layer) {
  auto* list = layer ? layer->GetComponent<WinAudioShopList>() : nullptr;
  if (!list || !shopIcon) return;
  // The jump link of the shop icon's component (its "GetUrl").
  for (const auto& comp : shopIcon->components()) {
    try {
      if (cc::BoundMethod getUrl = cc::GetMethod(comp.get(), "GetUrl")) {
        const Boxed url = getUrl({});
        if (const std::string* text = url.getIf<std::string>()) list->shopUrl = *text;
        return;
      }
    } catch (const std::exception& e) {
      Info(std::string("AudioMainUI shop icon GetUrl failed: ") + e.what());
      return;
    }
  }
}

engine::GameObject* AudioMainUI::loadResCallback(const cc::Template& fab) {
  return UIWindow::place(fab, gameObject());
}

// Shows a window, loading its layer first when needed. It is shown at once when its field is
// already filled, when it has no field, or when the lobby has no template for it; otherwise it
// appears only when the load delivers.
void AudioMainUI::OpenWindow(const Window& win, const JsonValue& data) {
  NodeRef* layer = Layer(win);
  const char* address = TemplateOf(win);
  if (!layer || *layer || !address) {
    showUIWindow(win, data);
    return;
  }
  Info(std::string("AudioMainUI load ") + address);
  engine::Ref<AudioMainUI> self(this);
  // The callback keeps this address and may run after OpenWindow has returned, so win has to
  // outlive the call. The entries of WINS::get() do; a local copy would not.
  const Window* target = &win;
  LuAudioMain::getInstance()->loadResource<cc::Template>(
      address, [self, target, data](std::shared_ptr<const cc::Template> fab) {
        // The lobby may have been destroyed while the template was loading.
        if (!self || !fab) return;
        const auto& wins = AudioMainDef::WINS::get();
        if (target == &wins.SHOPLIST && !self->shopIcon) return;
        // The badge layer shows the reward data the lobby holds when the load ends, not the data
        // captured at the call; with none left, the window is not opened.
        if (target == &wins.BADGESPLIT && !self->m_platformRewardData) return;
        NodeRef* field = self->Layer(*target);
        // Two quick taps can start two loads. The first delivery fills the field, and the second
        // finds it filled and only shows it, so no second layer is made.
        if (!*field) {
          *field = self->loadResCallback(*fab);
          // The link is set before showUIWindow below, so the list already has it when its notice
          // arrives.
          if (target == &wins.SHOPLIST && *field) self->ShopUrlToList(*field);
        }
        if (!*field) return;
        self->showUIWindow(*target, target == &wins.BADGESPLIT ? self->m_platformRewardData : data);
      });
}

// ---- buttons ----

void AudioMainUI::MainBtnClick(Boxed eventdata) {
  // One handler serves the lobby's buttons: the name of the selected one picks the action, and
  // eventdata matters only to "close", where it picks the seat.
  const std::string name = UIWindow::selectedName();
  const std::int32_t param = IntParam(eventdata);
  Info("AudioMainUI MainBtnClick btnname:" + name + ",eventdata:" + std::to_string(param));
  const auto& wins = AudioMainDef::WINS::get();
  engine::Ref<AudioMainUI> self(this);
  if (name == "btn_goldplus" || name == "btn_zuanplus") {
    const bool gold = name == "btn_goldplus";
    ChargeManager::getInstance()->doTrelkCharge(gold ? 0 : 1, [self, gold](const JsonValue& result) {
      if (!self) return;
      JsonValue code = Get(result, "code");
      // Only code 1 changes a label. For gold, {"code":1,"args":{"coin":500}} shows 500; with
      // another code or without the amount the old text stays. The player's stored balance is not
      // written here.
      if (!code.isInt() || code.asInt() != 1) return;
      JsonValue value = Get(Get(result, "args"), gold ? "coin" : "diamond");
      if (!value) return;
      SetText(gold ? self->labGold : self->labDiamond, TextOf(value));
    });
  } else if (name == "close") {
    JsonValue record = seatRecord(seatNode(param));
    // A seat with no player id in its record sends nothing, so a parameter read as 0 does no more
    // than look up that seat.
    if (!record.isObject() || !record.has("id")) return;
    JsonValue args = JsonValue::object();
    args.set("playerid", record.get("id"));
    NetSocket::getInstance()->send("audiopk.kickout", args, true);
  } else if (name == "btn_join") {
    SendDesk("audiopk.sitdown");
  } else if (name == "btn_exit") {
    NetSocket::getInstance()->send("audiopk.standup", {}, true);
  } else if (name == "btn_modify") {
    if (!nodModify || !nodModify->activeSelf()) return;
    JsonValue data = JsonValue::object();
    data.set("roomid", JsonValue(currentRoomId()));
    // Without room data the settings window still opens, only with no states.
    data.set("states", m_data.isObject() ? m_data.get("states") : JsonValue());
    OpenWindow(wins.GAMESET, data);
  } else if (name == "btn_shopnew") {
    OpenWindow(wins.SHOPLIST, JsonValue::object());
  } else if (name == "btn_help") {
    OpenWindow(wins.AUDIORULE, JsonValue());
  } else if (name == "btn_close") {
    // Inside the host app, leaving means asking the host to quit; elsewhere the module shows its
    // own main scene.
    if (cfg::isPlatTrelk) {
      SdkManager::getInstance()->request("quit", JsonValue(), nullptr);
    } else {
      Manager::getInstance()->changeUI("MainUI");
    }
  }
}

// ---- host notices ----

void AudioMainUI::balanceChange(const Boxed& data) {
  JsonValue notice = Notice("balanceChange", data);
  if (!notice) return;
  JsonValue coin = notice.get("coin"), diamond = notice.get("diamond");
  Info("AudioMainUI balanceChange coin:" + TextOf(coin) + ",diamond:" + TextOf(diamond));
  Player* player = Player::getInstance();
  // Each amount is taken separately, and only when it is a whole number above zero.
  // {"coin":300,"diamond":0} stores 300 under the player key "gold" and shows it, and leaves the
  // diamonds, kept under "roomcard", as they were.
  if (Whole(coin) && coin.asLong() > 0) {
    player->setInfoBykey("gold", Boxed(coin.asLong()));
    SetText(labGold, std::to_string(coin.asLong()));
  }
  if (Whole(diamond) && diamond.asLong() >= 1) {
    player->setInfoBykey("roomcard", Boxed(diamond.asLong()));
    SetText(labDiamond, std::to_string(diamond.asLong()));
  }
}

void AudioMainUI::updatePlayerInfos(const Boxed& args) {
  JsonValue notice;
  // Unlike the other notices, this one must arrive as a JSON value; text is not parsed and changes
  // nothing.
  if (const auto* j = args.getIf<JsonValue>()) notice = *j;
  JsonValue update = Get(notice, "info_update");
  if (!update.isObject() || !m_userInfo.isObject()) return;
  // The update's amount when it is one, else what the player holds (never the raw member).
  Player* player = Player::current();
  auto shown = [&](const char* key) {
    if (auto amount = Player::AmountOf(update.get(key))) return std::to_string(*amount);
    return player ? TextOf(player->getInfoBykey(key)) : std::string();
  };
  // Only a member present in the update touches its label, so a change of gold alone leaves the
  // diamonds' text.
  if (update.has("roomcard")) SetText(labDiamond, shown("roomcard"));
  if (update.has("gold")) SetText(labGold, shown("gold"));
  // The copy is replaced by the player's whole info, not merged with the update: new amounts get
  // into it only if the player already holds them.
  if (player) m_userInfo = player->getAllInfo();
}

void AudioMainUI::gameInvite(const Boxed& data) {
  JsonValue notice = Notice("gameInvite", data);
  if (!notice) return;
  JsonValue type = notice.get("roomType");
  // The ids may come as numbers or as text, and both are reported as text. A room type that is not
  // an int is reported as 0.
  GameUtil::reportGameInvite(TextOf(notice.get("roomId")), TextOf(notice.get("inviteOpenId")),
                             type.isInt() ? type.asInt() : 0);
}

void AudioMainUI::webviewClose(const Boxed&) {
  Info("AudioMainUI webviewClose");
  if (cfg::isPlatTrelk) SdkManager::getInstance()->request("quit", JsonValue(), nullptr);
}

void AudioMainUI::tipSkinTrail() {
  Player* player = Player::current();
  if (!player) return;
  JsonValue count = player->getPropByKey("1004", "itemn");
  // Checked before the flag is touched, so a player without the item does not use up the one tip.
  if (!Whole(count) || count.asLong() <= 0) return;
  constexpr const char* kKey = "isFirstLoad";
  // The stored flag is 1 only on the first pass. Without the key, 1 is written and the tip shows;
  // on the next call the key exists, 0 is written, and later calls keep it at 0.
  engine::Prefs::SetInt(kKey, engine::Prefs::HasKey(kKey) ? 0 : 1);
  if (engine::Prefs::GetInt(kKey, 0) == 1) Dialog::show(Dialog::TYPE_ONE_BTN, Boxed("dating_pub_tip_134"));
}

}  // namespace Tessaro::TrevikGame
