#pragma once
// The phoenix slot's five reels and its win lines. `SlotWheel` builds the strips from the
// sign-in tables, starts the reels 200 ms apart on UIEvent.SLOT, hands them the answer's stop
// positions 200 ms apart once all have started and the answer is in (the fallback pattern
// NO_REWARD when it is missing), announces when all rest, and then shows the winning lines in
// groups of at most five: each group flashes its cells and draws its lines, the next follows
// when the group's flashes have ended. `SlotRewardLine` draws one group: a looping frame on
// each winning cell and a coloured polyline per line, lines on a shared stretch a few pixels
// apart.
//
//   SlotWheelOf<PhoenixGame>::Ins().init(mainView);
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "betting_b/phoenix/model/SlotRecords.h"
#include "betting_b/phoenix/model/UserModel.h"
#include "betting_b/phoenix/view/SlotScroller.h"

namespace betting_b::phoenix {

class SlotRewardLine : public PhoenixComponent {
 public:
  SlotRewardLine(const PhoenixClass* row, GameContext& context, SwfPlayerCaches& swf)
      : PhoenixComponent(row), context_(context), swf_(swf) {}

  void drawMutiLines(std::vector<SlotLineInfo> lines);
  void clear();
  void drawUnitLine(engine::ui::Graph* graph, glm::vec2 from, glm::vec2 to, engine::ui::Color color);

  // The colour of a group index (none past the table).
  static std::optional<engine::ui::Color> ColorOf(std::int32_t groupIndex);
  const std::vector<std::shared_ptr<SwfPlayer>>& frames() const { return _frames; }

 private:
  void drawLine(const SlotLineInfo& line);
  engine::ui::Ptr<engine::ui::Graph> stageGraph() const;

  GameContext& context_;
  SwfPlayerCaches& swf_;
  std::vector<std::shared_ptr<SwfPlayer>> _frames;
};

class SlotWheel {
 public:
  static constexpr std::int32_t MAX_SCROLLER = 5;
  static constexpr std::array<std::int32_t, 5> NO_REWARD{10, 17, 1, 26, 15};
  static constexpr std::int32_t kStepMs = 200;

  SlotWheel(GameContext& context, UserModel& user, UIEvents& events) : context_(context), user_(user), events_(events) {}

  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();
  std::vector<CollectUnitInfo> getUnitIndex(const std::string& unit);

  void onSlot();
  void onSlotResult();
  void onSlotResultPopup();

  const std::vector<engine::ui::Ptr<SlotScroller>>& scrollers() const { return _scroller; }
  bool allStarted() const { return _allStarted; }
  bool isSlotResult() const { return _isSlotResult; }

 private:
  void run();
  void setResult();
  void loopResult();
  void onEnd();
  void showLine();
  void onSplashComplete();

  GameContext& context_;
  UserModel& user_;
  UIEvents& events_;
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::vector<engine::ui::Ptr<SlotScroller>> _scroller;
  engine::ui::Ptr<SlotRewardLine> _rewardLine;
  engine::ui::Ptr<SlotNumberScroller> _rewardNumScroller;
  std::int32_t _runIndex = -1;
  std::int32_t _resultIndex = -1;
  std::int32_t _stopNum = 0;
  bool _allStarted = false;
  bool _wheelResultSetted = false;
  std::vector<std::int32_t> _wheelResult;
  std::optional<std::vector<RewardInfo>> _rewardDetail;
  std::size_t _lineIndex = 0;
  bool _isSlotResult = true;
  bool _resultError = false;
  std::int32_t _splashNum = 0;
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
struct SlotWheelOf {
  static SlotWheel& Ins() {
    static SlotWheel& wheel =
        *std::make_unique<SlotWheel>(ContextOf<Game>(), UserModelOf<Game>::Ins(), UIEventOf<Game>::Ins()).release();
    return wheel;
  }
};

}  // namespace betting_b::phoenix
