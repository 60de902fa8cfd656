/*
 * Turns show and hide requests into stage changes, with the hooks run from the added and removed
 * handlers. Hide sets hiding_ and starts the animation; Show or leaving the stage clears it.
 * Disposal sets disposing_ so that removal skips OnHide.
 */
#include "engine/ui/Window.h"

#include "engine/ui/Root.h"

namespace engine::ui {

Window::Window() = default;

void Window::SetContentPane(Ptr<Component> content) {
  if (isDisposed()) return;
  if (contentPane_ && contentPane_ != content && contentPane_->parent() == this) RemoveChild(contentPane_.get());
  contentPane_ = std::move(content);
  if (!contentPane_) return;
  if (contentPane_->parent() != this) AddChild(contentPane_);
  SetSize(contentPane_->width(), contentPane_->height());
}

void Window::SetModal(bool v) {
  if (isDisposed()) return;
  modal_ = v;
  if (parent() && parent()->kind() == Kind::Root) static_cast<Root*>(parent())->AdjustModalLayer();
}

bool Window::isShowing() const { return onStage(); }

bool Window::isTop() const {
  return onStage() && Root::Exists() && Root::Instance()->GetTopWindow() == this;
}

void Window::Show() {
  if (isDisposed()) return;
  // Read before the flag is cleared. A window off the stage gets its animation from
  // OnAddedToStage, so only a cancelled hide replays it here.
  const bool cancelled = hiding_ && onStage();
  hiding_ = false;
  Root::Instance()->ShowWindow(this);
  if (cancelled && !isDisposed() && onStage()) DoShowAnimation();
}

void Window::Hide() {
  if (isDisposed() || !onStage()) return;
  hiding_ = true;
  DoHideAnimation();
}

void Window::HideImmediately() {
  if (isDisposed() || !parent()) return;
  RemoveFromParent();
}

void Window::BringToFront() {
  if (isDisposed()) return;
  if (parent() && parent()->kind() == Kind::Root) static_cast<Root*>(parent())->BringToFront(this);
}

void Window::Dispose() {
  if (isDisposed()) return;
  disposing_ = true;
  Component::Dispose();
}

void Window::OnAddedToStage() {
  Component::OnAddedToStage();
  if (isDisposed()) return;
  if (!inited_) {
    // Set before the hook, so re-entering the stage inside OnInit cannot run it twice.
    inited_ = true;
    OnInit();
  }
  // OnInit may have removed or disposed the window.
  if (!isDisposed() && onStage()) DoShowAnimation();
}

void Window::OnRemovedFromStage() {
  hiding_ = false;
  Component::OnRemovedFromStage();
  if (!disposing_) OnHide();
}

}  // namespace engine::ui
