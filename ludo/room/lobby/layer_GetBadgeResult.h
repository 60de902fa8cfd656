#pragma once
// The voice-room lobby's badge-reward layer (window BADGESPLIT): one row per reward the
// platform granted, badge pieces ("PIECE") and shop points ("SHOP_SCORE"), each with its
// pictures, "x" + count and its name in the current language (shaped right to left for
// Arabic). "btn_close" and "btn_confirm" close it.
//
//   lobby->showUIWindow(AudioMainDef::WINS::get().BADGESPLIT, rewards);   // a JSON array
//
// Follows the window pattern. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class layer_GetBadgeResult : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef BadgeItem;  // row template
  NodeRef Content;    // the rows' parent
  engine::Ref<engine::Component> m_sceneScript;
  JsonValue m_data;

  void OnEnable() override;
  void OnDisable() override;

  void refWinData(const Boxed& data);
  void onMainClicked();

  // The rows made by the last filling.
  const std::vector<NodeRef>& rows() const { return m_rows; }

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  void RemoveRows();
  engine::GameObject* NewRow();
  std::vector<NodeRef> m_rows;
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
