/*
 * Feeds developer choices from dropdowns into the shared VideoSettings state and exercises the
 * preference store. Enabling the panel copies saved settings into the widgets, Start connects
 * listeners that carry later changes back, and Go loads the scene that was picked last. Dropdown
 * references may be unset, so each use tests them first.
 */
#include "shooter/battle/debug/DevComponents.h"

#include <algorithm>
#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "shooter/battle/components/UIComponents.h"
#include "shooter/core/data/ExPrefs.h"

namespace XGame {

// ----- VideoPanel

void VideoPanel::OnEnable() {
  VideoSettings::NextRoles = {};
  if (ViewDD) ViewDD->SetValue(VideoSettings::ViewIdx);
  if (LeaderDD) {
    // Options are matched by their text, not by index: with options "3", "7", "9" and NextLeader
    // 7, entry 1 is selected. Entry 0 is set first and stays when no option matches.
    LeaderDD->SetValue(0);
    const auto& options = LeaderDD->options();
    const auto it = std::find(options.begin(), options.end(), std::to_string(VideoSettings::NextLeader));
    if (it != options.end()) LeaderDD->SetValue(static_cast<int>(it - options.begin()));
  }
}

void VideoPanel::Start() {
  if (ViewDD) changes_.push_back(ViewDD->onValueChanged.Connect([](int index) { VideoSettings::ViewIdx = index; }));
  if (SceneDD) {
    if (!SceneDD->options().empty()) nextScene = SceneDD->options().front();
    changes_.push_back(SceneDD->onValueChanged.Connect([this](int) { nextScene = SceneDD ? SceneDD->captionText() : nextScene; }));
  }
  if (LeaderDD) {
    changes_.push_back(LeaderDD->onValueChanged.Connect([this](int) {
      if (!LeaderDD) return;
      const std::string text = LeaderDD->captionText();
      int leader = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), leader);
      // The whole caption must be a number. "12a" parses as 12 but stops before the end, so it is
      // logged and NextLeader keeps its previous value.
      if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Error("VideoPanel: the leader option \"" + text + "\" is not a number");
        return;
      }
      VideoSettings::NextLeader = leader;
    }));
  }
  // Bounded by both lists, so a scene with more role dropdowns than role slots leaves the surplus
  // unconnected.
  for (std::size_t i = 0; i < RoleDDs.size() && i < VideoSettings::NextRoles.size(); ++i) {
    if (!RoleDDs[i]) continue;
    changes_.push_back(RoleDDs[i]->onValueChanged.Connect([i](int index) {
      VideoSettings::NextRoles[i] = index;
      engine::Log::Info("添加" + std::to_string(i) + " " + std::to_string(index));
    }));
  }
}

void VideoPanel::Go() { engine::SceneManager::LoadScene(nextScene, engine::LoadSceneMode::Single); }

// ----- TypesTest

void TypesTest::OnEnable() {
  ExPrefs::SetInt("last_chapter", 3);
  engine::Log::Warning(std::to_string(ExPrefs::GetInt("last_chapter")));
}

// ----- registration

TREVIK_REGISTER_COMPONENT(VideoPanel, "XGame.VideoPanel",
                          .Field("ViewDD", &VideoPanel::ViewDD)
                          .Field("SceneDD", &VideoPanel::SceneDD)
                          .Field("LeaderDD", &VideoPanel::LeaderDD)
                          .Field("RoleDDs", &VideoPanel::RoleDDs));
TREVIK_REGISTER_COMPONENT(TypesTest, "XGame.TypesTest");

}  // namespace XGame
