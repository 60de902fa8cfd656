#pragma once
// An item animation: a clip the avatar plays once in its animation machine's "Heart" or
// "HotAnimation" slot, and the speed it plays at.
//
//   { "kind": "AvatarAnimationConfig", "name": "anim_wave_001",
//     "AnimClip": { "asset": "anims/wave.clip" }, "Speed": 1.2 }
//
// "AnimClip" names a clip asset or holds a clip document; "Speed" may be left out (1).

#include <memory>

#include "avatar/component/DataAssets.h"
#include "engine/anim/Clip.h"

namespace Lumo {

class AvatarAnimationConfig : public AvatarDataAsset {
 public:
  static constexpr const char* kKind = "AvatarAnimationConfig";

  std::shared_ptr<const engine::Clip> AnimClip;
  float Speed = 1;

  static std::shared_ptr<AvatarAnimationConfig> FromDocument(const nlohmann::json& document);
};

}  // namespace Lumo
