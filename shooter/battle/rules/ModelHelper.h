#pragma once
// The shooter's rule book over the player's roster: the summed bonuses of equipment and
// talents that the battle reads, and the equipment levels, costs, refunds, composition
// groups, bonds, skin bonuses and member lists that the roster screens read. A static class
// over the player data store (GameData), the registered user data model and the tables.
//
//   double attack = ModelHelper::GetTotalAddValue(ETotalAdd::AddAct);   // talent 2 + equipment 3
//
// Every read of a table list or of a map is checked: a missing piece, member, row, quality or
// list entry logs one error (the table store logs its own misses) and the operation gives its
// neutral value (0, false, an empty list); nothing reads past a list. Without a registered
// user data model the operations that need it log and give the same.
//
// The equipment sums are cached per bonus kind. The cache is rebuilt on the next read when
// NeedRefreshEquipmentAdd is set (the equipment screen sets it after a change) and whenever
// the player data store reports a load or change of the equipment data
// (GameData::EquipmentChanged), so one account's bonuses never apply to another. A cache
// built with no entries counts as built. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shooter/config/hero/Talent.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/EventData.h"  // OtherAccountInfo
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

// The summed bonus kinds the battle reads (talents and equipment together), and those of the
// equipment alone; they are the row ids of `equipment_add_value`.
enum class ETotalAdd : std::int32_t {
  Null = 0,
  AddHp = 1,
  AddMiss = 2,
  AddAct = 3,
  AddDef = 4,
  AddCrit = 5,
  AddCritDamage = 6,
  AddActSpeed = 7,
  AddActRange = 8,
};

class ModelHelper {
 public:
  // --- Flags the lobby, shop and roster screens set and read in one run of the game (a session).
  static inline bool HasLookFreeGem = false;
  static inline bool HasLookChickenPack = false;
  static inline bool HasLookEquipmentPack = false;
  static inline bool HasLookGoldPack = false;
  static inline bool ActiveBattleByGuide = false;
  static inline bool NeedCheckShowGuan = false;
  static inline bool NeedCheckShowNotice = true;
  static inline bool NeedCheckShowAdPromotion = true;
  static inline bool NeedShowEquipmentAdPromotion = true;
  static inline bool NeedChickenWeekGuide = true;
  static inline bool NeedTalentWeekGuide = true;
  static inline bool NeedEquipmentGuide = true;
  static inline bool HardMode = false;
  static inline std::optional<OtherAccountInfo> otherAccountInfo;
  // Set by the lobby; 0 at start.
  static inline std::int32_t NeedCheckShowRate = 0;

  // --- The equipment cache: the sum per ETotalAdd kind, rebuilt on the next read while set.
  static inline std::map<std::int32_t, float> mEquipmentAdd;
  static inline bool NeedRefreshEquipmentAdd = true;

  // --- Data access
  template <class T>
  static T* GetDataModel() {
    return MainContainer::Instance().Resolve<T>();
  }
  static UserDataModel* GetUserData() { return GetDataModel<UserDataModel>(); }
  static BattleDataModel* GetBattleData() { return GetDataModel<BattleDataModel>(); }
  // Unregisters the battle data model when one is registered.
  static void ClearBattleData();

  // --- Members
  // One entry per id of `chickenIds` (the last wins for a repeated id); an id without a
  // roster entry is left out (logged).
  static std::map<std::int32_t, Msg::Member> GetMyMembers();
  // Nothing (logged) without a roster entry.
  static std::optional<Msg::Member> GetMemberById(std::int32_t id);
  static std::vector<std::int32_t> GetMyMemberIds();
  // Appends a missing id to `chickenIds`, marking the chick new when `needSave` is set.
  static void AddMyMember(std::int32_t id, bool needSave);

  // --- Talents
  static std::vector<ETalent> GetAllActiveTalentType();
  static std::int32_t GetTalentLvUpTimes();
  static double GetTalentValue(ETalent type);

  // --- Bonds
  static std::int32_t YokeLv(std::int32_t id);
  static bool YokeWillActive(std::int32_t id);
  static std::int32_t GetRolesNum(std::int32_t id);
  // `curLevelIndex` >= `unlock_condition` of `unlock_sys` row 9.
  static bool YokeUnLock();
  static std::int32_t ChickenAvgLv();

  // --- Bonuses
  static float GetEquipAddValue(ETotalAdd type);
  static double GetTotalAddValue(ETotalAdd type);
  static float GetSkinAddValue(std::int32_t chickenId);
  static std::int32_t GetSkinIndex(std::int32_t chickenId);

  // --- Equipment
  static std::int32_t GetEquipmentNum(std::int32_t id, std::int32_t q);
  static float GetEquipmentAddValue(std::int32_t id, std::int32_t q, std::int32_t lv);
  static std::int32_t GetEquipmentMaxLv(std::int32_t q);
  static std::int32_t GetEquipmentNeedGold(std::int32_t partType, std::int32_t q, std::int32_t curLv);
  static std::int32_t GetEquipmentNeedToken(std::int32_t partType, std::int32_t q, std::int32_t curLv);
  static bool EquipmentCanLvUp(std::int64_t equipmentId);
  static std::int32_t GetEquipmentGetGold(std::int32_t partType, std::int32_t q, std::int32_t curLv);
  static std::int32_t GetEquipmentGetToken(std::int32_t partType, std::int32_t q, std::int32_t curLv);
  static bool HasCanCompositionEquipments();
  static std::vector<std::int64_t> GetCanCompositionEquipments();
  static bool HasCanLvupEquipment();
  static bool HasEquipmentCanEquip();
  static std::int64_t HasEquipmentAdPromotion();

  // --- Battle tests
  static std::int32_t SubscriptionBuffId();
  static bool CanShowFirstFreeChicken();

  // --- Lobby checks: red dots, the free home gift, guide tips, quests, the ad-free perk.
  // The home gift: 0 ready and free, 1 ready and of another kind, 2 counting down, 3
  // counting down with every gift taken; 0 without a user data model. When the time has come
  // and the index is past the list, the index goes back to 0. An empty `homegift` table
  // gives 3 (logged).
  static std::int32_t FreeGemState();
  static bool HasCaptainCanLvUp() { return false; }
  // An owned chick whose next level (or unlock) the cards and gold cover.
  static bool ShowChickenDot();
  // The first owned chick at level 0 that can be unlocked now, else -1.
  static std::int32_t HasChickenCanUnLock();
  static bool CheckTalentCanLvUp();
  // Whether the chick system is unlocked and owned chick `id` (level >= 1) can level now;
  // false (logged) without a roster entry.
  static bool CheckChickenCanLvUp(std::int32_t id);
  // The first owned chick at level >= 1 that can level now, else -1.
  static std::int32_t HasChickenCanLvUp();
  static bool NeedShowGuideTips();
  // The light guide to show: 1 chick, 2 talent, 3 equipment, 0 none.
  static std::int32_t NeedShowWeekGuideTips();
  // Adds `num` to the first unreceived active quest and (once the daily quests are unlocked)
  // the first unreceived daily quest of config id `id`, publishing their update events.
  static void UpdateTask(std::int32_t id, std::int32_t num);
  // True while the ad-free perk runs and the battle UI package is loaded.
  static bool SkipAd();
  static std::int32_t BannerHeight() { return 0; }

  // The session's end (the game's release): the flags of the run and the equipment cache back
  // to their first-use values, so that the next load of the game begins a run of its own (its
  // lobby offers the notice, the promotions and the week guides again).
  static void EndSession();
  // The fields back to their first-use values. Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
