#pragma once
// Small records that travel with events and windows. The black-box window's entries
// (BlackBoxRewardData) come with the box's tables.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "shooter/config/ConfigTypes.h"
#include "shooter/config/economy/MysteryBox.h"  // BlackBoxRewardData, the black-box window's entries

namespace XGame {

// One prize of the merchant's lucky draw.
struct ChouJiangData {
  ChouJiangData(int type, int value) : Type(type), Value(value) {}
  int Type;
  int Value;
};

// The prizes of the current stage's lucky draw, handed from the merchant to its window.
struct ChouJiangEventData {
  std::vector<ChouJiangData> Datas;
  int DrawIndex = 0;  // 0 to 5
  engine::Ref<engine::Component> ShangRen;  // the merchant, or none
};

// The buffs the angel offers; the callback hears when the choice is over.
struct ActiveTianShiEventData {
  std::vector<int> BuffIds;
  std::function<void(bool)> Callback;
};

// An account the bind answer reports as linked to another player, kept until a tip has
// shown it.
struct OtherAccountInfo {
  std::string AccountId;
  std::string AccountName;
  bool HasShow = false;
};

// One battle-pass list entry: the normal and the paid reward of one level.
struct UIFormBattlePassItemData {
  std::shared_ptr<const Config::battle_pass_Record> rd1;
  std::shared_ptr<const Config::battle_pass_Record> rd2;
};

}  // namespace XGame
