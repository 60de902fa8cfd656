#pragma once
// The shooter's pop-up windows: WindowBase (a toolkit window with the common show and hide
// animation, the opener's data and the one-time designed-text pass) and WindowMgr, which
// keeps one instance per window class until the next scene change.
//
//   auto* prompt = UIHelper::ShowWindow<PromptWindow>(PromptWindowData{...});
//   // in PromptWindow::OnShown: const auto* data = std::any_cast<PromptWindowData>(&mData);
//
// Show: OnShown, the language pass (once per instance), then the content fades in (alpha
// 0 to 1 in 0.13 s) while it scales to 1.1 in 0.13 s and back to 1.0 in 0.17 s, as one
// sine-in sequence on unscaled time. Hide: the content stops taking touches, fades from 1 to
// 0 in 0.13 s on unscaled time, then the window leaves the root (OnHide); a show during the
// fade cancels it and shows the window again with its new data. Disposing a shown
// window does not run OnHide. A window whose OnInit set no content pane (its component is
// missing) logs one error and stays hidden. Main thread only.

#include <any>
#include <map>
#include <memory>
#include <string>

#include "engine/ui/Window.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/ui/framework/TypeName.h"

namespace XGame {

class WindowBase : public engine::ui::Window {
 public:
  // The opener's data; empty for a window opened without data.
  std::any mData;
  // The designed texts of the content have been put into the current language.
  bool mHasInited = false;

  void SetDate(std::any data) { mData = std::move(data); }

  static constexpr float kScaleUp = 1.1f;
  static constexpr float kScaleUpSeconds = 0.13f;
  static constexpr float kScaleBackSeconds = 0.17f;
  static constexpr float kFadeSeconds = 0.13f;

 protected:
  // The language pass over the content, when it has not run yet.
  void CheckSetLanguage();
  // The component of the package as the content pane of a full-screen modal window; none
  // (logged by the toolkit) when it is missing, and the window stays hidden.
  engine::ui::Component* SetFullScreenModalContent(const char* package, const char* component);
  void DoShowAnimation() override;
  void DoHideAnimation() override;
};

class WindowMgr {
 public:
  static WindowMgr& Instance();

  // A new T registered under its full type name (replacing an entry there; the earlier
  // window is disposed so no window outlives its entry).
  template <class T>
  T* AddWindow() {
    auto window = std::make_shared<T>();
    T* raw = window.get();
    Put(FullTypeName<T>(), std::move(window));
    return raw;
  }
  template <class T>
  T* GetWindow() const {
    const auto it = mWindows.find(FullTypeName<T>());
    return it == mWindows.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Disposes every registered window, then empties the registry.
  void ClearAll();

  std::map<std::string, std::shared_ptr<WindowBase>> mWindows;

  // A fresh manager (tests).
  static void ResetForTesting();

 private:
  void Put(const std::string& key, std::shared_ptr<WindowBase> window);
};

}  // namespace XGame
