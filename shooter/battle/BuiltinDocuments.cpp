// The battle's built-in resources (the documents of shooter/battle/builtin, compiled in),
// registered by path at every start.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/RuntimeHooks.h"

namespace trevik_embedded {
const std::vector<std::pair<std::string_view, std::string_view>>& ShooterBattleBuiltins();
}

TREVIK_BEFORE_SCENE_LOAD(RegisterShooterBattleBuiltins, 0) {
  for (const auto& [path, bytes] : trevik_embedded::ShooterBattleBuiltins()) {
    engine::BuiltinResources::RegisterFile(path, bytes);
  }
}
