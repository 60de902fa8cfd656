#pragma once
// The voice-room lobby's room-rules window (window GAMESET): the room's creator chooses the
// game type (toggles "toggle" + type), the entry cost among the type's costs (GameDef::
// GAME_PRICES, "btn_add" and "btn_dec") and whether props are allowed, and sends the rules
// ("btn_start_new": "audiopk.changerule" with the wait view). Another player sees the rules
// without the cost and send buttons. "btn_item" opens the prop introduction, "btn_wanfa" the
// game rules (when the lobby has them), "btn_close" hides the window. The server's answer
// reaches the lobby, which closes this window.
//
//   lobby->openUIWindow(AudioMainDef::WINS::get().GAMESET,
//                       JsonValue::parse(R"({"roomid":"r1","states":{"creator":5,"gametype":2,"cost":5000}})"));
//
// Follows the window pattern. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class AudioMainUI;

class WinAudioGameSet : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  engine::Ref<engine::CanvasToggleGroup> toggle_rule;
  engine::Ref<engine::CanvasToggle> toggle_item;
  engine::Ref<engine::CanvasText> lab_price;
  NodeRef btn_add, btn_dec, btnJoin;

  std::int32_t curPrice = 0;
  bool m_isCreator = true;
  JsonValue m_matchInfos;
  std::int32_t m_selGameType = 0;
  engine::Ref<AudioMainUI> m_sceneScript;
  JsonValue m_userInfo;
  JsonValue m_data;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The data: {"roomid", "states"}.
  void refWinData(const Boxed& dataInfo);
  void refreshBtns();
  void changePrice(bool isAdd);
  void GameTypeClicked(engine::CanvasToggle& toggle);
  void MainBtnClick(Boxed eventdata);
  // The costs of the chosen game type (none for a type without costs).
  const std::vector<std::int32_t>& prices() const;

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  engine::Connections m_controls;
};

// The lobby's prop introduction (window GAMEPROP): "guanbi" hides it; it shows no data.
class WinAudioGameProp : public UIWindowBase {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void MainBtnClick(Boxed eventdata);

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed&) override {}

 private:
  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
