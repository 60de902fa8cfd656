#pragma once
// The battle HUD's marker at the screen edge that points to the caged chick the player should
// free next (the registered cage with the lowest FindIdx) while it is outside the view; its
// children hide while the cage is in view or no cage is left. Main thread only.

#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasRoot.h"
#include "engine/routine/Routine.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class RoleIdxUI : public GameBehaviour {
 public:
  engine::Ref<engine::CanvasRoot> cs;        // the root canvas (its scaler)
  engine::Ref<engine::CanvasPlacement> crt;  // the root's rectangle
  engine::Ref<engine::CanvasPlacement> ct;   // this marker's rectangle
  engine::Ref<engine::GameObject> Long;      // kept unrotated

  void Start() override;

 private:
  engine::Routine IUpdate();
  void ShowChildren(bool shown);
};

}  // namespace XGame
