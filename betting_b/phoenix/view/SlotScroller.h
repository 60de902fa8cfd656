#pragma once
// One reel of the phoenix slot: two copies of a strip of unit cells scroll down behind a
// window three rows high. It accelerates, runs at full speed with blurred pictures, and once
// it knows where to stop makes a 40-tick elastic approach over 1500 px that ends with the
// chosen unit exactly on the top row. It also flashes a unit of its window and reports where
// a row's cell lies on the stage. The win counter counts a text up to a target, holds it and
// stops. Both advance on interval timers of the game's frame timer at the target frame rate.
//
//   reel->onAdded(strip, 125, 375, 3);
//   reel->start([] { Rested(); });
//   reel->setResult(10);                     // strip unit 9 ends on the top row
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "betting_b/common/Egret.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/phoenix/anim/SwfPlayer.h"
#include "betting_b/phoenix/model/SlotRecords.h"
#include "betting_b/phoenix/ui/PhoenixBinder.h"

namespace betting_b::phoenix {

// The target frame rate the reels count ticks at (30 when none is set).
int SlotFrameRate();

class SlotScroller : public PhoenixComponent {
 public:
  static constexpr float kUnitPitch = 125;
  static constexpr std::int32_t MAX_SPEED = 50;
  static constexpr std::int32_t INIT_SPEED = 2;
  static constexpr std::int32_t SPEED_STEP = 4;
  static constexpr float MAX_SPEED_TIME = 0.8f;
  static constexpr double kFinalStepLength = 1500;
  static constexpr double kFinalStepTime = 40;
  static constexpr float kTimeOut = 10;

  SlotScroller(const PhoenixClass* row, GameContext& context, SwfPlayerCaches& swf)
      : PhoenixComponent(row), context_(context), swf_(swf) {}
  ~SlotScroller() override;

  void onAdded(std::vector<ISlotUnitConfig> config, float width, float height, std::int32_t rows);
  void onSlot();
  void start(std::function<void()> callback) {
    _onComplete = std::move(callback);
    onSlot();
  }
  void setOnCompleteCallback(std::function<void()> callback) { _onComplete = std::move(callback); }
  void setResult(std::int32_t position);
  void stop(std::int32_t index);
  std::vector<std::string> getVisibleUnits() const;
  void splash(std::int32_t row, std::function<void()> callback);
  std::optional<EgretRectangle> getSlotGlobalRect(std::int32_t row);

  std::int32_t scrollStatus() const { return _scrollStatus; }
  bool running() const { return _running; }
  std::int32_t endIndex() const { return _endIndex; }
  float speed() const { return _speed; }
  bool modaled() const { return _modaled; }
  bool fixL1() const { return _fixL1; }
  float unitGap() const { return static_cast<float>(_unitGap); }
  float unitWidth() const { return _unitWidth; }
  float unitHeight() const { return _unitHeight; }
  double finalStepLastLength() const { return _finalStepLastLength; }
  const engine::ui::Ptr<PhoenixComponent>& l1() const { return l1_; }
  const engine::ui::Ptr<PhoenixComponent>& l2() const { return l2_; }
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override {
    PhoenixComponent::ConstructFromDesign(design);
    l1_ = Get<PhoenixComponent>("l1");
    l2_ = Get<PhoenixComponent>("l2");
  }
  // The strip unit on the top row now (from the copies' positions); -1 when none is.
  std::int32_t topUnit() const;

  // The approach's ease: elastic out, amplitude 1, period 0.3.
  static double Ease(double t);
  // One tick of the reel's timer, `seconds` after the previous one.
  void tick(double seconds);

 private:
  void join();
  void toModal(bool blur);
  void rest();
  float copyHeight(const engine::ui::Component& copy) const { return kUnitPitch * static_cast<float>(copy.numChildren()); }
  void fill(engine::ui::Component& copy, float cell);

  GameContext& context_;
  SwfPlayerCaches& swf_;
  engine::ui::Ptr<PhoenixComponent> l1_, l2_;  // the strip copies, found once
  std::vector<ISlotUnitConfig> _config;
  std::int32_t _visibleItemNum = 3;
  float _visibleHeight = 0, _visibleWidth = 0;
  float _unitWidth = 0, _unitHeight = 0;
  std::int32_t _unitGap = -1;
  std::function<void()> _onComplete;
  std::int32_t _endIndex = -1;
  bool _running = false;
  std::int32_t _scrollStatus = -1;
  bool _fixL1 = true;
  engine::ui::Ptr<engine::ui::Component> _splashGraph;
  std::shared_ptr<SwfPlayer> _splashPlayer;  // kept while the flash movie plays
  std::int64_t enterFrameTimer = 0;
  EgretRectangle _slotRect;
  EgretPoint _slotP;
  float _speed = 0;
  float _firstStepSpeedStep = 2 * SPEED_STEP;
  float _maxSpeedTime = 0;
  bool _finalStepDetermined = false;
  double _finalStepTime = 0, _finalStepTimePassed = 0, _finalStepLength = 0, _finalStepLastLength = 0;
  float totalTime = 0;
  bool _modaled = false;
};

class SlotNumberScroller : public PhoenixComponent {
 public:
  SlotNumberScroller(const PhoenixClass* row, GameContext& context) : PhoenixComponent(row), context_(context) {}
  ~SlotNumberScroller() override;

  void onAdded(float updateTime, std::int32_t stayTime);
  void target(std::int64_t amount);
  void current(std::int64_t value);
  void stop();
  void onRemoved() { stop(); }
  void scalable(bool on) { _scalable = on; }
  void onStop(std::function<void()> callback) { _stopCallback = std::move(callback); }
  float getWith() const { return _tf ? _tf->width() : 0; }
  engine::ui::TextField* textField() const { return _tf.get(); }
  std::int64_t targetAmount() const { return _target; }
  bool ticking() const { return frameTimer != 0; }

 private:
  void tick();
  void startTimer();

  GameContext& context_;
  engine::ui::Ptr<engine::ui::TextField> _tf;
  bool _scalable = true;
  std::function<void()> _stopCallback;
  float _updateTime = 0;
  std::int32_t _stayTime = 0;
  std::int32_t _updateFrame = 0, _stayFrame = 0;
  std::int32_t _updateFramePassed = 0, _stayFramePassed = 0;
  std::int64_t _target = 0;
  std::int64_t frameTimer = 0;
};

}  // namespace betting_b::phoenix
