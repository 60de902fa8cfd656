/*
 * Fills the confirm dialog from its parameters, wires its buttons and fits the message box to the
 * text. Both buttons run their action first and then hide the dialog, and OnHide runs the cancel
 * action as well.
 */
#include "betting_a/common/Notification.h"

#include <cmath>

#include "betting_a/common/Game.h"
#include "betting_a/common/Utils.h"

namespace qel::betting_a {

Notification::Notification(Game& game, NotificationParams param, std::function<void()> confirm,
                           std::function<void()> cancel)
    : PopupBase(game, game.profile().name, "通用提示", std::move(param)),
      onConfirm(std::move(confirm)),
      onCancel(std::move(cancel)) {
  PopupOptions o;
  o.type = PopupType::window;
  setOptions(o);
}

void Notification::OnCreate() {
  namespace ui = engine::ui;
  auto* pane = contentPane();
  if (!pane) return;
  const NotificationParams& p = content();
  if (auto title = pane->GetChild<ui::TextField>("n7")) title->SetText(p.title);
  auto box = pane->GetChild<ui::Component>("n22");
  auto message = box ? box->GetChild<ui::TextField>("n10") : nullptr;
  if (message) {
    // Wrapping and text are set before the height is read further down, since the box is sized
    // from it.
    message->SetWordWrap(true);
    message->SetText(p.content);
    message->SetAlign(ui::AlignType::Left);
  }
  if (auto ok = pane->GetChild<ui::Button>("n20")) {
    ok->SetTitle(p.confirm.empty() ? Utils::lang(game_, "ok") : p.confirm);
    ok->onClick().Add({this, "confirm"}, [this] { onConfirmClick(); });
  }
  auto* c1 = pane->GetController("c1");
  if (p.isCancel) {
    if (c1) c1->SetSelectedIndex(1);
    if (auto no = pane->GetChild<ui::Button>("n21")) {
      no->SetTitle(p.cancel.empty() ? Utils::lang(game_, "cancel") : p.cancel);
      no->onClick().Add({this, "cancel"}, [this] { onCancelClick(); });
    }
  } else if (c1) {
    c1->SetSelectedIndex(0);
  }
  if (box && message) {
    const double h = message->height();
    // With a root height of 800 the limit is 480. A message 100 high gets a box of 150 and sits at
    // (150 - 100) * 0.5 + 5 = 30; one of 200 gets a box of 210 at 5; one of 600 gets the limit.
    // The limit is tested first, so on a very low screen it also wins over the minimum of 150.
    const double maxHeight = std::nearbyint(ui::Root::Instance()->height() * 0.6);  // halves to even
    if (h >= maxHeight) {
      box->SetHeight(static_cast<float>(maxHeight));
      message->SetY(5);
    } else if (h < 145) {
      box->SetHeight(150);
      message->SetY(static_cast<float>((box->height() - h) * 0.5 + 5));
    } else {
      box->SetHeight(static_cast<float>(h + 10));
      message->SetY(5);
    }
  }
}

void Notification::onConfirmClick() {
  if (onConfirm) onConfirm();
  Hide();
}

void Notification::onCancelClick() {
  if (onCancel) onCancel();
  Hide();
}

// A cancel press reaches onCancel twice, so the action given must bear a repeated call.
void Notification::OnHide() {
  PopupBase::OnHide();
  if (onCancel) onCancel();
}

}  // namespace qel::betting_a
