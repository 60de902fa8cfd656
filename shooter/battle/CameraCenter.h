#pragma once
// The battle camera's rig, as far as the battle flow calls it so far: the rig of the running
// battle scene (Ins) and its grey switch for the end sequence and the revive, which shows
// nothing, and the shake requests. Main thread only.

#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class CameraCenter : public GameBehaviour {
 public:
  static CameraCenter* Ins() { return ins; }
  // Has no visible effect.
  void Gray(bool /*gray*/) {}
  // Asks for a short shake. The rig does not move the camera yet; it counts the requests.
  void Shake() { ++shakeRequests; }
  int shakeRequests = 0;

  void Awake() override { ins = this; }
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

 private:
  static inline CameraCenter* ins = nullptr;
};

}  // namespace XGame
