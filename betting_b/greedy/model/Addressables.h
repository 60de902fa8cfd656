#pragma once
// The greedy wheel's asset preloader: the texts of the label "swf" and the sprite atlases of
// the label "sprites" (the content system's sprite-sheet kind), preloaded one after the other.
// Both editions have it; the sprite-sheet animation cache of the horse race and the phoenix
// slot is not part of it.
//
//   auto& assets = betting_b::greedy::AddressablesOf<betting_b::GreedyGame>();
//   co_await assets.Init();
//   const engine::SpriteSheet* sheet = assets.assetSprites.Load("wheel/lights");

#include <memory>
#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/SwfAssets.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Task.h"

namespace betting_b::greedy {

class AddressableManager {
 public:
  AddressableManager(const GameContext* context, bool logKeys) : context_(context), logKeys_(logKeys) {}
  // Preloads "swf", then "sprites".
  engine::Task<> Init();

  AssetPreload<std::string> assetSwf;
  AssetPreload<engine::SpriteSheet> assetSprites;

 private:
  const GameContext* context_;
  bool logKeys_;
};

// The preloader of `Game`, made once and never destroyed, like the game's context.
template <class Game>
AddressableManager& AddressablesOf() {
  static AddressableManager& manager =
      *std::make_unique<AddressableManager>(&ContextOf<Game>(), Game::profile.swf.logsPreloadKeys).release();
  return manager;
}

}  // namespace betting_b::greedy
