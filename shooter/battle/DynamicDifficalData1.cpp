/*
 * Holds the inputs of the difficulty calculation in three ways: two scales live in memory and
 * start at 100, the macro's members go through ExPrefs on each access, and the platform and
 * current chapter are read live and have no setter here.
 */
#include "shooter/battle/DynamicDifficalData1.h"

#include <string_view>

#include "engine/core/Settings.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"

namespace XGame {
namespace {

struct Scales {
  std::int32_t hp = 100;
  std::int32_t damage = 100;
};

Scales& S() {
  static Scales scales;
  return scales;
}

}  // namespace

std::int32_t DynamicDifficalData1::HPParam() { return S().hp; }
void DynamicDifficalData1::HPParam(std::int32_t value) { S().hp = value; }
std::int32_t DynamicDifficalData1::DamageParam() { return S().damage; }
void DynamicDifficalData1::DamageParam(std::int32_t value) { S().damage = value; }

// The member's name becomes part of its key, as in "DDD1_LeftHP", so renaming a member loses the
// value stored under the old name.
#define XGAME_DDD1_MEMBER(Name)                                                            \
  std::int32_t DynamicDifficalData1::Name() { return ExPrefs::GetInt("DDD1_" #Name); }     \
  void DynamicDifficalData1::Name(std::int32_t value) { ExPrefs::SetInt("DDD1_" #Name, value); }
XGAME_DDD1_MEMBER(IsValid)
XGAME_DDD1_MEMBER(BattleResult)
XGAME_DDD1_MEMBER(ReviveCount)
XGAME_DDD1_MEMBER(LeftHP)
XGAME_DDD1_MEMBER(LeaderLv)
XGAME_DDD1_MEMBER(AverageChickLv)
XGAME_DDD1_MEMBER(Chapter)
XGAME_DDD1_MEMBER(MaxChapter)
XGAME_DDD1_MEMBER(MaxXingXuoLv)
XGAME_DDD1_MEMBER(HPParam_Backup)
XGAME_DDD1_MEMBER(DamageParam_Backup)
#undef XGAME_DDD1_MEMBER

std::int32_t DynamicDifficalData1::Platform() {
  return engine::Settings::application().platform == engine::RuntimePlatform::IPhonePlayer ? 1 : 0;
}

std::int32_t DynamicDifficalData1::CurrentChapter() { return GameData::Chapter(); }

// Restores only the two scales to 100; values in ExPrefs stay.
void DynamicDifficalData1::ResetForTesting() { S() = Scales{}; }

}  // namespace XGame
