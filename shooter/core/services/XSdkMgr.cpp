#include "shooter/core/services/XSdkMgr.h"

#include <exception>
#include <string_view>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/net/MainClient.h"

namespace XGame {

TREVIK_REGISTER_COMPONENT(XSdkMgr, "XGame.XSdkMgr");

namespace {

engine::Ref<XSdkMgr>& Live() {
  static engine::Ref<XSdkMgr> live;
  return live;
}

// The message as the log shows it: a sign-in's uid and name masked.
std::string Masked(const std::string& msg) {
  const std::vector<std::string_view> fields = SplitList(msg);
  if (fields[0] != "OnLogin") return msg;
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text += ',';
    text += i == 3 || i == 4 ? MaskId(fields[i]) : std::string(fields[i]);
  }
  return text;
}

}  // namespace

XSdkMgr* XSdkMgr::Ins() { return Live().get(); }

void XSdkMgr::Log(std::string_view msg) { engine::Log::Info("XSdkMgr " + std::string(msg)); }

void XSdkMgr::Awake() {
  Log("start");
  if (Live() && Live().get() != this) {
    engine::World::Destroy(gameObject());
    return;
  }
  engine::World::DontDestroyOnLoad(gameObject());
  Live() = this;
}

void XSdkMgr::OnDestroy() {
  if (Live().get() == this) Live() = nullptr;
}

void XSdkMgr::DoLogin(const std::string& loginType, LoginCallback login_callback) {
  Log("DoLogin loginType = " + loginType);
  LoginCallBack = std::move(login_callback);
}

bool XSdkMgr::DoPlayAD(AdCallback callback, const std::string& /*posId*/) {
  ADCallBack = std::move(callback);
  return true;
}

void XSdkMgr::DoPay(const std::string& product_id, PayCallback pay_call_back) {
  (void)PayAsync(product_id, std::move(pay_call_back));
}

engine::Task<> XSdkMgr::PayAsync(std::string product_id, PayCallback pay_call_back) {
  try {
    if (MainClient* client = MainClient::Ins()) {
      auto order = client->IPreIap(product_id);
      (void)co_await order;
    } else {
      Log("DoPay without a main client: no pre-purchase for " + product_id);
    }
  } catch (const std::exception& e) {
    Log(std::string("DoPay failed: ") + e.what());
  }
  if (pay_call_back) pay_call_back(false, kNoStore);
}

std::string XSdkMgr::GetIapPrice(const std::string& /*product_id*/) const { return {}; }

void XSdkMgr::SendCallBack(const std::string& msg) {
  if (XSdkMgr* bridge = Ins()) bridge->OnSdkCallback(msg);
}

void XSdkMgr::OnSdkCallback(const std::string& msg) {
  Log("OnSdkCallback msg = " + Masked(msg));
  const std::vector<std::string_view> fields = SplitList(msg);
  const auto tooShort = [&msg](const char* form) {
    engine::Log::Warning("XSdkMgr " + std::string(form) + " result with too few fields ignored: " + Masked(msg));
  };
  if (fields[0] == "OnLogin") {
    if (fields.size() < 2) return tooShort("OnLogin");
    if (fields[1] == "ok") {
      if (fields.size() < 5) return tooShort("OnLogin ok");
      cur_login_info.clear();
      cur_login_info.cur_is_succeed = true;
      cur_login_info.cur_login_type = std::string(fields[2]);
      cur_login_info.cur_uid = std::string(fields[3]);
      cur_login_info.cur_name = std::string(fields[4]);
      Log("OnCallBack OnLogin ok logintype = " + cur_login_info.cur_login_type + ", is_succeed = True, uid = " +
          MaskId(cur_login_info.cur_uid) + ", uname = " + MaskId(cur_login_info.cur_name));
    } else if (fields[1] == "fail") {
      if (fields.size() < 3) return tooShort("OnLogin fail");
      cur_login_info.clear();
      Log("OnCallBack OnLogin fail");
      cur_login_info.cur_login_type = std::string(fields[2]);
    } else {
      cur_login_info.clear();
      return;
    }
    if (LoginCallBack) LoginCallBack(cur_login_info);
  } else if (fields[0] == "OnAD") {
    if (fields.size() < 2) return tooShort("OnAD");
    if (ADCallBack) ADCallBack(static_cast<EAdCallbackType>(ParseDecimal<int>(fields[1]).value_or(0)));
  }
}

}  // namespace XGame
