#include "host/AssetPreloadingManager.h"

#include <algorithm>

#include "engine/core/RuntimeHooks.h"

namespace Lumo {
namespace {
struct State {
  std::string configs;
  std::vector<std::string> blocked;
};
State& s() {
  static State st;
  return st;
}
}  // namespace

void AssetPreloadingManager::Initialize() {}
void AssetPreloadingManager::SetupConfigs(const std::string& text) { s().configs = text; }
const std::string& AssetPreloadingManager::LastConfigs() { return s().configs; }

void AssetPreloadingManager::MarkGameLoading(const std::string& gameName) {
  auto& b = s().blocked;
  if (std::find(b.begin(), b.end(), gameName) == b.end()) b.push_back(gameName);
}

void AssetPreloadingManager::MarkGameLoaded(const std::string& gameName) { std::erase(s().blocked, gameName); }

const std::vector<std::string>& AssetPreloadingManager::BlockedLoadings() { return s().blocked; }
void AssetPreloadingManager::Reset() { s() = State{}; }

}  // namespace Lumo

TREVIK_ON_QUIT(LumoAssetPreloadingReset, 0) { Lumo::AssetPreloadingManager::Reset(); }
