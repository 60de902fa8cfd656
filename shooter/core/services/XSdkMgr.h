#pragma once
// The bridge to the device's platform services: sign-in with an outside account, rewarded
// ads and store purchases. The platform layer behind it is empty here: a sign-in or an ad
// is only recorded, and its result arrives later as a short comma-separated message
// (SendCallBack, or OnSdkCallback of the live bridge):
//
//   "OnLogin,ok,<type>,<uid>,<name>"   a sign-in that succeeded
//   "OnLogin,fail,<type>"              one that failed
//   "OnAD,<n>"                         an ad's outcome (EAdCallbackType; not a number: Reward)
//
// A message with fewer fields than its form needs is ignored with a warning; any other
// first field is ignored. The stored callbacks stay stored after use (a second result calls
// the same one again) until the next DoLogin or DoPlayAD replaces them. A purchase sends
// the main server's pre-purchase request and then reports failure ("no store"): no store
// purchase exists behind the bridge yet, and the caller's flow must not wait for ever.
// Log lines mask the uid and the name of a sign-in (MaskId).
//
//   XSdkMgr::Ins()->DoLogin(XSdkMgr::ELoginTypeFB, [](const XSdkMgr::LoginInfo& info) { ... });
//   XSdkMgr::SendCallBack("OnLogin,ok,fb,1234,Ann");
//   XSdkMgr::Ins()->DoPay("gem_1", [](bool ok, const std::string& why) { ... });
//
// One live bridge, kept across scene loads: a second one destroys its own object. Main
// thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/routine/Task.h"
#include "shooter/core/App.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class XSdkMgr : public GameBehaviour {
 public:
  static constexpr const char* ELoginTypeGoogle = "google";
  static constexpr const char* ELoginTypeGameCenter = "gamecenter";
  static constexpr const char* ELoginTypeFB = "fb";
  // The failure a purchase reports while no store stands behind the bridge.
  static constexpr const char* kNoStore = "no store";

  using LoginInfo = SdkLoginInfo;
  enum class EAdCallbackType : int { Reward = 0, Skipped = 1, Failed = 2, Null = 3 };
  using LoginCallback = std::function<void(const LoginInfo& info)>;
  using AdCallback = std::function<void(EAdCallbackType result)>;
  // A purchase's outcome: whether it went through, and why not.
  using PayCallback = std::function<void(bool succeed, const std::string& message)>;

  // The last sign-in result.
  LoginInfo cur_login_info;
  LoginCallback LoginCallBack;
  AdCallback ADCallBack;

  // The live bridge, or null.
  static XSdkMgr* Ins();

  void DoInitAd() {}
  void DoInitIap() {}
  void DoInitEvent() {}

  // Keeps the callback for the "OnLogin" result; the platform sign-in is not started here.
  void DoLogin(const std::string& loginType, LoginCallback login_callback);
  // Keeps the callback for the "OnAD" result; no ad is started here. True.
  bool DoPlayAD(AdCallback callback, const std::string& posId);
  bool GetIsADReadyOK() const { return true; }

  // Runs the main server's pre-purchase request for the product (when a main client lives)
  // and then calls `pay_call_back` once with (false, kNoStore).
  void DoPay(const std::string& product_id, PayCallback pay_call_back);
  // Empty: no store prices are known.
  std::string GetIapPrice(const std::string& product_id) const;

  // Hands a platform result to the live bridge, if there is one.
  static void SendCallBack(const std::string& msg);
  void OnSdkCallback(const std::string& msg);

  // "XSdkMgr " + msg to the log.
  static void Log(std::string_view msg);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Task<> PayAsync(std::string product_id, PayCallback pay_call_back);
};

}  // namespace XGame
