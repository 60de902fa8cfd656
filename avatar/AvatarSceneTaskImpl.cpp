/*
 * Keeps each class-wide event in a function-local static, built on its first call.
 */
#include "avatar/AvatarSceneTaskImpl.h"

namespace Lumo {

engine::Event<>& AvatarSceneTaskImpl::UpdateStart() {
  static engine::Event<> event;
  return event;
}

engine::Event<>& AvatarSceneTaskImpl::UpdateCompleted() {
  static engine::Event<> event;
  return event;
}

}  // namespace Lumo
