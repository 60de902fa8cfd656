#pragma once
// Rules that the battle, the client core and the roster screens share over the hero and
// roster tables (`roles`, `roles_quality`, `skin`, `leaders`, `player`): the list index
// rules, the damage of a chick shot, the captain's maximum hit points, a chick's attack
// interval, level-up costs, player experience, the talent level-up price and the quality
// colours. Pure functions of rows and plain values; every list read is bounds-checked.
//
// Index rules: per-level lists are read at the level itself (element 0 is level 0), per-
// quality lists at quality - 1, per-copies lists at n - 1 for n chicks of one kind in the
// squad (n above 4 counts as 4, and every chick counts as 1 while the bond feature is still
// locked for the player).

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/ui/Types.h"
#include "shooter/config/config.pb.h"

namespace XGame {

class RosterTables {
 public:
  static constexpr std::int32_t kMaxCopies = 4;

  // A chick's level as the per-level lists read it: below 1 counts as 1.
  static std::int32_t ChickLevel(std::int32_t rosterLevel) { return rosterLevel < 1 ? 1 : rosterLevel; }
  // A captain's level: 1 when the roster has no entry for the captain.
  static std::int32_t CaptainLevel(std::optional<std::int32_t> rosterLevel) {
    return rosterLevel.value_or(1);
  }
  static std::int64_t QualityIndex(std::int32_t quality) { return std::int64_t{quality} - 1; }
  static std::int64_t CopiesIndex(std::int32_t copies, bool bondsLocked) {
    if (bondsLocked) return 0;
    return std::int64_t{copies < kMaxCopies ? copies : kMaxCopies} - 1;
  }

  // One chick of the squad as the rules read it: its roster level and quality, and how many
  // chicks of its kind the captain's squad holds.
  struct Chick {
    std::int32_t level = 1;
    std::int32_t quality = 1;
    std::int32_t copies = 1;
    bool bondsLocked = false;
  };

  // What adds to a chick's shot besides its own row.
  struct ShotBonuses {
    double attackBonus = 0;              // summed attack of equipment and talents
    std::int32_t buffAttackPercent = 0;  // the battle buffs' attack percent (0 without)
    const Config::buffs::Record* captainSkill = nullptr;  // the captain's skill buff, if any
    double chickBuffPercent = 0;         // the attack buff given by chick kind 8 (0 without)
    const Config::teji::Record* blessing = nullptr;  // `teji` row 1 while a blessing gift runs
    const Config::skin::Record* skin = nullptr;      // the worn skin; null without one
  };

  // Damage of one shot, base = `damage`[L]: base + attack bonus × `max_cd`[q - 1]
  // + base × buff attack percent / 100 + base × `args`[0] / 100 of the captain skill when it
  // is `buffs` row 2 + base × chick-8 buff percent / 100 + base × `attack_per_self`[n - 1] / 100
  // + base × `add_value`[0] / 100 of the blessing + the skin's `add_act`; the whole-number
  // terms divide in 64-bit integers, the sum is taken in double precision and truncated to a
  // 64-bit whole number. 0 without a base; a term whose list entry is missing counts 0.
  static std::int64_t ShotDamage(const Config::roles::Record& role, const Chick& chick,
                                 const ShotBonuses& bonuses);

  // Seconds between two attacks of a chick entering the battle: `max_cd`[q - 1] -
  // `red_cd`[n - 1], each index forced into its list (below 0 reads element 0, past the end
  // the last element), each correction logged as "<Role>.range [low-high] v index". An
  // empty list reads 0 (logged).
  static float AttackInterval(const Config::roles::Record& role, const Chick& chick);

  // The skin row a chick wears: null for skin id 0 (no skin), and for an id without a row
  // (logged by the store).
  static std::shared_ptr<const Config::skin::Record> WornSkin(
      const std::shared_ptr<const Config::skin>& skins, std::int32_t skinId);

  // The captain's base maximum: the whole part of `max_hp`[L] + the hit points of equipment
  // and talents. 0 without a `max_hp` entry for the level.
  static std::int64_t CaptainBaseMaxHp(const Config::leaders::Record& captain,
                                       std::optional<std::int32_t> rosterLevel, double hpBonus);
  // The captain's maximum in battle: the whole part of `max_hp`[L] + hpBonus + `max_hp`[L] ×
  // buff max-HP percent / 100 + `max_hp`[L] × `args`[0] / 100 of the captain skill when it is
  // `buffs` row 4 (whole-number divisions). 0 without a `max_hp` entry for the level.
  static std::int64_t CaptainMaxHp(const Config::leaders::Record& captain,
                                   std::optional<std::int32_t> rosterLevel, double hpBonus,
                                   std::int32_t buffMaxHpPercent,
                                   const Config::buffs::Record* captainSkill);

  // Chick cards and gold for the next level from `level` at the grade of `grade`:
  // `need_card`[L + 1] and `need_gold`[L + 1], or -1 when there is no next level at this
  // grade (L at or past the last element of `need_card`, an empty `need_card`, a negative
  // level; a missing `need_gold` entry is logged).
  static std::int32_t NextLevelCards(const Config::roles_quality::Record& grade, std::int32_t level);
  static std::int32_t NextLevelGold(const Config::roles_quality::Record& grade, std::int32_t level);

  // Progress of the player's running experience total at `level`: the experience gained
  // since reaching the level (the total minus `need_exp` of the first L rows) and the
  // `need_exp` of the row at position L (the last row at the top level).
  struct ExpProgress {
    std::int64_t gained = 0;
    std::int64_t needed = 0;
    bool operator==(const ExpProgress&) const = default;
    // gained / needed; 0 when nothing is needed.
    double Fraction() const { return needed > 0 ? static_cast<double>(gained) / needed : 0.0; }
  };
  static ExpProgress PlayerExpProgress(const Config::player& levels, std::int32_t level,
                                       std::int64_t experience);

  // Gold of the next random talent level-up with `talentLevels` talent levels bought so
  // far: `talent_gold` of row k = talentLevels + 1, of the last row beyond the end. 0 for an
  // empty table (logged).
  static std::int32_t TalentLevelUpGold(const Config::player& levels, std::int64_t talentLevels);

  // A "red;green;blue" colour text (decimal numbers from 0 to 255); nothing otherwise.
  static std::optional<engine::ui::Color> ParseColor(std::string_view text);
  // The colours of chick quality q: `quality_color` and `quality_name_color` of its
  // `roles_quality` row. Nothing without the row or with a malformed text (logged).
  static std::optional<engine::ui::Color> ChickQualityColor(
      const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality);
  static std::optional<engine::ui::Color> ChickNameColor(
      const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality);
  // Equipment quality colours: 2 is (150, 227, 68), above 5 (255, 61, 61), and 1, 3, 4, 5
  // take the quality colour of `roles_quality` rows 1, 2, 3, 4. Nothing below 1 (logged).
  static std::optional<engine::ui::Color> EquipmentQualityColor(
      const std::shared_ptr<const Config::roles_quality>& grades, std::int32_t quality);
  static constexpr engine::ui::Color kEquipmentQuality2Color{150, 227, 68};
  static constexpr engine::ui::Color kEquipmentTopQualityColor{255, 61, 61};
};

}  // namespace XGame
