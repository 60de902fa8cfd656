/*
 * Completes outgoing requests with address and token, and carries the server time and balance of
 * answers into the game's shared state. The sending hooks read the environment and login data anew
 * for each request, so a login takes effect from the next send. The answer hooks write the server
 * clock and the user model before the caller resumes.
 */
#include "betting_a/common/ApiHooks.h"

#include <algorithm>
#include <cmath>

#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/core/Numbers.h"

namespace qel::betting_a {

void UseAPIBaseURL::onSend(APIRequest& request) {
  // Searching from position 0 makes this a prefix test. The two strings are joined as they are, so
  // any slash between them has to come from one of them.
  if (request.path.rfind("http", 0) != 0) request.path = game_.global().env.serviceURL + request.path;
}

void UseAPIAuth::onSend(APIRequest& request) {
  const auto& login = game_.global().loginData;
  if (!login || login->token.empty()) return;
  // Creates the header object only when none exists, which keeps headers set by earlier hooks.
  if (!request.headers) request.headers = Json::object();
  (*request.headers)["Authorization"] = login->token;
}

double UseServerTime::LocalMilliseconds() { return engine::Time::realtimeSinceStartup() * 1000.0; }

namespace {
// Until a good answer arrives both fields hold the same local reading, so serverTime simply
// follows the local clock.
ServerClock& ClockOf(Game& game) {
  ServerClock& c = game.serverClock();
  if (!c.started) {
    c.started = true;
    c.lastServerTime = c.lastUpdate = static_cast<int64_t>(std::llround(UseServerTime::LocalMilliseconds()));
  }
  return c;
}
}  // namespace

int64_t UseServerTime::serverTime(Game& game) {
  ServerClock& c = ClockOf(game);
  // The server's time is the server's word: at the ends of the range it stays there.
  return engine::SaturatingAdd(static_cast<int64_t>(std::llround(LocalMilliseconds() - static_cast<double>(c.lastUpdate))),
                               c.lastServerTime);
}

void UseServerTime::beforeHandle(const APIQueueInstance&, int32_t, const std::optional<ServerData>& envelope) {
  // A server time of 0 counts as absent, and the previous estimate keeps running.
  if (!envelope || envelope->error != 0 || envelope->serverTime == 0) return;
  ServerClock& c = ClockOf(game_);
  c.lastServerTime = envelope->serverTime;
  c.lastUpdate = static_cast<int64_t>(LocalMilliseconds());
}

std::optional<int64_t> UseUserInfoUpdate::AmountOf(const Json& user) {
  if (!user.is_object()) return std::nullopt;
  auto it = user.find("silverCoin");
  if (it == user.end()) return std::nullopt;
  std::optional<int64_t> amount = engine::JsonInteger<int64_t>(*it);
  if (!amount || *amount < 0) return std::nullopt;
  return amount;
}

void UseUserInfoUpdate::updateUserInfo(Game& game, const UserInfo& user, std::optional<int64_t> silverCoin) {
  auto& model = game.global().model;
  if (model.userInfo) {
    if (silverCoin) model.userInfo->silverCoin = *silverCoin;
  } else {
    model.userInfo = user;
    // Replaces the amount parsed with the record, so AmountOf alone decides the balance.
    model.userInfo->silverCoin = silverCoin.value_or(0);
  }
  game.log().log("[UseUserInfoUpdate]", "updateUserInfo", user.uid, model.userInfo->silverCoin);
}

void UseUserInfoUpdate::beforeHandle(const APIQueueInstance&, int32_t, const std::optional<ServerData>& envelope) {
  if (!envelope || !envelope->data) return;
  const Json& data = *envelope->data;
  auto listed = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), envelope->cmd) != list.end();
  };
  std::optional<UserInfo> user;
  if (auto it = data.find("userInfo"); it != data.end()) {
    user = TryFromJson<UserInfo>(*it);
    if (user && !listed(DisabledUserInfoActions)) updateUserInfo(game_, *user, AmountOf(*it));
  }
  // Comes after the balance update, so listeners already find the new amount in the model. The
  // event's user stays empty when the answer had no readable record.
  if (data.contains("rewardInfo") && !listed(DisabledRewardActions)) {
    HANDLE_ACTION_REWARD reward;
    reward.userInfo = user;
    game_.events().Dispatch(GameEvent::HANDLE_ACTION_REWARD, reward);
  }
}

}  // namespace qel::betting_a
