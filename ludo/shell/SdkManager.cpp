/*
 * Passes requests from the game to the host app through one SDK object, which SdkManager creates
 * when it is first needed. A request has its arguments turned into JSON text, goes out through
 * GameCenterWrapper, and its answer returns to the caller's callback. Methods can also be called
 * by name, in which case the result comes back directly.
 */
#include "ludo/shell/SdkManager.h"

#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/JSON.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<SdkManager>& Instance() {
  static std::unique_ptr<SdkManager> instance;
  return instance;
}

std::string OneLine(const JsonValue& value) { return JSON::formatLine(value).value_or(""); }

// The SDK objects offer no method of the (params, callback) shape to calls by name.
[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<Sdk_Base>::declare();
  cc::Methods<Sdk_Trelk>::base<Sdk_Base>();
  return true;
}();

}  // namespace

void Sdk_Base::init(const Hashtable& params) {
  // Later calls are ignored along with their params. The flag is set only after init_sdk returns,
  // so an init_sdk that throws can be tried again.
  if (is_init) return;
  init_sdk(params);
  is_init = true;
}

void Sdk_Trelk::init_sdk(const Hashtable& params) { m_trelkParams = params; }

void Sdk_Trelk::request(const std::string& method, const JsonValue& args, SdkCallback callback) {
  if (!cfg::isPlatTrelk) return;
  if (!args.isEmpty()) Logger::debug("Sdk_Trelk " + method + " args:" + OneLine(args));
  std::string text = args.isEmpty() ? std::string() : JSON::stringify(args).value_or("");
  // The lambda holds its own copies of the name and callback, so it does not depend on this call's
  // arguments still being alive when the answer comes.
  GameCenterWrapper::NativeProtocol(method, text, [method, callback](const JsonValue& answer) {
    Logger::info(Boxed("Sdk_Trelk " + method + " infos:" + OneLine(answer)));
    if (callback) callback(answer);
  });
}

void Sdk_Trelk::hideLoading(const std::string& pos) {
  if (!GameDef::TRELK_LOADING) return;
  JsonValue params = JsonValue::object();
  params.set("pos", JsonValue(pos));
  // The flag falls only when the host answers, so a call made before that sends the request again.
  // Outside the host app no answer comes and the flag stays set.
  request("dismissLoading", params, [](const JsonValue&) {
    GameDef::TRELK_LOADING = false;
    Logger::info("hideLoading over!!!");
  });
}

SdkManager* SdkManager::getInstance() {
  if (!Instance()) Instance() = std::make_unique<SdkManager>();
  return Instance().get();
}

void SdkManager::delInstance() { Instance().reset(); }

// After releaseCurSdk the next use creates a fresh object, whose is_init is false, so init has to
// be called again for its params to be set.
Sdk_Base& SdkManager::Sdk() {
  if (!sdk_instance) sdk_instance = std::make_unique<Sdk_Trelk>();
  return *sdk_instance;
}

void SdkManager::init(const Hashtable& params) { Sdk().init(params); }

void SdkManager::request(const std::string& name, const JsonValue& params, SdkCallback callbackFunc) {
  Sdk().request(name, params, std::move(callbackFunc));
}

void SdkManager::hideLoading(const std::string& name) { Sdk().hideLoading(name); }

Boxed SdkManager::callFuc(const std::string& name, const JsonValue& params, SdkCallback callbackFunc) {
  return safeCall(&Sdk(), name, params, std::move(callbackFunc));
}

Boxed SdkManager::safeCall(Sdk_Base* obj, const std::string& name, const JsonValue& params, SdkCallback callbackFunc) {
  Logger::info("+++++++++++++++++++++ safeCall " + name);
  if (!params.isEmpty()) Logger::info(Boxed(OneLine(params)));
  cc::BoundMethod method = cc::GetMethod(obj, name);
  if (!method) return {};
  // A callback does not travel as a boxed value: a method reached by name gets none, and its
  // answer comes back as the call's result.
  (void)callbackFunc;
  // The empty second argument fills the callback's place in the (params, callback) shape.
  return method({Boxed(params), Boxed()});
}

// Never null, since the object is created if needed, but the pointer is no longer valid after
// releaseCurSdk or delInstance.
Sdk_Base* SdkManager::getSdkInstance() { return &Sdk(); }
Boxed SdkManager::getDunUserIp() { return Sdk().getDunUserIp(); }
std::string SdkManager::getAppVer() { return Sdk().getAppVer(); }
std::string SdkManager::getPlatForm() { return Sdk().getPlatForm(); }

}  // namespace Tessaro::TrevikGame
