#pragma once
// The script and the constants of the stand-alone main scene "MainUI" (the scene the module
// shows outside a voice room when it is not run by the host app): both empty. The scene's
// "Canvas" carries the script so that the manager finds a scene script there.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Tessaro::TrevikGame {

class MainDef {
 public:
  static inline const std::vector<std::string> SCRIPTS{};
};

class MainUI : public engine::Component {};

}  // namespace Tessaro::TrevikGame
