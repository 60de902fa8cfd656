#pragma once
// The room's progress on the main view.
// - `SlotCollect`: the monster's HP bar (`n229`) in step with the battle, and the collect
//   counter on `n235` (gathered / needed) with a glowing hint while the room's rate is above 1.
// - `CollectEffect`: after each spin one flying movie per reel cell that shows "unit008",
//   100 ms apart, then GameEvent.SHOW_COLLECT_EFFECT_END once the last one has ended.
//
//   SlotCollectOf<PhoenixGame>::Ins().init(mainView);
//   CollectEffectOf<PhoenixGame>::Ins().init(mainView);
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/phoenix/battle/SlotGameControl.h"
#include "betting_b/phoenix/view/SlotControls.h"
#include "betting_b/phoenix/view/SlotWheel.h"

namespace betting_b::phoenix {

class SlotCollect {
 public:
  explicit SlotCollect(SlotViewParts parts) : p_(parts) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();
  void setProgressValue(std::int32_t value, std::int32_t max);
  void updateValue2(std::int32_t value, std::int32_t max);
  void updateCollect() { updateElement(); }
  void updateElement();
  void playTishi(bool show);
  void onTypeChange();
  // The stepped fill (nothing in the game starts it).
  void setParameter(std::int32_t duration, std::int32_t value);
  void start();
  void stop();
  void timeoutFunc();

  void setMaxValue(std::int32_t v) { _maxValue = v; }
  std::int32_t getMaxValue() const { return _maxValue; }
  void setValue(std::int32_t v) { _value = v; }
  std::int32_t getValue() const { return _value; }
  void changeStatus() {}
  const std::shared_ptr<SwfPlayer>& hint() const { return _ani; }

 private:
  void load();

  SlotViewParts p_;
  engine::ui::Ptr<engine::ui::ProgressBar> _progressBar;
  std::int32_t _progress = 0;
  std::int32_t _value = 0;
  std::int32_t _maxValue = 0;
  std::shared_ptr<SwfPlayer> _ani;
  std::int64_t _timeout = 0;
  float _updateTime = 0.016f;
  std::int32_t _frameValue = 0;
  std::int32_t _scrollerTime = 0;
  std::int32_t _frameRate = 0;
  engine::ui::Ptr<engine::ui::Component> _slot;
  bool _listening = false;
  Lifetime life_;
};

class CollectEffect {
 public:
  struct UnitCells {
    std::string unit;
    std::vector<CollectUnitInfo> result;
  };

  CollectEffect(SlotViewParts parts, SlotWheel& wheel) : p_(parts), wheel_(wheel) {}
  void init(const engine::ui::Ptr<engine::ui::Component>& mainView);
  void doLogic();
  void playTo();
  void next();
  void play(const std::string& sheet, const std::string& movie, const engine::ui::Ptr<engine::ui::Component>& holder);
  void onStopCollectStep();
  static std::string getHuijiType(const std::string&) { return "a"; }
  std::int32_t playing() const { return _animNum; }

 private:
  SlotViewParts p_;
  SlotWheel& wheel_;
  std::vector<UnitCells> resultArray;
  std::int32_t _animNum = 0;
  std::size_t _unitIndex = 0;
  std::vector<CollectUnitInfo> result;
  std::size_t i = 0;
  std::string swfName = "beilv";
  std::string unitName;
  std::string guijiType = "a";
  engine::ui::Ptr<engine::ui::Component> _slot;
  std::vector<std::shared_ptr<SwfPlayer>> players_;  // kept while their movies play
  bool _listening = false;
  Lifetime life_;
};

template <class Game>
SlotViewParts SlotPartsOf() {
  return SlotViewParts{ContextOf<Game>(), UserModelOf<Game>::Ins(), UIEventOf<Game>::Ins(), SwfPlayerOf<Game>::caches()};
}
template <class Game>
struct SlotCollectOf {
  static SlotCollect& Ins() {
    static SlotCollect& c = *std::make_unique<SlotCollect>(SlotPartsOf<Game>()).release();
    return c;
  }
};
template <class Game>
struct CollectEffectOf {
  static CollectEffect& Ins() {
    static CollectEffect& c = *std::make_unique<CollectEffect>(SlotPartsOf<Game>(), SlotWheelOf<Game>::Ins()).release();
    return c;
  }
};

}  // namespace betting_b::phoenix
