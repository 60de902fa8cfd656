#pragma once
// The skin shop's detail panel `WinBuyDetail`: a horizontal page view with one preview page
// `oneAudioPreItem` per item of the current kind, arrows to turn the pages, and on each page
// the button that uses, buys or tries the item through the store (WinAudioShopList.h).
//
//   detail->setData(pressedItem, itemsOfItsKind, tasteids, shopUrl);
//
// A page is made when it is shown: the current page and the pages beside it (which a swipe
// brings into view), each at its own place on the content. After a swipe the shown page
// becomes the current one. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/PageView.h"

namespace Tessaro::TrevikGame {

// One preview page.
class oneAudioPreItem : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::CanvasText>;

  TextRef lab_name;
  engine::Ref<engine::CanvasImage> img_icon;
  NodeRef btn;  // the action button "btn_huang"
  TextRef lab_btn;
  engine::Ref<engine::CanvasImage> img_price;
  TextRef lab_btn_gold;  // price or coupon text
  std::vector<std::shared_ptr<const engine::Sprite>> imgsCostN;  // [0] gold, [1] diamonds
  NodeRef img_time, img_sidai;
  TextRef lab_time;

  JsonValue curData, m_tasteData, itemList;
  std::int32_t state = 2;
  std::int32_t lastTime = -1;  // seconds of rental left; -1 no countdown
  JsonValue m_userInfo, m_gameData;
  engine::Ref<engine::Component> m_sceneScript;
  std::optional<std::string> shopUrl;

  void OnEnable() override;
  void OnDisable() override;

  // isSuccess is not read.
  void setData(const JsonValue& data, const JsonValue& tasteData, const JsonValue& list,
               const std::optional<std::string>& shopUrl, bool isSuccess);
  void setItemImage(const std::string& name);
  void onMainClicked();

 private:
  void UseButton(const char* key);
  void Price(const std::string& text, bool picture);
  bool ShopClosed() const;
  engine::Connections m_clicks;
};

class WinBuyDetail : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef img_left, img_right;
  engine::Ref<PageView> pageview;
  NodeRef mScroll;  // the pages' content
  NodeRef preItem;  // page template

  JsonValue list;
  std::int32_t maxPage = 0;
  std::int32_t curPage = 0;

  void OnEnable() override;
  void OnDisable() override;

  void setData(const JsonValue& data, const JsonValue& list, const JsonValue& tasteData,
               const std::optional<std::string>& shopUrl);
  // AudioMainDef::TurnThePageLeft or TurnThePageRight.
  void TurnThePage(const std::string& type);
  void updateArrow();
  // The page view's page change: the page it shows becomes the current one.
  void pageViewEvent(std::int32_t page);
  void onMainClicked();

  // The preview page at index (made now when it was not yet); none outside the pages.
  oneAudioPreItem* page(std::int32_t index);
  // The pages made since the last filling.
  std::size_t pagesMade() const;

 private:
  // Makes the current page and the pages beside it.
  void ShowPages();

  std::vector<NodeRef> m_pages;  // one slot per page, empty until the page is made
  JsonValue m_tasteData;
  std::optional<std::string> m_shopUrl;
  engine::Connections m_clicks;
};

}  // namespace Tessaro::TrevikGame
