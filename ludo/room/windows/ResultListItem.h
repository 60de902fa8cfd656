#pragma once
// One row of the match result window: a player's avatar, name, rank badge, prize plate and
// friend buttons.
//
//   row->setData(player, states);   // player: {"id", "rank", "avatar", "nick", "openid", "winid", "wingold"}
//
// Ranks 1 and 2 take the first and second row background, prize plate picture and name colour,
// any other rank but -1 the third background and no plate; rank -1 leaves the template's look.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

class ResultListItem : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using ImageRef = engine::Ref<engine::CanvasImage>;
  using SpriteRef = std::shared_ptr<const engine::Sprite>;

  // Template slots.
  NodeRef img_bg;
  ImageRef img_head, img_rank;
  engine::Ref<engine::CanvasText> lab_name, lab_gold;
  NodeRef img_Win, img_Lose, img_soLose, img_Mine;
  std::vector<SpriteRef> imgWins;     // rank badges, index rank - 1
  std::vector<SpriteRef> imgGoldban;  // prize plates of first and second place
  ImageRef NodGoldban;
  NodeRef nodBtnAdd, nodBtnGift;

  engine::Ref<LudoAudioGameUI> m_sceneScript;
  JsonValue m_itemInfo, m_userInfo;

  void OnEnable() override;
  void OnDisable() override { m_clicks.Clear(); }
  void setData(JsonValue data, JsonValue states);
  // Click handler of "btn_add" and "btn_gift" (host mode only).
  void onMainClicked();
  // The host's answer to "addMyFriend": a false "result" hides the add button.
  void reportAddFriend(const JsonValue& infos);

 private:
  engine::Connections m_clicks;
};

}  // namespace Tessaro::TrevikGame
