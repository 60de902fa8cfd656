#pragma once
// The waiting room's switch between the streamer's view (m_anchor) and a viewer's (m_player),
// and its two buttons. Main thread only.

#include "engine/core/GameObject.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XRoomWait : public GameBehaviour {
 public:
  engine::Ref<engine::GameObject> m_anchor;
  engine::Ref<engine::GameObject> m_player;

  // Sends the game start with its default request (no guard against a second press).
  void OnStartGame();
  void OnChangeLeader() {}

 protected:
  // The buttons reach the two handlers as messages "OnStartGame" and "OnChangeLeader".
  void Awake() override;
  void Start() override;
};

}  // namespace XGame
