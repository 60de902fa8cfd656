#include "shooter/core/data/ChangeCommands.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "shooter/core/data/EventBus.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/ServerTime.h"

namespace XGame {
namespace {

// Sets the next free time unless the sender left it at -1.
void SetFreeTime(std::optional<Moment>& field, std::int64_t nextFreeTime) {
  if (nextFreeTime != -1) field = ServerTime::FromNow(nextFreeTime);
}

}  // namespace

void GoldChangeCommand::Execute() {
  mModel->gold = newValue;
  Bus().Publish(UpdateGoldUIEvent{.curValue = newValue});
}

void GemChangeCommand::Execute() {
  mModel->gem = newValue;
  Bus().Publish(UpdateGemUIEvent{.curValue = newValue});
}

void EnergyChangeCommand::Execute() {
  mModel->energy = newValue;
  Bus().Publish(UpdateEnergyUIEvent{.curValue = newValue});
}

void PowerChangeCommand::Execute() {
  mModel->power = newValue;
  Bus().Publish<UpdatePowerUIEvent>();
}

void ExpChangeCommand::Execute() {
  mModel->playerExp = exp;
  mModel->playerLv = lv;
  Bus().Publish(UpdateExpUIEvent{.curExp = exp, .curLv = lv});
}

void CaptainChangeCommand::Execute() {
  mModel->curCaptainId = curId;
  Bus().Publish<CaptainChangeEvent>();
}

void ChickPackKeyChangeCommand::Execute() {
  mModel->chickenPackKey = newValue;
  SetFreeTime(mModel->nextFreeChickPackTime, nextFreeTime);
  Bus().Publish<UpdateChickPackKeyUIEvent>();
}

void SeniorChickPackKeyChangeCommand::Execute() {
  mModel->superChickenPackKey = newValue;
  Bus().Publish<UpdateSeniorChickPackKeyUIEvent>();
}

void EquipmentPackKeyChangeCommand::Execute() {
  mModel->equipmentPackKey = newValue;
  SetFreeTime(mModel->nextFreeEquipmentPackTime, nextFreeTime);
  Bus().Publish<UpdateEquipmentPackKeyUIEvent>();
}

void SeniorEquipmentPackKeyChangeCommand::Execute() {
  mModel->superEquipmentPackKey = newValue;
  SetFreeTime(mModel->nextFreeSuperEquipmentPackTime, nextFreeTime);
  Bus().Publish<UpdateSeniorEquipmentPackKeyUIEvent>();
}

void SkinPackKeyChangeCommand::Execute() {
  mModel->skinPackKey = newValue;
  SetFreeTime(mModel->nextFreeSkinPackTime, nextFreeTime);
  Bus().Publish<UpdateSkinPackKeyUIEvent>();
}

void EquipmentTokenChangeCommand::Execute() {
  auto& tokens = mModel->equipmentToken;
  if (type < 1 || static_cast<std::size_t>(type) > tokens.size()) {
    engine::Log::Warning("EquipmentTokenChangeCommand: there is no equipment token " + std::to_string(type) +
                         " (" + std::to_string(tokens.size()) + " held); nothing changes");
    return;
  }
  tokens[static_cast<std::size_t>(type - 1)] = newValue;
  Bus().Publish<UpdateEquipmentTokenUIEvent>();
}

void GiftRemainingChangeCommand::Execute() {
  mModel->curGiftIndex = curGiftIndex;
  mModel->nextGiftTime = ServerTime::FromNow(nextGiftTime);
  Bus().Publish<UpdateGiftUIEvent>();
}

void NewSignChangeCommand::Execute() {
  if (valueChange) {
    mModel->newSignIndex = curNexSignIndex;
    mModel->nextNewSignTime = ServerTime::FromNow(nextSignTime);
  }
  Bus().Publish<UpdateNewSignUIEvent>();
}

void OnHookChangeCommand::Execute() {
  mModel->onHookStartTime = ServerTime::FromNow(onHookStartTime);
  Bus().Publish<UpdateOnHookUIEvent>();
}

void OnHookGoldChangeCommand::Execute() {
  mModel->onHookGoldPerMin = gold;
  Bus().Publish<UpdateOnHookGoldUIEvent>();
}

void RewardLvChangeCommand::Execute() {
  ++mModel->curRewardLvIndex;
  Bus().Publish<UpdateRewardLvUIEvent>();
}

void AdEnergyChangeCommand::Execute() {
  mModel->addEnergyRemaining = newValue;
  mModel->nextAdAddEnergyTime = ServerTime::FromNow(nextAdTime);
  Bus().Publish<UpdateAdEnergyUIEvent>();
}

void BattleGoldChangeCommand::Execute() {
  mModel->gold(newValue);
  Bus().Publish(UpdateBattleGoldUIEvent{.curValue = newValue});
}

void LucyAdTimesChangeCommand::Execute() {
  mModel->adTimes = std::max(0, mModel->adTimes - 1);
  Bus().Publish<UpdateLucyAdTimesEvent>();
}

}  // namespace XGame
