#pragma once
// The entry scene's launch component: sets the log options and the per-launch local keys,
// initialises the SDK facade, sets the facade's shell hooks and hands control to the manager,
// which it then drives once per frame. The host's release ends the run: the bridge wrapper
// unsubscribes and the launch object is destroyed with the manager and the SDK facade.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Tessaro::TrevikGame {

class Manager;

class Launch : public engine::Component {
 public:
  engine::Ref<engine::GameObject> launch;  // the launch object itself, kept across scene loads
  engine::Ref<engine::GameObject> root;    // the persistent views: loading, wait, pop-up layer

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void EnterGame();
  Manager* manager() const { return m_manager; }

  // The release of the run (the bridge wrapper calls it after UnInit).
  static void Release();

 private:
  Manager* m_manager = nullptr;
};

// Focus notices for the active scene's script.
class AppNotifyManager : public engine::Component {
 public:
  void OnApplicationFocus(bool focus) override;
};

}  // namespace Tessaro::TrevikGame
