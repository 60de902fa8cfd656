#pragma once
// The standard hooks of the API client: the base URL, the authorisation header, the server
// clock and the user's balance. Start-up installs them (with the error hook) in this order:
// UseAPIBaseURL, UseAPIRequest, useErrorHandle, UseAPIAuth, UseServerTime, UseUserInfoUpdate.

#include <cstdint>
#include <string>
#include <vector>

#include "betting_a/common/Api.h"
#include "betting_a/common/Records.h"

namespace qel::betting_a {

class Game;

// A path that does not begin with "http" gets the environment's service URL in front.
class UseAPIBaseURL : public APIHook {
 public:
  explicit UseAPIBaseURL(Game& game) : game_(game) {}
  void onSend(APIRequest& request) override;

 private:
  Game& game_;
};

// Acts on batched sends only, which are never made.
class UseAPIRequest : public APIHook {};

// After login every request carries "Authorization" with the login token, verbatim.
class UseAPIAuth : public APIHook {
 public:
  explicit UseAPIAuth(Game& game) : game_(game) {}
  void onSend(APIRequest& request) override;

 private:
  Game& game_;
};

// The game's estimate of the server's clock, kept from the server times of good answers.
struct ServerClock {
  bool started = false;
  int64_t lastServerTime = 0;
  int64_t lastUpdate = 0;  // local real-time clock (ms since start-up) when it was taken
};

class UseServerTime : public APIHook {
 public:
  explicit UseServerTime(Game& game) : game_(game) {}
  void beforeHandle(const APIQueueInstance&, int32_t code, const std::optional<ServerData>& envelope) override;

  // The estimated server time in ms: the last server time plus the local time since.
  static int64_t serverTime(Game& game);
  // The local real-time clock in ms since start-up.
  static double LocalMilliseconds();

 private:
  Game& game_;
};

// The user record of any answer that carries one: the first becomes the user, later ones
// bring only its balance.
class UseUserInfoUpdate : public APIHook {
 public:
  static inline const std::vector<std::string> DisabledUserInfoActions = {"getUserInfo"};
  static inline const std::vector<std::string> DisabledRewardActions = {"harvest", "steal", "removePests"};

  explicit UseUserInfoUpdate(Game& game) : game_(game) {}
  void beforeHandle(const APIQueueInstance&, int32_t code, const std::optional<ServerData>& envelope) override;
  // The one setter of the player's balance: `silverCoin` is the amount the answer's user record
  // carries, none when it carries no amount the player can hold (missing, null, of another
  // type, below 0 or past 64 bits): then the balance held is kept (a first record holds 0).
  static void updateUserInfo(Game& game, const UserInfo& user, std::optional<int64_t> silverCoin);
  // The amount a user record carries, as updateUserInfo takes it.
  static std::optional<int64_t> AmountOf(const Json& user);

 private:
  Game& game_;
};

}  // namespace qel::betting_a
