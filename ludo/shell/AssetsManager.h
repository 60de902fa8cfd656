#pragma once
// The entry scene's game configuration: a JSON text given with the scene, parsed when the
// component wakes. The component is the single instance while it lives.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class AssetsManager : public engine::Component {
 public:
  std::string JsonGameCfg;  // the configuration text
  JsonValue GameConfig;

  // None before the component exists and after it is destroyed, which is logged once as an
  // error (callers then read no version).
  static AssetsManager* getInstance();
  static void delInstance() {}

  std::optional<std::string> getRunScene() const { return Text("scene"); }
  std::optional<std::string> getLuMainVersion() const { return Text("main"); }
  std::optional<std::string> getLuActVersion() const { return Text("activity"); }
  std::optional<std::string> getLuLudoVersion() const { return Text("ludo"); }
  std::optional<std::string> getLuDominoVersion() const { return Text("domino"); }
  std::optional<std::string> getLuEnv() const { return Text("env"); }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::optional<std::string> Text(const char* key) const;
};

}  // namespace Tessaro::TrevikGame
