#include "shooter/ui/framework/TipsMgr.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

void DropDisposed(std::deque<ui::Ptr<ui::Component>>& queue) {
  std::erase_if(queue, [](const ui::Ptr<ui::Component>& c) { return !c || c->isDisposed(); });
}

}  // namespace

TipsMgr::State& TipsMgr::S() {
  static State state;
  return state;
}

void TipsMgr::ResetForTesting() { S() = State{}; }

ui::Ptr<ui::Component> TipsMgr::Take() {
  State& s = S();
  DropDisposed(s.hide);
  DropDisposed(s.show);
  if (!s.hide.empty()) {
    auto tip = std::move(s.hide.front());
    s.hide.pop_front();
    return tip;
  }
  if (static_cast<int>(s.show.size()) >= MAX_COUNT) {
    auto tip = std::move(s.show.front());
    s.show.pop_front();
    if (tip == s.tip) s.tip = nullptr;  // HideTips must not hide the toast it has become
    return tip;
  }
  return std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, kComponent));
}

void TipsMgr::ShowTips(const std::string& content, bool isPlayAnim, bool isShow) {
  State& s = S();
  if (!isShow && isPlayAnim) {
    s.waiting.push_back(content);
    OnShowNext();
    return;
  }
  auto tip = Take();
  if (!tip) return;  // logged by the toolkit
  if (isPlayAnim) s.isShow = true;
  tip->SetVisible(true);
  tip->SetAlpha(1);
  tip->RemoveFromParent();
  if (auto text = tip->GetChild<ui::TextField>("n0")) text->SetText(content);
  s.show.push_back(tip);
  tip->SetSortingOrder(kSortingOrder);
  // It lies over every screen but takes no touch: a tap under it reaches what it covers.
  tip->SetTouchable(false);
  ui::Root::Instance()->AddChild(tip);
  tip->Center();
  ui::Transition* t0 = tip->GetTransition("t0");
  if (!t0) engine::Log::Error(std::string(kPackage) + "/" + kComponent + " has no transition t0");
  // A toast in use that is taken over ends here: its own completion never comes.
  const bool cutOff = t0 && t0->playing();
  if (t0) t0->Play({}, 1, 0, 0, kFirstStateSeconds);
  if (!isPlayAnim) {
    s.tip = tip;
    tip->SetY(tip->y() + kPersistentOffset);
    if (cutOff) {
      s.isShow = false;
      OnShowNext();
    }
    return;
  }
  if (!t0) return Finished(tip);
  std::weak_ptr<ui::Component> weak = tip;
  t0->Play([weak] {
    if (auto done = weak.lock()) Finished(done);
  });
}

void TipsMgr::Finished(const ui::Ptr<ui::Component>& tip) {
  State& s = S();
  s.hide.push_back(tip);
  // The toast that ended leaves the queue of those in use (the oldest one may be another,
  // such as a persistent toast still on screen).
  if (const auto it = std::find(s.show.begin(), s.show.end(), tip); it != s.show.end()) s.show.erase(it);
  tip->RemoveFromParent();
  tip->SetVisible(false);
  s.isShow = false;
  OnShowNext();
}

void TipsMgr::OnShowNext() {
  State& s = S();
  if (s.waiting.empty() || s.isShow) return;
  const std::string next = std::move(s.waiting.front());
  s.waiting.erase(s.waiting.begin());
  ShowTips(next, true, true);
}

void TipsMgr::HideTips() {
  State& s = S();
  if (!s.tip) return;
  s.tip->RemoveFromParent();
  s.tip->SetVisible(false);
}

void TipsMgr::Clear() {
  State& s = S();
  s.tip = nullptr;
  s.isShow = false;
  s.waiting.clear();
}

}  // namespace XGame
