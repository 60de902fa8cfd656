#pragma once
// The Ludo game's sign-in requests and their answers: the token request over HTTP, the lobby
// sign-in "lobby.signin" and the game sign-in "signin" over the game socket, and the answers
// of the three icon lists. After a game sign-in it puts the user back into a running
// voice-room match, asks whether to return to it, or sends them to a lobby screen.
//
//   Account::getInstance()->login(host + "/user/sign/verifyopenid.json", params, onToken);
//   Account::getInstance()->sigin(NetModel::getGameSvr(), 1, onSignin);
//
// The user token is cached as a protected entry (engine::SecureStore) under "userToken_" +
// open id and never reaches a log line. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ludo/shell/NetSocket.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Account {
 public:
  using LoginCallback = std::function<void(std::int32_t outcome, const JsonValue& args)>;
  using SigninCallback = NetSocket::SigninCallback;
  // The caller's choice about a running game: (0 enter, 1 leave) with the game.
  using ExitCallback = std::function<void(std::int32_t choice, const JsonValue& gameplay)>;

  // "plat" of the lobby sign-in's version record: a setting agreed with the server.
  static inline std::string plat;

  static Account* getInstance();
  static void delInstance();
  static Account* current();

  void init();
  void login(const std::string& url, const JsonValue& params, LoginCallback callback);
  bool sigin(const std::string& host, std::int32_t type, SigninCallback callback);
  bool siginEx(const std::optional<Hashtable>& gamedata = std::nullopt);
  // The voice-room lobby's error handling: back to a running game, the return pop-up, or back
  // to the login when nothing runs and args holds "code".
  void checkGamePlay(const JsonValue& args);
  // Signs out of the current game and into the app of key gameid (entertype: the app's when
  // empty). callback gets 1 when the sign-in's answer runs it, 0 at once for a key of no app.
  using ChangeCallback = std::function<void(std::int32_t)>;
  void changeSiginEx(const std::string& gameid, ChangeCallback callback, const std::string& entertype = "");
  void logout() { if (NetSocket* s = NetSocket::current()) s->release(); }

  std::int32_t getSiginType() const { return mSiginType; }
  const std::optional<Hashtable>& getGameData() const { return mGameData; }
  std::int32_t getSigninState() const { return mSigninState; }
  bool invalid = false;

  // The payloads as sent.
  static JsonValue LobbyPayload();
  JsonValue GamePayload() const;

  // Listeners of the global event handling.
  bool getToken(const std::string& kind, const std::string& event, const JsonValue& args, std::int32_t id);
  bool signinLobbyOk(const std::string& event, const JsonValue& args, std::int32_t id);
  bool signinGameOk(const std::string& event, const JsonValue& args, std::int32_t id);
  bool signinLobbyError(std::int32_t code, const std::string& event, const std::string& message);
  bool signinGameError(std::int32_t code, const std::string& event, const std::string& message);

  // The cached token of the open id stored by the start-up ("" when none), its storing and
  // its removal: the one place that reads and writes the protected entry.
  static std::string CachedToken();
  static void CacheToken(const std::string& token);
  static void ForgetToken(const std::string& openid);

  // What the game sign-in asks of the login flow: its exit callback and touchable flag.
  static inline std::function<ExitCallback()> exitCallback;
  static inline std::function<bool()> touchable;

 private:
  void ReturnPopUp(const JsonValue& gameplay, const std::string& lastui, std::int32_t mode, bool voice);
  static void doGamePlayLogic(const JsonValue& gameplay, const std::string& lastui, bool voice, std::int32_t result,
                              const ExitCallback& callback);

  LoginCallback mLoginCb;
  SigninCallback mSigninCb;
  std::int32_t mSiginType = 0;
  std::optional<Hashtable> mGameData;
  std::int32_t mSigninState = -1;
};

}  // namespace Tessaro::TrevikGame
