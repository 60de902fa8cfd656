#pragma once
// The ids of the lobby's systems (rows of `unlock_sys`) and the rules that read the guide and
// unlock tables: the unlock tests, the main guide's resumption, pauses and steps, and the
// level-up hints of `weak_guide`.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "shooter/config/config.pb.h"

namespace XGame {

// System ids: the `id`s of `unlock_sys`.
enum class SysId : std::int32_t {
  ChicksPage = 1,
  TalentsPage = 2,
  ShopPage = 3,
  Working = 4,
  LevelRewards = 5,
  SignIn = 6,
  Activities = 7,
  DailyQuests = 8,
  Bonds = 9,
  QualityRewards = 10,
  AdPromotion = 13,
  AccountBinding = 14,
  HardMode = 15,
  BattlePass = 17,
  CaptainsPage = 18,
};

class UnlockRules {
 public:
  // The standard test: in the review mode every system but hard mode is unlocked; otherwise
  // a system is unlocked once `unlock_condition` < `curLevelIndex`. A system without a row
  // is locked (after the store's miss line).
  static bool SysHasUnlock(const std::shared_ptr<const Config::unlock_sys>& table, std::int32_t sys,
                           std::int32_t curLevelIndex, bool reviewMode);
  static bool UnlockedAt(std::int32_t unlockCondition, std::int32_t curLevelIndex) {
    return unlockCondition < curLevelIndex;
  }
  // Bonds (system 9) count from the stage itself: `curLevelIndex` >= `unlock_condition`.
  static bool BondsUnlockedAt(std::int32_t unlockCondition, std::int32_t curLevelIndex) {
    return curLevelIndex >= unlockCondition;
  }
  // The hard-mode switch shows, locked, once `unlock_condition` - `hard_mode_pre` <
  // `curLevelIndex`.
  static bool HardModeSwitchShown(std::int32_t unlockCondition, std::int32_t hardModePre,
                                  std::int32_t curLevelIndex) {
    return static_cast<std::int64_t>(unlockCondition) - hardModePre < curLevelIndex;
  }

  // Whether the lobby starts the main guide with `guideIndex` steps completed of `guideSteps`:
  // never in the review mode or once all steps (or 34) are done; at once below step 9;
  // otherwise when the system of the segment that g falls into (g <= 12: shop, 17: captains,
  // 22: talents, 25: daily quests, 31: working, 33: activities), or of a later segment, is
  // unlocked by `unlocked`.
  static bool GuideStarts(std::int32_t guideIndex, std::int32_t guideSteps, bool reviewMode,
                          const std::function<bool(SysId)>& unlocked);
  // A running guide pauses after steps 9, 13, 18, 23, 26 and 32.
  static bool GuidePausesAfter(std::int32_t step);
  // The step shown next with `guideIndex` steps completed: step guideIndex + 1, skipping
  // steps whose `active` is 0; nothing when the steps run out (the end of the guide).
  static std::optional<std::int32_t> NextGuideStep(const std::shared_ptr<const Config::guide>& table,
                                                   std::int32_t guideIndex);
  // A step's voice plays unless it is empty or "null".
  static bool VoicePlays(std::string_view voice) { return !voice.empty() && voice != "null"; }

  // The level-up hint offered at `curLevelIndex`: the first kind, in the order 1 chick,
  // 2 talent, 3 equipment, that is armed and whose `chapter` list holds the index.
  static std::optional<std::int32_t> OfferedHint(const std::shared_ptr<const Config::weak_guide>& table,
                                                 const std::array<bool, 3>& armed,
                                                 std::int32_t curLevelIndex);
};

}  // namespace XGame
