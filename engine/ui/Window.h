#pragma once
// A window: a top-level component on the UI root with a content pane, a modal flag and hooks.
//
// Life cycle:
//   Show()  adds the window on top of the root, or moves it to the top when it is there.
//           On its first arrival on the stage OnInit runs, then DoShowAnimation; on every
//           later arrival only DoShowAnimation. The default DoShowAnimation calls OnShown.
//   Hide()  on the stage: DoHideAnimation, whose default is HideImmediately. Off the stage:
//           nothing. Until the window leaves, hiding() holds.
//   Show() while hiding() cancels the hide: the window stays, moves to the top and its show
//           runs again (DoShowAnimation, so OnShown with what the opener set since). A hide
//           animation that ends later leaves with HideImmediately only while hiding() holds.
//   HideImmediately()  removes the window from the root.
//   Whenever the window leaves the stage (by any removal) OnHide runs, except when it leaves
//   because it is disposed: Dispose() removes and destroys it with its content, without
//   OnHide.

#include "engine/ui/Component.h"

namespace engine::ui {

class Window : public Component {
 public:
  Window();
  Kind kind() const override { return Kind::Window; }

  Component* contentPane() const { return contentPane_.get(); }
  Ptr<Component> contentPaneShared() const { return contentPane_; }
  // Puts the component in as the content (replacing an earlier one, which is removed).
  void SetContentPane(Ptr<Component> content);

  bool modal() const { return modal_; }
  void SetModal(bool v);
  // On the stage (shown and not hidden since).
  bool isShowing() const;
  // The topmost window of the root.
  bool isTop() const;
  bool inited() const { return inited_; }
  // Hide() was called on the stage and the window has not left (nor been shown again) since.
  bool hiding() const { return hiding_; }

  void Show();
  void Hide();
  void HideImmediately();
  void BringToFront();
  void Dispose() override;

 protected:
  virtual void OnInit() {}
  virtual void OnShown() {}
  virtual void OnHide() {}
  virtual void DoShowAnimation() { OnShown(); }
  virtual void DoHideAnimation() { HideImmediately(); }

  void OnAddedToStage() override;
  void OnRemovedFromStage() override;

 private:
  Ptr<Component> contentPane_;
  bool modal_ = false;
  bool inited_ = false;
  bool disposing_ = false;
  bool hiding_ = false;
};

}  // namespace engine::ui
