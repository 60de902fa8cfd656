#pragma once
// The back end of the battle's debug window, built only into development builds: it edits
// the squad's chick ids and qualities (`rqs`, parallel to GameData::Roles), the chick and
// quality that each caged-chick pickup of the scene gives (`prids`, `prqs`, by the pickup's
// index in PRs), jumps to a level through the level portal and toggles a special skill.
// Every operation logs its warning line.
//
//   BattleGMTool::Ins()->Init();
//   BattleGMTool::Ins()->SetRoleQuality(0, 4);
//   BattleGMTool::Ins()->ResetAllRoles();
//
// One instance, on its own object "BattleGMTool" kept across scene loads and made on first
// use; the object destroys itself on its first frame, so the tool's state lasts until then
// and the next use starts afresh. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class PropRole;

class BattleGMTool : public GameBehaviour {
 public:
  static constexpr const char* kObjectName = "BattleGMTool";

  // The tool; made on first use.
  static BattleGMTool* Ins();
  // The tool while one lives; none otherwise (nothing is made).
  static BattleGMTool* Existing();

  bool showDamageText = true;
  std::vector<std::int32_t> rqs;
  std::vector<engine::Ref<PropRole>> prs;
  std::vector<std::int32_t> prids;
  std::vector<std::int32_t> prqs;

  // `rqs` anew: the owned chick's quality for each squad chick, 1 for a chick not owned; the
  // pickups are collected again at their next use.
  void Init();
  // The caged-chick pickups of the scene, collected at the first use.
  const std::vector<engine::Ref<PropRole>>& PRs();

  // Pad `prids` or `prqs` with 1 up to `index` and set that entry; a negative index changes
  // nothing.
  void SetPropRoleId(std::int32_t index, std::int32_t id);
  void SetPropRoleQuality(std::int32_t index, std::int32_t quality);
  // The pickup's chick (by its index in PRs; 1 and quality 1 past the lists) joins the squad
  // `count` times with that quality in the roster.
  void PropRoleAddRole(PropRole* pickup, std::int32_t count);

  // One chick more (quality 1) or the last one less; nothing to take from an empty squad.
  void AddRole(std::int32_t id);
  void RemoveRole();
  // Replaces the squad's entry at `index`; nothing past the squad.
  void SetRoleId(std::int32_t index, std::int32_t id);
  // Pads `rqs` with 1 up to `index` and sets that entry; a negative index changes nothing.
  void SetRoleQuality(std::int32_t index, std::int32_t quality);
  // The captain's chicks again: each squad chick (as far as `rqs` reaches) with its quality
  // in the roster and as its rank, back behind the captain when the battle scene runs.
  void ResetAllRoles();

  // The portal to level `index` of the chapter: the level number becomes index - 1 (index
  // itself for 1 or less) and the portal opens at the captain.
  void SwitchLv(std::int32_t index);
  // Ends special skill `id` when it is the current one, else makes it current for two
  // portals.
  void SwitchTeJiState(std::int32_t id);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool collected_ = false;
};

}  // namespace XGame
