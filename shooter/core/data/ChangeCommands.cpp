/*
 * Applies single-value updates to the player's and the battle's data models and announces each one
 * on the event bus. An Execute that takes a count first passes it through Refused and returns
 * before touching the model if it is negative. The model is written before the event is published,
 * so a handler that reads the model finds the new value. Some events carry the value themselves;
 * the others only signal a change, and their handlers have to read the model.
 */
#include "shooter/core/data/ChangeCommands.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "shooter/core/data/EventBus.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ServerTime.h"

namespace XGame {
namespace {

// Sets the next free time unless the sender left it at -1.
void SetFreeTime(std::optional<Moment>& field, std::int64_t nextFreeTime) {
  // Only -1 keeps the stored moment. 0 is a real value meaning the moment of execution, and 3600
  // stores a moment one hour after it.
  if (nextFreeTime != -1) field = ServerTime::FromNow(nextFreeTime);
}

// A total or count below 0 is held by no field: the command changes nothing and publishes
// nothing (a warning naming it).
bool Refused(std::int64_t value, const char* command) {
  // Zero passes, since an emptied balance is valid. The 64-bit parameter lets the int and the
  // 64-bit commands share this check without narrowing.
  if (value >= 0) return false;
  engine::Log::Warning(std::string(command) + ": " + std::to_string(value) + " is below 0; nothing changes");
  return true;
}

}  // namespace

void GoldChangeCommand::Execute() {
  if (Refused(newValue, "GoldChangeCommand")) return;
  mModel->gold = newValue;
  Bus().Publish(UpdateGoldUIEvent{.curValue = newValue});
}

void GemChangeCommand::Execute() {
  if (Refused(newValue, "GemChangeCommand")) return;
  mModel->gem = newValue;
  Bus().Publish(UpdateGemUIEvent{.curValue = newValue});
}

void EnergyChangeCommand::Execute() {
  if (Refused(newValue, "EnergyChangeCommand")) return;
  mModel->energy = newValue;
  Bus().Publish(UpdateEnergyUIEvent{.curValue = newValue});
}

void PowerChangeCommand::Execute() {
  if (Refused(newValue, "PowerChangeCommand")) return;
  mModel->power = newValue;
  Bus().Publish<UpdatePowerUIEvent>();
}

void ExpChangeCommand::Execute() {
  // Both numbers are checked before either field is written, so exp 50 with lv -1 leaves the old
  // pair intact.
  if (Refused(exp, "ExpChangeCommand") || Refused(lv, "ExpChangeCommand")) return;
  mModel->playerExp = exp;
  mModel->playerLv = lv;
  Bus().Publish(UpdateExpUIEvent{.curExp = exp, .curLv = lv});
}

void CaptainChangeCommand::Execute() {
  // An id is not a count, so it is stored as given, with no range check.
  mModel->curCaptainId = curId;
  Bus().Publish<CaptainChangeEvent>();
}

void ChickPackKeyChangeCommand::Execute() {
  if (Refused(newValue, "ChickPackKeyChangeCommand")) return;
  mModel->chickenPackKey = newValue;
  // Reached only with an accepted key count: newValue -1 with nextFreeTime 600 leaves the free
  // time unchanged too.
  SetFreeTime(mModel->nextFreeChickPackTime, nextFreeTime);
  Bus().Publish<UpdateChickPackKeyUIEvent>();
}

void SeniorChickPackKeyChangeCommand::Execute() {
  if (Refused(newValue, "SeniorChickPackKeyChangeCommand")) return;
  mModel->superChickenPackKey = newValue;
  Bus().Publish<UpdateSeniorChickPackKeyUIEvent>();
}

void EquipmentPackKeyChangeCommand::Execute() {
  if (Refused(newValue, "EquipmentPackKeyChangeCommand")) return;
  mModel->equipmentPackKey = newValue;
  SetFreeTime(mModel->nextFreeEquipmentPackTime, nextFreeTime);
  Bus().Publish<UpdateEquipmentPackKeyUIEvent>();
}

void SeniorEquipmentPackKeyChangeCommand::Execute() {
  if (Refused(newValue, "SeniorEquipmentPackKeyChangeCommand")) return;
  mModel->superEquipmentPackKey = newValue;
  SetFreeTime(mModel->nextFreeSuperEquipmentPackTime, nextFreeTime);
  Bus().Publish<UpdateSeniorEquipmentPackKeyUIEvent>();
}

void SkinPackKeyChangeCommand::Execute() {
  if (Refused(newValue, "SkinPackKeyChangeCommand")) return;
  mModel->skinPackKey = newValue;
  SetFreeTime(mModel->nextFreeSkinPackTime, nextFreeTime);
  Bus().Publish<UpdateSkinPackKeyUIEvent>();
}

void EquipmentTokenChangeCommand::Execute() {
  if (Refused(newValue, "EquipmentTokenChangeCommand")) return;
  auto& tokens = mModel->equipmentToken;
  // Types count from 1 and slots from 0: with four tokens, type 4 writes slot 3, while 0 and 5 are
  // turned away. Without the lower bound, type 0 would become index -1, a huge size_t.
  if (type < 1 || static_cast<std::size_t>(type) > tokens.size()) {
    engine::Log::Warning("EquipmentTokenChangeCommand: there is no equipment token " + std::to_string(type) +
                         " (" + std::to_string(tokens.size()) + " held); nothing changes");
    return;
  }
  tokens[static_cast<std::size_t>(type - 1)] = newValue;
  Bus().Publish<UpdateEquipmentTokenUIEvent>();
}

void GiftRemainingChangeCommand::Execute() {
  if (Refused(curGiftIndex, "GiftRemainingChangeCommand")) return;
  mModel->curGiftIndex = curGiftIndex;
  // There is no -1 exception here, unlike the pack keys: the time is replaced on each accepted
  // command.
  mModel->nextGiftTime = ServerTime::FromNow(nextGiftTime);
  Bus().Publish<UpdateGiftUIEvent>();
}

void NewSignChangeCommand::Execute() {
  // The index is checked only when it will be stored, so a negative one with valueChange false
  // still reaches the publish.
  if (valueChange && Refused(curNexSignIndex, "NewSignChangeCommand")) return;
  if (valueChange) {
    mModel->newSignIndex = curNexSignIndex;
    mModel->nextNewSignTime = ServerTime::FromNow(nextSignTime);
  }
  Bus().Publish<UpdateNewSignUIEvent>();
}

void OnHookChangeCommand::Execute() {
  // The number is an offset in seconds from the moment of execution, not an absolute time, and its
  // sign is not checked.
  mModel->onHookStartTime = ServerTime::FromNow(onHookStartTime);
  Bus().Publish<UpdateOnHookUIEvent>();
}

void OnHookGoldChangeCommand::Execute() {
  if (Refused(gold, "OnHookGoldChangeCommand")) return;
  mModel->onHookGoldPerMin = gold;
  Bus().Publish<UpdateOnHookGoldUIEvent>();
}

// This counts up instead of taking a total, so executing it twice records two rewards. The event
// goes out even when the count stays at its top.
void RewardLvChangeCommand::Execute() {
  // A count at its type's top stays there.
  if (mModel->curRewardLvIndex < std::numeric_limits<int>::max()) ++mModel->curRewardLvIndex;
  Bus().Publish<UpdateRewardLvUIEvent>();
}

void AdEnergyChangeCommand::Execute() {
  if (Refused(newValue, "AdEnergyChangeCommand")) return;
  mModel->addEnergyRemaining = newValue;
  mModel->nextAdAddEnergyTime = ServerTime::FromNow(nextAdTime);
  Bus().Publish<UpdateAdEnergyUIEvent>();
}

void BattleGoldChangeCommand::Execute() {
  if (Refused(newValue, "BattleGoldChangeCommand")) return;
  // The setter splits the total: 1200 with a drawn part of 300 is held as 900 and 300, which the
  // getter adds up again. The event carries the plain total.
  mModel->gold(newValue);
  Bus().Publish(UpdateBattleGoldUIEvent{.curValue = newValue});
}

void LucyAdTimesChangeCommand::Execute() {
  // 1 becomes 0 and 0 stays 0; the event is published in both cases.
  mModel->adTimes = std::max(0, mModel->adTimes - 1);
  Bus().Publish<UpdateLucyAdTimesEvent>();
}

}  // namespace XGame
