/*
 * Runs the voice-room shop: each opening asks the server for the item list, which onMessage
 * filters, splitList groups by type and sorts, and refreshScorllView turns into entries for the
 * tab in m_curType. Pressing an entry emits an event with its item, and showShopDetail answers by
 * filling the detail panel. After a trial or a refresh event the whole list is requested again
 * rather than patched. The helpers in ShopItems hold the rules for item state, pictures and the
 * store message format.
 */
#include "ludo/room/windows/WinAudioShopList.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/room/lobby/LuAudioMain.h"
#include "ludo/room/windows/WinBuyDetail.h"
#include "ludo/shell/EventHandler.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<WinAudioShopList>;
  M::add("refWinData", &WinAudioShopList::refWinData);
  M::add("refShopList", &WinAudioShopList::refShopList);
  M::add("showShopDetail", &WinAudioShopList::showShopDetail);
  M::add("onMainClicked", &WinAudioShopList::onMainClicked);
  M::add("sendMsg", &WinAudioShopList::sendMsg);
  cc::Methods<oneAudioShopItem>::add("clickBg", &oneAudioShopItem::clickBg);
  return true;
}();

constexpr const char* kTag = "WinAudioShopList";
constexpr const char* kTransfer = "audiopk.transfer";

void Info(const std::string& text) { Logger::info(Boxed(text)); }
void Debug(const std::string& text) { Logger::debug(Boxed(text)); }

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}

// Text and doubles do not count as whole, so asLong can be read without conversion once this is
// true.
bool Whole(const JsonValue& v) { return v.isInt() || v.isLong(); }

}  // namespace

// ---- shop items ----

namespace ShopItems {

// Keeps two things apart that a plain number would blur: no value means the user does not own the
// item, while 0 means owned but not in use. An unexpected value such as 7 reads as owned.
std::optional<std::int32_t> used(const JsonValue& item) {
  JsonValue u = item.isObject() ? item.get("used") : JsonValue();
  if (u.isEmpty()) return std::nullopt;
  // The server lists the item as owned; only 1 says it is in use.
  return u.isInt() && u.asInt() == IN_USE ? IN_USE : OWNED;
}

std::int32_t ownState(const JsonValue& item) { return used(item).value_or(NOT_OWNED); }

// Combines ownership with the ids on trial. Ids divided by 10000 give the item's type, so a trial
// of 30012 concerns type 3: the type 3 item in use drops to owned, as the trial takes its place,
// and item 30012 itself becomes on trial even if it is not owned.
std::int32_t useState(const JsonValue& item, const JsonValue& tasteids) {
  std::int32_t state = ownState(item);
  if (!tasteids.isArray() || !item.isObject()) return state;
  const JsonValue type = item.get("type"), id = item.get("id");
  for (const JsonValue& t : tasteids.elements()) {
    if (!Whole(t)) continue;
    if (used(item) && state == IN_USE && Whole(type) && type.asLong() == t.asLong() / 10000) state = OWNED;
    // Comes after the check above so that an item both in use and on trial ends as on trial. Later
    // ids cannot undo that, because the check only touches the in-use state.
    if (Whole(id) && id.asLong() == t.asLong()) state = ON_TRIAL;
  }
  return state;
}

// Type 2 with id 20001 gives "chess_20001". An unknown type or an id that is not whole gives an
// empty name, which loadPicture takes as nothing to load.
std::string pictureName(const JsonValue& item) {
  const JsonValue type = item.isObject() ? item.get("type") : JsonValue();
  const JsonValue idValue = item.isObject() ? item.get("id") : JsonValue();
  if (!type.isInt() || !Whole(idValue)) return {};
  const std::string id = std::to_string(idValue.asLong());
  switch (type.asInt()) {
    case 1: return "touzi_" + id + "_0";
    case 2: return "chess_" + id;
    case 3: return "audio_chessboard_" + id + "_x";
    case 4: return "head_" + id;
    case 5: return "chatbox_" + id;
    default: return {};
  }
}

void loadPicture(const engine::Ref<engine::CanvasImage>& icon, const std::string& name) {
  if (name.empty()) return;
  engine::Ref<engine::CanvasImage> target = icon;
  LuAudioMain::getInstance()->loadResource<engine::Sprite>(
      "Texture/shopitem/" + name + ".png", [target](std::shared_ptr<const engine::Sprite> sprite) {
        // The picture may arrive after the entry has been destroyed, for example by a change of
        // tab, so the captured reference is tested first.
        if (!target || !sprite) return;
        target->sprite = std::move(sprite);
        // Makes the icon opaque again; oneAudioShopItem::setData hides it until this point.
        target->color = glm::vec4(1, 1, 1, 1);
      });
}

// Store messages travel inside one transfer message: the store's own event name, such as
// "store.list", goes in the payload, and onMessage unpacks the answer the same way. Missing args
// are sent as an empty object.
void send(const std::string& eventname, const JsonValue& args, bool wait) {
  JsonValue payload = JsonValue::object();
  payload.set("gamename", "store");
  payload.set("eventname", eventname);
  payload.set("args", args ? args : JsonValue::object());
  // A wait shows the wait view without its picture, and the screen stays untouchable.
  NetSocket::getInstance()->send(kTransfer, payload, wait, false, wait);
}

void sendItem(const std::string& eventname, const JsonValue& itemid) {
  JsonValue args = JsonValue::object();
  args.set("itemid", itemid);
  send(eventname, args);
}

std::int64_t trialCoupons() {
  Player* player = Player::current();
  JsonValue count = player ? player->getPropByKey("1004", "itemn") : JsonValue();
  // No player, or a count that is not whole, reads as no coupons.
  return Whole(count) ? count.asLong() : 0;
}

}  // namespace ShopItems

// ---- list entry ----

void oneAudioShopItem::OnEnable() {
  engine::Ref<oneAudioShopItem> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->clickBg();
  }, {}, m_clicks);
}

void oneAudioShopItem::OnDisable() { m_clicks.Clear(); }

void oneAudioShopItem::setData(const JsonValue& data, const JsonValue& tasteData) {
  // Transparent until the sprite is loaded, so the template's picture does not show for the wrong
  // item. An item without a known picture stays transparent.
  if (img_icon) img_icon->color = glm::vec4(1, 1, 1, 0);
  m_data = data;
  m_tasteData = tasteData;
  setItemImage(ShopItems::pictureName(data));
  refUseState();
}

// The marks follow from a single state, so in use, locked and on trial never show together; an
// item that is owned but idle shows none of them.
void oneAudioShopItem::refUseState() {
  const std::int32_t state = ShopItems::useState(m_data, m_tasteData);
  const bool inUse = ShopItems::used(m_data) && state == ShopItems::IN_USE;
  Show(nodShiYong, inUse);
  Show(nodSuo, state == ShopItems::NOT_OWNED);
  Show(nodTrial, state == ShopItems::ON_TRIAL);
  Show(nodBgSelect, inUse);
  Show(nodBgTrial, state == ShopItems::ON_TRIAL);
}

void oneAudioShopItem::setItemImage(const std::string& name) { ShopItems::loadPicture(img_icon, name); }

void oneAudioShopItem::clickBg() {
  // The entry does not know its window: the item travels in the event, which WinAudioShopList
  // listens to while it is open. Before setData there is no item and a press does nothing.
  if (m_data.isObject()) cc::director::emit(AudioMainDef::EVENTS::OPENITEM, Boxed(m_data));
}

// ---- the shop window ----

std::string WinAudioShopList::notifyName() const { return AudioMainDef::WINS::get().SHOPLIST.notify; }

void WinAudioShopList::OnEnable() {
  UIWindowBase::OnEnable();
  engine::Ref<WinAudioShopList> self(this);
  NetData::addEventListener(
      kTransfer,
      [self](const std::string& event, const JsonValue& args, std::int32_t id) {
        // The result tells the sender whether the message was handled; it is false once the window
        // is gone.
        return self && self->onMessage(event, args, id);
      },
      kTag);
  // Both listeners are taken off in OnDisable with the same event and binding, so the pairs must
  // stay alike.
  cc::director::on(AudioMainDef::EVENTS::OPENITEM, cc::director::Listener::bind(this, &WinAudioShopList::showShopDetail));
  cc::director::on(AudioMainDef::EVENTS::REF_SHOPLIST, cc::director::Listener::bind(this, &WinAudioShopList::refShopList));
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->onMainClicked();
  }, {shopItem.get(), nodLayBuyDetail.get(), Content()}, m_controls);
  UIWindow::connectToggles(toggle_choice.get(), [self](engine::CanvasToggle& toggle) {
    if (self) self->GameTypeClicked(toggle);
  }, m_controls);
  // 0 marks a fresh opening, which refWinData turns into the first tab.
  m_curType = 0;
  HideDetail();
}

void WinAudioShopList::OnDisable() {
  UIWindowBase::OnDisable();
  NetData::removeEventListener(kTransfer, std::string(kTag));
  cc::director::off(AudioMainDef::EVENTS::OPENITEM, cc::director::Listener::bind(this, &WinAudioShopList::showShopDetail));
  cc::director::off(AudioMainDef::EVENTS::REF_SHOPLIST, cc::director::Listener::bind(this, &WinAudioShopList::refShopList));
  m_controls.Clear();
  RemoveEntries();
  HideDetail();
}

engine::GameObject* WinAudioShopList::Content() const {
  if (!mScrollShopList) return nullptr;
  if (mScrollShopList->content) return mScrollShopList->content->gameObject();
  return mScrollShopList->gameObject();
}

// The parent's children are destroyed first, then the references to them are dropped, so m_entries
// never keeps entries that are no longer in the list.
void WinAudioShopList::RemoveEntries() {
  UIWindow::destroyChildren(Content());
  m_entries.clear();
}

void WinAudioShopList::HideDetail() { Show(nodLayBuyDetail, false); }

void WinAudioShopList::refWinData(const Boxed& dataInfo) {
  const JsonValue* given = dataInfo.getIf<JsonValue>();
  m_data = given ? *given : JsonValue();
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  // Every opening starts on the board tab.
  if (m_curType == 0) m_curType = 3;
  GameUtil::setToggerCheck(toggle_choice, 3);
  if (mLabQuan) mLabQuan->text = UIWindow::itemCount("1004");
  // The sorted items of the last answer are kept when the window closes, so a tab shown before the
  // reply can still be filled from them.
  sendMsg();
}

void WinAudioShopList::sendMsg() { ShopItems::send("store.list", JsonValue::object(), true); }

// True means the message was a transfer, even one that is malformed or holds a store event this
// window does not act on; other messages give false.
bool WinAudioShopList::onMessage(const std::string& event, const JsonValue& args, std::int32_t) {
  if (event != kTransfer) return false;
  Debug("WinAudioShopList onMessage event:" + event + ",args:" + (args ? args.toJson() : std::string("null")));
  const JsonValue eventname = args.isObject() ? args.get("eventname") : JsonValue();
  if (!eventname.isString()) return true;
  if (eventname.asString() == "store.list") {
    m_shopInfos = SoundItems(args.get("list"));
    // Stored before splitList, because the entries it creates read the trial ids to find their
    // state.
    m_shopTasteInfos = SoundTasteIds(args.get("tasteids"));
    GameUtil::setToggerCheck(toggle_choice, m_curType);
    splitList(m_shopInfos);
  } else if (eventname.asString() == "store.taste") {
    // A trial changes the state of other items of the type too, so the panel closes and the list
    // is fetched anew.
    HideDetail();
    sendMsg();
  }
  return true;
}

// Lets through only items that the later steps can read without checks: an object with an int
// type, a whole id and a numeric priority. splitList relies on this when it calls asInt on the
// type. The server's order is kept, and anything but an array gives an empty list.
JsonValue WinAudioShopList::SoundItems(const JsonValue& list) {
  JsonValue sound = JsonValue::array();
  if (!list.isArray()) {
    Info("WinAudioShopList store.list: the list is not an array: " + (list ? list.toJson() : std::string("null")));
    return sound;
  }
  // Counted per type, so one overlong kind cannot push out items of another.
  std::map<std::int32_t, std::size_t> perKind;
  std::size_t cut = 0;
  for (const JsonValue& item : list.elements()) {
    const JsonValue priority = item.isObject() ? item.get("priority") : JsonValue();
    // The object test comes first, so get is not called on a value that is not an object.
    if (!item.isObject() || !item.get("type").isInt() || !Whole(item.get("id"))) {
      Info("WinAudioShopList store.list: an item without a whole type and id is left out: " + item.toJson());
    } else if (!Whole(priority) && !priority.isDouble()) {
      Info("WinAudioShopList store.list: an item whose priority is no number is left out: " + item.toJson());
    } else if (++perKind[item.get("type").asInt()] > kMaxItemsPerKind) {
      // The counter has already gone up in the condition, so a kind keeps exactly kMaxItemsPerKind
      // items and the next one is the first to go. These are totalled and logged once instead of
      // one by one.
      ++cut;
    } else {
      const JsonValue used = item.get("used");
      // An odd "used" is only logged and the item stays in, since ShopItems::used reads it as
      // owned.
      if (!used.isEmpty() && !(used.isInt() && (used.asInt() == ShopItems::OWNED || used.asInt() == ShopItems::IN_USE))) {
        Info("WinAudioShopList store.list: an item whose used is neither 0 nor 1 reads as owned: " + item.toJson());
      }
      sound.add(item);
    }
  }
  if (cut > 0) {
    Info("WinAudioShopList store.list: " + std::to_string(cut) + " items past " + std::to_string(kMaxItemsPerKind) +
         " of their kind are left out");
  }
  return sound;
}

JsonValue WinAudioShopList::SoundTasteIds(const JsonValue& tasteids) {
  JsonValue sound = JsonValue::array();
  // No trial ids is an ordinary answer and is not logged, unlike a value of the wrong kind below.
  if (!tasteids) return sound;
  if (!tasteids.isArray()) {
    Info("WinAudioShopList store.list: tasteids is not an array: " + tasteids.toJson());
    return sound;
  }
  for (const JsonValue& id : tasteids.elements()) {
    if (Whole(id)) {
      sound.add(id);
    } else {
      Info("WinAudioShopList store.list: a trial id that is no whole number is left out: " + id.toJson());
    }
  }
  return sound;
}

void WinAudioShopList::refShopList(const Boxed&) {
  // The panel may show a state that the new list changes, so it closes before the request.
  HideDetail();
  sendMsg();
}

void WinAudioShopList::showShopDetail(const Boxed& data) {
  const JsonValue* item = data.getIf<JsonValue>();
  if (!item || !item->isObject()) return;
  Debug("WinAudioShopList showShopDetail data:" + item->toJson());
  if (!nodLayBuyDetail) return;
  Show(nodLayBuyDetail, true);
  auto* detail = nodLayBuyDetail->GetComponent<WinBuyDetail>();
  if (!detail) return;
  // Uses find and not the index operator, which would add an empty kind to the map. The panel gets
  // all items of the current tab along with the pressed one, or an empty array if the tab has
  // none.
  auto kind = shopListData.find(m_curType);
  detail->setData(*item, kind != shopListData.end() ? kind->second : JsonValue::array(), m_shopTasteInfos, shopUrl);
}

void WinAudioShopList::GameTypeClicked(engine::CanvasToggle& toggle) {
  if (!toggle.isOn()) return;
  const std::string name = toggle.gameObject()->name();
  Info("WinAudioShopList GameTypeClicked value:" + name);
  const std::int32_t type = UIWindow::toggleValue(name);
  // A negative value from the name stands for no tab, so the current one stays.
  if (type < 0) return;
  clickToggle(type);
}

void WinAudioShopList::clickToggle(std::int32_t curtype) {
  m_curType = curtype;
  // refreshScorllView only appends, so the previous tab's entries have to go first.
  RemoveEntries();
  refreshScorllView();
}

void WinAudioShopList::onMainClicked() {
  const std::string name = UIWindow::selectedName();
  Info("WinAudioShopList MainClicked btnname:" + name);
  if (name == "btn_close") close();
}

void WinAudioShopList::splitList(const JsonValue& list) {
  Info("WinAudioShopList splitList list:" + (list ? list.toJson() : std::string("null")));
  RemoveEntries();
  shopListData.clear();
  if (list.isArray()) {
    for (const JsonValue& item : list.elements()) {
      JsonValue& kind = shopListData[item.get("type").asInt()];
      // The index operator creates a null value for a type seen for the first time; it becomes an
      // array before the first add. The reference makes the add land in the map itself.
      if (!kind) kind = JsonValue::array();
      kind.add(item);
    }
  }
  for (auto& [type, items] : shopListData) sortList(items);
  // Set even when the list is empty. Until then refreshScorllView does nothing, so a toggle set
  // before the first answer draws no entries.
  m_split = true;
  refreshScorllView();
}

// Sorts by rising priority: 3, 1, 2 becomes 1, 2, 3. The sort is stable, so items of equal
// priority keep the server's order. It works on a copy of the elements and then replaces the list.
void WinAudioShopList::sortList(JsonValue& list) {
  if (!list.isArray()) return;
  std::vector<JsonValue> items = list.elements();
  auto priority = [](const JsonValue& item) {
    const JsonValue p = item.isObject() ? item.get("priority") : JsonValue();
    // Int, long and double priorities are compared as doubles, so they can be mixed in one list.
    return p.isInt() || p.isLong() || p.isDouble() ? p.asDouble() : 0.0;
  };
  std::stable_sort(items.begin(), items.end(),
                   [&](const JsonValue& a, const JsonValue& b) { return priority(a) < priority(b); });
  JsonValue sorted = JsonValue::array();
  for (const JsonValue& item : items) sorted.add(item);
  list = sorted;
}

void WinAudioShopList::refreshScorllView() {
  if (!m_split) return;
  engine::GameObject* content = Content();
  auto kind = shopListData.find(m_curType);
  // A type without items leaves the list empty; callers have already removed the old entries.
  if (!content || !shopItem || kind == shopListData.end()) return;
  for (const JsonValue& item : kind->second.elements()) {
    engine::GameObject* entry = engine::Instantiate(shopItem.get(), content);
    entry->SetActive(true);
    m_entries.emplace_back(entry);
    // The trial ids go along with the item, because its own "used" value is not enough to tell the
    // state.
    if (auto* view = entry->GetComponent<oneAudioShopItem>()) view->setData(item, m_shopTasteInfos);
  }
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::oneAudioShopItem, "Tessaro.TrevikGame.oneAudioShopItem",
                          .Field("nodBgSelect", &Tessaro::TrevikGame::oneAudioShopItem::nodBgSelect)
                          .Field("nodBgTrial", &Tessaro::TrevikGame::oneAudioShopItem::nodBgTrial)
                          .Field("img_icon", &Tessaro::TrevikGame::oneAudioShopItem::img_icon)
                          .Field("nodShiYong", &Tessaro::TrevikGame::oneAudioShopItem::nodShiYong)
                          .Field("nodSuo", &Tessaro::TrevikGame::oneAudioShopItem::nodSuo)
                          .Field("nodTrial", &Tessaro::TrevikGame::oneAudioShopItem::nodTrial));

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinAudioShopList, "Tessaro.TrevikGame.WinAudioShopList",
                          .Field("mScrollShopList", &Tessaro::TrevikGame::WinAudioShopList::mScrollShopList)
                          .Field("mLabQuan", &Tessaro::TrevikGame::WinAudioShopList::mLabQuan)
                          .Field("shopItem", &Tessaro::TrevikGame::WinAudioShopList::shopItem)
                          .Field("toggle_choice", &Tessaro::TrevikGame::WinAudioShopList::toggle_choice)
                          .Field("nodLayBuyDetail", &Tessaro::TrevikGame::WinAudioShopList::nodLayBuyDetail));
