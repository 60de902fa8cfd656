/*
 * Fills the prop window from the shared prop pool and turns a press on an entry into a match
 * event. A refill reads the user's balances, removes the old entries, then makes one entry per
 * pool element of type 2 and hands it the pool key, the element and the target player's id. The
 * entry keeps both ids in its own fields, so a later press can send them without asking the
 * window.
 */
#include "ludo/room/windows/WinGameProp.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/match/LudoDef.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<WinGameProp>::add("refWinData", &WinGameProp::refWinData);
  cc::Methods<WinGameProp>::add("btnClick", &WinGameProp::btnClick);
  cc::Methods<propItemModel>::add("itemClick", &propItemModel::itemClick);
  return true;
}();

std::string TextOr(const JsonValue& v, const char* fallback) { return v ? v.toText() : std::string(fallback); }

}  // namespace

void propItemModel::showItem(const std::string& key, const JsonValue& element, std::int32_t playerid) {
  m_ganplayerid = playerid;
  m_propData = element;
  const JsonValue id = element.isObject() ? element.get("id") : JsonValue();
  // An id that is missing or not an int becomes 0.
  m_propid = id.isInt() ? id.asInt() : 0;
  MatchShopEntry::loadIcon(gameObject(), "item_icon", "Common/Texture/gameicon/" + key + ".png");
  Player* player = Player::current();
  const JsonValue held = player ? player->getPropByKey(key, "itemn") : JsonValue();
  // The count may be an int or a long. Anything else, including the null left when there is no
  // current player, counts as not held and shows the price, as a count of 0 does.
  if ((held.isInt() || held.isLong()) && held.asLong() >= 1) {
    MatchShopEntry::showHeld(gameObject());
  } else {
    MatchShopEntry::showPrice(gameObject(), element);
  }
}

void propItemModel::itemClick() {
  Logger::info(Boxed("propItemModel itemClick id:" + std::to_string(m_propid)));
  JsonValue payload = JsonValue::object();
  payload.set("playerid", m_ganplayerid);
  payload.set("propid", m_propid);
  MatchShopEntry::send(m_sceneScript.get(), "pushprop", payload);
}

std::string WinGameProp::notifyName() const { return LudoDef::EVENTS::NOTIFY_GAMEPROP; }

void WinGameProp::refWinData(const Boxed& dataInfo) {
  const JsonValue* given = dataInfo.getIf<JsonValue>();
  // Data that holds no JsonValue leaves m_data null and so the target id 0; the balances and the
  // list are still filled.
  m_data = given ? *given : JsonValue();
  Logger::debug(Boxed("WinGameProp refWinData this.m_data:" + (m_data ? m_data.toJson() : std::string("null"))));
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  const JsonValue user = m_userInfo.isObject() ? m_userInfo : JsonValue::object();
  if (mLabQuan) mLabQuan->text = UIWindow::itemCount("1002");
  if (mLabZuan) mLabZuan->text = TextOr(user.get("roomcard"), "0");
  if (mLabGold) mLabGold->text = TextOr(user.get("gold"), "0");
  // The old entries go before the pool is checked, so a pool that is not an object leaves no props
  // of the former filling.
  RemoveEntries();
  const JsonValue target = m_data.isObject() ? m_data.get("id") : JsonValue();
  m_ganplayerid = target.isInt() ? target.asInt() : 0;
  const JsonValue pool = Global::getInstance()->getPropPoolInfo();
  if (!pool.isObject()) return;
  for (const auto& [key, element] : pool.members()) {
    const JsonValue type = element.isObject() ? element.get("type") : JsonValue();
    // The type must be an int: a 2 stored as text or as a long is passed over as well.
    if (!type.isInt() || type.asInt() != 2) continue;
    engine::GameObject* entry = NewEntry();
    // No entry ends the whole filling, not just this element.
    if (!entry) return;
    if (auto* prop = entry->GetComponent<propItemModel>()) prop->showItem(key, element, m_ganplayerid);
  }
}

void WinGameProp::btnClick() {
  Logger::info(Boxed("WinGameProp btnClick btnname:" + UIWindow::selectedName()));
  MatchShopWindow::btnClick();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::propItemModel, "Tessaro.TrevikGame.propItemModel");

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinGameProp, "Tessaro.TrevikGame.WinGameProp",
                          .Field("mSVlist", &Tessaro::TrevikGame::WinGameProp::mSVlist)
                          .Field("mModelItem", &Tessaro::TrevikGame::WinGameProp::mModelItem)
                          .Field("mLabZuan", &Tessaro::TrevikGame::WinGameProp::mLabZuan)
                          .Field("mLabGold", &Tessaro::TrevikGame::WinGameProp::mLabGold)
                          .Field("mLabQuan", &Tessaro::TrevikGame::WinGameProp::mLabQuan));
