/*
 * Parses the scene's JSON text once on waking and answers version queries from the parsed value.
 * Awake must run before the getters give anything.
 */
#include "ludo/shell/AssetsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/console.h"

namespace Tessaro::TrevikGame {

namespace {
engine::Ref<AssetsManager>& Instance() {
  static engine::Ref<AssetsManager> instance;
  return instance;
}

// The absence of the component has been logged (until one wakes).
bool& MissingLogged() {
  static bool logged = false;
  return logged;
}
}  // namespace

AssetsManager* AssetsManager::getInstance() {
  if (!Instance() && !MissingLogged()) {
    // Set before logging and reset by Awake, so each absence is reported once however often
    // callers ask.
    MissingLogged() = true;
    console::error(std::string("AssetsManager missing: the entry scene holds no game configuration; its versions are empty"));
  }
  return Instance().get();
}

void AssetsManager::Awake() {
  // The component that wakes last becomes the instance.
  Instance() = this;
  MissingLogged() = false;
  GameConfig = JSON::parse(JsonGameCfg);
  Logger::info(Boxed("this.GameConfig====" + JSON::formatLine(GameConfig).value_or("")));
}

void AssetsManager::OnDestroy() {
  // If A wakes and then B, destroying A must leave B in place, so only the current instance clears
  // the holder.
  if (Instance().get() == this) Instance() = engine::Ref<AssetsManager>();
}

std::optional<std::string> AssetsManager::Text(const char* key) const {
  if (GameConfig.isEmpty() || !GameConfig.isObject()) return std::nullopt;
  JsonValue v = GameConfig.get(key);
  // A number under the key counts as absent too; only strings are returned.
  if (v.isEmpty() || !v.isString()) return std::nullopt;
  return v.asString();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::AssetsManager, "Tessaro.TrevikGame.AssetsManager",
                          .Field("JsonGameCfg", &Tessaro::TrevikGame::AssetsManager::JsonGameCfg));
