#pragma once
// The voice-room lobby's skin shop: the shop window `WinAudioShopList` (one tab per item kind,
// the list of that kind, the user's trial coupons) with its list entries `oneAudioShopItem`;
// the detail panel with its preview pages is in WinBuyDetail.h. All shop traffic is the socket
// event "audiopk.transfer" {"gamename": "store", "eventname", "args"}, which the server answers
// with the same event and the "eventname" again.
//
//   lobby->showUIWindow(AudioMainDef::WINS::get().SHOPLIST, JsonValue::object());
//
// Follows the window pattern: while open it listens to its notify event, to "openShop" and
// "refShopList", and to "audiopk.transfer" under the tag "WinAudioShopList". Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

// What the list entry and the preview page share about a shop item.
namespace ShopItems {

// Use states of an item.
constexpr std::int32_t OWNED = 0, IN_USE = 1, NOT_OWNED = 2, ON_TRIAL = 3;

// The item's `used` when it has one: the user owns it. Only 1 is IN_USE; any other value
// reads as OWNED (the server lists the item as owned).
std::optional<std::int32_t> used(const JsonValue& item);
// The state from `used` alone (NOT_OWNED without one).
std::int32_t ownState(const JsonValue& item);
// The state with the items on trial: a trial of the same kind (id / 10000) displaces the item
// in use, and the item on trial is ON_TRIAL.
std::int32_t useState(const JsonValue& item, const JsonValue& tasteids);
// The picture name of the item by its kind ("" for another kind); its picture is
// "Texture/shopitem/" + name + ".png" of the lobby bundle.
std::string pictureName(const JsonValue& item);
// Loads the picture of that name into icon through the lobby app; on arrival, while the icon
// exists, shows it opaque white. An empty name loads nothing.
void loadPicture(const engine::Ref<engine::CanvasImage>& icon, const std::string& name);
// Sends a store request: "audiopk.transfer" {"gamename": "store", "eventname", "args"}.
void send(const std::string& eventname, const JsonValue& args, bool wait = false);
// Sends eventname with {"itemid": id}, without the wait view.
void sendItem(const std::string& eventname, const JsonValue& itemid);
// The user's trial coupons (item "1004"): its count, 0 when none.
std::int64_t trialCoupons();

}  // namespace ShopItems

// One entry of the shop list.
class oneAudioShopItem : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef nodBgSelect, nodBgTrial;  // in-use and trial backgrounds
  engine::Ref<engine::CanvasImage> img_icon;
  NodeRef nodShiYong, nodSuo, nodTrial;  // in-use mark, lock, trial mark

  JsonValue m_data, m_tasteData;

  void OnEnable() override;
  void OnDisable() override;

  void setData(const JsonValue& data, const JsonValue& tasteData);
  void refUseState();
  void setItemImage(const std::string& name);
  // Emits "openShop" with the item when the entry has one.
  void clickBg();

 private:
  engine::Connections m_clicks;
};

class WinAudioShopList : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // Items of one kind kept from a "store.list" answer, in the answer's order; the rest are
  // left out (one log line per answer).
  static constexpr std::size_t kMaxItemsPerKind = 200;

  // Template slots.
  engine::Ref<engine::CanvasScrollView> mScrollShopList;
  engine::Ref<engine::CanvasText> mLabQuan;  // trial coupon count
  NodeRef shopItem;                          // entry template
  engine::Ref<engine::CanvasToggleGroup> toggle_choice;  // tabs "toggle" + kind
  NodeRef nodLayBuyDetail;                   // the detail panel (WinBuyDetail)

  const std::vector<std::string> m_netEvents{"audiopk.transfer"};
  JsonValue m_shopInfos = JsonValue::array();       // the sound items of the last "store.list"
  JsonValue m_shopTasteInfos = JsonValue::array();  // its "tasteids"
  std::int32_t m_curType = 0;
  JsonValue m_data, m_userInfo;
  std::optional<std::string> shopUrl;  // the host's shop page
  std::map<std::int32_t, JsonValue> shopListData;  // kind -> its items in shop order

  void OnEnable() override;
  void OnDisable() override;

  // Handler of the window's notify event.
  void refWinData(const Boxed& dataInfo);
  void sendMsg();
  // The listener of "audiopk.transfer": false for any other event.
  bool onMessage(const std::string& event, const JsonValue& args, std::int32_t eventid);
  // "refShopList": hides the detail panel and asks again.
  void refShopList(const Boxed& dataInfo);
  // "openShop": the detail panel on the pressed item.
  void showShopDetail(const Boxed& data);
  void GameTypeClicked(engine::CanvasToggle& toggle);
  void clickToggle(std::int32_t curtype);
  void onMainClicked();
  void splitList(const JsonValue& list);
  // Sorts the array in place by ascending "priority" (equal ones keep their order).
  static void sortList(JsonValue& list);
  void refreshScorllView();

  // The entries shown now, in order.
  const std::vector<NodeRef>& entries() const { return m_entries; }

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  engine::GameObject* Content() const;
  void RemoveEntries();
  void HideDetail();
  // The items of a "store.list" answer that can be shown, at most kMaxItemsPerKind of a
  // kind; the others are logged, as is a `used` that is neither 0 nor 1.
  static JsonValue SoundItems(const JsonValue& list);
  static JsonValue SoundTasteIds(const JsonValue& tasteids);

  bool m_split = false;
  std::vector<NodeRef> m_entries;
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
