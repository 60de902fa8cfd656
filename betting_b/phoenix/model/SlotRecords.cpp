/*
 * Supplies the lookups and small calculations the slot's views share: the signal list, unit and
 * picture names, the offset slots of winning lines and a date text. The only state kept here is
 * the name table, parsed on first use and never freed.
 */
#include "betting_b/phoenix/model/SlotRecords.h"

#include <chrono>

namespace betting_b::phoenix {

std::array<Signal*, 17> UIEvents::all() {
  return {&SLOT_COMPLETE,        &SLOT_STOP_AUTO,   &BET,
          &SLOT_FREE_TIMES,      &SLOT_RESULT,      &SLOT_SHOW_RESULT,
          &SLOT_RESULT_POPUP_END, &SLOT_WHEEL_END,  &SLOT_COST,
          &SLOT,                 &SLOT_MESSAGE,     &SLOT_LINE_REWARD_END,
          &SHOW_KEY_ANI_END,     &UPDATE_MONSTER_HP, &SHOW_FREE_TIMES,
          &MULTI_RATE_START,     &MULTI_RATE_STOP};
}

const DynValue& UnitNames() {
  static const DynValue& names = *std::make_unique<DynValue>(DynValue::Parse(
      R"({"unit001":"凤凰羽","unit002":"黄石","unit003":"红石","unit004":"绿石","unit005":"紫石","unit006":"蓝石","unit007":"WILD","unit008":"凤凰蛋"})"))
                                      .release();
  return names;
}

ISlotUnitConfig ISlotUnitConfig::Of(const std::string& id) {
  const DynValue name = UnitNames().Get(id);
  return {id, name.IsNull() ? std::string() : name.AsText(), id, id + "_blur"};
}

// Five points make four segments, 0 to 3. The value spreads only along a flat run, since the next
// segment must start and end on the same rows as this one. With line {2,2,2,1,0}, a call with (0,
// 3) sets segments 0 and 1 to 3 and stops at segment 2, which ends on row 1.
void SlotLineInfo::setLineWayIndex(std::int32_t lineIndex, std::int32_t lineWayIndex) {
  if (lineIndex < 0 || lineIndex >= kPoints - 1) return;
  const auto at = [this](std::int32_t i) { return line[static_cast<std::size_t>(i)]; };
  listLineWayIndex[static_cast<std::size_t>(lineIndex)] = lineWayIndex;
  for (std::int32_t k = lineIndex + 1; k < kPoints - 1; ++k) {
    if (at(k) != at(lineIndex) || at(k + 1) != at(lineIndex + 1)) break;
    listLineWayIndex[static_cast<std::size_t>(k)] = lineWayIndex;
  }
}

std::int32_t SlotLineInfo::calcPosY(std::int32_t lineWayIndex) {
  if (lineWayIndex < 1) return 0;
  if (lineWayIndex % 2 == 0) return 5 * (lineWayIndex / 2);
  return -5 * ((lineWayIndex + 1) / 2);
}

std::string TimeUtil::timeToDate(std::int64_t time) {
  using namespace std::chrono;
  // floor rounds towards the earlier day, so times before 1970 come out right too: -1 gives
  // "1969-12-31".
  const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(time)));
  const year_month_day date(day);
  return std::to_string(static_cast<int>(date.year())) + "-" + std::to_string(static_cast<unsigned>(date.month())) +
         "-" + std::to_string(static_cast<unsigned>(date.day()));
}

}  // namespace betting_b::phoenix
