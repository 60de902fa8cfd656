#pragma once
// The spin controls of the phoenix main view: the spin button (a tap spins once, a press held
// for 1 s spins automatically until stopped or after 100 paid spins, 100 ms after each
// completion), the room selector (four rooms on the tabs n80, n81, n82, n240), the cost label
// (27 lines x the bet) and the win presentation (the win kind of the answer, the win movie
// with the counter, then the line presentation).
//
//   SlotControlsOf<PhoenixGame>::Ins().init(mainView);   // the four, in the order above
//
// Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <memory>

#include "betting_b/common/GameContext.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "betting_b/phoenix/model/SlotRecords.h"
#include "betting_b/phoenix/model/UserModel.h"
#include "betting_b/phoenix/view/SlotScroller.h"

namespace betting_b::phoenix {

struct SlotViewParts {
  GameContext& context;
  UserModel& user;
  UIEvents& events;
  SwfPlayerCaches& swf;
};

class SlotBtn {
 public:
  static constexpr std::int32_t LONG_PRESS_TIME_IN_MS = 1000;
  static constexpr std::int32_t PAYED_AUTO_LIMIT = 100;
  static constexpr std::int32_t kAutoPauseMs = 100;

  explicit SlotBtn(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();

  bool isAuto() const { return _isAuto; }
  void setAuto(bool v);
  bool running() const { return _running; }
  std::int32_t payedAutoLimit() const { return _payedAutoLimit; }
  void setPayedAutoLimit(std::int32_t n) { _payedAutoLimit = n; }
  std::int64_t singleBet() const { return _singleBet; }

  void touchBegin();
  void touchEnd();
  void onStartClick();
  void onStopClick();
  void onRun();
  void onSlotComplete();
  void stopAuto();
  void onBet();

 private:
  engine::ui::Ptr<engine::ui::Component> part(const char* name) const;

  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  bool _isAuto = false;
  bool _running = false;
  std::int64_t _timeoutId = -1;
  std::int64_t _autoRunTimeoutId = -1;
  std::int32_t _bet = 10;
  std::int32_t _line = 27;
  std::int64_t _singleBet = 50;
  std::int32_t _payedAutoLimit = 0;
  bool _listening = false;
  std::shared_ptr<SwfPlayer> arrow_, touch_;  // kept while their movies play
  Lifetime life_;
};

class SlotBet {
 public:
  static constexpr std::array<std::int32_t, 4> betArr{100, 1000, 10000, 100000};
  SlotBet(SlotViewParts parts, const SlotBtn& button) : p_(parts), button_(button) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void onTypeChange();
  std::int32_t type() const { return _type; }

 private:
  SlotViewParts p_;
  const SlotBtn& button_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::int32_t _type = -1;
  Lifetime life_;
};

class SlotCost {
 public:
  explicit SlotCost(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void onBet();
  void updateCost();

 private:
  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::int64_t _bet = 100;
  std::int64_t _line = 27;
  bool _listening = false;
  Lifetime life_;
};

class SlotResult {
 public:
  static constexpr std::int32_t ANI_NO_WIN = 0;
  static constexpr std::int32_t ANI_BIG_WIN = 1;
  static constexpr std::int32_t ANI_SUPER_WIN = 2;
  static constexpr std::int32_t ERROR = -1;

  explicit SlotResult(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void onSlotResult();
  void onSlotWheelEnd();
  std::int32_t showResultPopup() const { return _showResultPopup; }

 private:
  void bigWin();

  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::int64_t _reward = 0;
  std::int32_t _showResultPopup = 0;
  engine::ui::Ptr<SlotNumberScroller> _numberScroller;
  std::shared_ptr<SwfPlayer> win_;  // kept while the win movie plays
  bool _listening = false;
  Lifetime life_;
};

struct SlotControls {
  explicit SlotControls(SlotViewParts parts) : button(parts), bet(parts, button), cost(parts), result(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView) {
    result.init(mainView);
    cost.init(mainView);
    button.init(mainView);
    bet.init(mainView);
  }
  SlotBtn button;
  SlotBet bet;
  SlotCost cost;
  SlotResult result;
};

template <class Game>
struct SlotControlsOf {
  static SlotControls& Ins() {
    static SlotControls& c = *std::make_unique<SlotControls>(SlotViewParts{
        ContextOf<Game>(), UserModelOf<Game>::Ins(), UIEventOf<Game>::Ins(), SwfPlayerOf<Game>::caches()}).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
