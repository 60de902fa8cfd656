#pragma once
// Background preloading of the games the host configures.

#include <string>
#include <vector>

namespace Lumo {

class AssetPreloadingManager {
 public:
  static void Initialize();
  static void SetupConfigs(const std::string& configs);
  static const std::string& LastConfigs();

  // A game load under way blocks background preloading until its scene has loaded.
  static void MarkGameLoading(const std::string& gameName);
  static void MarkGameLoaded(const std::string& gameName);
  static const std::vector<std::string>& BlockedLoadings();
  static void Reset();
};

}  // namespace Lumo
