#include "host/AssetPreloadingManager.h"

namespace Lumo {
namespace {
std::string& configs() {
  static std::string text;
  return text;
}
}  // namespace

void AssetPreloadingManager::Initialize() {}
void AssetPreloadingManager::SetupConfigs(const std::string& text) { configs() = text; }
const std::string& AssetPreloadingManager::LastConfigs() { return configs(); }

}  // namespace Lumo
