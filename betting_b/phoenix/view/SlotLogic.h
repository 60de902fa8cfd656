#pragma once
// The judge of a phoenix spin: the spin request, the answer stored for the views, the collect
// effect and the attack hand-over after the line presentation, and UIEvent.SLOT_COMPLETE once
// both the collect effect and the battle have ended.
//
//   SlotLogicOf<PhoenixGame>::Ins().doLogic();          // first of the view set-up
//
// A spin completes exactly once: an end that comes after its completion is logged and ignored.
// A spin that cannot end that way (an attack never reported as shown, reels that stopped
// without an answer) is completed by a guard 8 s after the last step it played: its answer,
// the reels' stop, the win and line presentation, the collect effect's end and each step of
// its attack in the battle (the longest wait between two, a new monster's entrance, is 4 s).
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "betting_b/phoenix/battle/SlotGameControl.h"
#include "betting_b/phoenix/view/SlotCollect.h"

namespace betting_b::phoenix {

class SlotLogic {
 public:
  static constexpr std::int32_t kStuckSpinMs = 8000;

  SlotLogic(SlotViewParts parts, SlotGameControl& control) : p_(parts), control_(control) {}
  void doLogic();
  void init() { doLogic(); }

  void onBetChanged();
  void onSlot();
  void onAnswer(const Value* answer);
  void onSlotComplete();
  void onCollectEffectEnd();
  void onMonsterEnd();

  std::int32_t line = 27;
  std::int32_t bet = 100;
  std::optional<GetSlotElementInfo> response;

 private:
  void check();
  void complete();
  void onWheelEnd();
  void onCompleted();
  // (Re)starts the guard: the spin played a step.
  void watch();
  void unwatch();
  // Whether an end belongs to a spin that is waiting for its ends; otherwise it is logged.
  bool awaited(const char* end) const;

  SlotViewParts p_;
  SlotGameControl& control_;
  bool _collectEffectPlayEnd = false;
  bool _monsterPlayEnd = false;
  bool spinning_ = false;    // from UIEvent.SLOT to its completion
  bool ending_ = false;      // from the line presentation's end to the completion
  bool completing_ = false;  // this logic is dispatching UIEvent.SLOT_COMPLETE
  std::int64_t watch_ = -1;  // the guard's timer
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
struct SlotLogicOf {
  static SlotLogic& Ins() {
    static SlotLogic& c = *std::make_unique<SlotLogic>(SlotPartsOf<Game>(), SlotGameControlOf<Game>::Ins()).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
