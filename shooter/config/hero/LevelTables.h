#pragma once
// Rules that the readers of the level and scene tables share: stage addresses, chapter
// ends, stage counts, the merchant lottery of a stage, the stopwatch drops of a chapter and
// the app-version gate of the chapter menu.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class LevelTables {
 public:
  // "{0}-{1}" of chapter and level ("3-2", "20000-1", "0-1"); keys `scenes`, `scenes_theme`
  // and `random_monsters`.
  static std::string StageAddress(std::int32_t chapter, std::int32_t level);

  // The last normal and the last hard chapter of `level_config`, whose rows run 1, 2, ...
  // and then 20000, 20001, ... without gaps: the row before the first gap of each run.
  // 0 when the table has no such chapter.
  struct ChapterEnds {
    std::int32_t lastNormal = 0;
    std::int32_t lastHard = 0;
  };
  static ChapterEnds FindChapterEnds(const Config::level_config& table);

  // Stages per chapter number, counted from the `scenes` ids "{chapter}-{level}". An id of
  // another form is a data error: it is logged and skipped.
  static std::map<std::int32_t, std::int32_t> StageCounts(const Config::scenes& table);
  // Stages of the guide chapter: the leading `scenes` rows whose id contains "0".
  static std::int32_t GuideStageCount(const Config::scenes& table);

  // Whether the stage has a merchant: entry 0 of `shangren1` is at least 1.
  static bool HasMerchant(const Config::scenes::Record& row);

  // One prize of the merchant lottery: kind 1 battle gold (value = amount), kind 3 a buff
  // (value = buff id), other kinds through the server's in-battle lucky draw.
  struct Prize {
    std::int32_t kind = 0;
    std::int32_t value = 0;
    bool operator==(const Prize&) const = default;
  };
  // The merchant lottery of a stage: slot by slot (`shangren1` to `shangren6`: [count, kind,
  // values...]) up to six prizes. Kind 3 draws one of its candidate buffs that `canAddBuff`
  // accepts (`draw(n)` gives a uniform index from 0 to n - 1) and gives it count times; any
  // other kind gives value entry 2 count times; a slot of fewer than 3 entries gives nothing.
  // Nothing, with a log line, unless `shangren1` holds 3 entries or more and the six counts
  // add up to more than 5, or when the stage has no row (`row` null).
  static std::optional<std::vector<Prize>> MerchantLottery(
      const Config::scenes::Record* row, std::string_view stageAddress,
      const std::function<bool(std::int32_t buffId)>& canAddBuff,
      const std::function<int(int count)>& draw);

  // Stopwatch drops of a chapter (`clock_droprate`): entry 1 the most per battle, entry 2
  // the chance in percent per kill. Nothing when the list has fewer than 3 entries.
  struct Stopwatch {
    std::int32_t maxDrops = 0;
    std::int32_t chance = 0;
  };
  static std::optional<Stopwatch> StopwatchDrops(const Config::level_config::Record& chapter);

  // The chapter menu's version gate: the tip key to show ("need_update") when the
  // `scenes_ver_unlock` row of `appVersion` caps the selected chapter of the mode (`chapter`
  // counted 1, 2, ... in both modes), or nothing when it may start. Without a row for the
  // version nothing is capped.
  static std::optional<std::string> VersionGate(
      const std::shared_ptr<const Config::scenes_ver_unlock>& table, std::string_view appVersion,
      std::int32_t chapter, bool hardMode);
  static constexpr const char* kNeedUpdateTip = "need_update";
};

}  // namespace XGame
