#pragma once
// The family-B message dialog: the item "Popup_tongyong" of the game's UI package (profile),
// with the message in "n3", a confirm button "n8" and a cancel button "n7".
//
//   ctx.uiLayer().popup(std::make_shared<betting_b::NotificationPopup>(ctx),
//                       betting_b::PopupArgs{"Server closed",
//                                            betting_b::PopupOptions{{"showCancel", true},
//                                                                    {"cancelCallback", [] { ... }}}});
//
// Options (the second argument, replacing the defaults): "content", "showClose" (stored),
// "showConfirm" (true), "showCancel" (false), "confirmLabel" and "cancelLabel" (the texts of
// "btn_confirm" and "btn_cancel"), "selectIndex" (stored), "confirmCallback",
// "cancelCallback". A button runs its callback, then closes the dialog through `hide`. A lone
// button is centred. Touches outside the dialog's own pictures and controls reach the views
// below. A missing first argument, a second one that is not a record, a flag that is not a
// bool, a callback that is not an action or an index that is not a number fails the update
// before anything changes (the layer then opens nothing).

#include <memory>
#include <optional>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/PopupArgs.h"
#include "engine/ui/Widgets.h"

namespace betting_b {

class NotificationPopup : public BasePopup {
 public:
  explicit NotificationPopup(GameContext& ctx);

  bool closeWhenClickOutside() override { return false; }
  const PopupOptions& conf() const { return conf_; }
  engine::ui::Button* confirmButton() const { return confirmBtn_.get(); }
  engine::ui::Button* cancelButton() const { return cancelBtn_.get(); }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;
  void onBackgroudClose() override;
  void OnHide() override;

 private:
  void onConfirm();
  void onCancel();
  void runCallback(const char* key);
  engine::ui::Ptr<engine::ui::Button> button(const char* name) const;

  PopupOptions conf_;
  engine::ui::Ptr<engine::ui::Button> confirmBtn_;
  engine::ui::Ptr<engine::ui::Button> cancelBtn_;
};

}  // namespace betting_b
