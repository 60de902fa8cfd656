#pragma once
// The battle's lasting rewards: equipment, equipment-upgrade material and skin fragments. At
// the start of each level the manager decides which kinds drop in that level and which living
// enemy carries each (one kind per enemy); the chance of a kind grows from level to level until
// it drops, and each kind drops a limited number of times per battle. When a carrier dies the
// session asks for the drop, which is drawn, recorded and saved. One per battle, owned by the
// session; main thread only.
//
//   drops.Init(chapter, level, isContinue);                // when the battle starts
//   session->StartCoroutine(drops.InitDrop(chapter, level)); // on each level's first frame
//   const auto equip = drops.DropEquipment(chapter);       // when a carrier of Equip dies
//
// A drop whose draw has nothing to draw from (no `equipment` row, no drop skin, a chapter
// without its row or with a short least-most pair) is not made: one error line, no record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

class BattleDropMgr {
 public:
  struct DropedEquipment {
    std::int32_t Id = 0;
    std::int32_t Quality = 0;  // from 1
  };
  struct DropedEquipAdd {
    std::int32_t PartType = 0;
    std::int32_t Count = 0;
  };
  struct DropedSkinFragment {
    std::int32_t Id = 0;
    std::int32_t Count = 0;
  };

  float EquipDropRate = 0.0f;
  float EquipAddDropRate = 0.0f;
  float SkinFragmentDropRate = 0.0f;
  std::int32_t EquipDropCount = 0;
  std::int32_t EquipAddDropCount = 0;
  std::int32_t SkinFragmentDropCount = 0;
  std::vector<DropedEquipment> DropedEquips;
  std::vector<DropedEquipAdd> DropedEquipAdds;
  std::vector<DropedSkinFragment> DropedSkinFragments;
  // Above 0 while a drop of that kind is still possible in the current level.
  std::int32_t CanDropEquipment = 1;
  std::int32_t CanDropEquipAdd = 1;
  std::int32_t CanDropSkinFragment = 1;
  std::int32_t currentChapter = 0;
  std::int32_t currentChapterLv = 0;
  // Not filled or read by the battle.
  std::vector<float> EquipDropWeight;
  std::vector<std::int32_t> DropableRoleSkinId;
  static float ExtraEquipDropRate() { return 0.0f; }

  // A battle that starts (the chapter's allowances, the level's rates) or continues (the
  // stored state) at that level.
  void Init(std::int32_t chapter, std::int32_t chapterLv, bool isContinue);
  // After the current frame: adds the level's rates and gives the kinds that pass their draw
  // to living enemies, one kind each.
  engine::Routine InitDrop(std::int32_t chapter, std::int32_t chapterLv);

  // Another level's start without the carriers: adds that level's rates (flags back to 1)
  // unless it is the level given to Init. Not used by the battle.
  void OnEnterNewScene(std::int32_t chapter, std::int32_t chapterLv);
  // One kill's draw of the kinds that pass their test (none, the one, or one of them at
  // random). Nothing changes. Not used by the battle.
  DropType TryDropSomething(std::int32_t chapter, std::int32_t chapterLv) const;

  // The drops of the three kinds: drawn, recorded, saved; none when there is nothing to draw.
  std::optional<DropedEquipment> DropEquipment(std::int32_t chapter);
  std::optional<DropedEquipAdd> DropEquipAdd(std::int32_t chapter);
  std::optional<DropedSkinFragment> DropSkinFragment(std::int32_t chapter);

  // The battle report's rewards: the equipment dropped (as `cfgId` and `quality`), the skin
  // fragments summed per skin (as `cfgId` and `token`), the material summed per part type.
  std::vector<Msg::Equipment> RewardEquipments() const;
  std::vector<Msg::MemberSkin> RewardSkins() const;
  std::map<std::int32_t, std::int32_t> RewardEquipmentTokens() const;

  void LoadCachedDrops();
  void SaveCachedDrops() const;

  // The draws: an `equipment` id, a quality from the chapter's weights (from 1), an
  // `equipment_cost` part type, a piece count from the chapter's least-most pair, a skin id
  // among the skins that come from drops. None, with an error line, when there is nothing
  // to draw from.
  static std::optional<std::int32_t> RandomEquipId();
  static std::vector<std::int32_t> GetEquipQualityWeight(std::int32_t chapter);
  static std::optional<std::int32_t> RandomEquipQuality(const std::vector<std::int32_t>& weights);
  static std::optional<std::int32_t> RandomEquipAddId();
  static std::optional<std::int32_t> RandomEquipAddCount(std::int32_t chapter);
  static std::optional<std::int32_t> RandomSkinFragmentId();
  static std::optional<std::int32_t> RandomSkinFragmentCount(std::int32_t chapter);

 private:
  // Adds the level's rates (a level without one resets its kind) and makes every kind
  // possible again in it.
  void AccumulateLevel(std::int32_t chapter, std::int32_t chapterLv);
};

}  // namespace XGame
