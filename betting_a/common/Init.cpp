/*
 * Runs the start-up as a chain of coroutines: host answers are merged into the platform's
 * userInfo, the API client and environment are set up from it, the translation table is loaded,
 * and the login follows. The merged userInfo is the state the steps share, so the environment is
 * read only after the five host calls have completed. Login and retry call each other:
 * initUserInfo hands a missing code or a failed first login to RetryLogin, which asks the host
 * again and comes back with renewToken set. The run number is compared after awaits, so that a run
 * that has ended writes nothing more.
 */
#include "betting_a/common/Init.h"

#include "betting_a/common/ApiHooks.h"
#include "betting_a/common/ErrorHandle.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/LocaleManager.h"
#include "betting_a/common/Main.h"
#include "engine/ui/Root.h"
#include "betting_a/common/Service.h"
#include "betting_a/common/Utils.h"

namespace qel::betting_a {

void Init::Merge(const PlatformUserInfo& answer) {
  auto& info = game_.global().platform->userInfo;
  info = Utils::simpleMerge(info.value_or(PlatformUserInfo{}), answer, 0);
}

engine::Task<> Init::start(uint64_t run) {
  MainFrame& frame = game_.frame();
  retryCount = 0;
  Global& global = game_.global();
  // The bridge wrapper is kept across runs, and its userInfo with it. Start has to come before the
  // requests below, because it empties the table of pending calls.
  if (!global.platform) global.platform = std::make_unique<LuSdk>(game_);
  global.platform->Start();
  engine::Task<bool> code = initPlatformInfo();
  engine::Task<bool> configs = getGameConfig();
  engine::Task<bool> room = getRoomInfo();
  engine::Task<bool> mine = GetMyGameRoomState();
  engine::Task<bool> state = GetGameRoomState();
  // The five results are dropped, so a call that completes without a usable answer does not stop
  // the start-up.
  co_await code;
  co_await configs;
  co_await room;
  co_await mine;
  co_await state;
  if (!frame.Current(run)) co_return;
  initAPI();
  initEnv();
  engine::Task<std::string> texts = game_.locale().LoadDataFromJson();
  co_await texts;
  if (!frame.Current(run)) co_return;
  // Read after the await because LoadDataFromJson is what sets the locale.
  engine::ui::Toolkit::config().rightToLeftText = game_.locale().locale == "ar";
  engine::Task<> login = initUserInfo(false);
  co_await login;
  if (!frame.Current(run)) co_return;
  engine::Task<bool> clear = clearScreen();
  co_await clear;
}

engine::Task<bool> Init::initPlatformInfo() {
  // The counter is a member shared by the nested attempts, so whoever begins a series sets it to 0
  // first. With no code coming back it goes 0, 1, 2, one request each, and the fourth entry finds
  // 3 and returns false.
  if (retryCount > 2) co_return false;
  engine::Task<std::optional<PlatformUserInfo>> ask = game_.global().platform->Init();
  std::optional<PlatformUserInfo> answer = co_await ask;
  if (!answer || !answer->code) {
    ++retryCount;
    engine::Task<bool> next = initPlatformInfo();
    co_await next;
  }
  // An answer without a code is merged too, after the nested attempts have finished; its null code
  // leaves the one they brought in place.
  if (answer) Merge(*answer);
  const auto& info = game_.global().platform->userInfo;
  // Judged on the merged information rather than on this answer, so a code obtained earlier also
  // counts. An empty code ends the series above but yields false here.
  co_return info && info->code && !info->code->empty();
}

engine::Task<bool> Init::getGameConfig() {
  engine::Task<std::optional<PlatformUserInfo>> ask = game_.global().platform->GetGameConfig();
  std::optional<PlatformUserInfo> answer = co_await ask;
  if (answer) Merge(*answer);
  co_return answer.has_value();
}

engine::Task<bool> Init::getRoomInfo() {
  engine::Task<std::optional<PlatformUserInfo>> ask = game_.global().platform->GetGameAudioRoomInfo();
  std::optional<PlatformUserInfo> answer = co_await ask;
  if (answer) Merge(*answer);
  co_return answer.has_value();
}

engine::Task<bool> Init::GetMyGameRoomState() {
  engine::Task<std::optional<GetRoomStateResult>> ask = game_.global().platform->GetMyGameRoomState();
  co_await ask;
  // The answer carries no fields, so completion alone counts as success.
  co_return true;
}

engine::Task<bool> Init::GetGameRoomState() {
  engine::Task<std::optional<GetRoomStateResult>> ask = game_.global().platform->GetGameRoomState();
  co_await ask;
  co_return true;
}

void Init::initAPI() {
  APIConfigType config;
  config.timeout = 10000;
  config.hooks.push_back(std::make_shared<UseAPIBaseURL>(game_));
  config.hooks.push_back(std::make_shared<UseAPIRequest>());
  config.hooks.push_back(std::make_shared<useErrorHandle>(game_));
  config.hooks.push_back(std::make_shared<UseAPIAuth>(game_));
  config.hooks.push_back(std::make_shared<UseServerTime>(game_));
  config.hooks.push_back(std::make_shared<UseUserInfoUpdate>(game_));
  game_.api().setupAPI(std::move(config));
}

void Init::initEnv() {
  const auto& info = game_.global().platform->userInfo;
  // An empty environment string is treated like an absent one.
  std::string e = info && info->env && !info->env->empty() ? *info->env : "2";
  game_.global().env.InitEnv(e);
}

engine::Task<std::optional<LoginData>> Init::CreateLogin(LoginParams params) {
  return Service::createLogin(game_, params);
}

engine::Task<> Init::initUserInfo(bool renewToken) {
  // The run this login belongs to; a release or a newer run ends it at its next await.
  const uint64_t run = game_.frame().generation();
  Global& global = game_.global();
  PlatformUserInfo shown = global.platform->userInfo.value_or(PlatformUserInfo{});
  // Cleared on a copy, which keeps the login code out of the log line while the shared userInfo
  // retains it.
  shown.code.reset();
  game_.log().log("[Init]", "initUserInfo", shown);
  const std::string code = global.universalUserToken();
  if (code.empty()) {
    engine::Task<> retry = RetryLogin();
    co_await retry;
    co_return;
  }
  LoginParams params;
  params.authCode = code;
  params.version = game_.profile().version;
  if (global.platform->userInfo) params.roomId = global.platform->userInfo->roomId;
  engine::Task<std::optional<LoginData>> login = CreateLogin(params);
  std::optional<LoginData> answer = co_await login;
  // If the run ended during the login, the answer is dropped before it can reach loginData or
  // onLogin.
  if (!game_.frame().Current(run)) co_return;
  // A renewal login returns here whatever its outcome, which keeps a refused login from starting
  // another retry.
  if (renewToken) {
    if (answer) handleUserLogin(answer, code);
    co_return;
  }
  if (answer) {
    // Remembered only once it has signed in: a refused code is never replayed at the next start.
    global.setUniversalUserToken(code);
    handleUserLogin(answer, code);
    co_return;
  }
  engine::Task<> retry = RetryLogin();
  co_await retry;
}

engine::Task<> Init::RetryLogin() {
  const uint64_t run = game_.frame().generation();
  // Gives the new series its full three requests, whatever the start-up series used up.
  retryCount = 0;
  engine::Task<bool> series = initPlatformInfo();
  bool known = co_await series;
  if (!known || !game_.frame().Current(run)) co_return;
  engine::Task<> renewal = initUserInfo(true);
  co_await renewal;
}

void Init::handleUserLogin(const std::optional<LoginData>& data, const std::string& /*userToken*/) {
  if (!data) return;
  Global& global = game_.global();
  // Stored before onLogin runs, so the handler can already read it from the global state; the user
  // id is set only afterwards.
  global.loginData = data;
  if (game_.onLogin) game_.onLogin(*data);
  const auto& info = global.platform->userInfo;
  if (info && info->openId && !info->openId->empty()) global.setUniversalUserId(*info->openId);
}

engine::Task<bool> Init::clearScreen() {
  engine::Task<std::optional<ClearScreenResult>> ask = game_.global().platform->ClearScreen();
  std::optional<ClearScreenResult> answer = co_await ask;
  co_return answer.has_value();
}

engine::Task<bool> Init::dismissLoading() {
  engine::Task<std::optional<DismissLoadingResult>> ask = game_.global().platform->DismissLoading();
  std::optional<DismissLoadingResult> answer = co_await ask;
  // True means a readable answer arrived; the result flag inside it is not consulted.
  co_return answer.has_value();
}

}  // namespace qel::betting_a
