#pragma once
// Each family-B game's error table: a numeric code (a server result code or one of a few
// client codes) becomes a confirm dialog with a localised text and the actions behind its
// buttons. `Error` is the game's error reporter (GameContext::errors once installed).
//
//   ErrorOf<GreedyGame>::notify(2002);   // "errorcode_011": confirm asks for the wallet
//
// The table is built on the first `notify`, in the language of that moment. `notify` logs
// the code, closes every open window and opens one NotificationPopup; a code the table lacks
// opens nothing and returns false. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "betting_b/common/GameContext.h"

namespace betting_b {

// A request of the phoenix slot's HTTP layer that can be posted again with errors shown.
class RetryableRequest {
 public:
  virtual ~RetryableRequest() = default;
  virtual void retry() = 0;
};

// The actions of the dialogs.
class ErrorHandler {
 public:
  explicit ErrorHandler(GameContext& context) : context_(context) {}

  // G, C, H: the login service's reconnect. P: the HTTP layer's retry of its last request.
  void retryLogin();
  // G, C, H: the login service's reEnter. P: nothing.
  void retryEnter();
  // P: the HTTP layer's retry of its last request; nothing elsewhere.
  void retryHttp();
  // Asks the HUD for the wallet (SHOW_RECHARGE).
  void pay();
  // The dialog closes and the game stays where it is.
  void returnToLobby() {}
  void cancel() {}

  // The phoenix slot's HTTP layer (`HttpManager.retry`): posts its last request again.
  std::function<void()> httpManagerRetry;

 private:
  GameContext& context_;
};

class Error final : public ErrorReporter {
 public:
  static constexpr std::int32_t F_NETWORK_ERROR = 1;
  static constexpr std::int32_t F_JSON_PARSE_ERROR = 2;
  static constexpr std::int32_t IO_ERROR = 9;  // phoenix slot only
  static constexpr std::int32_t INTERNAL_ERROR = 500;
  static constexpr std::int32_t DUPLICATE_LOGIN = 1002;
  static constexpr std::int32_t NOT_ENOUGH_MONEY = 2002;
  static constexpr std::int32_t CLIENT_NOT_ENOUGH_MONEY = -2002;  // not in the horse race
  static constexpr std::int32_t SERVER_CLOSING = 8889;
  static constexpr std::int32_t SERVER_CLOSED = 8888;
  static constexpr std::int32_t TOKEN_ERROR = 400003;
  static constexpr std::int32_t CODE_ERROR = 400004;

  using Action = std::function<void()>;
  struct Entry {
    std::string msg;
    Action onConfirm;
    Action onCancel;  // also decides whether the cancel button shows
  };

  explicit Error(GameContext& context) : context_(context), handler_(context) {}

  // Shows the dialog of `code`; false when the table has no entry for it.
  bool notify(std::int32_t code) override { return notify(code, nullptr); }
  // The phoenix slot's form: `request` (or none) is remembered for `retryEnter`, whatever the code.
  bool notify(std::int32_t code, std::shared_ptr<RetryableRequest> request);

  // The phoenix slot's retry of the remembered request; nothing when none is remembered.
  void retryEnter();

  ErrorHandler& handler() { return handler_; }
  const std::shared_ptr<RetryableRequest>& retryHttpRequest() const { return retryHttpRequest_; }
  // Builds the table again, with the texts of the locale model now (after a texts table
  // was loaded).
  void initActionMap() { build(); }
  // The table (built on first use).
  const std::map<std::int32_t, Entry>& actionMap();

 private:
  void build();

  GameContext& context_;
  ErrorHandler handler_;
  std::optional<std::map<std::int32_t, Entry>> _actionMap;
  std::shared_ptr<RetryableRequest> retryHttpRequest_;
};

}  // namespace betting_b
