/*
 * Holds a game's shared user state and mediates between it, the host wrapper, the local stores and
 * the event centre. Silver flows one way: isEnough may show a dialog whose confirmation calls
 * BuySilver, the host's answer comes to OnWallet, and that updates the user record before raising
 * UPDATE_HUD_DIAMOND. Setters and universalUserId create missing host information, while the const
 * getters fall back to a default.
 */
#include "betting_a/common/Global.h"

#include "betting_a/common/Cache.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Notification.h"
#include "engine/prefs/SecureStore.h"
#include "betting_a/common/Utils.h"

namespace qel::betting_a {

Global::Global(Game& game)
    : platform(std::make_unique<LuSdk>(game)), env(game.profile().apiPath), game_(game) {
  // One handler made here serves each BuySilver call; it holds this object's bare address.
  walletHandler_ = [this](const std::optional<OpenWalletResult>& answer) { OnWallet(answer); };
}

Global::~Global() = default;

const std::string& Global::gameName() const { return game_.profile().gameName; }

int Global::effectIndex() const {
  std::string stored = Cache::get("effectIndex");
  // A stored text other than "1" reads as off, so "0" gives 0 while an empty store gives 1.
  return stored.empty() || stored == "1" ? 1 : 0;
}

void Global::setEffectIndex(int value) { Cache::set("effectIndex", std::to_string(value), -1); }

std::string Global::universalUserId() {
  if (!platform) platform = std::make_unique<LuSdk>(game_);
  if (!platform->userInfo) platform->userInfo = PlatformUserInfo{};
  return platform->userInfo->openId.value_or("");
}

void Global::setUniversalUserId(const std::string& id) {
  if (!platform) platform = std::make_unique<LuSdk>(game_);
  if (!platform->userInfo) platform->userInfo = PlatformUserInfo{};
  platform->userInfo->openId = id;
}

std::string Global::universalUserToken() const {
  if (!platform || !platform->userInfo) return "";
  // An empty code counts as none and falls through to the remembered one.
  if (platform->userInfo->code && !platform->userInfo->code->empty()) return *platform->userInfo->code;
  return engine::SecureStore::Get(CacheKey::userToken);
}

void Global::setUniversalUserToken(const std::string& code) {
  if (!platform) platform = std::make_unique<LuSdk>(game_);
  if (!platform->userInfo) platform->userInfo = PlatformUserInfo{};
  // Written to both places: the store for a later run, the host record because the getter reads it
  // first.
  engine::SecureStore::Set(CacheKey::userToken, code);
  platform->userInfo->code = code;
}

std::string Global::language() const {
  if (platform && platform->userInfo && platform->userInfo->language && !platform->userInfo->language->empty()) {
    return *platform->userInfo->language;
  }
  return "zh-TW";
}

void Global::BuySilver(int32_t type) {
  if (!platform) platform = std::make_unique<LuSdk>(game_);
  platform->OpenWallet(type, walletHandler_);
}

void Global::OnWallet(const std::optional<OpenWalletResult>& answer) {
  // A missing result or a balance of 0 or less leaves the old balance standing.
  if (!answer || !answer->result || answer->silver <= 0) return;
  if (!model.userInfo) {
    // No user record yet: a balance alone would stand in for the server's user.
    game_.log().log("[Global]", "wallet answer before the user record", answer->silver);
    return;
  }
  model.userInfo->silverCoin = answer->silver;
  game_.events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
}

bool Global::isEnough(int64_t num) {
  // Without a user record the balance counts as 0, so a request for 0 still passes and one for 1
  // brings up the dialog. The answer is false at once, whatever the user then buys, so the caller
  // has to test again.
  int64_t balance = model.userInfo ? model.userInfo->silverCoin : 0;
  if (balance >= num) return true;
  NotificationParams params;
  params.title = Utils::lang(game_, "tips");
  params.content = Utils::lang(game_, "pop_buy_desc");
  params.isCancel = true;
  auto dialog = std::make_shared<Notification>(game_, params, [this] { BuySilver(4); }, nullptr);
  dialog->Show();
  return false;
}

}  // namespace qel::betting_a
