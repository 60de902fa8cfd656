/*
 * Builds the shop's detail panel: a row of preview pages, one per item of a list, each with a
 * button whose meaning depends on whether the item is owned, in use, on trial or not owned.
 * WinBuyDetail::setData must run first, since it drops the old pages, sizes the scroll content and
 * picks the start page. Pages are then made on demand, the current one and its neighbours, as
 * arrows or swipes move curPage. Each page works out its state once in its own setData, and a
 * later press acts on that stored state by sending a store request, asking about a trial or
 * opening the host's shop page.
 */
#include "ludo/room/windows/WinBuyDetail.h"

#include <algorithm>

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Numbers.h"
#include "engine/core/Prefab.h"
#include "ludo/room/UIWindow.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/room/windows/WinAudioShopList.h"
#include "ludo/shell/Global.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetSocket.h"
#include "ludo/shell/Player.h"
#include "ludo/shell/SdkManager.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/Tools.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// Registers the handlers by name during static initialisation. Nothing reads the constant; it
// exists so that the lambda runs.
[[maybe_unused]] const bool kMethods = [] {
  cc::Methods<WinBuyDetail>::add("onMainClicked", &WinBuyDetail::onMainClicked);
  cc::Methods<WinBuyDetail>::add("updateArrow", &WinBuyDetail::updateArrow);
  cc::Methods<oneAudioPreItem>::add("onMainClicked", &oneAudioPreItem::onMainClicked);
  return true;
}();

// A page is 640 wide and 750 high.
constexpr float kPageWidth = 640, kPageHeight = 750;
// The last second of the year 9999, in seconds since 1970: no real rental ends later.
constexpr std::int64_t kLatestDate = 253402300799;

void Info(const std::string& text) { Logger::info(Boxed(text)); }
void Debug(const std::string& text) { Logger::debug(Boxed(text)); }

void Show(const engine::Ref<engine::GameObject>& node, bool show) {
  if (node) node->SetActive(show);
}
template <class C>
void Show(const engine::Ref<C>& comp, bool show) {
  if (comp) comp->gameObject()->SetActive(show);
}

std::string Lang(const std::string& key) { return LangManager::getInstance()->getLocalString(key); }

bool Whole(const JsonValue& v) { return v.isInt() || v.isLong(); }
// A missing value, a string such as "500" or a fraction gives the fallback, so malformed server
// data never reaches the arithmetic as a number.
std::int64_t WholeOr(const JsonValue& v, std::int64_t fallback) { return Whole(v) ? v.asLong() : fallback; }

}  // namespace

// ---- preview page ----

void oneAudioPreItem::OnEnable() {
  // The handler checks its reference on each press, and OnDisable drops the connection, so
  // repeated enabling does not stack handlers.
  engine::Ref<oneAudioPreItem> self(this);
  UIWindow::connectButtons(btn.get(), [self] {
    if (self) self->onMainClicked();
  }, {}, m_clicks);
}

void oneAudioPreItem::OnDisable() { m_clicks.Clear(); }

// Closed only when "closeshop" is the whole number 1. A missing field, true or "1" counts as open,
// and game data that is not an object does too.
bool oneAudioPreItem::ShopClosed() const {
  const JsonValue closeshop = m_gameData.isObject() ? m_gameData.get("closeshop") : JsonValue();
  return Whole(closeshop) && closeshop.asLong() == 1;
}

// Puts a plain label on the button and hides the price text and its picture, so it may follow any
// earlier look.
void oneAudioPreItem::UseButton(const char* key) {
  if (lab_btn) lab_btn->text = Lang(key);
  Show(lab_btn, true);
  Show(img_price, false);
  Show(lab_btn_gold, false);
}

// Unlike UseButton this leaves lab_btn alone. It relies on setData having hidden that label
// before, otherwise both texts would show at once.
void oneAudioPreItem::Price(const std::string& text, bool picture) {
  if (lab_btn_gold) lab_btn_gold->text = text;
  Show(lab_btn_gold, true);
  Show(img_price, picture);
}

// Fills the page in a fixed order: ownership, resets, rental time, then the state with trials,
// which may hide the rental time again. The unnamed last bool has no effect.
void oneAudioPreItem::setData(const JsonValue& data, const JsonValue& tasteData, const JsonValue& list,
                              const std::optional<std::string>& url, bool) {
  curData = data;
  m_tasteData = tasteData;
  itemList = list;
  if (Player* player = Player::current()) m_userInfo = player->getAllInfo();
  m_gameData = Global::getInstance()->getGameData();
  Manager* manager = Manager::current();
  m_sceneScript = manager ? manager->getSceneScript() : nullptr;
  shopUrl = url;
  setItemImage(ShopItems::pictureName(data));

  // Kept apart from state because it also decides how "expires" is read below: an end date on an
  // owned item, a length on any other.
  const std::optional<std::int32_t> used = ShopItems::used(data);
  state = ShopItems::ownState(data);
  // An owned item keeps its button whatever it costs. One not owned loses it when "costn" is 0,
  // missing or not a whole number.
  if (used) {
    Show(btn, true);
  } else {
    Show(btn, WholeOr(data.get("costn"), 0) != 0);  // not for sale
  }
  Debug("oneAudioPreItem this.state==" + std::to_string(state));

  const JsonValue name = data.get("name");
  if (lab_name) lab_name->text = name.isString() ? Lang(name.asString()) : std::string();
  Show(lab_btn, false);
  Show(img_time, false);
  Show(lab_time, false);

  // Rental time: its length on an item not owned, what is left of it on an owned one. A time
  // outside any real date (before 1970 or past the year 9999) shows none.
  const std::int64_t expires = WholeOr(data.get("expires"), AudioMainDef::FOREVER_TIEM);
  // -1 stays for permanent items, for items not owned and for rejected times; only an owned rental
  // gets a remaining time.
  lastTime = -1;
  if (expires != AudioMainDef::FOREVER_TIEM) {
    if (expires < 0 || expires > kLatestDate) {
      Info("oneAudioPreItem expires outside any date: " + std::to_string(expires));
    } else {
      std::string text;
      if (!used) {
        // Whole days, rounded down: 168 gives "7Days" and 36 gives "1Days".
        text = std::to_string(expires / 24) + "Days";
      } else {
        // End date minus server time, in seconds. It is negative once the rental has run out, and
        // is limited to the 32-bit range before the cast, so a rental more than about 68 years
        // ahead reads as 2147483647 instead of wrapping.
        const std::int64_t left = engine::SaturatingSub<std::int64_t>(expires, NetSocket::serverNow());
        lastTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
        text = Tools::converTowTimeStr(lastTime);
      }
      if (lab_time) lab_time->text = text;
      Show(img_time, true);
      Show(lab_time, true);
    }
  }

  // From here state takes trials into account, and this is the value onMainClicked acts on. The
  // debug line above logged the one from ownership alone.
  state = ShopItems::useState(data, tasteData);
  // What the button offers by the use state (an item in use offers nothing). Past the owned
  // states the rental time goes, its mark and its text.
  if (btn) {
    if (auto* button = btn->GetComponent<engine::CanvasButton>()) button->interactable = state != ShopItems::IN_USE;
  }
  switch (state) {
    case ShopItems::OWNED:
      UseButton("dating_hall_label_36");
      break;
    case ShopItems::IN_USE:
      UseButton("dating_hall_label_37");
      break;
    case ShopItems::ON_TRIAL:
      Show(img_time, false);
      Show(lab_time, false);
      UseButton("dating_pub_tip_132");
      break;
    default: {
      Show(img_time, false);
      Show(lab_time, false);
      // These branches mirror the order in onMainClicked: shop open means buy, closed with coupons
      // means trial, closed without coupons leads to the host's shop page. Change both together,
      // or the label will promise something else than the press does.
      if (ShopClosed()) {
        if (ShopItems::trialCoupons() > 0) {
          Price(Lang("dating_pub_tip_131"), false);
        } else {
          UseButton("dating_bp_tip_36");
        }
        break;
      }
      Price(std::to_string(WholeOr(data.get("costn"), 0)), true);
      // Only costtype 1 with costid 1 or 2 picks a picture, imgsCostN[0] or imgsCostN[1]. Any
      // other combination, or a list too short, keeps the sprite already there.
      if (img_price && WholeOr(data.get("costtype"), 0) == 1) {
        const std::int64_t costid = WholeOr(data.get("costid"), 0);
        if (costid == 1 && !imgsCostN.empty()) img_price->sprite = imgsCostN[0];
        if (costid == 2 && imgsCostN.size() > 1) img_price->sprite = imgsCostN[1];
      }
      break;
    }
  }
}

void oneAudioPreItem::setItemImage(const std::string& name) { ShopItems::loadPicture(img_icon, name); }

// Acts on the state stored by the last setData; nothing here updates it after a request is sent.
void oneAudioPreItem::onMainClicked() {
  const std::string name = UIWindow::selectedName();
  if (name != "btn_huang") return;
  Info("oneAudioPreItem MainClicked btnname:" + name);
  const JsonValue id = curData.isObject() ? curData.get("id") : JsonValue();
  switch (state) {
    case ShopItems::OWNED:
      ShopItems::sendItem("store.use", id);
      return;
    case ShopItems::IN_USE:
      return;
    case ShopItems::ON_TRIAL: {
      // The trial ends: the item of its kind in use is put back.
      JsonValue inUse;
      // Looks for the item whose "used" is 1, the last one if there are several. If none is in
      // use, nothing is sent and the trial goes on.
      if (itemList.isArray()) {
        for (const JsonValue& item : itemList.elements()) {
          if (ShopItems::used(item) == 1) inUse = item;
        }
      }
      if (inUse) ShopItems::sendItem("store.use", inUse.get("id"));
      return;
    }
    default:
      break;
  }
  if (!ShopClosed()) {
    ShopItems::sendItem("store.buy", id);
    return;
  }
  if (ShopItems::trialCoupons() > 0) {
    // The dialog is answered later, so the callback keeps its own copies of the id and the trials
    // and does not touch the page, which may be gone by then.
    const JsonValue tastes = m_tasteData;
    Dialog::show(Dialog::TYPE_TWO_BTN, Boxed(std::string("dating_pub_tip_133")), [id, tastes](std::int32_t result) {
      if (result != 0) return;
      const auto trials = static_cast<std::int64_t>(tastes.isArray() ? tastes.count() : 0);
      // Each running trial takes up one coupon, and the coupons are counted again at the answer.
      // With 2 trials and 3 coupons the request goes out; with 2 and 2 the user gets a tip naming
      // the 2 trials.
      if (trials < ShopItems::trialCoupons()) {
        ShopItems::sendItem("store.taste", id);
        return;
      }
      JsonValue tip = JsonValue::object();
      tip.set("langid", "dating_pub_tip_137");
      tip.set("langnums", JsonValue(trials));
      Dialog::show(Dialog::TYPE_ONE_BTN, Boxed(tip));
    });
    return;
  }
  if (!cfg::isPlatTrelk) return;
  if (!shopUrl || shopUrl->empty()) {
    Info("shopUrl is null");
    return;
  }
  JsonValue params = JsonValue::object();
  params.set("url", *shopUrl);
  SdkManager::getInstance()->request("openUrl", params, [](const JsonValue&) { Info("onAudioPreItem clickBuy callBack!!!"); });
}

// ---- detail panel ----

void WinBuyDetail::OnEnable() {
  engine::Ref<WinBuyDetail> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->onMainClicked();
  }, {preItem.get(), mScroll.get()}, m_clicks);
  // There is one callback slot, filled while the panel is enabled and emptied in OnDisable, so a
  // hidden panel does not follow page changes.
  if (pageview) {
    pageview->OnPageChanged = [self](std::int32_t page) {
      if (self) self->pageViewEvent(page);
    };
  }
}

void WinBuyDetail::OnDisable() {
  m_clicks.Clear();
  if (pageview) pageview->OnPageChanged = nullptr;
}

// Starts over with a new list. Existing pages never refresh themselves, so changed items or trials
// show only after another call.
void WinBuyDetail::setData(const JsonValue& data, const JsonValue& items, const JsonValue& tasteData,
                           const std::optional<std::string>& shopUrl) {
  list = items.isArray() ? items : JsonValue::array();
  maxPage = static_cast<std::int32_t>(list.count());
  m_tasteData = tasteData;
  m_shopUrl = shopUrl;
  UIWindow::destroyChildren(mScroll.get());
  // One empty slot per item, so that a page's index is also its item's index in list.
  m_pages.assign(static_cast<std::size_t>(maxPage), NodeRef());
  if (mScroll) {
    if (auto* placement = mScroll->GetComponent<engine::CanvasPlacement>()) {
      placement->SetSizeDelta({kPageWidth * static_cast<float>(maxPage), kPageHeight});
    }
  }
  // Page 0 is the start when data matches no item; among several matches the last wins.
  std::int32_t selected = 0;
  for (std::size_t i = 0; i < list.count(); ++i) {
    if (list.at(i).isSame(data)) selected = static_cast<std::int32_t>(i);
  }
  if (pageview) pageview->refreshAwake(maxPage);
  // Set after refreshAwake, so a page change reported during that call could not replace the
  // selection.
  curPage = selected;
  if (pageview && maxPage > 0) pageview->pageTo(curPage);
  ShowPages();
  updateArrow();
  Info("WinBuyDetail selIndex==" + std::to_string(curPage));
}

// Returns the page at index, making and filling it on first use. An index outside the list gives
// nullptr, which lets ShowPages ask for neighbours past either end.
oneAudioPreItem* WinBuyDetail::page(std::int32_t index) {
  if (index < 0 || index >= maxPage || static_cast<std::size_t>(index) >= m_pages.size()) return nullptr;
  NodeRef& slot = m_pages[static_cast<std::size_t>(index)];
  if (!slot) {
    if (!preItem || !mScroll) return nullptr;
    engine::GameObject* made = engine::Instantiate(preItem.get(), mScroll.get());
    // Its own place on the content: page n spans n * 640 to (n + 1) * 640 from the left edge.
    if (auto* placement = made->GetComponent<engine::CanvasPlacement>()) {
      // The position counts from the anchor, so the anchor's distance from the left edge is taken
      // off. With 5 pages, index 2 and anchor and pivot both 0.5: 640 * 2.5 - 3200 * 0.5 = 0, the
      // middle of the content.
      const float anchor = kPageWidth * static_cast<float>(maxPage) * placement->anchorMin().x;
      placement->SetAnchoredPosition(
          {kPageWidth * (static_cast<float>(index) + placement->pivot().x) - anchor, placement->anchoredPosition().y});
    }
    made->SetActive(true);
    slot = made;
    if (auto* view = made->GetComponent<oneAudioPreItem>()) {
      view->setData(list.at(static_cast<std::size_t>(index)), m_tasteData, list, m_shopUrl, false);
    }
  }
  return slot->GetComponent<oneAudioPreItem>();
}

std::size_t WinBuyDetail::pagesMade() const {
  return static_cast<std::size_t>(std::count_if(m_pages.begin(), m_pages.end(), [](const NodeRef& p) { return static_cast<bool>(p); }));
}

// Makes the current page and both neighbours, so the next one is ready before a swipe reveals it.
// Pages left behind are kept until the next setData.
void WinBuyDetail::ShowPages() {
  for (std::int32_t i = curPage - 1; i <= curPage + 1; ++i) page(i);
}

void WinBuyDetail::TurnThePage(const std::string& type) {
  if (type == AudioMainDef::TurnThePageLeft) {
    curPage = std::max(0, curPage - 1);
  } else if (type == AudioMainDef::TurnThePageRight) {
    // The outer max matters for an empty list: min(-1, 1) is -1, which becomes 0.
    curPage = std::max(0, std::min(maxPage - 1, curPage + 1));
  }
  if (pageview && maxPage > 0) pageview->pageTo(curPage);
  ShowPages();
  updateArrow();
}

// At either end the arrow pointing outward is hidden; with one page or none, both are.
void WinBuyDetail::updateArrow() {
  Show(img_left, curPage > 0);
  Show(img_right, curPage < maxPage - 1);
}

void WinBuyDetail::pageViewEvent(std::int32_t page) {
  // std::clamp needs its lower bound not above the upper one, so an empty list, with maxPage - 1
  // at -1, must skip it.
  if (maxPage > 0) curPage = std::clamp(page, 0, maxPage - 1);
  ShowPages();
  updateArrow();
}

void WinBuyDetail::onMainClicked() {
  const std::string name = UIWindow::selectedName();
  Info("WinBuyDetail MainClicked btnname:" + name);
  if (name == "btn_left") {
    TurnThePage(AudioMainDef::TurnThePageLeft);
  } else if (name == "btn_right") {
    TurnThePage(AudioMainDef::TurnThePageRight);
  } else if (name == "btn_closeDetail") {
    // Hides the panel without destroying it; its pages stay until the next setData.
    gameObject()->SetActive(false);
  }
}

}  // namespace Tessaro::TrevikGame

// The field strings are separate from the C++ names, so renaming a member does not rename its
// registered slot.
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::oneAudioPreItem, "Tessaro.TrevikGame.oneAudioPreItem",
                          .Field("lab_name", &Tessaro::TrevikGame::oneAudioPreItem::lab_name)
                          .Field("img_icon", &Tessaro::TrevikGame::oneAudioPreItem::img_icon)
                          .Field("btn", &Tessaro::TrevikGame::oneAudioPreItem::btn)
                          .Field("lab_btn", &Tessaro::TrevikGame::oneAudioPreItem::lab_btn)
                          .Field("img_price", &Tessaro::TrevikGame::oneAudioPreItem::img_price)
                          .Field("lab_btn_gold", &Tessaro::TrevikGame::oneAudioPreItem::lab_btn_gold)
                          .Field("imgsCostN", &Tessaro::TrevikGame::oneAudioPreItem::imgsCostN)
                          .Field("img_time", &Tessaro::TrevikGame::oneAudioPreItem::img_time)
                          .Field("img_sidai", &Tessaro::TrevikGame::oneAudioPreItem::img_sidai)
                          .Field("lab_time", &Tessaro::TrevikGame::oneAudioPreItem::lab_time));

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinBuyDetail, "Tessaro.TrevikGame.WinBuyDetail",
                          .Field("img_left", &Tessaro::TrevikGame::WinBuyDetail::img_left)
                          .Field("img_right", &Tessaro::TrevikGame::WinBuyDetail::img_right)
                          .Field("pageview", &Tessaro::TrevikGame::WinBuyDetail::pageview)
                          .Field("mScroll", &Tessaro::TrevikGame::WinBuyDetail::mScroll)
                          .Field("preItem", &Tessaro::TrevikGame::WinBuyDetail::preItem));
