#pragma once
// The phoenix slot's signal catalogue and the small records its views share.
//
//   UIEventOf<PhoenixGame>::Ins().SLOT.add(SignalListener(&logic, &SlotLogic::onSlot));
//   UIEventOf<PhoenixGame>::Ins().UPDATE_MONSTER_HP.dispatch(hp, maxHp);
//
// Every signal but UPDATE_MONSTER_HP (current and maximum hit points) goes out without
// arguments. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/DynValue.h"
#include "betting_b/common/Egret.h"
#include "betting_b/common/Signal.h"

namespace betting_b::phoenix {

struct UIEvents {
  Signal SLOT_COMPLETE;          // the spin is over
  Signal SLOT_STOP_AUTO;         // stop automatic spinning
  Signal BET;                    // the chosen room changed
  Signal SLOT_FREE_TIMES;        // refresh the cost display
  Signal SLOT_RESULT;            // the spin answer (or its failure) is in
  Signal SLOT_SHOW_RESULT;       // a big or super win is about to show
  Signal SLOT_RESULT_POPUP_END;  // the win presentation ended
  Signal SLOT_WHEEL_END;         // every reel stopped on the answer
  Signal SLOT_COST;              // refresh the cost display
  Signal SLOT;                   // a spin starts
  Signal SLOT_MESSAGE;           // queue the spin's attack
  Signal SLOT_LINE_REWARD_END;   // the winning lines were shown
  Signal SHOW_KEY_ANI_END;
  Signal UPDATE_MONSTER_HP;      // (current HP, maximum HP)
  Signal SHOW_FREE_TIMES;
  Signal MULTI_RATE_START;       // a raised rate is running
  Signal MULTI_RATE_STOP;        // no raised rate

  // Every signal, in the order above.
  std::array<Signal*, 17> all();
};

// The catalogue of the game `Game`, made on first use.
template <class Game>
struct UIEventOf {
  static UIEvents& Ins() {
    static UIEvents& events = *std::make_unique<UIEvents>().release();  // lives for the process
    return events;
  }
};

// The host's live-room kinds, compared with QEGame.LiveModelType.
struct LiveType {
  static constexpr const char* voiceRoom = "0";
  static constexpr const char* videoRoom = "1";
};

// Unit name to display name ("unit001" "凤凰羽" ... "unit008" "凤凰蛋"), made once.
const DynValue& UnitNames();

// One unit symbol of a reel strip.
struct ISlotUnitConfig {
  std::string id;           // "unit001" ... "unit008"
  std::string name;         // its display name, empty when UnitNames has none
  std::string bitmap;       // the picture: the id
  std::string bitmap_blur;  // the picture while the reel spins: id + "_blur"

  static ISlotUnitConfig Of(const std::string& id);
};

// One winning line as the reel set hands it to the line drawer.
struct SlotLineInfo {
  static constexpr int kPoints = 5;
  std::int32_t rewardNum = 0;
  std::vector<EgretRectangle> rects;
  std::array<std::int32_t, kPoints> line{};
  std::int32_t groupIndex = 0;
  std::array<std::int32_t, kPoints> listLineWayIndex{-1, -1, -1, -1, -1};

  // Sets the offset slot of segment `lineIndex` and of the following segments that join the
  // same two rows, up to the first that differs. A segment outside 0-3 changes nothing.
  void setLineWayIndex(std::int32_t lineIndex, std::int32_t lineWayIndex);
  // The vertical offset of a slot: 0 below 1; -5, 5, -10, 10 for 1, 2, 3, 4.
  static std::int32_t calcPosY(std::int32_t lineWayIndex);
};

// One collected unit of the collect effect: the cell (reel + 5 x row + 1) and its rectangle.
struct CollectUnitInfo {
  std::int32_t idx = 0;
  EgretRectangle rect;
};

struct TimeUtil {
  // The UTC date of Unix milliseconds as "year-month-day" without leading zeros ("1970-1-1").
  static std::string timeToDate(std::int64_t time);
};

}  // namespace betting_b::phoenix
