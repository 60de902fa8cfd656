/*
 * Lets the creator of a voice room choose game type, entry cost and props, and sends the choice to
 * the server. The choice lives in m_selGameType and curPrice, where curPrice is a position in
 * prices(), the cost list of the chosen type, and not an amount. refWinData sets both from the
 * room's states, toggles and buttons change them, and refreshBtns brings the price label and its
 * two buttons in line, so it has to follow each change. A second small window here only closes
 * itself.
 */
#include "ludo/room/windows/WinAudioGameSet.h"

#include <charconv>
#include <climits>

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/room/lobby/AudioMainUI.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<WinAudioGameSet>;
  M::add("refWinData", &WinAudioGameSet::refWinData);
  M::add("refreshBtns", &WinAudioGameSet::refreshBtns);
  M::add("changePrice", &WinAudioGameSet::changePrice);
  M::add("MainBtnClick", &WinAudioGameSet::MainBtnClick);
  cc::Methods<WinAudioGameProp>::add("MainBtnClick", &WinAudioGameProp::MainBtnClick);
  return true;
}();

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

// A missing node, or one without a button component, is passed over.
void Enable(const engine::Ref<engine::GameObject>& node, bool on) {
  if (auto* button = node ? node->GetComponent<engine::CanvasButton>() : nullptr) button->interactable = on;
}

// Gives null for a value that is not an object, so nested reads such as states and then creator
// need no checks in between.
JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }

// A whole number, also from a number's text; 0 for anything else.
std::int64_t Number(const JsonValue& v) {
  if (v.isInt() || v.isLong()) return v.asLong();
  if (v.isDouble()) {
    const double d = v.asDouble();
    // The bounds lie just inside the 64-bit range, because casting a larger double is undefined.
    // NaN fails both comparisons and gives 0; 2.9 is cut to 2.
    return d > -9e18 && d < 9e18 ? static_cast<std::int64_t>(d) : 0;
  }
  if (!v.isString()) return 0;
  std::int64_t n = 0;
  const std::string& text = v.asString();
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text has to be the number: "12" gives 12, while "12a" and a value too large for 64
  // bits give 0.
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

}  // namespace

std::string WinAudioGameSet::notifyName() const { return AudioMainDef::WINS::get().GAMESET.notify; }

void WinAudioGameSet::Awake() {
  // The price buttons stay hidden until refreshBtns runs with the creator known.
  Show(btn_add, false);
  Show(btn_dec, false);
}

void WinAudioGameSet::OnEnable() {
  UIWindowBase::OnEnable();
  m_sceneScript = dynamic_cast<AudioMainUI*>(screen());
  if (!m_sceneScript) m_sceneScript = gameObject()->GetComponentInParent<AudioMainUI>();  // placed under its root
  m_isCreator = true;
  engine::Ref<WinAudioGameSet> self(this);
  // Buttons and toggles share m_controls, which OnDisable clears; otherwise each reopening would
  // connect them once more and a press would count twice.
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->MainBtnClick(Boxed());
  }, {}, m_controls);
  UIWindow::connectToggles(toggle_rule.get(), [self](engine::CanvasToggle& toggle) {
    if (self) self->GameTypeClicked(toggle);
  }, m_controls);
}

void WinAudioGameSet::OnDisable() {
  UIWindowBase::OnDisable();
  m_controls.Clear();
}

const std::vector<std::int32_t>& WinAudioGameSet::prices() const {
  static const std::vector<std::int32_t> none;
  const auto& all = GameDef::GAME_PRICES;
  // Types count from 1, so type 3 reads the list at index 2. Outside the range the caller gets a
  // static empty list, which keeps the returned reference valid; callers must expect no prices.
  if (m_selGameType < 1 || static_cast<std::size_t>(m_selGameType) > all.size()) return none;
  return all[static_cast<std::size_t>(m_selGameType - 1)];
}

void WinAudioGameSet::refWinData(const Boxed& dataInfo) {
  const JsonValue* given = dataInfo.getIf<JsonValue>();
  m_data = given ? *given : JsonValue();
  Logger::info("WinAudioGameSet refWinData this.m_data====" + (m_data ? m_data.toJson() : std::string("null")));
  m_matchInfos = JsonValue::object();
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  const JsonValue states = Get(m_data, "states");
  const JsonValue creator = Get(states, "creator");
  const JsonValue myId = Get(m_userInfo, "id");
  // Both ids must be present: Number turns a missing one into 0, so two missing ids would
  // otherwise match. Going through Number also lets 5 and "5" match.
  m_isCreator = creator && myId && Number(creator) == Number(myId);
  // Set without notifying, as this only mirrors the room's state and is not a choice by the user.
  if (toggle_item) toggle_item->SetIsOnWithoutNotify(Number(Get(states, "prop")) == 1);
  const std::int64_t type = Number(Get(states, "gametype"));
  // A type that is missing, not positive or too large for 32 bits falls back to 3.
  m_selGameType = type > 0 && type <= INT32_MAX ? static_cast<std::int32_t>(type) : 3;
  if (toggle_rule) {
    for (engine::CanvasToggle* toggle : toggle_rule->toggles()) {
      // This may run GameTypeClicked, which sets curPrice back to 0. The type is therefore set
      // before the loop and the price looked up after it.
      if (UIWindow::toggleValue(toggle->gameObject()->name()) == m_selGameType) toggle->SetIsOn(true);
    }
  }
  curPrice = 0;
  // Turns the room's cost into its position: in a list of 100, 500, 1000 a cost of 500 gives 1. A
  // cost the list does not hold leaves position 0.
  const std::int64_t cost = Number(Get(states, "cost"));
  if (cost > 0) {
    const auto& list = prices();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == cost) {
        curPrice = static_cast<std::int32_t>(i);
        break;
      }
    }
  }
  refreshBtns();
  Show(btnJoin, m_isCreator);
}

void WinAudioGameSet::refreshBtns() {
  const auto& list = prices();
  const auto n = static_cast<std::int32_t>(list.size());
  Show(btn_add, m_isCreator);
  Show(btn_dec, m_isCreator);
  // With three prices the add button works at positions 0 and 1 and the other at 1 and 2. With no
  // prices and curPrice at 0, both are off.
  Enable(btn_add, curPrice + 1 < n);
  Enable(btn_dec, curPrice != 0);
  // The range check gives a blank label for a type without prices instead of reading past the
  // list.
  if (lab_price) lab_price->text = curPrice < n ? std::to_string(list[static_cast<std::size_t>(curPrice)]) : std::string();
}

void WinAudioGameSet::changePrice(bool isAdd) {
  const auto n = static_cast<std::int32_t>(prices().size());
  curPrice += isAdd ? 1 : -1;
  // The upper limit has to come first: with no prices it gives -1, which the lower limit then
  // lifts to 0.
  if (curPrice > n - 1) curPrice = n - 1;
  if (curPrice < 0) curPrice = 0;
  refreshBtns();
}

void WinAudioGameSet::GameTypeClicked(engine::CanvasToggle& toggle) {
  // The toggle that is switched off can report too; only the one switched on carries the new type.
  if (!toggle.isOn()) return;
  const std::string name = toggle.gameObject()->name();
  Logger::info("WinAudioGameSet GameTypeClicked value:" + name);
  // The type is 0 until refWinData first sets it, so toggles reported before that change nothing.
  if (m_selGameType <= 0) return;
  m_selGameType = UIWindow::toggleValue(name);
  // The position belongs to the previous type's list, so it starts over with the new one.
  curPrice = 0;
  refreshBtns();
}

// The argument is not read; the pressed button is found by name.
void WinAudioGameSet::MainBtnClick(Boxed) {
  const std::string name = UIWindow::selectedName();
  const auto& wins = AudioMainDef::WINS::get();
  if (name == "btn_add" || name == "btn_dec") {
    changePrice(name == "btn_add");
  } else if (name == "btn_wanfa") {
    if (m_sceneScript) m_sceneScript->showUIWindow(wins.AUDIORULE, JsonValue());
  } else if (name == "btn_close") {
    close();
  } else if (name == "btn_item") {
    if (m_sceneScript) m_sceneScript->openUIWindow(wins.GAMEPROP, JsonValue());
  } else if (name == "btn_start_new") {
    const auto& list = prices();
    JsonValue states = JsonValue::object();
    states.set("gametype", m_selGameType);
    // The server gets the amount at the chosen position, not the position itself, and 0 when the
    // type has no prices.
    states.set("cost", curPrice < static_cast<std::int32_t>(list.size()) ? list[static_cast<std::size_t>(curPrice)] : 0);
    states.set("prop", toggle_item && toggle_item->isOn() ? 1 : 0);
    m_matchInfos = JsonValue::object();
    m_matchInfos.set("states", states);
    // The room id goes back as it came in the opening data. The window does not close itself after
    // sending.
    m_matchInfos.set("roomid", Get(m_data, "roomid"));
    NetSocket::getInstance()->send("audiopk.changerule", m_matchInfos, true);
  }
}

std::string WinAudioGameProp::notifyName() const { return AudioMainDef::WINS::get().GAMEPROP.notify; }

void WinAudioGameProp::OnEnable() {
  UIWindowBase::OnEnable();
  engine::Ref<WinAudioGameProp> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->MainBtnClick(Boxed());
  }, {}, m_controls);
}

void WinAudioGameProp::OnDisable() {
  UIWindowBase::OnDisable();
  m_controls.Clear();
}

void WinAudioGameProp::MainBtnClick(Boxed) {
  if (UIWindow::selectedName() == "guanbi") close();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinAudioGameSet, "Tessaro.TrevikGame.WinAudioGameSet",
                          .Field("toggle_rule", &Tessaro::TrevikGame::WinAudioGameSet::toggle_rule)
                          .Field("toggle_item", &Tessaro::TrevikGame::WinAudioGameSet::toggle_item)
                          .Field("lab_price", &Tessaro::TrevikGame::WinAudioGameSet::lab_price)
                          .Field("btn_add", &Tessaro::TrevikGame::WinAudioGameSet::btn_add)
                          .Field("btn_dec", &Tessaro::TrevikGame::WinAudioGameSet::btn_dec)
                          .Field("btnJoin", &Tessaro::TrevikGame::WinAudioGameSet::btnJoin));

// No fields are registered, since its one button is recognised by name.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinAudioGameProp, "Tessaro.TrevikGame.WinAudioGameProp");
