#pragma once
// Rules over the event question and battle tip tables (`event_question`, `battle_guild_tips`)
// that the battle HUD follows: the pool of quiz questions of a battle, the draw from it, the
// right answer and the cost of a wrong one; the guide chapter's two task tips of a level.
// Pure functions of rows and plain values.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shooter/config/config.pb.h"

namespace XGame {

class EventTables {
 public:
  // --- The question event.

  // The questions a battle may still ask: the `event_question_id` list of its chapter's row,
  // in order, less the ids already asked. None in the guide chapter (0) or without a row.
  static std::vector<std::int32_t> QuestionPool(const Config::level_config::Record* chapterRow,
                                                std::int32_t chapter, const std::vector<std::int32_t>& asked);

  // The question at `index` of the pool (a uniform draw from 0 to the pool's size - 1): it
  // leaves the pool and is counted in `asked`, except the last one, which stays in the pool
  // and is not counted, so it can come again. Nothing for an empty pool or an index past it.
  static std::optional<std::int32_t> DrawQuestion(std::vector<std::int32_t>& pool, std::vector<std::int32_t>& asked,
                                                  std::size_t index);

  // Whether answer `choice` (1 = `answer1`, 2 = `answer2`) is the right one: only the answer
  // that `right_index` names, and no answer when it names neither.
  static bool IsRightAnswer(std::int32_t rightIndex, std::int32_t choice);

  // The captain's hit points after a wrong answer: current - maximum × percent / 100 (the
  // `lua` column `envent_answer_wrong_hp`; 64-bit, truncated), never below 1.
  static std::int64_t WrongAnswerHp(std::int64_t current, std::int64_t maximum, std::int32_t percent);

  // --- The guide chapter's task tips.

  // Task numbers of a tip: 1 take a chick (the chick choice ended), 2 clear the level's
  // enemies.
  static constexpr std::int32_t kTakeChick = 1;
  static constexpr std::int32_t kClearEnemies = 2;

  struct GuideTip {
    std::int32_t type = 0;
    std::string text;   // text key
    std::string label;  // the statistics label sent when its task is done
  };
  // What a level shows: each tip whose type is above 0; neither without a row.
  struct GuideTips {
    std::optional<GuideTip> first;
    std::optional<GuideTip> second;
    // The tip (1 or 2) whose check a done task of `type` plays: of two tips with one task
    // number, the second. 0 when no tip shown has it.
    int TipOf(std::int32_t type) const;
  };
  static GuideTips GuideTipsOf(const Config::battle_guild_tips::Record* row);
};

}  // namespace XGame
