#pragma once
// The player's profile as the screens see it: currencies, stamina, level and experience,
// chapter progress in the normal and the hard mode, sign-in and gift progress, pack keys and
// their free-pack times, the idle state, unlocked systems, battle-pass and subscription
// flags, equipment tokens and the worn equipment. Plain values (unlike GameData's protected
// ones). One instance lives in the command container (MainContainer.h); Parse fills it from
// the main server's player record, and the change commands (ChangeCommands.h) change it field
// by field afterwards.
//
// Resource names cross: the record's `Power` is the stamina `energy`, its `Energy` is the
// captain-upgrade resource `power`. Times are moments of the engine's clock (ServerTime.h);
// none for the server's "never set". Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shooter/core/data/ServerTime.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

class UserDataModel {
 public:
  static constexpr const char* kName = "UserDataModel";
  // Worn equipment slots.
  static constexpr std::size_t kEquipmentSlots = 4;

  std::int64_t playerId = 0;
  std::string playerName;
  int playerLv = 0;
  std::int64_t playerExp = 0;
  int energy = 0;  // the record's Power: the stamina spent to start battles
  std::int64_t gold = 0;
  std::int64_t gem = 0;
  std::int64_t power = 0;  // the record's Energy
  int curLevelIndex = 0;
  int curLevelProgress = 0;
  int newSignIndex = 0;
  std::optional<Moment> nextNewSignTime;
  int curCaptainId = 0;
  std::vector<int> chickenIds;
  int curRewardLvIndex = 0;
  int curGiftIndex = 0;
  std::optional<Moment> nextGiftTime;
  int chickenPackKey = 0;
  int superChickenPackKey = 0;
  int equipmentPackKey = 0;
  int superEquipmentPackKey = 0;
  int skinPackKey = 0;
  int addEnergyRemaining = 0;
  std::optional<Moment> nextAdAddEnergyTime;
  std::optional<Moment> nextRestoryEnergyTime;
  std::optional<Moment> nextFreeChickPackTime;
  std::optional<Moment> nextFreeEquipmentPackTime;
  std::optional<Moment> nextFreeSuperEquipmentPackTime;
  std::optional<Moment> nextFreeSkinPackTime;
  std::optional<Moment> onHookStartTime;
  std::optional<Moment> nextFreeGoldPackTime;
  int onHookGoldPerMin = 0;
  int lvUpNum = 0;
  int guideIndex = 0;
  std::vector<int> hasUnlockSys;
  int fightTimes = 0;
  bool hasUnlockLvReward = false;
  int adCard = 0;
  int talentLv = 0;
  std::vector<int> qualityUpRewardStates;
  bool hasReceiveBindAccountReward = false;
  std::string accountId;  // the bound account shown in the settings
  bool hasMaxLv = false;  // the record's chapter lies beyond the last normal chapter
  int curHardLevelIndex = 0;
  int curHardLevelProgress = 0;
  bool hasHardMaxLv = false;
  int talentAdTimes = 0;
  bool newSeason = false;
  bool hasReceiveBpReward = false;
  std::optional<Moment> adVipEndTime;
  std::optional<Moment> subscriptionEndTime;
  // Index = token type - 1.
  std::vector<int> equipmentToken;
  // The ids of the worn equipment, one per slot (0 for an empty slot).
  std::vector<std::int64_t> curEquipment;

  // Fills the model from the player record of a player-information answer. A total (gold,
  // gems, stamina, power, keys, tokens) outside its kind's range (Holdings.h), and a level,
  // experience, progress index or count below 0, is not taken: the field keeps what it held
  // (a warning). Reads the tables `level_config` (chapter ranges and levels), `constellation`
  // and `tianfu` (the talent values it puts into GameData::AllTalentValues), and records the
  // highest chapter reached in the usage statistics. A part of the record's lists that is not a number, and a row a
  // step needs that the tables lack, is skipped with a log line; the rest is taken.
  void Parse(const Msg::Player& record);

  // For each slot: the quality, or the level, of the worn piece when GameData::AllEquipment
  // holds it, else 0.
  std::array<int, kEquipmentSlots> CurEquipmentQuality() const;
  std::array<int, kEquipmentSlots> CurEquipmentLv() const;
};

}  // namespace XGame
