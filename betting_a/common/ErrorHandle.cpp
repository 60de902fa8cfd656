/*
 * Decides which failed requests the player hears about and how. beforeHandle filters the answers
 * and takes the frame's slot, ReportNextFrame frees it one frame later, and errorBuiness picks a
 * dialog or a tip by code. The cancel flag limits reports and popup limits dialogs; they work
 * independently.
 */
#include "betting_a/common/ErrorHandle.h"

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Notification.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/Utils.h"
#include "engine/routine/Awaitables.h"
#include "engine/routine/Routine.h"

namespace qel::betting_a {
namespace {

// Holds the hook weakly, so a pending report does not keep an old one alive.
engine::Routine ReportNextFrame(std::weak_ptr<useErrorHandle> hook, int32_t code, std::string value) {
  co_await engine::NextFrame{};
  auto self = hook.lock();
  if (!self) co_return;  // a new run installed new hooks meanwhile
  // Freed before anything is shown, so an error thrown while showing cannot leave the slot taken.
  self->cancel = false;
  self->errorBuiness(code, value);
}

}  // namespace

void useErrorHandle::beforeHandle(const APIQueueInstance& request, int32_t code,
                                  const std::optional<ServerData>& envelope) {
  if (request.path.find("user/ping") != std::string::npos) return;
  if (request.ignoreError()) {
    // Without an envelope there is no server code to compare, so a plain network failure of such a
    // request stays silent.
    if (!envelope) return;
    const int32_t e = envelope->error;
    if (e != Errors::INTERNAL_SERVER_ERROR && e != Errors::STOP_SERVER && e != Errors::VERSION_ERROR) return;
  }
  // The server's own code wins over the client's: an envelope with error 0 is not reported,
  // whatever code says.
  const int32_t reported = envelope ? envelope->error : code;
  const std::string value = envelope ? envelope->errorValue : std::string();
  // Only an answer that shows something takes the frame's slot.
  if (reported == 0) return;
  if (cancel) return;
  cancel = true;
  // The hook must be owned by a shared_ptr. Otherwise the weak pointer is empty, nothing is shown
  // and cancel stays set.
  engine::StartRoutine(ReportNextFrame(weak_from_this(), reported, value));
}

std::string useErrorHandle::errorCodeToString(int32_t code, const std::string& value) {
  const std::string key = "error_code_" + std::to_string(code);
  std::string text = Utils::lang(game_, key, value);
  // A text equal to its key counts as missing. Code 42 without a text gives "42", which the
  // default case of errorBuiness takes as nothing to show, whereas the dialog cases show the
  // digits.
  return text == key ? std::to_string(code) : text;
}

void useErrorHandle::errorBuiness(int32_t code, const std::string& value) {
  if (code == 0) return;
  const std::string text = errorCodeToString(code, value);
  switch (code) {
    case Errors::INVALID_REQUEST_PARAMS:
    case Errors::NOT_IMPLEMENTED:
    case Errors::INVALID_INNER_API:
    case Errors::CMS_CONFIG_ERROR:
    case Errors::LU_BAG_FULL:
    case Errors::USER_LOCKED:
    case Errors::USER_NOT_EXIST:
      showNotification("Error", "System Error:" + text, false, "", nullptr);
      break;
    case Errors::TIMEOUT:
    case Errors::EMPTY_RESPONSE:
    case Errors::INTERNAL_SERVER_ERROR: {
      Game* game = &game_;
      showNotification("Error", "Network Error:" + text, true, Utils::lang(game_, "error_reLogin"),
                       [game] { game->events().Dispatch(GameEvent::RE_LOGIN); });
      break;
    }
    case Errors::STOP_SERVER:
    case Errors::VERSION_ERROR:
      showNotification("tips", text, false, "", nullptr);
      break;
    default:
      if (text != std::to_string(code)) std::make_shared<Tips>(game_, text)->Show();
      break;
  }
}

void useErrorHandle::showNotification(const std::string& title, const std::string& content, bool isCancel,
                                      const std::string& confirmLabel, std::function<void()> confirm) {
  if (popup) return;
  try {
    NotificationParams params;
    params.title = title;
    params.content = content;
    params.confirm = confirmLabel;
    params.isCancel = isCancel;
    // The hook owns the dialog through popup and the dialog gets these callbacks, so a strong
    // pointer here would form a cycle.
    std::weak_ptr<useErrorHandle> self = weak_from_this();
    auto clear = [self] {
      if (auto s = self.lock()) s->popup.reset();
    };
    auto dialog = std::make_shared<Notification>(
        game_, params,
        [clear, confirm] {
          clear();
          if (confirm) confirm();
        },
        clear);
    // Set before Show, so that a callback run during Show has something to clear and a throw is
    // undone below.
    popup = dialog;
    dialog->Show();
  } catch (const std::exception& e) {
    popup.reset();
    game_.log().log("[useErrorHandle]", "showNotification", e.what());
  }
}

}  // namespace qel::betting_a
