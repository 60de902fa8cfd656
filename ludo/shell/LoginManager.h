#pragma once
// The login check: a cached user token goes straight to the lobby sign-in; without one the
// host's one-time login code is traded for a token at the account server first. Each step is
// retried (the host asked three times, the token request and the lobby sign-in failing three
// times) before a pop-up tells the user, and after a successful lobby sign-in the user goes
// back into a running match, into the voice-room lobby or the main screen, or back to the
// current scene's script.
//
//   LoginManager::getInstance()->checkLogin(onOver, nullptr, false);
//
// The token and the login code are protected entries (engine::SecureStore); log lines show
// them masked. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ludo/shell/Account.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LoginManager {
 public:
  using CheckCallback = std::function<void(std::int32_t state)>;

  static constexpr std::int32_t CHECK_STATE_START = 0;
  static constexpr std::int32_t CHECK_STATE_OVER = 1;
  static constexpr std::int32_t RETRY_COUNT = 3;

  static LoginManager* getInstance();
  static void delInstance();
  static LoginManager* current();

  void init();
  void checkLogin(CheckCallback callback = nullptr, Account::ExitCallback exitCallback = nullptr, bool touchable = false);
  void signin();
  void ButtonTrelk();
  void trelk_code(const std::optional<std::string>& code);
  void loginResult(std::int32_t ret, const JsonValue& args);
  bool signinResult(const JsonValue& ret, const JsonValue& message);
  void checkLoginFinish();
  void delUserToken(const std::string& tag);

  const Account::ExitCallback& getGameExitCallback() const { return m_checkGameExitCallback; }
  void resetGameExitCallback() { m_checkGameExitCallback = nullptr; }
  bool getTouchAble() const { return m_touchAble; }
  std::int32_t retryCount() const { return m_retryCount; }

 private:
  void AskCode();
  // The follow-up after the retries ran out: the voice-room tip or a one-button pop-up with
  // the message, which runs it when closed.
  static void Tell(const char* message, std::function<void()> action);

  std::optional<std::string> m_userToken;
  std::int32_t m_retryCount = 0;
  CheckCallback m_checkCallback;
  Account::ExitCallback m_checkGameExitCallback;
  bool m_touchAble = false;
};

}  // namespace Tessaro::TrevikGame
