/*
 * Runs a list of stored steps one after another, each step calling next when its work is done: at
 * once, from a timer callback or when a tween completes. Steps hold the chain weakly because the
 * chain itself owns them, while a pending timer or tween callback holds it strongly and so keeps
 * it alive. The node is only held weakly, so a chain does not prolong its life.
 */
#include "betting_b/common/Egret.h"

#include "engine/ui/UiTweens.h"
#include "engine/core/Json.h"

namespace betting_b {

namespace ui = engine::ui;

std::shared_ptr<EgretTween> EgretTween::get(TimerState& timer, const ui::NodePtr& cp, bool movesY) {
  auto chain = std::make_shared<EgretTween>(timer, cp, movesY);
  // The callback owns the chain until it fires, so the caller may drop the returned pointer.
  // Resetting the index replays steps that an earlier start already ran.
  TimerComponent::SetTimeout(timer, [chain](double) {
    if (chain->InValid()) return;
    chain->run_idx_ = 0;
    chain->next();
  }, 0);
  return chain;
}

bool EgretTween::InValid() const {
  auto go = go_.lock();
  return !go || go->isDisposed();
}

std::shared_ptr<EgretTween> EgretTween::to(const Value& data, std::int32_t time) {
  list_.push_back([self = weak_from_this(), data, time] {
    if (auto chain = self.lock()) chain->Move(data, time);
  });
  return shared_from_this();
}

std::shared_ptr<EgretTween> EgretTween::call(std::function<void()> func) {
  list_.push_back([self = weak_from_this(), func = std::move(func)] {
    if (func) func();
    if (auto chain = self.lock()) chain->next();
  });
  return shared_from_this();
}

std::shared_ptr<EgretTween> EgretTween::wait(std::int32_t time) {
  list_.push_back([self = weak_from_this(), time] {
    auto chain = self.lock();
    if (!chain) return;
    TimerComponent::SetTimeout(chain->timer_, [chain](double) { chain->next(); }, time);
  });
  return shared_from_this();
}

std::shared_ptr<EgretTween> EgretTween::start() {
  run_idx_ = 0;
  next();
  return shared_from_this();
}

void EgretTween::removeTweens(ui::Node* cp) {
  if (cp) ui::UiTweens::Kill(cp, false);
}

void EgretTween::next() {
  if (run_idx_ >= list_.size()) return;
  auto keep = shared_from_this();  // a step may drop the last other holder
  // The step is copied because running it may append to the list and so move the stored functions.
  // The index advances first, since a call step re-enters next before returning.
  const auto step = list_[run_idx_++];
  step();
}

void EgretTween::Move(const Value& data, std::int32_t time) {
  if (InValid() || !data.is_object()) return;
  auto go = go_.lock();
  const float seconds = static_cast<float>(time) / 1000.0f;
  std::shared_ptr<EgretTween> chain = shared_from_this();
  // P moves "y" as well; only the "x" move goes on with the chain.
  // A place past int's range is no place: that move is not made.
  const auto place = [&data](const char* axis) {
    const auto it = data.find(axis);
    return it == data.end() ? std::nullopt : engine::JsonInteger<std::int32_t>(*it);
  };
  if (const auto y = place("y"); movesY_ && y) {
    ui::UiTweens::To(go->y(), static_cast<float>(*y), seconds, [chain](float v) {
      if (chain->InValid()) return;
      // x is read afresh on each update, so this tween keeps what the concurrent x tween has just
      // set.
      auto node = chain->go_.lock();
      node->SetPosition(node->x(), v, node->z());
    });
  }
  const auto x = place("x");
  if (!x) return;
  ui::UiTweens::To(go->x(), static_cast<float>(*x), seconds, [chain](float v) {
    if (chain->InValid()) return;
    auto node = chain->go_.lock();
    node->SetPosition(v, node->y(), node->z());
  })->OnComplete([chain] { chain->next(); });
}

}  // namespace betting_b
