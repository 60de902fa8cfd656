/*
 * Supplies the battle's quiz questions and the tips of a level from single table rows.
 * QuestionPool and DrawQuestion work on the same `asked` list: a draw adds to it, and the next
 * pool built leaves those ids out. The caller owns both lists and picks the random index.
 */
#include "shooter/config/hero/EventTables.h"

#include <algorithm>

namespace XGame {

std::vector<std::int32_t> EventTables::QuestionPool(const Config::level_config::Record* chapterRow,
                                                    std::int32_t chapter, const std::vector<std::int32_t>& asked) {
  std::vector<std::int32_t> pool;
  if (chapter == 0 || !chapterRow) return pool;
  for (const std::int32_t id : chapterRow->event_question_id()) {
    if (std::find(asked.begin(), asked.end(), id) == asked.end()) pool.push_back(id);
  }
  return pool;
}

std::optional<std::int32_t> EventTables::DrawQuestion(std::vector<std::int32_t>& pool,
                                                      std::vector<std::int32_t>& asked, std::size_t index) {
  if (index >= pool.size()) return std::nullopt;
  const std::int32_t id = pool[index];
  // From [4, 7], index 0 takes 4 and leaves [7]; the next draw returns 7 and changes neither list.
  if (pool.size() >= 2) {
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    asked.push_back(id);
  }
  return id;
}

bool EventTables::IsRightAnswer(std::int32_t rightIndex, std::int32_t choice) {
  // The range test keeps a `rightIndex` of 0 from matching a `choice` of 0.
  return (rightIndex == 1 || rightIndex == 2) && choice == rightIndex;
}

std::int64_t EventTables::WrongAnswerHp(std::int64_t current, std::int64_t maximum, std::int32_t percent) {
  // With maximum 155 and 10 percent the loss is 15: 30 becomes 15, and 10 becomes 1.
  return std::max<std::int64_t>(1, current - maximum * percent / 100);
}

int EventTables::GuideTips::TipOf(std::int32_t type) const {
  // The second tip is tested first, which gives it priority when both share a type.
  if (second && second->type == type) return 2;
  if (first && first->type == type) return 1;
  return 0;
}

EventTables::GuideTips EventTables::GuideTipsOf(const Config::battle_guild_tips::Record* row) {
  GuideTips tips;
  if (!row) return tips;
  if (row->tips1_type() > 0) tips.first = GuideTip{row->tips1_type(), row->tips1(), row->tips1_sta()};
  if (row->tips2_type() > 0) tips.second = GuideTip{row->tips2_type(), row->tips2(), row->tips2_sta()};
  return tips;
}

}  // namespace XGame
