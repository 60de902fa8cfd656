#pragma once
// Puts the game's full-screen view on the UI root and keeps it as large as the screen in UI
// units (screen pixels divided by the content scale, rounded up). A family-A game has one
// view, the main table ("main"), created from the "Main" component of the game's UI package.
// Disposing the switcher does nothing: it keeps its view across a release.

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "betting_a/common/Singleton.h"
#include "engine/ui/Node.h"

namespace qel::betting_a {

class UiManager : public Singleton<UiManager> {
 public:
  static constexpr const char* PRELOADING = "preloading";
  static constexpr const char* MAIN = "main";
  static constexpr const char* PVP = "pvp";

  explicit UiManager(Game& game) : Singleton(game) {}

  void initInstance() override {}
  void Dispose() override {}

  void SwitchUi(const std::string& uiName);
  void UpdateScreenSize();
  void Destroy() {}

  const engine::ui::NodePtr& CurrentView() const { return currentView; }
  static glm::vec2 ViewSize();

 private:
  engine::ui::NodePtr currentView;
};

}  // namespace qel::betting_a
