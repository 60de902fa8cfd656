/*
 * Builds the list of up to six prizes for one scene from the six shangren lines of its config row.
 * A line reads as slot count, prize kind, then value or candidate buffs. The row is checked as a
 * whole first, then each line is expanded into its slots in order; an empty list means there is no
 * draw.
 */
#include "shooter/battle/level/ChouJiangMgr.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"

namespace XGame {

namespace {
constexpr std::size_t kPrizes = 6;
constexpr int kBuffPrize = 3;
}  // namespace

std::vector<ChouJiangData> ChouJiangMgr::GetChouJiangList(std::string_view id) {
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), id);
  if (!row) {
    engine::Log::Error(engine::text::Format("没找到ID为[{0}]的数据", std::string(id)));
    return {};
  }
  // A short first line gives an empty list without logging an error.
  if (row->shangren1_size() < 3) return {};
  const std::array<const google::protobuf::RepeatedField<std::int32_t>*, kPrizes> lines = {
      &row->shangren1(), &row->shangren2(), &row->shangren3(),
      &row->shangren4(), &row->shangren5(), &row->shangren6()};
  std::int64_t total = 0;
  for (const auto* line : lines) {
    if (!line->empty()) total += line->Get(0);
  }
  // The slot counts of all lines together must reach six, the size of the pool.
  if (total <= 5) {
    engine::Log::Error(engine::text::Format("[{0}]奖池总个数不足6", std::string(id)));
    return {};
  }
  std::vector<ChouJiangData> list;
  for (std::size_t n = 0; n < lines.size() && list.size() < kPrizes; ++n) {
    const auto& line = *lines[n];
    if (line.size() < 3) {
      if (n > 0 && !line.empty()) {
        engine::Log::Error(engine::text::Format("[{0}] shangren{1}: too few numbers", std::string(id), static_cast<int>(n + 1)));
      }
      continue;
    }
    const int slots = line.Get(0), kind = line.Get(1);
    int value = line.Get(2);
    // For a buff prize, the numbers from the third on are candidates. One is drawn from those that
    // can be added now, and all slots of the line share it.
    if (kind == kBuffPrize) {
      std::vector<std::int32_t> candidates;
      const BuffMgr* buffs = BuffMgr::Ins();
      for (int i = 2; i < line.size(); ++i) {
        if (buffs->CanAddBuff(line.Get(i))) candidates.push_back(line.Get(i));
      }
      if (candidates.empty()) {
        engine::Log::Error(engine::text::Format("[{0}] shangren{1}: no buff can be added", std::string(id), static_cast<int>(n + 1)));
        continue;
      }
      value = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(candidates.size())))];
    }
    // Stops at six: slot counts 4 and 5 give four of the first and two of the second. Skipped
    // lines can leave fewer than six.
    for (int s = 0; s < slots && list.size() < kPrizes; ++s) list.emplace_back(kind, value);
  }
  return list;
}

}  // namespace XGame
