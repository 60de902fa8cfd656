/*
 * Computes chick damage and attack interval, captain hit points, upgrade costs, experience
 * progress and quality colours from table rows and plain player values. Most list reads go through
 * ListEntry, which logs a missing entry and lets the caller choose a fallback, while
 * AttackInterval uses the nearest entry instead. Damage and hit points are summed as doubles and
 * cut to whole numbers once, in WholePart. The colour functions share GradeColor, which looks up
 * the grade and parses its text.
 */
#include "shooter/config/hero/RosterTables.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BuffTables.h"
#include "shooter/config/hero/ListEntry.h"
#include "shooter/config/monsters/EnemyStats.h"

namespace XGame {
namespace {

// The whole part of `value` as a 64-bit number; out-of-range sums stop at the limits and a
// NaN (from a broken row) reads 0.
std::int64_t WholePart(double value) {
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // The largest 64-bit integer has no exact double, so the test is against 2^63 itself with >=.
  // The lower limit is exact, which is why -2^63 may pass to the cast.
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// `args`[0] of the captain's skill buff when it is buff row `skillId`, else 0.
std::int32_t SkillPercent(const Config::buffs::Record* skill, std::int32_t skillId) {
  // The id test lets callers pass whatever skill the captain has: a hit-point skill handed to
  // ShotDamage adds 0, as does no skill.
  if (skill == nullptr || skill->id() != skillId) return 0;
  return ListEntry(skill->args(), 0, "buffs", skill->id(), "args").value_or(0);
}

// Entry `index` of `list` forced into it, each correction logged.
float ClampedEntry(const google::protobuf::RepeatedField<float>& list, std::int64_t index,
                   std::int32_t roleId, std::string_view column) {
  // An empty list has no entry to fall back on, so it reads 0. Otherwise, in a list of 5, index 7
  // reads entry 4 and index -1 reads entry 0.
  if (list.empty()) {
    LogMissingEntry("roles", roleId, column, index, 0);
    return 0.0f;
  }
  const std::int64_t last = list.size() - 1;
  if (index < 0 || index > last) {
    engine::Log::Error("<Role>.range [0-" + std::to_string(last) + "] v " + std::to_string(index));
    index = index < 0 ? 0 : last;
  }
  return list.Get(static_cast<int>(index));
}

// Both hit-point functions start from this value, so they agree on the level's entry and both
// return 0 when it is missing.
std::optional<std::int64_t> CaptainBase(const Config::leaders::Record& captain,
                                        std::optional<std::int32_t> rosterLevel) {
  return ListEntry(captain.max_hp(), RosterTables::CaptainLevel(rosterLevel), "leaders", captain.id(),
                   "max_hp");
}

std::optional<engine::ui::Color> GradeColor(const std::shared_ptr<const Config::roles_quality>& grades,
                                            std::int32_t quality, bool nameColour) {
  const auto row = CfgMgr::GetRecordByQuality(grades, quality);
  // A missing grade returns here without a line of its own; the line below is for a row whose
  // colour text cannot be parsed.
  if (!row) return std::nullopt;
  const std::string& text = nameColour ? row->quality_name_color() : row->quality_color();
  auto colour = RosterTables::ParseColor(text);
  if (!colour) {
    engine::Log::Error("roles_quality " + std::to_string(quality) + ": " +
                       (nameColour ? "quality_name_color" : "quality_color") + " \"" + text +
                       "\" is not \"red;green;blue\"");
  }
  return colour;
}

// Whether `need_card` holds a next level after `level` at the grade; a negative level is
// logged.
bool HasNextLevel(const Config::roles_quality::Record& grade, std::int32_t level) {
  if (level < 0) {
    engine::Log::Error("roles_quality " + std::to_string(grade.quality()) + ": no level " +
                       std::to_string(level));
    return false;
  }
  // With 5 entries, levels 0 to 3 have a next level and 4 does not. A true result also guarantees
  // that entry `level` + 1 of `need_card` exists.
  return level < grade.need_card_size() - 1;
}

}  // namespace

// Defined outside the unnamed namespace because the ListEntry template calls it from every source
// file that uses the template.
void LogMissingEntry(std::string_view table, std::int64_t key, std::string_view column,
                     std::int64_t index, int size) {
  std::string line(table);
  line.append(" ").append(std::to_string(key)).append(": ").append(column);
  line.append(" has no entry ").append(std::to_string(index));
  line.append(" (").append(std::to_string(size)).append(" entries)");
  engine::Log::Error(line);
}

std::int64_t RosterTables::ShotDamage(const Config::roles::Record& role, const Chick& chick,
                                      const ShotBonuses& bonuses) {
  const auto baseEntry = ListEntry(role.damage(), ChickLevel(chick.level), "roles", role.id(), "damage");
  // Without base damage the shot does nothing, whatever the bonuses. A missing interval, copies
  // entry or blessing only reads as 0 and removes its own term.
  if (!baseEntry) return 0;
  const std::int64_t base = *baseEntry;
  const float interval =
      ListEntry(role.max_cd(), QualityIndex(chick.quality), "roles", role.id(), "max_cd").value_or(0.0f);
  const float perSelf = ListEntry(role.attack_per_self(), CopiesIndex(chick.copies, chick.bondsLocked),
                                  "roles", role.id(), "attack_per_self")
                            .value_or(0.0f);
  std::int32_t blessing = 0;
  if (bonuses.blessing != nullptr) {
    blessing = ListEntry(bonuses.blessing->add_value(), 0, "teji", bonuses.blessing->id(), "add_value")
                   .value_or(0);
  }
  const double b = static_cast<double>(base);
  // The flat bonus is multiplied by the attack interval, so a slower chick gains more per shot.
  // Base 200 with bonus 10 and interval 1.5 starts at 215.
  double sum = bonuses.attackBonus * interval + b;
  sum += static_cast<double>(EnemyStats::Scale(base, bonuses.buffAttackPercent));
  sum += static_cast<double>(EnemyStats::Scale(base, SkillPercent(bonuses.captainSkill, BuffTables::kAttackSkill)));
  // Percent bonuses are taken from the base, not from the running sum, so they add up without
  // compounding. In the example above, 10 percent here and 5 percent for copies add 20 and 10,
  // giving 245.
  sum += bonuses.chickBuffPercent * b / 100.0;
  sum += static_cast<double>(perSelf) * b / 100.0;
  sum += static_cast<double>(EnemyStats::Scale(base, blessing));
  if (bonuses.skin != nullptr) sum += bonuses.skin->add_act();
  return WholePart(sum);
}

float RosterTables::AttackInterval(const Config::roles::Record& role, const Chick& chick) {
  // Quality picks the interval and copies pick the reduction: 1.5 less 0.25 gives 1.25.
  return ClampedEntry(role.max_cd(), QualityIndex(chick.quality), role.id(), "max_cd") -
         ClampedEntry(role.red_cd(), CopiesIndex(chick.copies, chick.bondsLocked), role.id(), "red_cd");
}

std::shared_ptr<const Config::skin::Record> RosterTables::WornSkin(
    const std::shared_ptr<const Config::skin>& skins, std::int32_t skinId) {
  // Skin 0 means none is worn and returns before the table is searched. Null is a normal result,
  // which ShotDamage accepts as no skin bonus.
  if (skinId == 0) return nullptr;
  return CfgMgr::GetRecordById(skins, skinId);
}

std::int64_t RosterTables::CaptainBaseMaxHp(const Config::leaders::Record& captain,
                                            std::optional<std::int32_t> rosterLevel, double hpBonus) {
  const auto base = CaptainBase(captain, rosterLevel);
  if (!base) return 0;
  return WholePart(static_cast<double>(*base) + hpBonus);
}

std::int64_t RosterTables::CaptainMaxHp(const Config::leaders::Record& captain,
                                        std::optional<std::int32_t> rosterLevel, double hpBonus,
                                        std::int32_t buffMaxHpPercent,
                                        const Config::buffs::Record* captainSkill) {
  const auto base = CaptainBase(captain, rosterLevel);
  if (!base) return 0;
  double sum = static_cast<double>(*base) + hpBonus;
  // The buff and skill shares are computed from the table's base alone, so `hpBonus` is added once
  // and is not scaled by them.
  sum += static_cast<double>(EnemyStats::Scale(*base, buffMaxHpPercent));
  sum += static_cast<double>(EnemyStats::Scale(*base, SkillPercent(captainSkill, BuffTables::kHpSkill)));
  return WholePart(sum);
}

std::int32_t RosterTables::NextLevelCards(const Config::roles_quality::Record& grade, std::int32_t level) {
  // The entry at `level` + 1 is the price of reaching that level: with [0, 2, 4], level 0 costs 2,
  // level 1 costs 4 and level 2 gives -1.
  return HasNextLevel(grade, level) ? grade.need_card(level + 1) : -1;
}

std::int32_t RosterTables::NextLevelGold(const Config::roles_quality::Record& grade, std::int32_t level) {
  if (!HasNextLevel(grade, level)) return -1;
  // `need_card` decides whether a next level exists, so a shorter `need_gold` is logged and also
  // gives -1.
  return ListEntry(grade.need_gold(), level + 1, "roles_quality", grade.quality(), "need_gold").value_or(-1);
}

RosterTables::ExpProgress RosterTables::PlayerExpProgress(const Config::player& levels, std::int32_t level,
                                                          std::int64_t experience) {
  const int rows = levels.records_size();
  if (rows == 0 || level < 0) {
    engine::Log::Error("player: no experience step for level " + std::to_string(level) + " in " +
                       std::to_string(rows) + " rows");
    return {};
  }
  if (level > rows) {
    engine::Log::Error("player: level " + std::to_string(level) + " is past the last row " +
                       std::to_string(rows));
    level = rows;
  }
  // `experience` is a running total, so the steps of the levels already passed are taken off. With
  // steps 100, 200, 300, level 1 and 150 experience give 50 of 200.
  std::int64_t spent = 0;
  for (int i = 0; i < level; ++i) spent += levels.records(i).need_exp();
  // At a level equal to the row count there is no next row, so the last step is used again: level
  // 3 with 650 gives 50 of 300.
  const auto& step = levels.records(level < rows ? level : rows - 1);
  return {experience - spent, step.need_exp()};
}

std::int32_t RosterTables::TalentLevelUpGold(const Config::player& levels, std::int64_t talentLevels) {
  const int rows = levels.records_size();
  if (rows == 0 || talentLevels < 0) {
    engine::Log::Error("player: no talent_gold for " + std::to_string(talentLevels) + " talent levels in " +
                       std::to_string(rows) + " rows");
    return 0;
  }
  // `k` counts rows from 1. With 3 rows, 0 talent levels read the first row, and 2 or more read
  // the last.
  const std::int64_t k = talentLevels + 1;
  return levels.records(static_cast<int>(k < rows ? k : rows) - 1).talent_gold();
}

std::optional<engine::ui::Color> RosterTables::ParseColor(std::string_view text) {
  std::uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at a semicolon and the third takes the rest, so "1;2;3;4" fails on
    // "3;4". Empty parts are refused as well.
    const auto end = i < 2 ? text.find(';') : text.size();
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
    // The range test comes before the narrowing cast, which would otherwise wrap 256 to 0.
    if (error != std::errc() || stop != text.data() + end || value < 0 || value > 255) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(value);
    text.remove_prefix(i < 2 ? end + 1 : end);
  }
  return engine::ui::Color(parts[0], parts[1], parts[2]);
}

std::optional<engine::ui::Color> RosterTables::ChickQualityColor(
    const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality) {
  return GradeColor(grades, quality, false);
}

std::optional<engine::ui::Color> RosterTables::ChickNameColor(
    const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality) {
  return GradeColor(grades, quality, true);
}

std::optional<engine::ui::Color> RosterTables::EquipmentQualityColor(
    const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality) {
  if (quality < 1) {
    engine::Log::Error("equipment quality " + std::to_string(quality) + " has no colour");
    return std::nullopt;
  }
  if (quality == 2) return kEquipmentQuality2Color;
  if (quality > 5) return kEquipmentTopQualityColor;
  // Quality 2 has its own fixed colour, so later qualities sit one grade lower in the table: 1
  // reads grade 1, while 3, 4 and 5 read grades 2, 3 and 4.
  return GradeColor(grades, quality == 1 ? 1 : quality - 1, false);
}

}  // namespace XGame
