#pragma once
// The match's face window: the ten faces (emotes) a player shows on the board, each priced by
// the face cost record of the lobby sign-in ("facecost", offered when its "costtype" is 1),
// with the user's gold and face coupons (item "1003"). Pressing a face sends the match event
// "face" {"faceid"}; the server's "face" closes the window (the match screen).
//
//   screen->showUIWindow(8, Boxed(data));   // activates it, then "notify_event_gameface"
//
// Follows the window pattern. Main thread only.

#include <cstdint>
#include <string>

#include "engine/canvas/CanvasText.h"
#include "ludo/room/windows/MatchShopWindow.h"
#include "ludo/toolkit/PageView.h"

namespace Tessaro::TrevikGame {

// One face of the window: m_propData is the face cost record, m_propid the face number.
class faceModel : public MatchShopItem {
 public:
  void showFace(std::int32_t key, const JsonValue& element);
  void itemClick() override;
};

class WinAudioGameFace : public MatchShopWindow {
 public:
  engine::Ref<PageView> pageView;
  NodeRef facePage;
  engine::Ref<engine::CanvasText> mLabGold, mLabQuan;

  // The window's data is not read.
  void refWinData(const Boxed& dataInfo);

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }
};

}  // namespace Tessaro::TrevikGame
