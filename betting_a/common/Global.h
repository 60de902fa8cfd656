#pragma once
// The shared state of one family-A game: its host bridge wrapper, environment, the signed-in
// user's record and the small rules several parts share (sound switch, host language, the
// viewer's ids, the silver wallet and the enough-silver test). The stored sound switch and the
// remembered login code sit under the same keys for the three games.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "betting_a/common/Env.h"
#include "betting_a/common/LuSdk.h"
#include "betting_a/common/Records.h"

namespace qel::betting_a {

class Game;

struct GlobalModel {
  std::optional<UserInfo> userInfo;
};

class Global {
 public:
  explicit Global(Game& game);
  ~Global();

  // The game name of dice and roulette ("" in teen patti).
  const std::string& gameName() const;

  std::unique_ptr<LuSdk> platform;
  Env env;
  GlobalModel model;
  // The login answer: set by the login, emptied by the release.
  std::optional<LoginData> loginData;

  // The sound switch: 1 on (stored "1", or nothing stored), 0 off. Music and effects share it.
  int effectIndex() const;
  void setEffectIndex(int value);
  int musicIndex() const { return effectIndex(); }

  // The viewer's open id at the host.
  std::string universalUserId();
  void setUniversalUserId(const std::string& id);
  // The viewer's login code: the host's current one, else the one remembered (sealed) from
  // the last login; "" without host information.
  std::string universalUserToken() const;
  void setUniversalUserToken(const std::string& code);
  // The host's language, or "zh-TW".
  std::string language() const;

  // Asks the host to open its wallet; every answer with a positive balance becomes the user's
  // balance and raises UPDATE_HUD_DIAMOND.
  void BuySilver(int32_t type);
  // Whether the user has `num` silver; offers the wallet when not.
  bool isEnough(int64_t num);

 private:
  void OnWallet(const std::optional<OpenWalletResult>& answer);
  Game& game_;
  std::function<void(const std::optional<OpenWalletResult>&)> walletHandler_;
};

}  // namespace qel::betting_a
