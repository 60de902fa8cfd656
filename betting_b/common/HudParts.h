#pragma once
// The parts of the HUD that the greedy wheel and the horse race work alike: the model that
// reads the task push into the profile, the music switch (the phoenix slot's too) and the
// quest button's badge. Each game keeps its outline of buttons, its services and its reading
// of the wallet's answer; the host pages (the wallet among them) are `HudPages` (PageAddress.h).
//
//   class HudModel final : public HudModelBase { ... void init() override; };   // the game's services
//   UpdateQuestBadge(hud("btn_quest"), _lastTaskCount, data_.userProfile, life_, [this] { showTaskStatus(); });
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/ModuleMain.h"
#include "engine/ui/Node.h"

namespace betting_b {

// The HUD's model: the game registers its services (`init`); the task push ("onTaskStatus")
// sets the profile's quest count and status. A push that lacks either is skipped (logged);
// nothing happens without a profile.
class HudModelBase : public ModModelBase {
 public:
  HudModelBase(GameContext& context, std::optional<UserProfile>& profile) : ModModelBase(context), profile_(profile) {}
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  std::optional<UserProfile>& profile_;
};

// Turns the music switches over (the background's and the dynamic music's) and tells the
// game's sound manager, when there is one, to be silent or not with the background's.
void SwitchMusic(GameContext& context, SoundManager* (*sound)());

// The quest button's badge once the profile is shown again: when the quest count rose since
// `lastCount` (-1: none shown yet), page 2 of its controller "c1" and its transition "t0"
// before `showStatus`; else `showStatus` at once. `lastCount` becomes the profile's count.
// Nothing without a profile.
void UpdateQuestBadge(engine::ui::Node* quest, std::int32_t& lastCount, const std::optional<UserProfile>& profile,
                      const Lifetime& life, const std::function<void()>& showStatus);
// The badge's status: page 1 of "c1" while the profile's quests have a reward waiting, else 0.
void ShowTaskStatus(engine::ui::Node* quest, const std::optional<UserProfile>& profile);

}  // namespace betting_b
