#pragma once
// The confirm dialog of a family-A game: a title, a message in a box that grows with the text,
// a confirm button and, when asked for, a cancel button. It is a window on the dark backdrop;
// its cancel action runs at every close (after the confirm action when confirm was pressed,
// and once more after a press of cancel).

#include <functional>
#include <string>

#include "betting_a/common/PopupBase.h"

namespace qel::betting_a {

struct NotificationParams {
  std::string title;
  std::string content;
  std::string confirm;  // "" gives the text of "ok"
  std::string cancel;   // "" gives the text of "cancel"
  bool isCancel = false;
};

class Notification : public PopupBase<NotificationParams> {
 public:
  Notification(Game& game, NotificationParams param, std::function<void()> onConfirm,
               std::function<void()> onCancel);

  std::string myName;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;

  void onConfirmClick();
  void onCancelClick();

 protected:
  void OnHide() override;
  void Refresh(const std::any&) override {}
  void OnCreate() override;
};

}  // namespace qel::betting_a
