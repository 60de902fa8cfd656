#pragma once
// The loader task that brings up an avatar scene. For now its class-wide events: the task
// raises UpdateStart when an avatar catalog update begins and UpdateCompleted when the update
// has brought the catalog up to date (or found nothing to update); not when it fails. The
// default avatar resources (PrepareResources) let go of their content and load it again from
// the new catalog on them. Subscribing is safe from any thread; both are raised on the main
// thread.

#include "engine/core/Event.h"

namespace Lumo {

class AvatarSceneTaskImpl {
 public:
  static engine::Event<>& UpdateStart();
  static engine::Event<>& UpdateCompleted();
};

}  // namespace Lumo
