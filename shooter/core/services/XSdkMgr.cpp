#include "shooter/core/services/XSdkMgr.h"

#include <charconv>
#include <exception>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/net/MainClient.h"

namespace XGame {

TREVIK_REGISTER_COMPONENT(XSdkMgr, "XGame.XSdkMgr");

namespace {

engine::Ref<XSdkMgr>& Live() {
  static engine::Ref<XSdkMgr> live;
  return live;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::string Join(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
  return text;
}

// The message as the log shows it: a sign-in's uid and name masked.
std::string Masked(const std::string& msg) {
  std::vector<std::string> fields = Split(msg);
  if (fields[0] != "OnLogin") return msg;
  for (std::size_t i = 3; i < fields.size() && i < 5; ++i) fields[i] = MaskId(fields[i]);
  return Join(fields);
}

// A decimal integer that is the whole field; 0 otherwise.
int ParseAdResult(const std::string& field) {
  int value = 0;
  const char* end = field.data() + field.size();
  const auto [ptr, ec] = std::from_chars(field.data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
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
  const std::vector<std::string> fields = Split(msg);
  const auto tooShort = [&msg](const char* form) {
    engine::Log::Warning("XSdkMgr " + std::string(form) + " result with too few fields ignored: " + Masked(msg));
  };
  if (fields[0] == "OnLogin") {
    if (fields.size() < 2) return tooShort("OnLogin");
    if (fields[1] == "ok") {
      if (fields.size() < 5) return tooShort("OnLogin ok");
      cur_login_info.clear();
      cur_login_info.cur_is_succeed = true;
      cur_login_info.cur_login_type = fields[2];
      cur_login_info.cur_uid = fields[3];
      cur_login_info.cur_name = fields[4];
      Log("OnCallBack OnLogin ok logintype = " + cur_login_info.cur_login_type + ", is_succeed = True, uid = " +
          MaskId(cur_login_info.cur_uid) + ", uname = " + MaskId(cur_login_info.cur_name));
    } else if (fields[1] == "fail") {
      if (fields.size() < 3) return tooShort("OnLogin fail");
      cur_login_info.clear();
      Log("OnCallBack OnLogin fail");
      cur_login_info.cur_login_type = fields[2];
    } else {
      cur_login_info.clear();
      return;
    }
    if (LoginCallBack) LoginCallBack(cur_login_info);
  } else if (fields[0] == "OnAD") {
    if (fields.size() < 2) return tooShort("OnAD");
    if (ADCallBack) ADCallBack(static_cast<EAdCallbackType>(ParseAdResult(fields[1])));
  }
}

}  // namespace XGame
