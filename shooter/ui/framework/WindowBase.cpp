/*
 * Runs the show and hide of the pop-up windows and holds the registry that owns them. Showing runs
 * the toolkit's step first, then the language pass, then the tweens; hiding fades the content and
 * only then takes the window away. Both kill the tweens on the content before starting their own,
 * so an interrupted animation does not go on driving the same alpha and scale.
 */
#include "shooter/ui/framework/WindowBase.h"

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/UiTweens.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

void WindowBase::CheckSetLanguage() {
  if (mHasInited) return;
  if (ui::Component* content = contentPane()) UIHelper::RecursiveSetLanguage(content, true);
  mHasInited = true;
}

ui::Component* WindowBase::SetFullScreenModalContent(const char* package, const char* component) {
  auto content = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(package, component));
  if (!content) return nullptr;
  SetContentPane(content);
  MakeFullScreen();
  content->MakeFullScreen();
  SetModal(true);
  return content.get();
}

void WindowBase::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    engine::Log::Error(FullTypeName(typeid(*this)) + ": no content pane (its component is missing); it stays hidden");
    HideImmediately();
    return;
  }
  content->SetTouchable(true);
  ui::Window::DoShowAnimation();  // OnShown
  CheckSetLanguage();
  // OnShown may have swapped or dropped the content pane, so the pointer taken before it is read
  // again.
  content = contentPane();
  if (!content) return;
  ui::UiTweens::Kill(content);
  content->SetAlpha(0);
  auto sequence = engine::Tweens::NewSequence();
  sequence->Append(ui::UiTweens::Scale(content, {kScaleUp, kScaleUp}, kScaleUpSeconds));
  sequence->Append(ui::UiTweens::Scale(content, {1.0f, 1.0f}, kScaleBackSeconds));
  sequence->Insert(0, ui::UiTweens::Fade(content, 1.0f, kFadeSeconds));
  sequence->SetEase(engine::Ease::InSine);
  sequence->SetUnscaled(true);
  sequence->SetTarget(content);
}

void WindowBase::DoHideAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    HideImmediately();
    return;
  }
  // No second touch on the content while it fades (an OK action must not run twice).
  content->SetTouchable(false);
  ui::UiTweens::Kill(content);
  // A hide can cut the show short, say at scale 1.05 and alpha 0.4; the reset starts the fade from
  // full-size, opaque content.
  content->SetScale(1.0f, 1.0f);
  content->SetAlpha(1);
  // Held weakly, so the running fade does not keep a released window alive; the lock then gives
  // null and the completion does nothing.
  std::weak_ptr<ui::Node> self = weak_from_this();
  ui::UiTweens::Fade(content, 0.0f, kFadeSeconds)->SetUnscaled(true)->OnComplete([self] {
    // A show during the fade cancelled the hide.
    if (auto window = std::static_pointer_cast<WindowBase>(self.lock());
        window && !window->isDisposed() && window->hiding()) {
      window->HideImmediately();
    }
  });
}

namespace {
// What a window the world still holds at the process's end reaches from its destructor, once
// the holder has gone, is an empty one.
struct WindowMgrHolder {
  std::unique_ptr<WindowMgr> mgr;
};
std::unique_ptr<WindowMgr>& Holder() { return engine::StaticRegistry<WindowMgrHolder>::Instance().mgr; }
}  // namespace

WindowMgr& WindowMgr::Instance() {
  auto& mgr = Holder();
  if (!mgr) mgr = std::make_unique<WindowMgr>();
  return *mgr;
}

void WindowMgr::ResetForTesting() { Holder().reset(); }

// Putting the same window again under its key leaves it undisposed; only a different earlier one
// is disposed, before its entry is overwritten.
void WindowMgr::Put(const std::string& key, std::shared_ptr<WindowBase> window) {
  const auto it = mWindows.find(key);
  if (it != mWindows.end() && it->second && it->second != window) it->second->Dispose();
  mWindows[key] = std::move(window);
}

void WindowMgr::ClearAll() {
  // The map is moved out first, so a Dispose that reaches back into the manager cannot upset this
  // loop. The clear is needed because a moved-from map has no guaranteed content.
  auto windows = std::move(mWindows);
  mWindows.clear();
  for (auto& [name, window] : windows) {
    if (window && !window->isDisposed()) window->Dispose();
  }
}

}  // namespace XGame
