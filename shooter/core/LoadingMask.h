#pragma once
// The scene change through the loading mask. The UI framework shows its mask when it has set
// CoreHooks::showLoadingMask; until then the core makes the change itself:
//   type 0    the next scene is loaded (single mode);
//   type 101  the battle is started with the main server (the activity of the chapter), a
//             refusal shows the data-error tip and stops, otherwise the battle HUD starts and
//             the battle scene opens (the battle's scene manager, else a plain scene load).
// Other types are logged and ignored. Main thread only.

#include "shooter/core/CoreHooks.h"

namespace XGame {

struct LoadingMask {
  static constexpr std::int32_t kPlainChange = 0;
  static constexpr std::int32_t kBattleAfterLogin = 101;

  static void Show(const CoreHooks::SceneChange& data);
  // The activity of a chapter: play_type - 3 of its level_config row, at least 0; 0 for
  // chapter 0 or below.
  static std::int32_t ActivityOf(std::int32_t chapter);
};

}  // namespace XGame
