#pragma once
// The facade through which Ludo code asks the host for its methods, and the SDK objects under
// it: Sdk_Base (does nothing) and Sdk_Trelk (the host app's bridge, through GameCenterWrapper).
//
//   SdkManager::getInstance()->request("getCode", JsonValue::object(), [](const JsonValue& a) { ... });
//   SdkManager::getInstance()->hideLoading("AudioMainUI onCreate");   // dismisses the host's loading screen
//
// Outside the host app (cfg::isPlatTrelk false) requests vanish: no host call, no answer.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

using SdkCallback = std::function<void(const JsonValue&)>;

class Sdk_Base {
 public:
  virtual ~Sdk_Base() = default;

  bool is_init = false;

  virtual void init_sdk(const Hashtable& /*params*/) {}
  virtual void request(const std::string& /*method*/, const JsonValue& /*args*/, SdkCallback /*callback*/) {}
  virtual void hideLoading(const std::string& /*method*/) {}

  // init_sdk once.
  void init(const Hashtable& params);
  Boxed getDunUserIp() { return {}; }
  std::string getAppVer() { return "1.0.0"; }
  std::string getPlatForm() { return {}; }
};

class Sdk_Trelk : public Sdk_Base {
 public:
  static constexpr std::int32_t REQ_TIMEOUT = 5000;  // kept; requests have no time-out
  Hashtable m_trelkParams;

  void init_sdk(const Hashtable& params) override;
  void request(const std::string& method, const JsonValue& args, SdkCallback callback) override;
  void hideLoading(const std::string& pos) override;
};

class SdkManager {
 public:
  static SdkManager* getInstance();
  static void delInstance();

  void init(const Hashtable& params = {});
  void request(const std::string& name, const JsonValue& params, SdkCallback callbackFunc);
  void hideLoading(const std::string& name);
  Boxed callFuc(const std::string& name, const JsonValue& params, SdkCallback callbackFunc);
  // The SDK object's public method of that name called with (params, callbackFunc); none when
  // obj is none or offers no such method.
  static Boxed safeCall(Sdk_Base* obj, const std::string& name, const JsonValue& params, SdkCallback callbackFunc);

  Sdk_Base* getSdkInstance();
  void releaseCurSdk() { sdk_instance.reset(); }
  Boxed getDunUserIp();
  std::string getAppVer();
  std::string getPlatForm();

 private:
  Sdk_Base& Sdk();
  std::unique_ptr<Sdk_Base> sdk_instance;
};

}  // namespace Tessaro::TrevikGame
