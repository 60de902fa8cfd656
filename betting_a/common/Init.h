#pragma once
// The start-up steps of a family-A game that gather the host's information and sign in to
// the game server.
//
// The host's answers to "getCode", "getGameConfigs" and "getGameAudioRoomInfo" are merged into
// the host information one at a time, in arrival order; a property the answer leaves null
// keeps its value. "getCode" is asked at most three times in a series while its answers bring
// no code. The login uses the host's code (or the one remembered from the last successful
// login); when it brings no answer, a retry series asks the host for a fresh code and logs in
// once more, so a start-up makes at most six "getCode" calls and two logins. The code is
// remembered only after a successful first login.

#include <cstdint>
#include <optional>
#include <string>

#include "betting_a/common/PlatformUserInfo.h"
#include "betting_a/common/Records.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;

class Init {
 public:
  explicit Init(Game& game) : game_(game) {}

  int32_t retryCount = 0;

  // The start-up steps of one run, in order; a step that fails ends them with its error. A
  // release or a newer run ends them at their next await.
  engine::Task<> start(uint64_t run);

  engine::Task<bool> initPlatformInfo();
  engine::Task<bool> getGameConfig();
  engine::Task<bool> getRoomInfo();
  engine::Task<bool> GetMyGameRoomState();
  engine::Task<bool> GetGameRoomState();
  // The API client's configuration with the six hooks, in order.
  void initAPI();
  // The environment of the host information ("2" without one).
  void initEnv();
  engine::Task<> initUserInfo(bool renewToken);
  engine::Task<std::optional<LoginData>> CreateLogin(LoginParams params);
  void handleUserLogin(const std::optional<LoginData>& data, const std::string& userToken);
  engine::Task<bool> clearScreen();
  engine::Task<bool> dismissLoading();

  // Merges a host answer into the host information.
  void Merge(const PlatformUserInfo& answer);

 private:
  engine::Task<> RetryLogin();
  Game& game_;
};

}  // namespace qel::betting_a
