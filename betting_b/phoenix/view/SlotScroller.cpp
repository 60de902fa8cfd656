/*
 * Moves a reel by stepping two stacked strip copies from one interval timer, and counts a win
 * amount up on a timer of its own. For the reel, onAdded must fill the copies before onSlot arms
 * the timer; each tick then joins the copies into an endless band, shifts them by _speed and works
 * out the next speed. _scrollStatus is -1 at rest, 1 while accelerating, 2 at full speed and 3 on
 * the final approach. The stop unit is kept in _endIndex, which the flash and cell lookups still
 * read once the reel rests.
 */
#include "betting_b/phoenix/view/SlotScroller.h"

#include <cmath>
#include <numbers>

#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "engine/core/Numbers.h"
#include "engine/core/Settings.h"
#include "engine/ui/Root.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

int SlotFrameRate() {
  const int fps = engine::Settings::application().targetFrameRate;
  // Callers divide by this value, so it must not be zero.
  return fps > 0 ? fps : 30;
}

double SlotScroller::Ease(double t) {
  // The formula does not land exactly on 1: at t = 1 it gives about 1.0005, so the ends are
  // returned as they are.
  if (t == 0) return 0;
  if (t == 1) return 1;
  constexpr double period = 0.3;
  constexpr double twoPi = 2 * std::numbers::pi;
  // A quarter of the period: asin(1) is pi / 2, so s is 0.075 and the curve starts at sin(-pi / 2)
  // + 1 = 0.
  const double s = period / twoPi * std::asin(1.0);
  return std::pow(2.0, -10 * t) * std::sin((t - s) * twoPi / period) + 1;
}

SlotScroller::~SlotScroller() {
  // The timer's callback holds a bare this, so it must not outlive the reel.
  if (enterFrameTimer) TimerComponent::ClearHandle(context_.timer(), enterFrameTimer);
}

// Appends one unit for each strip entry, placing it by the number of children already there (0,
// 125, 250 and so on), so the copy has to be empty beforehand.
void SlotScroller::fill(ui::Component& copy, float cell) {
  for (const ISlotUnitConfig& entry : _config) {
    auto unit = CreateInstance<ui::Component>("Com_unit");
    if (!unit) {
      context_.log("[SlotScroller] no Com_unit in the package", engine::LogType::Error);
      return;
    }
    unit->SetCustomData(entry.name);
    if (auto bp = Path<ui::Loader>(unit.get(), {"content", "bp"})) {
      bp->SetUrl(ui::Package::GetItemUrl(PhoenixTable::kPackageName, entry.bitmap));
      // Measured on a unit's picture while the gap is still -1, and then kept: a 125 cell with a
      // 115 high picture gives 5.
      if (_unitGap == -1) _unitGap = static_cast<std::int32_t>(std::lround((cell - bp->height()) * 0.5f));
    }
    if (auto blur = Path<ui::Loader>(unit.get(), {"content", "bpblur"})) {
      blur->SetUrl(ui::Package::GetItemUrl(PhoenixTable::kPackageName, entry.bitmap_blur));
      blur->SetVisible(false);
    }
    unit->SetY(kUnitPitch * static_cast<float>(copy.numChildren()));
    copy.AddChild(unit);
  }
}

void SlotScroller::onAdded(std::vector<ISlotUnitConfig> config, float width, float height, std::int32_t rows) {
  _config = std::move(config);
  _visibleItemNum = rows > 0 ? rows : 3;
  _visibleHeight = height;
  _visibleWidth = width;
  const float cell = std::floor(this->height() / static_cast<float>(_visibleItemNum));
  auto a = l1(), b = l2();
  if (!a || !b) {
    context_.log("[SlotScroller] the reel has no strip containers", engine::LogType::Error);
    return;
  }
  // Old units go first; otherwise a second call would append to the strip instead of replacing it.
  a->RemoveChildren(0, -1, true);
  b->RemoveChildren(0, -1, true);
  fill(*a, cell);
  fill(*b, cell);
  a->SetY(0);
  // The second copy starts directly above the first: 60 units put it at -7500.
  b->SetY(-copyHeight(*b));
  _unitWidth = std::nearbyint(width);
  _unitHeight = cell + 2 * static_cast<float>(_unitGap);
}

void SlotScroller::onSlot() {
  // A turning reel ignores the call, and a reel with an empty strip never starts, so running()
  // stays false for it.
  if (_scrollStatus != -1 || _config.empty()) return;
  _running = true;
  _scrollStatus = 1;
  _finalStepDetermined = false;
  _finalStepTime = _finalStepTimePassed = _finalStepLength = _finalStepLastLength = 0;
  _speed = INIT_SPEED;
  // No stop unit is known yet; at full speed the reel waits for one or for the timeout.
  _endIndex = -1;
  _firstStepSpeedStep = 2 * SPEED_STEP;
  // Full speed is counted in ticks: 0.8 at 30 frames gives 24.
  _maxSpeedTime = std::ceil(MAX_SPEED_TIME * static_cast<float>(SlotFrameRate()));
  totalTime = 0;
  enterFrameTimer = TimerComponent::SetInterval(context_.timer(), [this](double seconds) { tick(seconds); },
                                                1000 / SlotFrameRate());
}

// Turns a stop position into the unit for the top row, one before it, so the position itself lands
// on the second row. With 60 units, 0 and 60 both give index 59.
void SlotScroller::setResult(std::int32_t position) {
  const auto n = static_cast<std::int32_t>(_config.size());
  if (n == 0) return;
  if (position < 0 || position > n) {
    context_.log("[SlotScroller] stop position out of the strip: " + std::to_string(position), engine::LogType::Warning);
    // The remainder keeps the sign in C++, hence the added n: with 60 units, -1 becomes 59.
    position = ((position % n) + n) % n;
  }
  _endIndex = (position == 0 ? n : position) - 1;
}

// Starts the approach from whatever phase the reel is in. The index is a strip index for the top
// row, not a position as in setResult, and it counts only if no result has been set.
void SlotScroller::stop(std::int32_t index) {
  if (!_running) return;
  if (_endIndex == -1) _endIndex = index;
  else context_.log("[SlotScroller]停到当前结果" + std::to_string(_endIndex));
  _scrollStatus = 3;
}

// Reads the chosen stop, not the copies' positions, so it can answer before the reel has come to
// rest. The strip wraps: index 59 of 60 gives units 59, 0 and 1.
std::vector<std::string> SlotScroller::getVisibleUnits() const {
  std::vector<std::string> out;
  const auto n = static_cast<std::int32_t>(_config.size());
  if (n == 0 || _endIndex < 0) return out;
  for (std::int32_t r = 0; r < 3; ++r) out.push_back(_config[static_cast<std::size_t>((_endIndex + r) % n)].id);
  return out;
}

// The exact comparison with 0 works at rest because the last tick sets the copy to the negated y
// of the unit.
std::int32_t SlotScroller::topUnit() const {
  for (const auto& copy : {l1(), l2()}) {
    if (!copy) continue;
    for (int i = 0; i < copy->numChildren(); ++i)
      if (copy->y() + copy->GetChildAt(i)->y() == 0) return i;
  }
  return -1;
}

// Keeps the window covered by restacking the copies; both must exist, which tick checks first.
// With strips of 7500 and a window of 375, a at 380 and b at -7120 puts a at -14620. The else
// branches serve the upward jump that opens the approach, when a copy ends above the window's
// bottom and the other must follow below it.
void SlotScroller::join() {
  const auto& a = l1_;
  const auto& b = l2_;
  const float ha = copyHeight(*a), hb = copyHeight(*b);
  if (a->y() > _visibleHeight) a->SetY(b->y() - ha);
  else if (a->y() + ha < _visibleHeight) b->SetY(a->y() + ha);
  if (b->y() > _visibleHeight) b->SetY(a->y() - hb);
  else if (b->y() + hb < _visibleHeight) a->SetY(b->y() + hb);
}

// Swaps sharp and blurred pictures by child order in the content, sharp first. The remembered
// state makes the repeated calls from tick cheap.
void SlotScroller::toModal(bool blur) {
  if (_modaled == blur) return;
  _modaled = blur;
  for (const auto& copy : {l1(), l2()}) {
    for (const ui::NodePtr& unit : copy->children()) {
      auto content = Field<ui::Component>(unit.get(), "content");
      if (!content || content->numChildren() < 2) continue;
      content->GetChildAt(0)->SetVisible(!blur);
      content->GetChildAt(1)->SetVisible(blur);
    }
  }
}

// Leaves _endIndex alone, since flashes and cell lookups need it afterwards. The state and timer
// are reset before the callback, so that the callback may start the reel again.
void SlotScroller::rest() {
  _finalStepDetermined = false;
  _finalStepTime = _finalStepTimePassed = _finalStepLength = _finalStepLastLength = 0;
  _scrollStatus = -1;
  _running = false;
  TimerComponent::ClearHandle(context_.timer(), enterFrameTimer);
  enterFrameTimer = 0;
  if (_onComplete) {
    // Called through a copy, because the callback may itself replace _onComplete.
    const auto done = _onComplete;
    done();
  }
}

void SlotScroller::tick(double seconds) {
  const auto& a = l1_;
  const auto& b = l2_;
  if (!a || !b) return;
  totalTime += static_cast<float>(seconds);
  // Join first, then move by the speed the previous tick chose; a speed set below takes effect on
  // the next tick.
  join();
  a->SetY(a->y() + _speed);
  b->SetY(b->y() + _speed);
  switch (_scrollStatus) {
    case 1:
      if (_speed < MAX_SPEED) {
        // Goes 2, 10, 18 and on to 50 in six ticks; the blur comes on at 18.
        _speed += _firstStepSpeedStep;
        if (_speed > 15) toModal(true);
        if (_speed >= MAX_SPEED) {
          _speed = MAX_SPEED;
          _scrollStatus = 2;
        }
      }
      break;
    case 2:
      toModal(true);
      _speed = MAX_SPEED;
      _maxSpeedTime -= 1;
      // Without a result in time, unit 0 goes to the top row; a result that is already set is kept
      // by stop.
      if (totalTime >= kTimeOut) stop(0);
      else if (_maxSpeedTime <= 0 && _endIndex != -1) _scrollStatus = 3;
      break;
    case 3: {
      // The first tick of the approach picks the copy to bring home and keeps that choice in
      // _fixL1, so later ticks and splash use the same one.
      if (!_finalStepDetermined) {
        _finalStepDetermined = true;
        const auto i = static_cast<int>(_endIndex);
        ui::NodePtr u1 = a->GetChildAt(i), u2 = b->GetChildAt(i);
        float d = 0;
        if (u1 && a->y() > -copyHeight(*a) && u1->y() < _visibleHeight) {
          _fixL1 = true;
          d = u1->y() + a->y();
        } else {
          _fixL1 = false;
          d = (u2 ? u2->y() : 0) + b->y();
        }
        _finalStepLength = kFinalStepLength;
        _finalStepTime = kFinalStepTime;
        // A single jump puts the unit 1500 above the top row: from 250 the speed is -1750. The
        // eased way then leads back to 0.
        _speed = static_cast<float>(-kFinalStepLength - d);
        break;
      }
      _finalStepTimePassed += 1;
      const double left = _finalStepTime - _finalStepTimePassed;
      double t = _finalStepTimePassed / _finalStepTime;
      // Ticks 1 to 19 advance evenly by 37.5, to 712.5. At tick 20 the ease of 0.5 is about
      // 1.0156, so the covered way is about 1523, and the remaining ticks swing around 1500.
      if (left <= 20) t = Ease(t);
      const double covered = left <= 0 ? _finalStepLength : t * _finalStepLength;
      // The speed is the difference of two totals, so it turns negative when the swing goes back.
      _speed = static_cast<float>(covered - _finalStepLastLength);
      _finalStepLastLength = covered;
      if (left < 30) toModal(false);
      if (left <= 0) {
        // The chosen copy puts the unit on the top row; the other is joined to it (not the
        // reverse, which would carry the drift of the float moves into the chosen copy).
        auto& fixed = _fixL1 ? a : b;
        auto& other = _fixL1 ? b : a;
        if (ui::NodePtr unit = fixed->GetChildAt(static_cast<int>(_endIndex))) fixed->SetY(-unit->y());
        const float hf = copyHeight(*fixed);
        // With unit 59 of 60 on top, the fixed copy lies at -7375 and ends at 125, so the other
        // goes below it to fill the lower rows; otherwise it goes above.
        other->SetY(fixed->y() + hf < _visibleHeight ? fixed->y() + hf : fixed->y() - copyHeight(*other));
        toModal(false);
        rest();
      }
      break;
    }
    default:
      break;
  }
}

namespace {

// The flash's scale chain on a unit's content, step by step; then `done`.
struct ScaleStepDesign {
  float to, duration, delay;
};
// The last step returns to 1, so the content ends at its normal size.
constexpr ScaleStepDesign kFlash[] = {{1.4f, 0.05f, 0}, {1, 0.2f, 0.1f}, {1.1f, 0.2f, 0},
                                      {1, 0.15f, 0},    {1.1f, 0.2f, 0}, {1, 0.15f, 0}};

// Plays step k and starts the next from the tween's completion. The weak pointer keeps the chain
// from holding the content alive; if the content is gone, the chain ends without calling done.
void ScaleStep(const std::weak_ptr<ui::Component>& weak, std::size_t k, std::function<void()> done) {
  auto target = weak.lock();
  if (!target) return;
  if (k == std::size(kFlash)) {
    if (done) done();
    return;
  }
  const ScaleStepDesign& s = kFlash[k];
  auto tween = ui::UiTweens::Scale(target.get(), {s.to, s.to}, s.duration);
  if (s.delay > 0) tween->SetDelay(s.delay);
  tween->OnComplete([weak, k, done = std::move(done)] { ScaleStep(weak, k + 1, done); });
}

}  // namespace

// Flashes the unit in a row. When there is nothing to flash, the callback runs at once, inside
// this call, so callers that count flashes must count before calling.
void SlotScroller::splash(std::int32_t row, std::function<void()> callback) {
  // A row of the window only (a line of the sign-in answer may name another): nothing flashes.
  if (row < 0 || row >= _visibleItemNum) {
    if (callback) callback();
    return;
  }
  const auto n = static_cast<std::int32_t>(_config.size());
  std::int32_t i = row + _endIndex;
  if (i >= n) i -= n;  // no catch-up: an index
  auto copy = _fixL1 ? l1() : l2();
  ui::NodePtr unit = copy && i >= 0 && i < copy->numChildren() ? copy->GetChildAt(i) : nullptr;
  if (!unit) {
    if (callback) callback();
    return;
  }
  _splashGraph = Path<ui::Component>(unit.get(), {"content", "splashGraph"});
  if (_splashGraph) {
    context_.log("this._splashGraph.position + " + std::to_string(_splashGraph->x()) + "," +
                 std::to_string(_splashGraph->y()));
    _splashPlayer = SwfPlayer::getSwf(swf_, "laohujinew004fh", "mc_laohujinew001_tubiaoguang");
    _splashPlayer->attach(_splashGraph, false)
        .onStop(true, nullptr)
        .play(false, 0);
  }
  auto content = Field<ui::Component>(unit.get(), "content");
  if (!content) {
    if (callback) callback();
    return;
  }
  content->SetScale(1, 1);
  ScaleStep(content, 0, std::move(callback));
}

// Works from the chosen stop, so it is meant for a reel at rest. The result is empty for a row
// outside the window or when no unit is found.
std::optional<EgretRectangle> SlotScroller::getSlotGlobalRect(std::int32_t row) {
  if (row < 0 || row >= _visibleItemNum) return std::nullopt;  // a row of the window only
  const auto n = static_cast<std::int32_t>(_config.size());
  std::int32_t i = row + _endIndex;
  if (i >= n) i -= n;  // no catch-up: an index
  auto a = l1(), b = l2();
  if (!a || !b || i < 0) return std::nullopt;
  ui::NodePtr unit = a->GetChildAt(i);
  // Both copies hold the unit, so the first one's is used only if it lies inside the window,
  // otherwise the second's.
  if (!unit || unit->y() + a->y() + static_cast<float>(_unitGap) < 0 ||
      unit->y() + a->y() + static_cast<float>(_unitGap) >= _visibleHeight)
    unit = b->GetChildAt(i);
  if (!unit) return std::nullopt;
  const glm::vec2 p = unit->LocalToRoot({0, 0});
  const float scale = ui::Root::contentScaleFactor();
  UILayer& layer = context_.uiLayer();
  const auto screenW = static_cast<int>(std::ceil(static_cast<float>(ui::Stage::Instance().width()) / scale));
  const auto screenH = static_cast<int>(std::ceil(static_cast<float>(ui::Stage::Instance().height()) / scale));
  // Moves the origin to a layer centred on the screen: a screen 100 wider than the layer takes 50
  // off x.
  _slotP.x = std::floor(p.x) - static_cast<float>((screenW - layer.ACTUAL_WIDTH()) / 2);
  _slotP.y = std::floor(p.y) - static_cast<float>((screenH - layer.ACTUAL_HEIGHT()) / 2);
  _slotRect = {_slotP.x, _slotP.y, _unitWidth, _unitHeight};
  return _slotRect;
}

SlotNumberScroller::~SlotNumberScroller() {
  if (frameTimer) TimerComponent::ClearHandle(context_.timer(), frameTimer);
}

void SlotNumberScroller::onAdded(float updateTime, std::int32_t stayTime) {
  _tf = Get<ui::TextField>("tf_reward");
  if (_tf) _tf->SetText("0");
  _updateTime = updateTime;
  _stayTime = stayTime;
  // Times become tick counts: 0.6 at 30 frames gives 18.
  _updateFrame = static_cast<std::int32_t>(std::lround(updateTime * static_cast<float>(SlotFrameRate())));
  _stayFrame = static_cast<std::int32_t>(std::lround(static_cast<float>(stayTime * SlotFrameRate())));
  current(0);
  if (_target >= 1 && !frameTimer) startTimer();
}

void SlotNumberScroller::startTimer() {
  frameTimer = TimerComponent::SetInterval(context_.timer(), [this](double) { tick(); }, 1000 / SlotFrameRate());
}

// A new target during a count keeps the progress: halfway through, 200 continues from 100.
void SlotNumberScroller::target(std::int64_t amount) {
  _target = amount;
  if (!frameTimer) startTimer();
}

// Values below 1 are written as "0", and a text of zeros only is hidden.
void SlotNumberScroller::current(std::int64_t value) {
  if (!_tf) return;
  const std::string text = value < 1 ? "0" : std::to_string(value);
  _tf->SetText(text);
  _tf->SetVisible(text.find_first_not_of('0') != std::string::npos);
}

// Leaves the shown text as it is and does not call the stop callback; only a finished hold in tick
// does that.
void SlotNumberScroller::stop() {
  if (frameTimer) TimerComponent::ClearHandle(context_.timer(), frameTimer);
  _updateFramePassed = 0;
  _stayFramePassed = 0;
  _target = 0;
  frameTimer = 0;
}

void SlotNumberScroller::tick() {
  if (_updateFramePassed == _updateFrame) {
    current(_target);
    SetScale(1, 1);
    if (_stayFramePassed == _stayFrame) {
      // Stopping comes before the callback, since stop clears the target and would wipe one the
      // callback sets.
      stop();
      if (_stopCallback) {
        const auto cb = _stopCallback;
        cb();
      }
      return;
    }
    ++_stayFramePassed;
    return;
  }
  // The product is taken in long double so that a large amount cannot overflow: tick 9 of 18 with
  // target 1000 shows 500.
  if (_updateFramePassed == 0) current(0);
  else current(engine::SaturatingCast<std::int64_t>(static_cast<long double>(_updateFramePassed) * _target / _updateFrame));
  if (_scalable) SetScale(1, 1);
  ++_updateFramePassed;
}

}  // namespace betting_b::phoenix
