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
#include <vector>

#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/PageView.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

// One face of the window.
class faceModel : public engine::Component {
 public:
  JsonValue m_propData;  // the face cost record
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;
  std::int32_t m_propid = 0;  // face number 1 to 10

  void OnEnable() override;
  void OnDisable() override;

  void showFace(std::int32_t key, const JsonValue& element);
  void itemClick();

 private:
  engine::Connections m_clicks;
};

class WinAudioGameFace : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  engine::Ref<engine::CanvasScrollView> mSVlist;
  engine::Ref<PageView> pageView;
  NodeRef mModelItem;  // entry template
  NodeRef facePage;
  engine::Ref<engine::CanvasText> mLabGold, mLabQuan;

  std::vector<NodeRef> m_itemObjList;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  std::int32_t m_ganplayerid = 0;
  JsonValue m_userInfo;

  void OnEnable() override;
  void OnDisable() override;

  // The window's data is not read.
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
