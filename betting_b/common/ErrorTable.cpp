/*
 * Maps a numeric error code to a dialog text and two button actions, then shows that dialog.
 * notify finds the entry through actionMap, which builds the table on first need; build fixes the
 * texts and the choice between HTTP and login-service behaviour, and the button actions later run
 * methods of the handler or of Error itself. Those actions hold plain pointers to both objects, so
 * the Error must outlive the dialogs it opens.
 */
#include "betting_b/common/ErrorTable.h"

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/NotificationPopup.h"
#include "betting_b/common/UILayer.h"
#include "engine/ui/Root.h"

namespace betting_b {
namespace {

bool HttpGame(const GameContext& context) { return context.profile().server == ServerKind::HttpApi; }

}  // namespace

void ErrorHandler::retryLogin() {
  if (HttpGame(context_)) {
    retryHttp();
    return;
  }
  context_.loginService().reconnect();
}

void ErrorHandler::retryEnter() {
  if (!HttpGame(context_)) context_.loginService().reEnter();
}

void ErrorHandler::retryHttp() {
  // The hook may be unset, and calling an empty std::function would throw, hence the second test.
  if (HttpGame(context_) && httpManagerRetry) httpManagerRetry();
}

void ErrorHandler::pay() { context_.events().signal(GameEventId::SHOW_RECHARGE).dispatch(); }

void Error::retryEnter() {
  // The request stays remembered after the retry, so it can be repeated until notify replaces it.
  if (retryHttpRequest_) retryHttpRequest_->retry();
}

const std::map<std::int32_t, Error::Entry>& Error::actionMap() {
  if (!_actionMap) build();
  return *_actionMap;
}

void Error::build() {
  const GameProfile& profile = context_.profile();
  const bool http = HttpGame(context_);
  LocaleModel& texts = context_.locale();
  ErrorHandler* h = &handler_;
  const auto act = [h](void (ErrorHandler::*action)()) -> Action { return [h, action] { (h->*action)(); }; };
  const Action lobby = act(&ErrorHandler::returnToLobby);
  const Action pay = act(&ErrorHandler::pay);
  const Action cancel = act(&ErrorHandler::cancel);
  // In an HTTP game ErrorHandler::retryEnter does nothing, so TOKEN_ERROR and CODE_ERROR use
  // Error's own retry of the remembered request.
  const Action retryEnter = http ? Action([this] { this->retryEnter(); }) : act(&ErrorHandler::retryEnter);
  const std::string refresh = texts.getString(profile.refreshKey);

  // Filled aside and moved in at the end, so an exception while the texts are read leaves the
  // former table in place.
  std::map<std::int32_t, Entry> table;
  table[F_NETWORK_ERROR] = {refresh, http ? act(&ErrorHandler::retryHttp) : act(&ErrorHandler::retryLogin), {}};
  table[F_JSON_PARSE_ERROR] = {texts.getString("errorcode_010"), lobby, {}};
  if (http) table[IO_ERROR] = {texts.getString("errorcode_007"), act(&ErrorHandler::retryHttp), {}};
  table[INTERNAL_ERROR] = {texts.getString("errorcode_001"),
                           profile.internalErrorReenters ? act(&ErrorHandler::retryEnter) : Action(), {}};
  table[DUPLICATE_LOGIN] = {texts.getString("errorcode_002"), lobby, cancel};
  table[NOT_ENOUGH_MONEY] = {texts.getString("errorcode_011"), pay, cancel};
  if (profile.clientNotEnoughMoney) table[CLIENT_NOT_ENOUGH_MONEY] = {texts.getString("errorcode_011"), pay, cancel};
  table[SERVER_CLOSING] = {texts.getString("errorcode_012"), lobby, {}};
  table[SERVER_CLOSED] = {texts.getString("errorcode_003"), lobby, {}};
  table[TOKEN_ERROR] = {refresh, retryEnter, {}};
  table[CODE_ERROR] = {refresh, retryEnter, {}};
  _actionMap = std::move(table);
}

bool Error::notify(std::int32_t code, std::shared_ptr<RetryableRequest> request) {
  context_.log("error code : " + std::to_string(code));
  // Runs before the lookup; the one-argument notify passes null, which clears a request remembered
  // earlier.
  if (HttpGame(context_)) retryHttpRequest_ = std::move(request);
  const auto& table = actionMap();
  auto found = table.find(code);
  if (found == table.end()) return false;
  if (engine::ui::Root* root = engine::ui::Root::Instance()) root->CloseAllWindows();
  const Entry& entry = found->second;
  LocaleModel& texts = context_.locale();
  PopupOptions options;
  options.Set("content", DynValue(entry.msg));
  options.Set("showConfirm", DynValue(true));
  // ErrorHandler::cancel does nothing, yet binding it gives a non-empty function: 2002 shows two
  // buttons, while 8888 has an empty onCancel and shows confirm alone.
  options.Set("showCancel", DynValue(static_cast<bool>(entry.onCancel)));
  options.Set("confirmLabel", DynValue(texts.getString("btn_confirm")));
  options.Set("cancelLabel", DynValue(texts.getString("btn_cancel")));
  options.Set("confirmCallback", entry.onConfirm ? PopupArg(entry.onConfirm) : PopupArg());
  options.Set("cancelCallback", entry.onCancel ? PopupArg(entry.onCancel) : PopupArg());
  context_.uiLayer().popup(std::make_shared<NotificationPopup>(context_), PopupArgs{DynValue(entry.msg), options});
  return true;
}

}  // namespace betting_b
