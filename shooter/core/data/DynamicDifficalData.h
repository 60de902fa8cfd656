#pragma once
// The dynamic-difficulty records: the normal mode's `DynamicDifficalData` here and the hard
// mode's twin in the battle, one shape for both. Every stored member reads and writes its
// protected preference (the record's key prefix + its name) at each access, with no cache;
// the HP and damage scales live in memory, 100 (percent) at first use. The battle session
// writes the two backups when a battle of the record's mode starts. Static classes. Main
// thread only.
//
//   XGame::DynamicDifficalData::HPParam_Backup(XGame::DynamicDifficalData::HPParam());

#include <cstdint>
#include <string>

#include "engine/core/Settings.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"

namespace XGame {

// Tag: a type with `static constexpr const char* prefix`, the preference keys' prefix.
template <class Tag>
class DifficultyRecord {
 public:
  // In memory, percent.
  static std::int32_t HPParam() { return scales().hp; }
  static void HPParam(std::int32_t value) { scales().hp = value; }
  static std::int32_t DamageParam() { return scales().damage; }
  static void DamageParam(std::int32_t value) { scales().damage = value; }

  // Protected preferences, default 0.
#define XGAME_DIFFICULTY_MEMBER(Name)                                                \
  static std::int32_t Name() { return ExPrefs::GetInt(Key(#Name)); }                 \
  static void Name(std::int32_t value) { ExPrefs::SetInt(Key(#Name), value); }
  XGAME_DIFFICULTY_MEMBER(IsValid)
  XGAME_DIFFICULTY_MEMBER(BattleResult)
  XGAME_DIFFICULTY_MEMBER(ReviveCount)
  XGAME_DIFFICULTY_MEMBER(LeftHP)
  XGAME_DIFFICULTY_MEMBER(LeaderLv)
  XGAME_DIFFICULTY_MEMBER(AverageChickLv)
  XGAME_DIFFICULTY_MEMBER(Chapter)
  XGAME_DIFFICULTY_MEMBER(MaxChapter)
  XGAME_DIFFICULTY_MEMBER(MaxXingXuoLv)
  XGAME_DIFFICULTY_MEMBER(HPParam_Backup)
  XGAME_DIFFICULTY_MEMBER(DamageParam_Backup)
#undef XGAME_DIFFICULTY_MEMBER

  // The backups of both scales, taken when a battle of this mode starts.
  static void StoreBackups() {
    HPParam_Backup(HPParam());
    DamageParam_Backup(DamageParam());
  }

  // 1 on iOS devices, else 0.
  static std::int32_t Platform() {
    return engine::Settings::application().platform == engine::RuntimePlatform::IPhonePlayer ? 1 : 0;
  }
  // The player data's current chapter.
  static std::int32_t CurrentChapter() { return GameData::Chapter(); }

  // The in-memory scales back to their first-use values. Tests only.
  static void ResetForTesting() { scales() = Scales{}; }

 private:
  struct Scales {
    std::int32_t hp = 100;
    std::int32_t damage = 100;
  };
  static Scales& scales() {
    static Scales value;
    return value;
  }
  static std::string Key(const char* name) { return std::string(Tag::prefix) + name; }
};

struct NormalModeDifficulty {
  static constexpr const char* prefix = "DDD_";
};

using DynamicDifficalData = DifficultyRecord<NormalModeDifficulty>;

}  // namespace XGame
