/*
 * Runs a spin over the set of reels and then shows its win lines. SLOT starts the reels one by
 * one, SLOT_RESULT stores the answer, and setResult hands out the stops only when both have
 * happened, in either order. When the reels rest, onEnd dispatches SLOT_WHEEL_END, or
 * SLOT_COMPLETE if the answer held no response. SLOT_RESULT_POPUP_END then starts the line
 * display, which goes group by group as the flashes finish and closes with SLOT_LINE_REWARD_END.
 */
#include "betting_b/phoenix/view/SlotWheel.h"

#include <algorithm>
#include <cmath>

#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"

namespace betting_b::phoenix {

namespace ui = engine::ui;

// ----- the win lines

std::optional<ui::Color> SlotRewardLine::ColorOf(std::int32_t groupIndex) {
  static constexpr float kColors[5][3] = {
      {0.98f, 0.43f, 1.0f}, {1.0f, 0.25f, 0.03f}, {0.0f, 0.91f, 1.0f}, {1.0f, 0.64f, 0.0f}, {0.0f, 1.0f, 0.13f}};
  // An index without a colour gives none, and drawLine then falls back to black.
  if (groupIndex < 0 || groupIndex >= 5) return std::nullopt;
  // Rounds instead of truncating: 0.43 becomes 110, not 109.
  const auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(f * 255)); };
  const float* c = kColors[groupIndex];
  return ui::Color(byte(c[0]), byte(c[1]), byte(c[2]), 255);
}

// The graph is not attached yet; the caller adds it as a child.
ui::Ptr<ui::Graph> SlotRewardLine::stageGraph() const {
  auto graph = std::make_shared<ui::Graph>();
  UILayer& layer = context_.uiLayer();
  graph->SetSize(static_cast<float>(layer.ACTUAL_WIDTH()), static_cast<float>(layer.ACTUAL_HEIGHT()));
  return graph;
}

// Gives lines that run through the same two neighbouring cells separate slots, so they do not
// cover each other. A line counts only others that already hold a slot of 0 or more, so three
// lines on one segment get 0, 1 and 2. This relies on fresh lines starting with negative slots.
void SlotRewardLine::drawMutiLines(std::vector<SlotLineInfo> lines) {
  constexpr int kSegments = SlotLineInfo::kPoints - 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (int k = 0; k < kSegments; ++k) {
      std::int32_t shared = 0;
      for (std::size_t j = 0; j < lines.size(); ++j) {
        if (j == i) continue;
        const SlotLineInfo& other = lines[j];
        const auto kk = static_cast<std::size_t>(k);
        if (other.line[kk] == lines[i].line[kk] && other.line[kk + 1] == lines[i].line[kk + 1] &&
            other.listLineWayIndex[kk] >= 0)
          ++shared;
      }
      lines[i].setLineWayIndex(k, shared);
    }
  }
  for (const SlotLineInfo& line : lines) drawLine(line);
}

void SlotRewardLine::drawLine(const SlotLineInfo& line) {
  // Frames surround the first rewardNum cells; a count larger than the number of cells draws no
  // frame at all.
  if (line.rewardNum >= 0 && static_cast<std::size_t>(line.rewardNum) <= line.rects.size()) {
    for (std::int32_t i = 0; i < line.rewardNum; ++i) {
      const EgretRectangle& r = line.rects[static_cast<std::size_t>(i)];
      if (i == 0) {
        context_.log("rect 0 : " + std::to_string(r.x) + "_" + std::to_string(r.y) + "_" + std::to_string(r.width) + "_" +
                     std::to_string(r.height));
      }
      auto frame = SwfPlayer::getSwf(swf_, "laohujinew003ty", "mc_laohujinew001_kuang");
      frame->play(true, 0);
      if (frame->anim()) {
        frame->anim()->SetXY(r.x, r.y);
        AddChild(frame->anim());
      }
      // Kept so that clear can stop the movie.
      _frames.push_back(frame);
    }
  }
  // The polyline below reads the cells by fixed index, so it needs them all.
  if (line.rects.size() < static_cast<std::size_t>(SlotLineInfo::kPoints)) {
    context_.log("[SlotRewardLine] a line without its five cells is not drawn", engine::LogType::Warning);
    return;
  }
  auto graph = stageGraph();
  const std::optional<ui::Color> color = ColorOf(line.groupIndex);
  const auto& w = line.listLineWayIndex;
  const auto o = [](std::int32_t slot) { return static_cast<float>(SlotLineInfo::calcPosY(slot)); };
  const auto centre = [&](int i, float offset) {
    const EgretRectangle& r = line.rects[static_cast<std::size_t>(i)];
    return glm::vec2(r.x + r.width / 2, r.y + r.height / 2 + offset);
  };
  const EgretRectangle& first = line.rects.front();
  const EgretRectangle& last = line.rects.back();
  // A cell between two segments takes the larger of their slots. With slots 0, 1, 0, 0 the left
  // edge and the first three cells use the offset of slot 1, and the rest that of slot 0.
  const float o01 = o(std::max(w[0], w[1]));
  std::vector<glm::vec2> points = {
      {first.x, first.y + first.height / 2 + o01},
      centre(0, o01),
      centre(1, o01),
      centre(2, o(std::max(w[1], w[2]))),
      centre(3, o(std::max(w[2], w[3]))),
      centre(4, o(w[3])),
      {last.x + last.width, last.y + last.height / 2 + o(w[3])},
  };
  graph->DrawPolyline(std::move(points), 4, color.value_or(ui::Color::Black()));
  AddChild(graph);
}

// Frames and polylines are both children of this component, so one removal takes them all once the
// movies are stopped.
void SlotRewardLine::clear() {
  for (const auto& frame : _frames) frame->stop(0, true);
  _frames.clear();
  RemoveChildren();
}

void SlotRewardLine::drawUnitLine(ui::Graph* graph, glm::vec2 from, glm::vec2 to, ui::Color color) {
  // Owns a newly made graph while the raw pointer is in use.
  ui::Ptr<ui::Graph> made;
  if (!graph) {
    made = stageGraph();
    AddChild(made);
    graph = made.get();
  }
  graph->DrawPolyline({from, to}, 4, color);
}

// ----- the reel set

void SlotWheel::init(const ui::Ptr<ui::Component>& mainView) {
  _slot = mainView;
  doLogic();
}

// May run again on a later launch: the reels and reward details are rebuilt, while the listeners
// stay bound once.
void SlotWheel::doLogic() {
  if (!_listening) {  // a later launch binds the same listeners again, once
    _listening = true;
    events_.SLOT.add(SignalListener(this, &SlotWheel::onSlot), 0, life_.token());
    events_.SLOT_RESULT.add(SignalListener(this, &SlotWheel::onSlotResult), 0, life_.token());
    events_.SLOT_RESULT_POPUP_END.add(SignalListener(this, &SlotWheel::onSlotResultPopup), 0, life_.token());
  }
  _rewardDetail.reset();
  _scroller.clear();
  const auto& units = user_.wheel.UNITS;
  if (!units) context_.log("[SlotWheel] no reel strips before the sign-in", engine::LogType::Warning);
  for (int i = 0; i < MAX_SCROLLER; ++i) {
    auto reel = _slot ? Field<SlotScroller>(_slot.get(), "guang" + std::to_string(i + 1)) : nullptr;
    if (!reel) {
      context_.log("[SlotWheel] no reel guang" + std::to_string(i + 1), engine::LogType::Error);
      continue;
    }
    std::vector<ISlotUnitConfig> strip;
    if (units && static_cast<std::size_t>(i) < units->size()) {
      for (const std::string& u : (*units)[static_cast<std::size_t>(i)]) strip.push_back(ISlotUnitConfig::Of(u));
      // Another length is only logged; the strip is used as it is.
      if (strip.size() != 60) {
        context_.log("[SlotWheel] strip " + std::to_string(i) + " has " + std::to_string(strip.size()) + " units",
                     engine::LogType::Warning);
      }
    } else {
      context_.log("[SlotWheel] no strip for reel " + std::to_string(i), engine::LogType::Warning);
    }
    // A reel without a strip still gets the call, with an empty list. It will then refuse to turn,
    // and run counts it as resting.
    reel->onAdded(std::move(strip), reel->width(), reel->height(), 3);
    _scroller.push_back(reel);
  }
  _rewardLine = _slot ? Field<SlotRewardLine>(_slot.get(), "slot_reward_line") : nullptr;
  _rewardNumScroller = _slot ? Field<SlotNumberScroller>(_slot.get(), "slot_number_scroller") : nullptr;
  if (_rewardNumScroller) {
    _rewardNumScroller->onAdded(0.6f, 1);
    _rewardNumScroller->scalable(false);
  }
}

// Leaves _wheelResultSetted alone, because onSlotResult may have stored an answer just before
// calling this.
void SlotWheel::onSlot() {
  context_.log("[SlotWheel]Wheeeeeeeeeel!");
  _stopNum = 0;
  _allStarted = false;
  _runIndex = -1;
  _resultIndex = -1;
  // Stays true until onEnd; it tells onSlotResult that a spin is already under way.
  _isSlotResult = true;
  run();
}

// Starts one reel per call and schedules itself for the next. The call after the last reel marks
// all as started and looks for an answer that came early.
void SlotWheel::run() {
  ++_runIndex;
  if (_runIndex >= static_cast<std::int32_t>(_scroller.size())) {
    _allStarted = true;
    // Reels that are missing or cannot turn (no strip) count as resting.
    std::int32_t resting = MAX_SCROLLER - static_cast<std::int32_t>(_scroller.size());
    // This also catches a reel that stopped before all were started, whose onEnd call was ignored.
    for (const auto& reel : _scroller) resting += reel->running() ? 0 : 1;
    _stopNum += resting;
    if (_stopNum >= MAX_SCROLLER) {
      // onEnd adds one itself, so one is taken off to arrive at exactly MAX_SCROLLER.
      --_stopNum;
      onEnd();
      return;
    }
    setResult();
    return;
  }
  const auto& reel = _scroller[static_cast<std::size_t>(_runIndex)];
  reel->setOnCompleteCallback([this] { onEnd(); });
  reel->onSlot();
  TimerComponent::SetTimeout(context_.timer(), [this, token = life_.token()](double) {
    // The object may be gone when the timeout fires.
    if (token.alive()) run();
  }, kStepMs);
}

void SlotWheel::onSlotResult() {
  if (user_.slotResponse) {
    _resultError = false;
    _wheelResult = user_.slotResponse->slotResult.rowIndex;
    _rewardDetail = user_.slotResponse->slotResult.rewardDetails;
    _wheelResultSetted = true;
    // An answer that comes while the reels rest starts the spin itself; run picks the stored
    // result up once all reels turn.
    if (!_isSlotResult) {
      onSlot();
      return;
    }
  } else {
    _resultError = true;
    _wheelResultSetted = true;
    // Without a response the reels still need somewhere to stop, and _resultError makes onEnd
    // choose the other event.
    _wheelResult.assign(NO_REWARD.begin(), NO_REWARD.end());
  }
  setResult();
}

// Called when the last reel has started and when the answer arrives; whichever comes second gets
// through. Clearing the flag uses each answer once.
void SlotWheel::setResult() {
  if (!_allStarted || !_wheelResultSetted) return;
  _wheelResultSetted = false;
  loopResult();
}

// Gives one reel its stop per call, with the same delay as the start, so the reels also come to
// rest in turn.
void SlotWheel::loopResult() {
  ++_resultIndex;
  if (_resultIndex >= static_cast<std::int32_t>(_scroller.size())) return;
  const auto i = static_cast<std::size_t>(_resultIndex);
  std::int32_t position = 0;
  if (i < _wheelResult.size()) {
    position = _wheelResult[i];
  } else {
    context_.log("[SlotWheel] no stop position for reel " + std::to_string(i) + "; the fallback's is taken",
                 engine::LogType::Warning);
    position = NO_REWARD[i];
  }
  _scroller[i]->setResult(position);
  TimerComponent::SetTimeout(context_.timer(), [this, token = life_.token()](double) {
    if (token.alive()) loopResult();
  }, kStepMs);
}

// Each reel reports here when it rests; only the last one ends the spin.
void SlotWheel::onEnd() {
  if (!_allStarted) return;
  ++_stopNum;
  if (_stopNum < MAX_SCROLLER) return;
  // Reset before the dispatch, so a listener may start the next spin right away.
  _allStarted = false;
  _isSlotResult = false;
  if (_resultError) events_.SLOT_COMPLETE.dispatch();
  else events_.SLOT_WHEEL_END.dispatch();
}

void SlotWheel::onSlotResultPopup() {
  _lineIndex = 0;
  _splashNum = 0;
  showLine();
}

// Shows the next group of up to five entries, as many as there are line colours: seven entries
// make groups of 5 and 2. _lineIndex keeps the place between calls. A group that starts no flash
// does not wait, and without reward details the end event goes out directly.
void SlotWheel::showLine() {
  const auto& lines = user_.wheel.LINES;
  while (_rewardDetail && _lineIndex < _rewardDetail->size()) {
    const std::size_t group = std::min<std::size_t>(5, _rewardDetail->size() - _lineIndex);
    context_.log("showLine maxGroup : " + std::to_string(group));
    std::vector<SlotLineInfo> drawn;
    for (std::size_t g = 0; g < group; ++g) {
      const RewardInfo entry = (*_rewardDetail)[_lineIndex++];
      context_.log("show line reward : " + std::to_string(entry.line) + "_" + std::to_string(entry.sameUnitCount));
      if (entry.sameUnitCount < 1) continue;
      // Lines are numbered from 1, so entry 1 reads the first row list.
      if (!lines || entry.line < 1 || static_cast<std::size_t>(entry.line) > lines->size()) {
        context_.log("[SlotWheel] no line " + std::to_string(entry.line), engine::LogType::Warning);
        continue;
      }
      const auto& rows = (*lines)[static_cast<std::size_t>(entry.line - 1)];
      const std::int32_t k = std::min<std::int32_t>(entry.sameUnitCount, static_cast<std::int32_t>(_scroller.size()));
      SlotLineInfo info;
      info.rewardNum = entry.sameUnitCount;
      info.line = rows;
      info.groupIndex = static_cast<std::int32_t>(g);
      for (std::size_t i = 0; i < _scroller.size(); ++i) {
        const std::int32_t r = rows[i];
        if (static_cast<std::int32_t>(i) < k) {
          // Counted before the call, since splash may call back at once.
          ++_splashNum;
          _scroller[i]->splash(r, [this, token = life_.token()] {
            if (token.alive()) onSplashComplete();
          });
        }
        // Reels past the matching count add their cell too, because the polyline crosses the whole
        // window; a cell that cannot be located becomes an empty rectangle.
        info.rects.push_back(_scroller[i]->getSlotGlobalRect(r).value_or(EgretRectangle{}));
      }
      drawn.push_back(std::move(info));
    }
    if (_rewardLine) _rewardLine->drawMutiLines(std::move(drawn));
    if (_splashNum > 0) return;  // the next group follows the flashes
  }
  if (_rewardDetail) context_.log("show line reward finish");
  events_.SLOT_LINE_REWARD_END.dispatch();
}

// Runs once for each flash. The first to finish already clears the lines and the number; the last
// one moves on to the next group.
void SlotWheel::onSplashComplete() {
  context_.log("enter function onSplashComplete");
  if (_rewardLine) _rewardLine->clear();
  if (_rewardNumScroller) {
    // stop leaves the text standing, so current(0) is needed to hide it.
    _rewardNumScroller->stop();
    _rewardNumScroller->current(0);
  }
  if (_splashNum > 0) {
    --_splashNum;
    if (_splashNum > 0) return;
  }
  showLine();
}

std::vector<CollectUnitInfo> SlotWheel::getUnitIndex(const std::string& unit) {
  std::vector<CollectUnitInfo> out;
  for (std::size_t i = 0; i < _scroller.size(); ++i) {
    const std::vector<std::string> visible = _scroller[i]->getVisibleUnits();
    for (std::size_t r = 0; r < visible.size(); ++r) {
      if (visible[r] != unit) continue;
      CollectUnitInfo info;
      // Cells are numbered from 1 in reading order, five to a row: reel index 2 in row index 1
      // gives 8.
      info.idx = static_cast<std::int32_t>(i + r * 5 + 1);
      info.rect = _scroller[i]->getSlotGlobalRect(static_cast<std::int32_t>(r)).value_or(EgretRectangle{});
      out.push_back(info);
    }
  }
  return out;
}

}  // namespace betting_b::phoenix
