/*
 * Turns host calls into named requests and routes the host's callbacks back to them. Send stores a
 * handler under a fresh callback name and calls the bridge; GetCallBack later finds the handler by
 * that name and runs it with the parsed object or with none. The operations at the end only choose
 * the method name, the parameters and the result type. Start has to run before a call can be
 * answered, since it makes the subscription.
 */
#include "betting_a/common/LuSdk.h"

#include "betting_a/common/Game.h"
#include "engine/core/Json.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace qel::betting_a {
namespace {

// One counter for the process: callback names never recur.
int32_t& CallbackCounter() {
  static int32_t n = 0;
  return n;
}

}  // namespace

// The next call uses the value after this one: setting 0 makes a getCode call
// "getCode_call_back1".
void LuSdk::SetCallCounterForTests(int32_t value) { CallbackCounter() = value; }

LuSdk::LuSdk(Game& game) : game_(game) {}

// The subscribed lambda holds this object's address, so it must not outlive the object.
LuSdk::~LuSdk() { subscription_.Disconnect(); }

void LuSdk::Start() {
  actionList_.clear();
  subscription_.Disconnect();
  subscription_ = Norbrix::GameCenterBridge::NativeProtocolCallbackEvent().Connect(
      [this](const std::string& method, const std::string& result) { GetCallBack(method, result); });
}

void LuSdk::Stop() {
  actionList_.clear();
  subscription_.Disconnect();
}

std::string LuSdk::Send(const std::string& method, const std::string& paramJson, bool callbackForm,
                        AnswerHandler handler) {
  int32_t& counter = CallbackCounter();
  // Starts again at 1 at the top of the range, because signed overflow is undefined.
  counter = counter == INT32_MAX ? 1 : counter + 1;
  std::string name = method + "_call_back" + std::to_string(counter);
  if (callbackForm) name = game_.profile().walletPrefix() + name;
  game_.log().log("[LuSdk]", "request", method, name, paramJson);
  // Stored before the host is called, so an answer delivered during the call itself finds its
  // handler.
  actionList_[name] = [this, method, name, handler = std::move(handler)](const std::optional<Json>& obj) {
    if (obj) game_.log().log("[LuSdk]", "result", method, name, engine::WriteJson(*obj));
    handler(obj);
  };
  Norbrix::GameCenterBridge::NativeProtocol(method, name, paramJson, "Bridge");
  return name;
}

void LuSdk::GetCallBack(const std::string& method, const std::string& result) {
  auto it = actionList_.find(method);
  // Names that are not in the table, such as those of calls dropped by Start or Stop, are ignored.
  if (it == actionList_.end()) return;
  std::optional<Json> obj;
  if (!result.empty()) {
    std::optional<Json> parsed = engine::ParseJson<Json>(result);
    if (!parsed || !parsed->is_object()) {
      // Only logged: the handler still runs below with no object, so an awaiting caller completes
      // with none instead of hanging.
      game_.log().log("[LuSdk]", "JSON parse failed", method);
    } else {
      obj = std::move(*parsed);
    }
  }
  // Copied out because the erase destroys the stored handler. Erasing before the call also lets
  // the handler send new requests or stop the wrapper without invalidating an iterator still in
  // use.
  AnswerHandler handler = it->second;
  // The wallet's entry stays, as its handler serves repeated answers. The search covers the whole
  // name because a prefix may stand before the method.
  if (method.find("openWallet") == std::string::npos) actionList_.erase(it);
  handler(obj);
}

void LuSdk::LogMismatch(const std::string& method, const std::string& error) {
  game_.log().log("[LuSdk]", "result does not fit", method, error);
}

engine::Task<std::optional<PlatformUserInfo>> LuSdk::Init() {
  return NativeRequest<PlatformUserInfo>("getCode", GetCodeParam{});
}
engine::Task<std::optional<PlatformUserInfo>> LuSdk::GetGameConfig() {
  return NativeRequest<PlatformUserInfo>("getGameConfigs", GetConfigParam{});
}
engine::Task<std::optional<PlatformUserInfo>> LuSdk::GetGameAudioRoomInfo() {
  return NativeRequest<PlatformUserInfo>("getGameAudioRoomInfo", GetRoomInfoParam{});
}
engine::Task<std::optional<GetRoomStateResult>> LuSdk::GetMyGameRoomState() {
  return NativeRequest<GetRoomStateResult>("myGameRoomState", GetRoomStateParam{});
}
engine::Task<std::optional<GetRoomStateResult>> LuSdk::GetGameRoomState() {
  return NativeRequest<GetRoomStateResult>("gameRoomState", GetRoomStateParam{});
}
engine::Task<std::optional<DismissLoadingResult>> LuSdk::DismissLoading() {
  return NativeRequest<DismissLoadingResult>("dismissLoading", DismissLoadingParam{});
}
engine::Task<std::optional<ClearScreenResult>> LuSdk::ClearScreen() {
  return NativeRequest<ClearScreenResult>("clearScreen", ClearScreenParam{});
}
engine::Task<std::optional<OpenUrlResult>> LuSdk::OpenUrl(std::string url, int32_t type) {
  return NativeRequest<OpenUrlResult>("openUrl", OpenUrlParam{type, std::move(url)});
}
void LuSdk::OpenWallet(int32_t type, std::function<void(const std::optional<OpenWalletResult>&)> callBack) {
  NativeProtocol<OpenWalletResult>("openWallet", OpenWalletParam{type}, std::move(callBack));
}
engine::Task<std::optional<SetRoomScrollResult>> LuSdk::SetRoomScrollEnable(int32_t enable) {
  return NativeRequest<SetRoomScrollResult>("setRoomScrollEnable", SetRoomScrollParam{enable});
}

}  // namespace qel::betting_a
