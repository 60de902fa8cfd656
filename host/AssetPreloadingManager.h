#pragma once
// Background preloading of the games the host configures.

#include <string>

namespace Lumo {

class AssetPreloadingManager {
 public:
  static void Initialize();
  static void SetupConfigs(const std::string& configs);
  static const std::string& LastConfigs();
};

}  // namespace Lumo
