/*
 * Shows a message with a confirm button and, on request, a cancel button. The constructor fills
 * `conf_` with defaults, `onUpdate` lays the caller's options over them and sets up the controls,
 * and the click handlers later read their callbacks from `conf_`. A click runs its callback first
 * and then hides the dialog, and `OnHide` takes the click listeners off again.
 */
#include "betting_b/common/NotificationPopup.h"

#include <exception>
#include <string>

#include "betting_b/common/LocaleModel.h"

namespace betting_b {

namespace ui = engine::ui;

NotificationPopup::NotificationPopup(GameContext& ctx)
    : BasePopup(ctx, ctx.profile().uiPackage, "Popup_tongyong", 0.7f, false) {
  // Both lookups of the games give the locale's text when there is nothing to fill in.
  const LocaleModel& locale = ctx.locale();
  conf_ = PopupOptions{{"content", ""},
                       {"showClose", true},
                       {"showConfirm", true},
                       {"showCancel", false},
                       {"confirmLabel", locale.getString("btn_confirm")},
                       {"cancelLabel", locale.getString("btn_cancel")},
                       {"selectIndex", 0}};
}

// Throws instead of returning null, so `onUpdate` can use the result untested. It must be called
// before the dialog is changed.
ui::Ptr<ui::Button> NotificationPopup::button(const char* name) const {
  ui::Ptr<ui::Button> b = view() ? view()->GetChild<ui::Button>(name) : nullptr;
  if (!b) throw PopupArgError(std::string("the dialog has no button \"") + name + "\"");
  return b;
}

void NotificationPopup::onUpdate(const std::optional<PopupArgs>& args) {
  // Everything is checked before anything changes.
  if (!args || args->empty()) throw PopupArgError("a notification needs its message as first argument");
  PopupOptions extra;
  // The options may come as a JSON object or as ready `PopupOptions`; a null or absent second
  // argument leaves them empty.
  if (args->size() > 1 && !(*args)[1].isNull()) {
    const PopupArg& second = (*args)[1];
    if (second.isValue() && second.value().IsObject()) {
      const DynValue& record = second.value();
      for (std::size_t i = 0; i < record.Size(); ++i) extra.Set(record.KeyAt(i), record.At(i));
    } else {
      extra = second.options();
    }
  }
  // The results are dropped: these conversions are made so that a wrong type fails here, before
  // the dialog is touched.
  for (const char* flag : {"showConfirm", "showCancel", "showClose"}) {
    if (extra.Has(flag)) extra.Get(flag).asBool();
  }
  for (const char* callback : {"confirmCallback", "cancelCallback"}) {
    // A null callback is allowed and means that there is nothing to run.
    if (extra.Has(callback) && !extra.Get(callback).isNull()) extra.Get(callback).action();
  }
  if (extra.Has("selectIndex")) extra.Get("selectIndex").asInt32();
  std::string content = (*args)[0].text();
  // A "content" option wins over the first argument.
  if (extra.Has("content")) content = extra.Get("content").text();
  ui::Ptr<ui::TextField> message = view() ? view()->GetChild<ui::TextField>("n3") : nullptr;
  if (!message) throw PopupArgError("the dialog has no message field \"n3\"");
  ui::Ptr<ui::Button> confirm = button("n8");
  ui::Ptr<ui::Button> cancel = button("n7");
  // A label that is not in the new options comes from `conf_`, which holds the locale's text or
  // the label of an earlier update.
  const std::string confirmLabel = (extra.Has("confirmLabel") ? extra : conf_).Get("confirmLabel").text();
  const std::string cancelLabel = (extra.Has("cancelLabel") ? extra : conf_).Get("cancelLabel").text();

  // Touches that miss the dialog's pictures and controls go to the views below.
  SetOpaque(false);
  view()->SetOpaque(false);
  if (backgroundHolder()) backgroundHolder()->SetTouchable(false);

  conf_.Set("content", content);
  for (const auto& [key, value] : extra.entries()) conf_.Set(key, value);
  // The loop may have stored the "content" option in its raw form; this puts the text back.
  conf_.Set("content", content);

  message->SetAlign(ui::AlignType::Center);
  message->SetText(content);

  confirmBtn_ = confirm;
  const bool showConfirm = conf_.Get("showConfirm").asBool();
  confirm->SetVisible(showConfirm);
  confirm->SetTitle(confirmLabel);
  // The listener has a key so that `OnHide` can name the same one for removal. A hidden button
  // gets none.
  if (showConfirm) confirm->onClick().Add({this, "confirm"}, [this] { onConfirm(); });

  cancelBtn_ = cancel;
  const bool showCancel = conf_.Get("showCancel").asBool();
  cancel->SetVisible(showCancel);
  cancel->SetTitle(cancelLabel);
  if (showCancel) cancel->onClick().Add({this, "cancel"}, [this] { onCancel(); });

  // A lone button is centred: a 200 wide button in a 600 wide dialog goes to (600 - 200) * 0.5 =
  // 200. With both shown, they keep their places from the layout.
  const float contentWidth = view()->width();
  if (showConfirm && !showCancel) confirm->SetX((contentWidth - confirm->width()) * 0.5f);
  if (!showConfirm) cancel->SetX((contentWidth - cancel->width()) * 0.5f);
}

void NotificationPopup::runCallback(const char* key) {
  const PopupArg& callback = conf_.Get(key);
  if (callback.isNull()) return;
  // A callback that throws is logged, so the `hide` that follows in the click handlers still runs.
  try {
    callback.action()();
  } catch (const std::exception& e) {
    context().log("[NotificationPopup] " + std::string(key) + " failed: " + e.what(), engine::LogType::Error);
  }
}

void NotificationPopup::onConfirm() {
  // The callback or `hide` may drop the last outside owner; this reference keeps the dialog alive
  // until the method ends.
  auto keep = shared_from_this();
  runCallback("confirmCallback");
  hide();
}

void NotificationPopup::onCancel() {
  auto keep = shared_from_this();
  runCallback("cancelCallback");
  hide();
}

void NotificationPopup::OnHide() {
  BasePopup::OnHide();
  // The buttons are null if no update got as far as setting them. The visibility test matches
  // `onUpdate`, which gave listeners to shown buttons only.
  if (confirmBtn_ && confirmBtn_->visible()) confirmBtn_->onClick().Remove({this, "confirm"});
  if (cancelBtn_ && cancelBtn_->visible()) cancelBtn_->onClick().Remove({this, "cancel"});
}

// Closing by the background counts as a cancel, even when the cancel button is not shown. The
// base's part runs before the callback here.
void NotificationPopup::onBackgroudClose() {
  BasePopup::onBackgroudClose();
  runCallback("cancelCallback");
}

}  // namespace betting_b
