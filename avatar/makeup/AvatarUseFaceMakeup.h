#pragma once
// A scene's makeup for an avatar: when it starts it puts the makeup under `makeup` on
// `avatar`, without waiting for it.

#include <string>

#include "avatar/component/LuAvatar.h"
#include "engine/core/Component.h"

namespace Lumo {

class AvatarUseFaceMakeup : public engine::Component {
 public:
  engine::Ref<LuAvatar> avatar;
  // A content key.
  std::string makeup;

  void Start() override;
};

}  // namespace Lumo
