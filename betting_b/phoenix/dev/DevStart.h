#pragma once
// The phoenix slot's development start-up ("qel.phoenix.Test" in scene documents): it starts
// like the game component (environment, packages, the host's configuration and room) but runs
// no init chain and builds no main view. It shows the test view (`testUi`) sized to the stage,
// waits for the monster's atlas, loops the monster's standby movie in the view's `n1`, and 20 s
// after the atlas has loaded switches to the game's scene "QEL_Phoenix_Game", whose game
// component takes over. It does not sign in, play music, report room states or dismiss the
// host's loading view. Its tear-down is the game component's.
//
// No shipped scene carries it. Main thread only.

#include <memory>

#include "betting_b/common/Game.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "engine/content/AsyncOperationHandle.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"

namespace betting_b::phoenix {

class DevStart : public GameComponent {
 public:
  static constexpr const char* kAtlas = "laohujinew002fh/laohujinew002fh";
  static constexpr const char* kGameScene = "QEL_Phoenix_Game";
  static constexpr float kSceneDelaySeconds = 20;

  void init() override;
  void OnDestroy() override;
  engine::Routine Scene();

  const engine::ui::Ptr<engine::ui::Component>& testView() const { return view_; }
  bool atlasLoaded() const { return atlasLoaded_; }

 protected:
  DevStart(GameContext& context, SoundInstance sound, SwfPlayerCaches& swf, AddressableManager& assets)
      : GameComponent(context, sound), swf_(swf), assets_(assets) {}

 private:
  SwfPlayerCaches& swf_;
  AddressableManager& assets_;
  engine::ui::Ptr<engine::ui::Component> view_;
  std::shared_ptr<SwfPlayer> standby_;
  engine::AsyncOperationHandle<engine::SpriteSheet> atlas_;
  bool atlasLoaded_ = false;
  Lifetime life_;
};

template <class Game>
class DevStartOf final : public DevStart {
 public:
  DevStartOf()
      : DevStart(ContextOf<Game>(), &GameSoundManager<Game>::getInstance, SwfPlayerOf<Game>::caches(),
                 AddressablesOf<Game>()) {
    if (GameInstallerOf<Game>) GameInstallerOf<Game>();
  }
};

}  // namespace betting_b::phoenix
