#pragma once
// The notice that the link to the main server dropped, and the maintenance countdown.

#include "shooter/core/base/GameBehaviour.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

// "Common"/"NetDisconnectWindow": its button reconnects (and the screen stays locked under
// the waiting indicator until the reconnect flow unlocks it). Shown, it unlocks the screen
// so the button can be used; a window that never showed (no outline) takes no lock when it
// hides.
class NetDisconnectWindow : public WindowBase {
 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

 private:
  bool mShown = false;
};

// Binds the window's reconnect (UiNeighbours::reConnect) to the main client's ReConnect,
// which starts the reconnect that fits the scene; without a client nothing starts.
void BindConnectionNotices();

// Counts the maintenance time down and deactivates its object at 0; the time follows
// GameData::MaintainEnd when it strays more than 3 s from it.
class MaintainUI : public GameBehaviour {
 public:
  float dur = 0;

 protected:
  void Update() override;
};

}  // namespace XGame
