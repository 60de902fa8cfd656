#pragma once
// Module start-up, run once before the first scene loads: frame rate and screen, the
// main-thread queue, the native bridge, the scene loader manager, then the ready notice to
// the host at the first update.

#include <functional>

#include "host/Logger.h"

namespace Lumo {

class Initialization {
 public:
  static void BeforeSceneLoad();
  static Logger& logger();

  // The two start-up steps of the bridge and the loader. Their libraries set them; until
  // then they do nothing.
  // Each returns the step it replaces.
  static std::function<void()> SetNativeBridgeInitialize(std::function<void()> step);
  static std::function<void()> SetSceneLoaderManagerInitialize(std::function<void()> step);
};

}  // namespace Lumo
