/*
 * Runs the module's start-up from a hook that fires before the first scene loads. The bridge and
 * loader steps sit in replaceable slots that other code fills, so nothing here depends on them
 * directly. The slots are function-local statics and can therefore be set from another file's
 * static initialiser, whatever the order of initialisation.
 */
#include "host/Initialization.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/TrevikThread.h"

namespace Lumo {
namespace {
std::function<void()>& nativeBridgeStep() {
  static std::function<void()> step;
  return step;
}
std::function<void()>& sceneLoaderStep() {
  static std::function<void()> step;
  return step;
}

void InitializationCompleted() {
  engine::Log::Info("Trevik initialization completed");
  try {
    LuAvatarBridgeDelegate::TrevikInitializeComplete();
  } catch (const std::exception& e) {
    // A missing host export ends here as a log entry and does not disturb the update queue.
    Initialization::logger().Error(e);
    Initialization::logger().Error("Call TrevikInitializeComplete failed");
  }
}
}  // namespace

Logger& Initialization::logger() {
  static Logger log("Initialization");
  return log;
}

std::function<void()> Initialization::SetNativeBridgeInitialize(std::function<void()> step) {
  return std::exchange(nativeBridgeStep(), std::move(step));
}
std::function<void()> Initialization::SetSceneLoaderManagerInitialize(std::function<void()> step) {
  return std::exchange(sceneLoaderStep(), std::move(step));
}

void Initialization::BeforeSceneLoad() {
  logger().Log("Trevik start init**");
  engine::Settings::application().targetFrameRate = 30;
  engine::Settings::screen().fullScreen = false;
  TrevikThread::initTrevikThread(false);
  // An unset step is an empty std::function, and calling that would throw.
  if (nativeBridgeStep()) nativeBridgeStep()();
  if (sceneLoaderStep()) sceneLoaderStep()();
  static const TrevikThread::Action completed = InitializationCompleted;
  TrevikThread::executeInUpdate(completed);
}

}  // namespace Lumo

TREVIK_BEFORE_SCENE_LOAD(LumoInitializationBeforeSceneLoad, 0) { Lumo::Initialization::BeforeSceneLoad(); }
