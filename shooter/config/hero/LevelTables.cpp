/*
 * Reads the chapter and stage tables for chapter ends, stage counts, merchant prizes, stopwatch
 * drops and the version gate. Several results depend on the stored row order, since
 * FindChapterEnds and GuideStageCount stop at the first row that breaks their run. MerchantLottery
 * leaves the buff test and the random draw to its caller through two callbacks, so nothing here
 * holds battle state.
 */
#include "shooter/config/hero/LevelTables.h"

#include <charconv>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"

namespace XGame {
namespace {

constexpr std::int32_t kFirstHardChapter = 20000;
constexpr std::int32_t kLastHardChapter = 29999;
constexpr int kPrizeLimit = 6;

bool ParseInt(std::string_view text, std::int32_t& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text has to be consumed, so "2-1", left over from an id such as "3-2-1", is refused.
  return error == std::errc() && end == text.data() + text.size();
}

// The last chapter of the gap-free run that starts at the first row in [low, high].
std::int32_t RunEnd(const Config::level_config& table, std::int32_t low, std::int32_t high) {
  // Rows before the range are skipped, then each row has to be one above the last. For rows 1, 2,
  // 3, 20000, 20001 the normal range ends at 3 and the hard range at 20001.
  int i = 0;
  while (i < table.records_size() &&
         (table.records(i).chapter() < low || table.records(i).chapter() > high)) {
    ++i;
  }
  if (i == table.records_size()) return 0;
  std::int32_t last = table.records(i).chapter();
  for (++i; i < table.records_size(); ++i) {
    const std::int32_t next = table.records(i).chapter();
    // The upper bound also ends the run where 19999 is followed directly by 20000.
    if (next != last + 1 || next > high) break;
    last = next;
  }
  return last;
}

// Lets the lottery loop over six separate columns by index 0 to 5; 5 is served by the default
// case.
const google::protobuf::RepeatedField<std::int32_t>& Slot(const Config::scenes::Record& row,
                                                          int slot) {
  switch (slot) {
    case 0: return row.shangren1();
    case 1: return row.shangren2();
    case 2: return row.shangren3();
    case 3: return row.shangren4();
    case 4: return row.shangren5();
    default: return row.shangren6();
  }
}

}  // namespace

std::string LevelTables::StageAddress(std::int32_t chapter, std::int32_t level) {
  return std::to_string(chapter) + "-" + std::to_string(level);
}

LevelTables::ChapterEnds LevelTables::FindChapterEnds(const Config::level_config& table) {
  return {RunEnd(table, 1, kFirstHardChapter - 1),
          RunEnd(table, kFirstHardChapter, kLastHardChapter)};
}

std::map<std::int32_t, std::int32_t> LevelTables::StageCounts(const Config::scenes& table) {
  std::map<std::int32_t, std::int32_t> counts;
  for (const auto& row : table.records()) {
    const std::string_view id = row.id();
    const auto dash = id.find('-');
    std::int32_t chapter = 0, level = 0;
    if (dash == std::string_view::npos || !ParseInt(id.substr(0, dash), chapter) ||
        !ParseInt(id.substr(dash + 1), level)) {
      engine::Log::Error("scenes: stage id \"" + row.id() + "\" is not \"chapter-level\"; skipped");
      continue;
    }
    ++counts[chapter];
  }
  return counts;
}

std::int32_t LevelTables::GuideStageCount(const Config::scenes& table) {
  std::int32_t count = 0;
  for (const auto& row : table.records()) {
    // The break matters as much as the test: "0-1", "0-2", "1-1" gives 2, and a later "1-10" is
    // not counted although it contains a 0. The guide rows therefore have to come first in the
    // table.
    if (row.id().find('0') == std::string::npos) break;
    ++count;
  }
  return count;
}

bool LevelTables::HasMerchant(const Config::scenes::Record& row) {
  return row.shangren1_size() > 0 && row.shangren1(0) >= 1;
}

std::optional<std::vector<LevelTables::Prize>> LevelTables::MerchantLottery(
    const Config::scenes::Record* row, std::string_view stageAddress,
    const std::function<bool(std::int32_t)>& canAddBuff, const std::function<int(int)>& draw) {
  if (row == nullptr) {
    engine::Log::Error("没找到ID为[" + std::string(stageAddress) + "]的数据");
    return std::nullopt;
  }
  std::int64_t total = 0;
  for (int s = 0; s < 6; ++s) {
    // Entry 0 is added for short slots too, although they yield no prize below. Passing the total
    // check therefore does not promise six prizes.
    if (Slot(*row, s).size() > 0) total += Slot(*row, s).Get(0);
  }
  if (row->shangren1_size() < 3 || total <= 5) {
    std::string line = "[";
    line.append(stageAddress).append("]奖池总个数不足6");
    engine::Log::Info(line);
    return std::nullopt;
  }
  std::vector<Prize> prizes;
  for (int s = 0; s < 6 && static_cast<int>(prizes.size()) < kPrizeLimit; ++s) {
    const auto& slot = Slot(*row, s);
    if (slot.size() < 3) continue;
    const std::int32_t count = slot.Get(0), kind = slot.Get(1);
    std::int32_t value = slot.Get(2);
    if (kind == 3) {
      std::vector<std::int32_t> candidates;
      for (int i = 2; i < slot.size(); ++i) {
        // Candidates start at entry 2, after count and kind. They are filtered before the draw, so
        // the random index covers only buffs that can be taken.
        if (canAddBuff(slot.Get(i))) candidates.push_back(slot.Get(i));
      }
      // A slot without candidates is skipped, which also keeps `draw` from being called with 0.
      if (candidates.empty()) continue;
      const int pick = draw(static_cast<int>(candidates.size()));
      if (pick < 0 || pick >= static_cast<int>(candidates.size())) continue;
      value = candidates[static_cast<std::size_t>(pick)];
    }
    // One draw serves the whole slot, so a count of 2 gives the same buff twice. With 4 prizes
    // already listed, a count of 3 adds only 2.
    for (std::int32_t i = 0; i < count && static_cast<int>(prizes.size()) < kPrizeLimit; ++i) {
      prizes.push_back({kind, value});
    }
  }
  return prizes;
}

std::optional<LevelTables::Stopwatch> LevelTables::StopwatchDrops(
    const Config::level_config::Record& chapter) {
  // Three entries are required although only 1 and 2 are read.
  if (chapter.clock_droprate_size() < 3) return std::nullopt;
  return Stopwatch{chapter.clock_droprate(1), chapter.clock_droprate(2)};
}

std::optional<std::string> LevelTables::VersionGate(
    const std::shared_ptr<const Config::scenes_ver_unlock>& table, std::string_view appVersion,
    std::int32_t chapter, bool hardMode) {
  const auto row = CfgMgr::GetRecordByVerKey(table, appVersion);
  if (!row) return std::nullopt;
  const std::int32_t cap = hardMode ? row->hard_max_lv() : row->normal_max_lv();
  // The cap itself is still playable: with a cap of 10, chapter 10 may start and chapter 11 gets
  // the tip.
  if (chapter > cap) return std::string(kNeedUpdateTip);
  return std::nullopt;
}

}  // namespace XGame
