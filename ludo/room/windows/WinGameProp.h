#pragma once
// The match's prop window: the props (pool elements of type 2 of the lobby sign-in's
// "propspool", in the pool's order) a player throws at another seat's player, each with its
// price or, when the user holds it, "X"; the user's prop coupons (item "1002"), diamonds and
// gold. Pressing a prop sends the match event "pushprop" {"playerid": the target given at
// opening, "propid"}; the server's "pushprop" closes the window (the match screen).
//
//   screen->showUIWindow(7, Boxed(JsonValue::parse(R"({"id":9})")));   // "notify_event_gameprop"
//
// Follows the window pattern. Main thread only.

#include <cstdint>
#include <string>

#include "engine/canvas/CanvasText.h"
#include "ludo/room/windows/MatchShopWindow.h"

namespace Tessaro::TrevikGame {

// One prop of the window: m_propData is the pool element, m_ganplayerid the target player.
class propItemModel : public MatchShopItem {
 public:
  void showItem(const std::string& key, const JsonValue& element, std::int32_t playerid);
  void itemClick() override;
};

class WinGameProp : public MatchShopWindow {
 public:
  engine::Ref<engine::CanvasText> mLabZuan, mLabGold, mLabQuan;
  JsonValue m_data;

  // The data: {"id": the target player}.
  void refWinData(const Boxed& dataInfo);
  void btnClick() override;

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }
};

}  // namespace Tessaro::TrevikGame
