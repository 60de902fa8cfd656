#pragma once
// The talent kinds, apart from the talent table rules (TalentTables.h), so that a header that
// only names a talent (the battle's rule book) need not include the generated schema.

#include <cstdint>

namespace XGame {

// The talents: the ids of `tianfu`. Attack is 2 here and 3 among the summed bonus kinds
// (ETotalAdd).
enum class ETalent : std::int32_t {
  Null = 0,
  AddHp = 1,                 // hit points added to the captain's maximum
  AddAct = 2,                // attack bonus of the chicks
  AddFoodRecover = 3,        // hit points added to the heal of every food pickup
  AddDef = 4,                // damage taken off every touch of an enemy
  AddCrit = 5,               // percentage points added to the critical-hit chance
  AddCritDamage = 6,         // damage added to every critical hit
  AddBattleGoldBenefit = 7,  // read nowhere
  ReduceWorkingTime = 8,     // percent taken off the duration of every working job
  None = 9,
};

}  // namespace XGame
