/*
 * Puts the configured makeup on the avatar once at start, or logs an error and does nothing when
 * no avatar is set.
 */
#include "avatar/makeup/AvatarUseFaceMakeup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace Lumo {

void AvatarUseFaceMakeup::Start() {
  if (!avatar) {
    engine::Log::Error("AvatarUseFaceMakeup " + objectName() + ": no avatar");
    return;
  }
  (void)avatar->Use(makeup);
}

}  // namespace Lumo

// Scene data sets the fields by these strings.
TREVIK_REGISTER_COMPONENT(Lumo::AvatarUseFaceMakeup, "Lumo.AvatarUseFaceMakeup",
                          .Field("avatar", &Lumo::AvatarUseFaceMakeup::avatar)
                              .Field("makeup", &Lumo::AvatarUseFaceMakeup::makeup));
