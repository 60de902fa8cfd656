#include "shooter/config/hero/EventTables.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"

namespace XGame {

std::vector<std::int32_t> EventTables::ParseAskedIds(std::string_view text) {
  std::vector<std::int32_t> ids;
  if (text.empty()) return ids;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    std::int32_t id = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, id);
    if (ec == std::errc() && ptr == end && !part.empty()) {
      ids.push_back(id);
    } else {
      engine::Log::Warning("special_events: \"" + std::string(part) + "\" is not an id; skipped");
    }
    if (comma == std::string_view::npos) return ids;
    start = comma + 1;
  }
}

std::string EventTables::JoinAskedIds(const std::vector<std::int32_t>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return text;
}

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
  if (pool.size() >= 2) {
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    asked.push_back(id);
  }
  return id;
}

bool EventTables::IsRightAnswer(std::int32_t rightIndex, std::int32_t choice) {
  return (rightIndex == 1 || rightIndex == 2) && choice == rightIndex;
}

std::int64_t EventTables::WrongAnswerHp(std::int64_t current, std::int64_t maximum, std::int32_t percent) {
  return std::max<std::int64_t>(1, current - maximum * percent / 100);
}

int EventTables::GuideTips::TipOf(std::int32_t type) const {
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
