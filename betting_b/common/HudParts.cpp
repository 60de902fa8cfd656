/*
 * Works the HUD's quest figures and music switches. HudModelBase::update writes the figures into
 * the profile when a push arrives; UpdateQuestBadge and ShowTaskStatus only read them when called,
 * so a push alone does not redraw the badge.
 */
#include "betting_b/common/HudParts.h"

#include "betting_b/common/QEGame.h"
#include "betting_b/common/UiBinding.h"
#include "engine/ui/Transition.h"

namespace betting_b {

void HudModelBase::update(const DynValue& data, const std::string& service, const DynValue&) {
  if (service != "onTaskStatus" || !profile_) return;
  try {
    // Both values are read before either is stored, so a push with a bad status leaves the old
    // count in place too.
    const std::int32_t count = data.Get("taskCount").AsInt32();
    const bool status = data.Get("taskStatus").AsBool();
    profile_->taskCount = count;
    profile_->taskStatus = status;
  } catch (const DynValueError& e) {
    context_.log(std::string("task push skipped: ") + e.what(), engine::LogType::Error);
    return;
  }
  context_.log("taskCount : " + std::to_string(profile_->taskCount));
  context_.log(std::string("taskStatus : ") + (profile_->taskStatus ? "True" : "False"));
}

void SwitchMusic(GameContext& context, SoundManager* (*sound)()) {
  context.log("enter function onSwitchMusic");
  QEGame& game = context.qeGame();
  // Each switch is flipped on its own, so two that differ go on differing.
  game.bgMusicSwitch = !game.bgMusicSwitch;
  game.dynamicMusicSwitch = !game.dynamicMusicSwitch;
  if (SoundManager* manager = sound ? sound() : nullptr) manager->isSilent(!game.bgMusicSwitch);
}

void UpdateQuestBadge(engine::ui::Node* quest, std::int32_t& lastCount, const std::optional<UserProfile>& profile,
                      const Lifetime& life, const std::function<void()>& showStatus) {
  if (!profile) return;
  const std::int32_t count = profile->taskCount;
  // A first showing or a count that did not rise skips the animation: 3 after 3 goes straight to
  // the status, 3 after 2 plays it.
  if (lastCount == -1 || lastCount >= count) {
    showStatus();
  } else if (auto* c1 = ControllerOf(quest, "c1")) {
    c1->SetSelectedIndex(2);
    if (auto* t0 = TransitionOf(quest, "t0")) {
      // The transition may end after the owner is gone, so its callback asks the token first.
      LifeToken alive = life.token();
      t0->Play([alive, showStatus] {
        if (alive.alive()) showStatus();
      });
    } else {
      showStatus();
    }
  }
  lastCount = count;
}

void ShowTaskStatus(engine::ui::Node* quest, const std::optional<UserProfile>& profile) {
  if (auto* c1 = ControllerOf(quest, "c1")) c1->SetSelectedIndex(profile && profile->taskStatus ? 1 : 0);
}

}  // namespace betting_b
