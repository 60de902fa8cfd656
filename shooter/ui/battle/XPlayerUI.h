#pragma once
// The name plate over a scene object a live-room viewer sent (a monster or a prop): the
// sender's nick and avatar on a world-space canvas, turned to the camera every frame. It fills
// itself in as the live-room user model learns the sender's info and avatar, asking the model
// for each at most once per plate (the model itself asks the server once per id). A component
// of the template "PlayerUI" ("XGame.XPlayerUI", fields "m_name", "m_icon", "m_frame"). Main
// thread only.
//
//   plate->SetPlayer(42);   // the nick once the info is there, the avatar once its picture is
//   plate->SetPlayer(0);    // nobody: everything hidden and the former sender forgotten

#include <cstdint>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XPlayerUI : public GameBehaviour {
 public:
  engine::Ref<engine::CanvasText> m_name;
  // The avatar; its parent object holds it and the frame.
  engine::Ref<engine::CanvasImage> m_icon;
  std::int32_t m_playerId = 0;
  // The sender's info was asked for and has not arrived.
  bool m_wait = false;
  engine::Ref<engine::GameObject> m_frame;

  void SetPlayer(std::int32_t playerId);
  void Update() override;
  void LateUpdate() override;

 private:
  // The avatar from the user model's picture; false while it has none.
  bool ShowIcon();
  void ShowIconOrAsk();
  void SetIconHolderActive(bool active);
};

}  // namespace XGame
