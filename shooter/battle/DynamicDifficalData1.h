#pragma once
// The hard mode's dynamic-difficulty record, the twin of the normal mode's. Every stored
// member reads and writes its protected preference ("DDD1_" + its name) at each access, with
// no cache; the HP and damage scales live in memory, 100 (percent) at first use. The battle
// session writes the two backups when a hard-mode battle starts. A static class. Main thread
// only.

#include <cstdint>

namespace XGame {

class DynamicDifficalData1 {
 public:
  // In memory, percent.
  static std::int32_t HPParam();
  static void HPParam(std::int32_t value);
  static std::int32_t DamageParam();
  static void DamageParam(std::int32_t value);

  // Protected preferences, default 0.
  static std::int32_t IsValid();
  static void IsValid(std::int32_t value);
  static std::int32_t BattleResult();
  static void BattleResult(std::int32_t value);
  static std::int32_t ReviveCount();
  static void ReviveCount(std::int32_t value);
  static std::int32_t LeftHP();
  static void LeftHP(std::int32_t value);
  static std::int32_t LeaderLv();
  static void LeaderLv(std::int32_t value);
  static std::int32_t AverageChickLv();
  static void AverageChickLv(std::int32_t value);
  static std::int32_t Chapter();
  static void Chapter(std::int32_t value);
  static std::int32_t MaxChapter();
  static void MaxChapter(std::int32_t value);
  static std::int32_t MaxXingXuoLv();
  static void MaxXingXuoLv(std::int32_t value);
  static std::int32_t HPParam_Backup();
  static void HPParam_Backup(std::int32_t value);
  static std::int32_t DamageParam_Backup();
  static void DamageParam_Backup(std::int32_t value);

  // 1 on iOS devices, else 0.
  static std::int32_t Platform();
  // The player data's current chapter.
  static std::int32_t CurrentChapter();

  // The in-memory scales back to their first-use values. Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
