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
#include <vector>

#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

// One prop of the window.
class propItemModel : public engine::Component {
 public:
  JsonValue m_propData;  // the pool element
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;  // the target player
  std::int32_t m_propid = 0;

  void OnEnable() override;
  void OnDisable() override;

  void showItem(const std::string& key, const JsonValue& element, std::int32_t playerid);
  void itemClick();

 private:
  engine::Connections m_clicks;
};

class WinGameProp : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  engine::Ref<engine::CanvasScrollView> mSVlist;
  NodeRef mModelItem;  // entry template
  engine::Ref<engine::CanvasText> mLabZuan, mLabGold, mLabQuan;

  std::vector<NodeRef> m_itemObjList;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;
  JsonValue m_userInfo, m_data;

  void OnEnable() override;
  void OnDisable() override;

  // The data: {"id": the target player}.
  void refWinData(const Boxed& dataInfo);
  void btnClick();

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  engine::GameObject* Content() const;
  void RemoveEntries();
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
