#pragma once
#include <cstdint>
// The start-up half of the scene-script manager: asks the host for its game configuration,
// stores what the module needs of it in the local store, drops a cached login token that
// belongs to another identity, and chooses the language.
//
// A field of the wrong kind in the host's answer is skipped with a log line; the rest is
// stored. Without an answer start-up waits. Main thread only.

#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Manager;

class Instance {
 public:
  virtual ~Instance() = default;

  // With the host: "getGameConfigs" with {} answered to configResult; stand-alone:
  // loadLocalLang at once.
  void onInit(Manager* manger);
  void configResult(const JsonValue& infos);
  // Chooses the language, then loads the texts; their result goes to startFirstScene.
  void loadLocalLang();
  // The first scene once the language load reports `code` (nothing further unless it is 0).
  static void startFirstScene(std::int32_t code);
};

}  // namespace Tessaro::TrevikGame
