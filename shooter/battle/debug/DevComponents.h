#pragma once
// The battle's developer components, in the module of development builds only: the
// video-capture set-up panel over VideoSettings and the check of the protected preference
// store. Components register under "XGame.<name>" with the fields that scenes set. Main
// thread only.

#include <string>
#include <vector>

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace XGame {

// The video-capture set-up panel.
class VideoPanel : public engine::Component {
 public:
  engine::Ref<engine::CanvasDropdown> ViewDD, SceneDD, LeaderDD;
  std::vector<engine::Ref<engine::CanvasDropdown>> RoleDDs;
  std::string nextScene;

  void OnEnable() override;
  void Start() override;
  // Loads `nextScene`.
  void Go();

 private:
  std::vector<engine::Connection> changes_;
};

// Writes the protected preference "last_chapter" = 3 when enabled, reads it back and logs it
// as a warning.
class TypesTest : public engine::Component {
 public:
  void OnEnable() override;
};

}  // namespace XGame
